// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/search/power_column_search.h"

#include <algorithm>
#include <bit>
#include <string>
#include <utility>

#include "rebus/powers_of_ten.h"
#include "rebus/search/tried_share.h"

namespace tsifroslov {

namespace {

constexpr auto kPowersOfTen = PowersOfTen<std::uint64_t, 19>();

// The largest modulus of a column check, and the last check's power of ten: residues below it
// multiply without overflow.
constexpr std::size_t kMaxColumns = 9;
// The most decimal places of a term: every shift's power of ten fits.
constexpr int kMaxDecimalPlaces = 18;

bool IsSlot(char c) {
  return c >= exact::kFirstSlotByte && c < exact::kFirstSlotByte + exact::kSlotCount;
}

// Arithmetic modulo `kModulus`, or modulo 2^64 (the wrap of unsigned numbers) when it is 0; a
// fixed modulus lets the compiler divide by multiplying.
template <std::uint64_t kModulus>
struct Residues {
  static std::uint64_t Reduce(std::uint64_t a) {
    if constexpr (kModulus == 0) {
      return a;
    } else {
      return a % kModulus;
    }
  }
  static std::uint64_t Add(std::uint64_t a, std::uint64_t b) { return Reduce(a + b); }
  static std::uint64_t Negate(std::uint64_t a) {
    if constexpr (kModulus == 0) {
      return -a;
    } else {
      return (kModulus - a) % kModulus;
    }
  }
  static std::uint64_t Multiply(std::uint64_t a, std::uint64_t b) { return Reduce(a * b); }
  // base^exponent, with 0^0 = 1 as the evaluator and the exact verdict give.
  static std::uint64_t Power(std::uint64_t base, std::uint64_t exponent) {
    std::uint64_t result = Reduce(1);
    for (; exponent != 0; exponent >>= 1) {
      if (exponent & 1) result = Multiply(result, base);
      base = Multiply(base, base);
    }
    return result;
  }
};

// One side's value modulo the residues' modulus, for the digits of the letters.
template <typename R>
class SideResidue {
 public:
  // `shifts`: for each term of the outer sum, the power of ten that makes it a whole number
  // with every other term (see `DecimalPlaces`).
  SideResidue(const exact::SideTree& tree, const std::vector<int>& shifts,
              const std::array<int, 10>& digits)
      : tree_(tree), shifts_(shifts), digits_(digits) {}

  std::uint64_t Value() const { return Sum(tree_.root); }

 private:
  std::uint64_t Sum(int index) const {
    std::uint64_t value = 0;
    for (const int term : tree_.sums[static_cast<std::size_t>(index)].terms) {
      // As the evaluator: from 0, a factor after "+" (the first one) is added, one after "*"
      // multiplies, so that a term that begins with "*" is 0.
      std::uint64_t product = 0;
      for (const exact::SideTree::Factor& factor :
           tree_.terms[static_cast<std::size_t>(term)].factors) {
        std::uint64_t f = Primary<R>(factor.base);
        // An exponent is a number of at most ten digits, so its value fits.
        if (factor.has_exponent) f = R::Power(f, Primary<Residues<0>>(factor.exponent));
        if (factor.negative) f = R::Negate(f);
        product = factor.op == '+' ? R::Add(product, f) : R::Multiply(product, f);
      }
      if (index == tree_.root) {
        if (const int shift = shifts_[static_cast<std::size_t>(term)]; shift != 0) {
          product = R::Multiply(product, R::Reduce(kPowersOfTen[static_cast<std::size_t>(shift)]));
        }
      }
      value = R::Add(value, product);
    }
    return value;
  }

  template <typename P>
  std::uint64_t Primary(const exact::SideTree::Primary& primary) const {
    if (primary.is_group) return Sum(primary.index);
    std::uint64_t value = 0;
    for (const char c : tree_.numbers[static_cast<std::size_t>(primary.index)].digits) {
      const int digit =
          IsSlot(c) ? digits_[static_cast<std::size_t>(c - exact::kFirstSlotByte)] : c - '0';
      value = P::Add(P::Multiply(value, 10), static_cast<std::uint64_t>(digit));
    }
    return value;
  }

