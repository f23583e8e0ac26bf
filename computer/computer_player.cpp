/*
 * Answers key waits for the seats a computer plays, one key press per call. Answer looks at the
 * pending question, gives nothing unless a computer seat is asked, and picks a key by the
 * question's kind, leaving names and moves to helpers. The strategy chooses moves from a Position
 * copied out of the game state. No progress is stored between calls: each answer is worked out
 * again from the watched context and the machine's typed line.
 */
#include "computer/computer_player.h"

#include <algorithm>
#include <string_view>

#include "computer/strategy.h"
#include "pc/text/number_text.h"

namespace kegel {
namespace {

constexpr std::string_view kAnyKey = " ";
constexpr std::string_view kEnterKey = "\r";
constexpr std::string_view kEscKey = "\x1b";
constexpr int kMostNameTries = 9;

Position PositionOf(const GameState& game) {
  Position position;
  position.players = game.PlayerCount;
  position.mover = game.CurrentPlayer;
  position.pawns = game.PawnPosition;
  return position;
}

KeySource::Press Think(std::string_view key) {
  return {std::string(key), false};
}

}  // namespace

// Seats beyond the list share its last level: with one level and first seat 3, seat 4 gives index
// 1, clamped to 0. An empty list makes at() throw.
Level ComputerSeats::LevelOf(int seat, int firstSeat) const {
  const auto index = static_cast<std::size_t>(std::max(0, seat - firstSeat));
  return levels.at(std::min(index, levels.size() - 1));
}

std::string ComputerPlayer::NameOf(int seat) {
  return "Computer " + std::to_string(seat);
}

bool ComputerPlayer::IsComputer(int seat) const {
  const int players = context_->game.PlayerCount;
  // With four players and two computers, seats 3 and 4 pass.
  return seat >= 1 && seat <= players && seat > players - seats_.count;
}

std::optional<KeySource::Press> ComputerPlayer::Answer() {
  if (context_ == nullptr || seats_.count == 0) return std::nullopt;
  const Question& question = context_->machine.Asking();
  // The table's questions (the player count, the quit question, play again)
  // and the colour settings are the people's.
  if (!IsComputer(question.seat)) return std::nullopt;
  switch (question.kind) {
    case QuestionKind::kName:
      return TypeName(question.seat);
    case QuestionKind::kThrow:
      // The throw and every pause of its turn, the win's included.
      return Think(kAnyKey);
    case QuestionKind::kSix:
    case QuestionKind::kPawn:
      return ChooseMove(question.kind == QuestionKind::kSix);
    default:
      return std::nullopt;
  }
}

std::optional<KeySource::Press> ComputerPlayer::TypeName(int seat) const {
  const GameState& game = context_->game;
  // Another player may have taken the name already: then "Computer 3 (2)"...
  std::string name = NameOf(seat);
  // The first round tests the plain name, so the first suffix is 2.
  for (int tries = 2; tries <= kMostNameTries; ++tries) {
    const bool taken =
        std::any_of(game.PlayerName.begin(), game.PlayerName.end(), [&](const std::string& other) {
          return !other.empty() && LowerCase(other) == LowerCase(name);
        });
    if (!taken) break;
    name = NameOf(seat) + " (" + std::to_string(tries) + ")";
  }
  // A person's keys may have gone into the line too: then it starts afresh.
  const std::string& typed = context_->machine.TypedLine();
  // One character per call: after "Comp" comes "u", after "Cat" comes Esc, and after the whole
  // name Enter.
  if (typed == name) return Press{std::string(kEnterKey), true};
  if (!name.starts_with(typed)) return Think(kEscKey);
  return Press{name.substr(typed.size(), 1), !typed.empty()};
}

KeySource::Press ComputerPlayer::ChooseMove(bool sixMenu) const {
  const GameState& game = context_->game;
  const int seat = game.CurrentPlayer;
  const Level level = seats_.LevelOf(seat, std::max(1, game.PlayerCount - seats_.count + 1));
  const int move = kegel::ChooseMove(PositionOf(game), game.DieValue, sixMenu, level);
  // Answering 2 only declines to enter; the pawn is chosen afresh at the kPawn question, with
  // entering ruled out.
  if (sixMenu) return Think(move == kEnter ? "1" : "2");
  return Think(std::to_string(move));
}

}  // namespace kegel
