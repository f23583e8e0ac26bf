/*
 * Builds the title from left to right, returning at the first state that settles its ending.
 */
#include "hosts/window/joined_title.h"

#include "hosts/window/desktop/title_notice.h"

namespace kegel {

std::string JoinedTitle(const RoomView& view, bool connected) {
  std::string title = std::string(TitleNotice::kTitle) + " - kamer " + view.Code();
  if (view.Seat() > 0) title += ", " + view.Who(view.Seat());
  if (view.Seat() == 0) title += ", je kijkt mee";
  if (!connected) return title + " - verbinden...";
  const int asked = view.Answering();
  if (view.Asking().kind == QuestionKind::kNone) return title;
  // Seat 0 watches and an asked of 0 is the computer, so without the first test a watcher would be
  // told it is its turn.
  if (asked > 0 && asked == view.Seat()) return title + " - jij bent aan de beurt";
  if (asked == 0) return title + " - de computer is aan de beurt";
  return title + " - " + view.Who(asked) + " is aan de beurt";
}

}  // namespace kegel
