// The calls the page makes into the program while it waits: keys, the
// picture, the sound pump, what the screen shows and what the program asks.
#include <emscripten/emscripten.h>

#include <span>
#include <string>
#include <string_view>

#include "hostkit/display/display_layout.h"
#include "hostkit/display/help_text.h"
#include "hostkit/input/asking_text.h"
#include "hosts/page/page_app.h"
#include "hosts/page/page_bridge.h"
#include "hosts/page/remote_room.h"
#include "pc/keyboard.h"
#include "pc/screen/cp437.h"

using kegel::PageApp;
using kegel::RemoteRoom;

namespace {

// The picture on the page: the running program's, or the room's it shows.
kegel::PageDisplay& Display() {
  if (PageApp* app = PageApp::Current()) return app->Display();
  return RemoteRoom::Current()->Display();
}

}  // namespace

extern "C" {

// A key that types the Unicode character `ch`; false when code page 437 has no
// such character (the key gives nothing, as in the window).
EMSCRIPTEN_KEEPALIVE int kegel_push_character(unsigned ch) {
  PageApp* app = PageApp::Current();
  const auto code = kegel::UnicodeToCp437(static_cast<char32_t>(ch));
  if (app == nullptr || !code || *code < ' ') return 0;
  app->PushKey(std::string(1, static_cast<char>(*code)));
  return 1;
}

// A key with a character code of its own (Enter, Esc, Backspace, Tab).
EMSCRIPTEN_KEEPALIVE void kegel_push_code(int code) {
  if (PageApp* app = PageApp::Current()) app->PushKey(std::string(1, static_cast<char>(code)));
}

// An extended key: code 0 and its scan code.
EMSCRIPTEN_KEEPALIVE void kegel_push_extended(int scan) {
  if (PageApp* app = PageApp::Current()) app->PushKey(kegel::Keyboard::Extended(scan));
}

// Brings the picture up to date for `seconds` of the page clock; true when it
// changed.
EMSCRIPTEN_KEEPALIVE int kegel_update_picture(double seconds) {
  if (PageApp* app = PageApp::Current()) {
    return app->Display().Update(app->GetMachine().Screen(), seconds);
  }
  RemoteRoom* room = RemoteRoom::Current();
  return room != nullptr && room->Update(seconds);
}

EMSCRIPTEN_KEEPALIVE const unsigned char* kegel_picture() {
  return Display().Rgba();
}
EMSCRIPTEN_KEEPALIVE int kegel_picture_width() {
  return Display().Width();
}
EMSCRIPTEN_KEEPALIVE int kegel_picture_height() {
  return Display().Height();
}
EMSCRIPTEN_KEEPALIVE unsigned kegel_border_colour() {
  return Display().Border();
}
EMSCRIPTEN_KEEPALIVE double kegel_seconds_to_next_blink(double seconds) {
  return Display().SecondsToNextBlink(seconds);
}

// Where the picture of a `sourceWidth` x `sourceHeight` screen goes in a page
// of `width` x `height` device pixels, by the window's rule: the picture's x,
// y, width and height, then those of its border.
EMSCRIPTEN_KEEPALIVE const int* kegel_lay_out(int width, int height, int sourceWidth,
                                              int sourceHeight) {
  static int place[8];
  const kegel::DisplayLayout layout =
      kegel::LayOutDisplay(width, height, sourceWidth, sourceHeight);
  const kegel::Rect rects[] = {layout.picture, layout.border};
  for (int i = 0; i < 2; ++i) {
    place[4 * i] = rects[i].x;
    place[4 * i + 1] = rects[i].y;
    place[4 * i + 2] = rects[i].width;
    place[4 * i + 3] = rects[i].height;
  }
  return place;
}

// Plays the tone queue up to `seconds` of the page clock.
EMSCRIPTEN_KEEPALIVE void kegel_pump_sound(double seconds) {
  if (PageApp* app = PageApp::Current()) app->Speaker().Pump(seconds);
  if (RemoteRoom* room = RemoteRoom::Current()) room->Speaker().Pump(seconds);
}

// The audio output runs (1) or not (0).
EMSCRIPTEN_KEEPALIVE void kegel_sound_output(int on) {
  if (PageApp* app = PageApp::Current()) app->Speaker().SetOutput(on != 0);
  if (RemoteRoom* room = RemoteRoom::Current()) room->Speaker().SetOutput(on != 0);
}

// --- a room of the game server, shown instead of a program of the page ---

// The page shows a room from here on, with its sound on the audio output
// when `soundOutput`.
EMSCRIPTEN_KEEPALIVE void kegel_remote_start(int soundOutput) {
  RemoteRoom::Start().Speaker().SetOutput(soundOutput != 0);
}
// Where the page writes a message of `size` bytes from the room.
EMSCRIPTEN_KEEPALIVE unsigned char* kegel_remote_buffer(int size) {
  return RemoteRoom::Start().Buffer(static_cast<std::size_t>(size));
}
// Takes the message written there at `seconds` of the page clock; 0 when it
// is not one.
EMSCRIPTEN_KEEPALIVE int kegel_remote_take(int size, double seconds) {
  return RemoteRoom::Start().Take(static_cast<std::size_t>(size), seconds) ? 1 : 0;
}
// The page connects anew: the next screen message is a whole screen.
EMSCRIPTEN_KEEPALIVE void kegel_remote_forget() {
  RemoteRoom::Start().Forget();
}
// The room asks `line` ("KIND SEAT KEYS"), for the live region.
EMSCRIPTEN_KEEPALIVE void kegel_remote_question(const char* line) {
  RemoteRoom::Start().Asked(line);
}
// An event of the room's game ("throw 1 6"), said in the live region when
// `spoken`, else only learnt.
EMSCRIPTEN_KEEPALIVE void kegel_remote_event(const char* text, int spoken) {
  RemoteRoom::Start().Happened(text, spoken != 0);
}
// A seat's name ("SEAT NAME"), for the sentences that name its player.
EMSCRIPTEN_KEEPALIVE void kegel_remote_name(const char* text) {
  RemoteRoom::Start().Named(text);
}
// How many of the room's seats are taken.
EMSCRIPTEN_KEEPALIVE void kegel_remote_seats(int taken) {
  RemoteRoom::Start().SetTakenSeats(taken);
}
// The code page 437 code of the Unicode character `ch`, or -1.
EMSCRIPTEN_KEEPALIVE int kegel_cp437_of(unsigned ch) {
  const auto code = kegel::UnicodeToCp437(static_cast<char32_t>(ch));
  return code ? static_cast<int>(*code) : -1;
}

// The 25 text rows as UTF-8, each ended by a line feed: what the screen holds
// (in a graphics mode the characters printed into its text grid).
EMSCRIPTEN_KEEPALIVE const char* kegel_screen_text() {
  static std::string text;
  text.clear();
  PageApp* app = PageApp::Current();
  kegel::VideoFrame frame;
  if (app != nullptr) {
    app->GetMachine().Screen().Snapshot(frame);
  } else if (RemoteRoom* room = RemoteRoom::Current()) {
    frame = room->Frame();
  } else {
    return text.c_str();
  }
  for (int row = 0; row < kegel::kTextRows; ++row) {
    std::string line;
    for (int column = 0; column < kegel::kTextColumns; ++column) {
      line += static_cast<char>(
          frame.cells[static_cast<std::size_t>(row * kegel::kTextColumns + column)].ch);
    }
    text += kegel::Cp437ToUtf8(line) + "\n";
  }
  return text.c_str();
}

// What the program asks now, as the protocol's `asking` says it: "KIND SEAT
// KEYS" ("none 0 -" while no program runs).
EMSCRIPTEN_KEEPALIVE const char* kegel_question() {
  static std::string line;
  PageApp* app = PageApp::Current();
  line = kegel::AskingText(app != nullptr ? app->GetMachine().Asking() : kegel::Question{});
  return line.c_str();
}

// The name typed so far while a name is asked, as UTF-8.
EMSCRIPTEN_KEEPALIVE const char* kegel_typed_line() {
  static std::string line;
  PageApp* app = PageApp::Current();
  line = app != nullptr ? kegel::Cp437ToUtf8(app->GetMachine().TypedLine()) : std::string();
  return line.c_str();
}

// The keys of the game and of the page, as the help shows them: a section's
// title on a line, then "KEYS<tab>MEANING" lines, a blank line between two.
EMSCRIPTEN_KEEPALIVE const char* kegel_help_text() {
  static std::string text;
  if (text.empty()) {
    const auto section = [](std::string_view heading, std::span<const kegel::HelpLine> lines) {
      std::string part = std::string(heading) + '\n';
      for (const kegel::HelpLine& line : lines) {
        part += std::string(line.keys) + '\t' + std::string(line.does) + '\n';
      }
      return part;
    };
    text = section(kegel::GameKeysHeading(), kegel::GameKeysHelp()) + '\n' +
           section(kegel::PageKeysHeading(), kegel::PageKeysHelp());
  }
  return text.c_str();
}

// The player's question to the page (1 where are my pawns, 2 where are all
// pawns, 3 the last throw, 4 which keys the game takes, 5 the last sentence
// again), answered in the live region from the program of the page or the
// room it shows; the game never sees it.
EMSCRIPTEN_KEEPALIVE void kegel_ask(int question) {
  PageApp* app = PageApp::Current();
  RemoteRoom* room = RemoteRoom::Current();
  if (app == nullptr && room == nullptr) return;
  const kegel::Announcer& announcer = app != nullptr ? app->Announcements() : room->Announcements();
  std::string answer;
  switch (question) {
    case 1:
      answer = announcer.MyPawns();
      break;
    case 2:
      answer = announcer.AllPawns();
      break;
    case 3:
      answer = announcer.LastThrow();
      break;
    case 4:
      answer = announcer.KeysAsked();
      break;
    case 5:
      answer = announcer.LastSentence();
      break;
    default:
      return;
  }
  kegel_page_announce(answer.c_str());
}

}  // extern "C"
