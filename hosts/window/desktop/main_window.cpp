/*
 * Chooses where the window goes from the displays' usable areas and the remembered place, then
 * creates it there, hidden, with its icon and smallest size.
 */
#include "hosts/window/desktop/main_window.h"

#include <vector>

#include "hosts/window/desktop/sdl_video.h"
#include "hosts/window/desktop/title_notice.h"
#include "hosts/window/desktop/window_place.h"
#include "hosts/window/picture/window_icon.h"

namespace kegel {
namespace {

Rect FromSdl(const SDL_Rect& rect) {
  return {rect.x, rect.y, rect.w, rect.h};
}

Rect StartingPlace(const WindowOptions& options) {
  std::vector<Rect> screens;
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect usable{};
    // A display whose usable area SDL cannot give is left out, so a remembered place on it counts
    // as off every screen.
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0) screens.push_back(FromSdl(usable));
  }
  if (options.place) {
    if (auto place = RememberedPlace(*options.place, screens)) return *place;
  }
  // With no screen known, a 640 x 480 area at the origin stands in, which gives a window of 576 x
  // 432 at 32, 24.
  return DefaultWindowPlace(screens.empty() ? Rect{0, 0, 640, 480} : screens.front());
}

}  // namespace

Result<WindowPointer> MakeMainWindow(const WindowOptions& options) {
  const Rect place = StartingPlace(options);
  // Made hidden, so that a window that starts full screen is never seen at
  // its desktop place first.
  WindowPointer window(
      SDL_CreateWindow(TitleNotice::kTitle, place.x, place.y, place.width, place.height,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
  if (!window) return Error{SdlError()};
  SetWindowIcon(window.get());
  SDL_SetWindowMinimumSize(window.get(), kSmallestWindowWidth, kSmallestWindowHeight);
  return window;
}

}  // namespace kegel
