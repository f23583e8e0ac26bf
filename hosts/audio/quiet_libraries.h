#pragma once

namespace kegel {

// Silences the libraries below SDL that write their own complaints to
// standard error, so a player sees only the program's sentence about what it
// could not do: ALSA's (eight lines when there is no sound card) and the
// Wayland client's (a line when there is no Wayland session).  Each library is
// loaded, if it is there, and given a handler that drops the messages; SDL
// later loads the same copy.  Call before SDL_Init.
void QuietenLibraries();

// For a program whose one use of SDL is the sound device: the libraries below
// it stay quiet, and SDL leaves the signals to the program.  Call before the
// sound device opens.
void PrepareSdlForSoundAlone();

}  // namespace kegel
