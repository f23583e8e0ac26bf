// The program's entry in the page: the page calls kegel_start once the player
// has pressed a key or clicked, and again to play anew after the program has
// ended; `soundOutput` tells whether the audio output runs.  The web host gets
// the game to run, as the native entry hands it to the window or the headless
// host.
#include <emscripten/emscripten.h>

#include "frame/program.h"
#include "hosts/page/page_app.h"

extern "C" EMSCRIPTEN_KEEPALIVE int kegel_start(int soundOutput) {
  return kegel::RunInPage(kegel::RunProgram, soundOutput != 0);
}
