// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/side_interval.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "rebus/powers_of_ten.h"

namespace tsifroslov::compiled {

namespace {
constexpr auto kPowersOfTen = PowersOfTen<double, kMantissaDigits + 1>();
constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
constexpr unsigned kAllDigits = (1u << 10) - 1;

// A number of `f` fraction digits other than 0 is at least 10^-f, as a double too unless that
// lies below the normal range.
double FractionGap(int fraction_digits) {
  const double least = fraction_digits <= kMantissaDigits ? 1 / At(kPowersOfTen, fraction_digits)
                                                          : std::pow(10.0, -fraction_digits);
  return least >= 0x1p-1000 ? least * (1 - kRelative) : 0;
}

}  // namespace

// The enclosure of the shape's pieces over one block.
class SideIntervals::BlockEnclosure {
 public:
  BlockEnclosure(const RebusPlan& plan,
                 const std::vector<std::vector<SideIntervals::Place>>& places, std::size_t count,
                 const std::array<int, kMaxLetters>& digits, const std::uint64_t* mantissas,
                 int least_digit, int greatest_digit)
      : plan_(plan),
        places_(places),
        count_(static_cast<int>(count)),
        digits_(digits),
        mantissas_(mantissas),
        least_digit_(least_digit),
        greatest_digit_(greatest_digit) {}

  Enclosure Side(const SidePlan& side) const {
    if (side.method == Method::kLinear) return Linear(side.linear);
    return Sum(side.root);
  }

  Enclosure Term(Range term) const {
    Enclosure accumulator = Enclosure::Point(0, true);
    for (int f = 0; f < term.count; ++f) {
      const Factor& factor = At(plan_.shape.factors, term.first + f);
      const Enclosure value = FactorOf(factor);
      if (factor.op == '+' && f == 0) {
        accumulator = value;
      } else if (factor.op == '+') {
        accumulator = Add(accumulator, value);
      } else if (factor.op == '*') {
        accumulator = Multiply(accumulator, value);
      } else {
        accumulator = Divide(accumulator, value);
      }
    }
    return accumulator;
  }

 private:
  // An exact integer side: the least and the greatest value over the low letters' digits.
  Enclosure Linear(const LinearForm& form) const {
    const std::int64_t value = form.ValueAt(digits_);
    std::int64_t lo = value;
    std::int64_t hi = value;
    for (int j = 0; j < count_; ++j) {
      const std::int64_t weight = At(form.weights, j);
      const int digit = At(digits_, j);
      lo += weight * ((weight > 0 ? least_digit_ : greatest_digit_) - digit);
      hi += weight * ((weight > 0 ? greatest_digit_ : least_digit_) - digit);
    }
    Enclosure linear{static_cast<double>(lo), static_cast<double>(hi)};
    linear.whole = true;
    linear.exact = lo == hi;
    return linear;
  }

  Enclosure Sum(int sum_index) const {
    const Range sum = At(plan_.shape.sums, sum_index);
    // 0 plus the first term is that term exactly.
    Enclosure value = Term(plan_.shape.TermOf(sum, 0));
    for (int t = 1; t < sum.count; ++t) value = Add(value, Term(plan_.shape.TermOf(sum, t)));
    return value;
  }

  Enclosure FactorOf(const Factor& factor) const {
    Enclosure value = PrimaryOf(factor.base);
    if (factor.has_exponent) value = Power(value, PrimaryOf(factor.exponent));
    return factor.negative ? Negate(value) : value;
  }

  Enclosure PrimaryOf(Primary primary) const {
    if (primary.is_group) return Sum(primary.index);
    const Number& number = At(plan_.shape.numbers, primary.index);
    return number.fits_mantissa ? TrackedNumber(primary.index, number) : LongNumber(number);
  }

  // The digits as one whole number with every low letter at the least free digit and at the
  // greatest: a number grows with each of its digits.
  Enclosure TrackedNumber(int index, const Number& number) const {
    std::uint64_t lo = mantissas_[index];
    std::uint64_t hi = lo;
    for (const SideIntervals::Place& place : At(places_, index)) {
      if (place.letter >= count_) break;
      // Wrapping arithmetic is exact: both end below 2^64.
      const int digit = At(digits_, place.letter);
      lo += place.weight * static_cast<std::uint64_t>(std::int64_t{least_digit_ - digit});
      hi += place.weight * static_cast<std::uint64_t>(std::int64_t{greatest_digit_ - digit});
    }
    Enclosure value{static_cast<double>(lo), static_cast<double>(hi)};
    if (number.fraction_digits == 0) {
      value.whole = true;
      value.exact = lo == hi && hi < kExactLimit;
      // Below 2^53 every value is its own double; above, rounding keeps the order.
      return hi < kExactLimit ? value : Widened(value, kRelative);
    }
    const double scale = At(kPowersOfTen, number.fraction_digits);
    value.lo /= scale;
    value.hi /= scale;
    value.gap = FractionGap(number.fraction_digits);
    return Widened(value, kRelative);
  }

