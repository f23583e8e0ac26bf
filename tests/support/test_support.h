#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/headless/session.h"
#include "hosts/headless/virtual_time_host.h"
#include "pc/machine.h"

namespace kegel::testing {

// A key wait with no key queued while a test drives the machine directly: the
// program waits for a key that the test did not give.
struct NoKey : std::runtime_error {
  NoKey() : std::runtime_error("the program waits for a key that the test did not give") {}
};

// A machine on the virtual-time host in a fresh temporary game directory.  A
// key wait with no key queued throws NoKey.
struct TestMachine {
  explicit TestMachine(Adapter adapter = Adapter::kVga);
  ~TestMachine();
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  void Keys(std::initializer_list<std::string> keys);
  std::string Row(int row) const;  // the 80 characters of a text row
  // The music ticks the waits have let pass.
  std::uint64_t Ticks() const { return host.Cycles() / kCyclesPerMusicTick; }
  // The lines reported to the person running the program.
  std::vector<std::string> Reports() const;

  std::filesystem::path directory;
  std::ostringstream reports;
  VirtualTimeHost host;
  Machine machine;
};

// Calls `each` with every tone entry queued on a machine while it lives.
class ToneWatch final : public Machine::Observer {
 public:
  ToneWatch(Machine& machine, std::function<void(const ToneEntry&)> each)
      : machine_(machine), each_(std::move(each)) {
    machine_.AddObserver(*this);
  }
  ~ToneWatch() override { machine_.RemoveObserver(*this); }
  ToneWatch(const ToneWatch&) = delete;
  ToneWatch& operator=(const ToneWatch&) = delete;

  void ToneQueued(const ToneEntry& entry) override { each_(entry); }

 private:
  Machine& machine_;
  std::function<void(const ToneEntry&)> each_;
};

// The number of the failure `action` raises, or 0 when it raises none.
int FailureOf(const std::function<void()>& action);

// A fresh temporary directory, removed by the caller.
std::filesystem::path MakeTemporaryDirectory();

// Runs a headless session over a whole command script and returns its output
// lines; the game directory is a fresh temporary one holding `files`.
struct ScriptResult {
  std::vector<std::string> lines;
  std::string errors;
  int status = 0;  // what the session returned
};
ScriptResult RunScript(const std::string& script, HeadlessOptions options = {},
                       const std::vector<std::string>& files = {"MUZIEK", "KLEUR"});

// Makes every write that would take a file of this process past `bytes` fail
// (EFBIG), as a full disk fails it, for as long as it lives: the full disk a
// test can have without root.
class WriteLimit {
 public:
  explicit WriteLimit(std::uint64_t bytes);
  ~WriteLimit();
  WriteLimit(const WriteLimit&) = delete;
  WriteLimit& operator=(const WriteLimit&) = delete;

 private:
  std::uint64_t before_ = 0;
  void (*signal_)(int) = nullptr;
};

// The shipped data directory of the source tree.
std::filesystem::path ShippedData();

}  // namespace kegel::testing
