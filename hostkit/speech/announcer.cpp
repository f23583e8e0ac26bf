/*
 * Turns the questions and events a game reports into Dutch sentences, and answers queries about
 * its state. QuestionChanged and Happened take the lock, update what is remembered and pass a
 * built sentence to Say, which stores it and hands it to the sink. The query methods take the same
 * lock and only return text, so they leave the stored sentence alone. The private helpers do no
 * locking and count on their caller to hold the mutex, which is not recursive. A throw has to be
 * reported before the pawn question that follows it, because the choices are worked out from the
 * remembered throw.
 */
#include "hostkit/speech/announcer.h"

#include <algorithm>

#include "hostkit/input/key_names.h"

namespace kegel {
namespace {

// "a", "a en b", "a, b en c".
std::string Listed(const std::vector<std::string>& items, const std::string& last) {
  // No items give an empty text, and a single item comes back without any separator.
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " " + last + " " : ", ";
    text += items[i];
  }
  return text;
}

std::string Square(int square) {
  return "veld " + std::to_string(square);
}

std::string Place(int place) {
  if (place == PawnPlaces::kHome) return "thuis";
  if (place == PawnPlaces::kFinished) return "binnen";
  return "op " + Square(place);
}

// A key as a player would name it: the character itself, else its name
// with a capital, F10 in capitals.
std::string Spoken(const std::string& key) {
  // One-character names keep their case, so the key k is read out as k, while a longer name such
  // as enter would become Enter.
  std::string name = NameOfKey(key);
  if (name.size() > 1 && name[0] == 'f' && name[1] >= '0' && name[1] <= '9') {
    name[0] = 'F';
  } else if (name.size() > 1 && name[0] >= 'a' && name[0] <= 'z') {
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
  }
  return name;
}

}  // namespace

void Announcer::Say(std::string sentence) {
  // Stored before the sink is called, so LastSentence can repeat it even when no sink is set.
  last_ = std::move(sentence);
  if (say_) say_(last_);
}

void Announcer::QuestionChanged(const Question& question) {
  std::lock_guard lock(mutex_);
  // Kept even when the kind is kNone, so that KeysAsked knows nothing is being asked; the last
  // sentence then stays as it was.
  asking_ = question;
  if (question.kind == QuestionKind::kNone) return;
  // Only a throw question with a seat moves the turn. throwSeat_ stays, so after seat 1 throws and
  // seat 2 is asked, LastThrow still names seat 1.
  if (question.kind == QuestionKind::kThrow && question.seat > 0) turnSeat_ = question.seat;
  Say(QuestionSentence(question));
}

void Announcer::Happened(const GameEvent& event) {
  std::lock_guard lock(mutex_);
  if (event.kind == EventKind::kNewGame) {
    // The names must be in place before EventSentence runs, since it looks players up through
    // Name.
    names_ = event.names;
    turnSeat_ = 0;
    throwSeat_ = 0;
    lastThrow_ = 0;
  }
  if (event.kind == EventKind::kThrow) {
    turnSeat_ = event.seat;
    throwSeat_ = event.seat;
    lastThrow_ = event.value;
  }
  // Said before the places move, so a sentence can say where a pawn was.
  const std::string sentence = EventSentence(event);
  places_.Apply(event);
  Say(sentence);
}

std::string Announcer::Name(int seat) const {
  // Seats count from 1. A seat outside the list, or one asked for before any game, falls back to
  // its number.
  if (seat >= 1 && seat <= static_cast<int>(names_.size())) {
    return names_[static_cast<std::size_t>(seat - 1)];
  }
  return "Speler " + std::to_string(seat);
}

// Leaves out pawns that are not on the track, but does name one whose move is refused, with the
// reason.
std::string Announcer::PawnChoices(int seat) const {
  std::vector<std::string> choices;
  for (int pawn = 1; pawn <= PawnPlaces::kPawns; ++pawn) {
    if (!places_.OnTrack(seat, pawn)) continue;
    const std::string which = "pion " + std::to_string(pawn);
    const auto landing = places_.Landing(seat, pawn, lastThrow_);
    if (!landing) {
      choices.push_back(which + " kan niet, daar staat er al een van jou");
    } else if (*landing == PawnPlaces::kFinished) {
      choices.push_back(which + " komt binnen");
    } else {
      choices.push_back(which + " gaat naar " + Square(*landing));
    }
  }
  std::string text = Listed(choices, "en");
  // Each choice starts with "pion", so capitalising the sentence means replacing its first letter
  // by P.
  if (!text.empty()) text[0] = 'P';
  return text;
}

std::string Announcer::QuestionSentence(const Question& question) const {
  switch (question.kind) {
    case QuestionKind::kOpening:
      return "De opening: druk op een toets.";
    case QuestionKind::kTitle:
      return "Kegelrace: druk op een toets om te beginnen.";
    case QuestionKind::kExit:
      return "Druk op een toets om te eindigen.";
    case QuestionKind::kCount:
      return "Hoeveel spelers? Druk op 2, 3 of 4.";
    case QuestionKind::kName:
      return "Speler " + std::to_string(question.seat) +
             ", mag ik je naam even? Typ hem en druk op Enter.";
    case QuestionKind::kThrow: {
      // The key "k" among those asked for decides whether the sentence names the player or is just
      // the short prompt.
      const bool colours =
          std::find(question.keys.begin(), question.keys.end(), "k") != question.keys.end();
      if (colours) return Name(question.seat) + " is aan de beurt: druk op een toets om te gooien.";
      return "Druk op een toets.";
    }
    case QuestionKind::kPawn:
      return "Welke pion verplaats je? " + PawnChoices(question.seat) + ".";
    case QuestionKind::kSix:
      // The entry square depends on the seat: seat 3 gives 10 * (3 - 1) + 1, so "veld 21".
      return "Wat doe je? 1: een pion die thuis staat in het spel brengen op " +
             Square(PawnPlaces::EntrySquare(question.seat)) +
             ", 2: een pion in het veld verplaatsen.";
    case QuestionKind::kColours:
      return "De kleuren: 1 tot 5 kiest wat, 4 en 6 veranderen de kleur, s bewaart, Esc gaat "
             "terug.";
    case QuestionKind::kQuit:
      return "Stoppen Ja / Nee ?";
    case QuestionKind::kAgain:
      return "Nog een keer J/N";
    case QuestionKind::kNone:
      break;
  }
  return "";
}