  const exact::SideTree& tree_;
  const std::vector<int>& shifts_;
  const std::array<int, 10>& digits_;
};

// The decimal places of each term of the side's outer sum (those of its factors' numbers
// added up: the term times 10^places is a whole number), 0 for the terms of groups. Nothing
// where a decimal stands elsewhere: in a group, as an exponent or as a power's base.
std::optional<std::vector<int>> DecimalPlaces(const exact::SideTree& tree) {
  const auto places = [&tree](const exact::SideTree::Primary& primary) {
    return primary.is_group ? 0
                            : tree.numbers[static_cast<std::size_t>(primary.index)].fraction_digits;
  };
  std::vector<int> by_term(tree.terms.size(), 0);
  const std::vector<int>& outer = tree.sums[static_cast<std::size_t>(tree.root)].terms;
  for (std::size_t t = 0; t < tree.terms.size(); ++t) {
    const bool in_outer = std::find(outer.begin(), outer.end(), static_cast<int>(t)) != outer.end();
    for (const exact::SideTree::Factor& factor : tree.terms[t].factors) {
      const int base = places(factor.base);
      if (factor.has_exponent && (base != 0 || places(factor.exponent) != 0)) return std::nullopt;
      if (base != 0 && !in_outer) return std::nullopt;
      by_term[t] += base;
    }
  }
  return by_term;
}

// Whether the side is built of whole numbers and decimals by +, -, * and powers whose exponents
// are numbers (not groups, which could be negative) of at most ten digits; and, for each letter,
// the lowest column it stands in once every outer term is shifted by its power of ten `shifts`
// (0 for a letter of an exponent, whose value must be known whole).
bool ReadColumns(const exact::SideTree& tree, const std::vector<int>& shifts,
                 std::array<int, 10>& columns) {
  const auto sum = [&](const auto& self, int index, int shift) -> bool {
    const auto note = [&](const exact::SideTree::Primary& primary, bool exponent, int offset) {
      if (primary.is_group) return !exponent && self(self, primary.index, offset);
      const std::string& digits = tree.numbers[static_cast<std::size_t>(primary.index)].digits;
      if (exponent && digits.size() > 10) return false;
      for (std::size_t i = 0; i < digits.size(); ++i) {
        if (!IsSlot(digits[i])) continue;
        const int column = exponent ? 0 : static_cast<int>(digits.size() - 1 - i) + offset;
        int& lowest = columns[static_cast<std::size_t>(digits[i] - exact::kFirstSlotByte)];
        lowest = std::min(lowest, column);
      }
      return true;
    };
    for (const int term : tree.sums[static_cast<std::size_t>(index)].terms) {
      const int offset = index == tree.root ? shifts[static_cast<std::size_t>(term)] : shift;
      for (const exact::SideTree::Factor& factor :
           tree.terms[static_cast<std::size_t>(term)].factors) {
        if (factor.op == '/') return false;
        if (!note(factor.base, false, offset)) return false;
        if (factor.has_exponent && !note(factor.exponent, true, 0)) return false;
      }
    }
    return true;
  };
  return sum(sum, tree.root, 0);
}

// The letters whose every digit stands in a number that is a whole term of a side's outer sum
// (alone in its term, with no power), with their weight in left minus right: when one of them
// is the last to try, the difference is linear in its digit.
struct LinearLetters {
  std::array<bool, 10> nonlinear{};
  std::array<std::int64_t, 10> weight{};
  // How many numbers each letter stands in.
  std::array<int, 10> numbers{};
  // The numbers alone in their terms: their digits and their sign in left minus right.
  std::vector<std::pair<std::string, int>> lone;
};

void ReadLinearLetters(const exact::SideTree& tree, const std::vector<int>& shifts, bool right,
                       LinearLetters& letters) {
  std::vector<int> signs(tree.numbers.size(), 0);
  for (const int term : tree.sums[static_cast<std::size_t>(tree.root)].terms) {
    const exact::SideTree::Term& t = tree.terms[static_cast<std::size_t>(term)];
    // A shifted number's digits stand in other columns.
    if (t.factors.size() != 1 || shifts[static_cast<std::size_t>(term)] != 0) continue;
    const exact::SideTree::Factor& factor = t.factors.front();
    if (factor.op != '+' || factor.has_exponent || factor.base.is_group) continue;
    signs[static_cast<std::size_t>(factor.base.index)] = factor.negative != right ? -1 : 1;
  }
  for (std::size_t n = 0; n < tree.numbers.size(); ++n) {
    const std::string& digits = tree.numbers[n].digits;
    if (signs[n] != 0) letters.lone.emplace_back(digits, signs[n]);
    std::array<bool, 10> seen{};
    for (std::size_t i = 0; i < digits.size(); ++i) {
      if (!IsSlot(digits[i])) continue;
      const auto slot = static_cast<std::size_t>(digits[i] - exact::kFirstSlotByte);
      if (!seen[slot]) ++letters.numbers[slot];
      seen[slot] = true;
      const std::size_t position = digits.size() - 1 - i;
      if (signs[n] == 0 || position > 17) {
        letters.nonlinear[slot] = true;
      } else {
        letters.weight[slot] += signs[n] * static_cast<std::int64_t>(kPowersOfTen[position]);
      }
    }
  }
}

// The letters of `digits` as a mask, and the lowest column any of them stands in.
std::pair<std::uint16_t, int> LettersOf(const std::string& digits) {
  std::uint16_t mask = 0;
  int lowest = 100;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (!IsSlot(digits[i])) continue;
    mask = static_cast<std::uint16_t>(mask | (1u << (digits[i] - exact::kFirstSlotByte)));
    lowest = std::min(lowest, static_cast<int>(digits.size() - 1 - i));
  }
  return {mask, lowest};
}

}  // namespace

