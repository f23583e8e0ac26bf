// The service commands of --bare: each calls one service of the virtual PC
// with the arguments given, exactly as the game would.
#include <cmath>
#include <cstdio>

#include "hosts/headless/control_protocol.h"
#include "pc/screen/cp437.h"
#include "pc/text/number_text.h"

namespace kegel {
namespace {

// 3.0 gives 3, 0.1 gives 0.1, and 1e15 falls just outside the first branch and gives 1e+15.
std::string FormatValue(double value) {
  char buffer[64];
  // Whole numbers in full; the range is checked first, as a value beyond it
  // (an infinity among them) has no long long to be turned into.
  if (std::abs(value) < 1e15 && value == std::floor(value)) {
    // Below 1e15 a double holds whole numbers exactly and long long has room for them, so no digit
    // is lost. Negative zero comes out as 0.
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
  } else {
    // Nine significant digits at most: 1234567890.5 becomes 1.23456789e+09. A NaN arrives here
    // too, since its comparison with 1e15 is false.
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
  }
  return buffer;
}

// Adds a command that takes `least` to `most` numbers.
template <typename Call>
void AddNumeric(CommandTable& table, const char* name, std::size_t least, std::size_t most,
                const char* usage, Call call) {
  // The count of numbers is checked here, so a service lambda may index up to `least` - 1
  // directly; numbers beyond that are optional and have to go through NumberAt.
  table[name] = {true, [=](ControlProtocol& protocol, std::string_view arguments) {
                   const auto numbers = ParseNumbers(arguments, least, most);
                   if (!numbers) return UsageError(usage);
                   return call(protocol.GetMachine(), protocol, *numbers);
                 }};
}

// Adds a command that takes the rest of the line as code page 437 text.
template <typename Call>
void AddText(CommandTable& table, const char* name, Call call) {
  // The line is converted as it was given, with no trimming in this lambda. A conversion that
  // fails is answered before the service is called.
  table[name] = {true, [=](ControlProtocol& protocol, std::string_view arguments) {
                   const auto text = Utf8ToCp437(arguments);
                   if (!text) return std::string(kNoCp437Form);
                   return call(protocol.GetMachine(), protocol, *text);
                 }};
}

}  // namespace

void AddServiceCommands(CommandTable& table) {
  using Values = const std::vector<double>&;
  const std::string ok = "ok";
  AddNumeric(table, "screenmode", 1, 1, "screenmode N",
             [=](Machine& m, ControlProtocol&, Values v) {
               m.SelectScreenMode(v[0]);
               return ok;
             });
  AddNumeric(table, "colours", 1, 3, "colours FG [BG [BORDER]]",
             [=](Machine& m, ControlProtocol&, Values v) {
               // Background and border may be left out; NumberAt is used because v[1] and v[2] do
               // not exist when one number is given.
               m.SetColours(v[0], NumberAt(v, 1), NumberAt(v, 2));
               return ok;
             });
  // With both limits at zero, a number after the command is answered with the usage line instead
  // of being ignored. `endline` and `random` are entered the same way.
  AddNumeric(table, "cls", 0, 0, "cls", [=](Machine& m, ControlProtocol&, Values) {
    m.ClearScreen();
    return ok;
  });
  AddNumeric(table, "locate", 2, 2, "locate ROW COL", [=](Machine& m, ControlProtocol&, Values v) {
    m.MoveCursor(v[0], v[1]);
    return ok;
  });
  AddText(table, "print", [=](Machine& m, ControlProtocol&, const std::string& text) {
    m.Print(text);
    return ok;
  });
  AddText(table, "println", [=](Machine& m, ControlProtocol&, const std::string& text) {
    m.PrintLine(text);
    return ok;
  });
  AddNumeric(table, "printnum", 1, 1, "printnum N", [=](Machine& m, ControlProtocol&, Values v) {
    m.PrintNumber(v[0]);
    return ok;
  });
  AddNumeric(table, "blanks", 1, 1, "blanks N", [=](Machine& m, ControlProtocol&, Values v) {
    m.PrintBlanks(v[0]);
    return ok;
  });
  AddNumeric(table, "endline", 0, 0, "endline", [=](Machine& m, ControlProtocol&, Values) {
    m.EndLine();
    return ok;
  });
  AddNumeric(table, "readchar", 2, 2, "readchar ROW COL",
             [=](Machine& m, ControlProtocol& s, Values v) {
               // Answers with the character's code in decimal, so a blank or an unprintable
               // character can still be told apart on the line.
               s.DataLine(std::to_string(m.ReadCharacter(v[0], v[1])));
               return ok;
             });
  AddNumeric(table, "setpalette", 2, 2, "setpalette A V",
             [=](Machine& m, ControlProtocol&, Values v) {
               m.SetPalette(v[0], v[1]);
               return ok;
             });
  AddNumeric(table, "numtext", 1, 1, "numtext N", [=](Machine&, ControlProtocol& s, Values v) {
    // The quotes mark where the text begins and ends, so that a space at either end can be seen.
    s.DataLine("\"" + NumberToText(v[0]) + "\"");
    return ok;
  });
  // The machine is not involved: the text goes through TextToNumber, and FormatValue decides how
  // the result is shown.
  AddText(table, "val", [=](Machine&, ControlProtocol& s, const std::string& text) {
    s.DataLine(FormatValue(TextToNumber(text)));
    return ok;
  });
  AddNumeric(table, "random", 0, 0, "random", [=](Machine& m, ControlProtocol& s, Values) {
    char buffer[32];
    // Seven decimals in fixed form, so one half prints as 0.5000000 and values line up when
    // compared as text.
    std::snprintf(buffer, sizeof buffer, "%.7f", m.RandomNumber());
    s.DataLine(buffer);
    return ok;
  });
}

}  // namespace kegel
