// Reads arbitrary bytes as a terminal sends them, whole and in two pieces
// split where the first byte says: the keys are the same either way, each
// comes from at least one byte, each that the game takes is one character or
// code 0 and a scan code, and nothing is left pending after the pause.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "hosts/terminal/terminal_keys.h"

namespace {

std::vector<kegel::TermKey> Decode(std::string_view bytes, std::size_t split) {
  kegel::KeyDecoder decoder;
  decoder.Feed(bytes.substr(0, split));
  std::vector<kegel::TermKey> keys = decoder.Take(false);
  decoder.Feed(bytes.substr(split));
  for (kegel::TermKey& key : decoder.Take(true)) keys.push_back(std::move(key));
  Check(!decoder.Incomplete());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<kegel::TermKey> whole = Decode(bytes, bytes.size());
  Check(whole.size() <= bytes.size());
  for (const kegel::TermKey& key : whole) {
    if (const auto game = kegel::GameKey(key)) {
      Check(game->size() == 1 || (game->size() == 2 && (*game)[0] == '\0'));
    }
  }
  // A pause only ever comes after the last byte, so a split without one
  // must give the same keys.
  const std::size_t split = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
  Check(Decode(bytes, split) == whole);
  return 0;
}
