#pragma once

#include "app/options.h"
#include "hostkit/config_file/settings_file.h"
#include "hosts/window/window_options.h"

namespace kegel {

// The window's options: each as the command line gives it, else as the
// settings file does, else the default.  The window's place comes from the
// file only, and only when all four of its numbers are there.
WindowOptions WindowOptionsFrom(const Options& options, const Settings& settings);

}  // namespace kegel
