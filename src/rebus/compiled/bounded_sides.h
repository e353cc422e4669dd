// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "rebus/compiled/digit_places.h"
#include "rebus/compiled/integer_plan.h"
#include "rebus/compiled/part_value.h"
#include "rebus/compiled/rebus_plan.h"
#include "rebus/compiled/zeroed_array.h"
#include "rebus/exact/bounded_value.h"

namespace tsifroslov::compiled {

// Both sides of the current candidate in plain doubles, each with a bound that holds its exact
// value and the evaluator's double alike (exact::BoundedValue, the steps of exact::Approximate
// on the compiled shape), looked at before any checked arithmetic. Sides whose doubles lie
// further apart than twice the sum of their bounds cannot hold under either verdict: their
// exact values differ, and so do the evaluator's doubles, which is all that the doubles' verdict
// compares and what the exact verdict falls back to where a value is not rational (a root of a
// number that is no perfect power). A side that fails does not hold either. Everything else,
// including a piece where the bound cannot tell which branch of the evaluator's rules is taken
// (a divisor or a power base that may be 0, a negative base), is "undecided".
//
// Most candidates of a rebus with such values are told apart here in a few nanoseconds: a
// square root is one correctly rounded root instead of the evaluator's logarithm and
// exponential in extended precision and the exact verdict's integer roots.
//
// The value of a term of each side is kept between candidates and recomputed only when one of
// its letters changed, as in the fraction pre-check. While only the letters of the hot term (the
// one with letter 0) change, which is nearly every candidate of a walk, the kept values of
// everything else give a window that the hot term's value must reach for the sides to meet; a
// value read from its table outside the window tells the candidate apart with no sum at all.
// The same window tells a whole block of the walk apart where the block's letters are the hot
// term's alone: its values over the block all lie outside it, read from its table one by one
// where the walk asks about each block only a few times, else kept by block in order.
class BoundedSides {
 public:
  // Nothing where a side holds a number of more than 19 digits, whose mantissa the walk does
  // not keep. The rebus has `letter_count` letters.
  static std::optional<BoundedSides> Compile(const RebusPlan& plan, std::size_t letter_count);

  // Whether the candidate's sides are certainly apart (see above). `plan` is the one compiled
  // from, `mantissas` its tracked mantissas; `changed` has bit j set when letter j may have
  // changed since the last call (all bits on the first call).
  bool SidesApart(const RebusPlan& plan, const std::uint64_t* mantissas,
                  const std::array<int, kMaxLetters>& digits, std::uint32_t changed) {
    if (hot_term_ < 0) {
      const exact::BoundedValue left = Current(plan, sides_[0], mantissas, digits, changed);
      const exact::BoundedValue right = Current(plan, sides_[1], mantissas, digits, changed);
      return Apart(left, right);
    }
    const bool hot_only = (changed & window_letters_) == 0;
    if (hot_only && window_open_) {
      // Nearly every candidate of a walk: only the hot term changed, and its value alone, read
      // from its table, tells whether the sides can meet.
      pending_ |= changed;
      const exact::BoundedValue hot = HotEntry(digits);
      if (std::fabs(hot.value - window_target_) >
          (2 * hot.bound + window_margin_) * exact::kSlack) {
        return true;
      }
      changed = 0;
    }
    const std::array<exact::BoundedValue, 2> sides = Values(plan, mantissas, digits, changed);
    if (hot_only && !window_open_) [[unlikely]]
      OpenWindow(digits);
    return Apart(sides[0], sides[1]);
  }

  // Both sides' values at these digits, `changed` as for `SidesApart`.
  std::array<exact::BoundedValue, 2> Values(const RebusPlan& plan, const std::uint64_t* mantissas,
                                            const std::array<int, kMaxLetters>& digits,
                                            std::uint32_t changed) {
    changed |= std::exchange(pending_, 0);
    if ((changed & window_letters_) != 0) window_open_ = false;
    const exact::BoundedValue left = Current(plan, sides_[0], mantissas, digits, changed);
    return {left, Current(plan, sides_[1], mantissas, digits, changed)};
  }

  // Whether `BlockApart` can look at blocks of `count` low letters: where they are all in the
  // hot term and in no other term, so that the window is the same for the whole block.
  bool ChecksBlocks(std::size_t count) const {
    return count < block_ranges_.size() && block_ranges_[count].applies;
  }
  // Whether letter `count` is the hot term's alone: the walk asks about blocks of `count` low
  // letters right after that letter changed, and then finds the window still open.
  bool KeepsWindowOver(std::size_t count) const {
    return count < kMaxLetters && ((window_letters_ >> count) & 1) == 0;
  }
  // Whether no candidate of the walk's block of the `count` low letters can hold: they take
  // distinct digits among those that the other letters do not hold, and every value that the
  // hot term takes over them lies outside the window; false where it cannot tell. Only where
  // `ChecksBlocks(count)`; `changed` as for `SidesApart`.
  bool BlockApart(const RebusPlan& plan, const std::uint64_t* mantissas,
                  const std::array<int, kMaxLetters>& digits, std::uint32_t changed,
                  std::size_t count);

