#pragma once

namespace kegel {

// Whether a locale name, as LC_ALL, LC_CTYPE or LANG give it (the first of
// them that is set and not empty), names no character set: none given at all,
// or the plain C or POSIX locale.  Several SSH clients send no LANG, and then
// the terminal on the other side is almost always one of UTF-8.
bool NamesNoCharacterSet(const char* all, const char* ctype, const char* lang);

// Takes the characters of the locale the environment names (LC_CTYPE only:
// numbers and everything else keep the C locale), and UTF-8 where it names
// no character set.
void TakeTheTerminalsCharacters();

}  // namespace kegel
