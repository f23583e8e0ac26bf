/*
 * Carries the machine's screen to the window in stages and skips those whose input has not
 * changed. Show copies the frame when its generation moved and renders it into image_,
 * NoteChangedRows compares that with previous_ and widens stale_, and Draw has the stale rows
 * scaled into the texture before it paints the window. stale_ links rendering and drawing: it
 * collects rows until ScaleStaleRows takes them over. A failing SDL call throws DrawingFailed from
 * deep inside, and Update turns it into the returned Error.
 */
#include "platform/sdl/presenter.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kegel {
namespace {

// The blink phases of the 70 Hz text display, 32 frames each, counted
// exactly so that the wake-up for a flip never comes early.
constexpr std::int64_t kDisplayHz = 70;
constexpr std::int64_t kBlinkFrames = 32;
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
constexpr std::uint32_t kBlack = 0xFF000000;

// An SDL call that failed while drawing; Update turns it into its Error.
struct DrawingFailed {
  std::string sentence;
};

void Check(int result, const char* what) {
  if (result != 0) throw DrawingFailed{std::string(what) + ": " + SDL_GetError()};
}

// Only the text screen blinks: its blinking characters and its cursor.
bool SomethingBlinks(const VideoFrame& frame) {
  if (frame.mode != screen_mode::kText) return false;
  if (frame.cursorShown) return true;
  // Bit 7 of a cell's attribute marks a blinking character.
  return std::any_of(frame.cells.begin(), frame.cells.end(),
                     [](const Cell& cell) { return (cell.attr & 0x80) != 0; });
}

SDL_Rect ToSdl(const Rect& rect) {
  return {rect.x, rect.y, rect.width, rect.height};
}

// Fills `outer` except `inner` (which lies within it) with `colour`: the
// window is covered once, black frame, border and picture, and not cleared
// first, which at full screen saves a pass over every pixel.
void FillAround(SDL_Renderer* renderer, const Rect& outer, const Rect& inner,
                std::uint32_t colour) {
  Check(SDL_SetRenderDrawColor(renderer, static_cast<std::uint8_t>(colour >> 16),
                               static_cast<std::uint8_t>(colour >> 8),
                               static_cast<std::uint8_t>(colour), SDL_ALPHA_OPAQUE),
        "SDL_SetRenderDrawColor");
  const int innerRight = inner.x + inner.width;
  const int innerBottom = inner.y + inner.height;
  // The strips above and below take the full width, those at the sides only the height of `inner`,
  // so no pixel is filled twice.
  const SDL_Rect strips[] = {
      {outer.x, outer.y, outer.width, inner.y - outer.y},
      {outer.x, innerBottom, outer.width, outer.y + outer.height - innerBottom},
      {outer.x, inner.y, inner.x - outer.x, inner.height},
      {innerRight, inner.y, outer.x + outer.width - innerRight, inner.height},
  };
  Check(SDL_RenderFillRects(renderer, strips, 4), "SDL_RenderFillRects");
}

}  // namespace

Presenter::Presenter(SDL_Renderer* renderer) : renderer_(renderer), start_(Clock::now()) {}

Presenter::~Presenter() {
  Reset();
}

void Presenter::Reset() {
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  picture_ = nullptr;
  // Makes the next Show copy and render the screen even if its generation is unchanged; the
  // missing texture then has every row scaled again.
  haveFrame_ = false;
}

void Presenter::NoteChangedRows() {
  if (image_.width != previous_.width || image_.height != previous_.height) {
    stale_ = {0, image_.height};
    return;
  }
  const auto width = static_cast<std::size_t>(image_.width);
  auto differs = [&](int row) {
    const std::size_t at = static_cast<std::size_t>(row) * width;
    return std::memcmp(image_.pixels.data() + at, previous_.pixels.data() + at,
                       width * sizeof(std::uint32_t)) != 0;
  };
  int first = 0;
  while (first < image_.height && !differs(first)) ++first;
  if (first == image_.height) return;
  int end = image_.height;
  while (!differs(end - 1)) --end;
  // Rows from an earlier picture may still be waiting, so the new ones are joined to them and not
  // put in their place. One range holds both: 10 to 20 waiting and 40 to 45 changed give 10 to 45,
  // with the rows between scaled as well.
  stale_ = stale_.first < stale_.end
               ? SharpScaler::Rows{std::min(stale_.first, first), std::max(stale_.end, end)}
               : SharpScaler::Rows{first, end};
}

double Presenter::Seconds(Clock::time_point when) const {
  return std::chrono::duration<double>(when - start_).count();
}

int Presenter::MillisecondsToNextBlink() const {
  if (!blinks_) return -1;
  const Clock::time_point now = Clock::now();
  const std::int64_t nanos =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now - start_).count();
  // A phase lasts 32/70 s, about 457 ms. At 500 ms the phase is 1 and the next flip falls at 64/70
  // s, about 914.3 ms; the remaining 414.3 ms round up to 415, and 416 is returned.
  const std::int64_t phase = nanos * kDisplayHz / (kBlinkFrames * kNanosPerSecond);
  const std::int64_t flip =
      ((phase + 1) * kBlinkFrames * kNanosPerSecond + kDisplayHz - 1) / kDisplayHz;
  // Rounded up and a millisecond late, so the flip has surely happened.
  const auto wait =
      std::chrono::ceil<std::chrono::milliseconds>(std::chrono::nanoseconds(flip) - (now - start_));
  return static_cast<int>(wait.count()) + 1;
}

