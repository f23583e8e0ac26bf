#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/unread_log.h"
#include "hosts/headless/virtual_time_host.h"
#include "pc/control_flow.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace kegel {

class ControlProtocol;

// A command answers with data lines through the protocol and returns its
// status line ("ok", "failure N", "error TEXT").
using CommandHandler = std::function<std::string(ControlProtocol&, std::string_view arguments)>;
struct Command {
  bool needsBare = false;  // a service command, allowed only without the program
  CommandHandler handler;
};
using CommandTable = std::map<std::string, Command, std::less<>>;

// The control protocol: reads commands line by line from its input and
// answers each on its output with its data lines and one status line.  The
// program runs between a `run` and the next stop of the virtual-time host,
// when the protocol answers "waiting" or "running" and reads on.
class ControlProtocol final : private Machine::Observer {
 public:
  // With `bare`, the machine serves the service commands and no program runs.
  ControlProtocol(Machine& machine, VirtualTimeHost& host, bool bare, std::istream& in,
                  std::ostream& out);
  ~ControlProtocol() override { machine_.RemoveObserver(*this); }
  ControlProtocol(const ControlProtocol&) = delete;
  ControlProtocol& operator=(const ControlProtocol&) = delete;

  // The whole session, until `quit` or the end of the input: commands up to
  // the first `run`, then `program` (unless bare), then commands to the end.
  void Serve(const Program& program);

  Machine& GetMachine() { return machine_; }
  // The longest command line; a longer one is answered with an error and
  // passed over, so a line that never ends cannot fill the memory.
  static constexpr std::size_t kLongestLine = 64 * 1024;
  // The most tone-queue entries kept for `tones`: about twelve virtual hours
  // of the title's melody.  Beyond it the oldest are dropped, so a controller
  // that never asks costs a bounded amount.
  static constexpr std::size_t kMostTones = std::size_t{1} << 20;
  // The most game events kept for `events`, for the same reason.
  static constexpr std::size_t kMostEvents = std::size_t{1} << 16;

  // Keys from the commands are refused while `refuse` says so (a replay still
  // has keys of its own).
  void RefuseKeysWhile(std::function<bool()> refuse) { refuseKeys_ = std::move(refuse); }
  bool KeysRefused() const { return refuseKeys_ && refuseKeys_(); }
  // The virtual time in seconds with three decimals.
  std::string TimeText() const;
  // The entries queued since the last call (the latest kMostTones of them).
  std::vector<ToneEntry> TakeTones() { return tones_.Take(); }
  // The game's events since the last call (the latest kMostEvents of them).
  std::vector<GameEvent> TakeEvents() { return events_.Take(); }
  // Writes one data line of the current answer.
  void DataLine(const std::string& line);

 private:
  // Ends the session from wherever the program is (control flow).
  struct SessionEnd : ControlFlow {};

  void Stopped(VirtualTimeHost::Stop why);
  void ToneQueued(const ToneEntry& entry) override;
  void Happened(const GameEvent& event) override;
  // Answers a stop of the program and reads commands until the next run.
  void Suspend(const std::string& status);
  // Executes commands until a `run`; throws SessionEnd at `quit` or end of input.
  void ProcessCommandsUntilRun();
  // Executes one command line; true when it was a `run`.
  bool Execute(const std::string& line);
  // The answer to `run` once the program has ended.
  std::string Ended() const;
  void Answer(const std::string& status);

  Machine& machine_;
  VirtualTimeHost& host_;
  const bool bare_;
  std::istream& in_;
  std::ostream& out_;
  CommandTable commands_;
  std::optional<int> exitCode_;
  UnreadLog<ToneEntry> tones_{kMostTones};
  UnreadLog<GameEvent> events_{kMostEvents};
  std::function<bool()> refuseKeys_;
};

// Command groups, each in a file of its own.
void AddKeyCommands(CommandTable& table);
void AddLookCommands(CommandTable& table);
void AddServiceCommands(CommandTable& table);
void AddPixelCommands(CommandTable& table);
void AddSoundCommands(CommandTable& table);

// Helpers for the command files.

// The status of a command whose text holds a character that code page 437
// does not have.
inline constexpr const char* kNoCp437Form = "error text has no code page 437 form";
// The status of a command given arguments it does not take.
std::string UsageError(std::string_view usage);
std::vector<std::string_view> SplitWords(std::string_view text);
// `least` to `most` numbers separated by blanks; nothing when the words are not that.
std::optional<std::vector<double>> ParseNumbers(std::string_view text, std::size_t least,
                                                std::size_t most);
// The number at `index`, if there are that many.
std::optional<double> NumberAt(const std::vector<double>& numbers, std::size_t index);

}  // namespace kegel
