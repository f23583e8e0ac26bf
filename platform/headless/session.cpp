#include "platform/headless/session.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>

#include "frame/program.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/headless/key_names.h"
#include "platform/headless/wav_writer.h"

namespace kegel {
namespace {

constexpr double kDefaultRunSeconds = 3600;
constexpr std::uint64_t kCyclesPerDay = 86400ULL * kTimerHz;

std::uint64_t FrameBoundary(std::uint64_t frame) {
  return (frame * kTimerHz + 59) / 60;
}

}  // namespace

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

std::optional<double> ParseNumber(std::string_view word) {
  double value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::vector<double>> ParseNumbers(std::string_view text, std::size_t least,
                                                std::size_t most) {
  const auto words = SplitWords(text);
  if (words.size() < least || words.size() > most) return std::nullopt;
  std::vector<double> numbers;
  for (std::string_view word : words) {
    const auto number = ParseNumber(word);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  return numbers;
}

std::optional<double> NumberAt(const std::vector<double>& numbers, std::size_t index) {
  if (index >= numbers.size()) return std::nullopt;
  return numbers[index];
}

HeadlessSession::HeadlessSession(const HeadlessOptions& options, std::istream& in,
                                 std::ostream& out, std::ostream& err)
    : options_(options),
      in_(in),
      out_(out),
      err_(err),
      machine_(*this, options.adapter, options.gameDirectory) {
  machine_.Screen().SetPhosphor(options.phosphor);
  machine_.SetToneObserver([this](const ToneEntry& entry) { queuedTones_.push_back(entry); });
  if (!options_.wavPath.empty()) playedSink_ = &recording_;
  AddLookCommands(commands_);
  AddServiceCommands(commands_);
  AddPixelCommands(commands_);
  AddSoundCommands(commands_);
  commands_["key"] = {false, [](HeadlessSession& session, std::string_view arguments) {
                        std::vector<std::string> keys;
                        for (std::string_view name : SplitWords(arguments)) {
                          auto key = KeyFromName(name);
                          if (!key) return "error unknown key name " + std::string(name);
                          keys.push_back(std::move(*key));
                        }
                        for (auto& key : keys) session.GetMachine().Keys().Push(std::move(key));
                        return std::string("ok");
                      }};
  commands_["type"] = {false, [](HeadlessSession& session, std::string_view arguments) {
                         const auto text = Utf8ToCp437(arguments);
                         if (!text) return std::string("error text has no code page 437 form");
                         for (char c : *text) session.GetMachine().Keys().Push(std::string(1, c));
                         return std::string("ok");
                       }};
}

int HeadlessSession::Run() {
  try {
    if (options_.bare) {
      ProcessCommandsUntilRun();
    } else {
      ProcessCommandsUntilRun();
      exitCode_ = RunProgram(machine_);
      for (;;) {
        Answer("ended " + TimeText() + " " + std::to_string(*exitCode_));
        ProcessCommandsUntilRun();
      }
    }
  } catch (const SessionEnd&) {
    // `quit` or the end of the input ends the session wherever the program is.
  }
  out_.flush();
  return Finish();
}

int HeadlessSession::Finish() {
  if (playedSink_ == nullptr) return 0;
  // The speaker goes on until what is queued has played, as at the end of a
  // program, so the recording holds every tone queued.
  ToneQueue& speaker = machine_.Speaker();
  speaker.Advance(speaker.TicksUntilDrained(0), playedSink_);
  SoundTimeline::Playback playback(recording_);
  const std::string problem = WriteWav(options_.wavPath, playback);
  if (problem.empty()) return 0;
  Report(problem);
  return 1;
}

void HeadlessSession::ProcessCommandsUntilRun() {
  std::string line;
  while (std::getline(in_, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Execute(line)) return;
  }
  throw SessionEnd{};
}

bool HeadlessSession::Execute(const std::string& line) {
  const std::string_view text(line);
  const std::size_t nameStart = text.find_first_not_of(" \t");
  if (nameStart == std::string_view::npos) {
    Answer("error empty command");
    return false;
  }
  const std::size_t nameEnd = std::min(text.find_first_of(" \t", nameStart), text.size());
  const std::string_view name = text.substr(nameStart, nameEnd - nameStart);
  const std::string_view arguments =
      nameEnd < text.size() ? text.substr(nameEnd + 1) : std::string_view{};
  if (name == "quit") throw SessionEnd{};
  if (name == "run") {
    if (options_.bare) {
      Answer("error --bare runs no program");
      return false;
    }
    const auto words = SplitWords(arguments);
    const auto seconds =
        words.empty() ? std::optional<double>(kDefaultRunSeconds) : ParseNumber(words.front());
    if (!seconds || *seconds < 0 || words.size() > 1) {
      Answer("error run takes a number of seconds");
      return false;
    }
    if (exitCode_) {
      Answer("ended " + TimeText() + " " + std::to_string(*exitCode_));
      return false;
    }
    deadline_ = cycles_ + static_cast<std::uint64_t>(std::llround(*seconds * kTimerHz));
    return true;
  }
  const auto command = commands_.find(name);
  if (command == commands_.end()) {
    Answer("error unknown command " + std::string(name));
    return false;
  }
  if (command->second.needsBare && !options_.bare) {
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

void HeadlessSession::Answer(const std::string& status) {
  out_ << status << '\n';
  out_.flush();
}

void HeadlessSession::DataLine(const std::string& line) {
  out_ << line << '\n';
}

std::string HeadlessSession::TimeText() const {
  const std::uint64_t millis = (cycles_ * 1000 + kTimerHz / 2) / kTimerHz;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%llu.%03llu",
                static_cast<unsigned long long>(millis / 1000),
                static_cast<unsigned long long>(millis % 1000));
  return buffer;
}

std::vector<ToneEntry> HeadlessSession::TakeTones() {
  std::vector<ToneEntry> tones;
  tones.swap(queuedTones_);
  return tones;
}

void HeadlessSession::Suspend(const std::string& status) {
  Answer(status + " " + TimeText());
  ProcessCommandsUntilRun();
}

void HeadlessSession::AdvanceTo(std::uint64_t cycle) {
  while (cycles_ < cycle) {
    if (deadline_ && cycles_ >= *deadline_) {
      Suspend("running");
      continue;
    }
    const std::uint64_t next = deadline_ ? std::min(cycle, *deadline_) : cycle;
    const std::uint64_t ticks = next / kCyclesPerMusicTick - cycles_ / kCyclesPerMusicTick;
    cycles_ = next;
    if (ticks > 0) machine_.Speaker().Advance(ticks, playedSink_);
  }
}

void HeadlessSession::WaitTicks(std::uint64_t ticks) {
  AdvanceTo((cycles_ / kCyclesPerMusicTick + std::max<std::uint64_t>(ticks, 1)) *
            kCyclesPerMusicTick);
}

void HeadlessSession::WaitForKey() {
  if (!machine_.Keys().Empty()) return;
  // A key wait lets the queued sound play out before the controller is told.
  if (const std::uint64_t ticks = machine_.Speaker().TicksUntilDrained(0)) {
    WaitTicks(ticks);
    return;
  }
  Suspend("waiting");
}

void HeadlessSession::WaitFrame() {
  AdvanceTo(FrameBoundary(cycles_ * 60 / kTimerHz + 1));
}

double HeadlessSession::TimeOfDay() {
  const std::uint64_t start =
      static_cast<std::uint64_t>(std::llround(options_.clockSeconds * kTimerHz));
  const std::uint64_t now = (start + cycles_) % kCyclesPerDay;
  return static_cast<double>(now / kCyclesPerClockTick * kCyclesPerClockTick) / kTimerHz;
}

void HeadlessSession::Report(const std::string& sentence) {
  err_ << "kegelrace: " << sentence << '\n';
}

}  // namespace kegel
