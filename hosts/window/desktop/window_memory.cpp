/*
 * Copies the window's state into a Settings value and saves its entries, passing any failure back.
 */
#include "hosts/window/desktop/window_memory.h"

#include "hostkit/config_file/settings_file.h"

namespace kegel {

Result<void> RememberWindow(const std::filesystem::path& path, const FullScreen& fullScreen,
                            std::optional<Phosphor> phosphor) {
  Settings state;
  // In full screen this is still the place from before Enter.
  const Rect& place = fullScreen.WindowedPlace();
  state.fullScreen = fullScreen.On();
  state.windowX = place.x;
  state.windowY = place.y;
  state.windowWidth = place.width;
  state.windowHeight = place.height;
  state.phosphor = phosphor;
  return SaveSettings(path, WindowEntries(state));
}

}  // namespace kegel
