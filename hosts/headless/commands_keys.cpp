// The key commands: keys queued for the program, by name or as typed text.
#include "hostkit/input/key_names.h"
#include "hosts/headless/control_protocol.h"
#include "pc/screen/cp437.h"

namespace kegel {
namespace {

constexpr const char* kReplayBusy = "error the replay still has keys";

std::string Key(ControlProtocol& protocol, std::string_view arguments) {
  if (protocol.KeysRefused()) return kReplayBusy;
  std::vector<std::string> keys;
  // Every name is looked up before the first key is pushed, so an unknown name in the middle of
  // the line leaves the queue as it was.
  for (std::string_view name : SplitWords(arguments)) {
    auto key = KeyFromName(name);
    if (!key) return "error unknown key name " + std::string(name);
    keys.push_back(std::move(*key));
  }
  for (auto& key : keys) protocol.GetMachine().Keys().Push(std::move(key));
  return "ok";
}

std::string Type(ControlProtocol& protocol, std::string_view arguments) {
  if (protocol.KeysRefused()) return kReplayBusy;
  const auto text = Utf8ToCp437(arguments);
  if (!text) return kNoCp437Form;
  // After the conversion one char is one code page 437 character, so each is pushed as a key of
  // its own. Text that cannot be converted has already returned, with nothing queued.
  for (char c : *text) protocol.GetMachine().Keys().Push(std::string(1, c));
  return "ok";
}

}  // namespace

void AddKeyCommands(CommandTable& table) {
  table["key"] = {false, Key};
  table["type"] = {false, Type};
}

}  // namespace kegel
