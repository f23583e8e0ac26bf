#pragma once

#include <functional>
#include <streambuf>
#include <string>

namespace kegel::testing {

// Feeds a headless session its commands as it asks for them: whenever it wants
// another line, `next` is asked for the next batch (it may look at the answers
// so far); an empty batch ends the input.
class CommandFeed : public std::streambuf {
 public:
  explicit CommandFeed(std::function<std::string()> next) : next_(std::move(next)) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    batch_ = next_();
    if (batch_.empty()) return traits_type::eof();
    setg(batch_.data(), batch_.data(), batch_.data() + batch_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::function<std::string()> next_;
  std::string batch_;
};

}  // namespace kegel::testing
