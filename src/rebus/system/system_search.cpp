// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/system/system_search.h"

#include <algorithm>
#include <numeric>

#include "rebus/exact/exact_equality.h"
#include "rebus/powers_of_ten.h"
#include "rebus/search/leading_zero_letters.h"
#include "rebus/search/linear_form.h"
#include "rebus/search/whole_number_limits.h"
#include "rebus/text_routines.h"

namespace tsifroslov {

namespace {

// Finds every assignment of distinct digits that makes all equations of a system hold, by a
// depth-first search with one letter per level. The constructor compiles the equations where it
// can, orders the letters and works out for each level what the later letters can still add to
// each linear equation. Solutions resets the search state and starts Search, which prunes by those
// bounds and calls Judge for the verdicts. The compiled equations hold the digits last assigned to
// them, and Search, Judge and Line all overwrite these, so one object serves one call at a time.
constexpr auto kPowersOfTen = PowersOfTen<std::int64_t, 11>();

// Bit j of a set of letters.
bool Has(std::uint16_t letters, std::size_t j) {
  return ((static_cast<unsigned>(letters) >> j) & 1u) != 0;
}

// Letter 0 is the units digit: for counter 305, letter 0 has 5, letter 1 has 0 and letter 2 has 3.
int DigitOf(std::int64_t counter, std::size_t letter) {
  return static_cast<int>(counter / kPowersOfTen[letter] % 10);
}

// The stop is looked at once in this many tried digits.
constexpr std::uint64_t kStopCheckMask = (1u << 14) - 1;

}  // namespace

SystemSearch::SystemSearch(const std::vector<std::string>& prepared,
                           const std::vector<std::string_view>& letters, bool refuse_leading_zeros,
                           Equality equality, TEvaluator& evaluator)
    : letters_(letters),
      refuse_leading_zeros_(refuse_leading_zeros),
      equality_(equality),
      evaluator_(evaluator) {
  const std::size_t n = letters_.size();
  std::vector<LinearForm> forms;
  for (const std::string& text : prepared) {
    Equation equation;
    equation.prepared = text;
    for (const std::string_view own : LetterList(text)) {
      const auto at = std::find(letters_.begin(), letters_.end(), own);
      // The bit is the letter's index in the common list, so that list must hold the letters of
      // every text.
      equation.letters |= static_cast<std::uint16_t>(1u << (at - letters_.begin()));
    }
    equation.compiled = CompiledRebus::Compile(text, letters_, evaluator_);
    if (equation.compiled) {
      CompiledRebus& rebus = *equation.compiled;
      if (equality_ == Equality::kExact) rebus.CompareExactly(ExactEquality(text, letters_));
      // One equation that cannot hold leaves the whole system without a solution.
      if (rebus.NeverHolds()) refuses_all_ = true;
      if (refuse_leading_zeros_) {
        const LeadingZeroLetters rule = FindLeadingZeroLetters(rebus, n);
        refuses_all_ = refuses_all_ || rule.refuses_all;
        // The rule is merged over the equations: a letter that may not be 0 in one of them may not
        // be 0 in the system.
        nonzero_ |= rule.nonzero;
      }
      if (std::optional<LinearForm> form = LinearFormOf(rebus, n)) {
        equation.linear = true;
        // The size before the push below is the index this equation will get. `linear_`, `forms`
        // and `constants_` grow together, so entry e of each belongs to the same equation.
        linear_.push_back(equations_.size());
        forms.push_back(*form);
        constants_.push_back(form->constant);
      }
    }
    equations_.push_back(std::move(equation));
  }

  // The columns of the sums from the units up; a letter no sum weighs comes last.
  const auto column = [&](std::size_t letter) {
    // Larger than the count of trailing zeros of any 64-bit weight, so letters without a weight
    // sort last.
    int least = 100;
    for (const LinearForm& form : forms) {
      if (form.weights[letter] != 0) least = std::min(least, TrailingZeros(form.weights[letter]));
    }
    return least;
  };
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // A stable sort keeps letters of the same column in the order of the letter list.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return column(a) < column(b); });

  levels_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    levels_[i].letter = static_cast<int>(order[i]);
    levels_[i].linear.resize(forms.size());
  }
  for (std::size_t e = 0; e < forms.size(); ++e) {
    std::int64_t rest_min = 0;
    std::int64_t rest_max = 0;
    std::int64_t divisor = 0;
    // Goes from the last level up and stores the totals before adding the level's own weight, so
    // each level sees only the letters after it. For weights 9, 2, -10 the last level gets 0, 0
    // and divisor 0, the middle one -90, 0 and 10, the first one -90, 18 and 2. That digits must
    // differ is ignored, which can only widen the range, so no solution is lost.
    for (std::size_t i = n; i-- > 0;) {
      Bounds& bounds = levels_[i].linear[e];
      bounds.weight = forms[e].weights[order[i]];
      bounds.rest_min = rest_min;
      bounds.rest_max = rest_max;
      bounds.divisor = divisor;
      rest_min += std::min<std::int64_t>(0, 9 * bounds.weight);
      rest_max += std::max<std::int64_t>(0, 9 * bounds.weight);
      divisor = std::gcd(divisor, bounds.weight);
    }
  }
  for (std::size_t e = 0; e < equations_.size(); ++e) {
    if (equations_[e].linear) continue;
    std::size_t last = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (Has(equations_[e].letters, order[i])) {
        // Ends as the deepest level that holds a letter of this equation, the first one where its
        // verdict can be asked.
        last = i;
        if (equations_[e].compiled) levels_[i].assign_to.push_back(e);
      }
    }
    levels_[last].complete.push_back(e);
  }
}

