/*
 * Reads a recording back and computes the digests that recordings carry. Bytes go through Take,
 * which joins them into lines; Line checks each by its position and hands key and end lines to
 * their own parsers; Finish deals with a last line without a line feed and gives up the result.
 * Faults are made by Fault, which marks the reader as faulty, and pass through Refuse, which may
 * turn one into an early end for the program's own recordings. The reader is used once: Take as
 * often as needed, then Finish.
 */
#include "hostkit/replay/recording.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <type_traits>

#include "hostkit/input/key_names.h"
#include "os/regular_file.h"

namespace kegel {
namespace {

// A recording is read this much at a time.
constexpr std::size_t kPieceBytes = 64 * 1024;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

// FNV-1a over the lowest `bytes` bytes of the value, lowest byte first, whatever the machine's
// byte order. Recordings store the results, so a change here makes the digests in existing files
// disagree.
void Mix(std::uint64_t& hash, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    hash ^= (value >> (8 * i)) & 0xFF;
    hash *= kFnvPrime;
  }
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  for (;;) {
    at = text.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return words;
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
}

// The whole text must be the number, without spaces or a plus sign; a value out of range gives
// nothing. Unsigned types refuse a minus sign too, and base 16 takes no "0x".
template <typename Number>
std::optional<Number> Parse(std::string_view text, int base = 10) {
  Number value{};
  std::from_chars_result result{};
  if constexpr (std::is_floating_point_v<Number>) {
    result = std::from_chars(text.data(), text.data() + text.size(), value);
  } else {
    result = std::from_chars(text.data(), text.data() + text.size(), value, base);
  }
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

// The widths and the order of the fields are part of the digest: the same tones in another order
// give another hash.
void ToneDigest::Add(const ToneEntry& entry) {
  ++count;
  Mix(hash, entry.divisor, 2);
  Mix(hash, entry.sounding, 4);
  Mix(hash, entry.silent, 2);
}

std::uint64_t ScreenDigest(const VideoFrame& frame) {
  // Starts from the same initial hash as the tones.
  std::uint64_t hash = ToneDigest{}.hash;
  Mix(hash, static_cast<std::uint64_t>(frame.mode), 1);
  Mix(hash, frame.borderValue, 1);
  for (std::uint8_t value : frame.palette) Mix(hash, value, 1);
  // The character is the low byte and the attribute the high one: 0x41 with attribute 0x07 is
  // mixed as 0x41, then 0x07.
  for (const Cell& cell : frame.cells) Mix(hash, std::uint64_t{cell.ch} | cell.attr << 8, 2);
  for (std::uint8_t pixel : frame.pixels) Mix(hash, pixel, 1);
  return hash;
}

std::uint32_t ShortScreenDigest(const VideoFrame& frame) {
  const std::uint64_t hash = ScreenDigest(frame);
  // Folds the upper half into the lower, so all 64 bits count in the 32 that are kept.
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

RecordingReader::RecordingReader(std::string_view name, RecordingSource source)
    : name_(name), source_(source) {}

Error RecordingReader::Fault(int number, const std::string& what) {
  faulty_ = true;
  return Error{name_ + ": line " + std::to_string(number) + ": " + what};
}

// Once the clock line is read, a fault in an own recording becomes its end: the faulty mark is
// taken back and `cutShort` is set, which makes Take ignore further bytes. With three good keys
// before the fault, the sentence ends in "(key 3)".
std::optional<Error> RecordingReader::Refuse(Error fault) {
  if (source_ != RecordingSource::kOwn || !clockSeen_) return fault;
  faulty_ = false;
  const std::size_t keys = recording_.keys.size();
  recording_.cutShort = fault.sentence + "; it is read up to its last whole key (" +
                        (keys == 0 ? "it has none" : "key " + std::to_string(keys)) + ")";
  return std::nullopt;
}

// A line split over several calls gathers in `pending_`. That never grows past the limit, so the
// subtraction below cannot wrap: with 4000 bytes pending, a part of 96 still fits and one of 97 is
// refused.
std::optional<Error> RecordingReader::Take(std::string_view bytes) {
  if (faulty_) return Error{"the recording was refused"};
  while (!bytes.empty() && recording_.cutShort.empty()) {
    const std::size_t newline = bytes.find('\n');
    const std::string_view part = bytes.substr(0, newline);
    // A line too long to be one is refused before the rest of it is read.
    if (part.size() > kMostRecordingLineBytes - pending_.size()) {
      // Line has not counted this line, so it is counted here for the message.
      ++number_;
      return Refuse(Fault(
          number_, number_ == 1
                       ? NotARecording()
                       : "longer than " + std::to_string(kMostRecordingLineBytes) + " bytes"));
    }
    pending_ += part;
    if (newline == std::string_view::npos) return std::nullopt;
    bytes.remove_prefix(newline + 1);
    if (auto fault = Line(pending_)) return Refuse(*fault);
    pending_.clear();
  }
  return std::nullopt;
}

Result<Recording> RecordingReader::Finish() {
  if (faulty_) return Error{"the recording was refused"};
  if (!pending_.empty() && recording_.cutShort.empty()) {
    // The program writes each line whole, with its line feed: one without it
    // is what a kill or a full disk left of the last.
    if (source_ == RecordingSource::kOwn && clockSeen_) {
      // The line is dropped even if it looks whole, since a digest cut from "0a7d31f6" to "0a7d"
      // would still parse. Refuse returns no error here, as the clock has been seen.
      Refuse(Fault(number_ + 1, "the line ends before its line feed"));
    } else if (auto fault = Line(pending_)) {
      return *fault;
    }
    pending_.clear();
  }
  if (!clockSeen_) return Fault(number_ + 1, "the recording ends before its clock line");
  // Moves the recording out, so a second call would not find it.
  return std::move(recording_);
}

std::string RecordingReader::NotARecording() {
  return "this is not a kegelrace recording (\"" + std::string(kRecordingHead) +
         std::to_string(kRecordingVersion) + "\" expected)";
}

std::optional<Error> RecordingReader::Line(std::string_view line) {
  ++number_;
  // Files with CR LF line ends are read too.
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (number_ == 1) {
    for (int version = 1; version <= kRecordingVersion; ++version) {
      if (line == std::string(kRecordingHead) + std::to_string(version))
        recording_.version = version;
    }
    if (recording_.version == 0) return Fault(1, NotARecording());
    return std::nullopt;
  }
  const std::vector<std::string_view> words = Words(line);
  // Blank lines may end the file (an editor's last line feed); anywhere else
  // the first of them is at fault.
  if (words.empty() && number_ > 3) {
    if (blank_ == 0) blank_ = number_;
    return std::nullopt;
  }
  if (blank_ != 0) {
    return Fault(
        blank_, recording_.end ? "nothing may follow the end line" : "\"key\" or \"end\" expected");
  }
  if (recording_.end) return Fault(number_, "nothing may follow the end line");
  const std::string_view kind = words.empty() ? std::string_view{} : words.front();
  if (number_ == 2) {
    if (kind != "options") return Fault(number_, "the options line is missing");
    recording_.optionsLine = number_;
    for (std::size_t i = 1; i < words.size(); ++i) recording_.options.emplace_back(words[i]);
  } else if (number_ == 3) {
    const auto seconds =
        words.size() == 2 && kind == "clock" ? Parse<double>(words[1]) : std::nullopt;
    // Written as a negated range so that "nan", which from_chars accepts, is refused as well.
    if (!seconds || !(*seconds >= 0 && *seconds < 86400)) {
      return Fault(number_, "\"clock SECONDS\" (seconds since midnight) expected");
    }
    recording_.clockSeconds = *seconds;
    // From here on a fault in an own recording no longer refuses it.
    clockSeen_ = true;
  } else if (kind == "key") {
    return KeyLine(words);
  } else if (kind == "end") {
    return EndLine(words);
  } else {
    return Fault(number_, "\"key\" or \"end\" expected");
  }
  return std::nullopt;
}

std::optional<Error> RecordingReader::KeyLine(const std::vector<std::string_view>& words) {
  // Version 2 adds the screen's digest to every key.
  const bool digests = recording_.version >= 2;
  // The word count is checked first, because the parsing below indexes `words` only when it is
  // right.
  const bool shaped = words.size() == (digests ? 4u : 3u);
  const auto cycle = shaped ? Parse<std::uint64_t>(words[1]) : std::nullopt;
  const auto key = shaped ? KeyFromCodeName(words[2]) : std::nullopt;
  const auto screen = shaped && digests ? Parse<std::uint32_t>(words[3], 16) : std::nullopt;
  if (!cycle || !key || (digests && !screen)) {
    return Fault(number_,
                 digests ? "\"key TIME NAME SCREEN\" expected" : "\"key TIME NAME\" expected");
  }
  // Equal times are allowed: two keys may be taken in the same cycle.
  if (!recording_.keys.empty() && *cycle < recording_.keys.back().cycle) {
    return Fault(number_, "the key comes before the key of the line above");
  }
  // An outside recording may hold exactly the limit; the key after that is refused.
  if (recording_.keys.size() == kMostRecordedKeys && source_ == RecordingSource::kOutside) {
    return Fault(number_, "more keys than the " + std::to_string(kMostRecordedKeys) +
                              " a recording may hold");
  }
  // The line number stays with the key, and in version 1 `screen` is empty.
  recording_.keys.push_back({*cycle, *key, number_, screen});
  return std::nullopt;
}

// The seven words are "end", the time, "tones", their count and digest, "screen" and its digest.
// Time and count are decimal, both digests hexadecimal.
std::optional<Error> RecordingReader::EndLine(const std::vector<std::string_view>& words) {
  const bool shaped = words.size() == 7 && words[2] == "tones" && words[5] == "screen";
  const auto cycle = shaped ? Parse<std::uint64_t>(words[1]) : std::nullopt;
  const auto count = shaped ? Parse<std::uint64_t>(words[3]) : std::nullopt;
  const auto tones = shaped ? Parse<std::uint64_t>(words[4], 16) : std::nullopt;
  const auto screen = shaped ? Parse<std::uint64_t>(words[6], 16) : std::nullopt;
  if (!cycle || !count || !tones || !screen) {
    return Fault(number_, "\"end TIME tones COUNT DIGEST screen DIGEST\" expected");
  }
  if (!recording_.keys.empty() && *cycle < recording_.keys.back().cycle) {
    return Fault(number_, "the end comes before the last key");
  }
  recording_.end = Recording::End{*cycle, ToneDigest{*count, *tones}, *screen};
  return std::nullopt;
}

// The text is held to the rules for outside recordings, the reader's default.
Result<Recording> ParseRecording(std::string_view text, std::string_view name) {
  RecordingReader reader(name);
  if (auto fault = reader.Take(text)) return *fault;
  return reader.Finish();
}

Result<Recording> ReadRecording(const std::filesystem::path& path, RecordingSource source) {
  const std::string name = path.string();
  auto file = RegularFile::Open(path);
  if (!file) return ErrorOf(file, "cannot read the recording " + name);
  RecordingReader reader(name, source);
  std::vector<char> piece(kPieceBytes);
  for (;;) {
    const auto n = file->Read(piece.data(), piece.size());
    if (!n) return ErrorOf(n, "cannot read the recording " + name);
    // A read of 0 bytes is the end of the file. A refused recording returns below without reading
    // on, while one cut short is read to its end with the rest ignored.
    if (*n == 0) return reader.Finish();
    if (auto fault = reader.Take(std::string_view(piece.data(), *n))) return *fault;
  }
}

}  // namespace kegel
