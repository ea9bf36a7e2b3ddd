// The page side of the web backend (backends/web/web_backend.cpp) and of the
// program's entry point (web/main.cpp): the canvas, the waits that hand
// control back to the browser, the tone through Web Audio, full screen, the
// program's folder over the browser's persistent storage (IndexedDB), and the
// files handed to the user as downloads.
//
// What the page around it (index.html) and the tests may use is on
// window.asincrono; see web/README.md.

mergeInto(LibraryManager.library, {
  $AsincronoWeb__deps: ['$FS', '$SYSCALLS', 'malloc', 'free'],
  $AsincronoWeb__postset: 'AsincronoWeb.install();',
  $AsincronoWeb: {
    folder: '/archivi',
    canvas: null,
    context: null,
    wake: null,
    audio: null,
    oscillator: null,
    toneId: 0,
    audioIdleTimer: null,

    // Runs when the script loads. The program starts at once; the storage is
    // opened alongside, and the first look into the folder waits for it.
    install: function() {
      var page = window.asincrono = window.asincrono || {};
      page.tones = [];
      page.tonesSounded = 0;  // of those, the ones the audio device played
      page.firstFrameMs = null;
      page.frames = 0;
      page.folder = AsincronoWeb.folder;
      page.listArchives = AsincronoWeb.listArchives;
      page.readArchive = AsincronoWeb.readArchive;
      page.storeArchive = AsincronoWeb.storeArchive;
      page.refreshArchives = AsincronoWeb.refreshArchives;
      page.toggleFullScreen = AsincronoWeb.toggleFullScreen;
      page.download = AsincronoWeb.download;
      // "none" before the first gesture, then the audio context's state.
      page.audioState = function() { return AsincronoWeb.audio ? AsincronoWeb.audio.state : 'none'; };
      page.storage = {state: 'opening', reason: ''};
      // What the page asks of the program (web/main.cpp, web_backend.cpp).
      var call = AsincronoWeb.call, reply = AsincronoWeb.reply;
      var latin1 = function(bytes) { return String.fromCharCode.apply(null, bytes); };
      var utf8 = function(bytes) { return new TextDecoder().decode(bytes); };
      page.key = function(key) { return call('asincrono_web_key', [key, 0, 0, 0]) === 1; };
      page.unsaved = function() { return call('asincrono_web_unsaved', []) === 1; };
      page.checked = function() { return call('asincrono_web_checked', []) === 1; };
      page.nameText = function(name) {
        call('asincrono_web_name_text', [name], true);
        return utf8(reply());
      };
      page.archiveName = function(typed) {
        var problem = call('asincrono_web_archive_name', [typed]);
        return {problem: problem, name: problem ? '' : latin1(reply())};
      };
      page.archiveProblem = function(bytes) { return call('asincrono_web_archive_problem', [bytes, bytes.length]); };
      page.archiveExists = function(name) { return call('asincrono_web_archive_exists', [name], true) === 1; };
      page.motorArchive = function() { return call('asincrono_web_motor_archive', []) ? reply() : null; };
      page.labReport = function(heading) {
        var h = heading || {};
        var count = call('asincrono_web_lab_report', [h.school || '', h.className || '', h.student || '', h.date || '']);
        return count ? utf8(reply()).split('\0').slice(0, count) : [];
      };
      // File names in the folder are the program's code page 437 bytes, one
      // character a byte; the C side hands them over as bytes, not UTF-8.
      SYSCALLS.getStr = AsincronoWeb.byteString;
      // Browsers let a page sound only after a user gesture: the first key,
      // click or touch starts the audio.
      var start = function() { AsincronoWeb.startAudio(); };
      ['keydown', 'mousedown', 'touchstart', 'pointerdown'].forEach(function(type) {
        window.addEventListener(type, start, true);
      });
      addOnPreRun(function() {
        FS.mkdir(AsincronoWeb.folder);
        FS.chdir(AsincronoWeb.folder);
      });
      AsincronoWeb.Store.open();
    },

    // ------------------------------------------------------------ names

    // A NUL-terminated string of the program's memory, one character a byte.
    byteString: function(pointer) {
      var text = '';
      for (var i = pointer; HEAPU8[i] !== 0; i++) text += String.fromCharCode(HEAPU8[i]);
      return text;
    },

    // A string into the program's memory (malloc'd, NUL-terminated): one byte
    // a character for names, UTF-8 for texts.
    cString: function(text, bytes) {
      var encoded = bytes ? Uint8Array.from(text, function(c) { return c.charCodeAt(0) & 0xFF; })
                          : new TextEncoder().encode(text);
      var pointer = _malloc(encoded.length + 1);
      HEAPU8.set(encoded, pointer);
      HEAPU8[pointer + encoded.length] = 0;
      return pointer;
    },

    // Calls an exported function with strings (freed afterwards) and numbers;
    // undefined before the program has started.
    call: function(name, args, bytes) {
      if (!runtimeInitialized || typeof Module['_' + name] !== 'function') return undefined;
      var pointers = [];
      var values = args.map(function(a) {
        if (typeof a !== 'string' && !(a instanceof Uint8Array)) return a;
        var p;
        if (a instanceof Uint8Array) {
          p = _malloc(Math.max(1, a.length));
          HEAPU8.set(a, p);
        } else {
          p = AsincronoWeb.cString(a, bytes);
        }
        pointers.push(p);
        return p;
      });
      try {
        return Module['_' + name].apply(null, values);
      } finally {
        pointers.forEach(function(p) { _free(p); });
      }
    },

    // The bytes of the program's last reply (web/main.cpp keeps it).
    reply: function() {
      var pointer = Module['_asincrono_web_reply']();
      var length = Module['_asincrono_web_reply_length']();
      return HEAPU8.slice(pointer, pointer + length);
    },

    // ------------------------------------------------------------ storage

    // The archives in IndexedDB, one entry a file, in the database and object
    // store of emscripten's IDBFS (so archives stored by earlier versions of
    // the page are found): key "/archivi/NAME", value {timestamp, mode,
    // contents}. NAME is the file name, one character a code page 437 byte,
    // so every name the program can type has its own key and reads back as
    // the same bytes.
    //
    // Each tab keeps its folder in memory. A look into the folder (a load, a
    // listing, an exists check) first fills it from the storage as it is now;
    // a save stores that one file, and an upload likewise, so no tab ever
    // writes or deletes another tab's archives. The operations run one after
    // another.
    Store: {
      database: '/archivi',
      version: 21,
      objects: 'FILE_DATA',
      db: null,
      opened: null,
      queue: null,
      // Files of this tab's folder that are not in storage on purpose: the
      // motor of a link, the pictures handed to the user. A refresh keeps them.
      local: {},
      // A name a save or upload of this tab has touched since a refresh began
      // is left alone by that refresh.
      generation: 0,
      touched: {},

      key: function(name) { return AsincronoWeb.folder + '/' + name; },

      // Opens the database; the storage state ("ready" or "none", with the
      // reason) goes to the page.
      open: function() {
        var S = AsincronoWeb.Store;
        S.queue = Promise.resolve();
        S.opened = new Promise(function(resolve) {
          var none = function(reason, error) {
            if (error) console.warn('asincrono: no persistent storage: ' + error);
            AsincronoWeb.tellStorage('none', reason);
            resolve(null);
          };
          if (!window.indexedDB) return none('missing');
          var request;
          try {
            request = window.indexedDB.open(S.database, S.version);
          } catch (e) {
            return none('blocked', e);
          }
          request.onupgradeneeded = function() {
            var db = request.result;
            if (!db.objectStoreNames.contains(S.objects)) {
              db.createObjectStore(S.objects).createIndex('timestamp', 'timestamp', {unique: false});
            }
          };
          request.onsuccess = function() {
            S.db = request.result;
            // A later version of the page in another tab may need the database.
            S.db.onversionchange = function() { S.db.close(); };
            AsincronoWeb.tellStorage('ready', '');
            if (navigator.storage && navigator.storage.persist) {
              navigator.storage.persist().then(function(kept) { window.asincrono.storage.persisted = kept; },
                                               function() {});
            }
            resolve(S.db);
          };
          request.onerror = function(e) {
            if (e && e.preventDefault) e.preventDefault();
            none('blocked', request.error);
          };
        });
      },

      // Runs `operation(db)` after every earlier one; db is null without storage.
      run: function(operation) {
        var S = AsincronoWeb.Store;
        var result = S.queue.then(function() { return S.opened; }).then(operation);
        S.queue = result.then(function() {}, function() {});
        return result;
      },

      // One transaction; resolves with what `work(store)` gave once it is
      // complete (durably written for readwrite), rejects with the cause.
      transaction: function(db, mode, work) {
        return new Promise(function(resolve, reject) {
          var S = AsincronoWeb.Store;
          var t, result;
          try {
            t = mode === 'readwrite' ? db.transaction([S.objects], mode, {durability: 'strict'})
                                     : db.transaction([S.objects], mode);
            result = work(t.objectStore(S.objects));
          } catch (e) {
            try { if (t) t.abort(); } catch (ignored) {}
            reject(e);
            return;
          }
          t.oncomplete = function() { resolve(typeof result === 'function' ? result() : result); };
          t.onabort = function() { reject(t.error || new DOMException('the storage refused the change', 'AbortError')); };
          t.onerror = function(e) { if (e && e.preventDefault) e.preventDefault(); };
        });
      },

      // Every stored archive, name -> bytes.
      readAll: function(db) {
        var S = AsincronoWeb.Store;
        var keys, values;
        return S.transaction(db, 'readonly', function(store) {
          var k = store.getAllKeys(), v = store.getAll();
          k.onsuccess = function() { keys = k.result; };
          v.onsuccess = function() { values = v.result; };
          return function() {
            var files = {};
            var start = AsincronoWeb.folder + '/';
            keys.forEach(function(key, i) {
              var entry = values[i];
              if (typeof key !== 'string' || key.indexOf(start) !== 0) return;
              var name = key.slice(start.length);
              if (!AsincronoWeb.isFileName(name) || !entry || !entry.contents || !FS.isFile(entry.mode)) return;
              files[name] = entry.contents instanceof Uint8Array ? entry.contents : new Uint8Array(entry.contents);
            });
            return files;
          };
        });
      },

      readOne: function(db, name) {
        var S = AsincronoWeb.Store;
        var found;
        return S.transaction(db, 'readonly', function(store) {
          var r = store.get(S.key(name));
          r.onsuccess = function() { found = r.result; };
          return function() { return found && found.contents ? new Uint8Array(found.contents) : null; };
        });
      },

      // Fills the folder from storage as it is now.
      refresh: function() {
        var S = AsincronoWeb.Store;
        var begun = S.generation;
        return S.run(function(db) {
          if (!db) return;
          return S.readAll(db).then(function(files) {
            var skip = function(name) { return S.local[name] || (S.touched[name] || 0) > begun; };
            Object.keys(files).forEach(function(name) {
              if (!skip(name)) AsincronoWeb.putFile(name, files[name]);
            });
            AsincronoWeb.folderNames().forEach(function(name) {
              if (!files[name] && !skip(name)) FS.unlink(AsincronoWeb.path(name));
            });
          }, function(error) {
            console.warn('asincrono: the archives could not be read from storage: ' + error);
          });
        });
      },

      // Stores the folder's file `name` as it is now (removes it from storage
      // when the folder has none). Resolves with {stored, reason}; when the
      // storage refuses, the folder's copy goes back to what storage holds.
      store: function(name) {
        var S = AsincronoWeb.Store;
        var path = AsincronoWeb.path(name);
        var bytes = AsincronoWeb.exists(path) ? FS.readFile(path) : null;
        S.touched[name] = ++S.generation;
        return S.run(function(db) {
          if (!db) return {stored: true, reason: ''};  // the folder in memory is all there is
          return S.transaction(db, 'readwrite', function(store) {
            if (bytes) store.put({timestamp: new Date(), mode: 33206, contents: bytes}, S.key(name));
            else store.delete(S.key(name));
          }).then(function() {
            delete S.local[name];
            if (bytes) AsincronoWeb.putFile(name, bytes);
            window.dispatchEvent(new CustomEvent('asincrono-stored', {detail: {name: name}}));
            return {stored: true, reason: ''};
          }, function(error) {
            console.warn('asincrono: the archive could not be stored: ' + error);
            var reason = error && error.name === 'QuotaExceededError' ? 'quota' : 'refused';
            var restore = S.local[name] ? Promise.resolve() : S.readOne(db, name).then(function(stored) {
              if (stored) AsincronoWeb.putFile(name, stored);
              else if (AsincronoWeb.exists(path)) FS.unlink(path);
            }, function() {});
            return restore.then(function() {
              window.dispatchEvent(new CustomEvent('asincrono-store-failed', {detail: {name: name, reason: reason}}));
              return {stored: false, reason: reason};
            });
          });
        });
      },
    },

    tellStorage: function(state, reason) {
      window.asincrono.storage = {state: state, reason: reason};
      window.dispatchEvent(new CustomEvent('asincrono-storage', {detail: {state: state, reason: reason}}));
    },

    // A name the folder can hold: not empty, no "/", no NUL, one byte a character.
    isFileName: function(name) {
      return name.length > 0 && name !== '.' && name !== '..' && !/[\/\0]/.test(name) && !/[^\x00-\xff]/.test(name);
    },

    path: function(name) { return AsincronoWeb.folder + '/' + name; },

    exists: function(path) {
      try {
        return FS.isFile(FS.stat(path).mode);
      } catch (e) {
        return false;
      }
    },

    // Writes a file into the folder unless it holds those bytes already.
    putFile: function(name, bytes) {
      var path = AsincronoWeb.path(name);
      if (AsincronoWeb.exists(path)) {
        var there = FS.readFile(path);
        if (there.length === bytes.length && there.every(function(b, i) { return b === bytes[i]; })) return;
      }
      FS.writeFile(path, bytes);
    },

    folderNames: function() {
      return FS.readdir(AsincronoWeb.folder).filter(function(name) {
        return name !== '.' && name !== '..' && AsincronoWeb.exists(AsincronoWeb.path(name));
      });
    },

    // The archives of the folder (names beginning with MAT, in any case), sorted.
    listArchives: function() {
      return AsincronoWeb.folderNames().filter(function(name) { return /^mat/i.test(name); }).sort();
    },

    readArchive: function(name) {
      return FS.readFile(AsincronoWeb.path(name));
    },

    refreshArchives: function() {
      return AsincronoWeb.Store.refresh().then(AsincronoWeb.listArchives);
    },

    // Writes an archive into the folder and stores it: the page's upload.
    storeArchive: function(name, bytes) {
      if (!AsincronoWeb.isFileName(name)) return Promise.resolve({stored: false, reason: 'name'});
      try {
        FS.writeFile(AsincronoWeb.path(name), bytes);
      } catch (e) {
        return Promise.resolve({stored: false, reason: 'refused'});
      }
      return AsincronoWeb.Store.store(name);
    },

    // Hands `bytes` to the user as a download named `shown`, of MIME type
    // `type` (default: plain bytes).
    download: function(bytes, shown, type) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], {type: type || 'application/octet-stream'}));
      link.download = shown;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
    },

    // Hands a file to the user as a download named `shown`; a copy stays in
    // the folder (not stored) for as long as the page is open, as the file
    // the window writes stays in its folder.
    offer: function(name, shown, bytes) {
      AsincronoWeb.download(bytes, shown, /\.png$/i.test(name) ? 'image/png' : '');
      if (AsincronoWeb.isFileName(name)) {
        try {
          FS.writeFile(AsincronoWeb.path(name), bytes);
          AsincronoWeb.Store.local[name] = true;
        } catch (e) {}
      }
      window.dispatchEvent(new CustomEvent('asincrono-offered', {detail: {name: shown}}));
    },

    // ------------------------------------------------------------ sound

    startAudio: function() {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context || AsincronoWeb.audio) return;
      try {
        AsincronoWeb.audio = new Context();
      } catch (e) {
        AsincronoWeb.audio = null;
        return;
      }
      AsincronoWeb.audioIdle();
    },

    // The audio is suspended while no tone sounds (a running context keeps
    // the browser's audio process busy); a moment's grace spares a suspend
    // between the tones of a quick series.
    audioIdle: function() {
      if (AsincronoWeb.audioIdleTimer !== null) clearTimeout(AsincronoWeb.audioIdleTimer);
      AsincronoWeb.audioIdleTimer = setTimeout(function() {
        AsincronoWeb.audioIdleTimer = null;
        var audio = AsincronoWeb.audio;
        if (audio && !AsincronoWeb.oscillator && audio.state === 'running') audio.suspend().catch(function() {});
      }, 250);
    },

    stopTone: function() {
      AsincronoWeb.toneId++;
      var oscillator = AsincronoWeb.oscillator;
      if (!oscillator) return;
      AsincronoWeb.oscillator = null;
      try { oscillator.stop(); } catch (e) {}
      oscillator.disconnect();
      AsincronoWeb.audioIdle();
    },

    // A tone of `ms` milliseconds (0: until stopTone) from now: once the
    // audio has resumed, for what is left of it.
    startTone: function(hz, ms) {
      AsincronoWeb.stopTone();
      var audio = AsincronoWeb.audio;
      if (!audio || audio.state === 'closed') return;
      var id = AsincronoWeb.toneId;
      var asked = performance.now();
      var play = function() {
        if (id !== AsincronoWeb.toneId || audio.state !== 'running') return;
        var left = ms > 0 ? ms - (performance.now() - asked) : 0;
        if (ms > 0 && left <= 0) return AsincronoWeb.audioIdle();
        var oscillator = audio.createOscillator();
        var gain = audio.createGain();
        oscillator.type = 'square';
        oscillator.frequency.value = hz;
        gain.gain.value = 0.2;  // a square wave is loud
        oscillator.connect(gain);
        gain.connect(audio.destination);
        oscillator.onended = function() {
          if (AsincronoWeb.oscillator !== oscillator) return;
          AsincronoWeb.oscillator = null;
          oscillator.disconnect();
          AsincronoWeb.audioIdle();
        };
        oscillator.start();
        if (ms > 0) oscillator.stop(audio.currentTime + left / 1000);
        AsincronoWeb.oscillator = oscillator;
        window.asincrono.tonesSounded++;
      };
      if (AsincronoWeb.audioIdleTimer !== null) {
        clearTimeout(AsincronoWeb.audioIdleTimer);
        AsincronoWeb.audioIdleTimer = null;
      }
      if (audio.state === 'running') play();
      else audio.resume().then(play, function() {});
    },

    // ------------------------------------------------------------ the page

    ended: function(code) {
      AsincronoWeb.stopTone();
      window.asincrono.exitCode = code;
      window.dispatchEvent(new CustomEvent('asincrono-ended', {detail: {code: code}}));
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
    var context = canvas.getContext('2d', {alpha: false, desynchronized: true});
    if (!context) return 0;
    AsincronoWeb.canvas = canvas;
    AsincronoWeb.context = context;
    // The right button is the program's, not the browser's menu.
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    window.dispatchEvent(new Event('asincrono-open'));
    return 1;
  },

  // The canvas's pixels (the page sizes it to the picture in device pixels).
  asincrono_web_canvas_size__deps: ['$AsincronoWeb'],
  asincrono_web_canvas_size: function(width, height) {
    var canvas = AsincronoWeb.canvas;
    HEAP32[width >> 2] = canvas ? canvas.width : 0;
    HEAP32[height >> 2] = canvas ? canvas.height : 0;
  },

  // Puts the rectangle (x, y, w, h) of the canvas-sized RGBA pixels on the canvas.
  asincrono_web_present__deps: ['$AsincronoWeb'],
  asincrono_web_present: function(pixels, width, height, x, y, w, h) {
    var canvas = AsincronoWeb.canvas;
    if (!canvas || canvas.width !== width || canvas.height !== height) return;
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    AsincronoWeb.context.putImageData(image, 0, 0, x, y, w, h);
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

  // Suspends the program until the folder is filled from storage as it is now.
  asincrono_web_refresh__deps: ['$AsincronoWeb'],
  asincrono_web_refresh: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      AsincronoWeb.Store.refresh().then(function() { wakeUp(0); }, function() { wakeUp(0); });
    });
  },

  // Suspends the program until the folder's file `name` is stored; 1 when it is.
  asincrono_web_store__deps: ['$AsincronoWeb'],
  asincrono_web_store: function(name) {
    var file = AsincronoWeb.byteString(name);
    return Asyncify.handleSleep(function(wakeUp) {
      AsincronoWeb.Store.store(file).then(function(r) { wakeUp(r.stored ? 1 : 0); }, function() { wakeUp(0); });
    });
  },

  // Keeps the folder's file `name` in this tab only (a link's motor).
  asincrono_web_keep_local__deps: ['$AsincronoWeb'],
  asincrono_web_keep_local: function(name) {
    AsincronoWeb.Store.local[AsincronoWeb.byteString(name)] = true;
  },

  // A file for the user: `name` as the folder holds it, `shown` (UTF-8) as
  // the download calls it.
  asincrono_web_offer__deps: ['$AsincronoWeb'],
  asincrono_web_offer: function(name, shown, bytes, length) {
    try {
      AsincronoWeb.offer(AsincronoWeb.byteString(name), UTF8ToString(shown), HEAPU8.slice(bytes, bytes + length));
      return 1;
    } catch (e) {
      console.warn('asincrono: the download could not start: ' + e);
      return 0;
    }
  },

  // zlib-compresses `length` bytes with the browser's CompressionStream,
  // suspending the program meanwhile; the result in a malloc'd buffer at
  // *out, its length returned, 0 when the browser cannot.
  asincrono_web_deflate__deps: ['$AsincronoWeb', 'malloc'],
  asincrono_web_deflate: function(bytes, length, out) {
    if (typeof CompressionStream !== 'function') return 0;
    var input = HEAPU8.slice(bytes, bytes + length);
    return Asyncify.handleSleep(function(wakeUp) {
      var stream;
      try {
        stream = new Blob([input]).stream().pipeThrough(new CompressionStream('deflate'));
      } catch (e) {
        return wakeUp(0);
      }
      new Response(stream).arrayBuffer().then(function(buffer) {
        var compressed = new Uint8Array(buffer);
        var pointer = _malloc(Math.max(1, compressed.length));
        if (!pointer) return wakeUp(0);
        HEAPU8.set(compressed, pointer);
        HEAP32[out >> 2] = pointer;
        wakeUp(compressed.length);
      }, function() { wakeUp(0); });
    });
  },

  // A tone starts now or not at all: before the audio has been allowed by a
  // gesture nothing is queued to sound later. A tone of `ms` milliseconds
  // (0: until tone_off) is scheduled to stop by itself, so the program need
  // not wait for it.
  asincrono_web_tone_on__deps: ['$AsincronoWeb'],
  asincrono_web_tone_on: function(hz, ms) {
    AsincronoWeb.startTone(hz, ms);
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

  // The program waits for a typed value or name (1) or no longer (0).
  asincrono_web_text_entry: function(entering) {
    window.asincrono.textEntry = entering !== 0;
    window.dispatchEvent(new CustomEvent('asincrono-text-entry', {detail: {entering: entering !== 0}}));
  },

  // A word for the page about how the program started: `kind` names it,
  // `detail` (UTF-8) adds what it concerns.
  asincrono_web_notice: function(kind, detail) {
    var notice = {kind: UTF8ToString(kind), detail: UTF8ToString(detail)};
    (window.asincrono.notices = window.asincrono.notices || []).push(notice);
    window.dispatchEvent(new CustomEvent('asincrono-notice', {detail: notice}));
  },

  // The fragment of the page's address: "#motore=..." or "#archivio=...".
  // Gives its kind (1 motor, 2 archive, 0 none) and its value in a malloc'd
  // buffer at *value (the motor's base64url decoded to bytes, *length of
  // them, or -1 when it does not decode; the archive's name as UTF-8).
  asincrono_web_link__deps: ['$AsincronoWeb', 'malloc'],
  asincrono_web_link: function(value, length) {
    var hash = window.location.hash || '';
    var m = /^#(motore|archivio)=(.*)$/.exec(hash);
    if (!m) return 0;
    var bytes = null;
    if (m[1] === 'motore') {
      var text = m[2].replace(/=+$/, '');
      if (/^[A-Za-z0-9_-]*$/.test(text) && text.length % 4 !== 1) {
        try {
          var binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
          bytes = Uint8Array.from(binary, function(c) { return c.charCodeAt(0); });
        } catch (e) {
          bytes = null;
        }
      }
    } else {
      try {
        bytes = new TextEncoder().encode(decodeURIComponent(m[2]));
      } catch (e) {
        bytes = null;
      }
    }
    if (bytes === null) {
      HEAP32[length >> 2] = -1;
      HEAP32[value >> 2] = 0;
      return m[1] === 'motore' ? 1 : 2;
    }
    var pointer = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, pointer);
    HEAPU8[pointer + bytes.length] = 0;
    HEAP32[value >> 2] = pointer;
    HEAP32[length >> 2] = bytes.length;
    return m[1] === 'motore' ? 1 : 2;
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

  // The readdir of emscripten's library, but handing over each name as the
  // bytes it stands for (one a character) rather than as UTF-8: the names of
  // the folder are code page 437 bytes.
  __syscall_getdents64__deps: ['$FS', '$SYSCALLS'],
  __syscall_getdents64: function(fd, dirp, count) {
    var stream = SYSCALLS.getStreamFromFD(fd);
    if (!stream.getdents) stream.getdents = FS.readdir(stream.path);
    var structSize = {{{ C_STRUCTS.dirent.__size__ }}};
    var pos = 0;
    var off = FS.llseek(stream, 0, {{{ cDefine('SEEK_CUR') }}});
    var idx = Math.floor(off / structSize);
    while (idx < stream.getdents.length && pos + structSize <= count) {
      var id, type;
      var name = stream.getdents[idx];
      if (name === '.') {
        id = stream.node.id;
        type = 4;  // DT_DIR
      } else if (name === '..') {
        id = FS.lookupPath(stream.path, {parent: true}).node.id;
        type = 4;
      } else {
        var child = FS.lookupNode(stream.node, name);
        id = child.id;
        type = FS.isChrdev(child.mode) ? 2 : FS.isDir(child.mode) ? 4 : FS.isLink(child.mode) ? 10 : 8;
      }
      {{{ makeSetValue('dirp + pos', C_STRUCTS.dirent.d_ino, 'id', 'i64') }}};
      {{{ makeSetValue('dirp + pos', C_STRUCTS.dirent.d_off, '(idx + 1) * structSize', 'i64') }}};
      {{{ makeSetValue('dirp + pos', C_STRUCTS.dirent.d_reclen, C_STRUCTS.dirent.__size__, 'i16') }}};
      {{{ makeSetValue('dirp + pos', C_STRUCTS.dirent.d_type, 'type', 'i8') }}};
      var at = dirp + pos + {{{ C_STRUCTS.dirent.d_name }}};
      var n = Math.min(name.length, 255);
      for (var i = 0; i < n; i++) HEAPU8[at + i] = name.charCodeAt(i) & 0xFF;
      HEAPU8[at + n] = 0;
      pos += structSize;
      idx += 1;
    }
    FS.llseek(stream, idx * structSize, {{{ cDefine('SEEK_SET') }}});
    return pos;
  },
});
