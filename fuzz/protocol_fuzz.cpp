// Feeds arbitrary lines to the control protocol of a bare headless session,
// one command at a time, and checks every answer as a controller reads it:
// the data lines a command has, then exactly one status line.  Every command
// but `png` (which would write files at random) is fed.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "hosts/headless/session.h"

namespace {

constexpr std::size_t kMostCommands = 64;

bool Starts(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsStatus(std::string_view line) {
  return line == "ok" || Starts(line, "failure ") || Starts(line, "error ") ||
         Starts(line, "waiting ") || Starts(line, "running ") || Starts(line, "ended ");
}

// The commands whose data lines are as many as there is to tell.
bool HasLines(std::string_view name) {
  return name == "tones" || name == "events";
}

// The data lines of a command that succeeds, where their number is fixed.
int DataLines(std::string_view name) {
  static const std::map<std::string_view, int> kCounts = {
      {"screen", 25}, {"attrs", 25}, {"cursor", 1},   {"mode", 1},
      {"palette", 1}, {"time", 1},   {"readchar", 1}, {"lastpoint", 1},
      {"numtext", 1}, {"val", 1},    {"random", 1},   {"asking", 1}};
  const auto count = kCounts.find(name);
  return count == kCounts.end() ? (HasLines(name) ? -1 : 0) : count->second;
}

// The command name of a line as the protocol reads it: without the carriage
// return of a CR LF line end.
std::string_view CommandName(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  return line.substr(0, line.find_first_of(" \t"));
}

void CheckAnswer(std::string_view command, std::string_view answer) {
  Check(!answer.empty() && answer.back() == '\n');
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < answer.size();) {
    const std::size_t end = answer.find('\n', at);
    lines.push_back(answer.substr(at, end - at));
    at = end + 1;
  }
  const std::string_view status = lines.back();
  Check(IsStatus(status));
  const int data = static_cast<int>(lines.size()) - 1;
  if (status != "ok") {
    Check(data == 0);
  } else if (const int expected = DataLines(CommandName(command)); expected >= 0) {
    Check(data == expected);
  }
  if (HasLines(CommandName(command))) {
    for (int i = 0; i < data; ++i) Check(!IsStatus(lines[static_cast<std::size_t>(i)]));
  }
}

// Gives the session one line at a time and checks the answer to the line
// before each next one.
class OneAtATime : public std::streambuf {
 public:
  OneAtATime(std::string_view input, const std::ostringstream& out) : out_(out) {
    for (std::size_t at = 0; at <= input.size() && lines_.size() < kMostCommands;) {
      const std::size_t end = std::min(input.find('\n', at), input.size());
      const std::string_view line = input.substr(at, end - at);
      // `png FILE` writes wherever FILE says: not something to do at random.
      if (CommandName(line) != "png") lines_.emplace_back(line);
      at = end + 1;
    }
  }
  ~OneAtATime() override { CheckLast(); }
  OneAtATime(const OneAtATime&) = delete;
  OneAtATime& operator=(const OneAtATime&) = delete;

 protected:
  int_type underflow() override {
    CheckLast();
    if (next_ == lines_.size()) return traits_type::eof();
    current_ = lines_[next_++] + "\n";
    setg(current_.data(), current_.data(), current_.data() + current_.size());
    return traits_type::to_int_type(current_[0]);
  }

 private:
  void CheckLast() {
    const std::string output = out_.str();
    if (next_ > checked_) {
      const std::string_view command = lines_[next_ - 1];
      // `quit` ends the session without an answer.
      if (CommandName(command) != "quit")
        CheckAnswer(command, std::string_view(output).substr(seen_));
      checked_ = next_;
    }
    seen_ = output.size();
  }

  const std::ostringstream& out_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  std::size_t checked_ = 0;
  std::size_t seen_ = 0;
  std::string current_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  kegel::HeadlessOptions options;
  options.bare = true;
  options.gameDirectory = "/nonexistent";
  std::ostringstream out;
  std::ostringstream err;
  {
    OneAtATime feed(input, out);
    std::istream in(&feed);
    kegel::HeadlessSession session(
        options, [](kegel::Machine&) { return 0; }, in, out, err);
    session.Run();
  }
  return 0;
}
