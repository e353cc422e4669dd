// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace tsifroslov {

// Runs items through three stages: `next()` hands them out one at a time in order
// (std::optional<Item>, empty at the end), `work(item, stop)` processes each on one of `jobs`
// threads, and `deliver(item)` receives them one at a time in the order `next` gave them, on
// the calling thread; it returns false to end the run. At most `window` items are between
// `next` returning and `deliver` returning, so memory does not grow with the number of items and
// one slow item holds up at most a window of others.
//
// A stop request (from `stop`, `deliver` returning false or an exception) ends the run: `next`
// is not called again, the items under way get the request through their `work` token, and
// nothing more is delivered, so what was delivered is a prefix of the items in order. The first
// exception of any stage is rethrown once every thread has ended. With one job everything runs
// on the calling thread.
//
// Plain threads and a ring of `window` slots under one mutex: the source is cheap and serial,
// the work per item is long, so a lock per item costs nothing measurable and needs no task
// library.
template <typename Next, typename Work, typename Deliver>
void RunOrderedPipeline(int jobs, std::size_t window, const std::stop_token& stop, Next next,
                        Work work, Deliver deliver) {
  using Item = typename std::invoke_result_t<Next&>::value_type;
  if (jobs <= 1) {
    while (!stop.stop_requested()) {
      std::optional<Item> item = next();
      if (!item) return;
      work(*item, stop);
      if (stop.stop_requested() || !deliver(*item)) return;
    }
    return;
  }

  window = std::max(window, std::size_t{1});
  struct Slot {
    std::optional<Item> item;
    bool done = false;
  };
  std::vector<Slot> ring(window);
  std::mutex mutex;
  // `ready`: the next item to deliver is done, or the source has ended. `space`: a slot is free.
  std::condition_variable_any ready;
  std::condition_variable_any space;
  std::uint64_t handed_out = 0;
  std::uint64_t delivered = 0;
  bool source_ended = false;
  std::exception_ptr failure;
  std::stop_source halt;
  const std::stop_callback forward(stop, [&halt] { halt.request_stop(); });
  const std::stop_token halted = halt.get_token();
  // Called with the lock held.
  const auto fail = [&] {
    if (!failure) failure = std::current_exception();
    halt.request_stop();
  };

  const auto run_worker = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      space.wait(lock, halted, [&] { return source_ended || handed_out - delivered < window; });
      if (halted.stop_requested() || source_ended) return;
      Slot& slot = ring[handed_out % window];
      try {
        slot.item = next();
      } catch (...) {
        fail();
        return;
      }
      if (!slot.item) {
        source_ended = true;
        ready.notify_one();
        space.notify_all();
        return;
      }
      const std::uint64_t place = handed_out++;
      // The slot is this thread's alone until it is marked done: the writer waits for that,
      // and no other worker reaches it before the writer frees it.
      lock.unlock();
      try {
        work(*slot.item, halted);
      } catch (...) {
        lock.lock();
        fail();
        return;
      }
      lock.lock();
      slot.done = true;
      if (place == delivered) ready.notify_one();
    }
  };

  {
    std::vector<std::jthread> workers;
    // Declared after the workers, so that it ends them before they are joined, however this
    // block is left.
    struct HaltOnExit {
      std::stop_source& halt;
      ~HaltOnExit() { halt.request_stop(); }
    } halt_on_exit{halt};
    workers.reserve(static_cast<std::size_t>(jobs));
    for (int i = 0; i < jobs; ++i) workers.emplace_back(run_worker);

    std::unique_lock lock(mutex);
    for (;;) {
      Slot& slot = ring[delivered % window];
      ready.wait(lock, halted,
                 [&] { return slot.done || (source_ended && delivered == handed_out); });
      if (halted.stop_requested() || !slot.done) break;
      // A done slot is the writer's alone until it frees it, after the delivery, so that the
      // item being delivered counts in the window.
      lock.unlock();
      bool go_on = false;
      try {
        go_on = deliver(*slot.item);
      } catch (...) {
        lock.lock();
        fail();
        break;
      }
      lock.lock();
      slot.item.reset();
      slot.done = false;
      ++delivered;
      space.notify_one();
      if (!go_on) {
        halt.request_stop();
        break;
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tsifroslov
