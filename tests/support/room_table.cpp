/*
 * Plays the game through RoomClient pages by reading question lines and sending keys back.
 * PlayUntil watches one page's question counter, turns a new question into keys with ParseAsked
 * and AnswerOf, and sends them from the page whose seat was asked. The caller's condition is
 * tested before an answer goes out, so a new question that meets it is left unanswered.
 * PlayUntilAsked uses this to halt at a chosen question, and PlayToTheEndAndAgain then sends the
 * keys itself.
 */
#include "tests/support/room_table.h"

#include <algorithm>
#include <sstream>

#include "hostkit/replay/recording.h"

namespace kegel::testing {

AskedLine ParseAsked(const std::string& line) {
  AskedLine asked;
  std::istringstream words(line);
  std::string word, keys;
  words >> word >> asked.kind >> asked.seat >> keys;
  std::size_t start = 0;
  while (start <= keys.size() && keys != "-") {
    // "question pawn 2 1,3,k" gives the keys 1, 3 and k. After the last comma find returns npos,
    // and the oversized count makes substr take the rest.
    const std::size_t comma = keys.find(',', start);
    asked.keys.push_back(keys.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return asked;
}

std::vector<std::string> AnswerOf(const AskedLine& asked, int players, int attempt) {
  const std::string& kind = asked.kind;
  if (kind == "opening" || kind == "title" || kind == "exit" || kind == "throw") return {"space"};
  if (kind == "count") return {std::to_string(players)};
  if (kind == "name") return {"p", std::to_string(asked.seat), "enter"};
  if (kind == "quit" || kind == "again") return {"n"};
  if (kind == "colours") return {"esc"};
  if (kind == "six") return {attempt % 2 == 0 ? "1" : "2"};
  if (kind == "pawn") {
    std::vector<std::string> pawns;
    for (const std::string& key : asked.keys) {
      if (key.size() == 1 && key[0] >= '1' && key[0] <= '4') pawns.push_back(key);
    }
    // With pawns 1, 3 and 4 offered, attempt 4 picks index 4 % 3 = 1, which is pawn 3.
    if (!pawns.empty()) return {pawns[static_cast<std::size_t>(attempt) % pawns.size()]};
  }
  // Kinds not listed above, and a pawn question that offers no pawn, get no keys.
  return {};
}

std::string SeatWord(const std::string& seats, int seat) {
  std::istringstream words(seats);
  std::string word;
  for (int s = 1; s <= seat; ++s) {
    if (!(words >> word)) return "";
  }
  return word;
}

int TableSeat(const std::string& seats) {
  for (int seat = 1; seat <= 4; ++seat) {
    if (SeatWord(seats, seat) == "person") return seat;
  }
  return 0;
}

bool RoomTable::PlayUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  RoomClient* watcher = watcher_ != nullptr ? watcher_ : seats_.front();
  return RunUntil(
      io_,
      [&] {
        if (done()) return true;
        // answered_ outlives the call, so a question answered in an earlier PlayUntil is not
        // answered twice.
        if (watcher->questions == answered_) return false;
        const AskedLine asked = ParseAsked(watcher->question);
        const int seat = asked.seat == 0 ? TableSeat(watcher->seats) : asked.seat;
        RoomClient* page = seat == 0 ? nullptr : seats_[static_cast<std::size_t>(seat - 1)];
        // A question for nobody here now is looked at again after the next
        // message: the seats may change, or the computer answers it.
        if (asked.kind != "none" && (page == nullptr || !page->Open())) return false;
        answered_ = watcher->questions;
        if (asked.kind == "none") return false;
        // A pawn that may not move is asked for again: each pawn question
        // takes the next pawn offered, so that one that can move comes.
        if (asked.kind == "pawn" || asked.kind == "six") ++tries_;
        if (beforeAnswer) beforeAnswer(asked);
        // tries_ has already risen by now, so the first pawn question uses attempt 1 and takes the
        // second pawn when several are offered.
        for (const std::string& key : AnswerOf(asked, players_, tries_)) page->Key(key);
        return false;
      },
      limit);
}

bool RecordingEnded(const std::filesystem::path& recording) {
  const auto read = ReadRecording(recording);
  // A recording that cannot be read counts as not ended.
  return read && read->end.has_value();
}

bool PlayUntilAsked(RoomTable& table, RoomClient& watcher, const std::string& kind, int seat,
                    int times) {
  int seen = 0;
  // Starting from the present count leaves out a question already showing when the call is made.
  std::uint64_t last = watcher.questions;
  return table.PlayUntil(
      [&] {
        if (watcher.questions != last) {
          last = watcher.questions;
          const AskedLine asked = ParseAsked(watcher.question);
          // A throw, not a pause of the turn (which does not offer "k").
          const bool pause = kind == "throw" && std::find(asked.keys.begin(), asked.keys.end(),
                                                          "k") == asked.keys.end();
          if (asked.kind == kind && asked.seat == seat && !pause) ++seen;
        }
        return seen >= times;
      },
      std::chrono::seconds(120));
}

std::string PlayToTheEndAndAgain(boost::asio::io_context& io, unsigned short port,
                                 const std::string& code, std::array<std::string, 2>& tokens) {
  RoomClient first(io);
  RoomClient second(io);
  RoomClient* pages[] = {&first, &second};
  for (std::size_t seat = 0; seat < 2; ++seat) {
    const std::string token = tokens[seat].empty() ? "" : "&token=" + tokens[seat];
    if (!pages[seat]->Enter("127.0.0.1", port, "room=" + code + token)) return "";
    if (tokens[seat].empty()) tokens[seat] = pages[seat]->token;
  }
  const auto asked = [&](const char* kind) {
    return RunUntil(
        io, [&] { return ParseAsked(first.question).kind == kind; }, std::chrono::seconds(10));
  };
  const auto told = [](const RoomClient& page, const std::string& head) {
    for (auto line = page.said.rbegin(); line != page.said.rend(); ++line) {
      if (line->starts_with(head)) return *line;
    }
    return std::string();
  };
  // The null entries keep seats 3 and 4 within the vector that PlayUntil indexes by seat.
  RoomTable table(io, {&first, &second, nullptr, nullptr}, 2);
  if (!PlayUntilAsked(table, first, "throw", 1)) return "";
  // From here on the keys are sent by hand and PlayUntil is not used: AnswerOf would reply "n" to
  // the quit question, where this needs "j".
  first.Key("f10");
  if (!asked("quit")) return "";
  first.Key("j");
  if (!asked("exit")) return "";
  first.Key("space");
  if (!RunUntil(
          io, [&] { return !told(first, "1 ended").empty(); }, std::chrono::seconds(30))) {
    return "";
  }
  first.Send("1 again");
  // The first page asks and the second is watched, so a result shows that the room told the other
  // person too. "1 again " has eight characters, which the substr below removes.
  RunUntil(
      io, [&] { return !told(second, "1 again ").empty(); }, std::chrono::seconds(10));
  const std::string again = told(second, "1 again ");
  return again.empty() ? "" : again.substr(8);
}

}  // namespace kegel::testing
