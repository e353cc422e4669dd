#include <benchmark/benchmark.h>

#include <string>

#include "rebus/solver.h"
#include "rebus/text_routines.h"

namespace {

class CountingOutput final : public tsifroslov::SolverOutput {
 public:
  int lines = 0;
  void SetInputsEnabled(bool) override {}
  void SetStatus(const std::string&) override {}
  void SetResultsHeader(const std::string&) override {}
  void RepaintWindow() override {}
  void ShowError(const std::string&, const std::string&) override {}
  void ClearResults() override {}
  void AddResult(const std::string&) override { ++lines; }
  void SetProgressMax(std::int64_t) override {}
  void SetProgressPosition(std::int64_t) override {}
  void SetWindowCaption(const std::string&) override {}
  void FocusInput() override {}
};

void BM_SolveSendMoreMoney(benchmark::State& state) {
  if (tsifroslov::SharedEvaluator == nullptr)
    tsifroslov::SharedEvaluator = new tsifroslov::TEvaluator;
  for (auto _ : state) {
    CountingOutput output;
    tsifroslov::SolveRebus("SEND + MORE = MONEY", true, output);
    if (output.lines != 1) state.SkipWithError("wrong number of solutions");
  }
}
BENCHMARK(BM_SolveSendMoreMoney)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