std::string Announcer::EventSentence(const GameEvent& event) const {
  // Built for every kind, even those that do not use it; Name's range check covers events without
  // a valid seat.
  const std::string pawn = "Pion " + std::to_string(event.pawn) + " van " + Name(event.seat);
  switch (event.kind) {
    case EventKind::kNewGame:
      return "Een nieuw spel met " + Listed(event.names, "en") + ".";
    case EventKind::kThrow: {
      std::string sentence = Name(event.seat) + " gooit " + std::to_string(event.value) + ".";
      // The remark depends on where the thrower's pawns stand. With two at home and two finished,
      // a 4 adds "Jammer, maar helaas!!!" and a 6 adds "Hoppa!!!"; with a pawn on the track
      // neither is added.
      bool onTrack = false;
      bool atHome = false;
      for (int p = 1; p <= PawnPlaces::kPawns; ++p) {
        onTrack = onTrack || places_.OnTrack(event.seat, p);
        atHome = atHome || places_.At(event.seat, p) == PawnPlaces::kHome;
      }
      if (!onTrack && event.value != 6) sentence += " Jammer, maar helaas!!!";
      if (!onTrack && atHome && event.value == 6) sentence += " Hoppa!!!";
      return sentence;
    }
    case EventKind::kEntry:
      return pawn + " komt in het spel op " + Square(PawnPlaces::EntrySquare(event.seat)) + ".";
    case EventKind::kMove:
      return pawn + " verzet van " + Square(event.from) + " naar " + Square(event.to) + ".";
    case EventKind::kCapture:
      // Names the pawn that was hit and its owner, not the pawn that hit it.
      return "Pion " + std::to_string(event.ownerPawn) + " van " + Name(event.owner) +
             " ligt eruit!!";
    case EventKind::kHome:
      return pawn + " is binnen!!";
    case EventKind::kWin:
      return Name(event.seat) + " heeft gewonnen!!!";
  }
  return "";
}

// A name question carries the seat being named, not the one to play, so the turn counts there.
// Gives 0 when no seat is known yet.
int Announcer::SeatAsked() const {
  return asking_.seat > 0 && asking_.kind != QuestionKind::kName ? asking_.seat : turnSeat_;
}

// Ends without a full stop, so that AllPawns can join several seats with semicolons.
std::string Announcer::PawnsOf(int seat) const {
  std::vector<std::string> pawns;
  for (int pawn = 1; pawn <= PawnPlaces::kPawns; ++pawn) {
    pawns.push_back("pion " + std::to_string(pawn) + " " + Place(places_.At(seat, pawn)));
  }
  return Name(seat) + ": " + Listed(pawns, "en");
}

std::string Announcer::MyPawns() const {
  std::lock_guard lock(mutex_);
  if (names_.empty()) return "Er is nog geen spel.";
  const int seat = SeatAsked();
  // Happens after a new game has started but before a throw question or a throw has set the turn.
  if (seat == 0) return "Er is nog niemand aan de beurt.";
  return PawnsOf(seat) + ".";
}

std::string Announcer::AllPawns() const {
  std::lock_guard lock(mutex_);
  if (names_.empty()) return "Er is nog geen spel.";
  std::vector<std::string> seats;
  for (int seat = 1; seat <= static_cast<int>(names_.size()); ++seat) {
    seats.push_back(PawnsOf(seat));
  }
  std::string text;
  for (const std::string& seat : seats) text += (text.empty() ? "" : "; ") + seat;
  return text + ".";
}

std::string Announcer::LastThrow() const {
  std::lock_guard lock(mutex_);
  // 0 stands for no throw yet, and a new game sets it back to that.
  if (lastThrow_ == 0) return "Er is nog niet gegooid.";
  return Name(throwSeat_) + " gooide " + std::to_string(lastThrow_) + ".";
}

std::string Announcer::KeysAsked() const {
  std::lock_guard lock(mutex_);
  if (asking_.kind == QuestionKind::kNone) return "Het spel vraagt nu niets.";
  // Text entry goes first: listing single keys would not help someone typing a name.
  if (asking_.text) return "Typ een naam en druk op Enter.";
  std::vector<std::string> keys;
  for (const std::string& key : asking_.keys) keys.push_back(Spoken(key));
  if (asking_.anyKey) {
    if (keys.empty()) return "Druk op een toets.";
    return "Toetsen: " + Listed(keys, "of") + ", of een andere toets.";
  }
  if (keys.empty()) return "Het spel vraagt nu geen toets.";
  return "Toetsen: " + Listed(keys, "of") + ".";
}

std::string Announcer::LastSentence() const {
  std::lock_guard lock(mutex_);
  return last_.empty() ? "Er is nog niets gezegd." : last_;
}

}  // namespace kegel
