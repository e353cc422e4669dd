// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <string>

#include "rebus/solver.h"
#include "rebus/text_routines.h"
#include "support/counting_solver_output.h"

namespace {

// Times a whole solve of SEND + MORE = MONEY through the shared evaluator, with a fresh output per
// iteration, and reports an error unless exactly one line comes out.
void BM_SolveSendMoreMoney(benchmark::State& state) {
  for (auto _ : state) {
    tsifroslov::CountingSolverOutput output;
    tsifroslov::SolveRebus("SEND + MORE = MONEY", true, tsifroslov::EnsureSharedEvaluator(),
                           output);
    if (output.lines != 1) state.SkipWithError("wrong number of solutions");
  }
}
BENCHMARK(BM_SolveSendMoreMoney)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
