// Measures how soon a key changes the pixels of the game's window: presses
// the given keys in turn (X keysym names) and times each press until the X
// server reports the window's first changed pixels.  Before every press it
// waits until the screen is quiet: a blinking cursor changes the window every
// 0.46 s, so a press comes 20-40 ms after a blink (or after 0.6 s without
// one), when the next blink is far away.  A press that changes nothing within
// 0.3 s is not counted.
//
// usage: key_to_pixels [--window NAME] [--samples N] KEY...
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tools/measure/x_display.h"

using namespace std::chrono_literals;
using kegel::measure::Clock;

int main(int argc, char** argv) {
  const auto options = kegel::measure::ParseKeyToolOptions(argc, argv, 40);
  if (!options) {
    std::fprintf(stderr, "usage: key_to_pixels [--window NAME] [--samples N] KEY...\n");
    return 2;
  }
  const int samples = options->samples;
  const std::vector<std::string>& keys = options->keys;
  try {
    kegel::measure::XDisplay display;
    if (!kegel::measure::FollowWindow(display, options->window)) return 1;
    std::mt19937 random(1);
    std::uniform_int_distribution<int> pause(20, 40);
    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
      display.DropDamage();
      display.WaitForDamage(Clock::now() + 600ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
      display.DropDamage();
      const Clock::time_point sent =
          display.PressKey(keys[static_cast<std::size_t>(i) % keys.size()]);
      if (const auto changed = display.WaitForDamage(sent + 300ms)) {
        times.push_back(std::chrono::duration<double, std::milli>(*changed - sent).count());
      }
    }
    std::printf("key to changed pixels: %s\n", kegel::measure::Summary(times).c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "key_to_pixels: %s\n", error.what());
    return 1;
  }
  return 0;
}
