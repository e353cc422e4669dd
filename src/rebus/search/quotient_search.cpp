// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/search/quotient_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <utility>

#include "rebus/powers_of_ten.h"
#include "rebus/search/tried_share.h"

namespace tsifroslov {

namespace {

constexpr auto kPowersOfTen = PowersOfTen<std::int64_t, 16>();

// The bound that the product of the divisors, the number of roundings and the size of the
// numerators must stay below, with room to spare: one rounding to double costs at most 2^-53 of
// the value (2^-52 with the extended step before it).
constexpr double kRoundingGap = 1125899906842624.0;  // 2^50

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The numbers of a text of digits and signs: [first, end) ranges, in order.
struct Parsed {
  std::vector<std::pair<std::size_t, std::size_t>> numbers;
  struct Term {
    std::int64_t sign = 1;
    int numerator = 0;
    int denominator = -1;
  };
  std::vector<Term> terms;
};

// side := [sign] term {sign term}; term := number ['/' number]. False for anything else.
bool ParseSide(const std::string& text, std::size_t first, std::size_t end, std::int64_t side_sign,
               Parsed& parsed) {
  std::size_t c = first;
  const auto number = [&]() -> int {
    const std::size_t start = c;
    while (c < end && IsDigit(text[c])) ++c;
    if (c == start) return -1;
    parsed.numbers.emplace_back(start, c);
    return static_cast<int>(parsed.numbers.size() - 1);
  };
  bool first_term = true;
  while (c < end) {
    std::int64_t sign = 1;
    if (text[c] == '+' || text[c] == '-') {
      sign = text[c] == '-' ? -1 : 1;
      ++c;
    } else if (!first_term) {
      return false;
    }
    Parsed::Term term;
    term.sign = sign * side_sign;
    term.numerator = number();
    if (term.numerator < 0) return false;
    if (c < end && text[c] == '/') {
      ++c;
      term.denominator = number();
      if (term.denominator < 0) return false;
    }
    parsed.terms.push_back(term);
    first_term = false;
  }
  return true;
}

}  // namespace

std::optional<QuotientSearch> QuotientSearch::From(CompiledRebus& rebus, std::size_t letters) {
  for (std::size_t j = 0; j < letters; ++j) rebus.Assign(j, 0);
  const std::string zeros = rebus.CandidateText();
  const std::size_t equals = zeros.find('=');
  Parsed parsed;
  if (!ParseSide(zeros, 0, equals, 1, parsed) ||
      !ParseSide(zeros, equals + 1, zeros.size(), -1, parsed) ||
      parsed.numbers.size() > kMaxNumbers) {
    return std::nullopt;
  }
  const auto length = [&](int number) {
    const auto& range = parsed.numbers[static_cast<std::size_t>(number)];
    return range.second - range.first;
  };
  // The roundings cannot close the gap: divisors' product × (roundings + 2) × numerators' sum.
  double divisors = 1;
  double numerators = 0;
  bool has_quotient = false;
  for (const Parsed::Term& term : parsed.terms) {
    if (length(term.numerator) > 15) return std::nullopt;
    numerators += std::pow(10.0, static_cast<double>(length(term.numerator)));
    if (term.denominator >= 0) {
      has_quotient = true;
      divisors *= std::pow(10.0, static_cast<double>(length(term.denominator)));
    }
  }
  if (!has_quotient ||
      !(divisors * numerators * static_cast<double>(2 * parsed.terms.size() + 2) < kRoundingGap)) {
    return std::nullopt;
  }

  QuotientSearch search;
  search.numbers_.resize(parsed.numbers.size());
  for (std::size_t k = 0; k < parsed.numbers.size(); ++k) {
    const auto& [first, end] = parsed.numbers[k];
    search.numbers_[k].constant = std::stoll(zeros.substr(first, end - first));
  }
  // Each letter's weight in each number and its lowest column.
  std::vector<std::pair<int, int>> by_column;  // (column, letter)
  for (std::size_t j = 0; j < letters; ++j) {
    rebus.Assign(j, 1);
    const std::string ones = rebus.CandidateText();
    rebus.Assign(j, 0);
    int column = 100;
    for (std::size_t k = 0; k < parsed.numbers.size(); ++k) {
      const auto& [first, end] = parsed.numbers[k];
      for (std::size_t c = first; c < end; ++c) {
        if (ones[c] == zeros[c]) continue;
        const int place = static_cast<int>(end - 1 - c);
        search.numbers_[k].weights[j] += kPowersOfTen[static_cast<std::size_t>(place)];
        column = std::min(column, place);
      }
    }
    by_column.emplace_back(column, static_cast<int>(j));
  }
  for (const Parsed::Term& term : parsed.terms) {
    int zero_letter = -1;
    if (term.denominator >= 0) {
      // With distinct digits a number is 0 only if it has a single letter, at 0, and written
      // zeros; one of written zeros alone is always 0, left to the walk.
      const Number& divisor = search.numbers_[static_cast<std::size_t>(term.denominator)];
      const auto letters_in = std::count_if(divisor.weights.begin(), divisor.weights.end(),
                                            [](std::int64_t weight) { return weight != 0; });
      if (divisor.constant == 0 && letters_in == 0) return std::nullopt;
      if (divisor.constant == 0 && letters_in == 1) {
        zero_letter =
            static_cast<int>(std::find_if(divisor.weights.begin(), divisor.weights.end(),
                                          [](std::int64_t weight) { return weight != 0; }) -
                             divisor.weights.begin());
        search.zero_letters_ =
            static_cast<std::uint16_t>(search.zero_letters_ | (1u << zero_letter));
      }
    }
    search.terms_.push_back({term.sign, term.numerator, term.denominator, zero_letter});
  }

  std::stable_sort(by_column.begin(), by_column.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // The first check comes once the units column is complete. Where the search tries a sixth of
  // every candidate or more before it, the walk, which tells most of them apart at once, is
  // quicker (`A/B-C/D=E/F-G/H+I/J`, every letter a units digit: 176 against 122 ms).
  std::size_t units = 0;
  while (units < by_column.size() && by_column[units].first == by_column.front().first) ++units;
  const std::int64_t before_check = Arrangements(units);
  if (6 * before_check >= Arrangements(letters)) return std::nullopt;
  search.tried_before_check_ = before_check;
  for (std::size_t i = 0; i < by_column.size(); ++i) {
    Level level;
    level.letter = by_column[i].second;
    if (i + 1 < by_column.size() && by_column[i + 1].first != by_column[i].first) {
      level.modulus = kPowersOfTen[static_cast<std::size_t>(std::min(by_column[i + 1].first, 15))];
    }
    for (std::size_t k = 0; k < search.numbers_.size(); ++k) {
      const std::int64_t weight =
          search.numbers_[k].weights[static_cast<std::size_t>(level.letter)];
      if (weight != 0) level.places.push_back({static_cast<int>(k), weight});
    }
    search.levels_.push_back(level);
  }
  return search;
}

std::int64_t QuotientSearch::Polynomial(const Values& values, int zero_letter) const {
  // Each numerator times the other terms' divisors: the divisors before it times those after.
  const auto divisor = [&](const Term& term) {
    return term.denominator < 0 || (zero_letter >= 0 && term.zero_letter == zero_letter)
               ? 1
               : values[static_cast<std::size_t>(term.denominator)];
  };
  std::array<std::int64_t, kMaxNumbers + 1> after{};
  after[terms_.size()] = 1;
  for (std::size_t i = terms_.size(); i-- > 0;) after[i] = after[i + 1] * divisor(terms_[i]);
  std::int64_t sum = 0;
  std::int64_t before = 1;
  for (std::size_t i = 0; i < terms_.size(); ++i) {
    sum += terms_[i].sign * values[static_cast<std::size_t>(terms_[i].numerator)] * before *
           after[i + 1];
    before *= divisor(terms_[i]);
  }
  return sum;
}

void QuotientSearch::Find(CompiledRebus&, const DigitChoices& choices,
                          FoundSolutions& found) const {
  DigitChoices nonzero = choices;
  for (unsigned letters = zero_letters_; letters != 0; letters &= letters - 1) {
    std::uint16_t& allowed = nonzero.allowed[static_cast<std::size_t>(std::countr_zero(letters))];
    allowed = static_cast<std::uint16_t>(allowed & ~1u);
  }
  // The part with no letter at 0 holds nearly every candidate; the others are not followed.
  found.Follow(&share_);
  FindPart(nonzero, -1, found);
  found.Follow(nullptr);
  for (unsigned letters = zero_letters_; letters != 0; letters &= letters - 1) {
    const int letter = std::countr_zero(letters);
    if ((choices.allowed[static_cast<std::size_t>(letter)] & 1u) == 0) continue;
    FindPart(choices.Fixed(static_cast<std::size_t>(letter), 0), letter, found);
  }
}

void QuotientSearch::FindPart(const DigitChoices& choices, int zero_letter,
                              FoundSolutions& found) const {
  Values values{};
  for (std::size_t k = 0; k < numbers_.size(); ++k) values[k] = numbers_[k].constant;
  // As in the column search: the letters with a single choice count first, and the check that
  // such a letter's level makes is made after the level before it (or before the search).
  Plan plan;
  std::int64_t start = 0;
  std::int64_t counter = 0;
  std::uint16_t used = 0;
  for (const Level& level : levels_) {
    const auto letter = static_cast<std::size_t>(level.letter);
    const std::uint16_t allowed = choices.allowed[letter];
    if (!std::has_single_bit(allowed)) {
      plan.levels[plan.size] = &level;
      plan.moduli[plan.size++] = level.modulus;
      continue;
    }
    const int digit = std::countr_zero(allowed);
    for (const Place& place : level.places) {
      values[static_cast<std::size_t>(place.number)] += place.weight * digit;
    }
    counter += kPowersOfTen[letter] * digit;
    used = static_cast<std::uint16_t>(used | allowed);
    std::int64_t& before = plan.size > 0 ? plan.moduli[plan.size - 1] : start;
    before = std::max(before, level.modulus);
  }
  if (plan.size == 0) {
    if (Polynomial(values, zero_letter) == 0) found.Add(counter);
    return;
  }
  if (start > 1 && Polynomial(values, zero_letter) % start != 0) return;
  Search(plan, 0, values, used, counter, choices, zero_letter, found);
}

void QuotientSearch::Search(const Plan& plan, std::size_t index, const Values& values,
                            std::uint16_t used, std::int64_t counter, const DigitChoices& choices,
                            int zero_letter, FoundSolutions& found) const {
  if (found.Done()) return;
  const Level& level = *plan.levels[index];
  const std::int64_t modulus = plan.moduli[index];
  const auto letter = static_cast<std::size_t>(level.letter);
  const bool last = index + 1 == plan.size;
  share_.Enter(index,
               std::popcount(choices.allowed[letter] & ~used & unsigned{DigitChoices::kAllDigits}));
  for (unsigned free = choices.allowed[letter] & ~used; free != 0; free &= free - 1) {
    const int digit = std::countr_zero(free);
    share_.Took(index);
    Values next = values;
    for (const Place& place : level.places) {
      next[static_cast<std::size_t>(place.number)] += place.weight * digit;
    }
    if (last || modulus > 1) {
      // The letters not yet tried count as 0, which leaves the finished columns as they are.
      const std::int64_t p = Polynomial(next, zero_letter);
      if (last ? p != 0 : p % modulus != 0) continue;
    }
    const std::int64_t with_digit = counter + kPowersOfTen[letter] * digit;
    if (last) {
      found.Add(with_digit);
    } else {
      Search(plan, index + 1, next, static_cast<std::uint16_t>(used | (1u << digit)), with_digit,
             choices, zero_letter, found);
    }
  }
  share_.Left(index);
}

}  // namespace tsifroslov
