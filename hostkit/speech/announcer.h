#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "hostkit/speech/pawn_places.h"
#include "pc/asking.h"
#include "pc/machine.h"

namespace kegel {

// Says in short Dutch sentences what the game asks and what happens in it,
// one sentence for each event and each question, for a player who cannot
// see the screen.  It learns the game only from what the machine tells its
// observers (the players' names come with a new game, where the pawns stand
// follows from the moves), never from the screen.  It also answers the
// questions a player asks the front end: where the pawns are, the last
// throw, the keys the game asks for, and the last sentence once more.
//
// The machine tells it on the program's thread; the questions may come from
// any other thread.
class Announcer final : public Machine::Observer {
 public:
  using Sink = std::function<void(const std::string&)>;

  // `say` is called with each sentence as it comes, under the announcer's
  // lock: it must not call back into the announcer.
  explicit Announcer(Sink say) : say_(std::move(say)) {}

  void QuestionChanged(const Question& question) override;
  void Happened(const GameEvent& event) override;

  // The answers to the front end's questions, each one sentence.
  std::string MyPawns() const;
  std::string AllPawns() const;
  std::string LastThrow() const;
  std::string KeysAsked() const;
  std::string LastSentence() const;

 private:
  void Say(std::string sentence);
  std::string QuestionSentence(const Question& question) const;
  std::string EventSentence(const GameEvent& event) const;
  std::string PawnChoices(int seat) const;
  std::string PawnsOf(int seat) const;
  std::string Name(int seat) const;
  int SeatAsked() const;

  mutable std::mutex mutex_;
  Sink say_;
  std::vector<std::string> names_;
  PawnPlaces places_;
  Question asking_;
  int turnSeat_ = 0;   // the seat whose turn it is
  int throwSeat_ = 0;  // the seat that threw last, which a new turn keeps
  int lastThrow_ = 0;
  std::string last_;
};

}  // namespace kegel
