// Reads what tmux shows in a pane (capture-pane -p -e -N: the characters
// with their SGR colours and attributes) as cells, and either compares the
// 80 x 25 screen in its middle with the headless program's `screen` and
// `attrs` of the same moment, or draws the pane as a PNG to look at.
//
//   pane_cells compare PANE COLUMNS SCREEN ATTRS 256|direct|16|8|none
//   pane_cells png PANE OUT.png
//
// Exit status 0 when they match (or the picture is written), 1 when they
// differ, 2 when a file cannot be read.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hostkit/image/png_writer.h"
#include "hosts/terminal/terminal_colours.h"
#include "pc/screen/cp437.h"
#include "pc/screen/glyphs.h"

namespace {

// A colour as an SGR sequence sets it.
struct Colour {
  // Equality compares the kind as well as the value, so the default colour never equals index 0,
  // nor an index the RGB value of the same number.
  enum class Kind { kDefault, kIndex, kRgb } kind = Kind::kDefault;
  int value = 0;
  bool operator==(const Colour&) const = default;
};

// Serves both as a cell of the pane and as the running state of the SGR sequences, from which each
// cell is copied.
struct PaneCell {
  char32_t ch = U' ';
  Colour ink;
  Colour paper;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool rest = false;  // stands for the rest of the line
};

using Pane = std::vector<std::vector<PaneCell>>;

// An empty file gives an empty list; only a file that cannot be opened gives nullopt.
std::optional<std::vector<std::string>> Lines(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "pane_cells: cannot read %s\n", path);
    return std::nullopt;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Applies the codes from left to right to `state`, so a later one overrides an earlier one. Codes
// it does not know are passed over.
void ApplySgr(const std::string& parameters, PaneCell& state) {
  std::vector<int> codes;
  std::stringstream in(parameters);
  for (std::string item; std::getline(in, item, ';');) {
    // An item left empty counts as 0, so it resets.
    codes.push_back(item.empty() ? 0 : std::stoi(item));
  }
  // A sequence without parameters is a reset as well.
  if (codes.empty()) codes.push_back(0);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int code = codes[i];
    // Reads the colour after a 38 or 48, either 5;n or 2;r;g;b, and leaves `i` on its last number
    // for the loop to step past. With 38;5;208;1 the ink becomes index 208, `i` goes from 0 to 2,
    // and the loop goes on with the 1 as bold. When numbers are missing, the colour stays as it
    // was.
    const auto extended = [&](Colour& colour) {
      if (i + 2 < codes.size() + 1 && i + 1 < codes.size() && codes[i + 1] == 5 &&
          i + 2 < codes.size()) {
        colour = {Colour::Kind::kIndex, codes[i + 2]};
        i += 2;
      } else if (i + 4 < codes.size() && codes[i + 1] == 2) {
        // Packs the parts as 0xRRGGBB: 255, 128, 0 becomes 0xFF8000.
        colour = {Colour::Kind::kRgb, codes[i + 2] << 16 | codes[i + 3] << 8 | codes[i + 4]};
        i += 4;
      }
    };
    if (code == 0) {
      state = PaneCell{};
    } else if (code == 1) {
      state.bold = true;
    } else if (code == 4) {
      state.underline = true;
    } else if (code == 5) {
      state.blink = true;
    } else if (code == 7) {
      state.reverse = true;
    } else if (code == 22) {
      state.bold = false;
    } else if (code == 24) {
      state.underline = false;
    } else if (code == 25) {
      state.blink = false;
    } else if (code == 27) {
      state.reverse = false;
    } else if (code >= 30 && code <= 37) {
      state.ink = {Colour::Kind::kIndex, code - 30};
    } else if (code == 38) {
      extended(state.ink);
    } else if (code == 39) {
      state.ink = {};
    } else if (code >= 40 && code <= 47) {
      state.paper = {Colour::Kind::kIndex, code - 40};
    } else if (code == 48) {
      extended(state.paper);
    } else if (code == 49) {
      state.paper = {};
    } else if (code >= 90 && code <= 97) {
      // The bright colours follow the first eight: 91 becomes index 9.
      state.ink = {Colour::Kind::kIndex, code - 90 + 8};
    } else if (code >= 100 && code <= 107) {
      state.paper = {Colour::Kind::kIndex, code - 100 + 8};
    }
  }
}

