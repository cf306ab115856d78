// Before the game starts: the saved files' folder is the browser's persistent storage, read
// back in full before main runs.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('eyebounce-saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('eyebounce: the browser storage cannot be read: ' + err);
    removeRunDependency('eyebounce-saves');
  });
});
