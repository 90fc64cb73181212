// Touch: a tap is a left press, a long press a right press, and a finger moved before either
// only moves the pointer (so a window picked up by a tap on its title bar follows the finger and
// a second tap puts it down). On-screen Escape, Tab and Enter keys, and a field that brings up
// the phone's keyboard and types into velm.
'use strict';

(function (page) {
  var LONG_PRESS_MS = 500;
  var SLOP_PX = 10;  // a finger moved less than this still taps
  function $(id) { return document.getElementById(id); }

  var canvas = page.canvas;
  var keys = $('touch-keys');
  var touch = null;

  function showKeys() { keys.hidden = false; page.layout(); }
  if (window.matchMedia && window.matchMedia('(any-pointer: coarse)').matches) showKeys();

  function fields(event, button) { return page.pointerFields(event, button); }
  function own(event) {
    if (event.pointerType !== 'touch') return false;
    event.stopImmediatePropagation();
    event.preventDefault();
    return true;
  }

  canvas.addEventListener('pointerdown', function (event) {
    if (!own(event)) return;
    if (keys.hidden) showKeys();
    page.startAudio();
    if (touch) return;  // one finger at a time
    canvas.setPointerCapture(event.pointerId);
    page.queue(1, fields(event, 0));
    var start = fields(event, 0);
    touch = { id: event.pointerId, x: event.clientX, y: event.clientY, right: false, moved: false };
    touch.timer = setTimeout(function () {
      touch.right = true;
      page.queue(2, start.slice(0, 4).concat([2]));
    }, LONG_PRESS_MS);
  }, true);

  canvas.addEventListener('pointermove', function (event) {
    if (!own(event) || !touch || event.pointerId !== touch.id) return;
    if (!touch.right && Math.hypot(event.clientX - touch.x, event.clientY - touch.y) >= SLOP_PX) {
      touch.moved = true;
      clearTimeout(touch.timer);
    }
    page.queue(1, fields(event, 0));
  }, true);

  function lift(event, cancelled) {
    if (!own(event) || !touch || event.pointerId !== touch.id) return;
    clearTimeout(touch.timer);
    if (touch.right) {
      page.queue(3, fields(event, 2));
    } else if (!touch.moved && !cancelled) {
      page.queue(2, fields(event, 1));
      page.queue(3, fields(event, 1));  // velm holds the press long enough to see it
    }
    touch = null;
  }
  canvas.addEventListener('pointerup', function (event) { lift(event, false); }, true);
  canvas.addEventListener('pointercancel', function (event) { lift(event, true); }, true);

  // --- on-screen keys ----------------------------------------------------------------------
  var typing = $('phone-keys');
  Array.prototype.forEach.call(keys.querySelectorAll('button[data-key]'), function (button) {
    // Pressed without taking the focus, so the phone's keyboard stays up.
    button.addEventListener('pointerdown', function (event) { event.preventDefault(); });
    button.addEventListener('click', function () {
      page.startAudio();
      page.queue(4, [], button.dataset.key);
    });
  });
  $('keyboard').addEventListener('click', function () {
    typing.hidden = false;
    typing.focus();
  });
  // What the phone's keyboard types goes to velm; the field itself stays empty.
  typing.addEventListener('beforeinput', function (event) {
    event.preventDefault();
    if (event.inputType === 'insertText' || event.inputType === 'insertReplacementText' ||
        event.inputType === 'insertCompositionText') {
      Array.from(event.data || '').forEach(function (character) { page.queue(4, [], character); });
    } else if (event.inputType === 'deleteContentBackward') {
      page.queue(4, [], 'Backspace');
    } else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      page.queue(4, [], 'Enter');
    }
  });
  typing.addEventListener('keydown', function (event) {
    if (/^(Enter|Escape|Tab|Backspace|Arrow\w+)$/.test(event.key)) {
      event.preventDefault();
      page.queue(4, [], event.key);
    }
  });
  typing.addEventListener('blur', function () { typing.hidden = true; });
})(velmPage);
