#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kegel {

// The words of an address's query ("room=abc&watch=1").  The server's own
// words are letters and digits, so nothing is decoded: a value with an escape
// stays as it is and matches nothing.
class Query {
 public:
  explicit Query(std::string_view query);
  // The value of `name` (the first, if it comes more than once), or "".
  std::string Get(std::string_view name) const;
  // Whether `name` is there at all.
  bool Has(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, std::string>> words_;
};

}  // namespace kegel
