// How a room's thread wakes the pages of the room on their connection thread:
// one piece of work for all the pages it gives something one after another,
// each page woken once and in the order it was given, none lost.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <memory>
#include <thread>
#include <vector>

#include "hosts/server/net/page_wakes.h"

namespace kegel {
namespace {

// A page that notes each wake on the connection thread; `again` times it
// asks to be woken once more from its own wake, as a page does that was
// given something while it wrote.
class NotedPage final : public WokenPage, public std::enable_shared_from_this<NotedPage> {
 public:
  NotedPage(int number, std::vector<int>& woken, PageWakes& wakes, int again = 0)
      : number_(number), woken_(woken), wakes_(wakes), again_(again) {}

  void Woken() override {
    woken_.push_back(number_);
    if (again_-- > 0) wakes_.Wake(shared_from_this());
  }

 private:
  int number_;
  std::vector<int>& woken_;
  PageWakes& wakes_;
  int again_;
};

TEST(PageWakesThreads, ARoomsFrameForItsPagesIsOnePieceOfWorkThatWakesEachPageOnceInOrder) {
  boost::asio::io_context connections(1);
  const auto wakes = std::make_shared<PageWakes>(connections);
  std::vector<int> woken;
  std::vector<std::shared_ptr<NotedPage>> pages;
  for (int number = 0; number < 8; ++number) {
    pages.push_back(std::make_shared<NotedPage>(number, woken, *wakes));
  }
  const std::vector<int> inOrder{0, 1, 2, 3, 4, 5, 6, 7};
  // Two frames, each given to the pages by the room's thread while the
  // connection thread does not run: each is one piece of work.
  for (int frame = 0; frame < 2; ++frame) {
    std::thread room([&] {
      for (const auto& page : pages) wakes->Wake(page);
    });
    room.join();
    woken.clear();
    connections.restart();
    EXPECT_EQ(connections.run(), 1U) << "frame " << frame;
    EXPECT_EQ(woken, inOrder) << "frame " << frame;
  }
}

TEST(PageWakesThreads, APageThatAsksAgainFromItsWakeIsWokenAgainAfterTheOthers) {
  boost::asio::io_context connections(1);
  const auto wakes = std::make_shared<PageWakes>(connections);
  std::vector<int> woken;
  const auto first = std::make_shared<NotedPage>(1, woken, *wakes, 1);
  const auto second = std::make_shared<NotedPage>(2, woken, *wakes);
  std::thread room([&] {
    wakes->Wake(first);
    wakes->Wake(second);
  });
  room.join();
  connections.run();
  EXPECT_EQ(woken, (std::vector<int>{1, 2, 1}));
}

// A page as the server's are: it holds its room's wakes.
class HoldingPage final : public WokenPage {
 public:
  explicit HoldingPage(std::shared_ptr<PageWakes> wakes) : wakes_(std::move(wakes)) {}
  void Woken() override {}

 private:
  std::shared_ptr<PageWakes> wakes_;
};

TEST(PageWakesThreads, AWakeWhoseThreadStoppedBeforeItRanKeepsNoPageAlive) {
  std::weak_ptr<WokenPage> seen;
  {
    auto connections = std::make_unique<boost::asio::io_context>(1);
    auto wakes = std::make_shared<PageWakes>(*connections);
    auto page = std::make_shared<HoldingPage>(wakes);
    seen = page;
    wakes->Wake(page);
    // The server stops: the connection thread's loop goes without running
    // the wake, and the server lets go of the page and its room.
    page.reset();
    wakes.reset();
    connections.reset();
  }
  EXPECT_TRUE(seen.expired());
}

}  // namespace
}  // namespace kegel
