#include "hosts/terminal/joined_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/room/room_announcer.h"
#include "hostkit/run/signal_watcher.h"
#include "hosts/audio/quiet_libraries.h"
#include "hosts/audio/room_sound.h"
#include "hosts/room_link/joined_room.h"
#include "hosts/terminal/joined_keys.h"
#include "hosts/terminal/reader_front_end.h"
#include "hosts/terminal/reader_lines.h"
#include "hosts/terminal/terminal_keys.h"
#include "hosts/terminal/terminal_rescue.h"
#include "hosts/terminal/terminal_screen.h"
#include "hosts/terminal/terminal_signals.h"
#include "os/report.h"

namespace kegel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRoomGone = 1;
constexpr int kCannotStart = 2;
// How long a notice (a refused key, the connection lost) stays on the
// terminal's bottom row in the screen mode.
constexpr auto kNoticeTime = std::chrono::seconds(3);

int MillisecondsUntil(Clock::time_point when) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// A pipe the terminal's loop waits on: written when the room has news and
// when a signal asks the front end to end.
class Wakeups {
 public:
  Wakeups() {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
      read_ = ends[0];
      write_ = ends[1];
    }
  }
  ~Wakeups() {
    if (read_ >= 0) close(read_);
    if (write_ >= 0) close(write_);
  }
  Wakeups(const Wakeups&) = delete;
  Wakeups& operator=(const Wakeups&) = delete;

  int Descriptor() const { return read_; }
  void Wake() {
    const char byte = 1;
    // A full pipe has a wake-up waiting already.
    [[maybe_unused]] const auto written = write(write_, &byte, 1);
  }
  void Empty() {
    char bytes[64];
    while (read(read_, bytes, sizeof bytes) > 0) {
    }
  }

 private:
  int read_ = -1;
  int write_ = -1;
};

int RunLines(JoinedRoom& room, Wakeups& wakeups, TerminalSignals& terminalSignals,
             const std::atomic<bool>& ending, RoomSound& sound) {
  RawInput input;
  Lines lines;
  RoomAnnouncer announced([&lines](const std::string& sentence) { lines.Write(sentence); });
  room.View().SetListener(&announced);
  lines.Write(ReaderHelp());
  KeyDecoder decoder;
  int status = -1;
  int seat = -1;
  std::string code;
  while (status < 0) {
    pollfd waits[] = {{STDIN_FILENO, POLLIN, 0},
                      {wakeups.Descriptor(), POLLIN, 0},
                      {terminalSignals.Descriptor(), POLLIN, 0}};
    const int ready = poll(waits, 3, decoder.Incomplete() ? kSequencePause : -1);
    if (ready < 0) continue;
    if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char bytes[256];
      const auto count = read(STDIN_FILENO, bytes, sizeof bytes);
      if (count <= 0) break;
      decoder.Feed(std::string_view(bytes, static_cast<std::size_t>(count)));
    }
    for (const RoomKey& read : RoomKeysOf(decoder.Take(ready == 0))) {
      if (read.computerSeat > 0) {
        if (const auto why = room.GiveToComputer(read.computerSeat)) lines.Write(*why);
      } else if (const auto question = ReaderQuestionOf(read.key)) {
        lines.Write(ReaderAnswer(announced.Get(), *question));
      } else if (auto gameKey = GameKey(read.key)) {
        if (room.Stops(*gameKey)) {
          status = 0;
        } else {
          room.Key(*gameKey);
        }
      }
    }
    for (const int signal : terminalSignals.Take()) {
      if (signal != SIGTSTP) continue;
      input.Restore();
      TerminalSignals::StopHere();
      input.Apply();
    }
    wakeups.Empty();
    JoinedRoom::Taken taken = room.Pump();
    // The room and the seat it gave, said once they are known and again when
    // they change (in the room where the people play again).
    if ((room.View().Seat() != seat || room.View().Code() != code) && room.View().Seat() >= 0) {
      seat = room.View().Seat();
      code = room.View().Code();
      lines.Write("Kamer " + room.View().Code() +
                  (seat > 0 ? ": je bent " + room.View().Who(seat) + "." : ": je kijkt mee."));
    }
    for (const SoundMessage& piece : taken.sounds) sound.Take(piece);
    for (const std::string& notice : taken.notices) lines.Write(notice);
    if (taken.ended) lines.Write(room.EndSentence());
    if (taken.failure) {
      lines.Write(*taken.failure);
      status = kRoomGone;
    } else if (ending) {
      status = 0;
    }
  }
  room.View().SetListener(nullptr);
  return status < 0 ? 0 : status;
}

