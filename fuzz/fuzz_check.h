#pragma once

// What the fuzz targets use to say that a property does not hold: the fuzzer
// keeps the input as a crash, and the replay test of the kept inputs fails.
inline void Check(bool holds) {
  if (!holds) __builtin_trap();
}
