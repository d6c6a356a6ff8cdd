// The page's side of the browser build: what the program calls in the page's script.
mergeInto(LibraryManager.library, {
  // Called as the game opens. SDL's sound for the page calls two helpers of emscripten's own
  // library that nothing else brings in: they come along with this.
  ti_page_open: function () {},
  ti_page_open__deps: ['$autoResumeAudioContext', '$dynCall'],

  // Copies the data folder from memory into the browser's storage (IndexedDB). One copy at a
  // time: a write during a copy is followed by one more, so the last write is always kept.
  // Module.tiPersist tells the page (and the tests) how many copies were made and whether one
  // is under way.
  ti_page_persist: function () {
    var p = Module.tiPersist;
    if (p.busy) {
      p.again = true;
      return;
    }
    var copy = function () {
      p.busy = true;
      p.again = false;
      FS.syncfs(false, function (err) {
        p.busy = false;
        if (err) {
          p.failed++;
          console.error('Twenty Isles: progress could not be kept in the browser storage: ' + err);
        } else {
          p.done++;
        }
        if (p.again) copy();
      });
    };
    copy();
  },
  ti_page_persist__deps: ['$FS'],
  ti_page_persist__postset: 'Module.tiPersist = {busy: false, again: false, done: 0, failed: 0};' +
      'Module.tiReport = function () { return JSON.parse(UTF8ToString(Module._ti_page_report())); };',

  // Counts the frames that ran; the first that drew the first scene is remembered (in
  // milliseconds since the navigation started) for the page and its tests.
  ti_page_frame_ran: function (firstSceneDrawn) {
    Module.tiFrames = (Module.tiFrames || 0) + 1;
    if (firstSceneDrawn && Module.tiFirstFrameMs === undefined) {
      Module.tiFirstFrameMs = performance.now();
      if (Module.onFirstFrame) Module.onFirstFrame();
    }
  },
});
