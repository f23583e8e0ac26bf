#pragma once

namespace kegel {

// SIGINT, SIGTERM and SIGHUP ask the headless program to end: the handler only
// notes the signal and turns standard input into an empty one, so the command
// reader sees the end of its input at once (blocked or not) and the session
// ends as it does there, with nothing left half done.  Other system calls are
// not disturbed (they restart).
void CatchStopSignals();

// The signal that asked the program to end, or 0.
int StopSignal();

// Ends the process as the signal would have ended it, now that everything is
// in order: the parent sees that signal.
[[noreturn]] void EndBySignal(int signal);

}  // namespace kegel