std::optional<std::vector<std::int64_t>> SystemSearch::Solutions(const std::stop_token& stop) {
  found_.clear();
  stopped_ = false;
  stop_ = stop;
  nodes_ = 0;
  if (stop.stop_requested()) return std::nullopt;
  // An empty list means that the search is complete without a find; nothing is returned only for a
  // stop.
  if (refuses_all_ || levels_.empty()) return found_;
  for (Equation& equation : equations_) {
    if (!equation.compiled) continue;
    for (std::size_t j = 0; j < letters_.size(); ++j) equation.compiled->Assign(j, 0);
  }
  // Row i holds the linear sums after the first i levels, and row 0 the constants. The size is
  // fixed before the search, so the row pointers in Search stay valid through the recursion.
  differences_.assign((levels_.size() + 1) * linear_.size(), 0);
  std::copy(constants_.begin(), constants_.end(), differences_.begin());
  Search(0, 0, 0);
  if (stopped_) return std::nullopt;
  // Levels follow the columns of the sums, not the places of the counter, so finds arrive out of
  // order.
  std::sort(found_.begin(), found_.end());
  return found_;
}

void SystemSearch::Search(std::size_t index, std::uint16_t used, std::int64_t counter) {
  if (index == levels_.size()) {
    // Every equation judges the find; the linear ones have only been pruned so far.
    for (const std::size_t e : linear_) {
      if (!Judge(equations_[e], counter)) return;
    }
    found_.push_back(counter);
    return;
  }
  const Level& level = levels_[index];
  const std::size_t letter = static_cast<std::size_t>(level.letter);
  const std::size_t count = linear_.size();
  const std::int64_t* before = differences_.data() + index * count;
  std::int64_t* after = differences_.data() + (index + 1) * count;
  const int first = Has(nonzero_, letter) ? 1 : 0;
  for (int digit = first; digit <= 9; ++digit) {
    if (used & (1u << digit)) continue;
    // Once set, `stopped_` ends the loop of each level on the way back up, so the recursion
    // unwinds without further tries.
    if ((++nodes_ & kStopCheckMask) == 0 && stop_.stop_requested()) stopped_ = true;
    if (stopped_) return;
    bool possible = true;
    for (std::size_t e = 0; e < count && possible; ++e) {
      const Bounds& bounds = level.linear[e];
      const std::int64_t next = before[e] + bounds.weight * digit;
      after[e] = next;
      // The sum must still be able to reach 0. With weights 9, 2, -10 and constant 0, digit 1 for
      // the first letter gives 9: 0 lies between 9 - 90 and 9 + 18, but 9 is not a multiple of 2,
      // so the digit is dropped. The loop may then leave the rest of the row `after` stale, which
      // is harmless as no deeper level reads it.
      possible = next + bounds.rest_min <= 0 && next + bounds.rest_max >= 0 &&
                 (bounds.divisor == 0 ? next == 0 : next % bounds.divisor == 0);
    }
    if (!possible) continue;
    const std::int64_t next_counter = counter + kPowersOfTen[letter] * digit;
    // Nothing is undone on the way back: the next digit overwrites this one, and an equation is
    // judged only when all its letters are set on the current path.
    for (const std::size_t e : level.assign_to) equations_[e].compiled->Assign(letter, digit);
    for (const std::size_t e : level.complete) {
      if (!Judge(equations_[e], next_counter)) {
        possible = false;
        break;
      }
    }
    if (possible) {
      Search(index + 1, static_cast<std::uint16_t>(used | (1u << digit)), next_counter);
    }
  }
}

bool SystemSearch::Judge(Equation& equation, std::int64_t counter) {
  if (equation.compiled) {
    if (equation.linear) {
      // Search assigns no digits to linear equations, so they are taken from the counter here. The
      // other compiled equations already have theirs.
      for (std::size_t j = 0; j < letters_.size(); ++j) {
        if (Has(equation.letters, j)) equation.compiled->Assign(j, DigitOf(counter, j));
      }
    }
    // The leading-zero rule was settled for every compiled equation by the letters' digits.
    return equation.compiled->Holds();
  }
  const std::string candidate = Filled(equation, counter);
  const bool holds = equality_ == Equality::kExact ? IsExactEquality(candidate, evaluator_)
                                                   : IsEquality(candidate, evaluator_);
  // An equation judged on its text gave no letters to `nonzero_`, so the rule is checked on the
  // filled-in text.
  return holds && (!refuse_leading_zeros_ || NoLeadingZeros(candidate));
}

std::string SystemSearch::Filled(const Equation& equation, std::int64_t counter) const {
  std::string text = equation.prepared;
  for (std::size_t j = 0; j < letters_.size(); ++j) {
    if (!Has(equation.letters, j)) continue;
    const char digit = static_cast<char>('0' + DigitOf(counter, j));
    text = ReplaceChar(text, letters_[j], std::string_view(&digit, 1));
  }
  return text;
}

// Cannot be const, since it assigns the solution's digits to the compiled equations. It may follow
// Solutions in any order of counters, as every letter an equation uses is set anew.
std::string SystemSearch::Line(std::int64_t counter) {
  std::string line;
  for (Equation& equation : equations_) {
    if (!line.empty()) line += "; ";
    if (equation.compiled) {
      for (std::size_t j = 0; j < letters_.size(); ++j) {
        if (Has(equation.letters, j)) equation.compiled->Assign(j, DigitOf(counter, j));
      }
      line += equation.compiled->CandidateText();
    } else {
      line += Filled(equation, counter);
    }
  }
  return line;
}

}  // namespace tsifroslov
