// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "evaluator/evaluator.h"
#include "support/large_texts.h"

namespace {

// One side of a filled-in rebus, the kind of text the solver evaluates millions of times.
void BM_CalculateRebusSide(benchmark::State& state) {
  tsifroslov::TEvaluator evaluator;
  evaluator.Expression = "9567+1085";
  for (auto _ : state) benchmark::DoNotOptimize(evaluator.Calculate());
}
BENCHMARK(BM_CalculateRebusSide);

void BM_CalculateMixedExpression(benchmark::State& state) {
  tsifroslov::TEvaluator evaluator;
  evaluator.Expression = "(12,5*4-3)/(2^10)+7*(8-6)";
  for (auto _ : state) benchmark::DoNotOptimize(evaluator.Calculate());
}
BENCHMARK(BM_CalculateMixedExpression);

// A sum of about `bytes` bytes inside `depth` bracket pairs: each level holds the whole text below
// it, so a cost that grows with depth times length shows at once.
void BM_CalculateNestedSum(benchmark::State& state) {
  const auto depth = static_cast<std::size_t>(state.range(0));
  const auto bytes = static_cast<std::size_t>(state.range(1));
  tsifroslov::TEvaluator evaluator;
  evaluator.Expression =
      std::string(depth, '(') + tsifroslov::Repeat("1+", bytes / 2) + "1" + std::string(depth, ')');
  for (auto _ : state) benchmark::DoNotOptimize(evaluator.Calculate());
  state.SetBytesProcessed(static_cast<std::int64_t>(static_cast<std::size_t>(state.iterations()) *
                                                    evaluator.Expression.size()));
}
BENCHMARK(BM_CalculateNestedSum)
    ->ArgsProduct({{10, 1000}, benchmark::CreateRange(1 << 10, 4 << 20, 4)})
    ->Unit(benchmark::kMillisecond);

}  // namespace
