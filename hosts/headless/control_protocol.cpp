/*
 * Runs a session of text commands: each line is read from the input buffer, split into a name and
 * arguments, and dispatched through the command table, with `quit` and `run` handled here. The
 * program runs inside Serve on the same call stack. When it has to stop, the host calls back into
 * Stopped, which answers and reads further commands in a nested loop; a `run` returns through that
 * loop into the program. The session ends by throwing SessionEnd, which unwinds through the
 * program to Serve. Tones and game events gather meanwhile in bounded logs.
 */
#include "hosts/headless/control_protocol.h"

#include <istream>
#include <ostream>

#include "hostkit/input/plain_number.h"
#include "hostkit/time/virtual_clock.h"
#include "pc/failure.h"

namespace kegel {
namespace {

constexpr double kDefaultRunSeconds = 3600;

enum class LineRead { kLine, kTooLong, kEnd };

// Reads the next line of commands into `line`, without its line feed.  A line
// longer than the longest command is read to its end but not kept.  The end of
// the input, or a read that a signal broke off, ends the commands; a last line
// without a line feed still counts.
LineRead ReadCommandLine(std::streambuf& in, std::string& line) {
  line.clear();
  bool tooLong = false;
  for (;;) {
    const auto c = in.sbumpc();
    if (c == std::streambuf::traits_type::eof()) {
      // An over-long last line is reported first; the next call meets the end again with an empty
      // line and returns kEnd.
      if (tooLong) return LineRead::kTooLong;
      return line.empty() ? LineRead::kEnd : LineRead::kLine;
    }
    if (c == '\n') return tooLong ? LineRead::kTooLong : LineRead::kLine;
    // A line of exactly 65536 bytes is still kept and the next byte marks it too long. A trailing
    // carriage return counts, since it is stripped later.
    if (line.size() < ControlProtocol::kLongestLine) {
      line += static_cast<char>(c);
    } else {
      tooLong = true;
    }
  }
}

}  // namespace

std::string UsageError(std::string_view usage) {
  return "error usage: " + std::string(usage);
}

// The words are views into `text`, so the caller must keep that text alive while using them.
std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    // The last word has no blank after it; min turns npos into the end of the text. For "2  5" the
    // words span 0 to 1 and 3 to 4.
    const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

std::optional<std::vector<double>> ParseNumbers(std::string_view text, std::size_t least,
                                                std::size_t most) {
  const auto words = SplitWords(text);
  // With least and most both 2, "440 5" gives {440, 5}, while "440" or "440 x" gives nothing at
  // all, not a partial list.
  if (words.size() < least || words.size() > most) return std::nullopt;
  std::vector<double> numbers;
  for (std::string_view word : words) {
    const auto number = ParsePlainNumber(word);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  return numbers;
}

std::optional<double> NumberAt(const std::vector<double>& numbers, std::size_t index) {
  if (index >= numbers.size()) return std::nullopt;
  return numbers[index];
}

ControlProtocol::ControlProtocol(Machine& machine, VirtualTimeHost& host, bool bare,
                                 std::istream& in, std::ostream& out)
    : machine_(machine), host_(host), bare_(bare), in_(in), out_(out) {
  machine_.AddObserver(*this);
  // The handler holds `this`, so the host must not run the program once the protocol is gone.
  host_.OnStop([this](VirtualTimeHost::Stop why) { Stopped(why); });
  AddKeyCommands(commands_);
  AddLookCommands(commands_);
  AddServiceCommands(commands_);
  AddPixelCommands(commands_);
  AddSoundCommands(commands_);
}

void ControlProtocol::Serve(const Program& program) {
  try {
    ProcessCommandsUntilRun();
    // With --bare, `run` is refused, so the commands go on to the end.
    exitCode_ = program(machine_);
    for (;;) {
      // This is the status line still owed to the last `run`. With exitCode_ set, Execute refuses
      // further runs, so the call below leaves by SessionEnd.
      Answer(Ended());
      ProcessCommandsUntilRun();
    }
  } catch (const SessionEnd&) {
    // `quit` or the end of the input ends the session wherever the program is.
  }
  out_.flush();
}

void ControlProtocol::Stopped(VirtualTimeHost::Stop why) {
  // No status line is written here; the exception unwinds the waiting program.
  if (why == VirtualTimeHost::Stop::kInterrupted) throw SessionEnd{};
  Suspend(why == VirtualTimeHost::Stop::kKeyWait ? "waiting" : "running");
}

void ControlProtocol::Suspend(const std::string& status) {
  Answer(status + " " + TimeText());
  ProcessCommandsUntilRun();
}

void ControlProtocol::ProcessCommandsUntilRun() {
  std::string line;
  for (;;) {
    switch (ReadCommandLine(*in_.rdbuf(), line)) {
      case LineRead::kLine:
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Returning goes back to Serve for the first `run`, or through Suspend to the host, which
        // then lets the program go on.
        if (Execute(line)) return;
        break;
      case LineRead::kTooLong:
        Answer("error a command line is at most " + std::to_string(kLongestLine) + " bytes");
        break;
      case LineRead::kEnd:
        throw SessionEnd{};
    }
  }
}

bool ControlProtocol::Execute(const std::string& line) {
  const std::string_view text(line);
  const std::size_t nameStart = text.find_first_not_of(" \t");
  if (nameStart == std::string_view::npos) {
    Answer("error empty command");
    return false;
  }
  const std::size_t nameEnd = std::min(text.find_first_of(" \t", nameStart), text.size());
  const std::string_view name = text.substr(nameStart, nameEnd - nameStart);
  // Just one blank after the name is dropped; further ones reach the handler, so "play  x" passes
  // " x".
  const std::string_view arguments =
      nameEnd < text.size() ? text.substr(nameEnd + 1) : std::string_view{};
  if (name == "quit") throw SessionEnd{};
  if (name == "run") {
    if (bare_) {
      Answer("error --bare runs no program");
      return false;
    }
    const auto words = SplitWords(arguments);
    const auto seconds =
        words.empty() ? std::optional<double>(kDefaultRunSeconds) : ParsePlainNumber(words.front());
    if (!seconds || *seconds < 0 || words.size() > 1) {
      Answer("error run takes a number of seconds");
      return false;
    }
    if (exitCode_) {
      // A `run` after the program's end repeats the "ended" line and starts nothing.
      Answer(Ended());
      return false;
    }
    // The limit counts from the present virtual time: `run 2` given at 5 seconds sets it to 7.
    host_.LimitTime(*seconds);
    return true;
  }
  const auto command = commands_.find(name);
  if (command == commands_.end()) {
    Answer("error unknown command " + std::string(name));
    return false;
  }
  if (command->second.needsBare && !bare_) {
    Answer("error " + std::string(name) + " is a service command and needs --bare");
    return false;
  }
  std::string status;
  try {
    status = command->second.handler(*this, arguments);
  } catch (const Failure& failure) {
    status = "failure " + std::to_string(failure.Number());
  }
  Answer(status);
  return false;
}

std::string ControlProtocol::Ended() const {
  // Needs exitCode_ to be set, so it may be called only after the program has returned.
  return "ended " + TimeText() + " " + std::to_string(*exitCode_);
}

void ControlProtocol::Answer(const std::string& status) {
  out_ << status << '\n';
  out_.flush();
}

void ControlProtocol::DataLine(const std::string& line) {
  // Not flushed here: the Answer that closes the reply flushes the data lines with it.
  out_ << line << '\n';
}

std::string ControlProtocol::TimeText() const {
  return SecondsText(host_.Cycles());
}

void ControlProtocol::ToneQueued(const ToneEntry& entry) {
  // Add is true only for the first entry dropped since the last Take, so an overflow is reported
  // once and not for every further tone.
  if (tones_.Add(entry)) {
    host_.Report("more than " + std::to_string(kMostTones) +
                 " tones queued since the last `tones`; the oldest are dropped");
  }
}

void ControlProtocol::Happened(const GameEvent& event) {
  if (events_.Add(event)) {
    host_.Report("more than " + std::to_string(kMostEvents) +
                 " game events since the last `events`; the oldest are dropped");
  }
}

}  // namespace kegel
