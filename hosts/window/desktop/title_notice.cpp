/*
 * Puts a notice in the title and notes when it ends on a steady clock; the event loop waits no
 * longer than that and then has the plain title restored.
 */
#include "hosts/window/desktop/title_notice.h"

#include <algorithm>
#include <cstdint>

namespace kegel {
namespace {

constexpr auto kNoticeTime = std::chrono::seconds(3);

}  // namespace

void TitleNotice::Show(const std::string& text) {
  SDL_SetWindowTitle(window_, (std::string(kTitle) + ": " + text).c_str());
  end_ = Clock::now() + kNoticeTime;
}

int TitleNotice::MillisecondsToEnd() const {
  if (!end_) return -1;
  // Rounded up so that the wait does not end just before the notice is due: 0.4 ms left gives 1,
  // not 0.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*end_ - Clock::now());
  return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

void TitleNotice::EndIfDue() {
  if (!end_ || Clock::now() < *end_) return;
  end_.reset();
  SDL_SetWindowTitle(window_, kTitle);
}

}  // namespace kegel
