// "Files on the drive": every desk file and every file a script wrote (new or changed since
// velm started, its temporary folder aside), each to download or to open in the editor.
'use strict';

(function (page) {
  var DRIVE = page.DRIVE;
  var TMP = DRIVE + '/tmp';
  function $(id) { return document.getElementById(id); }

  var atStart = {};  // path -> modification time when velm started

  function walk(folder, found) {
    Module.FS.readdir(folder).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = folder + '/' + name;
      if (path === TMP) return;  // velm's own screen images, emptied when it ends
      var node = Module.FS.stat(path);
      if (Module.FS.isDir(node.mode)) walk(path, found);
      else found.push({ path: path, time: node.mtime.getTime(), size: node.size });
    });
    return found;
  }

  document.addEventListener('velm-started', function () {
    walk(DRIVE, []).forEach(function (file) { atStart[file.path] = file.time; });
  });

  // What the drive holds now: the desk's files and the files written since the start.
  function driveFiles() {
    return walk(DRIVE, []).filter(function (file) {
      file.written = atStart[file.path] !== file.time;
      file.desk = file.path.indexOf(page.DESK + '/') === 0;
      return file.desk || file.written;
    }).sort(function (a, b) {
      return (b.written - a.written) || a.path.localeCompare(b.path);
    });
  }

  // The DOS path of a file of the page's drive: /velm/desk/A.BAS is C:\desk\A.BAS.
  function dosPath(path) { return 'C:' + path.slice(DRIVE.length).replace(/\//g, '\\'); }
  function baseName(path) { return path.slice(path.lastIndexOf('/') + 1); }

  page.download = function (name, bytes) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  };

  function button(text, label, action) {
    var b = document.createElement('button');
    b.type = 'button';
    b.textContent = text;
    b.setAttribute('aria-label', label);
    b.addEventListener('click', action);
    return b;
  }

  function list() {
    var box = $('file-list');
    box.textContent = '';
    if (!Object.keys(atStart).length) {
      box.innerHTML = '<li>velm has not started yet</li>';
      return;
    }
    driveFiles().forEach(function (file) {
      var item = document.createElement('li');
      var name = baseName(file.path);
      item.textContent = dosPath(file.path) + ' (' + file.size + ' bytes' +
                         (file.written ? ', written by a script' : '') + ')';
      item.dataset.path = file.path;
      item.appendChild(button('Download', 'Download ' + name, function () {
        page.download(name, Module.FS.readFile(file.path));
      }));
      if (file.desk && page.openInEditor) {
        item.appendChild(button('Edit', 'Edit ' + name, function () { page.openInEditor(name); }));
      }
      box.appendChild(item);
    });
  }
  page.listDriveFiles = list;

  $('files').addEventListener('toggle', function () { if ($('files').open) list(); });
  $('files-refresh').addEventListener('click', list);
  ['velm-ended', 'velm-desk', 'velm-started'].forEach(function (name) {
    document.addEventListener(name, function () { if ($('files').open) list(); });
  });
})(velmPage);
