#include "hosts/audio/quiet_libraries.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdarg>

namespace kegel {
namespace {

// snd_lib_error_set_handler's handler type.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaHandler = int (*)(AlsaHandler);

// wl_log_set_handler_client's handler type.
void DropWaylandMessage(const char*, va_list) {}
using WaylandHandler = void (*)(const char*, va_list);
using SetWaylandHandler = void (*)(WaylandHandler);

// The library stays loaded for the rest of the process, so the handler set
// in it holds when SDL uses it.
void* Load(const char* library) {
  return dlopen(library, RTLD_NOW | RTLD_GLOBAL);
}

}  // namespace

void QuietenLibraries() {
  if (void* alsa = Load("libasound.so.2")) {
    if (auto set = reinterpret_cast<SetAlsaHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
      set(&DropAlsaMessage);
    }
  }
  if (void* wayland = Load("libwayland-client.so.0")) {
    if (auto set =
            reinterpret_cast<SetWaylandHandler>(dlsym(wayland, "wl_log_set_handler_client"))) {
      set(&DropWaylandMessage);
    }
  }
}

void PrepareSdlForSoundAlone() {
  QuietenLibraries();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

}  // namespace kegel
