#pragma once

#include <iosfwd>
#include <string_view>

namespace kegel {

// The program's own messages for the person running it: one line each,
// "kegelrace: SENTENCE", on standard error unless another stream is given
// (a test's, the headless session's).  Every host and the command line write
// through here; the game itself reports a failure through its host.
void ReportLine(std::string_view sentence);
void ReportLine(std::ostream& to, std::string_view sentence);

}  // namespace kegel
