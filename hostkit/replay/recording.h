#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/result.h"
#include "pc/screen/video_frame.h"
#include "pc/sound/tone_queue.h"

namespace kegel {

// A recorded game is a small text file:
//
//   kegelrace recording 1
//   options --adapter vga --computer 1
//   clock 45296.5
//   key 1834528 x
//   key 19851264 code:13
//   end 412337152 tones 5231 9c2f0e1d4b3a2819 screen 0d1e2f3a4b5c6d7e
//
// the options that shape the game, as command-line words; the time of day in
// seconds since midnight at virtual time 0; every key the program took, in
// order, with the virtual time at which it took it (in cycles of the 1193182
// Hz timer that clocks the tone queue) and its name as the control protocol
// writes it (a printable character, code:N or scan:N); and, once the program
// has come to rest at the end, where it rested: the time, the number and a
// digest of the tones queued since the start, and a digest of the screen.

// What the tone queue was given, kept as a count and a running digest.
struct ToneDigest {
  std::uint64_t count = 0;
  std::uint64_t hash = 14695981039346656037ULL;
  void Add(const ToneEntry& entry);
  bool operator==(const ToneDigest&) const = default;
};

// A digest of everything the screen shows: mode, palette, border, text cells
// and pixels.
std::uint64_t ScreenDigest(const VideoFrame& frame);

struct Recording {
  struct Key {
    std::uint64_t cycle = 0;
    std::string key;
    int line = 0;
  };
  struct End {
    std::uint64_t cycle = 0;
    ToneDigest tones;
    std::uint64_t screen = 0;
  };
  std::vector<std::string> options;
  int optionsLine = 0;
  double clockSeconds = 0;
  std::vector<Key> keys;
  std::optional<End> end;
};

// Reads a recording; an error is one sentence that names the file and, where
// the text is at fault, the line.
Result<Recording> ReadRecording(const std::filesystem::path& path);
Result<Recording> ParseRecording(std::string_view text, std::string_view name);

// Writes a recording as the game goes: the head at once, then a line for every
// key, flushed, so that a crash leaves a file that replays up to its last key.
class KeyRecorder {
 public:
  using Reporter = std::function<void(const std::string& sentence)>;

  // Creates (or empties) the file and writes the head.  A later failure to
  // write is told once through the reporter.
  static Result<std::unique_ptr<KeyRecorder>> Create(const std::filesystem::path& path,
                                                     const std::vector<std::string>& options,
                                                     double clockSeconds);
  void SetReporter(Reporter report) { report_ = std::move(report); }

  void Tone(const ToneEntry& entry) { tones_.Add(entry); }
  void Key(std::uint64_t cycle, const std::string& key);
  // The program rests at `cycle` as the session ends: it waits for a key with
  // nothing queued, or it has ended.
  void End(std::uint64_t cycle, const VideoFrame& screen);

 private:
  KeyRecorder(std::filesystem::path path, std::ofstream out)
      : path_(std::move(path)), out_(std::move(out)) {}
  void Write(const std::string& line);

  std::filesystem::path path_;
  std::ofstream out_;
  ToneDigest tones_;
  Reporter report_;
  bool failed_ = false;
  bool ended_ = false;
};

}  // namespace kegel