Result<void> Presenter::Update(const Video& video, bool redraw) {
  try {
    Show(video, redraw);
  } catch (const DrawingFailed& failed) {
    return Error{failed.sentence};
  }
  return {};
}

void Presenter::Show(const Video& video, bool redraw) {
  bool render = !haveFrame_;
  // The generation is read before the copy: a change made during the copy
  // then shows at the next update.
  const std::uint64_t generation = video.Generation();
  if (render || generation != generation_) {
    generation_ = generation;
    video.Snapshot(frame_);
    blinks_ = SomethingBlinks(frame_);
    render = true;
  }
  const bool visible = !blinks_ || BlinkVisible(Seconds(Clock::now()));
  // A flip alone renders the copy already held, without taking a new one from the machine.
  if (visible != blinkVisible_) render = true;
  blinkVisible_ = visible;
  if (render) {
    // Swapping saves a copy of all pixels: the last picture becomes previous_, and RenderFrame
    // gets the older buffer to write over. NoteChangedRows has to run after both.
    std::swap(image_, previous_);
    RenderFrame(frame_, blinkVisible_, image_);
    haveFrame_ = true;
    NoteChangedRows();
  }
  if (render || redraw) Draw();
}

SDL_Texture* Presenter::PictureTexture(int width, int height) {
  if (picture_ != nullptr) {
    int oldWidth = 0;
    int oldHeight = 0;
    Check(SDL_QueryTexture(picture_, nullptr, nullptr, &oldWidth, &oldHeight), "SDL_QueryTexture");
    if (oldWidth == width && oldHeight == height) return picture_;
    SDL_DestroyTexture(picture_);
  }
  // A new texture shows nothing of the picture yet, so all rows have to be scaled into it.
  stale_ = {0, image_.height};
  // The pixels are opaque (0xFFRRGGBB): copied without blending, which in
  // software is several times as fast.
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               width, height);
  if (picture_ == nullptr) Check(-1, "SDL_CreateTexture");
  Check(SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE), "SDL_SetTextureBlendMode");
  return picture_;
}

void Presenter::ScaleStaleRows(int width, int height) {
  if (!scaler_.PreparedFor(image_.width, image_.height, width, height)) {
    scaler_.Prepare(image_.width, image_.height, width, height);
    stale_ = {0, image_.height};
  }
  SDL_Texture* texture = PictureTexture(width, height);
  // Asked only now because both steps above can mark the whole picture as stale. The result is in
  // rows of the scaled picture, while stale_ counts rows of image_.
  const SharpScaler::Rows rows = scaler_.RowsShowing(stale_);
  stale_ = {};
  // Nothing is waiting, as when the window was merely uncovered; the texture still holds the whole
  // picture.
  if (rows.first >= rows.end) return;
  const SDL_Rect area{0, rows.first, width, rows.end - rows.first};
  void* pixels = nullptr;
  int pitch = 0;
  // Locked pixels are for writing only and their old content is not kept, so the area covers just
  // the rows that Scale fills. `pixels` points to the first locked row, not to the top of the
  // texture, and the pitch comes in bytes, which is why it is divided into pixels below.
  Check(SDL_LockTexture(texture, &area, &pixels, &pitch), "SDL_LockTexture");
  scaler_.Scale(image_.pixels.data(), static_cast<std::uint32_t*>(pixels),
                pitch / static_cast<int>(sizeof(std::uint32_t)), rows);
  SDL_UnlockTexture(texture);
}

void Presenter::Draw() {
  int windowWidth = 0;
  int windowHeight = 0;
  Check(SDL_GetRendererOutputSize(renderer_, &windowWidth, &windowHeight),
        "SDL_GetRendererOutputSize");
  const DisplayLayout layout =
      LayOutDisplay(windowWidth, windowHeight, image_.width, image_.height);
  const Rect& picture = layout.picture;
  const bool visible = picture.width > 0 && picture.height > 0;
  // When the window leaves no room for a picture, nothing is scaled and the stale rows wait for a
  // later draw.
  if (visible) ScaleStaleRows(picture.width, picture.height);
  // From the outside in: black between the window's edge and the border, then the border's colour
  // up to the picture.
  FillAround(renderer_, Rect{0, 0, windowWidth, windowHeight}, layout.border, kBlack);
  FillAround(renderer_, layout.border, picture, BorderColour(frame_));
  if (visible) {
    const SDL_Rect target = ToSdl(picture);
    Check(SDL_RenderCopy(renderer_, picture_, nullptr, &target), "SDL_RenderCopy");
  }
  SDL_RenderPresent(renderer_);
  ++framesShown_;
}

}  // namespace kegel
