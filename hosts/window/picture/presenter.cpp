/*
 * Brings the window up to date in three stages: take a new frame if there is one, render it and
 * find which areas of the picture differ, then scale those areas into the window's surface.
 * Present runs the stages in this order and passes the areas on in changed_; Draw adds what the
 * surface itself needs, such as margins after a resize. Failed SDL calls travel as an exception up
 * to Update, which returns them as an Error.
 */
#include "hosts/window/picture/presenter.h"

#include <algorithm>
#include <array>
#include <string>

#include "hostkit/time/display_times.h"
#include "hosts/window/picture/image_changes.h"
#include "hosts/window/picture/text_box.h"

namespace kegel {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000;

// An SDL call that failed while drawing; Update turns it into its Error.
struct DrawingFailed {
  std::string sentence;
};

// For SDL calls that return 0 on success. SDL_GetError is read at once, before another call can
// replace its message.
void Check(int result, const char* what) {
  if (result != 0) throw DrawingFailed{std::string(what) + ": " + SDL_GetError()};
}

// The renderer's pixels, 0xFFRRGGBB, go into a surface of these formats as
// they are.
bool TakesPixelsAsTheyAre(const SDL_Surface& surface) {
  // The first format has no alpha and ignores the top byte, so the renderer's 0xFF there does no
  // harm.
  const std::uint32_t format = surface.format->format;
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// The four strips of `outer` around `inner`, which lies within it.
std::array<SDL_Rect, 4> StripsAround(const Rect& outer, const Rect& inner) {
  // The top and bottom strips take the full width and the side strips only the inner height, so no
  // corner is filled twice. Outer {0, 0, 100, 80} and inner {10, 5, 80, 60} give {0, 0, 100, 5},
  // {0, 65, 100, 15}, {0, 5, 10, 60} and {90, 5, 10, 60}.
  const int innerRight = inner.x + inner.width;
  const int innerBottom = inner.y + inner.height;
  return {{
      {outer.x, outer.y, outer.width, inner.y - outer.y},
      {outer.x, innerBottom, outer.width, outer.y + outer.height - innerBottom},
      {outer.x, inner.y, inner.x - outer.x, inner.height},
      {innerRight, inner.y, outer.x + outer.width - innerRight, inner.height},
  }};
}

void FillAround(SDL_Surface& surface, const Rect& outer, const Rect& inner, std::uint32_t colour) {
  const auto strips = StripsAround(outer, inner);
  // Each cast keeps the low 8 bits of the shifted colour: red, green, then blue.
  const std::uint32_t mapped =
      SDL_MapRGB(surface.format, static_cast<std::uint8_t>(colour >> 16),
                 static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour));
  Check(SDL_FillRects(&surface, strips.data(), static_cast<int>(strips.size()), mapped),
        "SDL_FillRects");
}

// Locks a surface that needs it while it is drawn on.
class SurfaceLock {
 public:
  // If locking fails this throws, and the destructor does not run for a lock that was never taken.
  // Once locked, the surface is also unlocked when drawing throws.
  explicit SurfaceLock(SDL_Surface& surface) : surface_(surface) {
    if (SDL_MUSTLOCK(&surface_)) Check(SDL_LockSurface(&surface_), "SDL_LockSurface");
  }
  ~SurfaceLock() {
    if (SDL_MUSTLOCK(&surface_)) SDL_UnlockSurface(&surface_);
  }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

 private:
  SDL_Surface& surface_;
};

}  // namespace

Presenter::Presenter(WindowSurface& surface) : surface_(surface), start_(Clock::now()) {}

double Presenter::Seconds(Clock::time_point when) const {
  return std::chrono::duration<double>(when - start_).count();
}

// The frame goes into shown_ itself, so rendering and the border colour find it where they find
// the machine's frames. heldChanged_ makes the next Present render it once.
void Presenter::Hold(const VideoFrame& frame) {
  shown_.Frame() = frame;
  held_ = true;
  heldChanged_ = true;
}

void Presenter::SetOverlay(std::vector<std::string> lines) {
  // Setting the same lines again costs no drawing. An empty list after a filled one is a change,
  // which takes the box away.
  if (lines == overlay_) return;
  overlay_ = std::move(lines);
  overlayChanged_ = true;
}

