// Measures how soon the game shows its first picture: starts the command, and
// times it from the start until the X server reports the first changed pixels
// of the new top-level window with the given name; then ends the command.
//
// usage: first_picture [--window NAME] [--runs N] -- COMMAND [ARGUMENT...]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tools/measure/x_display.h"

using namespace std::chrono_literals;
using kegel::measure::Clock;

namespace {

// One start: the milliseconds to the first picture, or a negative number.
double TimeOneStart(const std::string& name, char** command) {
  kegel::measure::XDisplay display;
  display.WatchNewWindows();
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(command[0], command);
    std::perror(command[0]);
    _exit(127);
  }
  double result = -1;
  if (const auto window = display.FindWindow(name, start + 10s)) {
    display.Follow(*window);
    if (const auto shown = display.WaitForDamage(start + 10s)) {
      result = std::chrono::duration<double, std::milli>(*shown - start).count();
    }
  }
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = "Kegelrace";
  int runs = 7;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string argument = argv[i];
    if (argument == "--window" && i + 1 < argc) {
      name = argv[++i];
    } else if (argument == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    }
  }
  if (i + 1 >= argc || runs <= 0) {
    std::fprintf(stderr, "usage: first_picture [--window NAME] [--runs N] -- COMMAND...\n");
    return 2;
  }
  try {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
      const double time = TimeOneStart(name, argv + i + 1);
      if (time >= 0) times.push_back(time);
      std::this_thread::sleep_for(200ms);
    }
    std::printf("start to first picture: %s\n", kegel::measure::Summary(times).c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "first_picture: %s\n", error.what());
    return 1;
  }
  return 0;
}
