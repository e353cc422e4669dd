// SPDX-License-Identifier: GPL-3.0-or-later
// The literal and the compiled path side by side on the same rebuses. Each compiled benchmark
// reports `speedup`: the literal benchmark's time per item divided by its own, measured in the
// same run (the literal one runs first; filter both in or the counter is left out).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rebus/compiled/compiled_rebus.h"
#include "rebus/digit_walk.h"
#include "rebus/exact/equality.h"
#include "rebus/exact/exact_equality.h"
#include "rebus/run_control.h"
#include "rebus/search/progress_reporter.h"
#include "rebus/search/sparse_walk.h"
#include "rebus/search/split_search.h"
#include "rebus/solver.h"
#include "rebus/text_routines.h"
#include "support/counting_solver_output.h"
#include "support/rebus_candidates.h"

namespace {

using namespace tsifroslov;

// Seconds per item of each literal benchmark, by rebus.
std::map<std::string, double>& LiteralSecondsPerItem() {
  static std::map<std::string, double> seconds;
  return seconds;
}

// Distinct-digit assignments, the same for both paths.
std::vector<std::array<int, 10>> Assignments(std::size_t count) {
  std::mt19937 random(7);
  std::vector<std::array<int, 10>> all(count);
  for (std::array<int, 10>& digits : all) {
    digits = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(digits.begin(), digits.end(), random);
  }
  return all;
}

constexpr std::size_t kCandidates = 1000;

// The compiled rebus, or nothing with the benchmark skipped.
std::optional<CompiledRebus> CompiledOrSkipped(benchmark::State& state, const Rebus& rebus) {
  std::optional<CompiledRebus> compiled =
      CompiledRebus::Compile(rebus.text, rebus.letters, EnsureSharedEvaluator());
  if (!compiled) state.SkipWithError("not compiled");
  return compiled;
}

// One candidate: the text built letter by letter and judged by IsEquality.
void BM_CandidateLiteral(benchmark::State& state, const std::string& text) {
  const Rebus rebus(text);
  const auto assignments = Assignments(kCandidates);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    int holding = 0;
    for (const auto& digits : assignments)
      holding += IsEquality(LiteralCandidate(rebus, digits)) ? 1 : 0;
    benchmark::DoNotOptimize(holding);
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCandidates));
  LiteralSecondsPerItem()["candidate " + text] =
      elapsed.count() /
      static_cast<double>(state.iterations() * static_cast<std::int64_t>(kCandidates));
}

// The same candidates through the compiled rebus, every letter assigned anew each time (the
// walk itself changes fewer).
void BM_CandidateCompiled(benchmark::State& state, const std::string& text) {
  const Rebus rebus(text);
  std::optional<CompiledRebus> compiled = CompiledOrSkipped(state, rebus);
  if (!compiled) return;
  const auto assignments = Assignments(kCandidates);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    int holding = 0;
    for (const auto& digits : assignments) {
      for (std::size_t j = 0; j < rebus.letters.size(); ++j) compiled->Assign(j, digits[j]);
      holding += compiled->Holds() ? 1 : 0;
    }
    benchmark::DoNotOptimize(holding);
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCandidates));
  const auto literal = LiteralSecondsPerItem().find("candidate " + text);
  if (literal != LiteralSecondsPerItem().end()) {
    state.counters["speedup"] =
        literal->second /
        (elapsed.count() /
         static_cast<double>(state.iterations() * static_cast<std::int64_t>(kCandidates)));
  }
}

// The walk's visitor for one rebus: every candidate judged, nothing skipped, no reports kept.
struct JudgingVisitor {
  CompiledRebus& rebus;
  bool judge = true;  // false: only the walk and the letters' updates, the floor of a candidate
  std::int64_t candidates = 0;
  std::int64_t holding = 0;

  void Assign(int position, int digit) { rebus.Assign(static_cast<std::size_t>(position), digit); }
  void Candidate() {
    ++candidates;
    if (judge) holding += rebus.Holds() ? 1 : 0;
  }
  bool Progress(std::int64_t) { return true; }
  bool MayHold(int) const { return true; }
};

