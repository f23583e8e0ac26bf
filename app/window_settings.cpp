/*
 * Merges two sources of optional values into one plain WindowOptions by nesting value_or calls.
 */
#include "app/window_settings.h"

namespace kegel {

WindowOptions WindowOptionsFrom(const Options& options, const Settings& settings) {
  WindowOptions window;
  window.fullScreen = options.fullScreen.value_or(settings.fullScreen.value_or(true));
  window.adapter = options.adapter.value_or(settings.adapter.value_or(Adapter::kVga));
  window.phosphor = options.phosphor.value_or(settings.phosphor.value_or(Phosphor::kGreen));
  window.mute = options.mute.value_or(settings.mute.value_or(false));
  // Presence decides, not the value: a given volume of 0 beats a stored 70.
  window.volume = options.volume.value_or(settings.volume.value_or(100));
  // A stored 0 counts as present; if one is missing, place stays as constructed.
  if (settings.windowX && settings.windowY && settings.windowWidth && settings.windowHeight) {
    window.place =
        Rect{*settings.windowX, *settings.windowY, *settings.windowWidth, *settings.windowHeight};
  }
  return window;
}

}  // namespace kegel
