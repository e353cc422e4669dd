// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/ordered_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace tsifroslov {
namespace {

using std::chrono::microseconds;

// Numbers 0..count-1; counts how many are between the source and the delivery at most.
class CountingSource {
 public:
  explicit CountingSource(int count) : count_(count) {}

  // Once the count is reached, every further call returns nullopt and leaves next_ alone, so
  // handed_out() stays at the number of items really given.
  std::optional<int> operator()() {
    if (next_ == count_) return std::nullopt;
    // The item about to be handed out counts as in flight: with next_ at 11 and 7 delivered the
    // figure is 5.
    in_flight_max_ = std::max(in_flight_max_, next_ + 1 - delivered.load());
    return next_++;
  }
  int handed_out() const { return next_; }
  int in_flight_max() const { return in_flight_max_; }

  // Atomic because the delivery raises it while the source, or a test's own thread, may be reading
  // it. The private counters are plain ints, so calls of the source must not overlap.
  std::atomic<int> delivered = 0;

 private:
  int count_;
  int next_ = 0;
  int in_flight_max_ = 0;
};

// Blocks until `stop` is requested, at most `limit`; says whether the request came.
bool WaitForStop(const std::stop_token& stop, std::chrono::milliseconds limit) {
  // Shared with nobody: the mutex is here only because the wait needs a lock to release.
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  // The predicate is always false and nobody notifies, so a spurious wake-up goes back to waiting;
  // only the stop request or the limit ends it.
  woken.wait_for(lock, stop, limit, [] { return false; });
  return stop.stop_requested();
}

void RaiseTo(std::atomic<int>& maximum, int value) {
  int seen = maximum;
  // A failed exchange reloads `seen`, so the comparison is made afresh. With value 3 and seen 2,
  // if another thread stores 4 first, the exchange fails, seen becomes 4 and the larger maximum
  // stays.
  while (value > seen && !maximum.compare_exchange_weak(seen, value)) {
  }
}

TEST(OrderedPipelineTest, DeliversInOrderWithinTheWindowWhateverTheWorkTakes) {
  struct Case {
    int jobs;
    std::size_t window;
  };
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 5}, Case{8, 8}, Case{8, 32}}) {
    SCOPED_TRACE(std::to_string(c.jobs) + " jobs, window " + std::to_string(c.window));
    constexpr int kItems = 300;
    std::vector<int> delays(kItems);
    // The seed depends on the case alone (305 for 3 jobs and window 5), so each case sees the same
    // delays in every run.
    std::mt19937 random(static_cast<unsigned>(c.jobs * 100 + static_cast<int>(c.window)));
    for (int& delay : delays) delay = static_cast<int>(random() % 400);
    delays[7] = 20'000;  // one slow item, which the others must not overtake in the output
    CountingSource source(kItems);
    std::atomic<int> working = 0;
    std::atomic<int> working_max = 0;
    std::vector<std::pair<int, int>> delivered;
    // The source goes in by reference, so that the counters checked after the run are those of
    // this object and not of a copy.
    RunOrderedPipeline(
        c.jobs, c.window, {}, std::ref(source),
        [&](int& item, const std::stop_token&) {
          RaiseTo(working_max, ++working);
          std::this_thread::sleep_for(microseconds(delays[static_cast<std::size_t>(item)]));
          --working;
          // The result replaces the item in place, and its value tells its origin: the delivery at
          // place 3 must see 10. An item delivered without its work, or worked on twice, would
          // show.
          item = item * item + 1;
        },
        [&](int item) {
          delivered.emplace_back(static_cast<int>(delivered.size()), item);
          ++source.delivered;
          return true;
        });
    ASSERT_EQ(delivered.size(), std::size_t{kItems});
    for (const auto& [place, item] : delivered) EXPECT_EQ(item, place * place + 1);
    EXPECT_LE(source.in_flight_max(), static_cast<int>(std::max<std::size_t>(c.window, 1)));
    EXPECT_LE(working_max.load(), c.jobs);
    // The slow item holds the output, not the workers: they fill the window meanwhile.
    if (c.jobs > 1) {
      // While item 7 sleeps for 20 ms, the others take under 0.4 ms each. With window 5, items 0
      // to 6 are delivered and 7 to 11 are out, which makes exactly 5 in flight.
      EXPECT_EQ(source.in_flight_max(), static_cast<int>(c.window));
      EXPECT_GE(working_max.load(), 2) << "no work in parallel";
    }
  }
}