// An output that takes only the last progress report, as the command line's when nobody
// watches: the run then walks with `SparseWalk`.
class LastReportOutput final : public SolverOutput {
 public:
  std::int64_t ProgressSpacing() const override { return kLastProgressReportOnly; }
  void AddResult(const std::string&) override {}
};

// Which walk: the one with every progress report (`DigitWalk`, which also visits the points
// with repeated top digits) or the one of an output that takes only the last (`SparseWalk`).
enum class WalkKind { kEveryReport, kLastReport };

// Every candidate of a rebus judged by values, in the walk's order (only the letters that change
// are assigned), with the exact verdict or the doubles': the cost per candidate where no search
// and no block skipping apply. `ns_per_candidate` is the figure; under the exact verdict the
// fraction comparison decides most candidates. Without `equality` nothing is judged.
void BM_Walk(benchmark::State& state, const std::string& text, std::optional<Equality> equality,
             WalkKind kind) {
  const Rebus rebus(text);
  std::optional<CompiledRebus> compiled = CompiledOrSkipped(state, rebus);
  if (!compiled) return;
  if (equality == Equality::kExact)
    compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
  const int letters = static_cast<int>(rebus.letters.size());
  LastReportOutput output;
  const RunControl control;
  std::int64_t candidates = 0;
  std::int64_t holding = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    JudgingVisitor visitor{*compiled, equality.has_value()};
    if (kind == WalkKind::kEveryReport) {
      DigitWalk<JudgingVisitor>(letters, visitor).Run();
    } else {
      ProgressReporter reporter(output, control, letters);
      SparseWalk<JudgingVisitor>(letters, visitor, reporter).Run();
    }
    candidates = visitor.candidates;
    holding = visitor.holding;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.counters["candidates"] = static_cast<double>(candidates);
  state.counters["holding"] = static_cast<double>(holding);
  state.counters["ns_per_candidate"] =
      elapsed.count() * 1e9 / static_cast<double>(state.iterations() * candidates);
  state.counters["fractions_first"] = compiled->ComparesFractionsFirst() ? 1 : 0;
}

// The split search over every digit, the cost of a run where it is taken (set beside
// `BM_Walk/exact/` of the same rebus, the walk it replaces); `found` the superset it finds.
void BM_SplitSearch(benchmark::State& state, const std::string& text) {
  const Rebus rebus(text);
  std::optional<CompiledRebus> compiled = CompiledOrSkipped(state, rebus);
  if (!compiled) return;
  compiled->CompareExactly(ExactEquality(rebus.text, rebus.letters));
  const std::size_t letters = rebus.letters.size();
  const std::optional<SplitSearch> search = SplitSearch::From(*compiled, letters);
  if (!search) {
    state.SkipWithError("not split");
    return;
  }
  std::size_t found_count = 0;
  for (auto _ : state) {
    FoundSolutions found(std::numeric_limits<std::size_t>::max());
    search->Find(*compiled, DigitChoices::Free(letters, 0), found);
    found_count = found.counters().size();
  }
  state.counters["assignments"] = static_cast<double>(search->Assignments());
  state.counters["found"] = static_cast<double>(found_count);
}

using SolveFunction = RunOutcome (*)(const std::string&, bool, TEvaluator&, SolverOutput&,
                                     const RunControl&);

