#include "hosts/server/net/connection_threads.h"

#include <algorithm>
#include <functional>

namespace kegel {

ConnectionThreads::ConnectionThreads(unsigned count) {
  for (unsigned i = 0; i < std::max(count, 1U); ++i) {
    // One thread runs each: its scheduler queues the work a handler starts
    // on the thread itself, not on the queue the threads would share.
    contexts_.push_back(std::make_unique<boost::asio::io_context>(1));
    guards_.emplace_back(contexts_.back()->get_executor());
  }
}

ConnectionThreads::~ConnectionThreads() {
  Stop();
}

boost::asio::io_context& ConnectionThreads::Next() {
  return *contexts_[next_.fetch_add(1, std::memory_order_relaxed) % contexts_.size()];
}

std::shared_ptr<PageWakes> ConnectionThreads::WakesFor(const std::string& code) {
  std::lock_guard lock(wakesMutex_);
  std::weak_ptr<PageWakes>& known = wakes_[code];
  if (auto wakes = known.lock()) return wakes;
  auto wakes = std::make_shared<PageWakes>(
      *contexts_[std::hash<std::string_view>{}(code) % contexts_.size()]);
  known = wakes;
  // The rooms whose pages have all gone leave their places behind: swept
  // whenever the list has doubled since the last time.
  if (wakes_.size() >= pruneAt_) {
    std::erase_if(wakes_, [](const auto& entry) { return entry.second.expired(); });
    pruneAt_ = std::max<std::size_t>(64, 2 * wakes_.size());
  }
  return wakes;
}

void ConnectionThreads::Start() {
  for (auto& context : contexts_) threads_.emplace_back([&context] { context->run(); });
}

void ConnectionThreads::Stop() {
  guards_.clear();
  for (auto& context : contexts_) context->stop();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

boost::asio::ip::tcp::socket MovedTo(boost::asio::io_context& context,
                                     boost::asio::ip::tcp::socket socket) {
  boost::system::error_code error;
  const auto protocol = socket.local_endpoint(error).protocol();
  if (error) return socket;
  const auto handle = socket.release(error);
  if (error) return socket;
  return boost::asio::ip::tcp::socket(context, protocol, handle);
}

}  // namespace kegel
