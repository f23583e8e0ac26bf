/*
 * Draws the game's frames through ncurses and reads the keys back. Open() sets the terminal up in
 * a fixed order, and the destructor gives it back. Show() turns a frame into a grid of cells,
 * compares it with `shown_`, the grid drawn last, and sends just the cells that differ through
 * Put(), which fits colours and characters to what the terminal can do. Whatever spoils the
 * picture on the terminal empties `shown_`, and the next full picture is then drawn whole.
 */
#include "hosts/terminal/terminal_screen.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "hostkit/display/player_texts.h"
#include "hostkit/display/wrapped_text.h"
#include "hosts/terminal/terminal_locale.h"
#include "hosts/terminal/terminal_signals.h"

namespace kegel {
namespace {

// Brightness from 0 to 255, with red, green and blue weighed 2, 5 and 1 parts in 8: 0xAA0000 gives
// 42, 0x00AA00 gives 106.
int Luma(std::uint32_t rgb) {
  return (2 * static_cast<int>((rgb >> 16) & 0xFF) + 5 * static_cast<int>((rgb >> 8) & 0xFF) +
          static_cast<int>(rgb & 0xFF)) /
         8;
}

bool Lit(std::uint32_t rgb) {
  return Luma(rgb) > 0x50;
}

// Without Unicode output, the line and block characters of the code page go
// out as the terminal's line-drawing set; other characters beyond ASCII as
// a question mark.
const cchar_t* LineDrawing(char32_t ch) {
  switch (ch) {
    case U'\u2500':
    case U'\u2550':
      return WACS_HLINE;
    case U'\u2502':
    case U'\u2551':
      return WACS_VLINE;
    case U'\u250C':
    case U'\u2554':
    case U'\u2552':
    case U'\u2553':
      return WACS_ULCORNER;
    case U'\u2510':
    case U'\u2557':
    case U'\u2555':
    case U'\u2556':
      return WACS_URCORNER;
    case U'\u2514':
    case U'\u255A':
    case U'\u2558':
    case U'\u2559':
      return WACS_LLCORNER;
    case U'\u2518':
    case U'\u255D':
    case U'\u255B':
    case U'\u255C':
      return WACS_LRCORNER;
    case U'\u251C':
    case U'\u2560':
    case U'\u255E':
    case U'\u255F':
      return WACS_LTEE;
    case U'\u2524':
    case U'\u2563':
    case U'\u2561':
    case U'\u2562':
      return WACS_RTEE;
    case U'\u252C':
    case U'\u2566':
    case U'\u2564':
    case U'\u2565':
      return WACS_TTEE;
    case U'\u2534':
    case U'\u2569':
    case U'\u2567':
    case U'\u2568':
      return WACS_BTEE;
    case U'\u253C':
    case U'\u256C':
    case U'\u256A':
    case U'\u256B':
      return WACS_PLUS;
    case U'\u2588':
    case U'\u2580':
    case U'\u2584':
    case U'\u258C':
    case U'\u2590':
      return WACS_BLOCK;
    case U'\u2591':
      return WACS_BOARD;
    case U'\u2592':
    case U'\u2593':
      return WACS_CKBOARD;
    case U'\u00B7':
    case U'\u2219':
      return WACS_BULLET;
    case U'\u00B0':
      return WACS_DEGREE;
    case U'\u00B1':
      return WACS_PLMINUS;
    case U'\u2666':
      return WACS_DIAMOND;
    // Put() writes a question mark for these.
    default:
      return nullptr;
  }
}

// The sequences that xterm and its kin, the Linux console and the VT100 send
// for the keys the game names, taken also where the terminal's description
// names other ones or none: a terminal over SSH is often described as
// something a little different from what it is.
void TakeCommonKeySequences() {
  struct Sequence {
    const char* text;
    int code;
  };
  static const Sequence kSequences[] = {
      {"\x1b[A", KEY_UP},      {"\x1b[B", KEY_DOWN},    {"\x1b[C", KEY_RIGHT},
      {"\x1b[D", KEY_LEFT},    {"\x1bOA", KEY_UP},      {"\x1bOB", KEY_DOWN},
      {"\x1bOC", KEY_RIGHT},   {"\x1bOD", KEY_LEFT},    {"\x1b[H", KEY_HOME},
      {"\x1b[F", KEY_END},     {"\x1bOH", KEY_HOME},    {"\x1bOF", KEY_END},
      {"\x1b[1~", KEY_HOME},   {"\x1b[4~", KEY_END},    {"\x1b[2~", KEY_IC},
      {"\x1b[3~", KEY_DC},     {"\x1b[5~", KEY_PPAGE},  {"\x1b[6~", KEY_NPAGE},
      {"\x1bOP", KEY_F(1)},    {"\x1bOQ", KEY_F(2)},    {"\x1bOR", KEY_F(3)},
      {"\x1bOS", KEY_F(4)},    {"\x1b[11~", KEY_F(1)},  {"\x1b[12~", KEY_F(2)},
      {"\x1b[13~", KEY_F(3)},  {"\x1b[14~", KEY_F(4)},  {"\x1b[15~", KEY_F(5)},
      {"\x1b[17~", KEY_F(6)},  {"\x1b[18~", KEY_F(7)},  {"\x1b[19~", KEY_F(8)},
      {"\x1b[20~", KEY_F(9)},  {"\x1b[21~", KEY_F(10)}, {"\x1b[23~", KEY_F(11)},
      {"\x1b[24~", KEY_F(12)}, {"\x1b[[A", KEY_F(1)},   {"\x1b[[B", KEY_F(2)},
      {"\x1b[[C", KEY_F(3)},   {"\x1b[[D", KEY_F(4)},   {"\x1b[[E", KEY_F(5)}};
  for (const Sequence& sequence : kSequences) {
    // A sequence the terminal's description already binds keeps its meaning. key_defined() gives
    // -1 for one that begins a longer sequence, and that is left alone too.
    if (key_defined(sequence.text) == 0) define_key(sequence.text, sequence.code);
  }
}

// Ctrl+S and Ctrl+Q are keys while the game has the terminal: with software
// flow control Ctrl+S would stop its output, which looks like a hung game
// (over SSH most of all), and hold the program in its next write.  ncurses
// takes the new modes as the program's own, and gives the terminal back with
// the modes it had before.
void TurnOffFlowControl() {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  def_prog_mode();
}

}  // namespace

Result<std::unique_ptr<TerminalScreen>> TerminalScreen::Open() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    return Error{"standard input and output are not a terminal"};
  }
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return Error{"TERM does not say what the terminal is"};
  // Before newterm(), because ncurses takes its character encoding from the locale in force when
  // it starts; the CODESET test below reads the same locale.
  TakeTheTerminalsCharacters();
  std::unique_ptr<TerminalScreen> screen(new TerminalScreen());
  // newterm() gives null for an unknown type, where initscr() would end the process. The
  // destructor does nothing for a screen that was never made.
  screen->screen_ = newterm(type, stdout, stdin);
  if (screen->screen_ == nullptr) {
    return Error{std::string("the terminal type ") + type + " is not known here"};
  }
  screen->unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  cbreak();
  // After newterm(), which has by then saved the modes that endwin() gives back.
  TurnOffFlowControl();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  TakeCommonKeySequences();
  // Reading never waits: RunFullScreen() does the waiting in poll(), and ReadKeys() can read until
  // nothing is left.
  nodelay(stdscr, TRUE);
  // Milliseconds that ncurses waits after an Esc for the rest of a sequence; its usual second
  // would make a lone Esc feel slow.
  set_escdelay(50);
  curs_set(0);
  if (has_colors()) {
    start_color();
    screen->depth_ = DepthOf(COLORS);
  }
  screen->blinks_ = (termattrs() & A_BLINK) != 0;
  return screen;
}