  // The most low letters of a block check.
  static constexpr std::size_t kMostBlockLetters = 4;

  // Whether every term with letters is read from a table of its values: a few nanoseconds a
  // candidate, less than the fraction pre-check.
  bool Tabulated() const { return tabulated_; }

  // Left minus right as pieces: the letters of each term of the sides that are not linear, in
  // order, then of each letter with a weight in a linear side (a term without letters holds
  // none).
  std::vector<std::uint32_t> PieceLetters() const;
  // The sum of the pieces that `pieces` takes (in that order), and of a linear side's constant
  // where `constant`, at these digits; the terms approximated afresh, nothing kept changes.
  PartValue PartOfDifference(const std::vector<bool>& pieces, bool constant, const RebusPlan& plan,
                             const std::uint64_t* mantissas,
                             const std::array<int, kMaxLetters>& digits) const;

 private:
  // A term's value depends on its letters' digits alone; with few letters every value is kept
  // once it has been computed, by digits, units first.
  static constexpr int kTabulatedLetters = 4;
  // At most this many terms on the hot term's side, for the window's margin (see `OpenWindow`).
  static constexpr int kMostWindowTerms = 1000;

  struct Term {
    Range range;
    std::uint32_t letters = 0;  // bit j: letter j is in one of its numbers
    // Those of the current candidate once its side is computed: the term's value, and the sum
    // of the side's terms up to this one in the evaluator's order.
    exact::BoundedValue value;
    exact::BoundedValue sum;
    // With at most kTabulatedLetters letters: those letters with their places in the index,
    // and the values by index, a bound that is not a number where not computed yet (empty until
    // its side is first computed).
    bool tabulated = false;
    std::array<int, kTabulatedLetters> index_letters{};
    std::array<std::size_t, kTabulatedLetters> index_places{};
    std::size_t table_size = 0;
    std::vector<exact::BoundedValue> table;
  };
  // One candidate of a block: the hot term's value v with its bound b, as bounds in doubles
  // below v - 2 b and above v + 2 b, whatever the roundings of those. Laid out in a block by
  // `least`, each one's `most` is then raised to the greatest of its own and those before it.
  struct BlockCandidate {
    double least = 0;
    double most = 0;
  };
  // The blocks of one number of low letters, by the digits of the hot term's other letters and
  // the set of free digits: each block's candidates by `least`, laid out at first use. Zeroed
  // memory until then, so that the pages of blocks that the walk never asks about (or not yet)
  // cost nothing: a ten-letter walk reaches them one after another.
  struct BlockRanges {
    bool applies = false;
    bool direct = false;         // looked at in the hot term's table, without a layout
    std::size_t free_sets = 0;   // of the size that the walk's blocks have
    std::size_t highs = 0;       // digits of the hot letters above the block
    std::size_t candidates = 0;  // of each block
    ZeroedArray<BlockCandidate> by_block;
    ZeroedArray<std::uint8_t> laid_out;  // by block: 1 once its candidates are laid out
  };
  struct Side {
    bool linear = false;  // the value is `form` at the digits, an exact integer below 2^53
    LinearForm form;
    int first_term = 0;
    int end_term = 0;
    std::uint32_t letters = 0;  // of all its terms
    bool computed = false;      // `value` is that of the current candidate (unless linear)
    exact::BoundedValue value;
  };

  static bool Apart(exact::BoundedValue left, exact::BoundedValue right) {
    // Each double is within its bound of the exact value, and so is the evaluator's: beyond
    // twice the bounds neither pair can meet. Computing the distance and the bounds in doubles
    // errs by far less than kSlack. Written so that a bound that is not a number says nothing.
    const double reach = 2 * (left.bound + right.bound) * exact::kSlack;
    return std::fabs(left.value - right.value) > reach;
  }
  static exact::BoundedValue LinearValue(const Side& side,
                                         const std::array<int, kMaxLetters>& digits) {
    // Below 2^53 the double of the exact integer is the side's exact value and its double.
    return {static_cast<double>(side.form.ValueAt(digits)), 0};
  }
  static exact::BoundedValue Kept(const Side& side, const std::array<int, kMaxLetters>& digits) {
    return side.linear ? LinearValue(side, digits) : side.value;
  }
  exact::BoundedValue Current(const RebusPlan& plan, Side& side, const std::uint64_t* mantissas,
                              const std::array<int, kMaxLetters>& digits, std::uint32_t changed) {
    if (side.linear) return LinearValue(side, digits);
    if (!side.computed) {
      Compute(plan, side, mantissas, digits);
    } else if ((side.letters & changed) != 0) {
      Update(plan, side, mantissas, digits, changed);
    }
    return side.value;
  }

