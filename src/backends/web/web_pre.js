// Before the game starts: the saved files' folder is the browser's persistent storage, read
// back in full before main runs. A browser that refuses it (a private window, storage switched
// off) still runs the game, which says its saves are not kept.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  addRunDependency('eyebounce-saves');
  var done = function (err) {
    if (err) EB.refuse(err);
    removeRunDependency('eyebounce-saves');
  };
  try {
    FS.mount(IDBFS, {}, '/save');
    FS.syncfs(true, done);
  } catch (e) {
    done(e);
  }
});
