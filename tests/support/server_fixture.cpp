/*
 * Gives tests a room server in two forms, and ways to check it from outside. TestServer runs a
 * Server inside the test process on a thread of its own, while ServerProcess launches the program
 * as a child, learns its port from its log and can end it by signal. Both ask for port 0, so the
 * system picks a free one. ReplayProblems and NewRoomOverHttp go through the program's command
 * line and a raw HTTP request.
 */
#include "tests/support/server_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "app/serve.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace kegel::testing {

std::filesystem::path ProgramPath() {
  return KEGEL_PROGRAM_FOR_TESTS;
}

TestServer::TestServer(const std::vector<std::string>& settings, std::filesystem::path folder)
    : folder_(folder.empty() ? MakeTemporaryDirectory() : std::move(folder)) {
  std::filesystem::create_directories(Page());
  std::ofstream(Page() / "index.html") << "<!doctype html><title>Kegelrace</title>\n";
  ServerConfig config;
  config.address = "127.0.0.1";
  config.port = 0;
  config.roomsFolder = Rooms();
  config.pageFolder = Page();
  config.shippedFiles = ShippedData();
  config.makeGame = MakeRoomGame;
  for (const std::string& setting : settings) {
    if (auto applied = ApplyServerSetting(config.settings, setting); !applied) {
      throw std::runtime_error(applied.Why());
    }
  }
  server_ = std::make_unique<Server>(std::move(config));
  // Start runs on the caller's thread, so a failure throws from the constructor before the
  // server's thread exists.
  if (auto started = server_->Start(); !started) throw std::runtime_error(started.Why());
  thread_ = std::thread([this] { server_->Run(false); });
}

TestServer::~TestServer() {
  Stop();
}

void TestServer::Stop() {
  // A joined thread is no longer joinable, so the destructor can call Stop again after a test
  // already did.
  if (!thread_.joinable()) return;
  server_->Stop();
  thread_.join();
}

std::string TestServer::NewRoom(const std::string& address) {
  auto code = server_->NewRoom(address);
  if (!code) throw std::runtime_error("no room: " + code.Why());
  return *code;
}

ServerProcess::ServerProcess(const std::filesystem::path& rooms, const std::filesystem::path& page,
                             const std::vector<std::string>& settings,
                             const std::vector<std::string>& options) {
  const auto log = rooms.parent_path() /
                   ("server-" + std::to_string(::getpid()) + "-" + std::to_string(rand()) + ".log");
  std::vector<std::string> words = {
      ProgramPath().string(), "--serve", "--listen",   "127.0.0.1:0", "--rooms",
      rooms.string(),         "--page",  page.string()};
  for (const std::string& setting : settings) words.insert(words.end(), {"--set", setting});
  words.insert(words.end(), options.begin(), options.end());
  std::vector<char*> argv;
  // argv points into the strings of `words`, so that vector must be complete before this loop and
  // unchanged until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start the server");
  }
  posix_spawn_file_actions_destroy(&actions);
  // Its first line says where it listens.
  std::string line;
  for (int tries = 0; tries < 1000 && line.find('\n') == std::string::npos; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(log);
    // With '\0' as the delimiter getline takes the whole log so far, line feeds included, and the
    // '\n' the loop looks for shows that the first line is complete.
    std::getline(in, line, '\0');
  }
  const std::size_t at = line.find(" port ");
  if (at == std::string::npos) throw std::runtime_error("the server said: " + line);
  // " port " has six characters, so from "... port 40123" the number is read starting at the 4;
  // stoi stops after the digits.
  port_ = static_cast<unsigned short>(std::stoi(line.substr(at + 6)));
}

ServerProcess::~ServerProcess() {
  Kill();
}

bool ServerProcess::Kill(int signal) {
  // This also keeps -1 from reaching kill, where it would address every process the user may
  // signal.
  if (pid_ <= 0) return true;
  ::kill(pid_, signal);
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool ended = false;
  // waitpid with WNOHANG returns 0 while the child runs and its pid once it is reaped. After 30
  // seconds SIGKILL ends it instead, and the false returned tells the caller so.
  while (!(ended = ::waitpid(pid_, &status, WNOHANG) == pid_) &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  return ended;
}

std::string ReplayProblems(const std::filesystem::path& recording) {
  const auto directory = MakeTemporaryDirectory();
  for (const char* name : {"MUZIEK", "KLEUR"}) {
    std::filesystem::copy_file(ShippedData() / name, directory / name);
  }
  // The command changes directory first, so a relative recording path would be looked up in the
  // temporary folder.
  const std::string command = "cd '" + directory.string() + "' && printf 'run\\nquit\\n' | '" +
                              ProgramPath().string() + "' --headless --replay '" +
                              recording.string() + "' >out 2>err";
  const int status = std::system(command.c_str());
  std::ifstream err(directory / "err");
  std::stringstream text;
  text << err.rdbuf();
  std::filesystem::remove_all(directory);
  // Text on stderr is returned whatever the status. std::system gives a wait status on POSIX, so
  // an exit code of 1 appears here as 256.
  if (status != 0 && text.str().empty())
    return "the replay ended with status " + std::to_string(status);
  return text.str();
}

std::string NewRoomOverHttp(unsigned short port, const std::string& host) {
  boost::asio::ip::tcp::iostream http("127.0.0.1", std::to_string(port));
  http << "GET /?room=new HTTP/1.1\r\nHost: "
       << (host.empty() ? "127.0.0.1:" + std::to_string(port) : host)
       << "\r\nConnection: close\r\n\r\n";
  std::string line;
  std::string code;
  while (std::getline(http, line)) {
    // The prefix is 17 characters long: in "Location: /?room=abcd\r" the '\r' is at 21, so four
    // characters are taken. Without such a line the code stays empty.
    if (line.rfind("Location: /?room=", 0) == 0) code = line.substr(17, line.find('\r') - 17);
  }
  return code;
}

}  // namespace kegel::testing
