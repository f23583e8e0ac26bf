// The game directory: the working directory or the per-user one, which gets
// the shipped files whole or not at all.
#include "os/game_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/support/test_support.h"

namespace kegel::testing {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> Names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(GameDirectory, ACopyThatFailsLeavesNoFileAndTheNextStartCopiesAgain) {
  const fs::path root = MakeTemporaryDirectory();
  const fs::path working = root / "working";
  const fs::path user = root / "data" / "kegelrace";
  fs::create_directories(working);
  {
    // The first start on a full disk: the shipped files do not fit.
    WriteLimit full(8);
    EXPECT_EQ(ResolveGameDirectory(working, user, {ShippedData()}), user);
  }
  EXPECT_EQ(Names(user), std::vector<std::string>{});
  // A later start with room again gets them whole.
  EXPECT_EQ(ResolveGameDirectory(working, user, {ShippedData()}), user);
  EXPECT_EQ(Names(user), (std::vector<std::string>{"KLEUR", "MUZIEK"}));
  for (const char* name : {"MUZIEK", "KLEUR"}) {
    EXPECT_EQ(Contents(user / name), Contents(ShippedData() / name)) << name;
  }
  // A file the player changed is never copied over.
  std::ofstream(user / "KLEUR", std::ios::trunc) << " 1 \r\n";
  EXPECT_EQ(ResolveGameDirectory(working, user, {ShippedData()}), user);
  EXPECT_EQ(Contents(user / "KLEUR"), " 1 \r\n");
  fs::remove_all(root);
}

TEST(GameDirectory, TheWorkingDirectoryWithAGameFileIsTheGameDirectory) {
  const fs::path root = MakeTemporaryDirectory();
  std::ofstream(root / "KLEUR") << " 1 \r\n";
  EXPECT_EQ(ResolveGameDirectory(root, root / "user", {ShippedData()}), root);
  EXPECT_FALSE(fs::exists(root / "user"));
  EXPECT_EQ(ResolveGameDirectory(root / "none", std::nullopt, {ShippedData()}), root / "none");
  fs::remove_all(root);
}

}  // namespace
}  // namespace kegel::testing
