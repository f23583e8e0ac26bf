/*
 * Counts each address's actions in windows of a minute that start with its first one.
 */
#include "hosts/server/net/address_rate.h"

namespace kegel {
namespace {

constexpr auto kMinute = std::chrono::minutes(1);
constexpr std::size_t kMostAddresses = 65536;

}  // namespace

AddressRate::Window& AddressRate::WindowOf(const std::string& address, Clock::time_point now) {
  // Clearing comes before the lookup, since it could destroy the window that the returned
  // reference names.
  if (windows_.size() >= kMostAddresses) {
    std::erase_if(windows_, [&](const auto& entry) { return now - entry.second.start >= kMinute; });
    // Still full: many addresses at once; each starts afresh.
    if (windows_.size() >= kMostAddresses) windows_.clear();
  }
  Window& window = windows_[address];
  if (window.count == 0 || now - window.start >= kMinute) window = Window{now, 0};
  return window;
}

bool AddressRate::Allow(const std::string& address, Clock::time_point now) {
  Window& window = WindowOf(address, now);
  // Refusals are not counted: with a limit of 3, a fourth try waits until the window is a minute
  // old.
  if (window.count >= perMinute_) return false;
  ++window.count;
  return true;
}

}  // namespace kegel
