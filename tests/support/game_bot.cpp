/*
 * Plays whole games by reading the screen as a player would, and checks the rules against what it
 * sees. The feed calls Bot::Next for each batch of commands; Next asks for the characters, for the
 * colours too when pawns must be checked, and then has Answer pick a key by the text shown. Each
 * prompt to throw closes the throw before it: the pawns are read again and compared with the
 * positions kept from the last prompt. Broken rules are gathered as faults in the result and do
 * not by themselves stop the play.
 */
#include "tests/support/game_bot.h"

#include <array>
#include <functional>
#include <istream>
#include <map>
#include <random>
#include <sstream>

#include "frame/program.h"
#include "game/board_geometry.h"
#include "hosts/headless/session.h"
#include "tests/support/command_feed.h"
#include "tests/support/shown_screen.h"
#include "tests/support/test_support.h"

namespace kegel::testing {
namespace {

// Players count from 1, so entry 0 is no player.
const std::array<std::string, 5> kNames = {"", "Anna", "Bob", "Clara", "Dirk"};
const std::string kPastTheTitle = "x y";

// Where every pawn stands, as the board shows it: [player][pawn].
using Positions = std::array<std::array<int, 5>, 5>;
// Must equal no real position, because ReadPawns uses it to tell a pawn's first sighting from a
// second.
constexpr int kUnseen = -1;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A row of the side panel, left of the board, without trailing blanks.
std::string Panel(const ShownScreen& shown, int row) {
  std::string text = shown.Text(row, 1, 30);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool Starts(const std::string& text, const std::string& prefix) {
  // Searching backwards from position 0 tests the start alone.
  return text.rfind(prefix, 0) == 0;
}

// Works as a small state machine: a status line leads to a request for the screen, the screen to
// an answer or to a request for colours, the colours to an answer. The answer runs the program
// again, which brings the next status line.
class Bot {
 public:
  // The clock also seeds the choices, so a clock of 12 seeds with 120 and the same options draw
  // the same random numbers again.
  Bot(const BotOptions& options, std::ostringstream& output)
      : options_(options), output_(output), random_(static_cast<unsigned>(options.clock * 10)) {
    LoadGeometry(board_);
    // Set before the squares' cells are worked out from board_; ReadPawns scans from column 31 to
    // match.
    board_.BoardLeft = 30;
    for (int square = 1; square <= kTrackSquares; ++square) {
      const ScreenCell cell = TrackCell(board_, square);
      // The reverse of TrackCell, to find the square under a digit on the screen.
      squareAt_[{cell.row, cell.column}] = square;
    }
    // The colour alone tells whose pawn a digit is, so these must differ between players; entry 0
    // stands for nobody.
    pawnColours_ = options.adapter == Adapter::kVga
                       ? std::array<int, 5>{-1, 0x0F, 0x0E, 0x02, 0x04}
                       : std::array<int, 5>{-1, 0x07, 0x81, 0x70, 0xF0};
  }

  BotResult result;

  // The next commands, from the answers to the last ones.
  std::string Next() {
    const std::vector<std::string> lines = Lines(output_.str());
    // Emptied so that the next call sees only the answers to the commands returned now.
    output_.str("");
    if (ended_) return "";
    // One key ends the opening and one the title, where the program shows
    // them; the player count question ignores both.
    if (lines.empty()) return Key(kPastTheTitle);
    if (awaitingScreen_) {
      awaitingScreen_ = false;
      ParseCharacters(lines, 0, shown_);
      // The colours tell the pawns apart; they are read only where pawns are
      // checked.
      if (NeedsColours(shown_)) {
        awaitingColours_ = true;
        return "attrs\n";
      }
      return Answer(shown_);
    }
    if (awaitingColours_) {
      awaitingColours_ = false;
      // No run came between the two requests, so these colours belong to the characters already in
      // shown_.
      ParseAttributes(lines, 0, shown_);
      return Answer(shown_);
    }
    const std::string& status = lines.back();
    if (Starts(status, "ended ")) {
      ended_ = true;
      // The exit code is whatever follows the last space of the status line.
      result.exitCode = std::stoi(status.substr(status.rfind(' ') + 1));
      if (!answeredNo_) Fault("the program ended before the players stopped");
      return "";
    }
    if (Starts(status, "running ")) return Key("x");  // an animation waits for any key
    if (!Starts(status, "waiting ")) {
      Fault("unexpected answer " + status);
      ended_ = true;
      return "";
    }
    awaitingScreen_ = true;
    return "screen\n";
  }

 private:
  static std::string Run() { return "run 60\n"; }
  // Every key is followed by a run, whose status line is what the next call of Next looks at.
  // Several names go in one command: "x y" becomes "key x y" and then the run.
  std::string Key(const std::string& names) { return "key " + names + "\n" + Run(); }

  void Fault(const std::string& what) {
    // Capped so that one lasting mistake does not fill the report.
    if (result.faults.size() < 20) {
      result.faults.push_back("clock " + std::to_string(options_.clock) + ", game " +
                              std::to_string(result.gamesWon + 1) + ", throw " +
                              std::to_string(result.throws) + ": " + what);
    }
  }

  int PlayerNamed(const std::string& name) const {
    for (int player = 1; player <= options_.players; ++player) {
      if (kNames[player] == name) return player;
    }
    // 0 matches no player, so callers can treat an unknown name as a mismatch.
    return 0;
  }

  // Every pawn's position from the digits on the board.
  Positions ReadPawns(const ShownScreen& shown) {
    Positions positions;
    for (auto& pawns : positions) pawns.fill(kUnseen);
    for (int row = 2; row <= 24; ++row) {
      for (int column = 31; column <= 79; ++column) {
        const char c = shown.At(row, column);
        // Pawns are drawn as the digits 1 to 4; other characters belong to the board.
        if (c < '1' || c > '4') continue;
        int player = 1;
        while (player <= options_.players && pawnColours_[player] != shown.Attribute(row, column)) {
          ++player;
        }
        // A digit in none of the playing colours is no pawn.
        if (player > options_.players) continue;
        const int pawn = c - '0';
        const ScreenCell cell{row, column};
        int position = kUnseen;
        // Home spots and goal squares are looked up for this very player and pawn, so a pawn drawn
        // on another's spot gets no position and is reported below.
        if (cell == HomeSpot(board_, player, pawn)) {
          position = HomePosition;
        } else if (cell == GoalSquare(board_, player, pawn)) {
          position = FinishedPosition;
        } else if (const auto square = squareAt_.find({row, column}); square != squareAt_.end()) {
          position = square->second;
        }
        if (position == kUnseen) {
          Fault("pawn " + std::string(1, c) + " of player " + std::to_string(player) +
                " drawn off its places at " + std::to_string(row) + "," + std::to_string(column));
        } else if (positions[player][pawn] != kUnseen) {
          Fault("pawn " + std::string(1, c) + " of player " + std::to_string(player) +
                " drawn twice");
        } else {
          positions[player][pawn] = position;
        }
      }
    }
    for (int player = 1; player <= options_.players; ++player) {
      for (int pawn = 1; pawn <= 4; ++pawn) {
        // Each cell holds one character, so a pawn hidden under another shows up here as missing.
        if (positions[player][pawn] == kUnseen) {
          Fault("pawn " + std::to_string(pawn) + " of player " + std::to_string(player) +
                " is not on the board (two pawns on one square?)");
        }
      }
    }
    return positions;
  }

  static int Count(const std::array<int, 5>& pawns, int position) {
    int count = 0;
    for (int pawn = 1; pawn <= 4; ++pawn) count += pawns[pawn] == position ? 1 : 0;
    return count;
  }

  // The pawns of the throw's player that moved, and what became of the others.
  void CheckThrow(const Positions& now) {
    // Judges the last throw from three things gathered since the previous prompt: the thrower, the
    // die and the reported capture. Callers must run this before they reset them.
    const int mover = thrower_;
    const int die = die_;
    int moved = 0;
    for (int pawn = 1; pawn <= 4; ++pawn) {
      const int from = previous_[mover][pawn];
      const int to = now[mover][pawn];
      if (from == to) continue;
      ++moved;
      const int last = board_.LastSquare[mover];
      bool legal = false;
      if (from == HomePosition) {
        // A pawn leaves home only with a six, and only to its player's entry square.
        legal = die == 6 && to == EntrySquare(mover);
        ++result.entries;
      } else if (from != FinishedPosition && to == FinishedPosition) {
        // Passing the last square finishes. With a last square of 40, a pawn on 38 finishes with a
        // 3 (41) but stays on the track with a 2 (40). The second test spares a pawn that has yet
        // to come round: with a last square of 10, a pawn on 38 also exceeds it but does not
        // finish.
        legal = from + die > last && from <= last;
        ++result.finishes;
      } else if (from != FinishedPosition) {
        // An ordinary step is the exact opposite case, and must land where SquareAhead says. A
        // pawn that leaves the finish reaches none of these branches and stays illegal.
        legal = !(from + die > last && from <= last) && to == SquareAhead(from, die);
      }
      if (!legal) {
        Fault("player " + std::to_string(mover) + " pawn " + std::to_string(pawn) + " went from " +
              std::to_string(from) + " to " + std::to_string(to) + " with a " +
              std::to_string(die));
      }
    }
    bool hadTrackPawn = false;
    for (int pawn = 1; pawn <= 4; ++pawn) hadTrackPawn |= OnTrack(previous_[mover][pawn]);
    // One pawn must move, except when the thrower has none on the track and threw no six: with all
    // four at home, a 3 rightly moves nothing.
    if (moved > 1 || (moved == 0 && (hadTrackPawn || die == 6))) {
      Fault("player " + std::to_string(mover) + " moved " + std::to_string(moved) +
            " pawns with a " + std::to_string(die));
    }
    for (int player = 1; player <= options_.players; ++player) {
      if (player == mover) continue;
      for (int pawn = 1; pawn <= 4; ++pawn) {
        const int from = previous_[player][pawn];
        const int to = now[player][pawn];
        // The {0, 0} of a throw without a capture equals no pawn, so any opponent's pawn that went
        // home is then unreported.
        const bool reported = captured_ == std::pair{player, pawn};
        if (from != to && to != HomePosition) Fault("an opponent's pawn moved");
        if ((from != to) != reported) {
          Fault("pawn " + std::to_string(pawn) + " of player " + std::to_string(player) +
                (reported ? " was reported beaten but is not at home" : " went home unreported"));
        }
      }
    }
  }

  void CheckThrowPrompt(const ShownScreen& shown) {
    const std::string first = Panel(shown, 1);
    const std::string suffix = " is aan de beurt";
    // The name is what stands before the suffix; a row with the suffix alone names nobody.
    const int player = first.size() > suffix.size() && first.ends_with(suffix)
                           ? PlayerNamed(first.substr(0, first.size() - suffix.size()))
                           : 0;
    if (player == 0) {
      Fault("row 1 names no player: " + first);
      return;
    }
    const Positions now = ReadPawns(shown);
    // A thrower of 0 means a new game, with no earlier positions to compare.
    if (thrower_ != 0) {
      CheckThrow(now);
      // A six throws again, otherwise the turn passes on and wraps: with three players, 2 gives 2
      // % 3 + 1 = 3, and 3 gives 3 % 3 + 1 = 1.
      const int expected = die_ == 6 ? thrower_ : thrower_ % options_.players + 1;
      if (player != expected) Fault("player " + std::to_string(player) + " throws out of turn");
    } else {
      if (player != 1) Fault("the first throw is not player 1's");
      for (int p = 1; p <= options_.players; ++p) {
        if (Count(now[p], HomePosition) != 4) Fault("a game starts with pawns away from home");
      }
    }
    // The counts in the panel must agree with the pawns counted on the board.
    const std::string home = std::to_string(Count(now[player], HomePosition));
    const std::string finished = std::to_string(Count(now[player], FinishedPosition));
    if (Panel(shown, 2) != "en heeft" || Panel(shown, 3) != " " + home + " pionnen thuis staan" ||
        Panel(shown, 4) != " " + finished + " pionnen zijn binnen") {
      Fault("status lines " + Panel(shown, 3) + " / " + Panel(shown, 4) + " for " + home +
            " at home and " + finished + " finished");
    }
    for (int p = 1; p <= options_.players; ++p) {
      if (Count(now[p], FinishedPosition) == 4) Fault("play goes on after a win");
    }
    // This board becomes the starting point for judging the coming throw, so it is stored only
    // after the old one has been used.
    previous_ = now;
    thrower_ = player;
    die_ = 0;
    captured_ = {0, 0};
    ++result.throws;
  }

  // The die value on row 10 and the face in the die box.
  void ReadDie(const ShownScreen& shown) {
    const std::string thrown = Panel(shown, 10);
    // Most questions can come without this row; die_ then keeps its value.
    if (!Starts(thrown, "Je gooide ")) return;
    const int value = std::stoi(thrown.substr(10));
    // Pips by cell, rows 6 to 8, columns 3, 6 and 9.
    static const std::array<std::array<const char*, 3>, 7> kGrid = {{
        {"", "", ""},
        {"   ", " o ", "   "},
        {"o  ", "   ", "  o"},
        {"o  ", " o ", "  o"},
        {"o o", "   ", "o o"},
        {"o o", " o ", "o o"},
        {"o o", "o o", "o o"},
    }};
    // Returns before the value is used as an index into kGrid.
    if (value < 1 || value > 6) {
      Fault("thrown " + thrown);
      return;
    }
    for (int i = 0; i < 3; ++i) {
      // Three cells make one row of pips: a 5 must read "o o", " o ", "o o" from top to bottom.
      const std::string pips = {shown.At(6 + i, 3), shown.At(6 + i, 6), shown.At(6 + i, 9)};
      if (pips != kGrid[value][i]) Fault("the die does not show " + std::to_string(value));
    }
    die_ = value;
  }

  // Picks a pawn from the list on rows 12 to 15.
  std::string ChoosePawnKey(const ShownScreen& shown) {
    std::vector<int> listed;
    for (int pawn = 1; pawn <= 4; ++pawn) {
      const std::string expected = " " + std::to_string(pawn) + "  Pion " + std::to_string(pawn);
      // Pawn 1 is listed on row 12 and pawn 4 on row 15; a pawn that is not offered leaves its row
      // different.
      if (Panel(shown, 11 + pawn) == expected) listed.push_back(pawn);
    }
    if (listed.size() < 2) Fault("a choice between fewer than two pawns");
    // At most two stray keys a throw, a limit shared with the menu after a six, so that fiddling
    // cannot hold up the game for long.
    if (options_.fiddle && wrongKeys_ < 2 && random_() % 4 == 0) {
      ++wrongKeys_;
      return std::to_string(1 + random_() % 9);
    }
    std::vector<int> candidates;
    for (int pawn : listed) {
      // Leaves out the pawn just refused, so the bot does not keep asking for the same impossible
      // move.
      if (pawn != refusedPawn_) candidates.push_back(pawn);
    }
    // If the refused pawn is all there is, it is tried again; if nothing was listed, a fixed key
    // avoids a remainder by zero.
    if (candidates.empty()) candidates = listed;
    if (candidates.empty()) return "1";
    chosenPawn_ = candidates[random_() % candidates.size()];
    return std::to_string(chosenPawn_);
  }

  std::string ColourSettingsKey(const ShownScreen& shown) {
    // Seven random keys at most, then escape until the settings close.
    if (colourKeys_++ > 6) return "esc";
    if (Starts(shown.Text(25, 2, 20), "Welke kleur")) {
      // Of eight equally likely picks, 0 to 4 give the keys 1 to 5, 5 gives s, and 6 and 7 give
      // escape.
      const unsigned pick = random_() % 8;
      if (pick < 5) return std::to_string(pick + 1);
      return pick == 5 ? "s" : "esc";
    }
    return random_() % 3 == 0 ? "esc" : (random_() % 2 == 0 ? "kp4" : "kp6");
  }

  static bool NeedsColours(const ShownScreen& shown) {
    // These must stay the screens on which Answer reads the pawns; on another screen the colours
    // would be stale.
    return (Panel(shown, 7) == "Druk op een toets" && Panel(shown, 8) == "om te gooien") ||
           Panel(shown, 20) == "JE HEBT GEWONNEN!!!";
  }

  std::string Answer(const ShownScreen& shown) {
    // Keys that change nothing, again and again: the game is stuck.
    repeats_ = shown.rows == lastRows_ ? repeats_ + 1 : 0;
    lastRows_ = shown.rows;
    if (repeats_ > 100) {
      Fault("the game does not go on from: " + Panel(shown, 11));
      ended_ = true;
      return "";
    }
    // Done for every screen, so that the die is known by the time the move is checked.
    ReadDie(shown);
    if (answeredNo_) return Key("x");  // the exit page
    if (Starts(shown.Text(25, 2, 20), "Welke kleur") ||
        Starts(shown.Text(25, 2, 20), "Verander de kleuren")) {
      return Key(ColourSettingsKey(shown));
    }
    // From here on the first matching text decides, so the order of these tests matters when a
    // screen shows more than one of them.
    const std::string row1 = shown.Trimmed(1);
    if (row1 == "Hoeveel spelers?") return Key(std::to_string(options_.players));
    // The name asked last stands on the lowest row that asks one.
    for (int player = options_.players; player >= 1; --player) {
      if (Starts(shown.Trimmed(player), "Speler " + std::to_string(player) + " , mag ik")) {
        return "type " + kNames[player] + "\n" + Key("enter");
      }
    }
    if (Panel(shown, 21) == "Nog een keer J/N") {
      // The win is already counted: with two games asked for, the first win gives 1 < 2 and
      // another game, the second 2 < 2 and the end.
      const bool again = result.gamesWon < options_.games;
      answeredNo_ = !again;
      if (again) {
        // Makes the next prompt count as the first of a new game.
        thrower_ = 0;
        die_ = 0;
      }
      return Key(again ? "j " + kPastTheTitle : "n");
    }
    if (Panel(shown, 20) == "JE HEBT GEWONNEN!!!") {
      const Positions now = ReadPawns(shown);
      // No prompt follows the winning throw, so it is checked here.
      CheckThrow(now);
      if (Count(now[thrower_], FinishedPosition) != 4) Fault("a win without four pawns home");
      ++result.gamesWon;
      thrower_ = 0;
      return Key("x");
    }
    if (Panel(shown, 19) == "Je hebt 6 gegooid dus") {
      // This text proves a six by itself, whatever row 10 shows.
      die_ = 6;
      return Key("x");
    }
    // The report's place varies, so the closing line is searched for and the pawn and owner are
    // read from the row above it.
    for (int row = 15; row <= 18; ++row) {
      if (Panel(shown, row) == "ligt eruit!!") {
        const std::string report = Panel(shown, row - 1);
        const std::size_t of = report.find(" van ");
        if (!Starts(report, "Pion ") || of == std::string::npos) {
          Fault("capture report " + report);
        } else {
          // In "Pion 3 van X", " van " is found at 6, so the name starts at 11, and the number is
          // read from 5 up to the space.
          captured_ = {PlayerNamed(report.substr(of + 5)), std::stoi(report.substr(5))};
        }
        ++result.captures;
        return Key("x");
      }
    }
    if (Starts(Panel(shown, 16), "Pion ") && Panel(shown, 16).ends_with(" verzet")) {
      return Key("x");
    }
    if (Panel(shown, 15).ends_with(" is binnen!!")) return Key("x");
    if (Panel(shown, 16) == "Dat kan niet, daar") {
      ++result.refusals;
      // Kept until the next throw or refusal, for ChoosePawnKey to avoid.
      refusedPawn_ = chosenPawn_;
      return Key("x");
    }
    if (Panel(shown, 11) == "Wat doe je") {
      ++result.sixMenus;
      // The 9 is no choice the bot counts on; it is sent only while no stray key has been used in
      // this throw.
      if (options_.fiddle && wrongKeys_++ == 0) return Key("9");
      return Key(random_() % 2 == 0 ? "1" : "2");
    }
    if (Panel(shown, 11) == "Welke pion verplaats je?") return Key(ChoosePawnKey(shown));
    if (Panel(shown, 11) == "Jammer, maar helaas!!!") return Key("x");
    if (Panel(shown, 7) == "Druk op een toets" && Panel(shown, 8) == "om te gooien") {
      CheckThrowPrompt(shown);
      // What follows counts per throw, so it starts afresh at each prompt.
      wrongKeys_ = 0;
      refusedPawn_ = 0;
      chosenPawn_ = 0;
      colourKeys_ = 0;
      if (options_.fiddle) {
        // One prompt in sixteen opens the colour settings, and one in sixteen sends other keys
        // before the x.
        const unsigned pick = random_() % 16;
        if (pick == 0) {
          ++result.colourSettings;
          return Key("k");
        }
        if (pick == 1) return Key("f10 n x");
      }
      return Key("x");
    }
    // Counted over the whole run, not in a row, so it also includes openings and titles that come
    // by here.
    if (++unknownScreens_ > 50) {
      Fault("no known question on the screen: " + row1);
      ended_ = true;
      return "";
    }
    return Key("x");  // the opening and the title end on any key
  }

  // Held by reference, as is the output: both must outlive the bot.
  const BotOptions& options_;
  std::ostringstream& output_;
  // The standard fixes this generator's numbers for a given seed, and plain remainders of them
  // give the same choices with every standard library.
  std::mt19937 random_;
  BoardGeometry board_;
  std::map<std::pair<int, int>, int> squareAt_;
  std::array<int, 5> pawnColours_{};
  ShownScreen shown_;
  // At most one of these two flags is set: it says what the answers to the last batch contain.
  bool awaitingScreen_ = false;
  bool awaitingColours_ = false;
  bool ended_ = false;
  bool answeredNo_ = false;
  int unknownScreens_ = 0;
  std::array<std::string, 25> lastRows_;
  int repeats_ = 0;
  // The board at the last prompt to throw, meaningful only while thrower_ is not 0.
  Positions previous_{};
  int thrower_ = 0;  // whose throw the bot is watching; 0 before the first
  int die_ = 0;
  // The player and pawn last reported beaten, or zeros.
  std::pair<int, int> captured_{0, 0};
  int wrongKeys_ = 0;
  int refusedPawn_ = 0;
  int chosenPawn_ = 0;
  int colourKeys_ = 0;
};

}  // namespace

BotResult PlayWithBot(const BotOptions& options) {
  const std::filesystem::path directory = MakeTemporaryDirectory();
  for (const char* name : {"MUZIEK", "KLEUR"}) {
    std::filesystem::copy_file(ShippedData() / name, directory / name);
  }
  HeadlessOptions headless;
  headless.adapter = options.adapter;
  headless.clockSeconds = options.clock;
  headless.gameDirectory = directory;
  std::ostringstream output;
  std::ostringstream errors;
  // The bot reads and empties the very stream the session writes to.
  Bot bot(options, output);
  CommandFeed feed([&bot] { return bot.Next(); });
  std::istream input(&feed);
  {
    HeadlessSession session(headless, RunProgram, input, output, errors);
    // The exit code comes from the session's "ended" line, as read by the bot, not from this call.
    session.Run();
  }
  std::filesystem::remove_all(directory);
  BotResult result = bot.result;
  // Anything on standard error counts as a fault, even if the games themselves went well.
  if (!errors.str().empty()) result.faults.push_back("standard error: " + errors.str());
  return result;
}

}  // namespace kegel::testing
