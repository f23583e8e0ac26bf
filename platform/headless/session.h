#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/sound_timeline.h"

namespace kegel {

struct HeadlessOptions {
  bool bare = false;
  Adapter adapter = Adapter::kVga;
  Phosphor phosphor = Phosphor::kGreen;
  double clockSeconds = 0;
  std::string wavPath;
  std::filesystem::path gameDirectory = ".";
};

class HeadlessSession;

// A command answers with data lines through the session and returns its status
// line ("ok", "failure N", "error TEXT").
using CommandHandler = std::function<std::string(HeadlessSession&, std::string_view arguments)>;
struct Command {
  bool needsBare = false;  // a service command, allowed only without the program
  CommandHandler handler;
};
using CommandTable = std::map<std::string, Command, std::less<>>;

// The headless host: the program runs in virtual time with no window and no
// sound device, driven line by line by the control protocol on its input.  The
// program runs on the calling thread; whenever it waits, time advances exactly
// as far as the wait needs, and when it blocks (a key wait, or the time limit
// of `run`) the session answers and reads further commands until the next run.
class HeadlessSession final : public Host {
 public:
  HeadlessSession(const HeadlessOptions& options, std::istream& in, std::ostream& out,
                  std::ostream& err);
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  // The whole session, until `quit` or the end of the input.
  int Run();

  void WaitTicks(std::uint64_t ticks) override;
  void WaitForKey() override;
  void WaitFrame() override;
  double TimeOfDay() override;
  void Report(const std::string& sentence) override;

  Machine& GetMachine() { return machine_; }
  bool Bare() const { return options_.bare; }
  std::uint64_t Cycles() const { return cycles_; }
  // The virtual time in seconds with three decimals.
  std::string TimeText() const;
  // The entries queued since the last call.
  std::vector<ToneEntry> TakeTones();
  // Writes one data line of the current answer.
  void DataLine(const std::string& line);

 private:
  struct SessionEnd {};

  void AdvanceTo(std::uint64_t cycle);
  void Suspend(const std::string& status);
  // Executes commands until a `run`; throws SessionEnd at `quit` or end of input.
  void ProcessCommandsUntilRun();
  // Executes one command line; true when it was a `run`.
  bool Execute(const std::string& line);
  void Answer(const std::string& status);
  // The end of the session: the queued sound plays out and the --wav file is
  // written.  Returns the exit status.
  int Finish();

  HeadlessOptions options_;
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  Machine machine_;
  CommandTable commands_;
  std::uint64_t cycles_ = 0;
  std::optional<std::uint64_t> deadline_;
  std::optional<int> exitCode_;
  std::vector<ToneEntry> queuedTones_;
  SoundTimeline recording_;
  PlayedSink* playedSink_ = nullptr;  // the recording, with --wav
};

// Command groups, each in a file of its own.
void AddLookCommands(CommandTable& table);
void AddServiceCommands(CommandTable& table);
void AddPixelCommands(CommandTable& table);
void AddSoundCommands(CommandTable& table);

// Helpers for the command files.
std::vector<std::string_view> SplitWords(std::string_view text);
std::optional<double> ParseNumber(std::string_view word);
// `least` to `most` numbers separated by blanks; nothing when the words are not that.
std::optional<std::vector<double>> ParseNumbers(std::string_view text, std::size_t least,
                                                std::size_t most);
// The number at `index`, if there are that many.
std::optional<double> NumberAt(const std::vector<double>& numbers, std::size_t index);

}  // namespace kegel