int Presenter::MillisecondsToNextBlink() const {
  if (held_ || !shown_.Blinks()) return -1;
  const Clock::time_point now = Clock::now();
  const auto shown = std::chrono::duration_cast<std::chrono::nanoseconds>(now - start_);
  // Rounded up and a millisecond late, so the flip has surely happened.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(NextBlinkFlip(shown) - shown);
  return static_cast<int>(wait.count()) + 1;
}

Result<void> Presenter::Update(const Video& video, bool redraw) {
  try {
    Present(video, redraw);
  } catch (const DrawingFailed& failed) {
    return Error{failed.sentence};
  }
  return {};
}

void Presenter::Present(const Video& video, bool redraw) {
  bool render = heldChanged_;
  heldChanged_ = false;
  // A held frame must skip this update, which would bring the machine's screen back.
  if (!held_) render = shown_.Update(video, Seconds(Clock::now()));
  if (render) changed_ = RenderChanges();
  if (!overlay_.empty() && (render || overlayChanged_)) {
    // The box changes rarely: the whole picture is drawn with it.
    composed_ = image_;
    DrawTextBox(composed_, overlay_);
    // The areas found by rendering say nothing about where the box was or is, so they give way to
    // the whole picture.
    changed_.assign(1, Rect{0, 0, image_.width, image_.height});
  } else if (overlayChanged_) {
    // The box has just gone: the plain picture is drawn over all of it.
    changed_.assign(1, Rect{0, 0, image_.width, image_.height});
  }
  // A render may find no changed area, yet Draw still has to run, since the border colour may be
  // new.
  const bool draw = render || redraw || overlayChanged_;
  overlayChanged_ = false;
  if (draw) Draw(redraw);
  changed_.clear();
}

std::vector<Rect> Presenter::RenderChanges() {
  VideoFrame& frame = shown_.Frame();
  const bool pixelMode = frame.mode != screen_mode::kText;
  if (pixelMode && frame.mode == renderedMode_ && frame.width == image_.width &&
      frame.height == image_.height && PixelColours(frame) == renderedColours_) {
    // The same graphics screen in the same colours: only the pixels whose
    // colour numbers changed are rendered again.
    std::vector<Rect> changed =
        ChangedAreas(frame.pixels, renderedPixels_, frame.width, frame.height);
    for (const Rect& area : changed) {
      RenderPixelArea(frame, area.x, area.y, area.width, area.height, image_);
    }
    // Kept without a copy: a graphics screen never renders again without a
    // fresh snapshot (it has nothing that blinks), which refills the frame.
    std::swap(renderedPixels_, frame.pixels);
    return changed;
  }
  // Text screens, and graphics screens whose mode, size or colours changed, are rendered in full.
  // The comparison has to come before the swap, which makes the new picture image_ and leaves the
  // old one's memory for the next render.
  RenderFrame(frame, shown_.BlinkVisible(), rendered_);
  std::vector<Rect> changed = ChangedAreas(rendered_, image_);
  std::swap(rendered_, image_);
  // Set for text too, so that a graphics screen coming after it is rendered in full and not
  // compared with stale colour numbers.
  renderedMode_ = frame.mode;
  if (pixelMode) {
    renderedColours_ = PixelColours(frame);
    renderedPixels_ = frame.pixels;
  }
  return changed;
}

void Presenter::DrawMargins(SDL_Surface& surface, bool borderOnly) {
  if (!borderOnly) {
    FillAround(surface, Rect{0, 0, surface.w, surface.h}, layout_.border, kBlack);
  }
  FillAround(surface, layout_.border, layout_.picture, border_);
}

