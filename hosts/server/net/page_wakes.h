#pragma once

#include <boost/asio/io_context.hpp>
#include <memory>
#include <mutex>
#include <vector>

namespace kegel {

// A connection that has something new to send, woken on its thread.
class WokenPage {
 public:
  virtual ~WokenPage() = default;
  virtual void Woken() = 0;
};

// The pages of one room, all on one connection thread: what the room's
// thread gives them one after another (a screen for every page, a word for
// every page) wakes the connection thread once, and that one piece of work
// lets every page that was given something go on.  The lists are used
// again, so a wake allocates nothing but its one piece of work.  The lists
// hold the pages weakly: a page holds its room's wakes, and a wake that never
// runs (its thread stopped) must not keep its pages alive; a page gone before
// its wake needs none.
class PageWakes : public std::enable_shared_from_this<PageWakes> {
 public:
  explicit PageWakes(boost::asio::io_context& context) : context_(context) {}

  boost::asio::io_context& Context() { return context_; }
  // From any thread: `page` is to be woken (once until it has been).
  void Wake(const std::shared_ptr<WokenPage>& page);

 private:
  void WakeAll();

  boost::asio::io_context& context_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<WokenPage>> due_;     // under mutex_
  bool posted_ = false;                           // under mutex_
  std::vector<std::weak_ptr<WokenPage>> waking_;  // on the connection thread
};

}  // namespace kegel
