// The sound service commands of --bare: a tone and a note macro, played as the
// game plays them (a full queue or a foreground macro lets virtual time pass).
#include "hosts/headless/control_protocol.h"
#include "pc/screen/cp437.h"

namespace kegel {
namespace {

std::string Tone(ControlProtocol& protocol, std::string_view arguments) {
  const auto numbers = ParseNumbers(arguments, 2, 2);
  if (!numbers) return UsageError("tone F D");
  protocol.GetMachine().Tone((*numbers)[0], (*numbers)[1]);
  return "ok";
}

std::string Play(ControlProtocol& protocol, std::string_view arguments) {
  const auto macro = Utf8ToCp437(arguments);
  if (!macro) return kNoCp437Form;
  protocol.GetMachine().PlayNotes(*macro);
  return "ok";
}

}  // namespace

void AddSoundCommands(CommandTable& table) {
  table["tone"] = {true, Tone};
  table["play"] = {true, Play};
}

}  // namespace kegel
