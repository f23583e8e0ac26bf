// Reads arbitrary bytes as a recording, once as a whole and once in small
// pieces whose sizes the input chooses: the outcome must be the same wherever
// a piece ends.  A refusal is one short sentence without a control character,
// and so is the one the options of a read recording may give; a recording
// read holds its keys in order, each with a name that reads back as itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/options.h"
#include "fuzz/fuzz_check.h"
#include "hostkit/input/key_names.h"
#include "hostkit/replay/recording.h"

namespace {

constexpr std::size_t kMostSentenceBytes = 300;

kegel::Result<kegel::Recording> ReadInPieces(std::string_view text, std::string_view sizes) {
  kegel::RecordingReader reader("game.rec");
  for (std::size_t next = 0; !text.empty(); ++next) {
    const std::size_t size = static_cast<unsigned char>(sizes[next % sizes.size()]) % 7 + 1;
    const std::string_view piece = text.substr(0, size);
    text.remove_prefix(piece.size());
    if (auto fault = reader.Take(piece)) return *fault;
  }
  return reader.Finish();
}

void CheckSentence(const std::string& sentence) {
  Check(!sentence.empty() && sentence.size() <= kMostSentenceBytes);
  for (const char c : sentence) {
    const auto byte = static_cast<unsigned char>(c);
    Check(byte >= 0x20 && byte != 0x7F);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first bytes up to a NUL choose the piece sizes; the rest is the file.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = std::min(input.find('\0'), input.size());
  const std::string_view sizes = input.substr(0, std::min<std::size_t>(split, 16));
  const std::string_view text = split < input.size() ? input.substr(split + 1) : input;
  const auto whole = kegel::ParseRecording(text, "game.rec");
  const auto pieces = ReadInPieces(text, sizes.empty() ? "\1" : sizes);
  Check(static_cast<bool>(whole) == static_cast<bool>(pieces));
  if (!whole) {
    Check(whole.Why() == pieces.Why());
    CheckSentence(whole.Why());
    return 0;
  }
  Check(whole->keys.size() == pieces->keys.size());
  Check(whole->keys.size() <= kegel::kMostRecordedKeys);
  for (std::size_t i = 0; i < whole->keys.size(); ++i) {
    const kegel::Recording::Key& key = whole->keys[i];
    Check(key.key == pieces->keys[i].key && key.cycle == pieces->keys[i].cycle);
    Check(i == 0 || whole->keys[i - 1].cycle <= key.cycle);
    Check(kegel::KeyFromCodeName(kegel::CodeNameOfKey(key.key)) == key.key);
    Check(key.screen.has_value() == (whole->version >= 2));
  }
  const auto options = kegel::WithRecordedOptions(kegel::Options{}, whole->options);
  if (!options) CheckSentence(options.Why());
  return 0;
}
