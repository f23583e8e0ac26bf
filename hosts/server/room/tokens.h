#pragma once

#include <cstddef>
#include <string>

namespace kegel {

// `count` small letters and digits (31 kinds, none easily mistaken for
// another, so almost 5 bits each) from the system's random
// source: room codes and seat tokens.
std::string RandomCode(std::size_t count);

// What a room keeps of a seat token: its SHA-1 digest in hex, so that the
// room's files do not hand out the seats.
std::string TokenDigest(const std::string& token);

// Whether `text` could be a code or token of RandomCode's letters, 1 to
// `most` long.
bool IsCodeText(const std::string& text, std::size_t most);
// The longest room code (a prefix and its random letters).
constexpr std::size_t kLongestRoomCode = 24;

}  // namespace kegel