TerminalScreen::~TerminalScreen() {
  if (screen_ == nullptr) return;
  curs_set(1);
  endwin();
  delscreen(static_cast<SCREEN*>(screen_));
}

bool TerminalScreen::LargeEnough() const {
  return COLS >= kLeastColumns && LINES >= kLeastRows;
}

void TerminalScreen::Resize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  // With nothing counted as shown, Show() puts every cell again, and clearok() makes ncurses
  // repaint the whole terminal rather than trust what it believes is there.
  shown_ = {};
  clearok(curscr, TRUE);
}

void TerminalScreen::Suspend() {
  // Saves the game's modes for reset_prog_mode() in Resume(), since endwin() puts the shell's
  // back.
  def_prog_mode();
  endwin();
}

void TerminalScreen::Resume() {
  reset_prog_mode();
  shown_ = {};
  clearok(curscr, TRUE);
}

void TerminalScreen::Follow(int signal) {
  // Every signal other than SIGTSTP is taken as a change of size.
  if (signal != SIGTSTP) return Resize();
  Suspend();
  TerminalSignals::StopHere();
  Resume();
}

void TerminalScreen::ShowTooSmall() {
  if (tooSmallShown_) return;
  erase();
  curs_set(0);
  // Broken between words and centred, on as small a terminal as there is.
  const std::vector<std::string> lines =
      WrappedLines(TooSmallSentence(kLeastColumns, kLeastRows, COLS, LINES), COLS);
  // The limit at 0 starts the text in the first row when there are more lines than rows.
  const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int length = static_cast<int>(lines[i].size());
    mvaddstr(top + static_cast<int>(i), std::max(0, (COLS - length) / 2), lines[i].c_str());
  }
  wnoutrefresh(stdscr);
  doupdate();
  tooSmallShown_ = true;
  shown_ = {};
}

