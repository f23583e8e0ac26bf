// Build tool: writes the page's table of the program's key words (a
// JavaScript module), from the same table the program reads key names with,
// so the page gives the same key for a name as the other hosts do: a
// character code for a key that is a character ("enter": 13), a scan code for
// an extended key ("f10": 68).
//
// usage: keytable OUTPUT_FILE
#include <cstdio>
#include <fstream>
#include <string>

#include "hostkit/input/key_names.h"

namespace {

std::string Entries(bool extended) {
  std::string entries;
  for (const kegel::NamedKey& named : kegel::NamedKeys()) {
    if ((named.key.size() == 2) != extended) continue;
    const auto code = static_cast<unsigned char>(named.key.back());
    if (!entries.empty()) entries += ", ";
    entries += named.name + ": " + std::to_string(code);
  }
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: keytable OUTPUT_FILE\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << "// Made by the build (tools/keytable.cpp) from the program's own key words.\n"
      << "export const kCharacterCodes = Object.freeze({" << Entries(false) << "});\n"
      << "export const kScanCodes = Object.freeze({" << Entries(true) << "});\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "keytable: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
