#include "os/report.h"

#include <iostream>
#include <string>

namespace kegel {

void ReportLine(std::string_view sentence) {
  ReportLine(std::cerr, sentence);
}

void ReportLine(std::ostream& to, std::string_view sentence) {
  // One write for the whole line, so lines of the server's threads do not
  // mix on standard error.
  to << ("kegelrace: " + std::string(sentence) + '\n');
}

}  // namespace kegel
