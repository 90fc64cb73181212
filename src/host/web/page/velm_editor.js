// The editor beside the screen: any desk file opened, edited, saved into \desk (kept as dropped
// files are) and run; a script is checked as it is typed, by the same checker as velm --check,
// and its findings are shown at their lines.
'use strict';

(function (page) {
  var CHECK = '/check';
  var CHECK_DELAY = 250;  // ms after the last key
  var NEW_NAME = 'NEW.BAS';
  var TEMPLATE = ['rem Velm_file my first script', 'newwin 0,100,100,Hello', 'print "Hello"',
                  'stay', 'sleep 1', 'goto stay', ''].join('\r\n');
  function $(id) { return document.getElementById(id); }

  var panel = $('editor');
  var toggle = $('editor-toggle');
  var pick = $('editor-file');
  var nameField = $('editor-name');
  var text = $('editor-text');
  var gutter = $('editor-gutter');
  var marks = $('editor-marks');
  var summary = $('editor-summary');
  var findingList = $('editor-findings');
  var state = { crlf: true, dirty: false, timer: 0, findings: [] };

  // DOS files are bytes, each shown as the character velm's screen draws for it (code page 437),
  // and each character written back as its code: '?' for one the code page lacks.
  var shownCharacters = null;
  function bytesToText(bytes) {
    if (!shownCharacters) {
      shownCharacters = [];
      for (var code = 0; code < 256; code++) {
        shownCharacters.push(String.fromCodePoint(Module._velm_code_point_for_cp437(code)));
      }
    }
    var text = [];
    for (var i = 0; i < bytes.length; i++) text.push(shownCharacters[bytes[i]]);
    return text.join('');
  }
  function textToBytes(value) {
    var bytes = [];
    for (var character of value) {
      var code = Module._velm_cp437_for_code_point(character.codePointAt(0));
      bytes.push(code < 0 ? 63 : code);
    }
    return new Uint8Array(bytes);
  }
  function editedBytes() {
    return textToBytes(state.crlf ? text.value.replace(/\n/g, '\r\n') : text.value);
  }
  function isScript(name) { return /\.bas$/i.test(name); }

  // --- the files to open ---------------------------------------------------------------------
  function deskNames() {
    return Module.FS.readdir(page.DESK).filter(function (name) {
      return name !== '.' && name !== '..';
    }).sort(function (a, b) { return a.toUpperCase().localeCompare(b.toUpperCase()); });
  }
  function fillPicker(selected) {
    pick.textContent = '';
    var fresh = document.createElement('option');
    fresh.value = '';
    fresh.textContent = '(a new script)';
    pick.appendChild(fresh);
    deskNames().forEach(function (name) {
      var option = document.createElement('option');
      option.value = name;
      option.textContent = name;
      pick.appendChild(option);
    });
    pick.value = deskNames().indexOf(selected) >= 0 ? selected : '';
  }

  function load(name, bytes) {
    var value = bytesToText(bytes);
    state.crlf = value.indexOf('\r\n') >= 0 || value.indexOf('\n') < 0;
    text.value = value.replace(/\r\n/g, '\n');
    nameField.value = name;
    state.dirty = false;
    text.scrollTop = 0;
    check();
  }

  function open(name) {
    if (state.dirty && !window.confirm('Leave your changes to ' + nameField.value + ' unsaved?')) {
      pick.value = '';
      return false;
    }
    fillPicker(name);
    if (!name) {
      load(NEW_NAME, textToBytes(TEMPLATE));
    } else {
      load(name, Module.FS.readFile(page.DESK + '/' + name));
    }
    return true;
  }

  page.openInEditor = function (name) {
    show(true);
    if (open(name)) text.focus();
  };
  // A text put into the editor unsaved (a shared script whose name is taken), with a word why.
  page.editText = function (name, bytes, why) {
    show(true);
    state.dirty = false;
    fillPicker('');
    load(name, bytes);
    state.dirty = true;
    page.showMessage(why);
  };

  // --- the checker ---------------------------------------------------------------------------
  function runChecker(name, bytes) {
    var FS = Module.FS;
    try { FS.mkdir(CHECK); } catch (e) { /* there already */ }
    FS.readdir(CHECK).forEach(function (old) {
      if (old !== '.' && old !== '..') FS.unlink(CHECK + '/' + old);
    });
    // A name the desk would refuse is checked as a plain script name.
    var file = CHECK + '/' + (page.nameRefusal(name, 0) ? 'SCRIPT.BAS' : name);
    FS.writeFile(file, bytes);
    var out = page.withCString(file, function (path) { return Module._velm_check_script(path); });
    var report = out ? Module.UTF8ToString(out) : '';
    if (out) Module._free(out);
    return report.split('\n').filter(Boolean).map(function (line) {
      var tab = line.indexOf('\t');
      return { line: Number(line.slice(0, tab)), message: line.slice(tab + 1) };
    });
  }

  function check() {
    clearTimeout(state.timer);
    state.timer = 0;
    var name = nameField.value.trim();
    state.findings = [];
    if (typeof Module._velm_check_script !== 'function') {
      summary.textContent = 'The checker starts with velm.';
    } else if (!isScript(name)) {
      summary.textContent = 'Only scripts (.BAS) are checked.';
    } else {
      state.findings = runChecker(name, editedBytes());
      summary.textContent = state.findings.length === 0
        ? 'The checker finds nothing to say.'
        : 'The checker has ' + state.findings.length +
          (state.findings.length === 1 ? ' finding.' : ' findings.');
    }
    render();
  }
  function checkSoon() {
    clearTimeout(state.timer);
    state.timer = setTimeout(check, CHECK_DELAY);
  }

  function render() {
    var lines = text.value.split('\n').length;
    var byLine = {};
    state.findings.forEach(function (finding) {
      (byLine[finding.line] = byLine[finding.line] || []).push(finding.message);
    });
    var numbers = [];
    var backs = [];
    for (var i = 1; i <= lines; i++) {
      var said = byLine[i];
      numbers.push('<div' + (said ? ' class="finding" title="' + escape(said.join('\n')) + '"' : '') +
                   '>' + i + '</div>');
      backs.push(said ? '<div class="finding"> </div>' : '<div> </div>');
    }
    gutter.innerHTML = numbers.join('');
    marks.innerHTML = backs.join('');
    findingList.textContent = '';
    state.findings.forEach(function (finding) {
      var item = document.createElement('li');
      var go = document.createElement('button');
      go.type = 'button';
      go.className = 'finding-line';
      go.dataset.line = finding.line;
      go.textContent = (finding.line > 0 ? 'Line ' + finding.line + ': ' : '') + finding.message;
      go.addEventListener('click', function () { goToLine(finding.line); });
      item.appendChild(go);
      findingList.appendChild(item);
    });
    follow();
  }
  function escape(value) {
    return value.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');
  }
  function follow() {
    gutter.scrollTop = text.scrollTop;
    marks.style.transform = 'translateY(' + -text.scrollTop + 'px)';
  }

  function goToLine(line) {
    var lines = text.value.split('\n');
    var start = 0;
    for (var i = 0; i < line - 1 && i < lines.length; i++) start += lines[i].length + 1;
    var end = start + (lines[line - 1] || '').length;
    text.focus();
    text.setSelectionRange(start, end);
    var height = parseFloat(getComputedStyle(text).lineHeight) || 18;
    text.scrollTop = Math.max(0, (line - 3) * height);
    follow();
  }

  // --- save, run, download ------------------------------------------------------------------
  function save() {
    var name = nameField.value.trim();
    var bytes = editedBytes();
    return page.saveDeskFile(name, bytes).then(function (line) {
      state.dirty = false;
      fillPicker(name);
      return line;
    }, function (error) {
      var why = error.message;
      if (/shipped/.test(why)) why += ': save it under another name';
      page.showMessage('Not saved: ' + why);
      throw error;
    });
  }

  page.launched = function (name, refusal) {
    page.showMessage(refusal ? 'velm did not run ' + name + ': ' + refusal : name + ' runs in velm',
                     !refusal);
  };

  function run() {
    var name = nameField.value.trim();
    if (!isScript(name)) {
      page.showMessage('Only scripts (.BAS) run: ' + name + ' is not one');
      return;
    }
    if (page.stats.status !== null) {
      page.showMessage('velm has ended: Restart it to run ' + name);
      return;
    }
    save().then(function () {
      page.queue(5, [], name);
      page.canvas.focus();
    }, function () { /* said why */ });
  }

  $('editor-save').addEventListener('click', function () {
    save().then(function (line) {
      page.showMessage(line + ': its icon shows when velm starts again (Restart)', true);
    }, function () { /* said why */ });
  });
  $('editor-run').addEventListener('click', run);
  $('editor-download').addEventListener('click', function () {
    page.download(nameField.value.trim() || NEW_NAME, editedBytes());
  });
  $('editor-link').addEventListener('click', function () {
    var box = $('editor-link-text');
    page.makeLink(nameField.value.trim(), editedBytes()).then(function (link) {
      box.value = link;
      box.hidden = false;
      box.select();
      if (navigator.clipboard) navigator.clipboard.writeText(link).catch(function () {});
      page.showMessage('The link to ' + nameField.value.trim() + ' is below the editor' +
                       (navigator.clipboard ? ' and copied' : ''), true);
    }, function (error) {
      box.hidden = true;
      page.showMessage('No link: ' + error.message);
    });
  });

  pick.addEventListener('change', function () { if (open(pick.value)) text.focus(); });
  text.addEventListener('input', function () {
    state.dirty = true;
    render();
    checkSoon();
  });
  nameField.addEventListener('input', checkSoon);
  text.addEventListener('scroll', follow);
  // Tab in the editor indents, as editors do; Escape leaves it for the page.
  text.addEventListener('keydown', function (event) {
    if (event.key === 'Tab' && !event.shiftKey && !event.ctrlKey && !event.altKey) {
      event.preventDefault();
      text.setRangeText('  ', text.selectionStart, text.selectionEnd, 'end');
      text.dispatchEvent(new Event('input'));
    } else if (event.key === 'Escape') {
      event.preventDefault();
      toggle.focus();
    }
  });

  function show(on) {
    panel.hidden = !on;
    toggle.setAttribute('aria-expanded', String(on));
    toggle.textContent = on ? 'Close the editor' : 'Editor';
    page.layout();
    if (on && !nameField.value) open('');
  }
  toggle.addEventListener('click', function () {
    show(panel.hidden);
    if (!panel.hidden) text.focus();
  });
  toggle.disabled = true;  // until the drive is there
  document.addEventListener('velm-started', function () { toggle.disabled = false; });
  document.addEventListener('velm-desk', function () {
    if (!panel.hidden && Module.FS) fillPicker(pick.value);
  });
})(velmPage);
