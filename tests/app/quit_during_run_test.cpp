// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program's way out while a run lasts: closing the last window (argument "close") or
// quitting the application itself (argument "quit") ends the run's event loop; the run must stop
// at once, its handler return and the program end.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>

#include "app/application_setup.h"
#include "app/main_window.h"
#include "long_run.h"

namespace {

template <typename Control>
Control* Find(QWidget& window, const char* name) {
  return window.findChild<Control*>(QString::fromLatin1(name));
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool quit = argc > 1 && std::strcmp(argv[1], "quit") == 0;
  QApplication application(argc, argv);
  tsifroslov::SetUpApplication(application);
  tsifroslov::TfrmMain window;
  window.show();
  auto* status = Find<QLabel>(window, "lblStatus");
  Find<QCheckBox>(window, "chbLeadNil")->setChecked(false);
  Find<QLineEdit>(window, "txtRebus")->setText(tsifroslov::LongRebus());

  bool ended_during_run = false;
  bool handler_returned = false;
  // The run repaints the window at once when its search begins and waits for that repaint,
  // so the way out comes before the search has gone far, however fast the engine is.
  struct OnSearch : QObject {
    std::function<void()> action;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) action();
      return false;
    }
  } on_search;
  QElapsedTimer since_end;
  on_search.action = [&] {
    if (ended_during_run || status->text() != u"Статус: Подбор решений") return;
    ended_during_run = window.RunInProgress();
    since_end.start();
    if (quit) {
      QCoreApplication::quit();
    } else {
      window.close();
    }
  };
  window.installEventFilter(&on_search);
  QTimer::singleShot(0, [&] {
    Find<QPushButton>(window, "btnSolve")->click();
    handler_returned = true;
  });
  application.exec();
  const qint64 elapsed = since_end.isValid() ? since_end.elapsed() : -1;

  const bool stopped_early = status->text() == u"Статус: Подбор решений";
  std::printf("%s during run: %d, handler returned: %d, stopped early: %d, %lld ms after it\n",
              quit ? "quit" : "closed", ended_during_run, handler_returned, stopped_early,
              static_cast<long long>(elapsed));
  // The run lasts minutes; ten seconds is far more than stopping it takes.
  const bool ok = ended_during_run && handler_returned && stopped_early && elapsed >= 0 &&
                  elapsed < 10'000 && !window.RunInProgress();
  std::printf(ok ? "1 passed, 0 failed\n" : "0 passed, 1 failed\n");
  return ok ? 0 : 1;
}
