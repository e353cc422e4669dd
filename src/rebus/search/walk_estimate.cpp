// SPDX-License-Identifier: GPL-3.0-or-later
#include "rebus/search/walk_estimate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <random>

#include "rebus/search/tried_share.h"
#include "rebus/walk_block.h"

namespace tsifroslov {

namespace {

// The walk's own work (`DigitWalk`: its block checks, then each candidate's verdict) on the
// candidates below `letter`, whose letters above use the digits `used`.
void WalkBelow(CompiledRebus& rebus, std::size_t letter, unsigned used) {
  for (unsigned free = ~used & 0x3ffu; free != 0; free &= free - 1) {
    const int digit = std::countr_zero(free);
    rebus.Assign(letter, digit);
    if (letter == 0) {
      static_cast<void>(rebus.Holds());
    } else if (letter > kWalkBlockLetters + 1 || rebus.MayHoldWithLowLetters(letter)) {
      WalkBelow(rebus, letter - 1, used | (1u << digit));
    }
  }
}

}  // namespace

// Pieces of at most 2 % of the walk, 0.4 % from nine letters on. Each is walked twice and only
// the second time counts: the first lays out the tables that the walk reads, as the walk does
// on its first blocks, which takes far longer than a piece of the walk takes on average.
std::chrono::steady_clock::duration EstimatedWalkTime(CompiledRebus& rebus, std::size_t letters) {
  constexpr std::int64_t kMostCandidatesOfAPiece = 1000;
  constexpr int kPieces = 8;
  std::size_t top = 0;
  std::int64_t pieces_in_all = 1;
  for (std::int64_t candidates = Arrangements(letters); candidates > kMostCandidatesOfAPiece;
       ++top) {
    candidates /= static_cast<std::int64_t>(10 - top);
    pieces_in_all *= static_cast<std::int64_t>(10 - top);
  }
  if (letters == 0) return {};
  std::array<int, CompiledRebus::kMaxLetters> held{};
  std::int64_t counter = rebus.Counter();
  for (int& digit : held) {
    digit = static_cast<int>(counter % 10);
    counter /= 10;
  }
  std::minstd_rand random(1);  // the same pieces every run
  std::array<int, 10> digits{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::chrono::steady_clock::duration taken{};
  for (int piece = 0; piece < kPieces; ++piece) {
    std::shuffle(digits.begin(), digits.end(), random);
    unsigned used = 0;
    for (std::size_t j = 0; j < top; ++j) {
      rebus.Assign(letters - 1 - j, digits[j]);
      used |= 1u << digits[j];
    }
    WalkBelow(rebus, letters - 1 - top, used);
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    WalkBelow(rebus, letters - 1 - top, used);
    taken += std::chrono::steady_clock::now() - start;
  }
  for (std::size_t j = 0; j < letters; ++j) rebus.Assign(j, held[j]);
  return taken * pieces_in_all / kPieces;
}

}  // namespace tsifroslov
