/*
 * Picks free loopback ports and runs one child program at a time, whose pid is positive while it
 * is owned and -1 otherwise.
 */
#include "tests/support/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>

namespace kegel::testing {

unsigned short FreeLoopbackPort() {
  boost::asio::io_context io;
  // Port 0 lets the system choose; the acceptor closes on return, so the caller can bind the port
  // itself.
  boost::asio::ip::tcp::acceptor acceptor(
      io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  return acceptor.local_endpoint().port();
}

ChildProcess::~ChildProcess() {
  Stop();
}

bool ChildProcess::Start(std::vector<std::string> words) {
  Stop();
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  return Started();
}

void ChildProcess::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // Without this a second Stop(), as from the destructor, would signal a pid already reaped.
  pid_ = -1;
}

}  // namespace kegel::testing
