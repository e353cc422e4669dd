// SPDX-License-Identifier: GPL-3.0-or-later
// One run in the real window, measured from inside the process: the lines it lists, the
// resident memory after it, the longest time the window's thread went without handling its
// events meanwhile, and, with --copy, the peak memory of «Копировать все». With `time` it
// solves the rebus several times as a user does, each time after one run of the console
// program on the same rebus, and reports how long each took (see window_solve_timing.h). Run it
// under an X server (xvfb-run) on the release build:
//   window_run_probe compose АБВГДЕЖЗИК --copy
//   window_run_probe solve abcde+fghij=fghij+abcde --allow-leading-zeros
//   window_run_probe time 'SEND+MORE=MONEY' --runs 9 --cli build/src/cli/tsifroslov-cli

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/application_setup.h"
#include "app/main_window.h"
#include "window_run_probe_timing.h"
#include "window_stall_watch.h"

namespace {

// A field of /proc/self/status in MB.
double StatusMegabytes(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field)) {
      return line.mid(static_cast<qsizetype>(std::strlen(field)))
                 .trimmed()
                 .split(' ')[0]
                 .toDouble() /
             1024.0;
    }
  }
  return -1;
}

void ResetPeak() {
  QFile clear_refs(QStringLiteral("/proc/self/clear_refs"));
  if (clear_refs.open(QIODevice::WriteOnly)) clear_refs.write("5");
}

template <typename Control>
Control* Find(QWidget& window, const char* name) {
  return window.findChild<Control*>(QString::fromLatin1(name));
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: window_run_probe solve|compose TEXT [--allow-leading-zeros] [--copy]\n"
                 "       window_run_probe time REBUS [--allow-leading-zeros] [--runs N] "
                 "[--cli TSIFROSLOV_CLI] [--breakdown]\n");
    return 2;
  }
  if (std::strcmp(argv[1], "time") == 0) {
    tsifroslov::SolveTimingOptions options;
    options.rebus = QString::fromUtf8(argv[2]);
    for (int i = 3; i < argc; ++i) {
      const bool has_value = i + 1 < argc;
      if (std::strcmp(argv[i], "--allow-leading-zeros") == 0) {
        options.allow_leading_zeros = true;
      } else if (std::strcmp(argv[i], "--breakdown") == 0) {
        options.breakdown = true;
      } else if (std::strcmp(argv[i], "--runs") == 0 && has_value) {
        options.runs = std::max(1, std::atoi(argv[++i]));
      } else if (std::strcmp(argv[i], "--cli") == 0 && has_value) {
        options.cli = QString::fromLocal8Bit(argv[++i]);
      } else {
        std::fprintf(stderr, "window_run_probe: unknown option %s\n", argv[i]);
        return 2;
      }
    }
    QApplication application(argc, argv);
    tsifroslov::SetUpApplication(application);
    tsifroslov::TfrmMain window;
    window.show();
    return tsifroslov::TimeSolves(application, window, options);
  }
  const bool compose = std::strcmp(argv[1], "compose") == 0;
  const QString text = QString::fromUtf8(argv[2]);
  bool copy = false;
  bool leading_zeros = false;
  for (int i = 3; i < argc; ++i) {
    copy = copy || std::strcmp(argv[i], "--copy") == 0;
    leading_zeros = leading_zeros || std::strcmp(argv[i], "--allow-leading-zeros") == 0;
  }
  QApplication application(argc, argv);
  tsifroslov::SetUpApplication(application);
  tsifroslov::TfrmMain window;
  window.show();
  const double rss_before = StatusMegabytes("VmRSS:");

  auto* pages = Find<QTabWidget>(window, "pclMain");
  pages->setCurrentIndex(compose ? 1 : 0);
  Find<QLineEdit>(window, compose ? "edtToCreate" : "txtRebus")->setText(text);
  Find<QCheckBox>(window, "chbLeadNil")->setChecked(!leading_zeros);
  auto* list = Find<QAbstractItemView>(window, compose ? "lstCAnswer" : "lstAnswer");

  tsifroslov::WindowStallWatch stalls(window);

  QElapsedTimer run_time;
  QTimer::singleShot(200, [&] {
    run_time.start();
    ResetPeak();
    Find<QPushButton>(window, compose ? "btnGoCreate" : "btnSolve")->click();
    const qint64 run_ms = run_time.elapsed();
    stalls.Stop();
    const int lines = list->model()->rowCount();
    // Scrolling to the end and selecting the last row.
    QElapsedTimer to_end;
    to_end.start();
    list->scrollToBottom();
    list->setCurrentIndex(list->model()->index(lines - 1, 0));
    application.processEvents();
    const qint64 to_end_ms = to_end.elapsed();
    std::printf("lines %d, run %lld ms, longest stall of the window's thread %lld ms\n", lines,
                static_cast<long long>(run_ms), stalls.longest());
    std::printf("resident before %.1f MB, after the run %.1f MB, peak during the run %.1f MB\n",
                rss_before, StatusMegabytes("VmRSS:"), StatusMegabytes("VmHWM:"));
    std::printf("scroll to the end and select the last row: %lld ms\n",
                static_cast<long long>(to_end_ms));
    if (copy) {
      ResetPeak();
      const double rss = StatusMegabytes("VmRSS:");
      QElapsedTimer copy_time;
      copy_time.start();
      Find<QPushButton>(window, compose ? "btnCCopyAll" : "btnRCopyAll")->click();
      const qint64 copy_ms = copy_time.elapsed();
      const double peak = StatusMegabytes("VmHWM:");
      const double after = StatusMegabytes("VmRSS:");
      const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
      const qsizetype bytes = mime != nullptr ? mime->data(QStringLiteral("text/plain")).size() : 0;
      std::printf(
          "copy all: %lld ms, clipboard text %.1f MB, resident before %.1f MB, peak %.1f MB, "
          "after %.1f MB\n",
          static_cast<long long>(copy_ms), static_cast<double>(bytes) / 1048576.0, rss, peak,
          after);
    }
    application.quit();
  });
  return application.exec();
}
