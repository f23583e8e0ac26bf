/*
 * Pushes entries into a tone queue, advances it by hand and compares what it plays and the tick
 * counts it reports with totals worked out beforehand. An entry holds a divisor, the ticks it
 * sounds and the ticks of silence after it; divisor 0 is silence. Advance hands the played pieces
 * to a Recorder, which joins them so that the result does not depend on how time is cut. The last
 * test pushes and advances on two threads and reads the Recorder only after the join.
 */
#include "pc/sound/tone_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kegel {
namespace {

struct Piece {
  std::uint16_t divisor;
  std::uint64_t ticks;
  bool operator==(const Piece&) const = default;
};

// Records what was played, joining pieces of one pitch that follow each other.
struct Recorder final : PlayedSink {
  // Advance may report one sound in several calls: 100 for 1, 1 and 1 tick becomes a single piece
  // of 3, equal to what one long advance gives.
  void Played(std::uint16_t divisor, std::uint64_t ticks) override {
    if (!pieces.empty() && pieces.back().divisor == divisor) {
      pieces.back().ticks += ticks;
    } else {
      pieces.push_back({divisor, ticks});
    }
  }
  std::vector<Piece> pieces;
};

TEST(ToneQueue, PlaysEntriesInOrderWithoutGapsHoweverTimeIsCut) {
  // The entries last 3+2, 4, 1, 0 and 2 ticks, 12 in all. The first one's silent 2 join the pause
  // of 4 into 6, and each list of steps adds up to 17, which leaves 5 ticks of silence.
  const std::vector<Piece> expected = {{100, 3}, {0, 6}, {200, 1}, {300, 2}, {0, 5}};
  for (const std::vector<std::uint64_t>& steps :
       {std::vector<std::uint64_t>{17},
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {4, 2, 5, 6},
        {3, 6, 1, 2, 5}}) {
    ToneQueue queue;
    for (const ToneEntry& entry : {ToneEntry{100, 3, 2}, ToneEntry{0, 4, 0}, ToneEntry{200, 1, 0},
                                   ToneEntry{300, 0, 0}, ToneEntry{300, 2, 0}}) {
      queue.Push(entry);
    }
    EXPECT_EQ(queue.TicksUntilDrained(0), 12u);
    Recorder recorder;
    std::uint64_t played = 0;
    for (const std::uint64_t step : steps) {
      queue.Advance(step, &recorder);
      played += step;
      EXPECT_EQ(queue.TicksUntilDrained(0), played < 12 ? 12 - played : 0) << played;
    }
    EXPECT_EQ(recorder.pieces, expected);
  }
}

TEST(ToneQueue, HoldsThirtyTwoWaitingBehindThePlayingEntry) {
  ToneQueue queue;
  for (int i = 0; i < 32; ++i) queue.Push({100, 10, 0});
  EXPECT_FALSE(queue.Full());
  EXPECT_EQ(queue.TicksUntilRoom(), 0u);
  // The 33rd entry is the 32nd waiting one: the first counts as playing at once.
  queue.Push({100, 10, 0});
  EXPECT_TRUE(queue.Full());
  EXPECT_EQ(queue.TicksUntilRoom(), 10u);
  EXPECT_EQ(queue.TicksUntilDrained(0), 330u);
  EXPECT_EQ(queue.TicksUntilDrained(10), 320u);
  queue.Advance(4);
  EXPECT_TRUE(queue.Full());
  EXPECT_EQ(queue.TicksUntilRoom(), 6u);
  // Room comes when the playing entry has ended and the next one has started.
  queue.Advance(6);
  EXPECT_FALSE(queue.Full());
  EXPECT_EQ(queue.TicksUntilDrained(0), 320u);
  queue.Push({100, 10, 0});
  EXPECT_TRUE(queue.Full());
}

TEST(ToneQueue, TheSoundEndsWhenADeviceHasPlayedItsBuffer) {
  ToneQueue queue;
  queue.Push({100, 4, 0});
  queue.Advance(4);
  // Unheard ticks count on top of the queued ones: 0 + 6 here, 4 + 6 after the next push. Asking
  // about a time beyond the end gives 0, not a wrapped unsigned number.
  queue.SetUnheard(6);
  EXPECT_EQ(queue.TicksUntilDrained(0), 6u);
  EXPECT_EQ(queue.TicksUntilDrained(10), 0u);
  queue.Push({100, 4, 0});
  EXPECT_EQ(queue.TicksUntilDrained(0), 10u);
  queue.SetUnheard(0);
  EXPECT_EQ(queue.TicksUntilDrained(0), 4u);
}

TEST(ToneQueue, TellsWhatSoundsAfterTheCurrentPiece) {
  ToneQueue queue;
  EXPECT_EQ(queue.Current().ticks, 0u);
  EXPECT_EQ(queue.Following(), 0);
  queue.Push({100, 5, 3});
  queue.Push({200, 5, 0});
  queue.Push({300, 0, 0});
  queue.Push({0, 5, 0});
  queue.Push({400, 5, 0});
  struct Step {
    std::uint64_t advance;
    ToneQueue::Segment current;
    std::uint16_t following;
  };
  // Each row advances before it compares. The 300 lasts no ticks, so it is passed over and the
  // pause follows 200.
  const Step steps[] = {
      {0, {100, 5}, 0},                    // its own silent part follows
      {5, {0, 3}, 200}, {3, {200, 5}, 0},  // then a pause
      {5, {0, 5}, 400}, {5, {400, 5}, 0},  // then nothing
      {5, {0, 0}, 0},
  };
  for (const Step& step : steps) {
    queue.Advance(step.advance);
    const ToneQueue::Segment current = queue.Current();
    EXPECT_EQ(current.divisor, step.current.divisor);
    EXPECT_EQ(current.ticks, step.current.ticks);
    EXPECT_EQ(queue.Following(), step.following);
  }
}

// The producer and the consumer on threads of their own, as with the audio
// device: every entry arrives once, in order, and the counts stay consistent.
TEST(ToneQueueThreads, ProducerAndConsumerOnTwoThreads) {
  constexpr int kEntries = 20000;
  ToneQueue queue;
  Recorder recorder;
  std::atomic<bool> done{false};
  std::thread consumer([&] {
    std::uint64_t step = 1;
    // The order matters: once done reads true every push has happened, so the tick count includes
    // the last entry.
    while (!done.load() || queue.TicksUntilDrained(0) > 0) {
      queue.Advance(step, &recorder);
      step = step % 7 + 1;
    }
  });
  for (int i = 0; i < kEntries; ++i) {
    while (queue.Full()) std::this_thread::yield();
    // The divisors run from 1 to 20000 without repeating, so the Recorder never joins two entries,
    // and 0 is left to mark silence played while the queue was empty.
    queue.Push(
        {static_cast<std::uint16_t>(i % 60000 + 1), static_cast<std::uint32_t>(i % 3 + 1), 0});
  }
  done.store(true);
  consumer.join();
  int next = 0;
  for (const Piece& piece : recorder.pieces) {
    if (piece.divisor == 0) continue;
    ASSERT_EQ(piece.divisor, next % 60000 + 1);
    ASSERT_EQ(piece.ticks, static_cast<std::uint64_t>(next % 3 + 1));
    ++next;
  }
  EXPECT_EQ(next, kEntries);
}

}  // namespace
}  // namespace kegel