// Walks through each line, letting escape sequences change the state and turning each character
// into a cell with a copy of it. Every row ends with one extra cell marked `rest`, so no row is
// empty.
std::optional<Pane> ReadPane(const char* path) {
  const auto lines = Lines(path);
  if (!lines) return std::nullopt;
  Pane pane;
  // tmux sets only what changes from one cell to the next, across lines too.
  PaneCell state;
  for (const std::string& line : *lines) {
    std::vector<PaneCell> row;
    std::string_view rest = line;
    while (!rest.empty()) {
      if (rest[0] == '\x1b' && rest.size() > 1 && rest[1] == '[') {
        // Starts after the escape and the bracket and looks for the final byte, which lies in 0x40
        // to 0x7E; parameters lie below that. Sequences that end in anything but `m` are skipped
        // without effect.
        std::size_t end = 2;
        while (end < rest.size() && (rest[end] < 0x40 || rest[end] > 0x7E)) ++end;
        if (end < rest.size() && rest[end] == 'm') {
          ApplySgr(std::string(rest.substr(2, end - 2)), state);
        }
        // In a sequence cut off by the end of the line, `end` is already the size, and one more
        // would go past it.
        rest.remove_prefix(std::min(end + 1, rest.size()));
        continue;
      }
      const auto ch = kegel::TakeUtf8Char(rest);
      if (!ch) {
        // Dropping a byte that cannot be decoded keeps the loop moving.
        rest.remove_prefix(1);
        continue;
      }
      PaneCell cell = state;
      cell.ch = *ch;
      row.push_back(cell);
    }
    // tmux leaves out the cells that a line's end was cleared to: blanks
    // whose colours it does not tell (the ones set last stand in for them in
    // a picture).
    PaneCell blank = state;
    blank.ch = U' ';
    blank.rest = true;
    row.push_back(blank);
    pane.push_back(row);
  }
  return pane;
}

// The index of the terminal's 16 colours back to the PC's colour number.
int PcIndexOfAnsi(int ansi) {
  // Searches the forward mapping for its inverse, so the two cannot drift apart; a number it does
  // not hold gives 7.
  for (int index = 0; index < 16; ++index) {
    if (kegel::AnsiOf(index) == ansi) return index;
  }
  return 7;
}

std::uint32_t RgbOf(const Colour& colour, bool ink, bool bold) {
  switch (colour.kind) {
    case Colour::Kind::kDefault:
      // Without a colour set, ink is light grey, or white when bold, on black paper.
      return ink ? (bold ? 0xFFFFFFFF : 0xFFAAAAAA) : 0xFF000000;
    case Colour::Kind::kRgb:
      return 0xFF000000u | static_cast<std::uint32_t>(colour.value);
    case Colour::Kind::kIndex:
      if (colour.value < 16) {
        // Bold brightens the ink by setting bit 8, so colour 3 becomes 11. An ink that is already
        // bright stays the same, and paper is never brightened.
        return kegel::StandardColour(PcIndexOfAnsi(colour.value) | (ink && bold ? 8 : 0));
      }
      return kegel::Palette256Colour(colour.value);
  }
  return 0xFF000000;
}

