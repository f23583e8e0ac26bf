/*
 * Holds the common tools of the tests: temporary directories, a cap on file sizes, a machine
 * driven directly and a headless session run from a script. The machine and the session each work
 * in a temporary directory of their own, which is removed after use. Results are collected in
 * string streams and handed back split into lines.
 */
#include "tests/support/test_support.h"

#include <sys/resource.h>

#include <csignal>
#include <sstream>

#include "frame/program.h"
#include "pc/failure.h"

namespace kegel::testing {

int FailureOf(const std::function<void()>& action) {
  try {
    // Only a Failure becomes a number; other exceptions pass through to the test.
    action();
  } catch (const Failure& failure) {
    return failure.Number();
  }
  return 0;
}

std::filesystem::path MakeTemporaryDirectory() {
  // mkdtemp writes the chosen name over the X's, so the pattern must be a string of our own that
  // can be changed.
  std::string pattern = (std::filesystem::temp_directory_path() / "kegel-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a directory");
  return pattern;
}

// By default SIGXFSZ ends the process; with the signal ignored, the write that goes too far
// returns an error instead.
WriteLimit::WriteLimit(std::uint64_t bytes) : signal_(std::signal(SIGXFSZ, SIG_IGN)) {
  struct rlimit limit {};
  getrlimit(RLIMIT_FSIZE, &limit);
  before_ = limit.rlim_cur;
  // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft one
  // again without privileges.
  limit.rlim_cur = bytes;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("cannot limit file sizes");
}

WriteLimit::~WriteLimit() {
  struct rlimit limit {};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = before_;
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, signal_);
}

std::filesystem::path ShippedData() {
  return KEGEL_DATA_DIR_FOR_TESTS;
}

TestMachine::TestMachine(Adapter adapter)
    : directory(MakeTemporaryDirectory()), host(reports), machine(host, adapter, directory) {
  // The host is built before the machine that refers to it, so it can learn of the machine only
  // here.
  host.Attach(machine);
  host.OnStop([](VirtualTimeHost::Stop) { throw NoKey(); });
}

TestMachine::~TestMachine() {
  std::filesystem::remove_all(directory);
}

void TestMachine::Keys(std::initializer_list<std::string> keys) {
  for (const std::string& key : keys) machine.Keys().Push(key);
}

std::vector<std::string> TestMachine::Reports() const {
  std::vector<std::string> lines;
  std::istringstream text(reports.str());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

std::string TestMachine::Row(int row) const {
  std::string text;
  for (int column = 1; column <= kTextColumns; ++column) {
    text += static_cast<char>(machine.ReadCharacter(row, column));
  }
  return text;
}

ScriptResult RunScript(const std::string& script, HeadlessOptions options,
                       const std::vector<std::string>& files) {
  const std::filesystem::path directory = MakeTemporaryDirectory();
  for (const std::string& name : files) {
    std::filesystem::copy_file(ShippedData() / name, directory / name);
  }
  options.gameDirectory = directory;
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  int status = 0;
  {
    // The session lives in a block of its own, so it is gone before its directory is removed and
    // its output is read.
    HeadlessSession session(options, RunProgram, in, out, err);
    status = session.Run();
  }
  std::filesystem::remove_all(directory);
  ScriptResult result;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) result.lines.push_back(line);
  result.errors = err.str();
  result.status = status;
  return result;
}

}  // namespace kegel::testing
