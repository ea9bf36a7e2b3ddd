// The page side of the web backend (backends/web/web_backend.cpp): the canvas,
// the waits that hand control back to the browser, the tone through Web
// Audio, full screen, and the program's folder in the browser's persistent
// storage (IndexedDB through IDBFS).
//
// What the page around it may use is on window.asincrono: the list of tones
// played, the time of the first frame, the folder's archives, and the events
// "asincrono-ended" and "asincrono-frame".

mergeInto(LibraryManager.library, {
  $AsincronoWeb__deps: ['$FS', '$IDBFS'],
  $AsincronoWeb__postset: 'AsincronoWeb.install();',
  $AsincronoWeb: {
    folder: '/archivi',
    canvas: null,
    context: null,
    image: null,
    wake: null,
    audio: null,
    oscillator: null,

    // Runs when the script loads: the folder is mounted and filled from
    // persistent storage before the program starts.
    install: function() {
      var page = window.asincrono = window.asincrono || {};
      page.tones = [];
      page.tonesSounded = 0;  // of those, the ones the audio device played
      page.firstFrameMs = null;
      page.frames = 0;
      page.folder = AsincronoWeb.folder;
      page.listArchives = AsincronoWeb.listArchives;
      page.readArchive = AsincronoWeb.readArchive;
      page.writeArchive = AsincronoWeb.writeArchive;
      page.persist = AsincronoWeb.persist;
      page.toggleFullScreen = AsincronoWeb.toggleFullScreen;
      IDBFS.reconcile = AsincronoWeb.reconcile;
      // Browsers let a page sound only after a user gesture: the first key or
      // click starts the audio.
      var start = function() { AsincronoWeb.startAudio(); };
      window.addEventListener('keydown', start, true);
      window.addEventListener('mousedown', start, true);
      addOnPreRun(function() {
        FS.mkdir(AsincronoWeb.folder);
        FS.mount(IDBFS, {}, AsincronoWeb.folder);
        FS.chdir(AsincronoWeb.folder);
        addRunDependency('asincrono-folder');
        FS.syncfs(true, function(error) {
          if (error) console.warn('asincrono: persistent storage unavailable, archives last until the page closes');
          removeRunDependency('asincrono-folder');
          window.dispatchEvent(new Event('asincrono-ready'));
        });
      });
    },

    // The step of IDBFS that copies the changed files one way or the other,
    // in one IndexedDB transaction. It takes the place of emscripten 3.1.6's
    // own, which loses IndexedDB's errors (and so can report a failed write
    // as stored) and never answers when the transaction is aborted (a full
    // quota): the save would hang. This one answers exactly once, with the
    // first error if there was any.
    reconcile: function(src, dst, callback) {
      var create = [], remove = [];
      Object.keys(src.entries).forEach(function(key) {
        var there = dst.entries[key];
        if (!there || src.entries[key].timestamp.getTime() != there.timestamp.getTime()) create.push(key);
      });
      Object.keys(dst.entries).forEach(function(key) {
        if (!src.entries[key]) remove.push(key);
      });
      if (!create.length && !remove.length) return callback(null);

      var answered = false;
      var answer = function(error) {
        if (answered) return;
        answered = true;
        callback(error);
      };
      var fail = function(error) { answer(error || new Error('IndexedDB refused the change')); };
      var transaction, store;
      try {
        transaction = (src.type === 'remote' ? src.db : dst.db).transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      } catch (e) {
        return fail(e);
      }
      transaction.oncomplete = function() { answer(null); };
      transaction.onabort = function() { fail(transaction.error); };
      transaction.onerror = function(e) { fail(e.target && e.target.error); };
      var request = function(make, then) {
        var req;
        try {
          req = make();
        } catch (e) {
          fail(e);
          try { transaction.abort(); } catch (ignored) {}
          return;
        }
        if (then) req.onsuccess = function() { then(req.result); };
      };
      var local = function(error) { if (error) fail(error); };

      // Folders before the files in them; files removed before their folders.
      create.sort().forEach(function(path) {
        if (dst.type === 'local') {
          request(function() { return store.get(path); }, function(entry) { IDBFS.storeLocalEntry(path, entry, local); });
        } else {
          IDBFS.loadLocalEntry(path, function(error, entry) {
            if (error) return fail(error);
            request(function() { return store.put(entry, path); });
          });
        }
      });
      remove.sort().reverse().forEach(function(path) {
        if (dst.type === 'local') IDBFS.removeLocalEntry(path, local);
        else request(function() { return store.delete(path); });
      });
    },

    startAudio: function() {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        if (!AsincronoWeb.audio) AsincronoWeb.audio = new Context();
        if (AsincronoWeb.audio.state === 'suspended') AsincronoWeb.audio.resume();
      } catch (e) {
        AsincronoWeb.audio = null;
      }
    },

    ended: function(code) {
      AsincronoWeb.stopTone();
      window.asincrono.exitCode = code;
      window.dispatchEvent(new CustomEvent('asincrono-ended', {detail: {code: code}}));
    },

    stopTone: function() {
      if (!AsincronoWeb.oscillator) return;
      try { AsincronoWeb.oscillator.stop(); } catch (e) {}
      AsincronoWeb.oscillator.disconnect();
      AsincronoWeb.oscillator = null;
    },

    // Copies the folder to persistent storage; `done(true)` once it is there.
    // When that fails the folder is filled again from persistent storage, so
    // it holds what will be there after a reload.
    persist: function(done) {
      FS.syncfs(false, function(error) {
        if (!error) { done(true); return; }
        console.warn('asincrono: the archive could not be stored: ' + error);
        FS.syncfs(true, function() { done(false); });
      });
    },

    listArchives: function() {
      return FS.readdir(AsincronoWeb.folder).filter(function(name) {
        if (name === '.' || name === '..' || name.charAt(0) === '.') return false;
        return FS.isFile(FS.stat(AsincronoWeb.folder + '/' + name).mode);
      }).sort();
    },

    readArchive: function(name) {
      return FS.readFile(AsincronoWeb.folder + '/' + name);
    },

    // Writes a file into the folder and stores it; `done(true)` when stored.
    writeArchive: function(name, bytes, done) {
      try {
        FS.writeFile(AsincronoWeb.folder + '/' + name, bytes);
      } catch (e) {
        done(false);
        return;
      }
      AsincronoWeb.persist(done);
    },

    toggleFullScreen: function() {
      var d = document;
      if (d.fullscreenElement || d.webkitFullscreenElement) {
        (d.exitFullscreen || d.webkitExitFullscreen).call(d);
      } else {
        var e = d.documentElement;
        var request = e.requestFullscreen || e.webkitRequestFullscreen;
        if (request) {
          var answer = request.call(e);
          if (answer && answer.catch) answer.catch(function() {});
        }
      }
    },
  },

  asincrono_web_open__deps: ['$AsincronoWeb'],
  asincrono_web_open: function() {
    var canvas = document.getElementById('screen');
    if (!canvas || !canvas.getContext) return 0;
    canvas.width = 640;
    canvas.height = 480;
    var context = canvas.getContext('2d', {alpha: false});
    if (!context) return 0;
    AsincronoWeb.canvas = canvas;
    AsincronoWeb.context = context;
    AsincronoWeb.image = context.createImageData(640, 480);
    // The right button is the program's, not the browser's menu.
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    canvas.focus();
    return 1;
  },

  asincrono_web_present__deps: ['$AsincronoWeb'],
  asincrono_web_present: function(rgba, width, height) {
    var image = AsincronoWeb.image;
    if (!image) return;
    image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    AsincronoWeb.context.putImageData(image, 0, 0);
    var page = window.asincrono;
    page.frames++;
    if (page.firstFrameMs === null) page.firstFrameMs = performance.now();
    window.dispatchEvent(new Event('asincrono-frame'));
  },

  // Suspends the program (ASYNCIFY) until asincrono_web_wake or `ms` pass
  // (ms < 0: no time limit). Gives 1 when woken.
  asincrono_web_block__deps: ['$AsincronoWeb'],
  asincrono_web_block: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      var timer = null;
      var pending = true;
      var wake = function() {
        // The event callback that wakes the program is still running inside
        // the compiled code: the program resumes once that has returned.
        Promise.resolve().then(function() { finish(1); });
      };
      // Each wait is woken once: by the first event or by its timeout.
      var finish = function(woken) {
        if (!pending) return;
        pending = false;
        if (AsincronoWeb.wake === wake) AsincronoWeb.wake = null;
        if (timer !== null) clearTimeout(timer);
        wakeUp(woken);
      };
      AsincronoWeb.wake = wake;
      if (ms >= 0) timer = setTimeout(function() { finish(0); }, ms);
    });
  },

  asincrono_web_wake__deps: ['$AsincronoWeb'],
  asincrono_web_wake: function() {
    if (AsincronoWeb.wake) AsincronoWeb.wake();
  },

  // Suspends the program until the folder is in persistent storage; 1 when it is.
  asincrono_web_persist__deps: ['$AsincronoWeb'],
  asincrono_web_persist: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      AsincronoWeb.persist(function(stored) { wakeUp(stored ? 1 : 0); });
    });
  },

  // A tone starts now or not at all: before the audio has been allowed by a
  // gesture, or while it is not running, nothing is queued to sound later.
  // A tone of `ms` milliseconds (0: until tone_off) is scheduled to stop by
  // itself, so the program need not wait for it.
  asincrono_web_tone_on__deps: ['$AsincronoWeb'],
  asincrono_web_tone_on: function(hz, ms) {
    AsincronoWeb.stopTone();
    var audio = AsincronoWeb.audio;
    if (!audio || audio.state !== 'running') return;
    var oscillator = audio.createOscillator();
    var gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = hz;
    gain.gain.value = 0.2;  // a square wave is loud
    oscillator.connect(gain);
    gain.connect(audio.destination);
    oscillator.start();
    if (ms > 0) oscillator.stop(audio.currentTime + ms / 1000);
    AsincronoWeb.oscillator = oscillator;
    window.asincrono.tonesSounded++;
  },

  asincrono_web_tone_off__deps: ['$AsincronoWeb'],
  asincrono_web_tone_off: function() {
    AsincronoWeb.stopTone();
  },

  // Every tone the program sounded, with the length it asked for.
  asincrono_web_tone_played: function(hz, ms) {
    window.asincrono.tones.push({hz: hz, ms: ms});
  },

  asincrono_web_toggle_full_screen__deps: ['$AsincronoWeb'],
  asincrono_web_toggle_full_screen: function() {
    AsincronoWeb.toggleFullScreen();
  },

  // The program has returned from main with `code`.
  asincrono_web_ended__deps: ['$AsincronoWeb'],
  asincrono_web_ended: function(code) {
    AsincronoWeb.ended(code);
  },

  asincrono_web_canvas_origin__deps: ['$AsincronoWeb'],
  asincrono_web_canvas_origin: function(left, top) {
    var rect = AsincronoWeb.canvas ? AsincronoWeb.canvas.getBoundingClientRect() : {left: 0, top: 0};
    HEAPF64[left >> 3] = rect.left;
    HEAPF64[top >> 3] = rect.top;
  },
});
