// SPDX-License-Identifier: GPL-3.0-or-later
// Cross-figures of three rows and three columns over ten letters (one solution each), solved as one
// system against its six rebuses solved one by one and their solutions intersected by their
// letter-to-digit maps. Run side by side:
//   build/bench/engine_bench --benchmark_filter=CrossFigure --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "rebus/solution_lines.h"
#include "rebus/solver.h"
#include "rebus/system/system_solver.h"
#include "rebus/text_routines.h"
#include "support/counting_solver_output.h"

namespace tsifroslov {
namespace {

// Sums and differences; products.
const std::vector<std::string> kCrossFigures[] = {
    {"hjb+fih=dabj", "efb-eac=de", "deec+gga=daah", "hjb+efb=deec", "fih-eac=gga", "dabj+de=daah"},
    {"dj*fg=gff", "ch*jb=adhi", "dihi*bege=aijbgii", "dj*ch=dihi", "fg*jb=bege",
     "gff*adhi=aijbgii"},
};

class CollectingOutput final : public SolverOutput {
 public:
  std::vector<std::string> lines;
  void AddResult(const std::string& text) override { lines.push_back(text); }
};

// A digit for each common letter, -1 where the assignment says nothing.
using Assignment = std::array<int, 10>;

// Two assignments agree where both speak, and no digit goes to two letters.
bool Join(const Assignment& a, const Assignment& b, Assignment& joined) {
  joined = a;
  unsigned used = 0;
  for (const int digit : a)
    if (digit >= 0) used |= 1u << digit;
  for (std::size_t j = 0; j < b.size(); ++j) {
    if (b[j] < 0) continue;
    if (joined[j] >= 0) {
      if (joined[j] != b[j]) return false;
      continue;
    }
    if (used & (1u << b[j])) return false;
    used |= 1u << b[j];
    joined[j] = b[j];
  }
  return true;
}

std::size_t OneByOne(const std::vector<std::string>& rebuses) {
  std::vector<std::string> prepared;
  prepared.reserve(rebuses.size());
  for (const std::string& rebus : rebuses) prepared.push_back(PrepareRebusText(rebus));
  const std::vector<std::string> letters = SystemLetters(prepared);
  std::vector<Assignment> joined;
  for (std::size_t r = 0; r < rebuses.size(); ++r) {
    TEvaluator evaluator;
    CollectingOutput output;
    SolveRebus(rebuses[r], true, evaluator, output);
    const SolutionLines lines(prepared[r]);
    const std::vector<std::string_view> own = LetterList(prepared[r]);
    std::vector<Assignment> solutions;
    for (const std::string& line : output.lines) {
      std::int64_t counter = lines.CounterOf(line).value_or(0);
      Assignment assignment;
      assignment.fill(-1);
      for (const std::string_view letter : own) {
        const auto at = std::find(letters.begin(), letters.end(), letter) - letters.begin();
        assignment[static_cast<std::size_t>(at)] = static_cast<int>(counter % 10);
        counter /= 10;
      }
      solutions.push_back(assignment);
    }
    if (r == 0) {
      joined = std::move(solutions);
      continue;
    }
    std::vector<Assignment> next;
    Assignment both;
    for (const Assignment& a : joined) {
      for (const Assignment& b : solutions)
        if (Join(a, b, both)) next.push_back(both);
    }
    joined = std::move(next);
  }
  return joined.size();
}

void BM_CrossFigureAsOneSystem(benchmark::State& state) {
  const std::vector<std::string>& rebuses = kCrossFigures[state.range(0)];
  for (auto _ : state) {
    TEvaluator evaluator;
    CountingSolverOutput output;
    SolveSystem(rebuses, true, evaluator, output);
    if (output.lines != 1) state.SkipWithError("the cross-figure has one solution");
  }
}
BENCHMARK(BM_CrossFigureAsOneSystem)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CrossFigureOneByOneIntersected(benchmark::State& state) {
  const std::vector<std::string>& rebuses = kCrossFigures[state.range(0)];
  for (auto _ : state) {
    if (OneByOne(rebuses) != 1) state.SkipWithError("the cross-figure has one solution");
  }
}
BENCHMARK(BM_CrossFigureOneByOneIntersected)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tsifroslov
