// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include "evaluator/evaluator.h"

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

}  // namespace
