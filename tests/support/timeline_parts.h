#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "hostkit/input/key_source.h"
#include "pc/host.h"

namespace kegel::testing {

// A host that is never asked: the test carries out the timeline's steps.
class NoHost final : public Host {
  void WaitTicks(std::uint64_t) override {}
  void WaitForKey() override {}
  void WaitFrame() override {}
  double TimeOfDay() override { return 0; }
  void Report(const std::string&) override {}
};

// A key source that answers once, with `press` (or never, without one).
class OneAnswer final : public KeySource {
 public:
  explicit OneAnswer(std::optional<Press> press) : press_(std::move(press)) {}
  std::optional<Press> Answer() override { return std::exchange(press_, std::nullopt); }

 private:
  std::optional<Press> press_;
};

}  // namespace kegel::testing
