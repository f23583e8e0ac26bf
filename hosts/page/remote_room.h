#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "hostkit/room/room_announcer.h"
#include "hostkit/room/room_view.h"
#include "hosts/page/page_display.h"
#include "hosts/page/remote_speaker.h"
#include "pc/screen/video_frame.h"

namespace kegel {

// A page that shows a room of the game server instead of running the program
// itself: the screen as the room sends it, drawn by the page's own display,
// and the room's sound through its own speaker, and what the room asks and
// what happens in its game said in the page's live region, as the page's own
// game says it.  The page reaches it through Current() once Start() has made
// it.
class RemoteRoom final {
 public:
  RemoteRoom();
  static RemoteRoom* Current();
  static RemoteRoom& Start();

  // Room for a message of `size` bytes, which the page writes there.
  std::uint8_t* Buffer(std::size_t size);
  // The message in the buffer: a screen or sound message; false for one that
  // is not (the page then drops the connection).
  bool Take(std::size_t size, double seconds);
  // Forgets the screen and the changes kept, so that the next message must be
  // a whole screen (the page has connected anew).
  void Forget() { view_.Connecting(); }

  // The room's question ("throw 1 k,K,f10,any"), said when it is a new one.
  void Asked(std::string_view text) { view_.TakeQuestion(text); }
  // An event of the room's game ("throw 1 6"); said when `spoken`, else only
  // learnt (the events that were before a first connection).
  void Happened(std::string_view text, bool spoken) { view_.TakeEvent(text, spoken); }
  // How many seats the room says are taken: the players of a game whose
  // names were asked before this page came.
  void SetTakenSeats(int seats) { view_.SetTakenSeats(seats); }
  // A seat's name ("2 Anna"), which the sentences of its game say.
  void Named(std::string_view text) { view_.TakeName(text); }
  const Announcer& Announcements() const { return announcer_.Get(); }

  PageDisplay& Display() { return display_; }
  RemoteSpeaker& Speaker() { return speaker_; }
  const VideoFrame& Frame() const { return view_.Frame(); }
  bool Update(double seconds) {
    return view_.HasScreen() && display_.Update(view_.Frame(), view_.Generation(), seconds);
  }

 private:
  std::vector<std::uint8_t> buffer_;
  RoomView view_{""};
  PageDisplay display_;
  RemoteSpeaker speaker_;
  RoomAnnouncer announcer_;
};

}  // namespace kegel