  // More than 19 digits, from the text; every step of the double reading rounds once.
  Enclosure LongNumber(const Number& number) const {
    double lo = 0;
    double hi = 0;
    for (const char c : number.text) {
      if (c == ',') continue;
      int least = c - '0';
      int greatest = least;
      if (IsLetterByte(c)) {
        const int letter = LetterOfByte(c);
        least = letter < count_ ? least_digit_ : At(digits_, letter);
        greatest = letter < count_ ? greatest_digit_ : At(digits_, letter);
      }
      lo = lo * 10 + least;
      hi = hi * 10 + greatest;
    }
    const double scale = std::pow(10.0, number.fraction_digits);
    // Beyond the double range the quotient says nothing here.
    if (!std::isfinite(hi) || !std::isfinite(scale))
      return {0, std::numeric_limits<double>::infinity()};
    Enclosure value{lo / scale, hi / scale};
    value.whole = number.fraction_digits == 0;
    value.gap = value.whole ? 1 : FractionGap(number.fraction_digits);
    const double steps = 2.0 * number.digit_count + 8;
    return Widened(value, steps * 0x1p-53 + kRelative);
  }

  const RebusPlan& plan_;
  const std::vector<std::vector<SideIntervals::Place>>& places_;
  const int count_;
  const std::array<int, kMaxLetters>& digits_;
  const std::uint64_t* mantissas_;
  const int least_digit_;
  const int greatest_digit_;
};

namespace {

// Every digit in a nibble of its own (see SideIntervals::KeptSide).
constexpr int kLeastNibble = 10;
constexpr int kGreatestNibble = 11;

std::uint64_t BlockKey(const std::array<int, kMaxLetters>& digits, std::size_t letter_count,
                       int least, int greatest) {
  std::uint64_t key = (static_cast<std::uint64_t>(least) << (4 * kLeastNibble)) |
                      (static_cast<std::uint64_t>(greatest) << (4 * kGreatestNibble));
  for (std::size_t j = 0; j < letter_count; ++j) {
    key |= static_cast<std::uint64_t>(digits[j]) << (4 * j);
  }
  return key;
}

}  // namespace

SideIntervals::SideIntervals(const RebusPlan& plan, std::size_t letter_count)
    : letter_count_(letter_count), places_(plan.shape.numbers.size()) {
  for (std::size_t letter = 0; letter < kMaxLetters; ++letter) {
    for (const Occurrence& at : plan.occurrences[letter]) {
      At(places_, at.number).push_back({static_cast<int>(letter), at.weight});
    }
  }
  for (const SidePlan* side : {&plan.left, &plan.right}) {
    if (side == &plan.right) right_terms_ = terms_.size();
    if (side->method == Method::kLinear) continue;
    const Range sum = At(plan.shape.sums, side->root);
    for (int t = 0; t < sum.count; ++t) {
      KeptTerm term;
      term.range = plan.shape.TermOf(sum, t);
      const std::uint32_t letters = LettersOf(plan.shape, term.range);
      for (std::size_t count = 0; count <= kMaxLetters; ++count) {
        std::uint64_t mask = 0;
        for (std::size_t j = count; j < kMaxLetters; ++j) {
          if ((letters >> j) & 1u) mask |= std::uint64_t{0xF} << (4 * j);
        }
        if ((letters & ((std::uint32_t{1} << count) - 1)) != 0) {
          mask |= (std::uint64_t{0xF} << (4 * kLeastNibble)) |
                  (std::uint64_t{0xF} << (4 * kGreatestNibble));
        }
        term.masks[count] = mask;
      }
      terms_.push_back(term);
    }
  }
  // A block of `count` low letters holds (free)(free - 1)...(free - count + 1) candidates.
  for (std::size_t count = 1; count <= letter_count && count <= kMaxLetters; ++count) {
    const std::size_t free = 10 - (letter_count - count);
    long candidates = 1;
    for (std::size_t i = 0; i < count; ++i) candidates *= static_cast<long>(free - i);
    worth_checking_[count] = candidates > kCheckCost;
  }
}

bool SideIntervals::MayHold(const RebusPlan& plan, std::size_t count,
                            const std::array<int, kMaxLetters>& digits,
                            const std::uint64_t* mantissas) const {
  const auto index = static_cast<int>(count);
  if (!At(worth_checking_, index)) return true;
  Trial& trial = At(trials_, index);
  if (trial.blocks == 0) trial.start = std::chrono::steady_clock::now();
  const bool may_hold = !trial.checking || SidesMayMeet(plan, count, digits, mantissas);
  if (++trial.blocks == Trial::kWindow) trial.EndWindow();
  return may_hold;
}

void SideIntervals::Trial::EndWindow() {
  At(cost, checking ? 1 : 0) = (std::chrono::steady_clock::now() - start).count();
  blocks = 0;
  ++windows;
  // The first window checks, the second does not, then the faster way, with a probe of the
  // other now and then.
  if (cost[0] < 0) {
    checking = false;
    return;
  }
  const bool checking_is_faster = cost[1] <= cost[0];
  checking = windows % kProbeEvery == 0 ? !checking_is_faster : checking_is_faster;
}

SideIntervals::Sides SideIntervals::Enclose(const RebusPlan& plan, std::size_t count,
                                            const std::array<int, kMaxLetters>& digits,
                                            const std::uint64_t* mantissas) const {
  unsigned held = 0;
  for (std::size_t j = count; j < letter_count_; ++j) held |= 1u << digits[j];
  const unsigned free = ~held & kAllDigits;
  const int least = std::countr_zero(free);
  const int greatest = static_cast<int>(std::bit_width(free)) - 1;
  const BlockEnclosure block(plan, places_, count, digits, mantissas, least, greatest);
  const std::uint64_t key = BlockKey(digits, letter_count_, least, greatest);
  return {KeptSide(block, plan.left, false, count, key),
          KeptSide(block, plan.right, true, count, key)};
}

Enclosure SideIntervals::KeptSide(const BlockEnclosure& block, const SidePlan& side, bool right,
                                  std::size_t count, std::uint64_t key) const {
  const std::size_t first = right ? right_terms_ : 0;
  const std::size_t end = right ? terms_.size() : right_terms_;
  if (first == end) return block.Side(side);
  Enclosure value;
  for (std::size_t t = first; t < end; ++t) {
    KeptTerm& term = terms_[t];
    std::vector<KeptTerm::Kept>& kept_of_size = term.kept[count];
    if (kept_of_size.empty()) [[unlikely]]
      kept_of_size.resize(kKeptBySize);
    const std::uint64_t term_key = key & term.masks[count];
    // The top bits of a multiplicative hash, which every nibble of the key reaches.
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
    KeptTerm::Kept& kept = kept_of_size[(term_key * kMultiplier) >> (64 - kKeptBits)];
    if (kept.key != term_key) kept = {term_key, block.Term(term.range)};
    // 0 plus the first term is that term exactly.
    value = t == first ? kept.value : Add(value, kept.value);
  }
  return value;
}

bool SideIntervals::SidesMayMeet(const RebusPlan& plan, std::size_t count,
                                 const std::array<int, kMaxLetters>& digits,
                                 const std::uint64_t* mantissas) const {
  unsigned held = 0;
  for (std::size_t j = count; j < letter_count_; ++j) held |= 1u << digits[j];
  // Fewer free digits than low letters: the block holds no candidate.
  if (std::popcount(~held & kAllDigits) < static_cast<int>(count)) return false;
  const int least = std::countr_zero(~held & kAllDigits);
  const int greatest = static_cast<int>(std::bit_width(~held & kAllDigits)) - 1;
  const BlockEnclosure block(plan, places_, count, digits, mantissas, least, greatest);
  const std::uint64_t key = BlockKey(digits, letter_count_, least, greatest);
  const Enclosure left = KeptSide(block, plan.left, false, count, key);
  // A side that may be anything meets every other.
  if (std::isinf(left.lo) && std::isinf(left.hi)) return true;
  const Enclosure right = KeptSide(block, plan.right, true, count, key);
  // Written so that an end that is not a number lets the block through.
  return !(left.hi < right.lo || right.hi < left.lo);
}

}  // namespace tsifroslov::compiled
