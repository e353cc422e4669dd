// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/compiled/divisor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace tsifroslov::compiled {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// The reference: the remainder of the magnitude, so that every int64 and every divisor up to
// 2^64 - 1 can be asked.
bool DividesByRemainder(std::int64_t x, std::uint64_t d) {
  const std::uint64_t magnitude =
      x < 0 ? 0 - static_cast<std::uint64_t>(x) : static_cast<std::uint64_t>(x);
  return magnitude % d == 0;
}

// Values around the multiples of `d` and around the ends of the range, and random ones.
std::vector<std::int64_t> ValuesFor(std::uint64_t d, std::mt19937_64& random) {
  std::vector<std::int64_t> values = {0, 1, -1, 2, -2, kMax, kMin, kMax - 1, kMin + 1};
  for (const std::uint64_t k : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3},
                                std::uint64_t{7}, std::uint64_t{1000}, std::uint64_t{1} << 40}) {
    if (d > static_cast<std::uint64_t>(kMax) / k) continue;
    // d * k >= 1, so the unsigned sums below stay in range; those above kMax are left out.
    for (const std::uint64_t value : {d * k - 1, d * k, d * k + 1}) {
      if (value > static_cast<std::uint64_t>(kMax)) continue;
      values.push_back(static_cast<std::int64_t>(value));
      values.push_back(-static_cast<std::int64_t>(value));
    }
  }
  for (int i = 0; i < 200; ++i) {
    const auto x = static_cast<std::int64_t>(random());
    values.push_back(x);
    // Random multiples too, or nearly every random value would be a non-multiple.
    if (d <= static_cast<std::uint64_t>(kMax))
      values.push_back(x - x % static_cast<std::int64_t>(d));
  }
  return values;
}

TEST(DivisorTest, AgreesWithTheRemainderOverATableOfDivisorsAndValues) {
  const std::vector<std::uint64_t> divisors = {1,
                                               2,
                                               3,
                                               5,
                                               7,
                                               9,
                                               10,
                                               11,
                                               12,
                                               16,
                                               18,
                                               25,
                                               81,
                                               99,
                                               100,
                                               1000,
                                               1024,
                                               1089,
                                               9999,
                                               10000,
                                               65535,
                                               1000001,
                                               9999999,
                                               99999999,
                                               123456789,
                                               1u << 31,
                                               4294967295,
                                               4294967296,
                                               4294967297,
                                               999999999999999,
                                               (std::uint64_t{1} << 53) - 1,
                                               std::uint64_t{1} << 53,
                                               6004799503160661,
                                               std::uint64_t{1} << 62,
                                               (std::uint64_t{1} << 63) - 1,
                                               std::uint64_t{1} << 63,
                                               (std::uint64_t{1} << 63) + 1,
                                               ~std::uint64_t{0}};
  std::mt19937_64 random(11);
  int multiples = 0;
  for (const std::uint64_t d : divisors) {
    const Divisor divisor(d);
    for (const std::int64_t x : ValuesFor(d, random)) {
      const bool expected = DividesByRemainder(x, d);
      ASSERT_EQ(divisor.Divides(x), expected) << x << " by " << d;
      multiples += expected ? 1 : 0;
    }
  }
  // Both answers must have been asked for often.
  EXPECT_GT(multiples, 1000);
}

// 0 is the divisor of no weights at all: the caller's range decides, so everything passes.
TEST(DivisorTest, ZeroAndTheDefaultDivideEverything) {
  for (const std::int64_t x : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-7}, kMax, kMin}) {
    EXPECT_TRUE(Divisor(0).Divides(x)) << x;
    EXPECT_TRUE(Divisor().Divides(x)) << x;
  }
}

}  // namespace
}  // namespace tsifroslov::compiled
