/*
 * Splits a query at each '&' into pairs of name and value, in order and at most 16 of them, which
 * Get and Has then search from the front.
 */
#include "hosts/server/net/query.h"

namespace kegel {
namespace {

constexpr std::size_t kMostWords = 16;

}  // namespace

Query::Query(std::string_view query) {
  while (!query.empty() && words_.size() < kMostWords) {
    const std::size_t amp = query.find('&');
    const std::string_view word = query.substr(0, amp);
    // "watch" without '=' becomes a name with an empty value, so Has finds it while Get returns
    // "", as for a missing name.
    const std::size_t equals = word.find('=');
    words_.emplace_back(
        std::string(word.substr(0, equals)),
        equals == std::string_view::npos ? "" : std::string(word.substr(equals + 1)));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
}

std::string Query::Get(std::string_view name) const {
  for (const auto& [key, value] : words_) {
    if (key == name) return value;
  }
  return {};
}

bool Query::Has(std::string_view name) const {
  for (const auto& word : words_) {
    if (word.first == name) return true;
  }
  return false;
}

}  // namespace kegel
