// SPDX-License-Identifier: GPL-3.0-or-later
// A stopped solve and a stopped compose end the same way: the end steps and nothing that claims
// the run was done.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "rebus/composer.h"
#include "rebus/run_outcome.h"
#include "rebus/solver.h"
#include "rebus/text_routines.h"
#include "support/recording_output.h"

namespace tsifroslov {
namespace {

using StartRun = std::function<RunOutcome(RecordingOutput&, const RunControl&)>;

// Each kind of run is started through the same function type, stopped from inside its own progress
// report, and held to the same checks on the outcome and on the recorded output calls. A new run
// kind joins the test by adding one entry to the case list.
TEST(StoppedRun, SolveAndComposeEndAlike) {
  struct Case {
    std::string name;
    StartRun run;
  };
  const std::vector<Case> cases = {
      {"solve",
       [](RecordingOutput& output, const RunControl& control) {
         return SolveRebus("send+more=money", false, EnsureSharedEvaluator(), output, control);
       }},
      {"compose",
       [](RecordingOutput& output, const RunControl& control) {
         return ComposeRebuses("АБВГДЕЖ", output, control);
       }},
  };
  // The order matters as well as the content, because these strings are compared with the last
  // calls in sequence.
  const std::vector<std::string> end_steps = {"SetInputsEnabled(true)", "SetProgressPosition(0)",
                                              "FocusInput()"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::stop_source stop;
    RecordingOutput output;
    // The third report asks for the stop, so the walk has listed some lines by then.
    int reports = 0;
    // The stop is requested from within the run's own progress report, so the test starts no
    // thread and waits on no clock. Reports after the third change nothing but the counter.
    output.on_progress = [&](std::int64_t) {
      if (++reports == 3) stop.request_stop();
    };
    RunControl control;
    control.stop = stop.get_token();
    const RunOutcome outcome = c.run(output, control);

    EXPECT_EQ(outcome.ending, RunOutcome::Ending::kStopped);
    // The count covers the lines already listed when the stop came, so partial results stay
    // counted.
    EXPECT_EQ(outcome.count, static_cast<std::int64_t>(output.Results().size()));
    EXPECT_EQ(outcome.elapsed.count(), 0);
    // The extra one guarantees a call before the tail. Without this assertion, tail - 1 below
    // could point before the first element.
    ASSERT_GE(output.calls.size(), end_steps.size() + 1);
    const auto tail = output.calls.end() - static_cast<std::ptrdiff_t>(end_steps.size());
    EXPECT_EQ(std::vector<std::string>(tail, output.calls.end()), end_steps);
    // The call just before the end steps must still be a progress report, so nothing else slips in
    // between the stop and the closing calls.
    EXPECT_TRUE((tail - 1)->starts_with("SetProgressPosition(")) << *(tail - 1);
    // The whole record is searched, not only its tail, since a finished-run caption, header or
    // status would be wrong at any point of a stopped run.
    for (const std::string& call : output.calls) {
      EXPECT_FALSE(call.starts_with("SetWindowCaption(")) << call;
      EXPECT_FALSE(call.starts_with("SetResultsHeader(Найдено")) << call;
      EXPECT_NE(call, "SetStatus(Статус: Готово)");
      EXPECT_NE(call, "SetStatus(Статус: Ввод слова)");
    }
  }
}

}  // namespace
}  // namespace tsifroslov
