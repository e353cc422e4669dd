#include "rebus/search/quotient_search.h"

#include <algorithm>
#include <string>
#include <utility>

namespace tsifroslov {

namespace {

constexpr std::array<std::int64_t, 16> kPowersOfTen = [] {
  std::array<std::int64_t, 16> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// Products of two of the numbers stay below this, so that the doubles of unequal quotients
// cannot meet.
constexpr std::size_t kMaxProductDigits = 15;

bool AllDigits(const std::string& text, std::size_t first, std::size_t end) {
  if (first >= end) return false;
  for (std::size_t c = first; c < end; ++c) {
    if (text[c] < '0' || text[c] > '9') return false;
  }
  return true;
}

std::int64_t CrossDifference(const std::array<std::int64_t, 4>& values) {
  return values[0] * values[3] - values[2] * values[1];
}

}  // namespace

std::optional<QuotientSearch> QuotientSearch::From(CompiledRebus& rebus, std::size_t letters) {
  for (std::size_t j = 0; j < letters; ++j) rebus.Assign(j, 0);
  const std::string zeros = rebus.CandidateText();
  const std::size_t first_slash = zeros.find('/');
  const std::size_t equals = zeros.find('=');
  const std::size_t second_slash = zeros.find('/', equals);
  if (first_slash == std::string::npos || equals == std::string::npos ||
      second_slash == std::string::npos || first_slash > equals) {
    return std::nullopt;
  }
  // X, Y, Z, W: [first, end) of each.
  const std::array<std::pair<std::size_t, std::size_t>, 4> ranges = {{
      {0, first_slash},
      {first_slash + 1, equals},
      {equals + 1, second_slash},
      {second_slash + 1, zeros.size()},
  }};
  for (const auto& [first, end] : ranges) {
    if (!AllDigits(zeros, first, end)) return std::nullopt;
  }
  const auto length = [&](int number) {
    return ranges[static_cast<std::size_t>(number)].second -
           ranges[static_cast<std::size_t>(number)].first;
  };
  if (length(0) + length(3) > kMaxProductDigits || length(2) + length(1) > kMaxProductDigits) {
    return std::nullopt;
  }

  QuotientSearch search;
  for (std::size_t k = 0; k < 4; ++k) {
    search.numbers_[k].constant =
        std::stoll(zeros.substr(ranges[k].first, length(static_cast<int>(k))));
  }
  // Each letter's weight in each number and its lowest column.
  std::vector<std::pair<int, int>> by_column;  // (column, letter)
  for (std::size_t j = 0; j < letters; ++j) {
    rebus.Assign(j, 1);
    const std::string ones = rebus.CandidateText();
    rebus.Assign(j, 0);
    int column = 100;
    for (std::size_t k = 0; k < 4; ++k) {
      for (std::size_t c = ranges[k].first; c < ranges[k].second; ++c) {
        if (ones[c] == zeros[c]) continue;
        const int place = static_cast<int>(ranges[k].second - 1 - c);
        search.numbers_[k].weights[j] += kPowersOfTen[static_cast<std::size_t>(place)];
        column = std::min(column, place);
      }
    }
    by_column.emplace_back(column, static_cast<int>(j));
  }
  // A divisor that can be 0 changes the quotient's rule; only the walk handles it.
  for (const std::size_t divisor : {std::size_t{1}, std::size_t{3}}) {
    const Number& number = search.numbers_[divisor];
    const auto letters_in = std::count_if(number.weights.begin(), number.weights.end(),
                                          [](std::int64_t weight) { return weight != 0; });
    if (number.constant == 0 && letters_in <= 1) return std::nullopt;
  }

  std::stable_sort(by_column.begin(), by_column.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < by_column.size(); ++i) {
    Level level;
    level.letter = by_column[i].second;
    if (i + 1 < by_column.size() && by_column[i + 1].first != by_column[i].first) {
      level.modulus = kPowersOfTen[static_cast<std::size_t>(std::min(by_column[i + 1].first, 15))];
    }
    search.levels_.push_back(level);
  }
  return search;
}

std::vector<std::int64_t> QuotientSearch::Solutions(std::uint16_t nonzero_letters) const {
  std::vector<std::int64_t> found;
  const std::array<std::int64_t, 4> values = {numbers_[0].constant, numbers_[1].constant,
                                              numbers_[2].constant, numbers_[3].constant};
  Search(0, values, 0, 0, nonzero_letters, found);
  std::sort(found.begin(), found.end());
  return found;
}

void QuotientSearch::Search(std::size_t index, std::array<std::int64_t, 4> values,
                            std::uint16_t used, std::int64_t counter, std::uint16_t nonzero_letters,
                            std::vector<std::int64_t>& found) const {
  const Level& level = levels_[index];
  const auto letter = static_cast<std::size_t>(level.letter);
  const bool last = index + 1 == levels_.size();
  for (int digit = (nonzero_letters >> level.letter) & 1u ? 1 : 0; digit <= 9; ++digit) {
    if (used & (1u << digit)) continue;
    std::array<std::int64_t, 4> next = values;
    for (std::size_t k = 0; k < 4; ++k) next[k] += numbers_[k].weights[letter] * digit;
    if (last || level.modulus > 1) {
      // The letters not yet tried count as 0, which leaves the finished columns as they are.
      const std::int64_t difference = CrossDifference(next);
      if (last ? difference != 0 : difference % level.modulus != 0) continue;
    }
    const std::int64_t with_digit = counter + kPowersOfTen[letter] * digit;
    if (last) {
      found.push_back(with_digit);
    } else {
      Search(index + 1, next, static_cast<std::uint16_t>(used | (1u << digit)), with_digit,
             nonzero_letters, found);
    }
  }
}

}  // namespace tsifroslov
