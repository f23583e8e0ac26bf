#include "platform/sdl/presenter.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace kegel {
namespace {

// The blink phases of the 70 Hz text display, 32 frames each, counted
// exactly so that the wake-up for a flip never comes early.
constexpr std::int64_t kDisplayHz = 70;
constexpr std::int64_t kBlinkFrames = 32;
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

void Check(int result, const char* what) {
  if (result != 0) throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// Only the text screen blinks: its blinking characters and its cursor.
bool SomethingBlinks(const VideoFrame& frame) {
  if (frame.mode != 0) return false;
  if (frame.cursorShown) return true;
  return std::any_of(frame.cells.begin(), frame.cells.end(),
                     [](const Cell& cell) { return (cell.attr & 0x80) != 0; });
}

SDL_Rect ToSdl(const Rect& rect) {
  return {rect.x, rect.y, rect.width, rect.height};
}

void DestroyTexture(SDL_Texture*& texture) {
  if (texture != nullptr) SDL_DestroyTexture(texture);
  texture = nullptr;
}

}  // namespace

Presenter::Presenter(SDL_Renderer* renderer) : renderer_(renderer), start_(Clock::now()) {}

Presenter::~Presenter() {
  Reset();
}

void Presenter::Reset() {
  DestroyTexture(source_);
  DestroyTexture(scaled_);
  haveFrame_ = false;
}

double Presenter::Seconds(Clock::time_point when) const {
  return std::chrono::duration<double>(when - start_).count();
}

int Presenter::MillisecondsToNextBlink() const {
  if (!blinks_) return -1;
  const Clock::time_point now = Clock::now();
  const std::int64_t nanos =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now - start_).count();
  const std::int64_t phase = nanos * kDisplayHz / (kBlinkFrames * kNanosPerSecond);
  const std::int64_t flip =
      ((phase + 1) * kBlinkFrames * kNanosPerSecond + kDisplayHz - 1) / kDisplayHz;
  // Rounded up and a millisecond late, so the flip has surely happened.
  const auto wait =
      std::chrono::ceil<std::chrono::milliseconds>(std::chrono::nanoseconds(flip) - (now - start_));
  return static_cast<int>(wait.count()) + 1;
}

void Presenter::Update(const Video& video, bool redraw) {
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
  if (visible != blinkVisible_) render = true;
  blinkVisible_ = visible;
  if (render) {
    RenderFrame(frame_, blinkVisible_, image_);
    Upload();
    haveFrame_ = true;
  }
  if (render || redraw) Draw();
}

SDL_Texture* Presenter::Texture(SDL_Texture*& texture, int width, int height, int access,
                                SDL_ScaleMode scaling) {
  if (texture != nullptr) {
    int oldWidth = 0;
    int oldHeight = 0;
    Check(SDL_QueryTexture(texture, nullptr, nullptr, &oldWidth, &oldHeight), "SDL_QueryTexture");
    if (oldWidth == width && oldHeight == height) return texture;
    DestroyTexture(texture);
  }
  texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, width, height);
  if (texture == nullptr) Check(-1, "SDL_CreateTexture");
  Check(SDL_SetTextureScaleMode(texture, scaling), "SDL_SetTextureScaleMode");
  return texture;
}

void Presenter::Upload() {
  SDL_Texture* source = Texture(source_, image_.width, image_.height, SDL_TEXTUREACCESS_STREAMING,
                                SDL_ScaleModeNearest);
  Check(SDL_UpdateTexture(source, nullptr, image_.pixels.data(),
                          image_.width * static_cast<int>(sizeof(std::uint32_t))),
        "SDL_UpdateTexture");
}

void Presenter::Draw() {
  int windowWidth = 0;
  int windowHeight = 0;
  Check(SDL_GetRendererOutputSize(renderer_, &windowWidth, &windowHeight),
        "SDL_GetRendererOutputSize");
  const DisplayLayout layout =
      LayOutDisplay(windowWidth, windowHeight, image_.width, image_.height);
  SDL_Texture* shown = source_;
  if (!layout.IntegerScaled(image_.width, image_.height) &&
      SDL_RenderTargetSupported(renderer_) == SDL_TRUE) {
    // Nearest-neighbour to whole multiples first, then smoothly the last bit
    // of the way: sharp pixels of even size at any window size.
    shown = Texture(scaled_, image_.width * layout.prescaleX, image_.height * layout.prescaleY,
                    SDL_TEXTUREACCESS_TARGET, SDL_ScaleModeLinear);
    Check(SDL_SetRenderTarget(renderer_, shown), "SDL_SetRenderTarget");
    Check(SDL_RenderCopy(renderer_, source_, nullptr, nullptr), "SDL_RenderCopy");
  }
  Check(SDL_SetRenderTarget(renderer_, nullptr), "SDL_SetRenderTarget");
  Check(SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE), "SDL_SetRenderDrawColor");
  Check(SDL_RenderClear(renderer_), "SDL_RenderClear");
  const std::uint32_t border = BorderColour(frame_);
  Check(SDL_SetRenderDrawColor(renderer_, static_cast<std::uint8_t>(border >> 16),
                               static_cast<std::uint8_t>(border >> 8),
                               static_cast<std::uint8_t>(border), SDL_ALPHA_OPAQUE),
        "SDL_SetRenderDrawColor");
  const SDL_Rect borderRect = ToSdl(layout.border);
  Check(SDL_RenderFillRect(renderer_, &borderRect), "SDL_RenderFillRect");
  const SDL_Rect picture = ToSdl(layout.picture);
  Check(SDL_RenderCopy(renderer_, shown, nullptr, &picture), "SDL_RenderCopy");
  SDL_RenderPresent(renderer_);
  ++framesShown_;
}

}  // namespace kegel
