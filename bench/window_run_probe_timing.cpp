// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_run_probe_timing.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "window_stall_watch.h"

// Solves one rebus repeatedly by clicking the window's own button and measures the time until the
// final results are painted, running the console program before each click if one is given. A
// timer started under the event loop drives the runs, an event filter logs paints, and a stall
// watch supplies the longest stall. With the breakdown, a report probe adds times noted outside
// the window's thread. The logs are cleared before each click, so that a run is measured on its
// own. A run whose results are not painted in time ends the series with status 1.
extern char** environ;

namespace tsifroslov {

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Takes a copy, so sorting leaves the caller's run order alone. An even count averages the middle
// two: {4, 1, 3, 2} gives 2.5. An empty list gives -1.
double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct ConsoleRun {
  // -1 means not measured: it stays when no console is given or the spawn fails, and the caller
  // then leaves the console figures out.
  double process_ms = -1;
  // The time the console program prints ("Время: 0:00:00.040"), whole milliseconds.
  double engine_ms = -1;
};

// The engine time of the console's summary on standard error.
std::optional<double> ReportedMilliseconds(const std::string& summary) {
  const std::string marker = "Время: ";
  // If the text holds several markers, the last one counts.
  const std::size_t at = summary.rfind(marker);
  if (at == std::string::npos) return std::nullopt;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int milliseconds = 0;
  if (std::sscanf(summary.c_str() + at + marker.size(), "%d:%d:%d.%d", &hours, &minutes, &seconds,
                  &milliseconds) != 4) {
    return std::nullopt;
  }
  // The fraction is read as a whole number of milliseconds, which relies on three digits:
  // "0:00:01.040" gives 1 * 1000 + 40 = 1040.
  return ((hours * 60.0 + minutes) * 60.0 + seconds) * 1000.0 + milliseconds;
}

// One whole process of `tsifroslov-cli solve`, its standard output discarded (not a pipe, not a
// terminal: it asks for no progress but the last, as under `hyperfine -N`).
ConsoleRun RunConsole(const QString& cli, const QString& rebus, bool allow_leading_zeros) {
  ConsoleRun run;
  const std::string program = cli.toStdString();
  const std::string text = rebus.toStdString();
  std::vector<std::string> arguments = {program, "solve"};
  if (allow_leading_zeros) arguments.emplace_back("--allow-leading-zeros");
  arguments.push_back(text);
  // These pointers refer to the strings in `arguments`, which must stay unchanged until the spawn;
  // the closing null marks the end of the list.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int summary_pipe[2];
  if (pipe(summary_pipe) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // The child performs these actions in the order added, so the pipe's write end becomes standard
  // error before the original descriptor is closed.
  posix_spawn_file_actions_adddup2(&actions, summary_pipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, summary_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, summary_pipe[1]);
  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end, or the read loop below would never meet the end of the
  // pipe, even after the child exits.
  close(summary_pipe[1]);
  std::string summary;
  if (spawned == 0) {
    char buffer[4096];
    // The pipe is drained before waiting: a child blocked on a full pipe could not exit, and
    // `waitpid` would hang.
    for (ssize_t got; (got = read(summary_pipe[0], buffer, sizeof buffer)) > 0;) {
      summary.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Taken after the child is reaped, so the figure covers process start and exit as well as the
    // solving.
    run.process_ms = MillisecondsBetween(start, Clock::now());
    if (const std::optional<double> reported = ReportedMilliseconds(summary)) {
      run.engine_ms = *reported;
    }
  }
  close(summary_pipe[0]);
  return run;
}

// When a control was painted and what it showed then.
struct Painted {
  Clock::time_point at;
  QString value;
};

// Notes every paint of the controls that show a run's results, with what each shows.
class PaintLog : public QObject {
 public:
  PaintLog(QLabel& status, QLabel& header, QAbstractItemView& list)
      : status_(status), header_(header), list_(list) {
    // An item view paints its rows on the viewport, so the filter goes there and not on the view
    // itself.
    for (QObject* watched : {static_cast<QObject*>(&status_), static_cast<QObject*>(&header_),
                             static_cast<QObject*>(list_.viewport()),
                             static_cast<QObject*>(list_.verticalScrollBar())}) {
      watched->installEventFilter(this);
    }
    // The rows of the run before count for nothing once the list is cleared.
    connect(list_.model(), &QAbstractItemModel::modelReset, this, [this] { list_paints_.clear(); });
  }

  void Clear() {
    status_paints_.clear();
    header_paints_.clear();
    list_paints_.clear();
  }

  // The time at which each control had been painted with the value it now has, after its last
  // paint with another value; none while one of them has not been.
  std::optional<Clock::time_point> FinalShown() const {
    const std::optional<Clock::time_point> status = FirstOfFinal(status_paints_, status_.text());
    const std::optional<Clock::time_point> header = FirstOfFinal(header_paints_, header_.text());
    const std::optional<Clock::time_point> list = FirstOfFinal(list_paints_, ListValue());
    if (!status || !header || !list) return std::nullopt;
    // The results count as shown only when the slowest of the three controls has its final value
    // on view.
    return std::max({*status, *header, *list});
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    // The filter runs before the control handles the event, so this is the moment the paint
    // begins. Returning false lets the paint go ahead.
    const Clock::time_point now = Clock::now();
    if (watched == &status_) status_paints_.push_back({now, status_.text()});
    if (watched == &header_) header_paints_.push_back({now, header_.text()});
    if (watched == list_.viewport() || watched == list_.verticalScrollBar()) {
      list_paints_.push_back({now, ListValue()});
    }
    return false;
  }

 private:
  QString ListValue() const { return QString::number(list_.model()->rowCount()); }

  static std::optional<Clock::time_point> FirstOfFinal(const std::vector<Painted>& paints,
                                                       const QString& final_value) {
    // Finds the start of the last unbroken stretch of the final value: for paints 0, 5, 3, 5, 5
    // and final value 5, the 3 discards the first match and the fourth paint is returned.
    std::optional<Clock::time_point> first;
    for (const Painted& paint : paints) {
      if (paint.value != final_value) {
        first.reset();
      } else if (!first) {
        first = paint.at;
      }
    }
    return first;
  }

  // Held by reference, so the controls must outlive the log.
  QLabel& status_;
  QLabel& header_;
  QAbstractItemView& list_;
  std::vector<Painted> status_paints_;
  std::vector<Painted> header_paints_;
  std::vector<Painted> list_paints_;
};

// The worker's side of a run, from the page's report probe.
class RunTrace {
 public:
  void Clear() {
    const std::lock_guard lock(mutex_);
    first_ = last_ = caption_ = {};
    repaint_started_.reset();
    repaint_wait_ms_ = 0;
  }

  void Note(std::string_view operation) {
    // Reports made on the window's own thread are not part of the worker's timeline.
    if (QThread::currentThread() == window_thread_) return;
    const Clock::time_point now = Clock::now();
    const std::lock_guard lock(mutex_);
    // A default time point stands for "no report yet".
    if (first_ == Clock::time_point{}) first_ = now;
    last_ = now;
    // A repaint is held to last until the next report, whatever its operation: one noted at 10 ms
    // and followed by a report at 14 ms adds 4 ms. This comes before a new repaint is noted, so
    // back-to-back repaints are each counted.
    if (repaint_started_) {
      repaint_wait_ms_ += MillisecondsBetween(*repaint_started_, now);
      repaint_started_.reset();
    }
    if (operation == "RepaintWindow") repaint_started_ = now;
    if (operation == "SetWindowCaption") caption_ = now;
  }

  // Click to the run's first report, its first report to its caption (the part the console
  // times), and the time its repaints held it.
  struct Parts {
    double start_ms;
    double engine_ms;
    double repaint_wait_ms;
  };
  Parts Since(Clock::time_point click) {
    const std::lock_guard lock(mutex_);
    return {MillisecondsBetween(click, first_), MillisecondsBetween(first_, caption_),
            repaint_wait_ms_};
  }

 private:
  // Remembers the thread that constructs the trace, so it has to be created on the window's
  // thread. The mutex guards the rest, written by the worker and read by the window.
  QThread* const window_thread_ = QThread::currentThread();
  std::mutex mutex_;
  Clock::time_point first_;
  Clock::time_point last_;
  Clock::time_point caption_;
  std::optional<Clock::time_point> repaint_started_;
  double repaint_wait_ms_ = 0;
};

template <typename Control>
Control& Find(QWidget& window, const char* name) {
  // The name must belong to an existing child of this type, since the pointer is dereferenced at
  // once.
  return *window.findChild<Control*>(QString::fromLatin1(name));
}

}  // namespace

int TimeSolves(QApplication& application, TfrmMain& window, const SolveTimingOptions& options) {
  Find<QTabWidget>(window, "pclMain").setCurrentIndex(0);
  Find<QLineEdit>(window, "txtRebus").setText(options.rebus);
  // The box has the opposite sense to the option: checked means leading zeros are not allowed.
  Find<QCheckBox>(window, "chbLeadNil").setChecked(!options.allow_leading_zeros);
  auto& list = Find<QAbstractItemView>(window, "lstAnswer");
  auto& solve = Find<QPushButton>(window, "btnSolve");
  PaintLog paints(Find<QLabel>(window, "lblStatus"), Find<QLabel>(window, "lblAddr2"), list);
  RunTrace trace;
  // Installed only for the breakdown, so plain runs do without the cost of noting each report.
  if (options.breakdown) window.SetReportProbe([&trace](std::string_view op) { trace.Note(op); });

  WindowStallWatch stall_watch(window);

  std::vector<double> shown;
  std::vector<double> handler;
  std::vector<double> console_process;
  std::vector<double> console_engine;
  std::vector<double> start;
  std::vector<double> engine;
  std::vector<double> repaint_wait;
  std::vector<double> stalls;
  int rows = 0;
  int status = 0;
  const auto one_run = [&](int run) {
    const ConsoleRun console =
        options.cli.isEmpty() ? ConsoleRun{}
                              : RunConsole(options.cli, options.rebus, options.allow_leading_zeros);
    // The window settles (its paints of the last run are done) before the click.
    application.processEvents();
    // Cleared only after the pending events are handled, so late paints of the run before cannot
    // enter this one's log.
    paints.Clear();
    trace.Clear();
    stall_watch.Reset();
    const Clock::time_point click = Clock::now();
    solve.click();
    // `click` calls the connected slots directly, so this is when the handler gave control back,
    // which may be before or after the final paint.
    const Clock::time_point returned = Clock::now();
    std::optional<Clock::time_point> drawn;
    // Paints handled during the click may already satisfy this, and then no events are processed
    // here. Otherwise events are handled until all three controls are up to date or 60 seconds
    // have passed since the click.
    while (!(drawn = paints.FinalShown()) && MillisecondsBetween(click, Clock::now()) < 60'000) {
      application.processEvents(QEventLoop::AllEvents);
    }
    rows = list.model()->rowCount();
    if (!drawn) {
      std::fprintf(stderr, "run %d: the final results were never painted\n", run);
      status = 1;
      return;
    }
    shown.push_back(MillisecondsBetween(click, *drawn));
    handler.push_back(MillisecondsBetween(click, returned));
    stalls.push_back(static_cast<double>(stall_watch.longest()));
    std::printf("run %d: lines %d, shown %.2f ms, handler returned %.2f ms, stall %lld ms", run,
                rows, shown.back(), handler.back(), stall_watch.longest());
    if (console.process_ms >= 0) {
      console_process.push_back(console.process_ms);
      console_engine.push_back(console.engine_ms);
      std::printf("; console process %.2f ms, engine %.0f ms", console.process_ms,
                  console.engine_ms);
    }
    if (options.breakdown) {
      const RunTrace::Parts parts = trace.Since(click);
      start.push_back(parts.start_ms);
      engine.push_back(parts.engine_ms);
      repaint_wait.push_back(parts.repaint_wait_ms);
      std::printf("; to the first report %.2f ms, run to caption %.2f ms, repaints %.2f ms",
                  parts.start_ms, parts.engine_ms, parts.repaint_wait_ms);
    }
    std::printf("\n");
  };

  // Runs from inside the event loop, 200 ms after it is asked for, so the window has time to
  // appear before the first click.
  QTimer::singleShot(200, [&] {
    for (int run = 1; run <= options.runs && status == 0; ++run) one_run(run);
    if (status == 0) {
      // The stall is the worst over all runs, while the other times are medians.
      std::printf(
          "median of %d: %s lines %d, shown %.2f ms, handler returned %.2f ms, longest stall "
          "%.0f ms",
          options.runs, options.rebus.toUtf8().constData(), rows, Median(shown), Median(handler),
          *std::max_element(stalls.begin(), stalls.end()));
      if (!console_process.empty()) {
        std::printf(", console process %.2f ms, console engine %.0f ms", Median(console_process),
                    Median(console_engine));
      }
      if (options.breakdown) {
        std::printf(", to the first report %.2f ms, run to caption %.2f ms, repaints %.2f ms",
                    Median(start), Median(engine), Median(repaint_wait));
      }
      std::printf("\n");
    }
    std::fflush(stdout);
    // Makes `exec` below return this status, which becomes the function's result.
    application.exit(status);
  });
  // Blocks until the timer's lambda calls `exit`, which keeps the locals it captured by reference
  // alive while it runs.
  return application.exec();
}

}  // namespace tsifroslov
