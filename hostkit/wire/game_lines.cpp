/*
 * Reads a question or a game event back from one line of text. Both readers split the line at
 * spaces, look the first word up in a table and turn the rest into numbers or key names. They are
 * strict: an unknown word, a wrong number of words or a malformed number gives nothing rather than
 * a half-filled result.
 */
#include "hostkit/wire/game_lines.h"

#include <charconv>
#include <string>
#include <vector>

#include "hostkit/input/key_names.h"

namespace kegel {
namespace {

// The result has at least one part, so words[0] exists even for an empty line; "a,,b" gives three
// parts, the middle one empty. The parts are views into `text` and are valid only as long as its
// characters are.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// The whole text must be a decimal number that fits an int: "12" gives 12, while "12x", "+5", an
// empty text and an overflowing number give nothing. A minus sign is accepted, so callers check
// the range where it matters.
std::optional<int> Number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// QuestionFromText knows only the kinds listed here, so a kind left out is refused even if
// KindName has a word for it.
constexpr QuestionKind kKinds[] = {
    QuestionKind::kNone,  QuestionKind::kOpening, QuestionKind::kTitle, QuestionKind::kExit,
    QuestionKind::kCount, QuestionKind::kName,    QuestionKind::kThrow, QuestionKind::kPawn,
    QuestionKind::kSix,   QuestionKind::kColours, QuestionKind::kQuit,  QuestionKind::kAgain};

// An event's word and how many numbers follow it.
struct EventWord {
  std::string_view word;
  EventKind kind;
  std::size_t numbers;
};
// The counts guard the indexing in EventFromText: a case there that reads numbers[3] needs an
// entry with 4.
constexpr EventWord kEvents[] = {
    {"throw", EventKind::kThrow, 2},    {"enter", EventKind::kEntry, 2},
    {"move", EventKind::kMove, 4},      {"capture", EventKind::kCapture, 4},
    {"home", EventKind::kHome, 2},      {"win", EventKind::kWin, 1},
    {"newgame", EventKind::kNewGame, 0}};

}  // namespace

std::optional<Question> QuestionFromText(std::string_view text) {
  const std::vector<std::string_view> words = Split(text, ' ');
  if (words.size() != 3) return std::nullopt;
  Question question;
  bool known = false;
  for (const QuestionKind kind : kKinds) {
    if (KindName(kind) == words[0]) {
      question.kind = kind;
      known = true;
    }
  }
  const auto seat = Number(words[1]);
  if (!known || !seat || *seat < 0 || *seat > 4) return std::nullopt;
  question.seat = *seat;
  // A lone "-" stands for a question that lists no keys.
  if (words[2] == "-") return question;
  // "any" and "text" set flags and are tested before the key names; one unknown name refuses the
  // whole question.
  for (const std::string_view name : Split(words[2], ',')) {
    if (name == "any") {
      question.anyKey = true;
    } else if (name == "text") {
      question.text = true;
    } else if (const auto key = KeyFromName(name)) {
      question.keys.push_back(*key);
    } else {
      return std::nullopt;
    }
  }
  return question;
}

// For "move 2 1 11 17" the five words match the entry with 4 numbers, giving seat 2, pawn 1, from
// 11 and to 17.
std::optional<GameEvent> EventFromText(std::string_view text) {
  const std::vector<std::string_view> words = Split(text, ' ');
  for (const EventWord& known : kEvents) {
    if (words[0] != known.word || words.size() != known.numbers + 1) continue;
    std::vector<int> numbers;
    for (std::size_t i = 1; i < words.size(); ++i) {
      const auto number = Number(words[i]);
      if (!number) return std::nullopt;
      numbers.push_back(*number);
    }
    GameEvent event;
    event.kind = known.kind;
    // Must return before the seat is read, because `numbers` is empty for this event.
    if (known.kind == EventKind::kNewGame) return event;
    event.seat = numbers[0];
    switch (known.kind) {
      case EventKind::kThrow:
        event.value = numbers[1];
        break;
      case EventKind::kMove:
        event.pawn = numbers[1];
        event.from = numbers[2];
        event.to = numbers[3];
        break;
      case EventKind::kCapture:
        event.pawn = numbers[1];
        event.owner = numbers[2];
        event.ownerPawn = numbers[3];
        break;
      case EventKind::kEntry:
      case EventKind::kHome:
        event.pawn = numbers[1];
        break;
      case EventKind::kWin:
      case EventKind::kNewGame:
        break;
    }
    return event;
  }
  return std::nullopt;
}

}  // namespace kegel
