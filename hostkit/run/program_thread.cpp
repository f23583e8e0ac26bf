/*
 * Picks the host by whether keys are recorded or replayed, and turns the ways a program can end
 * into an exit status.
 */
#include "hostkit/run/program_thread.h"

#include <exception>
#include <string>

#include "hostkit/run/real_time_host.h"

namespace kegel {
std::unique_ptr<SleepingHost> SleepingHostFor(double clockSeconds, PacedHost::Feeds feeds,
                                              int speedup) {
  if (feeds.recorder != nullptr || feeds.replay != nullptr) {
    return std::make_unique<PacedHost>(clockSeconds, feeds, speedup);
  }
  return std::make_unique<RealTimeHost>(speedup);
}

int RunProgramToItsEnd(const Program& program, Machine& machine, SleepingHost& host) {
  try {
    const int status = program(machine);
    // Reached only when the program returns by itself; a close or an error leaves by a catch
    // below.
    host.ProgramEnded();
    return status;
  } catch (const WindowClosed&) {
    return 0;
  } catch (const std::exception& error) {
    host.Report(std::string("unexpected error: ") + error.what());
    return kExitAfterUnexpectedError;
  }
}

}  // namespace kegel
