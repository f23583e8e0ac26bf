#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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

  // A room to show from here on, seated or watching (`watch`).
  void Open(std::string code, bool watch);
  // A text message of the room's; its question and events are said as they
  // come.
  RoomView::Line TakeText(std::string_view line) { return view_.TakeText(line); }
  // What the room's messages have said so far.
  const RoomView& View() const { return view_; }
  // The seat's token kept from an earlier visit, for the next connection.
  void SetToken(std::string token) { view_.SetToken(std::move(token)); }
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