// A whole run; `speedup` on the compiled one as above.
void BM_Solve(benchmark::State& state, const std::string& text, bool literal) {
  const SolveFunction solve = literal ? SolveRebusLiteral : SolveRebus;
  const auto start = std::chrono::steady_clock::now();
  int lines = 0;
  for (auto _ : state) {
    CountingSolverOutput output;
    solve(text, true, EnsureSharedEvaluator(), output, {});
    lines = output.lines;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const double per_run = elapsed.count() / static_cast<double>(state.iterations());
  state.counters["solutions"] = lines;
  if (literal) {
    LiteralSecondsPerItem()["solve " + text] = per_run;
  } else if (const auto found = LiteralSecondsPerItem().find("solve " + text);
             found != LiteralSecondsPerItem().end()) {
    state.counters["speedup"] = found->second / per_run;
  }
}

void RegisterAll() {
  for (const std::string text :
       {"send+more=money", "donald+gerald=robert", "two*two=square", "wright+wright=to*fly+flight",
        "ab^c+d/e=f,gh", "(a+b)*(c-d)/e=fg"}) {
    benchmark::RegisterBenchmark(("BM_Candidate/literal/" + text).c_str(), BM_CandidateLiteral,
                                 text)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_Candidate/compiled/" + text).c_str(), BM_CandidateCompiled,
                                 text)
        ->Unit(benchmark::kMicrosecond);
  }
  for (const std::string text : {"a/b+c^d=e/f+g^h",
                                 "a,b^c/d+e=f/gh-i^(1/2)+j",
                                 "a/bc+d/ef+g/hi=1",
                                 "north/south=east/west",
                                 "ab^c+d^e=fgh",
                                 "mon-ey=evil^(1/2)",
                                 "a^b/c-d=e^f/g+h",
                                 "a^b+c^d=e^f+g^h",
                                 "a/b+c/d=e/f+g/h",
                                 "ab/cd=ef/gh+i^j",
                                 "ab/c-de/f=gh/i-j",
                                 "a^(1/b)+c=d^(1/e)+f",
                                 "a^(1/b)*c=def",
                                 "a^(1/b)+c^(1/d)=e",
                                 "ab^(1/c)+d=ef^(1/g)",
                                 "a^(b/c)=d",
                                 "jb*aag-(gf-aih)*fja-d^(1/b)=a/e+ah*gbh",
                                 "(fh-dba)*c+def^(1/e)=fb/hcb-g*c",
                                 "ie*jhf+jdf/ffj-ffe=cb^(1/d)-e/hc",
                                 "d-dcg^g=e/b-ac/hd-hfg",
                                 "ae=bfh/a-c+g^(1/d)",
                                 "i^e+h^b-jch^e=d/bb-h-a*aai",
                                 "a*b+c*d+e*f+g*h=ij",
                                 "a*b*c*d*e*f*g*h*i=j",
                                 "ab*cd*ef=ghij",
                                 "two*two=square",
                                 "wright+wright=to*fly+flight"}) {
    for (const std::optional<Equality> equality :
         {std::optional<Equality>(), std::optional(Equality::kDouble),
          std::optional(Equality::kExact)}) {
      const std::string mode = !equality                       ? "walk-only/"
                               : *equality == Equality::kExact ? "exact/"
                                                               : "double/";
      std::string name = "BM_Walk/";
      name += mode;
      name += text;
      benchmark::RegisterBenchmark(name.c_str(), BM_Walk, text, equality, WalkKind::kEveryReport)
          ->Unit(benchmark::kMillisecond);
      // The same candidates as a run whose output takes only the last report walks them.
      benchmark::RegisterBenchmark(("BM_SparseWalk/" + name.substr(8)).c_str(), BM_Walk, text,
                                   equality, WalkKind::kLastReport)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const std::string text :
       {"(a-b)/(c-d)=(e-f)/(g-h)", "a/b-c/d=e/f-g/h+i/j", "a*b-c*d=e*f-g*h", "a/bc+d/ef+g/hi=j",
        "ab/cd=ef/gh+i^j", "a*b+c*d+e*f+g*h=ij", "a-b*c+d*e-f*g+h*i=j"}) {
    benchmark::RegisterBenchmark(("BM_SplitSearch/" + text).c_str(), BM_SplitSearch, text)
        ->Unit(benchmark::kMillisecond);
  }
  // Whole runs: the literal SEND + MORE = MONEY takes seconds, so it runs once.
  for (const auto& [text, literal_iterations] :
       {std::pair<std::string, int>{"SEND + MORE = MONEY", 1}, {"ab+cd=efg", 3}}) {
    benchmark::RegisterBenchmark(("BM_Solve/literal/" + text).c_str(), BM_Solve, text, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(literal_iterations);
    benchmark::RegisterBenchmark(("BM_Solve/compiled/" + text).c_str(), BM_Solve, text, false)
        ->Unit(benchmark::kMillisecond);
  }
}

const bool kRegistered = (RegisterAll(), true);

}  // namespace
