#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "hostkit/sound/synth.h"
#include "os/result.h"

namespace kegel {

// The rate of the WAV files written by the headless host.
inline constexpr int kWavSampleRate = 48000;

// The most samples a WAV file holds (its sizes are 32-bit): over 12 hours.
inline constexpr std::uint64_t kWavMostSamples = (0xFFFFFFFFull - 44) / 2;

// Renders everything `source` plays through the synth into a 48000 Hz, 16-bit
// mono WAV file.  The file is written beside `path` under a temporary name and
// renamed at the end, so a file of that name is never left half-written; when
// `interrupted` turns true on the way, the temporary file is removed and no
// file is written.  A source longer than a WAV file can hold (about 12 hours)
// is written as far as it fits, and the result is then an Error that says so.
Result<void> WriteWav(const std::filesystem::path& path, SoundSource& source,
                      const std::function<bool()>& interrupted = {});

}  // namespace kegel