  static std::size_t TableIndex(const Term& term, const std::array<int, kMaxLetters>& digits) {
    return DigitPlacesIndex(term.index_letters, term.index_places, digits);
  }
  // The term's value for the current candidate: from its table where it has one.
  static exact::BoundedValue TermValue(Term& term, const RebusPlan& plan,
                                       const std::uint64_t* mantissas,
                                       const std::array<int, kMaxLetters>& digits) {
    if (!term.tabulated) return Approximate(term, plan, mantissas);
    exact::BoundedValue& entry = term.table[TableIndex(term, digits)];
    if (!(entry.bound >= 0)) [[unlikely]]
      entry = Approximate(term, plan, mantissas);
    return entry;
  }
  // The hot term's table entry at these digits, as it stands: its bound is not a number where
  // it has not been computed yet, which tells nothing apart.
  exact::BoundedValue HotEntry(const std::array<int, kMaxLetters>& digits) const {
    const Term& hot = terms_[static_cast<std::size_t>(hot_term_)];
    return hot.table[TableIndex(hot, digits)];
  }
  // Sets the window from the kept values, which `Values` has just brought up to date.
  void OpenWindow(const std::array<int, kMaxLetters>& digits);
  // The ends of a candidate of a block, moved out for their roundings.
  static BlockCandidate Widened(const exact::BoundedValue& entry);
  void LayOutBlockRanges();
  // `BlockApart` where the blocks have few candidates: each one against the window, read from
  // the hot term's table (computed where still missing). `high` is the number that the hot
  // term's letters above the block write.
  bool EachCandidateApart(const RebusPlan& plan, const std::uint64_t* mantissas,
                          const std::array<int, kMaxLetters>& digits, std::size_t count,
                          unsigned free, std::size_t high);
  // The hot term's value where the low letters 0 ... count - 1 take the digits of `tried`
  // instead of those of `digits`, the current candidate's.
  exact::BoundedValue HotValueAt(const RebusPlan& plan, const std::uint64_t* mantissas,
                                 const std::array<int, kMaxLetters>& digits,
                                 const std::array<int, kMaxLetters>& tried, std::size_t count);
  // Lays out the candidates of block `block`, their table entries computed where still missing.
  void LayOutBlock(const RebusPlan& plan, const std::uint64_t* mantissas,
                   const std::array<int, kMaxLetters>& digits, std::size_t count, unsigned free,
                   std::size_t block);
  void ChooseHotTerm();
  static exact::BoundedValue Approximate(const Term& term, const RebusPlan& plan,
                                         const std::uint64_t* mantissas);
  // Every term of the side from scratch, its tables laid out where still empty.
  void Compute(const RebusPlan& plan, Side& side, const std::uint64_t* mantissas,
               const std::array<int, kMaxLetters>& digits);
  // Brings the terms whose letters changed up to date and sums the side again from the first
  // of them on: the kept sums before it are those of the evaluator's order already.
  void Update(const RebusPlan& plan, Side& side, const std::uint64_t* mantissas,
              const std::array<int, kMaxLetters>& digits, std::uint32_t changed) {
    Term* const terms = terms_.data();
    int t = side.first_term;
    while ((terms[t].letters & changed) == 0) ++t;
    exact::BoundedValue sum = t == side.first_term ? exact::BoundedValue{} : terms[t - 1].sum;
    for (; t < side.end_term; ++t) {
      Term& term = terms[t];
      if ((term.letters & changed) != 0) term.value = TermValue(term, plan, mantissas, digits);
      // The evaluator's sum starts from 0, and 0 plus the first term is that term exactly (-0
      // becomes +0, which changes no distance).
      sum = t == side.first_term ? term.value : exact::Add(sum, term.value);
      term.sum = sum;
    }
    side.value = sum;
  }

  std::vector<Term> terms_;
  std::array<Side, 2> sides_;
  bool tabulated_ = true;
  // The hot term: the tabulated term that holds letter 0, which the walk changes with every
  // candidate, where no other term and no linear side holds that letter; -1 where there is
  // none. `window_letters_` are the letters of everything else (all letters where there is no
  // hot term): while none of them changes, the window stays valid.
  int hot_term_ = -1;
  int hot_side_ = 0;
  std::uint32_t window_letters_ = ~std::uint32_t{0};
  bool window_open_ = false;
  double window_target_ = 0;
  double window_margin_ = 0;
  // The hot letters that changed since the kept values were last brought up to date.
  std::uint32_t pending_ = 0;
  std::size_t letter_count_ = 0;
  int hot_letters_ = 0;  // of the hot term
  // By number of low letters (index 0 unused): where the hot term has a block check.
  std::array<BlockRanges, kMostBlockLetters + 1> block_ranges_;
  // The mantissas of a block's candidate whose hot entry is computed for its range.
  std::vector<std::uint64_t> scratch_mantissas_;
};

}  // namespace tsifroslov::compiled
