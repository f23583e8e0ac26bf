#pragma once

#include <string>

namespace kegel::testing {

// What `command`, run by the shell, wrote on its standard output.
std::string Output(const std::string& command);

// The exit status of `command`, -1 when it did not end by itself.
int Status(const std::string& command);

// Whether `command` ended with status 0.
bool Run(const std::string& command);

}  // namespace kegel::testing
