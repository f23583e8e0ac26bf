#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/output_file.h"
#include "os/result.h"
#include "pc/screen/video_frame.h"
#include "pc/sound/tone_queue.h"

namespace kegel {

// A recorded game is a small text file:
//
//   kegelrace recording 2
//   options --adapter vga --computer 1
//   clock 45296.5
//   key 1834528 x 5b0e94c2
//   key 19851264 code:13 0a7d31f6
//   end 412337152 tones 5231 9c2f0e1d4b3a2819 screen 0d1e2f3a4b5c6d7e
//
// the options that shape the game, as command-line words; the time of day in
// seconds since midnight at virtual time 0; every key the program took, in
// order, with the virtual time at which it took it (in cycles of the 1193182
// Hz timer that clocks the tone queue), its name as the control protocol
// writes it (a printable character, code:N or scan:N) and a short digest of
// the screen the program showed as it took it; and, once the program has come
// to rest at the end, where it rested: the time, the number and a digest of
// the tones queued since the start, and a digest of the screen.  Version 1 is
// the same without the key lines' screen digests; both are read.

// The first line of a recording is the head and the version it is written
// in; this program writes the last version and reads them all.
inline constexpr std::string_view kRecordingHead = "kegelrace recording ";
inline constexpr int kRecordingVersion = 2;

// The most bytes of one line of a recording, and the most keys it holds: a
// recording from outside is read a piece at a time and refused at its first
// line that is not one, so neither a huge file nor garbage costs more than
// this.
inline constexpr std::size_t kMostRecordingLineBytes = 4096;
inline constexpr std::size_t kMostRecordedKeys = 1'000'000;

// Who wrote the recording a reader reads.
enum class RecordingSource {
  // Anyone (a file given to --replay): it is refused at its first line at
  // fault, and it may hold at most kMostRecordedKeys keys.
  kOutside,
  // This program, as a game went (a room's own recording, which a kill or a
  // full disk may leave cut in the middle of a line): it holds any number of
  // keys, and it ends at its last whole key, before a line at fault after
  // the clock line or a last line without its line feed.
  kOwn,
};

// What the tone queue was given, kept as a count and a running digest.
struct ToneDigest {
  std::uint64_t count = 0;
  std::uint64_t hash = 14695981039346656037ULL;
  void Add(const ToneEntry& entry);
  bool operator==(const ToneDigest&) const = default;
};

// A digest of everything the screen shows: mode, palette, border, text cells
// and pixels; and the short one a key line carries.
std::uint64_t ScreenDigest(const VideoFrame& frame);
std::uint32_t ShortScreenDigest(const VideoFrame& frame);

struct Recording {
  struct Key {
    std::uint64_t cycle = 0;
    std::string key;
    int line = 0;
    // The short digest of the screen where the program took the key (none in
    // a recording of version 1).
    std::optional<std::uint32_t> screen;
  };
  struct End {
    std::uint64_t cycle = 0;
    ToneDigest tones;
    std::uint64_t screen = 0;
  };
  int version = 0;
  std::vector<std::string> options;
  int optionsLine = 0;
  double clockSeconds = 0;
  std::vector<Key> keys;
  std::optional<End> end;
  // Where a recording of the program's own was cut short, and up to which
  // key it was read, in one sentence; empty when it was read to its end.
  std::string cutShort;
};

// Reads a recording as its bytes come, in pieces of any size.  The first line
// at fault is refused as soon as it is seen (a line too long, at once), in one
// sentence that names the file and the line; blank lines at the end are no
// fault.  A recording of the program's own ends there instead, once its clock
// line has been read.
class RecordingReader {
 public:
  explicit RecordingReader(std::string_view name,
                           RecordingSource source = RecordingSource::kOutside);

  // Takes the next bytes; an error at the first fault, which ends the reading.
  std::optional<Error> Take(std::string_view bytes);
  // The recording, once the file has ended.
  Result<Recording> Finish();

 private:
  std::optional<Error> Line(std::string_view line);
  std::optional<Error> KeyLine(const std::vector<std::string_view>& words);
  std::optional<Error> EndLine(const std::vector<std::string_view>& words);
  Error Fault(int number, const std::string& what);
  // A fault refuses the recording, or ends one of the program's own.
  std::optional<Error> Refuse(Error fault);
  static std::string NotARecording();

  std::string name_;
  RecordingSource source_;
  std::string pending_;  // the start of a line whose end has not come yet
  Recording recording_;
  int number_ = 0;
  int blank_ = 0;  // the first of the blank lines read last
  bool clockSeen_ = false;
  bool faulty_ = false;
};

// Reads the recording in a file, or in `text`; an error is one sentence as
// RecordingReader gives it, or one that says why the file cannot be read.
Result<Recording> ReadRecording(const std::filesystem::path& path,
                                RecordingSource source = RecordingSource::kOutside);
Result<Recording> ParseRecording(std::string_view text, std::string_view name);

// Writes a recording as the game goes: the head at once, then a line for every
// key, written out at once, so that a crash leaves a file that replays up to
// its last key.
class KeyRecorder {
 public:
  using Reporter = std::function<void(const std::string& sentence)>;
  // Keeps each line elsewhere too, once it is in the file (without its line
  // feed); false when it could not be kept, which ends the recording.
  using Copy = std::function<bool(std::string_view line)>;
  // When the file takes its name.
  enum class Placing {
    // Once the game has run (its first key, or its end): until then it is
    // written beside its name, so a game that cannot start leaves an old
    // recording of that name as it was (--record).
    kOnceRun,
    // As soon as its head is written: a room is on the disk from the moment
    // it is made.
    kAtOnce,
  };

  // Opens the file (a named pipe only while a program reads it) and writes the
  // head; an error is a sentence with the cause.  A later failure to write is
  // told once through the reporter, with its cause.  Every line goes to
  // `copy` too, when there is one.
  static Result<std::unique_ptr<KeyRecorder>> Create(const std::filesystem::path& path,
                                                     const std::vector<std::string>& options,
                                                     double clockSeconds,
                                                     Placing placing = Placing::kOnceRun,
                                                     Copy copy = {});
  void SetReporter(Reporter report) { report_ = std::move(report); }

  void Tone(const ToneEntry& entry) { tones_.Add(entry); }
  // The program took `key` at `cycle`, showing `screen`.
  void Key(std::uint64_t cycle, const std::string& key, const VideoFrame& screen);
  // The program rests at `cycle` as the session ends: it waits for a key with
  // nothing queued, or it has ended.
  void End(std::uint64_t cycle, const VideoFrame& screen);

 private:
  KeyRecorder(std::filesystem::path path, OutputFile out, Copy copy)
      : path_(std::move(path)), out_(std::move(out)), copy_(std::move(copy)) {}
  // Writes a line the game made: the first puts the file in place.
  void Record(const std::string& line);
  Result<void> Write(const std::string& line);
  void Fail(const std::string& what);

  std::filesystem::path path_;
  OutputFile out_;
  Copy copy_;
  ToneDigest tones_;
  Reporter report_;
  bool failed_ = false;
  bool ended_ = false;
};

}  // namespace kegel
