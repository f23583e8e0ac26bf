#include "hostkit/room/room_notices.h"

namespace kegel {

std::optional<std::string> NoticeOf(const RoomView& view, RoomView::Line line) {
  if (line != RoomView::Line::kRefused) return std::nullopt;
  const int seat = view.RefusedSeat();
  if (view.Why() == "turn") {
    return "niet jouw beurt: " + (seat == 0 ? std::string("de computer") : view.Who(seat)) +
           " is aan de beurt";
  }
  return std::nullopt;
}

}  // namespace kegel
