#pragma once

#include <memory>

#include "hostkit/run/paced_host.h"
#include "hostkit/run/sleeping_host.h"
#include "pc/machine.h"
#include "pc/program.h"

namespace kegel {

// The exit status of a program that something unexpected ended.
inline constexpr int kExitAfterUnexpectedError = 1;

// The host a program with a screen of its own runs on: virtual time paced to
// real time while it records or replays (so the recording is exact), the
// real clock otherwise.
std::unique_ptr<SleepingHost> SleepingHostFor(double clockSeconds, PacedHost::Feeds feeds,
                                              int speedup = 1);

// Runs the program to its end on the calling thread and returns its exit
// status: 0 when the screen was closed under it; 1, with the reason
// reported, when something unexpected ended it.
int RunProgramToItsEnd(const Program& program, Machine& machine, SleepingHost& host);

}  // namespace kegel
