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
constexpr std::string_view kReplayBusy = "error the replay still has keys";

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
      machine_(*this, options.adapter, options.gameDirectory),
      clock_(options.clockSeconds) {
  machine_.SetToneObserver([this](const ToneEntry& entry) {
    queuedTones_.push_back(entry);
    if (options_.recorder) options_.recorder->Tone(entry);
    if (options_.replay) options_.replay->Tone(entry);
  });
  machine_.SetKeyObserver([this](const std::string& key) {
    if (options_.recorder) options_.recorder->Key(clock_.Now(), key);
    if (options_.replay) ReportReplay(options_.replay->Taken(clock_.Now(), key));
  });
  if (options_.recorder) {
    options_.recorder->SetReporter([this](const std::string& sentence) { Report(sentence); });
  }
  if (!options_.wavPath.empty()) playedSink_ = &recording_;
  AddLookCommands(commands_);
  AddServiceCommands(commands_);
  AddPixelCommands(commands_);
  AddSoundCommands(commands_);
  commands_["key"] = {false, [](HeadlessSession& session, std::string_view arguments) {
                        if (session.ReplayHasKeys()) return std::string(kReplayBusy);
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
                         if (session.ReplayHasKeys()) return std::string(kReplayBusy);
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
      if (options_.replay) options_.replay->Deliver(clock_.Now(), machine_.Keys());
      exitCode_ = options_.program ? options_.program(machine_) : RunProgram(machine_);
      Rest();
      resting_ = true;
      for (;;) {
        Answer("ended " + TimeText() + " " + std::to_string(*exitCode_));
        ProcessCommandsUntilRun();
      }
    }
  } catch (const SessionEnd&) {
    // `quit` or the end of the input ends the session wherever the program is.
  }
  if (resting_ && options_.recorder) {
    VideoFrame frame;
    machine_.Screen().Snapshot(frame);
    options_.recorder->End(clock_.Now(), frame);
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
    deadline_ = clock_.Now() + static_cast<std::uint64_t>(std::llround(*seconds * kTimerHz));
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
  return SecondsText(clock_.Now());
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
  while (clock_.Now() < cycle) {
    if (deadline_ && clock_.Now() >= *deadline_) {
      Suspend("running");
      continue;
    }
    const std::uint64_t next = deadline_ ? std::min(cycle, *deadline_) : cycle;
    const std::uint64_t ticks = clock_.TicksTo(next);
    clock_.Set(next);
    if (ticks > 0) machine_.Speaker().Advance(ticks, playedSink_);
  }
  // Keys reach the keyboard only here, at the end of a wait, as in every host
  // that records, so a replay hands each key to the same poll.
  if (options_.replay) options_.replay->Deliver(clock_.Now(), machine_.Keys());
}

void HeadlessSession::WaitTicks(std::uint64_t ticks) {
  AdvanceTo(clock_.AfterTicks(ticks));
}

void HeadlessSession::WaitForKey() {
  if (!machine_.Keys().Empty()) return;
  // A key wait lets the queued sound play out before the controller is told,
  // unless a replayed key comes first.
  if (const std::uint64_t ticks = machine_.Speaker().TicksUntilDrained(0)) {
    const std::uint64_t drained = clock_.AfterTicks(ticks);
    const auto next = options_.replay ? options_.replay->NextKeyTime() : std::nullopt;
    AdvanceTo(next && *next < drained ? *next : drained);
    return;
  }
  Rest();
  const bool replaying = options_.replay && options_.replay->HasKeys();
  if (options_.computer && !replaying) {
    if (auto press = options_.computer->Answer()) {
      machine_.Keys().Push(std::move(press->key));
      return;
    }
  }
  resting_ = true;
  Suspend("waiting");
  resting_ = false;
}

void HeadlessSession::Rest() {
  if (!options_.replay) return;
  VideoFrame frame;
  machine_.Screen().Snapshot(frame);
  ReportReplay(options_.replay->Rests(clock_.Now(), frame));
}

void HeadlessSession::ReportReplay(const std::string& problem) {
  if (!problem.empty()) Report(problem);
}

void HeadlessSession::WaitFrame() {
  AdvanceTo(clock_.NextFrame());
}

double HeadlessSession::TimeOfDay() {
  return clock_.TimeOfDay();
}

void HeadlessSession::Report(const std::string& sentence) {
  err_ << "kegelrace: " << sentence << '\n';
}

}  // namespace kegel
