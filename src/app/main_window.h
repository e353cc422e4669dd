// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QWidget>
#include <memory>

#include "app/background_run.h"
#include "app/page_reports.h"
#include "app/result_list_model.h"

namespace Ui {
class TfrmMain;
}

namespace tsifroslov {

// The program's one window: the Calculator page drives the rebus solver, the Creator page the
// rebus composer, and the Help page shows the help text and the links. The controls come from
// main_window.ui and carry their names there as object names.
class TfrmMain : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  void FormCreate();
  void Label1Click();
  void Label2Click();
  void btnSolveClick();
  void Label4Click();
  void btnGoCreateClick();
  void lstCAnswerDblClick();
  void btnRCopyClick();
  void btnRCopyAllClick();
  void btnCCopyClick();
  void btnCCopyAllClick();

  ResultListModel& CalculatorResults() { return calculator_results_; }
  ResultListModel& CreatorResults() { return creator_results_; }
  bool RunInProgress() const { return run_.Running(); }
  // A seam for tests: called with each output operation of both pages before it is carried out.
  void SetReportProbe(const PageReports::Probe& probe);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyClassicLook();
  void NameForAssistiveTools();
  void ConnectHandlers();
  // Whatever the frame of the window manager, the window is 480 pixels high from the top of
  // its title bar to the bottom of its frame.
  void FitOuterHeight();
  QMargins FrameMargins() const;
  // Centred with the window manager's frame, once that frame is known.
  void CentreOnScreen();
  // Centres again once the window manager's frame is known (its height differs from the one
  // the window was centred with); a move by the user leaves the frame as it is.
  void CentreAgainIfFramed();
  // Runs `job` reporting to `page`; a run that fails part-way leaves the page usable, and one
  // that runs out of memory keeps the lines it has in `results` and says so.
  void RunOnPage(PageReports& page, const ResultListModel& results, const BackgroundRun::Job& job);

  std::unique_ptr<Ui::TfrmMain> ui_;
  ResultListModel calculator_results_;
  ResultListModel creator_results_;
  BackgroundRun run_;
  // Made once the controls exist.
  std::unique_ptr<PageReports> calculator_page_;
  std::unique_ptr<PageReports> creator_page_;
  // The frame height the window was last centred with; -1 before it is shown.
  int centred_frame_height_ = -1;
  // The frame may become known without an event to the window: it is looked at for a while
  // after the window is first shown.
  int frame_checks_left_ = 0;
};

// The one window of the program, set as soon as its construction begins.
extern TfrmMain* frmMain;

}  // namespace tsifroslov
