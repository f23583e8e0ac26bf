#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "hostkit/speech/announcer.h"
#include "hostkit/wire/kept_changes.h"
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
class RemoteRoom {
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
  void Forget() {
    haveScreen_ = false;
    kept_.Forget();
  }

  // The room's question ("throw 1 k,K,f10,any"), said when it is a new one.
  void Asked(std::string_view text);
  // An event of the room's game ("throw 1 6"); said when `spoken`, else only
  // learnt (the events that were before a first connection).
  void Happened(std::string_view text, bool spoken);
  // How many seats the room says are taken: the players of a game whose
  // names were asked before this page came.
  void SetTakenSeats(int seats) { takenSeats_ = seats; }
  const Announcer& Announcements() const { return announcer_; }

  PageDisplay& Display() { return display_; }
  RemoteSpeaker& Speaker() { return speaker_; }
  const VideoFrame& Frame() const { return frame_; }
  bool Update(double seconds) {
    return haveScreen_ && display_.Update(frame_, generation_, seconds);
  }

 private:
  std::vector<std::uint8_t> buffer_;
  VideoFrame frame_;
  KeptChanges kept_;
  bool haveScreen_ = false;
  std::uint64_t generation_ = 0;
  PageDisplay display_;
  RemoteSpeaker speaker_;
  bool quiet_ = false;
  Announcer announcer_;
  Question asked_;
  int namedSeats_ = 0;  // the last seat whose name was asked, this game
  int takenSeats_ = 0;
};

}  // namespace kegel
