// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "rebus/compiled/compiled_rebus.h"
#include "rebus/compiled/part_value.h"
#include "rebus/exact/bounded_value.h"
#include "rebus/search/digit_choices.h"
#include "rebus/search/found_solutions.h"
#include "rebus/search/near_values.h"
#include "rebus/search/search_share.h"

namespace tsifroslov {

// A rebus whose left minus right is a sum of pieces computed one by one (see
// `CompiledRebus::DifferencePieceLetters`) that fall into two sets of letters with no letter in
// common: left minus right is f(X) + g(Y), so a candidate holds only where f(X) = -g(Y). Each
// set's assignments of distinct digits are tried alone, about P(10, |X|) + P(10, |Y|) of them
// instead of the walk's P(10, |X| + |Y|): the values of the set with fewer are sorted, and each
// assignment of the other meets those with its opposite value whose digits it does not use
// (`A/B-C/D=E/F-G/H+I/J`: 5,040 + 151,200 assignments instead of 3,628,800 candidates).
//
// Each half is itself a sum over the sets of letters that its pieces tie together; the value of
// a small set is read from a table of its digits, made once, and added as its last letter is
// tried. The values are doubles with bounds (compiled::PartValue: exact fractions and whole
// numbers rounded, or the bounded doubles of the sides' terms), so two halves meet within a
// reach: let every term have the exact value e, the double v within its bound r of e, and the
// evaluator's double within r of e too. Where the exact sides are equal, the signed v sum to
// within the sum of the r of 0. Where the evaluator's doubles are equal (the doubles' verdict,
// or the exact verdict where a value is not rational), each side's double is the evaluator's
// sum of its terms' doubles, each addition erring by at most 2^-53 + 2^-64 of its result
// (below the normal range by 2^-1075): with n additions in all and S the sum of the terms'
// |v| + 2 r, the signed v then sum to within 2 (sum of r) + n (kRelative S + kAbsolute) of 0
// (as for the bounds' window, `compiled::BoundedSides::OpenWindow`). The sums here add as many
// roundings again at most, which `additions_` (the pieces and sets and a few more) covers for
// both; kSlack covers the roundings of the reach itself.
class SplitSearch {
 public:
  // Nothing unless the rebus's difference is computed piece by piece and its letters split into
  // two such halves whose assignments number at most a sixteenth of the walk's candidates, with
  // values small enough for their doubles to tell whole numbers apart. Leaves every letter at 0.
  static std::optional<SplitSearch> From(CompiledRebus& rebus, std::size_t letters);

  // As `LinearSearch::Find`, but a superset of the candidates that hold: those whose two values
  // meet within their reach.
  void Find(CompiledRebus& rebus, const DigitChoices& choices, FoundSolutions& found) const;

  // The assignments the search tries over every digit.
  std::int64_t Assignments() const { return assignments_; }

 private:
  // Letters that the pieces tie together, and those pieces.
  struct TiedSet {
    std::vector<int> letters;
    std::vector<bool> pieces;  // by piece of the difference: whether the set's
    // By the digits of its letters (the first the units), where it has few letters: the value;
    // made at the first search.
    std::vector<compiled::PartValue> table;
    // The least and the greatest value in it.
    double least = 0;
    double greatest = 0;
  };
  struct Half {
    std::vector<int> letters;  // set by set
    // By letter of `letters`: the set that it completes, or -1; and the place of its digit in
    // the index of its set's table.
    std::vector<int> completes;
    std::vector<std::size_t> places;

    // The letters of set `set` after the others.
    void Append(int set, const std::vector<int>& set_letters) {
      std::size_t place = 1;
      for (const int letter : set_letters) {
        letters.push_back(letter);
        completes.push_back(-1);
        places.push_back(place);
        place *= 10;
      }
      completes.back() = set;
    }
  };
  // A value of the sorted half.
  struct Entry {
    std::uint16_t used = 0;  // bit d: digit d is taken
    std::int64_t counter = 0;
  };

