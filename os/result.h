#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace kegel {

// Why an operation at the program's edges could not be done: one plain
// sentence for the person running the program.
//
// The one convention outside the game: the hosts, the file writers and the
// command line return a Result, which holds either what was made or the
// Error saying why not; a lookup that may simply find nothing (a key name, a
// number in a word) returns an optional.  Inside the game a service failure
// is a Failure (pc/failure.h), which only the error trap catches.  The
// program's own messages go to standard error through ReportLine
// (os/report.h); the jumps that are no errors derive from ControlFlow
// (pc/control_flow.h).
struct Error {
  std::string sentence;
};

// What an operation made, or why it made nothing.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : outcome_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : outcome_(std::in_place_index<1>, std::move(error)) {}

  explicit operator bool() const { return outcome_.index() == 0; }
  T& operator*() { return std::get<0>(outcome_); }
  const T& operator*() const { return std::get<0>(outcome_); }
  T* operator->() { return &std::get<0>(outcome_); }
  const T* operator->() const { return &std::get<0>(outcome_); }
  // The sentence of a failed operation.
  const std::string& Why() const { return std::get<1>(outcome_).sentence; }

 private:
  std::variant<T, Error> outcome_;
};

// An operation that makes nothing: done, or why not.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  explicit operator bool() const { return !error_; }
  const std::string& Why() const { return error_->sentence; }

 private:
  std::optional<Error> error_;
};

// The Error of a failed operation, handed on as the caller's own:
// `if (!made) return ErrorOf(made);`.  A context, if given, leads the
// sentence: "cannot read x: " followed by why.
template <typename T>
Error ErrorOf(const Result<T>& failed, std::string_view context = {}) {
  if (context.empty()) return Error{failed.Why()};
  return Error{std::string(context) + ": " + failed.Why()};
}

}  // namespace kegel
