// The looking commands: what the screen, the palette and the speaker hold now.
#include <cstdio>

#include "platform/cp437.h"
#include "platform/headless/session.h"
#include "platform/image/png_writer.h"
#include "platform/renderer.h"

namespace kegel {
namespace {

// Copies the display state once, so that a command printing many lines works from one and the same
// state.
VideoFrame Frame(HeadlessSession& session) {
  VideoFrame frame;
  session.GetMachine().Screen().Snapshot(frame);
  return frame;
}

// Answers with one data line per text row, then the status. Cells lie row after row, so row 2,
// column 5 is at 2 * kTextColumns + 5. A row is gathered as code page 437 bytes and converted
// whole, as a character may take several bytes in UTF-8.
std::string Screen(HeadlessSession& session, std::string_view) {
  const VideoFrame frame = Frame(session);
  for (int row = 0; row < kTextRows; ++row) {
    std::string line;
    for (int column = 0; column < kTextColumns; ++column) {
      line +=
          static_cast<char>(frame.cells[static_cast<std::size_t>(row * kTextColumns + column)].ch);
    }
    session.DataLine(Cp437ToUtf8(line));
  }
  return "ok";
}

constexpr char kHexDigits[] = "0123456789abcdef";

std::string Attributes(HeadlessSession& session, std::string_view) {
  const VideoFrame frame = Frame(session);
  for (int row = 0; row < kTextRows; ++row) {
    std::string line;
    line.reserve(2 * kTextColumns);
    for (int column = 0; column < kTextColumns; ++column) {
      const std::uint8_t attr =
          frame.cells[static_cast<std::size_t>(row * kTextColumns + column)].attr;
      // High half first, so attribute 0x1e prints as "1e"; each cell takes exactly two characters,
      // and column c starts at position 2 * c of the line.
      line += kHexDigits[attr >> 4];
      line += kHexDigits[attr & 15];
    }
    session.DataLine(line);
  }
  return "ok";
}

std::string Cursor(HeadlessSession& session, std::string_view) {
  const Machine& machine = session.GetMachine();
  session.DataLine(std::to_string(machine.CursorRow()) + " " +
                   std::to_string(machine.CursorColumn()));
  return "ok";
}

std::string Mode(HeadlessSession& session, std::string_view) {
  const VideoFrame frame = Frame(session);
  session.DataLine(std::to_string(frame.mode) + " " + std::to_string(frame.border));
  return "ok";
}

std::string Palette(HeadlessSession& session, std::string_view) {
  const VideoFrame frame = Frame(session);
  std::string line;
  for (std::uint8_t value : frame.palette) {
    // The blank goes in front of every value but the first, so the line has none at its end.
    if (!line.empty()) line += ' ';
    line += std::to_string(value);
  }
  session.DataLine(line);
  return "ok";
}

// TakeTones hands over what was queued since the last call, so asking twice in a row does not
// repeat entries; with nothing queued the answer is the status alone.
std::string Tones(HeadlessSession& session, std::string_view) {
  for (const ToneEntry& entry : session.TakeTones()) {
    session.DataLine(std::to_string(entry.divisor) + " " + std::to_string(entry.sounding) + " " +
                     std::to_string(entry.silent));
  }
  return "ok";
}

std::string Time(HeadlessSession& session, std::string_view) {
  session.DataLine(session.TimeText());
  return "ok";
}

// The display as a player sees it now, blinking characters in their visible
// phase, at the screen's own pixel size; the file says how wide its pixels
// are, so that viewers show it at 4:3.
std::string Png(HeadlessSession& session, std::string_view arguments) {
  // Only the ends are trimmed, so a file name may contain blanks: " my pic.png " names "my
  // pic.png". Once start is known to be valid, end is too.
  const auto start = arguments.find_first_not_of(" \t");
  const auto end = arguments.find_last_not_of(" \t");
  if (start == std::string_view::npos) return "error usage: png FILE";
  RgbImage image;
  RenderFrame(Frame(session), true, image);
  std::string reason;
  if (!WritePng(image, std::string(arguments.substr(start, end - start + 1)), reason,
                ScreenPixelAspect(image.width, image.height))) {
    return "error " + reason;
  }
  return "ok";
}

}  // namespace

// The false marks a command as allowed while the program is there too, not only in a bare session.
void AddLookCommands(CommandTable& table) {
  table["screen"] = {false, Screen};
  table["attrs"] = {false, Attributes};
  table["cursor"] = {false, Cursor};
  table["mode"] = {false, Mode};
  table["palette"] = {false, Palette};
  table["tones"] = {false, Tones};
  table["time"] = {false, Time};
  table["png"] = {false, Png};
}

}  // namespace kegel
