// The page's side of the program's waits, clock, screen and sound.  The page
// script (page.js) sets Module.page before the program starts; these calls
// hand everything to it.
mergeInto(LibraryManager.library, {
  kegel_page_wait_key: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.waitForKey(wakeUp);
    });
  },
  kegel_page_wait_key_for: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.waitForKey(wakeUp, milliseconds);
    });
  },
  kegel_page_sleep: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      setTimeout(wakeUp, milliseconds);
    });
  },
  kegel_page_seconds: function () {
    return performance.now() / 1000;
  },
  kegel_page_time_of_day: function () {
    var now = new Date();
    return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
        now.getMilliseconds() / 1000;
  },
  kegel_page_screen_changed: function () {
    Module.page.screenChanged();
  },
  kegel_page_sound: function (samples, count) {
    Module.page.sound(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
  },
  kegel_page_sound_busy: function (busy) {
    Module.page.soundBusy(busy !== 0);
  },
  kegel_page_quitting: function () {
    return Module.page.quitting() ? 1 : 0;
  },
  kegel_page_report: function (sentence) {
    Module.page.report(UTF8ToString(sentence));
  },
  kegel_page_tone: function (divisor, sounding, silent) {
    Module.page.tone(divisor, sounding, silent);
  },
  kegel_page_question: function (line) {
    Module.page.question(UTF8ToString(line));
  },
  kegel_page_announce: function (sentence) {
    Module.page.announce(UTF8ToString(sentence));
  },
});
