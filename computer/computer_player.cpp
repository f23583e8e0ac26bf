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
constexpr int kPanelWidth = 30;
constexpr int kMostNameTries = 9;

// The code page 437 text of `row`, columns `first` to `last`.
std::string Text(const VideoFrame& frame, int row, int first = 1, int last = kTextColumns) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(
        frame.cells[static_cast<std::size_t>((row - 1) * kTextColumns + column - 1)].ch);
  }
  return text;
}

bool Shows(const VideoFrame& frame, int row, std::string_view text, int column = 1) {
  return Text(frame, row, column).starts_with(text);
}

bool PanelBlank(const VideoFrame& frame, int firstRow, int lastRow) {
  for (int row = firstRow; row <= lastRow; ++row) {
    const std::string text = Text(frame, row, 1, kPanelWidth);
    if (text.find_first_not_of(' ') != std::string::npos) return false;
  }
  return true;
}

// Rows 12 to 15 hold nothing but the list of pawns to choose from.
bool ShowsPawnList(const VideoFrame& frame) {
  for (int pawn = 1; pawn <= kPawnsPerPlayer; ++pawn) {
    std::string text = Text(frame, 11 + pawn, 1, kPanelWidth);
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty() && text + " " != PrintedForm(pawn) + " Pion" + PrintedForm(pawn)) {
      return false;
    }
  }
  return true;
}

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

Level ComputerSeats::LevelOf(int seat, int firstSeat) const {
  const auto index = static_cast<std::size_t>(std::max(0, seat - firstSeat));
  return levels.at(std::min(index, levels.size() - 1));
}

std::string ComputerPlayer::NameOf(int seat) {
  return "Computer " + std::to_string(seat);
}

bool ComputerPlayer::IsComputer(int seat) const {
  const int players = context_->game.PlayerCount;
  return seat >= 1 && seat <= players && seat > players - seats_.count;
}

std::optional<KeySource::Press> ComputerPlayer::Answer() {
  if (context_ == nullptr || seats_.count == 0) return std::nullopt;
  VideoFrame frame;
  context_->machine.Screen().Snapshot(frame);
  if (frame.mode != 0) return std::nullopt;
  // The line input of a name is the one wait that shows the cursor.
  if (frame.cursorShown) return TypeName(frame);
  return PlayTurn(frame);
}

std::optional<KeySource::Press> ComputerPlayer::TypeName(const VideoFrame& frame) const {
  const GameState& game = context_->game;
  // Names are asked in seat order; the seat being asked has none yet.
  int seat = 1;
  while (seat <= game.PlayerCount && !game.PlayerName[seat].empty()) ++seat;
  if (!IsComputer(seat)) return std::nullopt;
  // Another player may have taken the name already: then "Computer 3 (2)"...
  std::string name = NameOf(seat);
  for (int tries = 2; tries <= kMostNameTries; ++tries) {
    const bool taken =
        std::any_of(game.PlayerName.begin(), game.PlayerName.end(), [&](const std::string& other) {
          return !other.empty() && LowerCase(other) == LowerCase(name);
        });
    if (!taken) break;
    name = NameOf(seat) + " (" + std::to_string(tries) + ")";
  }
  // What has been typed so far stands between the prompt's "? " and the cursor.
  const std::string row = Text(frame, seat);
  const std::size_t prompt = row.find("? ");
  if (frame.cursorRow != seat || prompt == std::string::npos ||
      frame.cursorColumn < static_cast<int>(prompt) + 3) {
    return Think(kEscKey);
  }
  const std::string typed =
      row.substr(prompt + 2, static_cast<std::size_t>(frame.cursorColumn) - prompt - 3);
  if (typed == name) return Press{std::string(kEnterKey), true};
  if (!name.starts_with(typed)) return Think(kEscKey);
  return Press{name.substr(typed.size(), 1), !typed.empty()};
}

std::optional<KeySource::Press> ComputerPlayer::PlayTurn(const VideoFrame& frame) const {
  const GameState& game = context_->game;
  const int seat = game.CurrentPlayer;
  if (!IsComputer(seat)) return std::nullopt;
  // Someone else's question on the screen: the quit question, the colour
  // settings, a failure; or the replay question, which is for the people.
  if (!Shows(frame, 1, game.PlayerName[seat] + " is aan de beurt") ||
      Shows(frame, 23, "Stoppen Ja / Nee ?") || Shows(frame, 25, "Welke kleur", 2) ||
      Shows(frame, 25, "Verander de kleuren", 2) || Shows(frame, 21, "Nog een keer J/N")) {
    return std::nullopt;
  }
  const Position position = PositionOf(game);
  const Level level = seats_.LevelOf(seat, std::max(1, game.PlayerCount - seats_.count + 1));
  const bool nothingBelow = PanelBlank(frame, 16, 22);
  if (Shows(frame, 11, "Wat doe je") && nothingBelow) {
    const int move = ChooseMove(position, game.DieValue, true, level);
    return Think(move == kEnter ? "1" : "2");
  }
  if (Shows(frame, 11, "Welke pion verplaats je?") && nothingBelow && ShowsPawnList(frame)) {
    return Think(std::to_string(ChooseMove(position, game.DieValue, false, level)));
  }
  // Every other wait of its turn is a pause for any key: the throw, the
  // messages after it, the win.
  return Think(kAnyKey);
}

}  // namespace kegel
