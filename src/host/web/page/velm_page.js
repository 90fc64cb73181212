// The page around velm's WebAssembly: the canvas, the input queue, Web Audio, the desk files a
// user drops (kept in IndexedDB), and the run itself. `?replay=FILE` runs a replay file on the
// virtual clock instead, as `velm --headless --replay FILE` does; its dumps land in /out.
'use strict';

var velmPage = (function () {
  var DRIVE = '/velm';
  var DESK = DRIVE + '/desk';
  var OUT = '/out';
  // Audio: tones are placed this far ahead of the audio clock, and the audio clock may drift
  // this far from the emulated one before they are placed anew; the level of a square wave
  // (as loud as the window's) and the ramps at its edges.
  var AUDIO_LEAD = 0.03;
  var AUDIO_DRIFT = 0.1;
  var AUDIO_LEVEL = 6000 / 32768;
  var AUDIO_RAMP = 0.0005;
  // A message stays this long, and this much longer for each line past its first.
  var MESSAGE_MS = 10000;
  var MESSAGE_LINE_MS = 2000;
  // Room kept around the canvas for its focus ring.
  var RING = 4;

  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var params = new URLSearchParams(location.search);
  var events = [];
  var wakeUp = null;
  var timer = 0;
  var channel = new MessageChannel();
  var shown = { width: 640, height: 480 };
  var shippedDesk = {};
  var storage = null;
  var audio = { context: null, anchor: null, tones: [], output: null };
  var beforeStart = [];  // functions returning promises, run in order before velm starts
  // What tests and benchmarks read.
  var stats = {
    firstFrame: 0, presents: 0, lastPresent: 0, inputAt: 0, inputToPresent: [], inputToFrame: [],
    tonesScheduled: [], tonesDropped: 0, status: null, output: [], errors: [],
    work: 0, workAt: 0,
  };
  var messageTimer = 0;

  function $(id) { return document.getElementById(id); }

  // A message of one or more lines: each a text, or [text, note] where a note is good news. It
  // clears itself after a while unless `keep` is set.
  function showMessage(lines, note, keep) {
    if (!Array.isArray(lines)) lines = [[lines, note]];
    var message = $('message');
    message.textContent = '';
    var allNotes = true;
    lines.forEach(function (line) {
      var entry = Array.isArray(line) ? line : [line, note];
      var row = document.createElement('span');
      row.textContent = entry[0];
      row.className = entry[1] ? 'note' : 'problem';
      allNotes = allNotes && !!entry[1];
      message.appendChild(row);
    });
    message.className = allNotes ? 'note' : '';
    clearTimeout(messageTimer);
    if (!keep) {
      messageTimer = setTimeout(function () {
        message.textContent = '';
        message.className = '';
      }, MESSAGE_MS + MESSAGE_LINE_MS * (lines.length - 1));
    }
  }

  // --- the program's turns -----------------------------------------------------------------
  function resume() {
    if (!wakeUp) return;
    clearTimeout(timer);
    var wake = wakeUp;
    wakeUp = null;
    wake();
  }
  channel.port1.onmessage = resume;

  function sleep(milliseconds, wake) {
    wakeUp = wake;
    if (events.length > 0 || milliseconds <= 0) channel.port2.postMessage(0);
    else timer = setTimeout(resume, milliseconds);
  }

  function queue(kind, fields, text) {
    events.push({ kind: kind, fields: fields, text: text });
    if (!stats.inputAt) stats.inputAt = performance.now();
    if (wakeUp) channel.port2.postMessage(0);
  }

  function nextEvent() { return events.shift(); }

  // --- the screen ----------------------------------------------------------------------------
  // A whole number of device pixels for each pixel of the monitor the screen is shown on, so
  // the pixels stay sharp on high-density displays too.
  // Laid out again whenever the area changes size: the window, or the page's own content (the
  // desk list opened, a message of several lines) growing or shrinking around it. On a
  // phone-sized screen whole numbers would leave most of it empty (640 device pixels are 213
  // CSS pixels at a density of 3): there the screen fills the width it has.
  var PHONE_SIZE = 500;
  function layout() {
    var area = $('area');
    var density = window.devicePixelRatio || 1;
    var width = Math.max(0, area.clientWidth - 2 * RING);
    var height = Math.max(0, area.clientHeight - 2 * RING);
    var fit = Math.min(width * density / shown.width, height * density / shown.height);
    var phone = Math.min(window.innerWidth, window.innerHeight) < PHONE_SIZE;
    var scale = phone ? Math.max(fit, 0.1) : Math.max(1, Math.floor(fit));
    canvas.style.width = shown.width * scale / density + 'px';
    canvas.style.height = shown.height * scale / density + 'px';
  }
  window.addEventListener('resize', layout);
  if (window.ResizeObserver) new ResizeObserver(layout).observe($('area'));

  function present(pixels, width, height, shownWidth, shownHeight) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    if (shown.width !== shownWidth || shown.height !== shownHeight || !stats.presents) {
      shown = { width: shownWidth, height: shownHeight };
      layout();
    }
    context.putImageData(new ImageData(pixels, width, height), 0, 0);
    var now = performance.now();
    if (!stats.presents) stats.firstFrame = now;
    stats.presents++;
    stats.lastPresent = now;
    if (stats.inputAt) {
      // Drawn now, on the screen with the next frame the browser composites.
      var inputAt = stats.inputAt;
      stats.inputToPresent.push(now - inputAt);
      requestAnimationFrame(function () { stats.inputToFrame.push(performance.now() - inputAt); });
      stats.inputAt = 0;
    }
  }

  // --- input -----------------------------------------------------------------------------------
  function pointerFields(event, button) {
    return [Math.floor(event.offsetX), Math.floor(event.offsetY), canvas.clientWidth,
            canvas.clientHeight, button];
  }
  function buttonBit(event) { return event.button === 0 ? 1 : event.button === 2 ? 2 : 0; }

  canvas.addEventListener('pointermove', function (event) {
    queue(1, pointerFields(event, 0));
  });
  canvas.addEventListener('pointerdown', function (event) {
    startAudio();
    canvas.focus();
    var bit = buttonBit(event);
    if (!bit) return;
    canvas.setPointerCapture(event.pointerId);
    queue(2, pointerFields(event, bit));
    event.preventDefault();
  });
  canvas.addEventListener('pointerup', function (event) {
    var bit = buttonBit(event);
    if (bit) queue(3, pointerFields(event, bit));
  });
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  // AltGr, as some systems report it (Ctrl and Alt together), types a character that belongs to
  // velm; other combinations with Ctrl, Alt or Meta stay the browser's.
  function typedWithAltGr(event) {
    var character = [...event.key].length === 1;
    var altGraph = event.getModifierState && event.getModifierState('AltGraph');
    return character && !event.metaKey && (altGraph || (event.ctrlKey && event.altKey));
  }
  document.addEventListener('keydown', function (event) {
    if (event.target !== canvas && event.target !== document.body) return;
    if ((event.ctrlKey || event.metaKey || event.altKey) && !typedWithAltGr(event)) return;
    startAudio();
    queue(4, [], event.key);
    // Tab, Backspace, the arrows and the space bar belong to velm, not to the page.
    event.preventDefault();
  });

  // After a page control is used the keys go back to velm, unless the control sent the focus on
  // somewhere of its own (a field that takes text, a question on the page).
  function keysBackToVelm(control) {
    setTimeout(function () {
      var active = document.activeElement;
      if (active === control || !active || active === document.body) {
        canvas.focus({ preventScroll: true });
      }
    }, 0);
  }
  document.addEventListener('click', function (event) {
    var control = event.target !== canvas && event.target.closest &&
                  event.target.closest('button, summary, a, label, input[type=checkbox], ' +
                                       'input[type=radio], input[type=button]');
    if (control) keysBackToVelm(control);
  });
  document.addEventListener('change', function (event) {
    if (event.target.type === 'range' || event.target.tagName === 'SELECT') keysBackToVelm(event.target);
  });

  // --- sound -----------------------------------------------------------------------------------
  // Browsers let a page sound only after a user gesture: the first press or key starts it.
  function startAudio() {
    if (!audio.context) {
      var AudioContextClass = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextClass) return;
      audio.context = new AudioContextClass();
      document.dispatchEvent(new CustomEvent('velm-audio', { detail: audio }));
    }
    if (audio.context.state === 'suspended') audio.context.resume();
  }

  function audioTime(now, at) {
    var offset = audio.context.currentTime - now;
    if (audio.anchor === null || Math.abs(offset - audio.anchor) > AUDIO_DRIFT) {
      audio.anchor = offset;
    }
    return at + audio.anchor + AUDIO_LEAD;
  }

  function cancel(now, from) {
    if (!audio.context) return;
    var cut = audioTime(now, from);
    audio.tones = audio.tones.filter(function (tone) {
      if (tone.end <= cut) return true;
      var at = Math.max(cut, audio.context.currentTime);
      if (tone.start >= cut) {
        tone.oscillator.stop();
        return false;
      }
      tone.gain.gain.cancelScheduledValues(at);
      tone.gain.gain.setValueAtTime(AUDIO_LEVEL, at);
      tone.gain.gain.linearRampToValueAtTime(0, at + AUDIO_RAMP);
      tone.oscillator.stop(at + AUDIO_RAMP);
      tone.end = at;
      return true;
    });
  }

  function tone(now, start, frequency, seconds) {
    if (!audio.context || audio.context.state !== 'running') {
      stats.tonesDropped++;
      return;
    }
    cancel(now, start);
    var ctx = audio.context;
    var begin = Math.max(audioTime(now, start), ctx.currentTime);
    var end = audioTime(now, start + seconds);
    if (end <= begin) return;
    var oscillator = ctx.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = frequency;
    var gain = ctx.createGain();
    var ramp = Math.min(AUDIO_RAMP, (end - begin) / 2);
    gain.gain.setValueAtTime(0, begin);
    gain.gain.linearRampToValueAtTime(AUDIO_LEVEL, begin + ramp);
    gain.gain.setValueAtTime(AUDIO_LEVEL, end - ramp);
    gain.gain.linearRampToValueAtTime(0, end);
    oscillator.connect(gain).connect(audio.output || ctx.destination);
    oscillator.start(begin);
    oscillator.stop(end);
    var entry = { oscillator: oscillator, gain: gain, start: begin, end: end };
    audio.tones.push(entry);
    oscillator.onended = function () {
      audio.tones = audio.tones.filter(function (t) { return t !== entry; });
    };
    stats.tonesScheduled.push({ frequency: frequency, start: begin, seconds: end - begin });
    if (stats.tonesScheduled.length > 200) stats.tonesScheduled.shift();
  }

  // --- the desk files a user drops -----------------------------------------------------------
  function openStorage() {
    return new Promise(function (resolve) {
      if (!window.indexedDB) return resolve(null);
      var request;
      try {
        request = indexedDB.open('velm', 1);
      } catch (e) {
        return resolve(null);
      }
      request.onupgradeneeded = function () {
        request.result.createObjectStore('desk', { keyPath: 'key' });
      };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { resolve(null); };
    });
  }

  function storeRequest(mode, work) {
    return new Promise(function (resolve, reject) {
      if (!storage) return resolve([]);
      var transaction = storage.transaction('desk', mode);
      var request = work(transaction.objectStore('desk'));
      transaction.oncomplete = function () { resolve(request.result); };
      transaction.onerror = function () { reject(transaction.error); };
    });
  }

  function deskPath(name) { return DESK + '/' + name; }

  function listDesk(files) {
    document.dispatchEvent(new CustomEvent('velm-desk', { detail: files }));
    var list = $('desk-list');
    list.textContent = '';
    files.forEach(function (file) {
      var item = document.createElement('li');
      item.textContent = file.name + ' (' + file.bytes.length + ' bytes)';
      var remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = 'Remove';
      remove.dataset.name = file.name;
      remove.addEventListener('click', function () { removeDeskFile(file); });
      item.appendChild(remove);
      list.appendChild(item);
    });
    if (!files.length) list.innerHTML = '<li>none yet</li>';
  }

  function storedFiles() {
    return storeRequest('readonly', function (store) { return store.getAll(); });
  }

  function refreshDeskList() {
    return storedFiles().then(listDesk);
  }

  function removeDeskFile(file) {
    try {
      Module.FS.unlink(deskPath(file.name));
    } catch (e) {
      // Already gone from the drive: only the stored copy is left to forget.
    }
    return storeRequest('readwrite', function (store) { return store.delete(file.key); })
      .then(refreshDeskList)
      .then(function () {
        showMessage(file.name + ' removed from \\desk (its icon stays until velm starts again)', true);
      });
  }

  // Bytes as a string of one character each (in slices: a call takes only so many arguments).
  function bytesToText(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 8192) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return text;
  }

  // A C string in the program's memory for the time of `work`. (ccall is no use while the
  // program sleeps in a turn: it then answers with a promise and restores the stack later.)
  function withCString(text, work) {
    var size = Module.lengthBytesUTF8(text) + 1;
    var pointer = Module._malloc(size);
    Module.stringToUTF8(text, pointer, size);
    try {
      return work(pointer);
    } finally {
      Module._free(pointer);
    }
  }

  // Why velm's own rules refuse a desk file of this name and size ('' when they take it).
  function nameRefusal(name, size) {
    var out = Module._malloc(256);
    withCString(name, function (cName) { Module._velm_desk_file_refusal(cName, size, out, 256); });
    var text = Module.UTF8ToString(out);
    Module._free(out);
    return text;
  }

  // The same, and a name the shipped desk already has is refused too.
  function refusal(name, size) {
    var text = nameRefusal(name, size);
    if (!text && shippedDesk[name.toUpperCase()]) {
      text = name + ': a file of that name is already on the shipped desk';
    }
    return text;
  }

  // Where the desktop will list a file now on the drive, and whether its icon opens there.
  function entryWarning(name) {
    var entry = withCString(DRIVE, function (root) {
      return withCString(name, function (cName) { return Module._velm_desk_entry_number(root, cName); });
    });
    var openable = Module._velm_openable_desk_entries();
    if (entry <= openable) return '';
    return ', but as desk entry ' + entry + ' its icon cannot be opened from the desktop (only the first ' +
           openable + ' can)';
  }

  // Resolves to the line reporting the file: [text, true] when kept, [reason] when refused.
  function addDeskFile(file) {
    var problem;
    try {
      problem = refusal(file.name, file.size);
    } catch (error) {
      problem = file.name + ': ' + error.message;
    }
    if (problem) return Promise.resolve([problem]);
    return file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      var key = file.name.toUpperCase();
      return storeRequest('readonly', function (store) { return store.get(key); })
        .then(function (old) {
          // The same DOS name in another case replaces the older file.
          if (old && old.name !== file.name) {
            try { Module.FS.unlink(deskPath(old.name)); } catch (e) { /* not on the drive */ }
          }
          Module.FS.writeFile(deskPath(file.name), bytes);
          return storeRequest('readwrite', function (store) {
            return store.put({ key: key, name: file.name, bytes: bytes });
          });
        })
        .then(function () {
          return [file.name + ' put into \\desk' + entryWarning(file.name), true];
        });
    }).catch(function (error) {
      return [file.name + ': could not be stored (' + error.message + ')'];
    });
  }

  // A file the editor or a shared link puts on the desk, kept as a dropped one; resolves to the
  // line that reports it, rejects with the reason it was refused.
  function saveDeskFile(name, bytes) {
    return addDeskFile(new File([bytes], name)).then(function (line) {
      return refreshDeskList().then(function () {
        if (!line[1]) throw new Error(line[0]);
        return line[0];
      });
    });
  }

  // One file after the other, so that two of the same name do not race; every file gets its line.
  function dropFiles(files) {
    var lines = [];
    return Array.prototype.reduce.call(files, function (done, file) {
      return done.then(function () { return addDeskFile(file); })
        .then(function (line) { lines.push(line); });
    }, Promise.resolve()).then(refreshDeskList).then(function () {
      var added = lines.filter(function (line) { return line[1]; });
      if (added.length) {
        lines.push([(storage ? 'The icons show' : 'Kept until the page is left (this browser ' +
                     'keeps no files); the icons show') + ' when velm starts again (Restart).', true]);
      }
      showMessage(lines);
      return {
        added: added.map(function (line) { return line[0]; }),
        refused: lines.filter(function (line) { return !line[1]; }).map(function (line) { return line[0]; }),
      };
    });
  }

  // Drops wait until the drive and the stored files are ready; one made while velm starts is
  // said to wait, one that cannot be taken at all is refused with the reason.
  var deskReady = {};
  deskReady.promise = new Promise(function (resolve, reject) {
    deskReady.resolve = resolve;
    deskReady.reject = reject;
  });
  deskReady.promise.catch(function () { /* each drop reports it */ });
  var dropQueue = Promise.resolve();

  function dropWhenReady(files) {
    if (!deskReady.done) {
      showMessage('velm is starting: ' + files.map(function (f) { return f.name; }).join(', ') +
                  ' will be put into \\desk once it has started', true, true);
    }
    dropQueue = dropQueue.then(function () { return deskReady.promise; }).then(function () {
      return dropFiles(files);
    }, function (reason) {
      showMessage(files.map(function (file) { return [file.name + ': ' + reason.message]; }));
    });
    return dropQueue;
  }

  function deskIsReady(reason) {
    if (deskReady.done) return;
    deskReady.done = true;
    if (reason) deskReady.reject(reason);
    else deskReady.resolve();
  }

  document.addEventListener('dragover', function (event) {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', function () { document.body.classList.remove('dragging'); });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    document.body.classList.remove('dragging');
    // The files are taken now: the drop's list is gone once this handler returns.
    var files = event.dataTransfer ? Array.from(event.dataTransfer.files) : [];
    if (files.length) dropWhenReady(files);
  });

  function restoreDesk() {
    Module.FS.readdir(DESK).forEach(function (name) {
      if (name !== '.' && name !== '..') shippedDesk[name.toUpperCase()] = true;
    });
    return openStorage().then(function (db) {
      storage = db;
      if (!storage) showMessage('This browser keeps no files: dropped files last until the page is left', false, true);
      return storedFiles();
    }).then(function (files) {
      files.forEach(function (file) { Module.FS.writeFile(deskPath(file.name), file.bytes); });
      listDesk(files);
      deskIsReady();
    });
  }

  // --- the run -------------------------------------------------------------------------------
  // The lines the program wrote to its error stream since `from` ("velm: opening ...").
  function errorsSince(from) {
    return stats.errors.slice(from).filter(function (line) { return line.trim() !== ''; });
  }

  function ended(status) {
    stats.status = status;
    var report = errorsSince(0);
    $('status').textContent = status === 0
      ? 'velm has ended.'
      : 'velm stopped (status ' + status + ')' +
        (report.length ? ': ' + report[report.length - 1] : ': the report is on its screen.');
    $('restart').textContent = 'Restart velm';
    $('restart').classList.add('ended');
    document.dispatchEvent(new CustomEvent('velm-ended', { detail: status }));
  }
  function restart() { location.reload(); }
  // Through the page's object, which the first screen extends.
  $('restart').addEventListener('click', function () { velmPage.restart(); });

  function prepareDrive() {
    var FS = Module.FS;
    FS.mkdir(DRIVE + '/tmp');  // in memory, like the whole drive: nothing of it outlives the page
    FS.mkdir(OUT);
  }

  var REPLAY_FAILURES = {
    2: 'the replay file or its options are wrong',
    3: 'a snapshot could not be written',
    124: 'the replay ran past its time limit',
  };

  // The files the replay wrote, offered as downloads.
  function offerDumps() {
    var list = $('dumps');
    list.textContent = '';
    Module.FS.readdir(OUT).filter(function (name) { return name[0] !== '.'; }).sort()
      .forEach(function (name) {
        var link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([Module.FS.readFile(OUT + '/' + name)]));
        link.download = name;
        link.textContent = name;
        var item = document.createElement('li');
        item.appendChild(link);
        list.appendChild(item);
      });
    list.hidden = !list.children.length;
  }

  function runReplay(url) {
    deskIsReady(new Error('files are not put into \\desk while a replay runs'));
    $('status').textContent = 'Running the replay ' + url + ' on the virtual clock...';
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error('cannot fetch ' + url + ' (' + response.status + ')');
      return response.text();
    }).then(function (text) {
      Module.FS.writeFile('/replay.rep', text);
      Module.FS.chdir(OUT);
      var args = ['--headless', '--replay', '/replay.rep', '--root', DRIVE];
      if (params.get('start-time')) args.push('--start-time', params.get('start-time'));
      if (params.get('timeout')) args.push('--timeout', params.get('timeout'));
      var from = stats.errors.length;
      var status = Module.callMain(args);
      stats.status = status;
      offerDumps();
      if (status === 0) {
        $('status').textContent = 'The replay ended with status 0.';
        return;
      }
      var why = REPLAY_FAILURES[status] || 'velm stopped';
      $('status').textContent = 'The replay failed (status ' + status + '): ' + why + '.';
      var report = errorsSince(from);
      if (report.length) showMessage(report, false, true);
    }).catch(function (error) {
      stats.status = -1;
      $('status').textContent = 'The replay failed: ' + error.message + '.';
    });
  }

  function start() {
    prepareDrive();
    var replay = params.get('replay');
    if (replay) return runReplay(replay);
    return restoreDesk().catch(function (error) {
      showMessage('The stored desk files could not be read: ' + error.message, false, true);
      deskIsReady();
    }).then(function () {
      // What must happen before velm lists its desk (a shared script stored, the first click).
      return beforeStart.reduce(function (done, step) { return done.then(step); }, Promise.resolve());
    }).then(function () {
      $('status').textContent = 'velm: Escape on the desktop ends it.';
      document.dispatchEvent(new CustomEvent('velm-started'));
      canvas.focus();
      Module.callMain(['--root', DRIVE]);
    });
  }

  function failed(what) {
    deskIsReady(new Error('not put into \\desk: velm could not start'));
    $('status').textContent = 'velm could not start.';
    showMessage(String(what) + (location.protocol === 'file:'
      ? ' (browsers load WebAssembly only from a web server)' : ''));
  }

  return {
    failed: failed, nextEvent: nextEvent, present: present, sleep: sleep, tone: tone, cancel: cancel,
    work: function (work) {
      stats.work = work;
      stats.workAt = performance.now();
    },
    ended: ended, start: start, dropFiles: dropWhenReady, stats: stats,
    // What the page's other parts (velm_*.js) build on.
    DRIVE: DRIVE, DESK: DESK, canvas: canvas, audio: audio, beforeStart: beforeStart, params: params,
    queue: queue, pointerFields: pointerFields, startAudio: startAudio, showMessage: showMessage,
    layout: layout, restart: restart, saveDeskFile: saveDeskFile, removeDeskFile: removeDeskFile,
    refusal: refusal, nameRefusal: nameRefusal, withCString: withCString,
    bytesToText: bytesToText, storedFiles: storedFiles,
    // Set by velm_start.js and velm_editor.js: the question before Escape ends velm, the answer
    // to a run asked for.
    confirmEnd: function () { return Promise.resolve(true); },
    launched: function () {},
    readFile: function (path) { return Array.from(Module.FS.readFile(path)); },
  };
})();

var Module = {
  velmPage: velmPage,
  print: function (text) { velmPage.stats.output.push(text); console.log(text); },
  printErr: function (text) {
    velmPage.stats.output.push(text);
    velmPage.stats.errors.push(text);
    console.error(text);
  },
  onRuntimeInitialized: function () { velmPage.start(); },
  onAbort: function (what) { velmPage.failed(what); },
};
