// The page's own controls: full screen, mute and volume, "Remove all" of the desk files, and
// the service worker that keeps the page working offline.
'use strict';

(function (page) {
  var VOLUME = 'velm-volume';
  var MUTED = 'velm-muted';
  function $(id) { return document.getElementById(id); }
  function remembered(key, fallback) {
    try {
      var value = localStorage.getItem(key);
      return value === null ? fallback : value;
    } catch (e) {
      return fallback;
    }
  }
  function remember(key, value) {
    try { localStorage.setItem(key, value); } catch (e) { /* kept for this visit only */ }
  }

  // --- full screen: the screen alone fills the monitor -----------------------------------------
  var full = $('fullscreen');
  var area = $('area');
  if (!document.fullscreenEnabled) full.hidden = true;
  full.addEventListener('click', function () {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      area.requestFullscreen().catch(function (error) {
        page.showMessage('Full screen is not allowed here: ' + error.message);
      });
    }
  });
  document.addEventListener('fullscreenchange', function () {
    var on = document.fullscreenElement === area;
    full.setAttribute('aria-pressed', String(on));
    page.layout();
    page.canvas.focus();
  });

  // --- sound: every tone goes through one gain ---------------------------------------------
  var mute = $('mute');
  var volume = $('volume');
  var muted = remembered(MUTED, '0') === '1';
  volume.value = remembered(VOLUME, '100');
  var gain = null;
  function apply() {
    mute.setAttribute('aria-pressed', String(muted));
    if (gain) gain.gain.value = muted ? 0 : Number(volume.value) / 100;
  }
  document.addEventListener('velm-audio', function (event) {
    var audio = event.detail;
    gain = audio.context.createGain();
    gain.connect(audio.context.destination);
    audio.output = gain;
    apply();
  });
  mute.addEventListener('click', function () {
    muted = !muted;
    remember(MUTED, muted ? '1' : '0');
    apply();
  });
  volume.addEventListener('input', function () {
    remember(VOLUME, volume.value);
    if (muted && Number(volume.value) > 0) {
      muted = false;
      remember(MUTED, '0');
    }
    apply();
  });
  apply();

  // --- "Remove all" of the files put on the desk -------------------------------------------
  var removeAll = $('remove-all');
  var stored = [];
  document.addEventListener('velm-desk', function (event) {
    stored = event.detail;
    removeAll.disabled = stored.length === 0;
  });
  removeAll.addEventListener('click', function () {
    var files = stored.slice();
    if (!files.length) return;
    if (!window.confirm('Remove all ' + files.length + ' files you put on the desk?')) return;
    files.reduce(function (done, file) {
      return done.then(function () { return page.removeDeskFile(file); });
    }, Promise.resolve()).then(function () {
      page.showMessage('All ' + files.length + ' files removed from \\desk ' +
                       '(their icons stay until velm starts again)', true);
    });
  });

  // --- offline: a service worker keeps every file of the page --------------------------------
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('velm_sw.js').catch(function (error) {
      console.warn('velm works online only here: ' + error.message);
    });
  }
})(velmPage);