void Presenter::DrawPicture(SDL_Surface& surface, const Rect& area) {
  const Rect& picture = layout_.picture;
  // The spans count rows and columns of the scaled picture from its own corner. With the picture
  // at x 40, columns 32 to 64 become a target at x 72 that is 32 wide.
  const SharpScaler::Span rows = scaler_.RowsShowing({area.y, area.y + area.height});
  const SharpScaler::Span columns = scaler_.ColumnsShowing({area.x, area.x + area.width});
  if (rows.Empty() || columns.Empty()) return;
  const SDL_Rect target{picture.x + columns.first, picture.y + rows.first,
                        columns.end - columns.first, rows.end - rows.first};
  if (TakesPixelsAsTheyAre(surface)) {
    // SDL gives the pitch in bytes, and a row may be longer than its visible pixels; `out` steps
    // in pixels of 4 bytes, so the pitch is divided.
    const int pitch = surface.pitch / static_cast<int>(sizeof(std::uint32_t));
    auto* out = static_cast<std::uint32_t*>(surface.pixels) +
                static_cast<std::ptrdiff_t>(target.y) * pitch + target.x;
    scaler_.Scale(Picture().pixels.data(), out, pitch, rows, columns);
  } else {
    // staging_ is laid out like the whole scaled picture, with picture.width pixels to a row, so
    // an area has its own fixed place in it and only that area is converted.
    const std::ptrdiff_t at =
        static_cast<std::ptrdiff_t>(rows.first) * picture.width + columns.first;
    scaler_.Scale(Picture().pixels.data(), staging_.data() + at, picture.width, rows, columns);
    auto* out = static_cast<std::uint8_t*>(surface.pixels) +
                static_cast<std::ptrdiff_t>(target.y) * surface.pitch +
                static_cast<std::ptrdiff_t>(target.x) * surface.format->BytesPerPixel;
    Check(SDL_ConvertPixels(target.w, target.h, SDL_PIXELFORMAT_ARGB8888, staging_.data() + at,
                            picture.width * static_cast<int>(sizeof(std::uint32_t)),
                            surface.format->format, out, surface.pitch),
          "SDL_ConvertPixels");
  }
  areas_.push_back(target);
}

void Presenter::Draw(bool repaint) {
  const Result<SDL_Surface*> pixels = surface_.Pixels();
  if (!pixels) throw DrawingFailed{pixels.Why()};
  SDL_Surface& surface = **pixels;
  const DisplayLayout layout = LayOutDisplay(surface.w, surface.h, image_.width, image_.height);
  const std::uint32_t border = BorderColour(shown_.Frame());
  // A new surface holds nothing yet; a new layout moves everything.
  repaint = repaint || &surface != drawnOn_ || surface.w != drawnWidth_ ||
            surface.h != drawnHeight_ || layout != layout_;
  // Compared before border_ is overwritten below, as the surface, its size and the layout were
  // compared above; otherwise no change would ever be seen.
  const bool borderChanged = border != border_;
  drawnOn_ = &surface;
  drawnWidth_ = surface.w;
  drawnHeight_ = surface.h;
  layout_ = layout;
  border_ = border;
  const Rect& picture = layout.picture;
  const bool visible = picture.width > 0 && picture.height > 0;
  // The scaler is prepared again only when one of the sizes changes, not for each drawing.
  if (visible && !scaler_.PreparedFor(image_.width, image_.height, picture.width, picture.height)) {
    scaler_.Prepare(image_.width, image_.height, picture.width, picture.height);
  }
  const auto pictureSize = static_cast<std::size_t>(picture.width * picture.height);
  if (!TakesPixelsAsTheyAre(surface) && staging_.size() != pictureSize) {
    staging_.assign(pictureSize, 0);
  }
  areas_.clear();
  {
    // The block ends the lock before the surface is shown.
    const SurfaceLock lock(surface);
    // Without a repaint the black outside is still in place, so only the border is filled.
    if (repaint || borderChanged) DrawMargins(surface, !repaint);
    if (visible && repaint) {
      DrawPicture(surface, {0, 0, image_.width, image_.height});
    } else if (visible) {
      for (const Rect& area : changed_) DrawPicture(surface, area);
    }
  }
  // One rectangle for the whole surface replaces the area DrawPicture noted, because the margins
  // were drawn as well.
  if (repaint) {
    areas_.assign(1, SDL_Rect{0, 0, surface.w, surface.h});
  } else if (borderChanged) {
    // The picture's own areas stay in the list, and the four border strips join them.
    const auto strips = StripsAround(layout.border, picture);
    areas_.insert(areas_.end(), strips.begin(), strips.end());
  }
  // Nothing was drawn, so nothing is shown and the count of frames stays as it is.
  if (areas_.empty()) return;
  if (const Result<void> shown = surface_.Show(areas_); !shown) throw DrawingFailed{shown.Why()};
  ++framesShown_;
}

}  // namespace kegel
