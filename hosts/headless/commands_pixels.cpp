// The drawing commands of --bare: each calls one pixel service of the virtual
// PC with the arguments given.  The protocol keeps one image value, which
// `capture` fills and `paste` draws.
#include <memory>

#include "hosts/headless/control_protocol.h"
#include "pc/screen/cp437.h"

namespace kegel {
namespace {

// `word` is a view into the command's text, so an Arguments must not be kept after the command
// returns.
struct Arguments {
  std::vector<double> numbers;
  std::string_view word;  // the last word, when the command ends with one
};

// `least` to `most` numbers, followed by one word when `withWord`; nothing
// when the arguments are not that.
std::optional<Arguments> Parse(std::string_view text, std::size_t least, std::size_t most,
                               bool withWord = false) {
  Arguments arguments;
  // The word is cut off the end first, so that ParseNumbers sees the numbers alone. In "3 4 xor"
  // the last blank is at 3, so the word starts at 4 and "3 4 " is left for the numbers.
  if (withWord) {
    const std::size_t end = text.find_last_not_of(" \t");
    if (end == std::string_view::npos) return std::nullopt;
    const std::size_t start = text.find_last_of(" \t", end);
    // Without a blank before it the word is the whole text, and no numbers are left to parse.
    const std::size_t wordStart = start == std::string_view::npos ? 0 : start + 1;
    arguments.word = text.substr(wordStart, end + 1 - wordStart);
    text = text.substr(0, wordStart);
  }
  auto numbers = ParseNumbers(text, least, most);
  if (!numbers) return std::nullopt;
  arguments.numbers = std::move(*numbers);
  return arguments;
}

// An unknown name gives nothing, which `paste` answers with its usage line.
std::optional<PasteAction> ActionFromName(std::string_view name) {
  if (name == "xor") return PasteAction::kXor;
  if (name == "or") return PasteAction::kOr;
  if (name == "and") return PasteAction::kAnd;
  if (name == "replace") return PasteAction::kReplace;
  if (name == "inverted") return PasteAction::kInvertedReplace;
  return std::nullopt;
}

// Adds a command whose arguments `Parse` reads.
template <typename Call>
void Add(CommandTable& table, const char* name, const char* usage, std::size_t least,
         std::size_t most, bool withWord, Call call) {
  // The lambda stays in the table after this function returns, so it copies what it captures; a
  // captured reference would dangle. `usage` is copied as a pointer, so it must point to text that
  // lasts as long as the table, as the string literals below do.
  table[name] = {true, [=](ControlProtocol& protocol, std::string_view text) {
                   const auto arguments = Parse(text, least, most, withWord);
                   if (!arguments) return UsageError(usage);
                   return call(protocol, *arguments);
                 }};
}

}  // namespace

void AddPixelCommands(CommandTable& table) {
  // A std::string rather than a literal, because a lambda that also returns UsageError must have
  // one return type for both.
  const std::string ok = "ok";
  // `capture` and `paste` each hold a copy of this pointer, so they share one image, and it lives
  // as long as the table's entries do. Until the first capture it is a default PixelImage, and
  // that is what `paste` would hand on.
  const auto image = std::make_shared<PixelImage>();
  Add(table, "dot", "dot X Y C", 3, 3, false, [=](ControlProtocol& s, const Arguments& a) {
    s.GetMachine().Dot(a.numbers[0], a.numbers[1], a.numbers[2]);
    return ok;
  });
  Add(table, "line", "line X1 Y1 X2 Y2 C", 5, 5, false,
      [=](ControlProtocol& s, const Arguments& a) {
        const auto& v = a.numbers;
        s.GetMachine().Line(v[0], v[1], v[2], v[3], v[4]);
        return ok;
      });
  Add(table, "ellipse", "ellipse X Y R C [ASPECT]", 4, 5, false,
      [=](ControlProtocol& s, const Arguments& a) {
        const auto& v = a.numbers;
        // The aspect may be missing, and v[4] would then be read past the end of four numbers;
        // NumberAt is asked for it instead.
        s.GetMachine().Ellipse(v[0], v[1], v[2], v[3], NumberAt(v, 4));
        return ok;
      });
  Add(table, "fill", "fill C [BORDER]", 1, 2, false, [=](ControlProtocol& s, const Arguments& a) {
    s.GetMachine().Fill(0, 0, a.numbers[0], NumberAt(a.numbers, 1));
    return ok;
  });
  // Entered without Add because the whole rest of the line is the macro, not a list of numbers. It
  // is converted before the machine is called, so text with no code page 437 form draws nothing.
  table["draw"] = {true, [=](ControlProtocol& protocol, std::string_view text) {
                     const auto macro = Utf8ToCp437(text);
                     if (!macro) return std::string(kNoCp437Form);
                     protocol.GetMachine().Draw(*macro);
                     return ok;
                   }};
  Add(table, "capture", "capture X1 Y1 X2 Y2", 4, 4, false,
      [=](ControlProtocol& s, const Arguments& a) {
        const auto& v = a.numbers;
        Machine& machine = s.GetMachine();
        // The slot is sized for the rectangle, as the game sizes its image.
        PixelImage captured(machine.ImageCapacity(v[0], v[1], v[2], v[3]));
        // Captures into a local image that then replaces the shared one, so an exception thrown
        // before the move leaves the earlier image in place for `paste`.
        machine.Capture(v[0], v[1], v[2], v[3], captured);
        *image = std::move(captured);
        return ok;
      });
  Add(table, "paste", "paste X Y xor|or|and|replace|inverted", 2, 2, true,
      [=](ControlProtocol& s, const Arguments& a) {
        // Parse accepts whatever word ends the line, so the action is checked here, before
        // anything is drawn.
        const auto action = ActionFromName(a.word);
        if (!action) return UsageError("paste X Y xor|or|and|replace|inverted");
        s.GetMachine().Paste(a.numbers[0], a.numbers[1], *image, *action);
        return ok;
      });
  Add(table, "lastpoint", "lastpoint", 0, 0, false, [=](ControlProtocol& s, const Arguments&) {
    const Point point = s.GetMachine().LastPoint();
    s.DataLine(std::to_string(point.x) + " " + std::to_string(point.y));
    return ok;
  });
}

}  // namespace kegel
