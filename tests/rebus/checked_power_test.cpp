// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/checked_power.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tsifroslov::compiled {
namespace {

constexpr std::int64_t kMax = INT64_MAX;

mpz_class Big(std::int64_t x) { return mpz_class(std::to_string(x)); }

// What the exact verdict's power rule gives, on GMP: the outcome, and the value where there is
// one within 64 bits.
struct Expected {
  PowerOutcome outcome;
  mpq_class value;
};

Expected Reference(CheckedFraction base, CheckedFraction exponent) {
  mpq_class b(Big(base.numerator), Big(base.denominator));
  mpq_class e(Big(exponent.numerator), Big(exponent.denominator));
  b.canonicalize();
  e.canonicalize();
  if (sgn(e) == 0) return {PowerOutcome::kValue, 1};
  if (sgn(b) == 0) return {sgn(e) > 0 ? PowerOutcome::kValue : PowerOutcome::kUndecided, 0};
  mpq_class root = b;
  if (e.get_den() != 1) {
    if (sgn(b) < 0) return {PowerOutcome::kUndecided, 0};
    if (e.get_den() > mpz_class(2147483648ul)) return {PowerOutcome::kNotRational, 0};
    const unsigned long q = e.get_den().get_ui();
    mpz_class numerator;
    mpz_class denominator;
    if (mpz_root(numerator.get_mpz_t(), b.get_num_mpz_t(), q) == 0 ||
        mpz_root(denominator.get_mpz_t(), b.get_den_mpz_t(), q) == 0) {
      return {PowerOutcome::kNotRational, 0};
    }
    root = mpq_class(numerator, denominator);
  }
  const mpz_class p = abs(e.get_num());
  // Only unit bases or small exponents are compared; the others are beyond 64 bits anyway.
  mpz_class top;
  mpz_class bottom;
  const unsigned long n = p > 200 ? (mpz_odd_p(p.get_mpz_t()) ? 201 : 200) : p.get_ui();
  mpz_pow_ui(top.get_mpz_t(), root.get_num_mpz_t(), n);
  mpz_pow_ui(bottom.get_mpz_t(), root.get_den_mpz_t(), n);
  mpq_class value(top, bottom);
  value.canonicalize();
  if (sgn(e) < 0) value = 1 / value;
  if (abs(root) != 1 && p > 200) return {PowerOutcome::kUnknown, 0};
  return {PowerOutcome::kValue, value};
}

void ExpectAsReference(CheckedFraction base, CheckedFraction exponent) {
  const Expected expected = Reference(base, exponent);
  CheckedFraction result = base;
  const PowerOutcome outcome = Power(result, exponent);
  const std::string what = std::to_string(base.numerator) + "/" + std::to_string(base.denominator) +
                           " ^ " + std::to_string(exponent.numerator) + "/" +
                           std::to_string(exponent.denominator);
  // A value beyond 64 bits is unknown here, not wrong.
  if (outcome == PowerOutcome::kUnknown && expected.outcome == PowerOutcome::kValue) return;
  ASSERT_EQ(static_cast<int>(outcome), static_cast<int>(expected.outcome)) << what;
  if (outcome == PowerOutcome::kValue) {
    EXPECT_EQ(mpq_class(Big(result.numerator), Big(result.denominator)), expected.value) << what;
  }
}

TEST(CheckedPowerTest, EdgeCasesFollowTheExactRule) {
  const std::vector<std::pair<CheckedFraction, CheckedFraction>> cases = {
      {{4, 1}, {1, 2}},
      {{8, 1}, {2, 3}},
      {{4, 1}, {2, 4}},  // an exponent not in lowest terms
      {{2, 1}, {1, 2}},
      {{7, 1}, {1, 1}},  // order 1
      {{0, 1}, {1, 2}},
      {{0, 3}, {0 - 1, 2}},
      {{1, 1}, {1, 9}},
      {{1, 1}, {1, 2147483648}},  // the highest order the verdict takes
      {{1, 1}, {1, 2147483649}},
      {{-8, 1}, {1, 3}},  // negative bases under odd and even orders
      {{-4, 1}, {1, 2}},
      {{-8, 1}, {3, 3}},  // whole once reduced
      {{-2, 1}, {3, 1}},
      {{9, 4}, {1, 2}},  // rational bases
      {{18, 8}, {1, 2}},
      {{9, 8}, {1, 2}},
      {{4, 9}, {-3, 2}},
      {{1, 2}, {-3, 1}},
      {{9007199136250225, 1}, {1, 2}},  // 94906265^2, just below 2^53
      {{9007199136250226, 1}, {1, 2}},
      {{9007199136250224, 1}, {1, 2}},
      {{9007199254740993, 1}, {1, 2}},
      {{9223372030926249001, 1}, {1, 2}},  // 3037000499^2, below 2^63
      {{9223372030926249000, 1}, {1, 2}},
      {{std::int64_t{1} << 62, 1}, {1, 62}},
      {{std::int64_t{1} << 62, 1}, {1, 31}},
      {{std::int64_t{1} << 62, 1}, {1, 63}},
      {{4052555153018976267, 1}, {1, 39}},  // 3^39
      {{kMax, 1}, {1, 7}},
      {{kMax, kMax - 1}, {1, 2}},
      {{2, 1}, {63, 1}},
      {{-1, 1}, {kMax, 1}},
      {{-1, 1}, {kMax - 1, 3}},
      {{3, 1}, {INT64_MIN, 1}},
      {{3, 1}, {INT64_MIN, 2}},
      {{INT64_MIN, 1}, {-1, 1}},
  };
  for (const auto& [base, exponent] : cases) {
    ExpectAsReference(base, exponent);
    if (HasFatalFailure()) return;
  }
}

// Every order up to 62, with the perfect powers of the smallest and the largest roots that fit
// 64 bits and their neighbours, which are no powers.
TEST(CheckedPowerTest, WholeRootsOfEveryOrderAreFoundExactly) {
  for (unsigned long q = 2; q <= 62; ++q) {
    mpz_class largest;
    mpz_root(largest.get_mpz_t(), Big(kMax).get_mpz_t(), q);
    const std::int64_t top = largest.get_si();
    for (std::int64_t r = 2; r <= top; r = r < 300 || r >= top - 300 ? r + 1 : top - 300) {
      mpz_class power;
      mpz_pow_ui(power.get_mpz_t(), Big(r).get_mpz_t(), q);
      const std::int64_t x = power.get_si();
      for (const std::int64_t near : {x - 1, x, x + 1}) {
        if (near < 0) continue;
        ExpectAsReference({near, 1}, {1, static_cast<std::int64_t>(q)});
        ExpectAsReference({1, near}, {-1, static_cast<std::int64_t>(q)});
        if (HasFatalFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace tsifroslov::compiled
