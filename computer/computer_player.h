#pragma once

#include <optional>
#include <string>
#include <vector>

#include "computer/level.h"
#include "game/program_context.h"
#include "hostkit/input/key_source.h"

namespace kegel {

// Which seats the computer plays: the last `count` of the game's seats, each
// at its level (one level for all, or one per computer seat in seat order).
struct ComputerSeats {
  int count = 0;
  std::vector<Level> levels{Level::kGood};

  Level LevelOf(int seat, int firstSeat) const;
};

// Computer players at the keyboard.  At a key wait it reads the question the
// game asks and the game state to see the board, and when the question is one
// of its seats' (its name, a throw, the six menu, the choice of a pawn, the
// pauses of its turn) it answers with the key a person would press.  It never answers the player
// count, the quit question, the colour settings, the replay question or the exit page, and it
// changes nothing: its keys go through the keyboard like everyone's.
class ComputerPlayer final : public KeySource {
 public:
  explicit ComputerPlayer(ComputerSeats seats) : seats_(std::move(seats)) {}

  // The game being played, or nothing between two starts.
  void Watch(const ProgramContext* context) { context_ = context; }

  std::optional<Press> Answer() override;

  // Whether it plays seat `seat` of the game being played (none between two
  // starts, nor before the player count is known).
  bool Plays(int seat) const { return context_ != nullptr && IsComputer(seat); }

  // The name it gives seat `seat` when no one else has taken it.
  static std::string NameOf(int seat);

 private:
  bool IsComputer(int seat) const;
  std::optional<Press> TypeName(int seat) const;
  Press ChooseMove(bool sixMenu) const;

  ComputerSeats seats_;
  const ProgramContext* context_ = nullptr;
};

}  // namespace kegel
