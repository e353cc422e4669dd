// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/product_terms.h"

#include <algorithm>

#include "rebus/compiled/candidate_evaluation.h"

namespace tsifroslov::compiled {

namespace {

// Set only in the first call's `changed`: every term is computed once, those without letters too.
constexpr std::uint32_t kFirstCall = std::uint32_t{1} << 31;
static_assert(kMaxLetters < 31);

// At least this many candidates in a block, for the check by bounds to cost less than it saves.
constexpr std::size_t kLeastCheckedCandidates = 6;

constexpr std::size_t kDigits = 10;

// The candidates of a block of `count` low letters over `free` digits.
std::size_t BlockCandidates(std::size_t free, std::size_t count) {
  std::size_t candidates = 1;
  for (std::size_t j = 0; j < count; ++j) candidates *= free > j ? free - j : 0;
  return candidates;
}

}  // namespace

ProductTerms::ProductTerms(const RebusPlan& plan, std::size_t letter_count)
    : weights_(plan.difference.linear.weights), letter_count_(letter_count) {
  constexpr std::uint32_t kHotLetters = (std::uint32_t{1} << kLowLetters) - 1;
  const Shape& shape = plan.shape;
  bool only_numbers = true;
  for (const SignedTerm& product : plan.difference.products) {
    const Range range = At(shape.terms, product.term);
    Term term;
    term.sign = product.sign;
    term.letters = kFirstCall;
    term.cold_letters = kFirstCall;
    term.first_hot = static_cast<int>(factors_.size());
    std::vector<Factor> cold;
    std::vector<LowWeights> cold_weights;
    for (int f = 0; f < range.count; ++f) {
      const compiled::Factor& factor = At(shape.factors, range.first + f);
      if (factor.negative) term.sign = -term.sign;
      only_numbers = only_numbers && !factor.base.is_group;
      const std::uint32_t letters = LettersOf(shape, factor.base);
      term.letters |= letters;
      const Factor kept = factor.base.is_group ? -1 - factor.base.index : factor.base.index;
      LowWeights weights{};
      if ((letters & kHotLetters) == 0) {
        term.cold_letters |= letters;
        cold.push_back(kept);
        cold_weights.push_back(weights);
        continue;
      }
      if (!factor.base.is_group) {
        std::int64_t weight = 1;
        const std::string& text = At(shape.numbers, factor.base.index).text;
        for (auto it = text.rbegin(); it != text.rend(); ++it) {
          if (*it == ',') continue;
          if (IsLetterByte(*it) && (kHotLetters >> LetterOfByte(*it) & 1u) != 0) {
            At(weights, LetterOfByte(*it)) += weight;
          }
          weight *= 10;
        }
      }
      factors_.push_back(kept);
      low_weights_.push_back(weights);
    }
    term.first_cold = static_cast<int>(factors_.size());
    factors_.insert(factors_.end(), cold.begin(), cold.end());
    low_weights_.insert(low_weights_.end(), cold_weights.begin(), cold_weights.end());
    term.end = static_cast<int>(factors_.size());
    letters_ |= term.letters;
    terms_.push_back(term);
  }
  for (std::size_t count = 1; count <= std::min(kLowLetters, letter_count); ++count) {
    const std::size_t candidates = BlockCandidates(kDigits - (letter_count - count), count);
    if (candidates <= 1) single_counts_ |= std::uint32_t{1} << count;
    if (only_numbers && candidates >= kLeastCheckedCandidates) {
      checked_counts_ |= std::uint32_t{1} << count;
    }
  }
}

std::int64_t ProductTerms::GroupValue(int sum, const RebusPlan& plan,
                                      const std::uint64_t* mantissas,
                                      const std::array<int, kMaxLetters>& digits) {
  return CandidateEvaluation(plan.shape, plan.integer_sums, mantissas, digits).IntegerSum(sum);
}

std::string ProductTerms::StaleValue(const RebusPlan& plan, const std::uint64_t* mantissas,
                                     const std::array<int, kMaxLetters>& digits,
                                     std::uint32_t changed) const {
  if (terms_.size() != plan.difference.products.size()) return "the products' terms are not kept";
  const CandidateEvaluation evaluation(plan.shape, plan.integer_sums, mantissas, digits);
  std::int64_t sum = 0;
  for (std::size_t t = 0; t < terms_.size(); ++t) {
    const Term& term = terms_[t];
    sum += term.value;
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
    const SignedTerm& product = plan.difference.products[t];
    const std::int64_t value =
        product.sign * evaluation.IntegerTerm(At(plan.shape.terms, product.term));
    if (term.value != value) {
      return "product term " + std::to_string(t) + " keeps " + std::to_string(term.value) +
             ", its digits give " + std::to_string(value);
    }
  }
  if (sum != sum_) return "the products' kept sum is not the sum of their kept values";
  return {};
}

}  // namespace tsifroslov::compiled
