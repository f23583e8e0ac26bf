#include "hosts/page/remote_room.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "hostkit/wire/game_lines.h"
#include "hostkit/wire/kept_changes.h"
#include "hostkit/wire/screen_wire.h"
#include "hosts/page/page_bridge.h"

namespace kegel {
namespace {

// The largest message a room sends: a whole pixel screen and its head.
constexpr std::size_t kLargestMessage = 2 << 20;

std::unique_ptr<RemoteRoom>& Instance() {
  static std::unique_ptr<RemoteRoom> room;
  return room;
}

}  // namespace

RemoteRoom::RemoteRoom()
    : announcer_([this](const std::string& sentence) {
        if (!quiet_) kegel_page_announce(sentence.c_str());
      }) {}

RemoteRoom* RemoteRoom::Current() {
  return Instance().get();
}

RemoteRoom& RemoteRoom::Start() {
  if (!Instance()) Instance() = std::make_unique<RemoteRoom>();
  return *Instance();
}

std::uint8_t* RemoteRoom::Buffer(std::size_t size) {
  buffer_.resize(std::min(size, kLargestMessage));
  return buffer_.data();
}

bool RemoteRoom::Take(std::size_t size, double seconds) {
  if (size > buffer_.size()) return false;
  const std::string_view message(reinterpret_cast<const char*>(buffer_.data()), size);
  if (message.size() > 1 && message[1] == kSoundPieces) {
    SoundMessage sound;
    if (!DecodeSound(message, sound)) return false;
    speaker_.Take(sound, seconds);
    return true;
  }
  // Only a whole screen comes before the first screen.
  if (!haveScreen_ && (message.size() < 2 || message[1] != kWholeScreen)) return false;
  if (!kept_.Apply(message, frame_)) return false;
  haveScreen_ = true;
  ++generation_;
  return true;
}

void RemoteRoom::Asked(std::string_view text) {
  const auto question = QuestionFromText(text);
  // A connection taken up again repeats the question that stands.
  if (!question || *question == asked_) return;
  asked_ = *question;
  if (question->kind == QuestionKind::kName) namedSeats_ = std::max(namedSeats_, question->seat);
  announcer_.QuestionChanged(*question);
}

void RemoteRoom::Happened(std::string_view text, bool spoken) {
  auto event = EventFromText(text);
  if (!event) return;
  if (event->kind == EventKind::kNewGame) {
    // The names stay on the pages that typed them: the seats are named by
    // their numbers, as many as were asked their names.
    const int players = namedSeats_ > 0 ? namedSeats_ : takenSeats_;
    for (int seat = 1; seat <= players; ++seat)
      event->names.push_back("Speler " + std::to_string(seat));
    namedSeats_ = 0;
  }
  quiet_ = !spoken;
  announcer_.Happened(*event);
  quiet_ = false;
}

}  // namespace kegel