TEST(OrderedPipelineTest, AnEndedRunDeliversAPrefixAndStopsTheWorkUnderWay) {
  // The run ends by the caller's stop request from inside the delivery, by the delivery
  // refusing an item, or by a stop request from another thread while everything waits.
  enum class Ending { kStopInDelivery, kDeliveryRefuses, kStopFromOutside };
  for (const Ending ending :
       {Ending::kStopInDelivery, Ending::kDeliveryRefuses, Ending::kStopFromOutside}) {
    for (const int jobs : {1, 4}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(ending)) + ", " + std::to_string(jobs) +
                   " jobs");
      constexpr int kLast = 30;
      std::stop_source stop;
      CountingSource source(1000);
      std::atomic<int> waited = 0;
      std::atomic<int> unstopped = 0;
      std::vector<int> delivered;
      // Declared after the stop source and the item source, so it is destroyed first: its
      // destructor joins the thread before what the thread uses goes away.
      std::jthread outside;
      if (ending == Ending::kStopFromOutside) {
        outside = std::jthread([&] {
          while (source.delivered < kLast) std::this_thread::sleep_for(microseconds(200));
          // Gives the workers time to take up items past the end, so that the stop finds at least
          // one of them waiting.
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          stop.request_stop();
        });
      }
      RunOrderedPipeline(
          jobs, 8, stop.get_token(), std::ref(source),
          [&](int& item, const std::stop_token& item_stop) {
            // Past the end every item waits for the stop, which must reach it.
            if (item < kLast) return;
            ++waited;
            // The limit is there only so that a stop that never arrives is counted as a failure
            // instead of hanging the test.
            if (!WaitForStop(item_stop, std::chrono::seconds(20))) ++unstopped;
          },
          [&](int item) {
            delivered.push_back(item);
            ++source.delivered;
            // True for items 0 to 28. Item 29 is already recorded when the ending is chosen, so
            // all three endings must leave the same 30 items.
            if (item + 1 < kLast) return true;
            if (ending == Ending::kStopInDelivery) stop.request_stop();
            return ending != Ending::kDeliveryRefuses;
          });
      std::vector<int> prefix(kLast);
      std::iota(prefix.begin(), prefix.end(), 0);
      EXPECT_EQ(delivered, prefix);
      EXPECT_EQ(unstopped.load(), 0);
      // 30 delivered items and a window of 8 allow at most 38 to be taken from the source.
      EXPECT_LE(source.handed_out(), kLast + 8) << "the source went on past the window";
      if (ending == Ending::kStopFromOutside) {
        // Only this ending is sure to have waiting items; the other two may end the run before any
        // work past the end has begun.
        EXPECT_GE(waited.load(), 1);
      }
    }
  }
}

TEST(OrderedPipelineTest, TheFirstFailureOfAnyStageComesBackAfterAPrefix) {
  enum class Stage { kNext, kWork, kDeliver };
  for (const Stage stage : {Stage::kNext, Stage::kWork, Stage::kDeliver}) {
    for (const int jobs : {1, 2, 8}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(stage)) + ", " + std::to_string(jobs) + " jobs");
      constexpr int kFailing = 17;
      CountingSource source(100);
      std::vector<int> delivered;
      std::string caught;
      try {
        RunOrderedPipeline(
            jobs, 4, {},
            [&]() -> std::optional<int> {
              // Throws in place of handing out item 17, after items 0 to 16, so the failing
              // position is the same for all three stages.
              if (stage == Stage::kNext && source.handed_out() == kFailing)
                throw std::runtime_error("next failed");
              return source();
            },
            [&](int& item, const std::stop_token&) {
              if (stage == Stage::kWork && item == kFailing)
                throw std::runtime_error("work failed");
              // Later items finish long before the failing one.
              if (item < kFailing) std::this_thread::sleep_for(microseconds(300));
            },
            [&](int item) {
              // Throws before the item is recorded, so item 17 must not appear in `delivered` for
              // this stage either.
              if (stage == Stage::kDeliver && item == kFailing)
                throw std::runtime_error("deliver failed");
              delivered.push_back(item);
              ++source.delivered;
              return true;
            });
      } catch (const std::runtime_error& error) {
        caught = error.what();
      }
      // If nothing was thrown, `caught` is still empty and matches none of the three messages.
      EXPECT_EQ(caught, stage == Stage::kNext   ? "next failed"
                        : stage == Stage::kWork ? "work failed"
                                                : "deliver failed");
      // Whatever was delivered is in order, and nothing at or after the failing item.
      for (std::size_t i = 0; i < delivered.size(); ++i)
        EXPECT_EQ(delivered[i], static_cast<int>(i));
      EXPECT_LE(delivered.size(), std::size_t{kFailing});
      if (jobs == 1) {
        // One job must deliver all of items 0 to 16 before the failure. With more jobs only the
        // upper bound is checked, as the failure may come while earlier items are still being
        // worked on.
        EXPECT_EQ(delivered.size(), std::size_t{kFailing});
      }
    }
  }
}

}  // namespace
}  // namespace tsifroslov
