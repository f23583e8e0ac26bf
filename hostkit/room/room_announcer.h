#pragma once

#include "hostkit/room/room_view.h"
#include "hostkit/speech/announcer.h"

namespace kegel {

// The room's questions and events said by the announcer, as a game of this
// front end's own is said; the events of the game before the front end came
// are learnt, not said.
class RoomAnnouncer final : public RoomView::Listener {
 public:
  explicit RoomAnnouncer(Announcer::Sink say)
      : announcer_([this, say = std::move(say)](const std::string& sentence) {
          if (!quiet_) say(sentence);
        }) {}

  void Asked(const Question& question) override { announcer_.QuestionChanged(question); }
  void Happened(const GameEvent& event, bool live) override {
    quiet_ = !live;
    announcer_.Happened(event);
    quiet_ = false;
  }
  // For the front end's questions (where the pawns are, the last throw ...).
  const Announcer& Get() const { return announcer_; }

 private:
  bool quiet_ = false;
  Announcer announcer_;
};

}  // namespace kegel
