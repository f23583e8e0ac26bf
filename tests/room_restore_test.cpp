// A room whose server stopped comes back from its folder: live, at its last
// recorded key, wherever the game waited; a room killed before its first key
// too; a recording cut in the middle of a line up to its last whole key; a
// folder that holds no room is set aside once; and a rooms folder that cannot
// be written stops the server at its start.  All of it on the loopback
// address.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "app/serve.h"
#include "hostkit/replay/recording.h"
#include "hosts/server/room/room.h"
#include "tests/support/room_client.h"
#include "tests/support/room_table.h"
#include "tests/support/server_fixture.h"
#include "tests/support/test_support.h"

namespace kegel::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The first server plays fast to the moment of its end; the second runs its
// rooms at the pace of real time, where a room at rest costs nothing.
const std::vector<std::string> kFast = {"speed=1000", "clock=45296", "message-rate=2000"};
const std::vector<std::string> kRealTime = {"clock=45296"};

// The processor time the process has used so far, in seconds.
double ProcessorSeconds(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  // The fields after the command's name, which ends with the last ')'.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The whole key lines of a room's recording so far.
std::size_t RecordedKeys(const fs::path& recording) {
  std::ifstream file(recording);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::size_t keys = 0;
  for (std::size_t at = text.find("\nkey "); at != std::string::npos;
       at = text.find("\nkey ", at + 1)) {
    keys += text.find('\n', at + 1) != std::string::npos ? 1 : 0;
  }
  return keys;
}

// Plays on until the watcher is asked `kind` (of `seat`, unless 0; a throw,
// not a pause of a turn), without answering it; it may be asked already.
bool Reach(RoomTable& table, RoomClient& watcher, const std::string& kind, int seat) {
  return table.PlayUntil(
      [&] {
        const AskedLine asked = ParseAsked(watcher.question);
        const bool pause = kind == "throw" &&
                           std::find(asked.keys.begin(), asked.keys.end(), "k") == asked.keys.end();
        return asked.kind == kind && (seat == 0 || asked.seat == seat) && !pause;
      },
      seconds(120));
}

struct Step {
  std::string kind;  // the question played on to
  int seat = 0;
  std::string key;  // what the asked seat then types, if anything
};

struct Stop {
  const char* what;
  std::vector<Step> steps;  // none: the room is only made
  int signal;
};

// A server started on `folder` after the room `code` stopped at `stop`
// brings it back live at once, at `question` on `screen`, and then rests;
// the pages' seat tokens are in `tokens` (none: they were not in it yet).
void ExpectBackWhereItWaited(const Stop& stop, const fs::path& folder, const std::string& code,
                             std::string (&tokens)[2], const std::string& question,
                             std::uint64_t screen) {
  ServerProcess server(folder / "rooms", folder / "page", kRealTime);
  // From the moment it listens, its rooms restored from their folders.
  const auto start = std::chrono::steady_clock::now();
  boost::asio::io_context io;
  RoomClient pages[2]{RoomClient(io), RoomClient(io)};
  for (int i = 0; i < 2; ++i) {
    // People who were not in it yet enter one after another, as seats 1 and 2.
    const bool entered =
        tokens[i].empty()
            ? pages[i].Enter("127.0.0.1", server.Port(), "room=" + code)
            : pages[i].Connect("127.0.0.1", server.Port(), "room=" + code + "&token=" + tokens[i]);
    ASSERT_TRUE(entered) << pages[i].problem;
  }
  // It is live at once: the pages have a screen and a question.
  const bool live = RunUntil(
      io, [&] { return pages[0].haveFrame && pages[0].questions > 0 && pages[1].seat == 2; },
      seconds(20));
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(live) << "asked: " << pages[0].question << "; seats " << pages[0].seat << " and "
                    << pages[1].seat;
  EXPECT_LT(took, seconds(1)) << "live after " << std::chrono::duration<double>(took).count()
                              << " s";
  // Where it waited: the same question, on the same screen once what its
  // last key set going has played out at the pace of real time.  A room
  // without a key starts again, and its opening moves.
  const bool same = RunUntil(
      io,
      [&] {
        if (stop.steps.empty()) return ParseAsked(pages[0].question).kind == "opening";
        if (stop.steps.back().kind == "opening") return pages[0].question == question;
        return pages[0].question == question && ScreenDigest(pages[0].frame) == screen;
      },
      seconds(30));
  ASSERT_TRUE(same) << "asked: " << pages[0].question << " (before: " << question << ")\n"
                    << FrameText(pages[0].frame);
  // The room is live: at rest it costs (next to) no processor time.
  const double before = ProcessorSeconds(server.Pid());
  RunUntil(
      io, [] { return false; }, seconds(1));
  const double used = ProcessorSeconds(server.Pid()) - before;
  EXPECT_LT(used, 0.3) << "the server used " << used << " s of processor time in 1 s at rest";
  // Its recording is the one it goes on with, its short code is kept, and no
  // other file is left.
  const fs::path room = folder / "rooms" / code;
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(room)) {
    files.insert(entry.path().filename().string());
  }
  EXPECT_EQ(files, (std::set<std::string>{"game", "join-code", "recording", "seats"}));
  // The seats they took, if they were not in it yet.
  for (int i = 0; i < 2; ++i) {
    if (tokens[i].empty()) tokens[i] = pages[i].token;
  }
  server.Kill();
}