int RunScreen(JoinedRoom& room, Wakeups& wakeups, TerminalSignals& terminalSignals,
              const std::atomic<bool>& ending, RoomSound& sound, TerminalRescue& rescue) {
  auto opened = TerminalScreen::Open();
  if (!opened) {
    ReportLine("cannot use the terminal (" + opened.Why() + ")");
    return kCannotStart;
  }
  TerminalScreen& screen = **opened;
  std::optional<std::string> failure;
  // The notices to show (the last of them), from the room and the keys; the
  // one shown stays until `noticeEnds` (none shows at its greatest).
  std::vector<std::string> notices;
  constexpr Clock::time_point kNoNotice = Clock::time_point::max();
  Clock::time_point noticeEnds = kNoNotice;
  // The end said on the bottom row while the room's game has ended and no
  // other notice is shown.
  std::string ended;
  int status = -1;
  while (status < 0) {
    wakeups.Empty();
    JoinedRoom::Taken taken = room.Pump();
    for (const SoundMessage& piece : taken.sounds) sound.Take(piece);
    bool redraw = taken.screen;
    notices.insert(notices.end(), taken.notices.begin(), taken.notices.end());
    std::string endedNow = room.View().Ended() ? room.EndSentence() : std::string();
    const bool endChanged = endedNow != ended;
    ended = std::move(endedNow);
    if (!notices.empty()) {
      screen.SetNotice(notices.back());
      notices.clear();
      noticeEnds = Clock::now() + kNoticeTime;
      redraw = true;
    } else if (noticeEnds != kNoNotice && Clock::now() >= noticeEnds) {
      screen.SetNotice(ended);
      noticeEnds = kNoNotice;
      redraw = true;
    } else if (endChanged && noticeEnds == kNoNotice) {
      screen.SetNotice(ended);
      redraw = true;
    }
    if (redraw) screen.Show(room.View().Frame(), true);
    if (taken.failure) {
      failure = taken.failure;
      status = kRoomGone;
    } else if (ending) {
      status = 0;
    }
    if (status >= 0) break;
    pollfd waits[] = {{STDIN_FILENO, POLLIN, 0},
                      {wakeups.Descriptor(), POLLIN, 0},
                      {terminalSignals.Descriptor(), POLLIN, 0}};
    if (poll(waits, 3, noticeEnds == kNoNotice ? -1 : MillisecondsUntil(noticeEnds)) < 0) continue;
    if ((waits[0].revents & POLLIN) != 0) {
      for (const RoomKey& read : RoomKeysOf(screen.ReadKeys())) {
        if (!screen.LargeEnough()) continue;
        if (read.computerSeat > 0) {
          if (auto why = room.GiveToComputer(read.computerSeat)) notices.push_back(std::move(*why));
        } else if (auto gameKey = GameKey(read.key)) {
          if (room.Stops(*gameKey)) {
            status = 0;
          } else {
            room.Key(*gameKey);
          }
        }
      }
    } else if ((waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      // The terminal has gone (a closed connection).
      status = 0;
    }
    for (const int signal : terminalSignals.Take()) {
      screen.Follow(signal);
      if (room.View().HasScreen() || noticeEnds != kNoNotice)
        screen.Show(room.View().Frame(), true);
    }
  }
  opened->reset();
  rescue.GivenBack();
  if (failure) ReportLine(*failure);
  return status;
}

}  // namespace

int RunJoinedTerminal(const TerminalOptions& options, const RoomAddress& address) {
  // Made first, to take the terminal's modes before anything changes them;
  // the signals are blocked before any other thread starts.
  TerminalRescue rescue;
  TerminalSignals terminalSignals;
  SignalWatcher signals;
  Wakeups wakeups;
  std::atomic<bool> ending{false};
  // SIGINT, SIGTERM and SIGHUP end the front end.
  signals.SetHandler([&] {
    ending = true;
    rescue.Ending();
    wakeups.Wake();
  });
  if (signals.Requested()) ending = true;
  auto room = JoinedRoom::Open(address, SeatTokens::OfUser(), [&wakeups] { wakeups.Wake(); });
  if (!room) {
    ReportLine(room.Why());
    return kCannotStart;
  }
  // The libraries beneath the sound device stay quiet, and the signals that
  // end the front end are the watcher's.
  PrepareSdlForSoundAlone();
  RoomSound sound(options.volume, options.mute);
  const int status = options.screenReader
                         ? RunLines(**room, wakeups, terminalSignals, ending, sound)
                         : RunScreen(**room, wakeups, terminalSignals, ending, sound, rescue);
  signals.SetHandler({});
  (*room)->Leave();
  return status;
}

}  // namespace kegel
