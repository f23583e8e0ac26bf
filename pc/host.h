#pragma once

#include <cstdint>
#include <string>

namespace kegel {

// What the machine needs from its surroundings: where time comes from and what
// waiting means.  Every wait of the game goes through one of these.
class Host {
 public:
  virtual ~Host() = default;

  // Lets the tone queue play for `ticks` music ticks (at least one), or about
  // that long, then returns.
  virtual void WaitTicks(std::uint64_t ticks) = 0;
  // Returns once the keyboard holds a key (it may return early; callers poll).
  virtual void WaitForKey() = 0;
  // Returns at the next display frame (1/60 s).
  virtual void WaitFrame() = 0;
  // The time of day in seconds since midnight, in clock ticks of 65536 timer
  // cycles (about 1/18.2 s).
  virtual double TimeOfDay() = 0;
  // Tells the person running the program about a failure that ends it: one
  // plain sentence.
  virtual void Report(const std::string& sentence) = 0;
};

}  // namespace kegel
