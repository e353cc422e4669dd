// SPDX-License-Identifier: GPL-3.0-or-later
// Whole solve runs with the exact comparison of the sides against the comparison of their
// doubles, interleaved run by run in one process so that the machine's load hits both alike.
// Each benchmark's time is the exact runs' processor time; `ratio` is the exact runs' total
// divided by the double runs'.

#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <string>

#include "rebus/run_control.h"
#include "rebus/solver.h"
#include "rebus/text_routines.h"
#include "support/counting_solver_output.h"

namespace {

using namespace tsifroslov;

// The four rebuses of the README's speed table, then rebuses whose sides are not integers.
constexpr std::array<const char*, 8> kRebuses = {
    "SEND + MORE = MONEY",         "DONALD + GERALD = ROBERT", "TWO*TWO=SQUARE",
    "WRIGHT+WRIGHT=TO*FLY+FLIGHT", "a/bc+d/ef+g/hi=1",         "NORTH/SOUTH=EAST/WEST",
    "MON-EY=EVIL^(1/2)",           "A,B^C/D+E=F/GH-I^(1/2)+J",
};

// The run's processor time on this thread: other jobs on the machine add less to it than to the
// time on the clock.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double SecondsOfRun(const char* rebus, Equality equality, int& lines) {
  CountingSolverOutput output;
  RunControl control;
  control.equality = equality;
  const double start = ThreadSeconds();
  SolveRebus(rebus, true, EnsureSharedEvaluator(), output, control);
  lines = output.lines;
  return ThreadSeconds() - start;
}

void BM_ExactAgainstDouble(benchmark::State& state) {
  const char* rebus = kRebuses[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(rebus);
  double exact_total = 0;
  double double_total = 0;
  int exact_lines = 0;
  int double_lines = 0;
  for (auto _ : state) {
    double_total += SecondsOfRun(rebus, Equality::kDouble, double_lines);
    const double exact_seconds = SecondsOfRun(rebus, Equality::kExact, exact_lines);
    exact_total += exact_seconds;
    state.SetIterationTime(exact_seconds);
  }
  state.counters["ratio"] = exact_total / double_total;
  state.counters["exact_lines"] = exact_lines;
  state.counters["double_lines"] = double_lines;
}
BENCHMARK(BM_ExactAgainstDouble)
    ->DenseRange(0, static_cast<int>(kRebuses.size()) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
