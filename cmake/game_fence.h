// Included ahead of every source file of the game (frame/, game/, play/,
// presentation/, settings/) by the build: the game is paced by the machine's
// waits, reads the time of day from the machine and opens files only through
// the machine's file service, so a call that sleeps, reads a clock or opens a
// file of its own does not compile there.  The fence test checks the same by
// reading the sources.
#pragma once

// The standard and system headers that declare these names, taken first so
// that their own declarations are in before the names are closed.
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <locale>
#include <mutex>
#include <sstream>
#include <thread>

// Sleeping.
#pragma GCC poison sleep usleep nanosleep sleep_for sleep_until SDL_Delay
// Clocks.
#pragma GCC poison time clock gettimeofday clock_gettime localtime localtime_r gmtime
#pragma GCC poison system_clock steady_clock high_resolution_clock SDL_GetTicks
// Files.
#pragma GCC poison fopen freopen fdopen open openat creat ofstream ifstream fstream filebuf
