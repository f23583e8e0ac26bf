// The looking commands: what the screen, the palette and the speaker hold now.
#include <cstdio>

#include "hostkit/display/renderer.h"
#include "hostkit/image/png_writer.h"
#include "hostkit/input/asking_text.h"
#include "hosts/headless/control_protocol.h"
#include "pc/screen/cp437.h"

namespace kegel {
namespace {

// Fills a frame of the caller's own. A command takes it once and reads everything from it, so the
// rows or values it prints come from the same snapshot.
VideoFrame Frame(ControlProtocol& protocol) {
  VideoFrame frame;
  protocol.GetMachine().Screen().Snapshot(frame);
  return frame;
}

std::string Screen(ControlProtocol& protocol, std::string_view) {
  const VideoFrame frame = Frame(protocol);
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    for (int column = 1; column <= kTextColumns; ++column) {
      // Collects the row as code page 437 bytes and converts it as a whole below. Rows and columns
      // count from 1, and blanks at the end of a row are kept.
      line += static_cast<char>(frame.CellAt(row, column).ch);
    }
    protocol.DataLine(Cp437ToUtf8(line));
  }
  return "ok";
}

constexpr char kHexDigits[] = "0123456789abcdef";

std::string Attributes(ControlProtocol& protocol, std::string_view) {
  const VideoFrame frame = Frame(protocol);
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    line.reserve(2 * kTextColumns);
    for (int column = 1; column <= kTextColumns; ++column) {
      const std::uint8_t attr = frame.CellAt(row, column).attr;
      // High half first, two digits a cell: attribute 0x1e prints as 1e. The digits for column c
      // therefore start at offset 2 * (c - 1) of the line. The value is an unsigned byte, so both
      // halves stay within 0 to 15, the range of kHexDigits.
      line += kHexDigits[attr >> 4];
      line += kHexDigits[attr & 15];
    }
    protocol.DataLine(line);
  }
  return "ok";
}

std::string Cursor(ControlProtocol& protocol, std::string_view) {
  // Asks the machine for the position, where the other screen commands read a snapshot.
  const Machine& machine = protocol.GetMachine();
  protocol.DataLine(std::to_string(machine.CursorRow()) + " " +
                    std::to_string(machine.CursorColumn()));
  return "ok";
}

std::string Mode(ControlProtocol& protocol, std::string_view) {
  const VideoFrame frame = Frame(protocol);
  protocol.DataLine(std::to_string(frame.mode) + " " + std::to_string(frame.border));
  return "ok";
}

std::string Palette(ControlProtocol& protocol, std::string_view) {
  const VideoFrame frame = Frame(protocol);
  std::string line;
  for (std::uint8_t value : frame.palette) {
    if (!line.empty()) line += ' ';
    // to_string is needed because appending the byte itself would add a character with that code
    // rather than its decimal digits.
    line += std::to_string(value);
  }
  protocol.DataLine(line);
  return "ok";
}

std::string Tones(ControlProtocol& protocol, std::string_view) {
  // Each tone gives one line with its divisor, sounding time and silent time, in that order; with
  // no tones the answer is just ok.
  for (const ToneEntry& entry : protocol.TakeTones()) {
    protocol.DataLine(std::to_string(entry.divisor) + " " + std::to_string(entry.sounding) + " " +
                      std::to_string(entry.silent));
  }
  return "ok";
}

// The question the program waits on: its kind, its seat (0 for the whole
// table's) and the keys it takes.
std::string Asking(ControlProtocol& protocol, std::string_view) {
  protocol.DataLine(AskingText(protocol.GetMachine().Asking()));
  return "ok";
}

std::string Events(ControlProtocol& protocol, std::string_view) {
  for (const GameEvent& event : protocol.TakeEvents()) protocol.DataLine(EventText(event));
  return "ok";
}

std::string Time(ControlProtocol& protocol, std::string_view) {
  protocol.DataLine(protocol.TimeText());
  return "ok";
}

// The display as a player sees it now, blinking characters in their visible
// phase, at the screen's own pixel size; the file says how wide its pixels
// are, so that viewers show it at 4:3.
std::string Png(ControlProtocol& protocol, std::string_view arguments) {
  // Blanks are trimmed at both ends but kept inside, so a file name may contain spaces.
  const auto start = arguments.find_first_not_of(" \t");
  const auto end = arguments.find_last_not_of(" \t");
  // This must come before the substr below, which would throw on npos. An empty line and one of
  // blanks both end here.
  if (start == std::string_view::npos) return UsageError("png FILE");
  RgbImage image;
  // Rendering comes before writing because the pixel aspect below is worked out from the width and
  // height of the finished image.
  RenderFrame(Frame(protocol), true, image);
  // Both ends are inclusive, hence the + 1: with two blanks before "a b.png" and one after it,
  // start is 2 and end is 8, which gives its 7 characters.
  const auto written = WritePng(std::string(arguments.substr(start, end - start + 1)), image,
                                ScreenPixelAspect(image.width, image.height));
  if (!written) return "error " + written.Why();
  return "ok";
}

}  // namespace

// These commands are entered with false, where the pixel and service commands of --bare are
// entered with true.
void AddLookCommands(CommandTable& table) {
  table["screen"] = {false, Screen};
  table["attrs"] = {false, Attributes};
  table["cursor"] = {false, Cursor};
  table["mode"] = {false, Mode};
  table["palette"] = {false, Palette};
  table["tones"] = {false, Tones};
  table["time"] = {false, Time};
  table["asking"] = {false, Asking};
  table["events"] = {false, Events};
  table["png"] = {false, Png};
}

}  // namespace kegel
