#pragma once

#include <string>
#include <vector>

#include "pc/screen/video_frame.h"

namespace kegel::testing {

struct BotOptions {
  double clock = 0;  // --clock of the session: it seeds the games
  Adapter adapter = Adapter::kVga;
  int players = 4;
  int games = 1;  // games played; the players ask for another one after all but the last
  // Also wrong keys at the choices, the quit question answered "N" and the
  // colour settings at the throw prompt.
  bool fiddle = false;
};

// What the bot saw.
struct BotResult {
  int gamesWon = 0;
  int throws = 0;
  int captures = 0;
  int entries = 0;
  int finishes = 0;
  int refusals = 0;
  int sixMenus = 0;
  int colourSettings = 0;
  int exitCode = -1;
  std::vector<std::string> faults;  // rules broken on the screen, with where they were seen
};

// Plays whole games through the control protocol the way people at the
// keyboard would: at every key wait it reads the screen, checks what the rules
// say it must show, and answers with keys.
BotResult PlayWithBot(const BotOptions& options);

}  // namespace kegel::testing
