/*
 * Writes each message as one prefixed line, standard error being the default stream.
 */
#include "os/report.h"

#include <iostream>

namespace kegel {

void ReportLine(std::string_view sentence) {
  ReportLine(std::cerr, sentence);
}

void ReportLine(std::ostream& to, std::string_view sentence) {
  to << "kegelrace: " << sentence << '\n';
}

}  // namespace kegel