// Draws each cell as a 9 x 16 glyph. The picture is as wide as the longest row, the extra cell at
// its end included.
int Png(const char* panePath, const char* out) {
  const auto pane = ReadPane(panePath);
  if (!pane) return 2;
  std::size_t columns = 0;
  for (const auto& row : *pane) columns = std::max(columns, row.size());
  const kegel::GlyphSet& font = kegel::Glyphs9x16();
  kegel::RgbImage image;
  image.width = static_cast<int>(columns) * font.width;
  image.height = static_cast<int>(pane->size()) * font.height;
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height), 0xFF000000);
  for (std::size_t r = 0; r < pane->size(); ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      const auto& row = (*pane)[r];
      // Columns past the end of a row take its last cell, the one marked `rest`: in a row of 31
      // cells, column 50 reads cell 30.
      const PaneCell& cell = row[std::min(c, row.size() - 1)];
      std::uint32_t ink = RgbOf(cell.ink, true, cell.bold);
      std::uint32_t paper = RgbOf(cell.paper, false, false);
      // The swap comes after the colours are worked out, so a bold ink keeps its brightness when
      // it becomes the paper.
      if (cell.reverse) std::swap(ink, paper);
      // A character outside code page 437 is drawn as a question mark.
      const std::uint8_t code = kegel::UnicodeToCp437(cell.ch).value_or('?');
      for (int y = 0; y < font.height; ++y) {
        const std::uint16_t bits = font.Row(code, y);
        for (int x = 0; x < font.width; ++x) {
          // The lowest bit is the leftmost pixel. An underline fills the bottom row of the glyph.
          const bool on = ((bits >> x) & 1) != 0 || (cell.underline && y == font.height - 1);
          image.pixels[static_cast<std::size_t>(
              (static_cast<int>(r) * font.height + y) * image.width +
              static_cast<int>(c) * font.width + x)] = on ? ink : paper;
        }
      }
    }
  }
  if (const auto written = kegel::WritePng(out, image); !written) {
    std::fprintf(stderr, "pane_cells: %s\n", written.Why().c_str());
    return 2;
  }
  return 0;
}

// What the terminal of `depth` must show for a cell of the PC's colour
// numbers: the colour (or colour and bold) the host gives it there.
struct Expected {
  Colour ink;
  Colour paper;
  bool bold = false;
};

// A depth without colours to check, such as "none", gives nullopt, and the comparison then leaves
// colours out.
std::optional<Expected> ExpectedColours(const std::string& depth, int ink, int paper) {
  if (depth == "256") {
    // Here and in the next two depths `bold` is expected to be false, so bold text in the pane
    // counts as a difference.
    return Expected{{Colour::Kind::kIndex, kegel::Palette256Of(kegel::StandardColour(ink))},
                    {Colour::Kind::kIndex, kegel::Palette256Of(kegel::StandardColour(paper))}};
  }
  if (depth == "direct") {
    return Expected{{Colour::Kind::kRgb, kegel::DirectOf(kegel::StandardColour(ink))},
                    {Colour::Kind::kRgb, kegel::DirectOf(kegel::StandardColour(paper))}};
  }
  if (depth == "16") {
    return Expected{{Colour::Kind::kIndex, kegel::AnsiOf(ink)},
                    {Colour::Kind::kIndex, kegel::AnsiOf(paper)}};
  }
  if (depth == "8") {
    // With eight colours, bold carries the brightness of the ink: ink 12 is expected as colour 4
    // in bold.
    return Expected{{Colour::Kind::kIndex, kegel::AnsiOf(ink & 7)},
                    {Colour::Kind::kIndex, kegel::AnsiOf(paper & 7)},
                    (ink & 8) != 0};
  }
  return std::nullopt;
}

std::string Describe(const Colour& colour) {
  switch (colour.kind) {
    case Colour::Kind::kDefault:
      return "default";
    case Colour::Kind::kIndex:
      return std::to_string(colour.value);
    case Colour::Kind::kRgb: {
      char text[16];
      std::snprintf(text, sizeof text, "#%06x", colour.value);
      return text;
    }
  }
  return "?";
}

