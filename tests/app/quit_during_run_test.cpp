// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program's way out while a run lasts: closing the last window makes the application
// quit under the run's event loop; the run must stop, its handler return and the program end.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/application_setup.h"
#include "app/main_window.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  tsifroslov::SetUpApplication(application);
  tsifroslov::TfrmMain window;
  window.show();
  window.chbLeadNil->setChecked(false);
  // Ten letters with leading zeros allowed: a run far longer than this test.
  window.txtRebus->setText(QStringLiteral("abcde*fghij+jihgf*edcba+abcdefghij=jihgfedcba*aj+bi"));

  bool closed_during_run = false;
  bool handler_returned = false;
  // The run repaints the window at once when its search begins and waits for that repaint,
  // so the close comes before the search has gone far, however fast the engine is.
  struct CloseOnSearch : QObject {
    std::function<void()> action;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) action();
      return false;
    }
  } close_on_search;
  close_on_search.action = [&] {
    if (closed_during_run || window.lblStatus->text() != u"Статус: Подбор решений") return;
    closed_during_run = window.RunInProgress();
    window.close();
  };
  window.installEventFilter(&close_on_search);
  QTimer::singleShot(0, [&] {
    window.btnSolve->click();
    handler_returned = true;
  });
  QElapsedTimer clock;
  clock.start();
  application.exec();
  const qint64 elapsed = clock.elapsed();

  const bool stopped_early = window.lblStatus->text() == u"Статус: Подбор решений";
  std::printf("closed during run: %d, handler returned: %d, stopped early: %d, %lld ms\n",
              closed_during_run, handler_returned, stopped_early, static_cast<long long>(elapsed));
  // A generous guard against a run that went on; the stop itself is what is checked.
  const bool ok = closed_during_run && handler_returned && stopped_early && elapsed < 60'000 &&
                  !window.RunInProgress();
  std::printf(ok ? "1 passed, 0 failed\n" : "0 passed, 1 failed\n");
  return ok ? 0 : 1;
}