  // Where more than one value in this many of either half is not known to a finite bound, the
  // search gives up (after this many met values, for the met half): each such value meets every
  // one of the other half.
  static constexpr std::size_t kMostUnbounded = 16;
  static constexpr std::size_t kUnboundedTrial = 256;
  // Entries looked at, about as quick as one assignment together.
  static constexpr unsigned kLooksPerStep = 64;
  // Sets of at most this many letters are read from a table of 10^4 values at most.
  static constexpr std::size_t kTabledLetters = 4;
  // Where the sets' values are so large that the reach of two that meet comes to this (their
  // doubles then tell apart no whole numbers near them), most assignments would meet: the
  // search is not made.
  static constexpr double kLargestSlack = 0x1p-8;
  // The sorted values are grouped by intervals this many times as wide as the greatest reach.
  static constexpr double kIntervalsPerSlack = 256;

  SplitSearch() = default;

  // Calls `leaf(used, counter, part)` for every assignment of distinct digits within `choices`
  // to the half's letters from `index` on, `part` the sum of its sets' values (bounds and sizes
  // summed too; a set without a table computed on the rebus); false once `found` is done. `at`
  // is the index in the table of the set under way that its letters before `index` make.
  template <typename Leaf>
  bool EachAssignment(CompiledRebus& rebus, const Half& half, std::size_t index, std::uint16_t used,
                      std::int64_t counter, std::size_t at, const compiled::PartValue& part,
                      const DigitChoices& choices, FoundSolutions& found, Leaf& leaf) const;
  // What a value with this bound and size adds to the reach of two that meet.
  double Reach(double bound, double size) const {
    return 2 * bound + additions_ * exact::kRelative * size;
  }
  // The sets' tables, the greatest reach and the met half's order and bounds. Leaves every
  // letter at 0.
  void MakeTables(CompiledRebus& rebus) const;
  // Whether the sorted entries hold every assignment of the sorted half that may meet one of the
  // met half's within `choices` (and perhaps some that meet none), once those whose digits
  // differ from the letters that `choices` fixes (`fixed_sorted_`, which it sets) are passed
  // over.
  bool SortedAssignmentsHold(const DigitChoices& choices) const;

  // The tables are made, and the met half laid out again, at the first search.
  mutable std::vector<TiedSet> sets_;
  Half sorted_;
  mutable Half met_;
  // By letter of the met half: the least and the greatest value that the sets completed after
  // it can add.
  mutable std::vector<double> rest_least_;
  mutable std::vector<double> rest_greatest_;
  // The met values (without the constant) that may meet a sorted one in the search under way.
  mutable double met_least_ = 0;
  mutable double met_greatest_ = 0;
  // The constant and the pieces without letters, in the met half.
  compiled::PartValue constant_;
  // The additions that two values that meet may differ by the roundings of (see above).
  double additions_ = 0;
  // The greatest reach of two values that meet; infinite where a set has no table or a value
  // is not known to a finite bound.
  mutable double greatest_reach_ = 0;
  mutable bool tabled_ = false;
  // Bit j: letter j is in a set without a table, whose value is computed on the rebus.
  std::array<bool, CompiledRebus::kMaxLetters> assigned_{};
  std::int64_t assignments_ = 0;
  // The sorted half's assignments within the choices they were made for, by value: the values
  // apart, for a quicker halving.
  mutable std::vector<double> values_;
  mutable std::vector<Entry> entries_;
  mutable NearValues near_;
  // The entries as they are made, before they are sorted.
  struct Made {
    double value = 0;
    Entry entry;
  };
  mutable std::vector<Made> made_;
  // The greatest that a sorted value adds to the reach of two that meet.
  mutable double sorted_reach_ = 0;
  // The sorted assignments whose value is not known to a finite bound: they may meet any.
  mutable std::vector<Entry> wild_;
  mutable std::optional<DigitChoices> sorted_for_;
  // The sorted letters that the search under way fixes but the entries do not: the power of ten
  // of each in the counters, and its digit.
  mutable std::vector<std::pair<std::int64_t, int>> fixed_sorted_;
  // Followed over the met half, where the search spends its time.
  mutable SearchShare share_;
};

}  // namespace tsifroslov
