/*
 * Makes random codes, tells whether a text could be one, and digests tokens. RandomCode and
 * IsCodeText share one alphabet, so a change to it also changes which existing codes are accepted.
 */
#include "hosts/server/room/tokens.h"

#include <boost/uuid/detail/sha1.hpp>
#include <cstdio>
#include <random>
#include <string_view>

namespace kegel {
namespace {

// No letters that are easily mistaken for others when a code is read out.
constexpr std::string_view kLetters = "abcdefghjkmnpqrstuvwxyz23456789";

}  // namespace

std::string RandomCode(std::size_t count) {
  std::random_device random;
  // Both bounds are inclusive, hence the minus one: 31 letters give indexes 0 to 30.
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string code;
  for (std::size_t i = 0; i < count; ++i) code += kLetters[pick(random)];
  return code;
}

std::string TokenDigest(const std::string& token) {
  boost::uuids::detail::sha1 sha;
  sha.process_bytes(token.data(), token.size());
  boost::uuids::detail::sha1::digest_type digest;
  sha.get_digest(digest);
  std::string hex;
  for (const unsigned word : digest) {
    char part[9];
    // Zero padding keeps every word equally wide: 0x1f becomes 0000001f.
    std::snprintf(part, sizeof part, "%08x", word);
    hex += part;
  }
  return hex;
}

bool IsCodeText(const std::string& text, std::size_t most) {
  if (text.empty() || text.size() > most) return false;
  return text.find_first_not_of(kLetters) == std::string::npos;
}

}  // namespace kegel
