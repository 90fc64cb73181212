// Scripts shared by link: the link carries the file in its fragment (#script=NAME:DATA, the
// bytes compressed and in URL-safe base64), so no server is needed. Opened, the page puts the
// file on the desk before velm lists it.
'use strict';

(function (page) {
  var KEY = 'script=';
  // Links longer than this are cut or refused by some browsers and by many of the programs links
  // travel through (HTTP asks every program to take at least 8,000 characters).
  var LONGEST_LINK = 8000;
  function $(id) { return document.getElementById(id); }

  var compressing = typeof CompressionStream === 'function';

  function through(stream, bytes) {
    return new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer()
      .then(function (buffer) { return new Uint8Array(buffer); });
  }
  function toBase64Url(bytes) {
    return btoa(page.bytesToText(bytes)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64Url(text) {
    var plain = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    var bytes = new Uint8Array(plain.length);
    for (var i = 0; i < plain.length; i++) bytes[i] = plain.charCodeAt(i);
    return bytes;
  }

  // "z" before the data: compressed (deflate); "r": the bytes as they are.
  page.makeLink = function (name, bytes) {
    // A shipped desk file may be shared: only velm's own rules refuse a link.
    var problem = page.nameRefusal(name, bytes.length);
    if (problem) return Promise.reject(new Error(problem));
    var packed = compressing
      ? through(new CompressionStream('deflate-raw'), bytes).then(function (z) { return 'z' + toBase64Url(z); })
      : Promise.resolve('r' + toBase64Url(bytes));
    return packed.then(function (data) {
      var link = location.origin + location.pathname + '#' + KEY + encodeURIComponent(name) + ':' + data;
      if (link.length > LONGEST_LINK) {
        throw new Error('the link would be ' + link.length + ' characters long, and links longer than ' +
                        LONGEST_LINK + ' are cut off on their way: share the file itself (Download)');
      }
      return link;
    });
  };

  function readLink(fragment) {
    var body = fragment.slice(KEY.length);
    var colon = body.indexOf(':');
    if (colon < 0) return Promise.reject(new Error('the link has no script in it'));
    var data = body.slice(colon + 1);
    var name;
    var bytes;
    try {
      name = decodeURIComponent(body.slice(0, colon));
      bytes = fromBase64Url(data.slice(1));
    } catch (e) {
      return Promise.reject(new Error('the link is damaged'));
    }
    var unpacked = data[0] === 'z'
      ? (compressing ? through(new DecompressionStream('deflate-raw'), bytes)
                     : Promise.reject(new Error('this browser cannot unpack it')))
      : data[0] === 'r' ? Promise.resolve(bytes) : Promise.reject(new Error('the link is damaged'));
    return unpacked.then(function (file) { return { name: name, bytes: file }; }, function (error) {
      // A cut-off link ends in the middle of the compressed data.
      throw new Error(/unpack/.test(error.message) ? error.message
                      : 'the link is cut off or damaged (' + location.href.length + ' characters arrived)');
    });
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  function openLink() {
    var fragment = location.hash.slice(1);
    if (fragment.indexOf(KEY) !== 0) return Promise.resolve(null);
    // Taken once: a reload starts with the desk as it is then.
    history.replaceState(null, '', location.pathname + location.search);
    return readLink(fragment).catch(function (error) {
      page.showMessage('The shared script was not opened: ' + error.message);
      return null;
    });
  }

  var shared = page.params.get('replay') ? Promise.resolve(null) : null;
  page.beforeStart.push(function () {
    if (!shared) shared = openLink();
    return shared.then(function (file) {
      if (!file) return;
      var path = page.DESK + '/' + file.name;
      var there = null;
      try { there = Module.FS.readFile(path); } catch (e) { /* not on the desk */ }
      if (there && sameBytes(there, file.bytes)) {
        page.showMessage(file.name + ' from the link is on the desk', true);
        return;
      }
      var problem = page.refusal(file.name, file.bytes.length);
      if (problem || there) {
        page.editText(file.name, file.bytes, 'The shared ' + file.name + ' is in the editor, not saved: ' +
                      (problem || 'your desk has another file of that name') + '; save it under another name');
        return;
      }
      return page.saveDeskFile(file.name, file.bytes).then(function () {
        page.showMessage(file.name + ' from the link is on the desk', true);
      }, function (error) {
        page.showMessage('The shared script was not kept: ' + error.message);
      });
    });
  });
})(velmPage);
