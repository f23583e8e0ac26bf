#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "platform/headless/session.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace kegel::testing {

// A host for tests that drive the machine directly: time passes only as the
// waits ask, and a key wait with no key queued is a test error.
class TestHost final : public Host {
 public:
  struct NoKey : std::runtime_error {
    NoKey() : std::runtime_error("the program waits for a key that the test did not give") {}
  };

  void Attach(Machine& machine) { machine_ = &machine; }
  void WaitTicks(std::uint64_t ticks) override;
  void WaitForKey() override;
  void WaitFrame() override {
    ++frames;
    if (onFrame) onFrame(frames);
  }
  double TimeOfDay() override { return 0; }
  void Report(const std::string& sentence) override { reports.push_back(sentence); }

  std::uint64_t ticks = 0;
  int frames = 0;
  // Called at every display frame with the number of frames so far, so a test
  // can press a key while an animation runs.
  std::function<void(int)> onFrame;
  std::vector<std::string> reports;

 private:
  Machine* machine_ = nullptr;
};

// A machine on a test host in a fresh temporary game directory.
struct TestMachine {
  explicit TestMachine(Adapter adapter = Adapter::kVga);
  ~TestMachine();
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  void Keys(std::initializer_list<std::string> keys);
  std::string Row(int row) const;  // the 80 characters of a text row

  std::filesystem::path directory;
  TestHost host;
  Machine machine;
};

// Feeds a session its commands: whenever it wants another line, `next` is
// asked for the next batch; an empty batch ends the input.  Between two
// batches a test can look at the answers so far or change the game directory.
class CommandFeed : public std::streambuf {
 public:
  explicit CommandFeed(std::function<std::string()> next) : next_(std::move(next)) {}

 protected:
  int_type underflow() override;

 private:
  std::function<std::string()> next_;
  std::string batch_;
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

// The shipped data directory of the source tree.
std::filesystem::path ShippedData();

}  // namespace kegel::testing
