// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/product_terms.h"

#include <algorithm>

#include "rebus/compiled/candidate_evaluation.h"

namespace tsifroslov::compiled {

namespace {

// Set only in the first call's `changed`: every term is computed once, those without letters too.
constexpr std::uint32_t kFirstCall = std::uint32_t{1} << 31;
// Letter bits must stay below bit 31, or a letter's change would be taken for the first call.
static_assert(kMaxLetters < 31);

// At least this many candidates in a block, for the check by bounds to cost less than it saves.
constexpr std::size_t kLeastCheckedCandidates = 6;

constexpr std::size_t kDigits = 10;

// The candidates of a block of `count` low letters over `free` digits.
std::size_t BlockCandidates(std::size_t free, std::size_t count) {
  // Digits are distinct, so 5 free digits and 3 letters give 5 * 4 * 3 = 60 candidates. With fewer
  // digits than letters one factor is 0, and so is the count: 2 * 1 * 0 for 2 digits and 3
  // letters.
  std::size_t candidates = 1;
  for (std::size_t j = 0; j < count; ++j) candidates *= free > j ? free - j : 0;
  return candidates;
}

}  // namespace

// Splits each product's factors into hot and cold, sorts the terms by lowest letter, then derives
// from that order the inline shortcut of `Sum` and the block plans of `MayVanish`. No term is
// computed here: the kept values wait for the first `Sum`.
ProductTerms::ProductTerms(const RebusPlan& plan, std::size_t letter_count)
    : weights_(plan.difference.linear.weights), letter_count_(letter_count) {
  constexpr std::uint32_t kHotLetters = (std::uint32_t{1} << kLowLetters) - 1;
  const Shape& shape = plan.shape;
  bool only_numbers = true;
  // A term's factors as they are read, before the terms are ordered.
  struct Read {
    Term term;
    std::vector<Factor> hot;
    std::vector<LowWeights> hot_weights;
    std::vector<Factor> cold;
  };
  std::vector<Read> read;
  for (std::size_t p = 0; p < plan.difference.products.size(); ++p) {
    const SignedTerm& product = plan.difference.products[p];
    const Range range = At(shape.terms, product.term);
    Read& term = read.emplace_back();
    term.term.product = static_cast<int>(p);
    term.term.sign = product.sign;
    // With the first call's bit in both masks, `Update` computes the cold product and the value
    // even of a term without letters.
    term.term.letters = kFirstCall;
    term.term.cold_letters = kFirstCall;
    for (int f = 0; f < range.count; ++f) {
      const compiled::Factor& factor = At(shape.factors, range.first + f);
      // Factor signs are gathered into the term's sign, which enters the kept cold product; two
      // negative factors cancel.
      if (factor.negative) term.term.sign = -term.term.sign;
      only_numbers = only_numbers && !factor.base.is_group;
      const std::uint32_t letters = LettersOf(shape, factor.base);
      term.term.letters |= letters;
      // Numbers keep their index and groups go below 0, group 0 as -1 and group 3 as -4, so the
      // sign alone tells `Value` which kind it has.
      const Factor kept = factor.base.is_group ? -1 - factor.base.index : factor.base.index;
      // A single low letter makes the whole factor hot, even beside higher letters; a factor
      // without letters is cold.
      if ((letters & kHotLetters) == 0) {
        term.term.cold_letters |= letters;
        term.cold.push_back(kept);
        continue;
      }
      LowWeights weights{};
      if (!factor.base.is_group) {
        std::int64_t weight = 1;
        const std::string& text = At(shape.numbers, factor.base.index).text;
        // Read from the right, a comma taking no place: in "A,B0A" letter A gets 1 + 1000 = 1001
        // and B gets 100. Letters above the low ones get no weight but still move the place on.
        for (auto it = text.rbegin(); it != text.rend(); ++it) {
          if (*it == ',') continue;
          if (IsLetterByte(*it) && (kHotLetters >> LetterOfByte(*it) & 1u) != 0) {
            At(weights, LetterOfByte(*it)) += weight;
          }
          weight *= 10;
        }
      }
      term.hot.push_back(kept);
      term.hot_weights.push_back(weights);
    }
    // A term without letters has only bit 31 set, so its lowest is 31 and it sorts last.
    term.term.lowest = std::countr_zero(term.term.letters);
    letters_ |= term.term.letters;
  }
  // `Update` stops at the first term above the changed letters.
  std::stable_sort(read.begin(), read.end(),
                   [](const Read& a, const Read& b) { return a.term.lowest < b.term.lowest; });
  // `terms_` takes the order of `read`, so one index serves both in the block plans below.
  // `first_cold` ends the hot factors and starts the cold ones.
  for (Read& term : read) {
    term.term.first_hot = static_cast<int>(factors_.size());
    factors_.insert(factors_.end(), term.hot.begin(), term.hot.end());
    term.term.first_cold = static_cast<int>(factors_.size());
    factors_.insert(factors_.end(), term.cold.begin(), term.cold.end());
    term.term.end = static_cast<int>(factors_.size());
    terms_.push_back(term.term);
  }
  if (!read.empty() && read.front().hot.size() <= kLoneNumbers &&
      std::all_of(read.front().hot.begin(), read.front().hot.end(),
                  [](Factor factor) { return factor >= 0; })) {
    const Term& lowest = terms_.front();
    const int next = terms_.size() > 1 ? terms_[1].lowest : 31;
    // The sort puts every letter below `next` outside the other terms; cold letters go too, since
    // the inline path reuses `cold` as it stands. With `next` 5 and letter 3 cold, 0b11111 becomes
    // 0b10111. When two terms share the lowest letter the mask holds none of their letters, and
    // such changes go through `Update`.
    lone_changes_ = ((std::uint32_t{1} << next) - 1) & ~lowest.cold_letters & ~kFirstCall;
    lone_count_ = static_cast<int>(read.front().hot.size());
    for (std::size_t f = 0; f < read.front().hot.size(); ++f) {
      lone_numbers_[f] = static_cast<std::size_t>(read.front().hot[f]);
    }
  }
  for (std::size_t count = 1; count <= std::min(kLowLetters, letter_count); ++count) {
    // With ten letters, a block of 3 leaves 10 - 7 = 3 digits and 6 candidates, just enough to be
    // checked; a block of 1 has a single candidate.
    const std::size_t candidates = BlockCandidates(kDigits - (letter_count - count), count);
    if (candidates <= 1) single_counts_ |= std::uint32_t{1} << count;
    // A group has no weights by letter, so one group anywhere rules out the bounds for all block
    // sizes.
    if (!only_numbers || candidates < kLeastCheckedCandidates) continue;
    checked_counts_ |= std::uint32_t{1} << count;
    BlockPlan& block = blocks_[count];
    // Signs are kept apart because they reach their extremes at opposite digits: weights 9 and -90
    // over digits 2 to 7 add from 9 * 2 - 90 * 7 = -612 to 9 * 7 - 90 * 2 = -117.
    for (std::size_t j = 0; j < count; ++j) {
      (weights_[j] > 0 ? block.positive : block.negative) += weights_[j];
    }
    for (std::size_t t = 0; t < read.size(); ++t) {
      const Read& term = read[t];
      std::vector<BlockFactor> varying;
      std::vector<BlockFactor> fixed;
      for (std::size_t f = 0; f < term.hot.size(); ++f) {
        BlockFactor factor;
        factor.number = static_cast<std::size_t>(term.hot[f]);
        // Only the block's own letters count, so a factor that is hot through a letter above the
        // block has span 0 and is fixed for this size.
        for (std::size_t j = 0; j < count; ++j) {
          factor.weights[j] = term.hot_weights[f][j];
          factor.span += factor.weights[j];
        }
        (factor.span != 0 ? varying : fixed).push_back(factor);
      }
      // Such a term stays inside `sum_` at its kept value, which the check uses unchanged.
      if (varying.empty()) continue;
      BlockTerm& changed = block.terms.emplace_back();
      changed.term = static_cast<int>(t);
      changed.first = static_cast<int>(block.factors.size());
      block.factors.insert(block.factors.end(), varying.begin(), varying.end());
      changed.first_fixed = static_cast<int>(block.factors.size());
      block.factors.insert(block.factors.end(), fixed.begin(), fixed.end());
      changed.end = static_cast<int>(block.factors.size());
    }
  }
}

std::int64_t ProductTerms::GroupValue(int sum, const RebusPlan& plan,
                                      const std::uint64_t* mantissas,
                                      const std::array<int, kMaxLetters>& digits) {
  return CandidateEvaluation(plan.shape, plan.integer_sums, mantissas, digits).IntegerSum(sum);
}

// Recomputes from the digits whatever `changed` does not mark as due for an update, then checks
// the order, the sum and the inline shortcut that `Sum` relies on.
std::string ProductTerms::StaleValue(const RebusPlan& plan, const std::uint64_t* mantissas,
                                     const std::array<int, kMaxLetters>& digits,
                                     std::uint32_t changed) const {
  if (terms_.size() != plan.difference.products.size()) return "the products' terms are not kept";
  const CandidateEvaluation evaluation(plan.shape, plan.integer_sums, mantissas, digits);
  std::int64_t sum = 0;
  for (std::size_t t = 0; t < terms_.size(); ++t) {
    const Term& term = terms_[t];
    if (t > 0 && terms_[t - 1].lowest > term.lowest) return "the products' terms are not in order";
    sum += term.value;
    // Checked even when a hot letter changed, because `Sum` will then multiply the kept cold
    // product without recomputing it.
    if ((changed & term.cold_letters) == 0) {
      std::int64_t cold = term.sign;
      for (int f = term.first_cold; f < term.end; ++f) {
        cold *= Value(At(factors_, f), plan, mantissas, digits);
      }
      if (term.cold != cold) {
        return "product term " + std::to_string(t) + " keeps " + std::to_string(term.cold) +
               " for its cold factors, their digits give " + std::to_string(cold);
      }
    }
    if ((changed & term.letters) != 0) continue;
    const SignedTerm& product = At(plan.difference.products, term.product);
    // Evaluated from the plan's shape, independently of the hot and cold split. The sign is the
    // product's own, as `term.sign` already has the factors' signs folded in.
    const std::int64_t value =
        product.sign * evaluation.IntegerTerm(At(plan.shape.terms, product.term));
    if (term.value != value) {
      return "product term " + std::to_string(t) + " keeps " + std::to_string(term.value) +
             ", its digits give " + std::to_string(value);
    }
  }
  // Terms due for an update count here too: `Sum` only adds differences to `sum_`, so a wrong
  // total would persist.
  if (sum != sum_) return "the products' kept sum is not the sum of their kept values";
  if (lone_changes_ != 0) {
    const Term& lowest = terms_.front();
    if ((lone_changes_ & (lowest.cold_letters | kFirstCall)) != 0 ||
        lone_count_ != lowest.first_cold - lowest.first_hot) {
      return "the lowest term's inline product does not cover its hot factors alone";
    }
    for (int f = 0; f < lone_count_; ++f) {
      if (At(factors_, lowest.first_hot + f) !=
          static_cast<Factor>(lone_numbers_[static_cast<std::size_t>(f)])) {
        return "the lowest term's inline product multiplies another number";
      }
    }
    // The inline path updates the lowest term alone, so another term with one of these letters
    // would go stale.
    for (std::size_t t = 1; t < terms_.size(); ++t) {
      if ((terms_[t].letters & lone_changes_) != 0) {
        return "product term " + std::to_string(t) +
               " holds a letter that only the lowest term's inline product follows";
      }
    }
  }
  return {};
}

}  // namespace tsifroslov::compiled
