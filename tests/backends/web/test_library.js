// For the renderer's test page: reading back the surface being drawn, and reporting.
mergeInto(LibraryManager.library, {
  eb_test_pixel__deps: ['$EB'],
  eb_test_pixel: function (x, y) {
    var d = EB.ctx.getImageData(x, y, 1, 1).data;
    return ((d[0] << 24) | (d[1] << 16) | (d[2] << 8) | d[3]) >>> 0;
  },
  eb_test_done: function (failures, textPtr) {
    Module.testFailures = failures;
    Module.testReport = UTF8ToString(textPtr);
    Module.testsDone = true;
  },
});
