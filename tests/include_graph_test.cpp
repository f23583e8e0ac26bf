// The include graph of the product code has no circle: not between files, and
// not between folders (the virtual PC counted as one, its services being
// parts of the one Machine; the hosts' kit and the hosts by their
// sub-folders), so every folder stands on those below it only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kegel {
namespace {

namespace fs = std::filesystem;
using Graph = std::map<std::string, std::set<std::string>>;

const char* const kProductFolders[] = {"app",     "computer",     "frame",   "game",
                                       "hostkit", "hosts",        "os",      "pc",
                                       "play",    "presentation", "settings"};

std::string FolderOf(const std::string& file) {
  const fs::path path(file);
  auto part = path.begin();
  const std::string top = part->string();
  if ((top == "hostkit" || top == "hosts") && std::distance(path.begin(), path.end()) > 2) {
    return top + "/" + (++part)->string();
  }
  return top;
}

// Files and folders, each with what it includes of the product code.
void ReadGraph(Graph& files, Graph& folders) {
  const fs::path root = KEGEL_SOURCE_DIR;
  const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
  for (const char* top : kProductFolders) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".h" && extension != ".cpp") continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      files[file];
      for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, include)) continue;
        const std::string included = match[1];
        if (!fs::exists(root / included)) continue;
        files[file].insert(included);
        if (FolderOf(file) != FolderOf(included)) {
          folders[FolderOf(file)].insert(FolderOf(included));
        }
      }
    }
  }
}

// A circle of the graph, as the nodes along it, or nothing.
std::vector<std::string> ACircle(const Graph& graph) {
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::vector<std::string> circle;
  std::function<bool(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    const auto edges = graph.find(node);
    if (edges != graph.end()) {
      for (const std::string& next : edges->second) {
        if (state[next] == 1) {
          circle.assign(std::find(path.begin(), path.end(), next), path.end());
          circle.push_back(next);
          return true;
        }
        if (state[next] == 0 && visit(next)) return true;
      }
    }
    path.pop_back();
    state[node] = 2;
    return false;
  };
  for (const auto& [node, edges] : graph) {
    if (state[node] == 0 && visit(node)) return circle;
  }
  return {};
}

std::string Joined(const std::vector<std::string>& nodes) {
  std::string text;
  for (const std::string& node : nodes) text += (text.empty() ? "" : " -> ") + node;
  return text;
}

TEST(IncludeGraph, HasNoCircleBetweenFilesOrFolders) {
  Graph files;
  Graph folders;
  ReadGraph(files, folders);
  EXPECT_GT(files.size(), 100u);
  EXPECT_TRUE(ACircle(files).empty()) << Joined(ACircle(files));
  EXPECT_TRUE(ACircle(folders).empty()) << Joined(ACircle(folders));
}

TEST(IncludeGraph, FindsAPlantedCircle) {
  const Graph graph = {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
  EXPECT_EQ(Joined(ACircle(graph)), "a -> b -> c -> a");
  EXPECT_TRUE(ACircle({{"a", {"b"}}, {"b", {}}, {"c", {"a", "b"}}}).empty());
}

}  // namespace
}  // namespace kegel
