#include "hostkit/replay/recording.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

#include "hostkit/input/key_names.h"

namespace kegel {
namespace {

constexpr std::string_view kHead = "kegelrace recording 1";
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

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

std::string Hex(std::uint64_t value) {
  char buffer[17];
  const auto result = std::to_chars(buffer, buffer + 16, value, 16);
  return std::string(16 - static_cast<std::size_t>(result.ptr - buffer), '0') +
         std::string(buffer, result.ptr);
}

}  // namespace

void ToneDigest::Add(const ToneEntry& entry) {
  ++count;
  Mix(hash, entry.divisor, 2);
  Mix(hash, entry.sounding, 4);
  Mix(hash, entry.silent, 2);
}

std::uint64_t ScreenDigest(const VideoFrame& frame) {
  std::uint64_t hash = ToneDigest{}.hash;
  Mix(hash, static_cast<std::uint64_t>(frame.mode), 1);
  Mix(hash, frame.borderValue, 1);
  for (std::uint8_t value : frame.palette) Mix(hash, value, 1);
  for (const Cell& cell : frame.cells) Mix(hash, std::uint64_t{cell.ch} | cell.attr << 8, 2);
  for (std::uint8_t pixel : frame.pixels) Mix(hash, pixel, 1);
  return hash;
}

Result<Recording> ParseRecording(std::string_view text, std::string_view name) {
  Recording recording;
  int number = 0;
  auto fault = [&](const std::string& what) {
    return Error{std::string(name) + ": line " + std::to_string(number) + ": " + what};
  };
  std::size_t at = 0;
  bool clockSeen = false;
  while (at < text.size()) {
    const std::size_t newline = text.find('\n', at);
    std::string_view line =
        text.substr(at, newline == std::string_view::npos ? text.npos : newline - at);
    at = newline == std::string_view::npos ? text.size() : newline + 1;
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::vector<std::string_view> words = Words(line);
    if (number == 1) {
      if (line != kHead)
        return fault("this is not a kegelrace recording (\"" + std::string(kHead) + "\" expected)");
      continue;
    }
    if (recording.end) return fault("nothing may follow the end line");
    const std::string_view kind = words.empty() ? std::string_view{} : words.front();
    if (number == 2) {
      if (kind != "options") return fault("the options line is missing");
      recording.optionsLine = number;
      for (std::size_t i = 1; i < words.size(); ++i) recording.options.emplace_back(words[i]);
    } else if (number == 3) {
      const auto seconds =
          words.size() == 2 && kind == "clock" ? Parse<double>(words[1]) : std::nullopt;
      if (!seconds || !(*seconds >= 0 && *seconds < 86400)) {
        return fault("\"clock SECONDS\" (seconds since midnight) expected");
      }
      recording.clockSeconds = *seconds;
      clockSeen = true;
    } else if (kind == "key") {
      const auto cycle = words.size() == 3 ? Parse<std::uint64_t>(words[1]) : std::nullopt;
      const auto key = words.size() == 3 ? KeyFromCodeName(words[2]) : std::nullopt;
      if (!cycle || !key) return fault("\"key TIME NAME\" expected");
      if (!recording.keys.empty() && *cycle < recording.keys.back().cycle) {
        return fault("the key comes before the key of the line above");
      }
      recording.keys.push_back({*cycle, *key, number});
    } else if (kind == "end") {
      const bool shaped = words.size() == 7 && words[2] == "tones" && words[5] == "screen";
      const auto cycle = shaped ? Parse<std::uint64_t>(words[1]) : std::nullopt;
      const auto count = shaped ? Parse<std::uint64_t>(words[3]) : std::nullopt;
      const auto tones = shaped ? Parse<std::uint64_t>(words[4], 16) : std::nullopt;
      const auto screen = shaped ? Parse<std::uint64_t>(words[6], 16) : std::nullopt;
      if (!cycle || !count || !tones || !screen) {
        return fault("\"end TIME tones COUNT DIGEST screen DIGEST\" expected");
      }
      if (!recording.keys.empty() && *cycle < recording.keys.back().cycle) {
        return fault("the end comes before the last key");
      }
      recording.end = Recording::End{*cycle, ToneDigest{*count, *tones}, *screen};
    } else {
      return fault("\"key\" or \"end\" expected");
    }
  }
  if (!clockSeen) {
    ++number;
    return fault("the recording ends before its clock line");
  }
  return recording;
}

Result<Recording> ReadRecording(const std::filesystem::path& path) {
  const std::string name = path.string();
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return Error{"cannot read the recording " + name + ": " +
                 (error ? error.message() : std::string("it is not a file"))};
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in || in.bad()) {
    return Error{"cannot read the recording " + name + ": " + std::strerror(errno)};
  }
  return ParseRecording(text.str(), name);
}

Result<std::unique_ptr<KeyRecorder>> KeyRecorder::Create(const std::filesystem::path& path,
                                                         const std::vector<std::string>& options,
                                                         double clockSeconds) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    return Error{"cannot write the recording " + path.string() + ": " + std::strerror(errno)};
  }
  std::unique_ptr<KeyRecorder> recorder(new KeyRecorder(path, std::move(out)));
  std::string head = std::string(kHead) + "\noptions";
  for (const std::string& word : options) head += " " + word;
  char clock[64];
  const auto written = std::to_chars(clock, clock + sizeof clock, clockSeconds);
  recorder->Write(head + "\nclock " + std::string(clock, written.ptr));
  if (recorder->failed_) return Error{"cannot write the recording " + path.string()};
  return recorder;
}

void KeyRecorder::Write(const std::string& line) {
  if (failed_) return;
  out_ << line << '\n';
  out_.flush();
  if (out_) return;
  failed_ = true;
  if (report_) {
    report_("cannot write the recording " + path_.string() + "; it ends before this key");
  }
}

void KeyRecorder::Key(std::uint64_t cycle, const std::string& key) {
  Write("key " + std::to_string(cycle) + " " + CodeNameOfKey(key));
}

void KeyRecorder::End(std::uint64_t cycle, const VideoFrame& screen) {
  if (ended_) return;
  ended_ = true;
  Write("end " + std::to_string(cycle) + " tones " + std::to_string(tones_.count) + " " +
        Hex(tones_.hash) + " screen " + Hex(ScreenDigest(screen)));
}

}  // namespace kegel
