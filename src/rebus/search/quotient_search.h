#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "rebus/compiled_rebus.h"

namespace tsifroslov {

// A rebus of the shape X/Y=Z/W, four whole numbers of letters and written digits whose divisors
// cannot be 0 and with X·W and Z·Y below 10^15. Each side's double is its exact quotient
// rounded, so equal quotients give equal doubles; and unequal quotients differ by at least
// 1/(Y·W), far more than the two roundings can close, so equal doubles mean X·W = Z·Y. The
// search takes the letters column by column from the units and asks, when a column is
// complete, that X·W - Z·Y vanish modulo its power of ten.
class QuotientSearch {
 public:
  // Nothing unless `rebus` has that shape. Leaves every letter at 0.
  static std::optional<QuotientSearch> From(CompiledRebus& rebus, std::size_t letters);

  // As `LinearSearch::Solutions`.
  std::vector<std::int64_t> Solutions(std::uint16_t nonzero_letters) const;

 private:
  // X, Y, Z, W as constant + sum of weight_j * digit_j.
  struct Number {
    std::int64_t constant = 0;
    std::array<std::int64_t, 10> weights{};
  };
  struct Level {
    int letter = 0;
    // As in ColumnSearch: the power of ten the cross difference must be a multiple of once this
    // level's letter is fixed, or 0.
    std::int64_t modulus = 0;
  };

  QuotientSearch() = default;

  void Search(std::size_t index, std::array<std::int64_t, 4> values, std::uint16_t used,
              std::int64_t counter, std::uint16_t nonzero_letters,
              std::vector<std::int64_t>& found) const;

  std::array<Number, 4> numbers_{};
  std::vector<Level> levels_;
};

}  // namespace tsifroslov
