// The writing of a recording (its reading is in recording.cpp).
#include <algorithm>
#include <charconv>

#include "hostkit/input/key_names.h"
#include "hostkit/replay/recording.h"

namespace kegel {
namespace {

// Pads with zeros on the left: 0xa7d31f6 in 8 digits is "0a7d31f6". The value must fit in
// `digits`, or the count of zeros would wrap around.
std::string Hex(std::uint64_t value, std::size_t digits) {
  char buffer[17];
  const auto result = std::to_chars(buffer, buffer + 16, value, 16);
  return std::string(digits - static_cast<std::size_t>(result.ptr - buffer), '0') +
         std::string(buffer, result.ptr);
}

}  // namespace

Result<std::unique_ptr<KeyRecorder>> KeyRecorder::Create(const std::filesystem::path& path,
                                                         const std::vector<std::string>& options,
                                                         double clockSeconds, Placing placing,
                                                         Copy copy) {
  auto out = OutputFile::Open(path);
  if (!out) return ErrorOf(out, "cannot write the recording " + path.string());
  std::unique_ptr<KeyRecorder> recorder(new KeyRecorder(path, std::move(*out), std::move(copy)));
  std::string head = std::string(kRecordingHead) + std::to_string(kRecordingVersion) + "\noptions";
  for (const std::string& word : options) head += " " + word;
  char clock[64];
  // Without a precision, to_chars writes the shortest text that reads back as exactly the same
  // double, so a replay starts from the same clock.
  const auto written = std::to_chars(clock, clock + sizeof clock, clockSeconds);
  head += "\nclock " + std::string(clock, written.ptr);
  // The head has no last line feed of its own because Write adds it.
  auto started = recorder->Write(head);
  if (started && placing == Placing::kAtOnce) started = recorder->out_.Commit();
  if (!started) return ErrorOf(started, "cannot write the recording " + path.string());
  // The copy takes single lines, so the three lines of the head are handed over one by one, after
  // the file has them. Without a copy the loop does not run.
  for (std::size_t at = 0; recorder->copy_ && at < head.size();) {
    const std::size_t end = std::min(head.find('\n', at), head.size());
    if (!recorder->copy_(std::string_view(head).substr(at, end - at))) {
      return Error{"cannot keep the recording " + path.string() + " in the room store"};
    }
    at = end + 1;
  }
  return recorder;
}

Result<void> KeyRecorder::Write(const std::string& line) {
  return out_.Write(line + "\n");
}

// The flag makes Record return at once from now on, so the reporter hears of one failure and no
// later line follows a gap.
void KeyRecorder::Fail(const std::string& what) {
  failed_ = true;
  if (report_) report_("cannot write the recording " + path_.string() + ": " + what);
}

// The order matters: the line goes to the file, then to the copy, and then the file takes its name
// if it has not yet. With kAtOnce, Create has already committed it, so the last step is skipped.
void KeyRecorder::Record(const std::string& line) {
  if (failed_) return;
  if (auto written = Write(line); !written) {
    return Fail(written.Why() + "; it ends before this key");
  }
  if (copy_ && !copy_(line)) return Fail("the room store refused the line; it ends before it");
  // The game has run: its recording takes the place of the old one.
  if (out_.Committed()) return;
  if (auto committed = out_.Commit(); !committed) {
    return Fail(committed.Why() + "; an older recording of that name is kept");
  }
}

void KeyRecorder::Key(std::uint64_t cycle, const std::string& key, const VideoFrame& screen) {
  Record("key " + std::to_string(cycle) + " " + CodeNameOfKey(key) + " " +
         Hex(ShortScreenDigest(screen), 8));
}

// A second call does nothing, as the reader refuses a line after the end line. The tones are those
// passed to Tone so far, so they must all be added before this call.
void KeyRecorder::End(std::uint64_t cycle, const VideoFrame& screen) {
  if (ended_) return;
  ended_ = true;
  Record("end " + std::to_string(cycle) + " tones " + std::to_string(tones_.count) + " " +
         Hex(tones_.hash, 16) + " screen " + Hex(ScreenDigest(screen), 16));
}

}  // namespace kegel
