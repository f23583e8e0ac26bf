#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kegel::testing {

// One line of the source tree that crosses the fence of its folder.
struct FenceCrossing {
  std::string file;  // from the source root
  int line = 0;
  std::string text;
  std::string rule;  // what it includes or calls that its folder may not
};

struct FenceReport {
  std::vector<FenceCrossing> crossings;
  std::map<std::string, int> filesChecked;  // by folder of the table
};

// Checks every source file of the folders the fence table names, under
// `root`: game code keeps to the machine's services (no host, no window
// library, no threads or sleeping, no clocks, no files of its own), and every
// folder includes only the layers below it.
FenceReport CheckFence(const std::filesystem::path& root);

// The folders of the fence table, from the source root ("play/" ...).
std::vector<std::string> FencedFolders();

}  // namespace kegel::testing
