// Suspends or restarts the output of a terminal, as Ctrl+S and Ctrl+Q do
// under software flow control, whatever its modes say: the program writing
// to it blocks as it would on a stopped terminal or a full pty.
//
//   tty_output stop|start TTY
//
// Exit status 0 when done, 2 when the terminal cannot be opened or changed.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool stop = argc == 3 && std::strcmp(argv[1], "stop") == 0;
  if (argc != 3 || (!stop && std::strcmp(argv[1], "start") != 0)) {
    std::fprintf(stderr, "usage: tty_output stop|start TTY\n");
    return 2;
  }
  const int terminal = open(argv[2], O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0 || tcflow(terminal, stop ? TCOOFF : TCOON) != 0) {
    std::fprintf(stderr, "tty_output: %s: %s\n", argv[2], std::strerror(errno));
    return 2;
  }
  close(terminal);
  return 0;
}
