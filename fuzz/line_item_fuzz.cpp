// Checks the item rules of a typed line on arbitrary bytes, then types the
// same bytes as keys into the line editor of the virtual PC (Backspace, the
// left arrow and Esc edit; Enter ends): the item it gives back is no longer
// than a line may be, and the cursor stays on the screen, wherever the line
// starts and wraps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/text/line_items.h"

namespace {

// Time stands still; a key wait with no key queued ends the line.
class StillHost final : public kegel::Host {
 public:
  kegel::Machine* machine = nullptr;
  void WaitTicks(std::uint64_t) override {}
  void WaitForKey() override { machine->Keys().Push("\r"); }
  void WaitFrame() override {}
  double TimeOfDay() override { return 0; }
  void Report(const std::string&) override {}
};

void CheckItemRules(std::string_view line) {
  const std::string item = kegel::FirstLineItem(line);
  Check(line.find(item) != std::string_view::npos);
  const std::size_t start = line.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) {
    Check(item.empty());
  } else if (line[start] == '"') {
    Check(item == line.substr(start + 1, item.size()));
    Check(item.find('"') == std::string::npos);
  } else {
    Check(item == line.substr(start, item.size()));
    Check(item.find(',') == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckItemRules(bytes);

  StillHost host;
  kegel::Machine machine(host, kegel::Adapter::kVga, ".");
  host.machine = &machine;
  machine.SelectScreenMode(0);
  // Byte 0 makes the byte after it an extended key (the left arrow among them).
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0' && i + 1 < bytes.size()) {
      machine.Keys().Push(kegel::Keyboard::Extended(static_cast<std::uint8_t>(bytes[++i])));
    } else {
      machine.Keys().Push(std::string(1, bytes[i]));
    }
  }
  // The line starts somewhere on the screen: the first byte chooses the row.
  const int row = size > 0 ? data[0] % 25 + 1 : 1;
  machine.MoveCursor(row, 1);
  const std::string item = machine.ReadLine();
  Check(item.size() <= 255);
  Check(machine.CursorRow() >= 1 && machine.CursorRow() <= 25);
  Check(machine.CursorColumn() >= 1 && machine.CursorColumn() <= 80);
  return 0;
}
