#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/screen/video_frame.h"

namespace kegel {

// What the window and the terminal say to the players themselves, in Dutch
// as everything the game shows.  (What the program writes on standard error
// is for whoever runs it, and stays apart.)

// The window's notices after its own keys.
std::string ScreenshotNotice(std::string_view where);
std::string NoScreenshotNotice();
std::string SoundNotice(bool on);
std::string NoSoundDeviceNotice();
std::string PhosphorNotice(Phosphor phosphor);

// The window's box after a failure has ended the game: its lines around the
// failure's own sentence.
std::vector<std::string> FailureBox(std::string sentence);

// The terminal's request for a larger terminal, which is `columns` x `rows`.
std::string TooSmallSentence(int leastColumns, int leastRows, int columns, int rows);

}  // namespace kegel