TEST(RoomRestoreThreads, AStoppedRoomComesBackLiveAtItsLastKeyWhereverItWaited) {
  const Stop stops[] = {
      {"right after its making", {}, SIGKILL},
      {"at the opening", {{"opening", 0, ""}}, SIGKILL},
      {"at the title, its tune looping", {{"title", 0, ""}}, SIGKILL},
      {"at the title, stopped", {{"title", 0, ""}}, SIGTERM},
      {"at the player count", {{"count", 0, ""}}, SIGKILL},
      {"in the middle of a name", {{"name", 1, "p"}}, SIGTERM},
      {"at a throw", {{"throw", 1, ""}}, SIGKILL},
      {"at a pawn", {{"pawn", 0, ""}}, SIGKILL},
      {"at a six", {{"six", 0, ""}}, SIGKILL},
      {"at the quit question", {{"throw", 1, "f10"}, {"quit", 0, ""}}, SIGKILL},
      {"at play again", {{"again", 0, ""}}, SIGKILL},
      {"at the exit page", {{"throw", 1, "f10"}, {"quit", 0, "j"}, {"exit", 0, ""}}, SIGKILL},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.what);
    const fs::path folder = MakeTemporaryDirectory();
    fs::create_directories(folder / "page");
    std::ofstream(folder / "page/index.html") << "<!doctype html>\n";
    std::string code;
    std::string tokens[2];
    std::string question;
    std::uint64_t screen = 0;
    {
      ServerProcess first(folder / "rooms", folder / "page", kFast);
      code = NewRoomOverHttp(first.Port());
      ASSERT_FALSE(code.empty());
      boost::asio::io_context io;
      RoomClient pages[2]{RoomClient(io), RoomClient(io)};
      if (!stop.steps.empty()) {
        for (RoomClient& page : pages) {
          ASSERT_TRUE(page.Enter("127.0.0.1", first.Port(), "room=" + code)) << page.problem;
        }
        RoomTable table(io, {&pages[0], &pages[1], nullptr, nullptr}, 2);
        const fs::path recording = folder / "rooms" / code / "recording";
        for (const Step& step : stop.steps) {
          ASSERT_TRUE(Reach(table, pages[0], step.kind, step.seat)) << step.kind;
          if (step.key.empty()) continue;
          const int asked = std::max(ParseAsked(pages[0].question).seat, 1);
          const std::size_t keys = RecordedKeys(recording);
          const std::uint64_t screens = pages[0].screenMessages;
          pages[asked - 1].Key(step.key);
          ASSERT_TRUE(RunUntil(
              io,
              [&] { return RecordedKeys(recording) > keys && pages[0].screenMessages > screens; },
              seconds(10)));
        }
        // Whatever the program shows once it waits.
        RunUntil(
            io, [] { return false; }, milliseconds(200));
        question = pages[0].question;
        screen = ScreenDigest(pages[0].frame);
        for (int i = 0; i < 2; ++i) tokens[i] = pages[i].token;
      }
      EXPECT_TRUE(first.Kill(stop.signal));
    }
    // Started again, and once more after it had gone on from there.
    for (int start = 1; start <= 2; ++start) {
      SCOPED_TRACE("start " + std::to_string(start));
      ASSERT_NO_FATAL_FAILURE(
          ExpectBackWhereItWaited(stop, folder, code, tokens, question, screen));
    }
    fs::remove_all(folder);
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(RoomRestoreThreads, AFolderThatHoldsNoRoomIsSetAsideOnceAndWhatKilledSavesLeftGoes) {
  const fs::path folder = MakeTemporaryDirectory();
  const fs::path rooms = folder / "rooms";
  std::string code;
  {
    TestServer server(kFast, folder);
    code = server.NewRoom();
  }
  // What a save killed as it wrote leaves in a room's folder, and folders
  // with no room in them: one without a recording, one with another file.
  std::ofstream(rooms / code / ".recording.a1b2c3") << "kegelrace recording 2\n";
  std::ofstream(rooms / code / ".seats.Z9y8X7") << "kegelrace room 1\n";
  std::ofstream(rooms / code / "game" / ".KLEUR.q7w8e9") << "half a colour save";
  fs::create_directories(rooms / "empty2");
  fs::create_directories(rooms / "garbage3");
  std::ofstream(rooms / "garbage3" / "recording") << "GIF89a\n";
  ::testing::internal::CaptureStderr();
  {
    TestServer server(kFast, folder);
    EXPECT_TRUE(server.Get().FindRoom(code, "test").room);
  }
  const std::vector<std::string> said = Lines(::testing::internal::GetCapturedStderr());
  ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
  for (const char* name : {"empty2", "garbage3"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(fs::exists(rooms / name));
    EXPECT_TRUE(fs::is_directory(rooms / (std::string(name) + ".unrestorable")));
    EXPECT_EQ(std::count_if(said.begin(), said.end(),
                            [&](const std::string& line) {
                              return line.starts_with("kegelrace: room " + std::string(name) +
                                                      " cannot be restored");
                            }),
              1);
  }
  EXPECT_FALSE(fs::exists(rooms / code / ".recording.a1b2c3"));
  EXPECT_FALSE(fs::exists(rooms / code / ".seats.Z9y8X7"));
  EXPECT_FALSE(fs::exists(rooms / code / "game" / ".KLEUR.q7w8e9"));
  // The next start says nothing of them.
  ::testing::internal::CaptureStderr();
  {
    TestServer server(kFast, folder);
    EXPECT_TRUE(server.Get().FindRoom(code, "test").room);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  fs::remove_all(folder);
}

TEST(RoomRestoreThreads, ARecordingCutInTheMiddleOfALineComesBackAtItsLastWholeKey) {
  const fs::path folder = MakeTemporaryDirectory();
  std::string code;
  std::string tokens[2];
  std::string question;
  std::uint64_t screen = 0;
  std::size_t keys = 0;
  {
    TestServer server(kFast, folder);
    code = server.NewRoom();
    boost::asio::io_context io;
    RoomClient pages[2]{RoomClient(io), RoomClient(io)};
    for (RoomClient& page : pages) {
      ASSERT_TRUE(page.Enter("127.0.0.1", server.Port(), "room=" + code)) << page.problem;
    }
    RoomTable table(io, {&pages[0], &pages[1], nullptr, nullptr}, 2);
    ASSERT_TRUE(PlayUntilAsked(table, pages[0], "throw", 2, 2));
    RunUntil(
        io, [] { return false; }, milliseconds(200));
    question = pages[0].question;
    screen = ScreenDigest(pages[0].frame);
    for (int i = 0; i < 2; ++i) tokens[i] = pages[i].token;
  }
  const fs::path recording = folder / "rooms" / code / "recording";
  keys = RecordedKeys(recording);
  ASSERT_GT(keys, 5u);
  // The disk filled up in the middle of the next key's line.
  std::ofstream(recording, std::ios::app) << "key 99999999 spa";
  ::testing::internal::CaptureStderr();
  TestServer server(kFast, folder);
  const std::vector<std::string> said = Lines(::testing::internal::GetCapturedStderr());
  ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
  EXPECT_TRUE(said[0].starts_with("kegelrace: room " + code + ": " + recording.string() +
                                  ": line " + std::to_string(keys + 4) +
                                  ": the line ends before its line feed"))
      << said[0];
  EXPECT_NE(said[0].find("key " + std::to_string(keys)), std::string::npos) << said[0];
  boost::asio::io_context io;
  RoomClient pages[2]{RoomClient(io), RoomClient(io)};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(
        pages[i].Connect("127.0.0.1", server.Port(), "room=" + code + "&token=" + tokens[i]))
        << pages[i].problem;
  }
  EXPECT_TRUE(RunUntil(
      io,
      [&] {
        return pages[0].question == question && pages[0].haveFrame &&
               ScreenDigest(pages[0].frame) == screen;
      },
      seconds(30)))
      << pages[0].question;
  // The room goes on with a whole recording, which replays as any other.
  const auto read = ReadRecording(recording);
  ASSERT_TRUE(read) << read.Why();
  EXPECT_EQ(read->keys.size(), keys);
  EXPECT_TRUE(read->cutShort.empty());
  server.Stop();
  fs::remove_all(folder);
}

// How the child of the read-only test ended, besides the server's own end.
constexpr int kNoReadOnlyFolder = 77;
constexpr int kNoProgram = 78;

TEST(RoomRestoreThreads, ARoomsFolderThatCannotBeWrittenStopsTheServerAtItsStart) {
  const fs::path folder = MakeTemporaryDirectory();
  const fs::path rooms = folder / "rooms";
  fs::create_directories(rooms);
  fs::create_directories(folder / "page");
  std::ofstream(folder / "page/index.html") << "<!doctype html>\n";
  const std::string probe = (rooms / "probe").string();
  std::vector<std::string> words = {ProgramPath().string(),
                                    "--serve",
                                    "--listen",
                                    "127.0.0.1:0",
                                    "--rooms",
                                    rooms.string(),
                                    "--page",
                                    (folder / "page").string()};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const fs::path log = folder / "server.log";
  const int logFile = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(logFile, 0);
  // In a child process, single-threaded, which may have a mount namespace of
  // its own: a read-only file system over the rooms folder refuses even root.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool own = ::unshare(CLONE_NEWNS) == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
    if (own) ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    const bool mounted =
        own && ::mount("kegel", rooms.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID, nullptr) == 0;
    if (!mounted && ::chmod(rooms.c_str(), 0555) != 0) ::_exit(kNoReadOnlyFolder);
    const int written = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (written >= 0) {
      ::unlink(probe.c_str());
      ::_exit(kNoReadOnlyFolder);
    }
    ::dup2(logFile, 2);
    ::execv(argv[0], argv.data());
    ::_exit(kNoProgram);
  }
  ::close(logFile);
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + seconds(30);
  bool ended = false;
  while (!(ended = ::waitpid(child, &status, WNOHANG) == child) &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  fs::permissions(rooms, fs::perms::owner_all);
  std::ifstream said(log);
  std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
  fs::remove_all(folder);
  ASSERT_TRUE(ended) << "the server started with a rooms folder it cannot write: " << text;
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoReadOnlyFolder) {
    GTEST_SKIP() << "no folder here that this user cannot write: not a mount namespace of its "
                    "own, and the permissions do not stop root";
  }
  ASSERT_NE(WEXITSTATUS(status), kNoProgram) << ProgramPath();
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_EQ(text, "kegelrace: " + rooms.string() +
                      ": the rooms folder cannot be written (Read-only file system), so the "
                      "server could keep no room there\n");
}

// A room whose game files cannot be seeded is not made: its sentence says
// why, for the server to log, and its half-made folder is gone.
TEST(RoomMaking, ARoomThatCannotBeMadeSaysWhyAndLeavesNoFolder) {
  const fs::path folder = MakeTemporaryDirectory();
  boost::asio::io_context io;
  ServerSettings settings;
  const fs::path noFiles = folder / "no shipped files";
  auto made = Room::Create({io, settings, MakeRoomGame, noFiles, [](const std::string&) {}}, "lost",
                           folder / "lost", 45296);
  ASSERT_FALSE(made);
  EXPECT_TRUE(made.Why().starts_with((folder / "lost" / "game").string())) << made.Why();
  EXPECT_FALSE(fs::exists(folder / "lost"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace kegel::testing
