// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/shard_plan.h"

#include <algorithm>

#include "rebus/composed_counters.h"
#include "rebus/composed_lines.h"
#include "rebus/solution_lines.h"
#include "rebus/text_routines.h"

namespace tsifroslov {

namespace {

// Candidates of `letters` distinct digits: 10 * 9 * ... * (10 - letters + 1).
std::uint64_t Arrangements(std::size_t letters) {
  std::uint64_t count = 1;
  for (std::size_t i = 0; i < letters; ++i) count *= 10 - i;
  return count;
}

std::size_t LettersOfWord(const std::string& word) {
  return LetterList(PrepareRebusText(CleanWord(word))).size();
}

// Calls `visit(cost)` for the start of each word (cost 1, so that a refused word has a place
// too) and then for each of its lines.
template <typename Visit>
void VisitItems(const std::vector<std::string>& words,
                const std::vector<std::optional<std::string>>& refusals, Visit&& visit) {
  for (std::size_t w = 0; w < words.size(); ++w) {
    visit(w, -1, 1);
    if (refusals[w]) continue;
    const std::size_t letters = LettersOfWord(words[w]);
    ComposedCounters counters(words[w]);
    std::int32_t counter = 0;
    for (std::int64_t ordinal = 0; counters.Next(counter); ++ordinal) {
      visit(w, ordinal, ExpectedLineCost(letters, counter, counters.gaps()));
    }
  }
}

}  // namespace

std::uint64_t ExpectedLineCost(std::size_t letters, std::int32_t counter, int gaps) {
  // Eleven or more letters are refused at once.
  if (letters > 10) return 1;
  std::uint64_t heavy = 0;
  for (int gap = 0; gap < gaps; ++gap, counter /= 10) {
    const int digit = counter % 10;
    heavy += digit >= 2 && digit <= 4 ? 1 : 0;
  }
  return Arrangements(letters) * (1 + heavy);
}

// Sums of costs can pass 2^64 for a long word list; the GCC and clang extension keeps them exact.
__extension__ using WideCost = unsigned __int128;

std::vector<WordSlice> PlanShard(const std::vector<std::string>& words, ShardSpec shard,
                                 std::int64_t first_lines) {
  std::vector<WordSlice> slices(words.size());
  std::vector<std::optional<std::string>> refusals(words.size());
  for (std::size_t w = 0; w < words.size(); ++w) {
    refusals[w] = ComposeRefusal(words[w]);
    slices[w].refusal = refusals[w];
  }

  WideCost total = 0;
  if (shard.count > 1) {
    VisitItems(words, refusals,
               [&](std::size_t, std::int64_t, std::uint64_t cost) { total += cost; });
  }

  std::vector<bool> started(words.size(), false);
  WideCost before = 0;
  std::int64_t kept = 0;
  VisitItems(words, refusals, [&](std::size_t w, std::int64_t ordinal, std::uint64_t cost) {
    int owner = 0;
    if (shard.count > 1) {
      const WideCost middle = 2 * before + cost;
      const auto count = static_cast<WideCost>(shard.count);
      owner = static_cast<int>(std::min<WideCost>(middle * count / (2 * total), count - 1));
    }
    before += cost;
    if (owner != shard.index || (first_lines > 0 && kept == first_lines)) return;
    WordSlice& slice = slices[w];
    if (ordinal < 0) {
      slice.head = true;
      return;
    }
    if (!started[w]) {
      started[w] = true;
      slice.first_line = ordinal;
    }
    slice.end_line = ordinal + 1;
    slice.cost += cost;
    ++kept;
  });
  return slices;
}

}  // namespace tsifroslov
