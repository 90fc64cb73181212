// The first screen and the end: a click on the overlay starts velm (and its sound, so the boot
// tune is heard), a progress bar shows the WebAssembly arriving, and Escape on the desktop asks
// on the page before velm ends.
'use strict';

(function (page) {
  var RESTARTED = 'velm-restarted';
  function $(id) { return document.getElementById(id); }

  var overlay = $('start');
  var startButton = $('start-button');
  var replay = page.params.get('replay');
  var started = false;
  var clicked;
  var gate = new Promise(function (resolve) { clicked = resolve; });

  function begin() {
    page.startAudio();
    overlay.hidden = true;
    if (!started) {
      started = true;
      clicked();
      if (!page.stats.status) $('status').textContent = 'Starting velm\u2026';
    }
    page.canvas.focus();
  }

  // A restart asked for on the page starts at once: its user has seen the first screen.
  var restarted = false;
  try {
    restarted = sessionStorage.getItem(RESTARTED) === '1';
    sessionStorage.removeItem(RESTARTED);
  } catch (e) { /* no session storage: the overlay as on a first visit */ }
  if (replay || restarted) {
    overlay.hidden = true;
    started = true;
    clicked();
  } else {
    overlay.hidden = false;
    startButton.focus();
    $('status').textContent = 'velm starts with a click on its first screen.';
  }
  page.beforeStart.push(function () { return gate; });
  overlay.addEventListener('click', begin);
  overlay.addEventListener('keydown', function (event) {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      begin();
    }
  });
  $('help').addEventListener('click', function () {
    startButton.textContent = started ? 'Back to velm' : 'Click to start velm';
    overlay.hidden = false;
    startButton.focus();
  });

  var restart = page.restart;
  page.restart = function () {
    try { sessionStorage.setItem(RESTARTED, '1'); } catch (e) { /* starts with the overlay */ }
    restart();
  };

  // --- the progress bar: the WebAssembly fetched here, its bytes counted as they come --------
  var bar = $('loading');
  var barText = $('loading-text');
  function progress(received, total) {
    if (total) {
      bar.max = total;
      bar.value = received;
      barText.textContent = 'Loading velm: ' + Math.round(100 * received / total) + ' %';
    } else {
      bar.removeAttribute('value');
      barText.textContent = 'Loading velm: ' + Math.round(received / 1024) + ' KB';
    }
  }
  function loaded() {
    bar.max = 1;
    bar.value = 1;
    barText.textContent = 'velm is loaded.';
    $('loading-box').classList.add('done');
  }
  function fetchCounting(url) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error('cannot fetch ' + url + ' (' + response.status + ')');
      var total = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader();
      var parts = [];
      var received = 0;
      progress(0, total);
      function pump() {
        return reader.read().then(function (chunk) {
          if (chunk.done) {
            var bytes = new Uint8Array(received);
            var at = 0;
            parts.forEach(function (part) { bytes.set(part, at); at += part.length; });
            return bytes.buffer;
          }
          parts.push(chunk.value);
          received += chunk.value.length;
          // A compressed transfer counts more bytes than its Content-Length says.
          progress(received, received <= total ? total : 0);
          return pump();
        });
      }
      return pump();
    });
  }
  Module.instantiateWasm = function (imports, receive) {
    fetchCounting('velm.wasm').then(function (buffer) {
      return WebAssembly.instantiate(buffer, imports);
    }).then(function (result) {
      loaded();
      receive(result.instance, result.module);
    }, function (error) {
      barText.textContent = 'velm could not be loaded.';
      page.failed(error.message || error);
    });
    return {};
  };

  // --- Escape on the desktop: ask on the page -------------------------------------------------
  var dialog = $('confirm-end');
  var answer = null;
  function settle(end) {
    if (dialog.open) dialog.close();
    var done = answer;
    answer = null;
    page.canvas.focus();
    if (done) done(end);
  }
  page.confirmEnd = function () {
    return new Promise(function (resolve) {
      answer = resolve;
      dialog.showModal();
      $('keep-going').focus();
    });
  };
  $('end-velm').addEventListener('click', function () { settle(true); });
  $('keep-going').addEventListener('click', function () { settle(false); });
  $('restart-velm').addEventListener('click', function () { page.restart(); });
  // Escape in the question (the browser closes it) keeps velm going.
  dialog.addEventListener('close', function () { settle(false); });
})(velmPage);
