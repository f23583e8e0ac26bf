/*
 * Chooses the Dutch sentences for a player in a room from the state of the view, which neither
 * function changes. NoticeOf looks back at a line the view has already taken, so it needs the
 * holders copied before that line to see a change; NoComputerAt looks ahead, before a seat is
 * given away.
 */
#include "hostkit/room/room_notices.h"

namespace kegel {

std::optional<std::string> NoticeOf(const RoomView& view, RoomView::Line line,
                                    const std::array<RoomView::Holder, 4>& seatsBefore) {
  if (line == RoomView::Line::kSeats) {
    // Said as the answer to the keys that give a free seat to the computer.
    for (int seat = 1; seat <= 4; ++seat) {
      const auto at = static_cast<std::size_t>(seat - 1);
      // Only a step from free to computer counts; when several seats take it in one line, the
      // lowest is told.
      if (seatsBefore[at] == RoomView::Holder::kFree &&
          view.Seats()[at] == RoomView::Holder::kComputer) {
        return "de computer speelt op plaats " + std::to_string(seat);
      }
    }
    return std::nullopt;
  }
  if (line != RoomView::Line::kRefused) return std::nullopt;
  const int seat = view.RefusedSeat();
  if (view.Why() == "turn") {
    return "niet jouw beurt: " + (seat == 0 ? std::string("de computer") : view.Who(seat)) +
           " is aan de beurt";
  }
  if (view.Why() == "computer") {
    return "de kamer geeft plaats " + std::to_string(seat) + " niet aan de computer";
  }
  return std::nullopt;
}

std::optional<std::string> NoComputerAt(const RoomView& view, int seat) {
  if (view.Seat() < 0) return "nog geen verbinding met de kamer";
  if (view.Seat() == 0) return "je kijkt mee: alleen spelers geven plaatsen aan de computer";
  if (view.Ended()) return "het spel is afgelopen";
  if (view.Started()) return "het spel is begonnen: de computer neemt geen plaatsen meer";
  if (view.TableSeat() != view.Seat()) {
    return "alleen " + view.Who(view.TableSeat()) + " geeft plaatsen aan de computer";
  }
  // The range test comes first, so a seat outside 1 to 4 never reaches the index.
  if (seat < 1 || seat > 4 ||
      view.Seats()[static_cast<std::size_t>(seat - 1)] != RoomView::Holder::kFree) {
    return "plaats " + std::to_string(seat) + " is niet vrij";
  }
  return std::nullopt;
}

}  // namespace kegel