std::optional<PowerColumnSearch> PowerColumnSearch::From(CompiledRebus& rebus,
                                                         std::size_t letters) {
  if (letters > exact::kSlotCount || rebus.NeverHolds()) return std::nullopt;
  for (std::size_t j = 0; j < letters; ++j) rebus.Assign(j, 0);
  const std::string zeros = rebus.CandidateText();
  // Only ring operations, powers and decimal marks: no division or name.
  if (zeros.find_first_not_of("0123456789+-*^()=,.") != std::string::npos) return std::nullopt;
  const std::size_t equals = zeros.find('=');
  if (equals == std::string::npos) return std::nullopt;

  // The text with each letter's digits as its slot, found by the characters its digit changes.
  std::string slots = zeros;
  for (std::size_t j = 0; j < letters; ++j) {
    rebus.Assign(j, 1);
    const std::string ones = rebus.CandidateText();
    rebus.Assign(j, 0);
    for (std::size_t c = 0; c < ones.size(); ++c) {
      if (ones[c] != zeros[c]) slots[c] = static_cast<char>(exact::kFirstSlotByte + j);
    }
  }
  std::string left = slots.substr(0, equals);
  std::string right = slots.substr(equals + 1);
  if (left.empty()) left.push_back('0');
  if (right.empty()) right.push_back('0');
  std::optional<exact::SideTree> left_tree = exact::ReadSide(left);
  std::optional<exact::SideTree> right_tree = exact::ReadSide(right);
  if (!left_tree || !right_tree) return std::nullopt;

  // Every outer term times 10^shift, its shift the most decimal places of any term less its
  // own: left minus right so scaled is a whole number, 0 exactly where the exact sides are equal.
  std::optional<std::vector<int>> left_shifts = DecimalPlaces(*left_tree);
  std::optional<std::vector<int>> right_shifts = DecimalPlaces(*right_tree);
  if (!left_shifts || !right_shifts) return std::nullopt;
  int most_places = 0;
  for (const std::vector<int>* places : {&*left_shifts, &*right_shifts}) {
    for (const int term_places : *places) most_places = std::max(most_places, term_places);
  }
  if (most_places > kMaxDecimalPlaces) return std::nullopt;
  // Decimals only with a product: the walk reads the terms of a sum from tables in a few
  // nanoseconds a candidate, where these columns cost more (`AB,C+DE,F=GH,I` 16 against 14 ms).
  const auto has_product = [](const exact::SideTree& tree) {
    return std::any_of(tree.terms.begin(), tree.terms.end(),
                       [](const exact::SideTree::Term& term) { return term.factors.size() > 1; });
  };
  if (most_places > 0 && !has_product(*left_tree) && !has_product(*right_tree)) {
    return std::nullopt;
  }
  for (std::vector<int>* shifts : {&*left_shifts, &*right_shifts}) {
    for (int& shift : *shifts) shift = most_places - shift;
  }
  std::array<int, 10> columns;
  columns.fill(100);
  if (!ReadColumns(*left_tree, *left_shifts, columns) ||
      !ReadColumns(*right_tree, *right_shifts, columns)) {
    return std::nullopt;
  }

  std::vector<std::pair<int, int>> by_column;  // (column, letter)
  for (std::size_t j = 0; j < letters; ++j) by_column.emplace_back(columns[j], static_cast<int>(j));
  std::stable_sort(by_column.begin(), by_column.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  LinearLetters linear;
  ReadLinearLetters(*left_tree, *left_shifts, false, linear);
  ReadLinearLetters(*right_tree, *right_shifts, true, linear);
  PowerColumnSearch search;
  // A number alone in its term, of at most nine digits and two letters or more that stand
  // nowhere else, is read off the rest of the difference instead of tried: the one with the
  // most letters.
  int read_letters = 1;
  int read_lowest = 100;
  for (const auto& [digits, sign] : linear.lone) {
    const auto [mask, lowest] = LettersOf(digits);
    const int count = std::popcount(mask);
    if (digits.size() > kMaxColumns || count <= read_letters) continue;
    bool own = true;
    for (std::size_t j = 0; j < letters; ++j) {
      if ((mask >> j) & 1) own = own && linear.numbers[j] == 1;
    }
    if (!own) continue;
    search.read_digits_ = digits;
    search.read_constant_ = 0;
    for (const char c : digits) {
      search.read_constant_ =
          search.read_constant_ * 10 + (IsSlot(c) ? 0 : static_cast<std::uint64_t>(c - '0'));
    }
    search.read_sign_ = sign;
    search.read_letters_ = mask;
    read_letters = count;
    read_lowest = lowest;
  }
  std::erase_if(by_column,
                [&](const auto& entry) { return (search.read_letters_ >> entry.second) & 1; });
  // Otherwise, within the last column any letter may come last: a linear one if there is one.
  for (std::size_t i = by_column.size();
       search.read_letters_ == 0 && i-- > 0 && by_column[i].first == by_column.back().first;) {
    const auto letter = static_cast<std::size_t>(by_column[i].second);
    if (linear.nonlinear[letter]) continue;
    std::rotate(by_column.begin() + static_cast<std::ptrdiff_t>(i),
                by_column.begin() + static_cast<std::ptrdiff_t>(i) + 1, by_column.end());
    search.last_weight_ = linear.weight[letter];
    search.last_linear_ = true;
    break;
  }
  search.has_powers_ = zeros.find('^') != std::string::npos;
  search.letters_ = letters;
  search.left_ = std::move(*left_tree);
  search.right_ = std::move(*right_tree);
  search.left_shifts_ = std::move(*left_shifts);
  search.right_shifts_ = std::move(*right_shifts);
  for (std::size_t i = 0; i < by_column.size(); ++i) {
    Level level;
    level.letter = by_column[i].second;
    if (i + 1 < by_column.size() && by_column[i + 1].first != by_column[i].first) {
      // Every letter of the columns below the next letter's lowest one is fixed now, and the
      // letters read off at the end stand at 0 in columns from their lowest one up.
      const int column = std::min({by_column[i + 1].first, read_lowest, int{kMaxColumns}});
      if (column > 0) level.modulus = kPowersOfTen[static_cast<std::size_t>(column)];
    }
    search.levels_.push_back(level);
  }
  return search;
}

std::int64_t PowerColumnSearch::TriedBeforeFirstCheck() const {
  std::size_t tried = 0;
  while (tried < levels_.size() && levels_[tried].modulus == 0) ++tried;
  return Arrangements(std::min(tried + 1, levels_.size()));
}

void PowerColumnSearch::Find(CompiledRebus&, const DigitChoices& choices,
                             FoundSolutions& found) const {
  digits_.fill(0);
  choices_ = choices;
  found.Follow(&share_);
  Search(0, 0, 0, found);
}

bool PowerColumnSearch::TwoAmongTheFirst(const DigitChoices& choices) const {
  // The first digit the last letter, the counter's highest, may take.
  const std::size_t top = letters_ - 1;
  if (choices.allowed[top] == 0) return false;
  const DigitChoices first = choices.Fixed(top, std::countr_zero(choices.allowed[top]));
  FoundSolutions found(2);
  digits_.fill(0);
  choices_ = first;
  Search(0, 0, 0, found);
  // A third one is not looked for: the collector ends the search at it.
  return found.counters().size() >= 2;
}

template <std::uint64_t kModulus>
std::uint64_t PowerColumnSearch::DifferenceModulo() const {
  using R = Residues<kModulus>;
  return R::Add(SideResidue<R>(left_, left_shifts_, digits_).Value(),
                R::Negate(SideResidue<R>(right_, right_shifts_, digits_).Value()));
}

std::uint64_t PowerColumnSearch::Difference(std::uint64_t modulus) const {
  switch (modulus) {
    case 0:
      return DifferenceModulo<0>();
    case 10:
      return DifferenceModulo<10>();
    case 100:
      return DifferenceModulo<100>();
    case 1'000:
      return DifferenceModulo<1'000>();
    case 10'000:
      return DifferenceModulo<10'000>();
    case 100'000:
      return DifferenceModulo<100'000>();
    case 1'000'000:
      return DifferenceModulo<1'000'000>();
    case 10'000'000:
      return DifferenceModulo<10'000'000>();
    case 100'000'000:
      return DifferenceModulo<100'000'000>();
    case 1'000'000'000:
      return DifferenceModulo<1'000'000'000>();
    default:
      // The moduli above are the only ones asked for; 0 would let every candidate pass.
      return 0;
  }
}

void PowerColumnSearch::Search(std::size_t index, std::uint16_t used, std::int64_t counter,
                               FoundSolutions& found) const {
  if (found.Done()) return;
  if (index == levels_.size()) {
    if (read_letters_ != 0) {
      ReadNumber(used, counter, found);
    } else if (Difference(0) == 0 && Difference(kPowersOfTen[kMaxColumns]) == 0) {
      // Equal whole numbers: equal modulo 2^64 (the cheaper test, first) and modulo 10^9.
      found.Add(counter);
    }
    return;
  }
  const Level& level = levels_[index];
  const auto letter = static_cast<std::size_t>(level.letter);
  const auto place = static_cast<std::int64_t>(kPowersOfTen[letter]);
  if (index + 1 == levels_.size() && last_linear_) {
    // Left minus right is its value with this letter at 0 plus the letter's weight times its
    // digit.
    const std::uint64_t modulus = kPowersOfTen[kMaxColumns];
    const std::uint64_t wrapped = Difference(0);
    // Modulo 10^9 only once modulo 2^64 passes.
    std::optional<std::uint64_t> residue;
    const auto weight = static_cast<std::uint64_t>(last_weight_);
    const auto weight_residue = static_cast<std::uint64_t>(
        (last_weight_ % static_cast<std::int64_t>(modulus) + static_cast<std::int64_t>(modulus)) %
        static_cast<std::int64_t>(modulus));
    for (int digit = 0; digit <= 9; ++digit) {
      if ((used & (1u << digit)) || !((choices_.allowed[letter] >> digit) & 1)) continue;
      const auto d = static_cast<std::uint64_t>(digit);
      if (wrapped + weight * d != 0) continue;
      if (!residue) residue = Difference(modulus);
      if ((*residue + weight_residue * d) % modulus != 0) continue;
      found.Add(counter + place * digit);
    }
    return;
  }
  share_.Enter(
      index, std::popcount(choices_.allowed[letter] & ~used & unsigned{DigitChoices::kAllDigits}));
  for (int digit = 0; digit <= 9; ++digit) {
    if (found.Done()) break;
    if ((used & (1u << digit)) || !((choices_.allowed[letter] >> digit) & 1)) continue;
    share_.Took(index);
    digits_[letter] = digit;
    // The letters not yet tried stand at 0, which leaves the finished columns as they are.
    if (level.modulus > 1 && Difference(level.modulus) != 0) continue;
    Search(index + 1, static_cast<std::uint16_t>(used | (1u << digit)), counter + place * digit,
           found);
  }
  share_.Left(index);
  // Later tries assume this letter back at 0.
  digits_[letter] = 0;
}

void PowerColumnSearch::ReadNumber(std::uint16_t used, std::int64_t counter,
                                   FoundSolutions& found) const {
  // With its letters at 0 the number is its written digits, `read_constant_`; the whole number
  // must undo the rest of the difference, which modulo 10^length fixes it, since it lies below
  // 10^length.
  const std::size_t length = read_digits_.size();
  const std::uint64_t modulus = kPowersOfTen[length];
  const std::uint64_t difference = Difference(modulus);
  std::uint64_t number =
      (read_constant_ + (read_sign_ > 0 ? modulus - difference : difference)) % modulus;
  std::uint16_t read = 0;
  const auto take = [&] {
    for (std::size_t i = length; i-- > 0; number /= 10) {
      const char c = read_digits_[i];
      const int digit = static_cast<int>(number % 10);
      if (!IsSlot(c)) {
        if (digit != c - '0') return false;
        continue;
      }
      const auto slot = static_cast<std::size_t>(c - exact::kFirstSlotByte);
      if ((read >> slot) & 1) {
        if (digits_[slot] != digit) return false;
        continue;
      }
      if (((used >> digit) & 1) || !((choices_.allowed[slot] >> digit) & 1)) {
        return false;
      }
      digits_[slot] = digit;
      read = static_cast<std::uint16_t>(read | (1u << slot));
      used = static_cast<std::uint16_t>(used | (1u << digit));
      counter += static_cast<std::int64_t>(kPowersOfTen[slot]) * digit;
    }
    return true;
  };
  if (take() && Difference(0) == 0 && Difference(kPowersOfTen[kMaxColumns]) == 0) {
    found.Add(counter);
  }
  // The levels assume these letters at 0.
  for (std::size_t j = 0; j < digits_.size(); ++j) {
    if ((read >> j) & 1) digits_[j] = 0;
  }
}

}  // namespace tsifroslov
