/*
 * Carries out the program's waits by handing the thread to the page. Each wait first runs
 * BeforeWait, then suspends, then runs AfterWait; a key wait that finds a key ready returns after
 * the first step. A quit is looked for on both sides, so it takes effect without waiting once
 * more.
 */
#include "hosts/page/web_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "hostkit/time/display_times.h"
#include "hostkit/time/real_time.h"
#include "hosts/page/page_bridge.h"

namespace kegel {

void WebHost::BeforeWait() {
  if (kegel_page_quitting() != 0) throw QuitAtOnce{};
  if (shown_.Changed(machine_->Screen())) kegel_page_screen_changed();
  speaker_->Pump(kegel_page_seconds());
}

void WebHost::AfterWait() {
  speaker_->Pump(kegel_page_seconds());
  if (kegel_page_quitting() != 0) throw QuitAtOnce{};
}

void WebHost::Sleep(double seconds) {
  // Timers of the page have whole milliseconds; rounding up means a wait never
  // ends before its time.
  kegel_page_sleep(std::max(1.0, std::ceil(seconds * 1000)));
  AfterWait();
}

void WebHost::WaitTicks(std::uint64_t ticks) {
  BeforeWait();
  // A wait of 0 ticks lasts one tick, so the page gets its thread back here too.
  const auto duration = DurationOfMusicTicks(std::max<std::uint64_t>(ticks, 1));
  Sleep(std::chrono::duration<double>(duration).count());
}

void WebHost::WaitForKey() {
  BeforeWait();
  // Only now, after BeforeWait, so the page hears of a changed screen even when a key is ready.
  if (!machine_->Keys().Empty()) return;
  const auto press = keySource_ != nullptr ? keySource_->Answer() : std::nullopt;
  if (!press) {
    kegel_page_wait_key();
    AfterWait();
    return;
  }
  kegel_page_wait_key_for(std::chrono::duration<double, std::milli>(PauseBefore(*press)).count());
  PressAfterPause(machine_->Keys(), press->key);
  AfterWait();
}

void WebHost::WaitFrame() {
  BeforeWait();
  const double now = kegel_page_seconds();
  // Sleep makes this at least 1 ms and rounds up: 3.2 ms to the next frame becomes 4.
  Sleep(NextFrameStart(now) - now);
}

double WebHost::TimeOfDay() {
  return ClockTicksOfDay(kegel_page_time_of_day());
}

void WebHost::Report(const std::string& sentence) {
  kegel_page_report(sentence.c_str());
}

}  // namespace kegel