int Compare(const char* panePath, const char* width, const char* screenPath, const char* attrsPath,
            const std::string& depth) {
  // All three files are read before the check, so each one that cannot be read gets its own
  // message.
  const auto pane = ReadPane(panePath);
  const auto screen = Lines(screenPath);
  const auto attrs = Lines(attrsPath);
  if (!pane || !screen || !attrs) return 2;
  if (screen->size() < 25 || attrs->size() < 25) {
    std::fprintf(stderr, "pane_cells: the headless screen is not 25 lines\n");
    return 2;
  }
  const int rows = static_cast<int>(pane->size());
  const int columns = std::stoi(width);
  // The screen is centred, with an odd row or column left over going to the far side: 30 rows give
  // a top of 2, and 100 columns a left of 10. The pane must have at least 25 rows and 80 columns.
  const int top = (rows - 25) / 2;
  const int left = (columns - 80) / 2;
  int differences = 0;
  for (int row = 0; row < 25; ++row) {
    std::string_view text = (*screen)[static_cast<std::size_t>(row)];
    const std::string& attrRow = (*attrs)[static_cast<std::size_t>(row)];
    for (int column = 0; column < 80; ++column) {
      // Each call takes one character off the front of `text`, so it has to run exactly once a
      // column to stay in step with the attributes.
      const char32_t ch = kegel::TakeUtf8Char(text).value_or(U'?');
      // Two hex digits a cell: 9e gives ink 14, paper 1 and blink.
      const int attr =
          std::stoi(attrRow.substr(static_cast<std::size_t>(column * 2), 2), nullptr, 16);
      const auto& paneRow = (*pane)[static_cast<std::size_t>(top + row)];
      const PaneCell& cell =
          paneRow[std::min(static_cast<std::size_t>(left + column), paneRow.size() - 1)];
      std::string why;
      const int ink = attr & 15;
      const int paper = (attr >> 4) & 7;
      // A terminal without colours would show text whose ink equals its paper, so a blank is
      // expected in its place.
      const bool invisible = depth == "none" && ink == paper;
      if (cell.ch != (invisible ? U' ' : ch)) why += "character; ";
      // Blink cannot be seen on a blank, and the cells marked `rest` tell nothing of it, so
      // neither is checked.
      if (!cell.rest && cell.ch != U' ' && cell.blink != ((attr & 0x80) != 0)) why += "blink; ";
      // A blank shows its paper alone.
      const bool blank = cell.ch == U' ';
      const auto expected = ExpectedColours(depth, ink, paper);
      if (expected && !cell.rest) {
        // Ink and bold count only where there is a character; the paper counts in every cell that
        // tmux did tell.
        if ((!blank && (!(cell.ink == expected->ink) || cell.bold != expected->bold)) ||
            !(cell.paper == expected->paper)) {
          why += "colours " + Describe(cell.ink) + " on " + Describe(cell.paper) +
                 (cell.bold ? " bold" : "") + ", not " + Describe(expected->ink) + " on " +
                 Describe(expected->paper) + (expected->bold ? " bold" : "") + "; ";
        }
      }
      // Every cell that differs is counted, but only the first ten are described, to keep the
      // output short.
      if (!why.empty() && ++differences <= 10) {
        std::fprintf(stderr, "row %d column %d (attribute %02x): %s\n", row + 1, column + 1, attr,
                     why.c_str());
      }
    }
  }
  if (differences > 0) {
    std::fprintf(stderr, "pane_cells: %d cells differ\n", differences);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The argument counts include the program's name; a call of any other shape gets the usage text
  // and status 2.
  if (argc == 4 && std::strcmp(argv[1], "png") == 0) return Png(argv[2], argv[3]);
  if (argc == 7 && std::strcmp(argv[1], "compare") == 0) {
    return Compare(argv[2], argv[3], argv[4], argv[5], argv[6]);
  }
  std::fprintf(stderr,
               "usage: pane_cells compare PANE COLUMNS SCREEN ATTRS 256|direct|16|8|none\n"
               "       pane_cells png PANE OUT.png\n");
  return 2;
}
