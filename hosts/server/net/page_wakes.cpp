/*
 * Gathers the pages to wake under a lock, then wakes them in one task posted to the io_context.
 */
#include "hosts/server/net/page_wakes.h"

#include <boost/asio/post.hpp>

namespace kegel {

void PageWakes::Wake(const std::shared_ptr<WokenPage>& page) {
  {
    std::lock_guard lock(mutex_);
    due_.emplace_back(page);
    if (posted_) return;
    posted_ = true;
  }
  boost::asio::post(context_, [self = shared_from_this()] { self->WakeAll(); });
}

void PageWakes::WakeAll() {
  {
    std::lock_guard lock(mutex_);
    waking_.swap(due_);
    posted_ = false;
  }
  // Woken runs without the mutex, so a Wake made meanwhile can post a fresh task.
  for (const auto& known : waking_) {
    if (const auto page = known.lock()) page->Woken();
  }
  waking_.clear();
}

}  // namespace kegel
