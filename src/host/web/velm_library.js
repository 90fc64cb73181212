// The imports of the web front end (web_imports.h). They hand everything to the page's object
// Module.velmPage (velm_page.js), which owns the canvas, the input queue and the audio.
mergeInto(LibraryManager.library, {
  velm_web_next_event: function (fields, text, textSize) {
    var event = Module['velmPage'].nextEvent();
    if (!event) return 0;
    for (var i = 0; i < 6; i++) HEAP32[(fields >> 2) + i] = event.fields[i] | 0;
    stringToUTF8(event.text || '', text, textSize);
    return event.kind;
  },
  velm_web_present: function (rgba, width, height, shownWidth, shownHeight) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    Module['velmPage'].present(pixels, width, height, shownWidth, shownHeight);
  },
  velm_web_yield__deps: ['$Asyncify'],
  velm_web_yield: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['velmPage'].sleep(milliseconds, wakeUp);
    });
  },
  velm_web_tone: function (now, start, frequency, seconds) {
    Module['velmPage'].tone(now, start, frequency, seconds);
  },
  velm_web_cancel: function (now, from) {
    Module['velmPage'].cancel(now, from);
  },
  velm_web_ended: function (status) {
    Module['velmPage'].ended(status);
  },
  velm_web_confirm_end__deps: ['$Asyncify'],
  velm_web_confirm_end: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['velmPage'].confirmEnd().then(function (end) { wakeUp(end ? 1 : 0); });
    });
  },
  velm_web_work: function (work) {
    Module['velmPage'].work(work);
  },
  velm_web_launched: function (name, refusal) {
    Module['velmPage'].launched(UTF8ToString(name), UTF8ToString(refusal));
  },
});
