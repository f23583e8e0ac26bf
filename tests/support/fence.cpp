#include "tests/support/fence.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace kegel::testing {
namespace {

namespace fs = std::filesystem;

// What a folder may not include or call.  An include is caught when its
// bracketed path begins with one of `includes`; a call when one of `calls`
// (a regular expression) matches the code of a line, its comments and the
// insides of its literals left out.
struct Rule {
  const char* name;
  std::vector<std::string> includes;
  std::vector<std::string> calls;
};

const Rule kHostsAndWindow{
    "a host or the window library", {"<SDL", "\"SDL", "\"hosts/", "\"app/"}, {R"(\bSDL_\w+)"}};
// The game sees the virtual PC alone: not the real system beneath it, nor the
// kit the hosts build their surroundings from.
const Rule kBeyondThePc{"beyond the virtual PC", {"\"os/", "\"hostkit/"}, {}};
const Rule kHostKit{"the hosts' kit", {"\"hostkit/"}, {}};
const Rule kThePc{"the virtual PC", {"\"pc/"}, {}};
const Rule kThreadsAndSleep{"threads or sleeping",
                            {"<thread>", "<future>", "<condition_variable>"},
                            {R"(\bsleep_for\b)", R"(\bsleep_until\b)", R"(\bthis_thread\b)",
                             R"(\bstd::j?thread\b)", R"(\b(u|nano)?sleep\s*\()"}};
const Rule kWallClock{
    "the wall clock",
    {"<chrono>", "<ctime>", "<time.h>", "<sys/time.h>"},
    {R"(\bchrono::)", R"(\b(system|steady|high_resolution)_clock\b)", R"(\btime\s*\()",
     R"(\btime_t\b)", R"(\blocaltime\w*\s*\()", R"(\b(gettimeofday|clock_gettime|clock)\s*\()"}};
const Rule kOwnFiles{
    "files of its own",
    {"<fstream>", "<cstdio>", "<stdio.h>", "<filesystem>", "<fcntl.h>", "<unistd.h>"},
    {R"(\b[io]?fstream\b)", R"(\b(f|fre)?open\s*\()", R"(\bFILE\b)", R"(\bfilesystem::)"}};

// The layers, from the top: frame over play, over presentation and settings,
// over game, over the virtual PC; the hosts stand on the virtual PC and the
// hosts' kit, and both on the real system's files beneath.
const Rule kAboveGame{
    "a layer above game/", {"\"frame/", "\"play/", "\"presentation/", "\"settings/"}, {}};
const Rule kAboveSettings{
    "a layer above settings/ or beside it", {"\"frame/", "\"play/", "\"presentation/"}, {}};
const Rule kAbovePresentation{
    "a layer above presentation/ or beside it", {"\"frame/", "\"play/", "\"settings/"}, {}};
const Rule kAbovePlay{"a layer above play/", {"\"frame/"}, {}};
const Rule kGameCode{"the game or the program's entry",
                     {"\"frame/", "\"game/", "\"play/", "\"presentation/", "\"settings/", "\"app/"},
                     {}};
// Computer players stand on the game state they read; nothing below them
// reaches up to them, and they reach no higher than the game.
const Rule kComputerPlayers{"a computer player", {"\"computer/"}, {}};
const Rule kAboveComputer{
    "a layer above computer/",
    {"\"frame/", "\"play/", "\"presentation/", "\"settings/", "\"app/", "\"hosts/"},
    {}};
// The window and the terminal play their sound through the sound device of
// hosts/audio; no other host links SDL.
const Rule kOtherHostsThanWindow{
    "another host",
    {"\"hosts/headless/", "\"hosts/page/", "\"hosts/terminal/", "\"hosts/server/"},
    {}};
const Rule kOtherHostsThanHeadless{"another host or the window library",
                                   {"\"hosts/window/", "\"hosts/audio/", "\"hosts/page/",
                                    "\"hosts/terminal/", "\"hosts/server/", "<SDL", "\"SDL"},
                                   {R"(\bSDL_\w+)"}};
const Rule kOtherHostsThanPage{"another host",
                               {"\"hosts/window/", "\"hosts/audio/", "\"hosts/headless/",
                                "\"hosts/terminal/", "\"hosts/server/"},
                               {}};
const Rule kOtherHostsThanTerminal{
    "another host or the window library",
    {"\"hosts/window/", "\"hosts/headless/", "\"hosts/page/", "\"hosts/server/", "<SDL", "\"SDL"},
    {R"(\bSDL_\w+)"}};
const Rule kOtherHostsThanServer{"another host or the window library",
                                 {"\"hosts/window/", "\"hosts/audio/", "\"hosts/headless/",
                                  "\"hosts/page/", "\"hosts/terminal/", "<SDL", "\"SDL"},
                                 {R"(\bSDL_\w+)"}};
const Rule kAnyHost{"a host",
                    {"\"hosts/window/", "\"hosts/headless/", "\"hosts/page/", "\"hosts/terminal/",
                     "\"hosts/server/"},
                    {}};

struct FolderFence {
  const char* folder;
  std::vector<const Rule*> rules;
};

// The fence table.  Game code (frame/, game/, play/, presentation/,
// settings/) reaches the world only through the virtual PC's services.  A
// folder's fence holds for its subfolders too, unless one has its own.
const std::vector<FolderFence>& FenceTable() {
  static const std::vector<FolderFence> table = {
      {"frame/",
       {&kHostsAndWindow, &kBeyondThePc, &kThreadsAndSleep, &kWallClock, &kOwnFiles,
        &kComputerPlayers}},
      {"play/",
       {&kHostsAndWindow, &kBeyondThePc, &kThreadsAndSleep, &kWallClock, &kOwnFiles, &kAbovePlay,
        &kComputerPlayers}},
      {"presentation/",
       {&kHostsAndWindow, &kBeyondThePc, &kThreadsAndSleep, &kWallClock, &kOwnFiles,
        &kAbovePresentation, &kComputerPlayers}},
      {"settings/",
       {&kHostsAndWindow, &kBeyondThePc, &kThreadsAndSleep, &kWallClock, &kOwnFiles,
        &kAboveSettings, &kComputerPlayers}},
      {"game/",
       {&kHostsAndWindow, &kBeyondThePc, &kThreadsAndSleep, &kWallClock, &kOwnFiles, &kAboveGame,
        &kComputerPlayers}},
      {"computer/",
       {&kHostsAndWindow, &kThreadsAndSleep, &kWallClock, &kOwnFiles, &kAboveComputer}},
      {"pc/",
       {&kHostsAndWindow, &kHostKit, &kThreadsAndSleep, &kWallClock, &kGameCode,
        &kComputerPlayers}},
      {"os/",
       {&kHostsAndWindow, &kHostKit, &kThePc, &kThreadsAndSleep, &kGameCode, &kComputerPlayers}},
      {"hostkit/", {&kHostsAndWindow, &kGameCode, &kComputerPlayers}},
      {"hosts/headless/", {&kGameCode, &kOtherHostsThanHeadless, &kComputerPlayers}},
      {"hosts/window/", {&kGameCode, &kOtherHostsThanWindow, &kComputerPlayers}},
      {"hosts/page/", {&kGameCode, &kOtherHostsThanPage, &kComputerPlayers}},
      {"hosts/server/", {&kGameCode, &kOtherHostsThanServer, &kComputerPlayers}},
      {"hosts/terminal/", {&kGameCode, &kOtherHostsThanTerminal, &kComputerPlayers}},
      {"hosts/audio/", {&kGameCode, &kAnyHost, &kComputerPlayers}},
  };
  return table;
}

// The lines of a source file with comments blanked and the insides of string
// and character literals blanked, so only code is matched.
std::vector<std::string> CodeLines(const std::string& text) {
  std::string code = text;
  enum class In { kCode, kLineComment, kBlockComment, kString, kCharacter } in = In::kCode;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    switch (in) {
      case In::kCode:
        if (c == '/' && next == '/') {
          in = In::kLineComment;
          code[i] = ' ';
        } else if (c == '/' && next == '*') {
          in = In::kBlockComment;
          code[i] = ' ';
        } else if (c == '"') {
          in = In::kString;
        } else if (c == '\'') {
          in = In::kCharacter;
        }
        break;
      case In::kLineComment:
        if (c == '\n') {
          in = In::kCode;
        } else {
          code[i] = ' ';
        }
        break;
      case In::kBlockComment:
        if (c == '*' && next == '/') {
          code[i] = code[i + 1] = ' ';
          ++i;
          in = In::kCode;
        } else if (c != '\n') {
          code[i] = ' ';
        }
        break;
      case In::kString:
      case In::kCharacter:
        if (c == '\\' && next != '\n') {
          code[i] = code[i + 1] = ' ';
          ++i;
        } else if ((in == In::kString && c == '"') || (in == In::kCharacter && c == '\'')) {
          in = In::kCode;
        } else if (c != '\n') {
          code[i] = ' ';
        }
        break;
    }
  }
  std::vector<std::string> lines;
  std::istringstream stream(code);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> RawLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The compiled form of a call pattern, made once.
const std::regex& Compiled(const std::string& pattern) {
  static std::map<std::string, std::regex> compiled;
  auto found = compiled.find(pattern);
  if (found == compiled.end()) found = compiled.emplace(pattern, std::regex(pattern)).first;
  return found->second;
}

void CheckFile(const fs::path& path, const std::string& name, const FolderFence& fence,
               std::vector<FenceCrossing>& crossings) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  const std::vector<std::string> raw = RawLines(content.str());
  const std::vector<std::string> code = CodeLines(content.str());
  static const std::regex include(R"(^\s*#\s*include\s*([<"][^>"]*[>"]))");
  static const std::regex includeInCode(R"(^\s*#\s*include\b)");
  for (std::size_t n = 0; n < raw.size() && n < code.size(); ++n) {
    std::smatch included;
    const bool isInclude =
        std::regex_search(code[n], includeInCode) && std::regex_search(raw[n], included, include);
    for (const Rule* rule : fence.rules) {
      bool crossed = false;
      if (isInclude) {
        const std::string target = included[1];
        crossed =
            std::any_of(rule->includes.begin(), rule->includes.end(),
                        [&](const std::string& prefix) { return target.starts_with(prefix); });
      } else {
        crossed = std::any_of(rule->calls.begin(), rule->calls.end(), [&](const std::string& call) {
          return std::regex_search(code[n], Compiled(call));
        });
      }
      if (crossed) crossings.push_back({name, static_cast<int>(n + 1), raw[n], rule->name});
    }
  }
}

}  // namespace

FenceReport CheckFence(const fs::path& root) {
  FenceReport report;
  std::error_code error;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path& path = it->path();
    if (it->is_regular_file() && (path.extension() == ".cpp" || path.extension() == ".h")) {
      files.push_back(path);
    }
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    const std::string name = path.lexically_relative(root).generic_string();
    const FolderFence* nearest = nullptr;
    for (const FolderFence& fence : FenceTable()) {
      const std::string folder = fence.folder;
      if (name.starts_with(folder) &&
          (nearest == nullptr || folder.size() > std::string(nearest->folder).size())) {
        nearest = &fence;
      }
    }
    if (nearest == nullptr) continue;
    CheckFile(path, name, *nearest, report.crossings);
    ++report.filesChecked[nearest->folder];
  }
  return report;
}

std::vector<std::string> FencedFolders() {
  std::vector<std::string> folders;
  for (const FolderFence& fence : FenceTable()) folders.emplace_back(fence.folder);
  return folders;
}

}  // namespace kegel::testing
