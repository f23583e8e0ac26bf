// The sound service commands of --bare: a tone and a note macro, played as the
// game plays them (a full queue or a foreground macro lets virtual time pass).
#include "platform/cp437.h"
#include "platform/headless/session.h"

namespace kegel {
namespace {

std::string Tone(HeadlessSession& session, std::string_view arguments) {
  const auto words = SplitWords(arguments);
  const auto frequency = words.size() == 2 ? ParseNumber(words[0]) : std::nullopt;
  const auto duration = words.size() == 2 ? ParseNumber(words[1]) : std::nullopt;
  if (!frequency || !duration) return "error usage: tone F D";
  session.GetMachine().Tone(*frequency, *duration);
  return "ok";
}

std::string Play(HeadlessSession& session, std::string_view arguments) {
  const auto macro = Utf8ToCp437(arguments);
  if (!macro) return "error text has no code page 437 form";
  session.GetMachine().PlayNotes(*macro);
  return "ok";
}

}  // namespace

void AddSoundCommands(CommandTable& table) {
  table["tone"] = {true, Tone};
  table["play"] = {true, Play};
}

}  // namespace kegel