int TerminalScreen::Colour256(std::uint32_t rgb) const {
  const auto found = palette256_.find(rgb);
  if (found != palette256_.end()) return found->second;
  // Kept by colour, so the search through the palette is made once for each.
  return palette256_[rgb] = Palette256Of(rgb);
}

std::pair<int, int> TerminalScreen::ColoursOf(const TermCell& cell) const {
  switch (depth_) {
    case ColourDepth::kDirect:
      return {DirectOf(cell.ink), DirectOf(cell.paper)};
    case ColourDepth::k256:
      return {Colour256(cell.ink), Colour256(cell.paper)};
    case ColourDepth::kSixteen:
      return {AnsiOf(cell.inkIndex), AnsiOf(cell.paperIndex)};
    case ColourDepth::kEight:
      // The bright bit is cut off here and comes back as bold in Put(): bright red, 12, becomes 4
      // with A_BOLD.
      return {AnsiOf(cell.inkIndex & 7), AnsiOf(cell.paperIndex & 7)};
    case ColourDepth::kNone:
      break;
  }
  return {0, 0};
}

int TerminalScreen::PairOf(int ink, int paper) {
  const auto found = pairs_.find({ink, paper});
  if (found != pairs_.end()) return found->second;
  // Past the last pair (a picture of more colour pairs than the terminal
  // has), the first one stands in.
  if (nextPair_ >= COLOR_PAIRS) return 1;
  const int pair = nextPair_++;
  // The extended call takes ints; the shorts of init_pair() cannot hold a direct colour such as
  // 0xAA5500.
  init_extended_pair(pair, ink, paper);
  pairs_[{ink, paper}] = pair;
  return pair;
}

void TerminalScreen::Put(int row, int column, const TermCell& cell, bool hidden) {
  char32_t ch = hidden ? U' ' : cell.ch;
  attr_t attrs = A_NORMAL;
  if (cell.blink && blinks_) attrs |= A_BLINK;
  if (cell.underline && !hidden) attrs |= A_UNDERLINE;
  int pair = 0;
  if (depth_ == ColourDepth::kNone) {
    if (ch == kUpperHalf) {
      const bool top = Lit(cell.ink);
      const bool bottom = Lit(cell.paper);
      // Without colours the two pixels can show only as shape: a lit ink over a dark paper stays
      // the upper half, two lit ones become the full block.
      ch = top && bottom ? U'\u2588' : top ? U'\u2580' : bottom ? U'\u2584' : U' ';
    } else if (cell.inkIndex == cell.paperIndex) {
      // Text in its own background colour is invisible on the PC, but would be readable here
      // without colours.
      ch = U' ';
    } else if (cell.paperIndex != 0 && Luma(cell.paper) > Luma(cell.ink)) {
      attrs |= A_REVERSE;
    } else if ((cell.inkIndex & 8) != 0) {
      attrs |= A_BOLD;
    }
  } else {
    const auto [ink, paper] = ColoursOf(cell);
    pair = PairOf(ink, paper);
    if (depth_ == ColourDepth::kEight && (cell.inkIndex & 8) != 0) attrs |= A_BOLD;
  }
  cchar_t out{};
  wchar_t text[2] = {static_cast<wchar_t>(ch), L'\0'};
  if (!unicode_ && ch >= 0x80) {
    if (const cchar_t* line = LineDrawing(ch)) {
      attr_t lineAttrs = 0;
      short linePair = 0;
      // Takes the line character and its attributes, which select the line-drawing set; its colour
      // pair is dropped for the cell's own.
      getcchar(line, text, &lineAttrs, &linePair, nullptr);
      attrs |= lineAttrs;
    } else {
      text[0] = L'?';
    }
  }
  // ncurses reads the pair through the last argument as an int, so numbers beyond a short work;
  // the 0 before it is then not used.
  setcchar(&out, text, attrs, 0, &pair);
  mvwadd_wch(stdscr, row, column, &out);
}

