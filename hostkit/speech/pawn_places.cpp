/*
 * Keeps a table of pawn places up to date by applying game events one at a time, and works out
 * from it where a throw would take a pawn. Events that change no place are passed over. Seats and
 * pawns count from 1 while the table counts from 0, and writes check both numbers first, since the
 * writing accessor itself does not. Reads of an unknown seat or pawn give home.
 */
#include "hostkit/speech/pawn_places.h"

namespace kegel {
namespace {

constexpr int kTrackSquares = 40;

bool Valid(int seat, int pawn) {
  return seat >= 1 && seat <= PawnPlaces::kSeats && pawn >= 1 && pawn <= PawnPlaces::kPawns;
}

}  // namespace

int& PawnPlaces::Place(int seat, int pawn) {
  return places_[static_cast<std::size_t>(seat - 1)][static_cast<std::size_t>(pawn - 1)];
}

int PawnPlaces::At(int seat, int pawn) const {
  if (!Valid(seat, pawn)) return kHome;
  return places_[static_cast<std::size_t>(seat - 1)][static_cast<std::size_t>(pawn - 1)];
}

bool PawnPlaces::OnTrack(int seat, int pawn) const {
  const int place = At(seat, pawn);
  return place != kHome && place != kFinished;
}

void PawnPlaces::Apply(const GameEvent& event) {
  switch (event.kind) {
    case EventKind::kNewGame:
      NewGame();
      return;
    case EventKind::kEntry:
      if (Valid(event.seat, event.pawn)) Place(event.seat, event.pawn) = EntrySquare(event.seat);
      return;
    case EventKind::kMove:
      if (Valid(event.seat, event.pawn)) Place(event.seat, event.pawn) = event.to;
      return;
    case EventKind::kCapture:
      if (Valid(event.owner, event.ownerPawn)) Place(event.owner, event.ownerPawn) = kHome;
      return;
    case EventKind::kHome:
      if (Valid(event.seat, event.pawn)) Place(event.seat, event.pawn) = kFinished;
      return;
    case EventKind::kThrow:
    case EventKind::kWin:
      return;
  }
}

// Seat 2 has last square 10: from 8 a throw of 4 finishes, a throw of 2 stops on 10.
std::optional<int> PawnPlaces::Landing(int seat, int pawn, int value) const {
  const int from = At(seat, pawn);
  const int last = LastSquare(seat);
  // A pawn that has come round to its last square or before it finishes on
  // any throw that takes it past that square.
  if (from + value > last && from <= last) return kFinished;
  // The track is a ring: seat 2 on 38 with a throw of 5 reaches 43, which becomes 3.
  const int to = from + value > kTrackSquares ? from + value - kTrackSquares : from + value;
  for (int other = 1; other <= kPawns; ++other) {
    if (other != pawn && At(seat, other) == to) return std::nullopt;
  }
  return to;
}

}  // namespace kegel