void TerminalScreen::Show(const VideoFrame& frame, bool blinkVisible) {
  if (!LargeEnough()) {
    ShowTooSmall();
    return;
  }
  if (tooSmallShown_) {
    erase();
    tooSmallShown_ = false;
  }
  CellsOf(frame, COLS, LINES, grid_);
  if (!notice_.empty()) PutNotice(notice_, grid_);
  const bool fresh = shown_.columns != grid_.columns || shown_.rows != grid_.rows;
  // A terminal has only so many colour pairs: when this picture needs more
  // than are left, they are all made anew and everything is drawn again.
  if (depth_ != ColourDepth::kNone) {
    std::set<std::pair<int, int>> needed;
    for (const TermCell& cell : grid_.cells) {
      const auto colours = ColoursOf(cell);
      if (!pairs_.contains(colours)) needed.insert(colours);
    }
    // Pairs run from 1 to COLOR_PAIRS - 1. With 256 pairs and 250 next, six new ones fit (250 to
    // 255), while seven give 257 and start afresh. Cells already drawn must follow, as their pair
    // numbers will come to mean other colours.
    if (nextPair_ + static_cast<int>(needed.size()) > COLOR_PAIRS) {
      reset_color_pairs();
      pairs_.clear();
      nextPair_ = 1;
      shown_ = {};
    }
  }
  shownHidden_.resize(grid_.cells.size());
  for (int row = 0; row < grid_.rows; ++row) {
    for (int column = 0; column < grid_.columns; ++column) {
      const std::size_t index = static_cast<std::size_t>(row * grid_.columns + column);
      const TermCell& cell = grid_.cells[index];
      // Only for a terminal that cannot blink by itself: the text is left out during the dark
      // phase.
      const bool hidden = cell.blink && !blinks_ && !blinkVisible;
      // `fresh` was worked out before the pairs could be reset, so the test for empty cells is
      // needed to catch that case before indexing.
      if (!fresh && !shown_.cells.empty() && shown_.cells[index] == cell &&
          shownHidden_[index] == hidden) {
        continue;
      }
      Put(row, column, cell, hidden);
      shownHidden_[index] = hidden;
    }
  }
  // After the cells, because each one written moves the cursor.
  if (grid_.cursorRow >= 0) {
    curs_set(1);
    move(grid_.cursorRow, grid_.cursorColumn);
  } else {
    curs_set(0);
  }
  // Keeps this picture for the next comparison and leaves the old grid's storage for CellsOf() to
  // fill again.
  std::swap(shown_, grid_);
  wnoutrefresh(stdscr);
  doupdate();
}

std::vector<TermKey> TerminalScreen::ReadKeys() {
  std::vector<TermKey> keys;
  wint_t ch = 0;
  for (int got = wget_wch(stdscr, &ch); got != ERR; got = wget_wch(stdscr, &ch)) {
    const auto named = [&keys](std::string name) { keys.push_back(TermKey{0, std::move(name)}); };
    if (got == KEY_CODE_YES) {
      const int code = static_cast<int>(ch);
      if (code >= KEY_F(1) && code <= KEY_F(12)) {
        named("f" + std::to_string(code - KEY_F(0)));
        continue;
      }
      switch (code) {
        case KEY_LEFT:
          named("left");
          break;
        case KEY_RIGHT:
          named("right");
          break;
        case KEY_UP:
          named("up");
          break;
        case KEY_DOWN:
          named("down");
          break;
        case KEY_HOME:
        case KEY_A1:
          named("home");
          break;
        case KEY_END:
        case KEY_C1:
          named("end");
          break;
        case KEY_PPAGE:
        case KEY_A3:
          named("pgup");
          break;
        case KEY_NPAGE:
        case KEY_C3:
          named("pgdn");
          break;
        case KEY_IC:
          named("ins");
          break;
        case KEY_DC:
          named("del");
          break;
        case KEY_BACKSPACE:
          named("backspace");
          break;
        case KEY_ENTER:
          named("enter");
          break;
        // Other ncurses codes, such as KEY_RESIZE, give no key.
        default:
          break;
      }
      continue;
    }
    // nonl() leaves Enter as a carriage return; a line feed, which is Ctrl+J, counts as Enter too.
    if (ch == L'\r' || ch == L'\n') {
      named("enter");
    } else if (ch == 0x7F || ch == L'\b') {
      named("backspace");
    } else if (ch == 0x1B) {
      named("esc");
    } else if (ch == L'\t') {
      named("tab");
    } else if (ch < 0x20) {
      // The remaining control characters go by number: Ctrl+S, 0x13, becomes "code:19".
      named("code:" + std::to_string(ch));
    } else {
      keys.push_back(TermKey{static_cast<char32_t>(ch), ""});
    }
  }
  return keys;
}

}  // namespace kegel
