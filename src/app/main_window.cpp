// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include <QTimer>

#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <new>

#include "app/application_setup.h"
#include "app/handler_guard.h"
#include "app/label_sizing.h"
#include "app/result_list_view.h"
#include "rebus/composer.h"
#include "rebus/solver.h"
#include "rebus/text_routines.h"
#include "ui_main_window.h"

namespace tsifroslov {

TfrmMain* frmMain = nullptr;

namespace {

constexpr int kOuterHeight = 480;
constexpr int kClassicFontPixels = 11;

// The classic 8-point face at its 11-pixel height, or the desktop's sans-serif font at the
// same height where that face is missing. The usual substitutes are wider than the classic
// face, so they are narrowed to keep the captions inside their controls.
QFont ClassicFont(const QString& family) {
  QFont font(family);
  font.setPixelSize(kClassicFontPixels);
  if (QFontInfo(font).family() != family) {
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(kClassicFontPixels);
    font.setStretch(QFont::SemiCondensed);
  }
  return font;
}

int SelectedRow(const QAbstractItemView* list) {
  const QModelIndexList rows = list->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void CopySelectedLine(const QAbstractItemView* list, const ResultListModel& results) {
  const int row = SelectedRow(list);
  if (row < 0) return;
  QGuiApplication::clipboard()->setText(results.Line(row));
}

// The text is built once, in UTF-8, and handed over as it is: no UTF-16 copy of it is made.
void CopyAllLines(const ResultListModel& results) {
  auto mime = std::make_unique<QMimeData>();
  const QByteArray text = results.AllLinesText();
  mime->setData(QStringLiteral("text/plain;charset=utf-8"), text);
  mime->setData(QStringLiteral("text/plain"), text);
  QGuiApplication::clipboard()->setMimeData(mime.release());
}

// The message of a run whose lines no longer fit into memory.
QString OutOfMemoryMessage(int kept_lines) {
  return QStringLiteral("Недостаточно памяти: список сохранил первые %1 строк, поиск остановлен.")
      .arg(kept_lines);
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TfrmMain>()), run_(this) {
  frmMain = this;
  ui_->setupUi(this);
  calculator_page_ =
      std::make_unique<PageReports>(PageControls{this,
                                                 ui_->lblStatus,
                                                 ui_->lblAddr2,
                                                 &calculator_results_,
                                                 ui_->prgProgress,
                                                 {ui_->txtRebus, ui_->btnSolve, ui_->chbLeadNil},
                                                 ui_->txtRebus},
                                    run_);
  creator_page_ = std::make_unique<PageReports>(PageControls{this,
                                                             ui_->lblCStatus,
                                                             nullptr,
                                                             &creator_results_,
                                                             ui_->prgCProgress,
                                                             {ui_->edtToCreate, ui_->btnGoCreate},
                                                             ui_->edtToCreate},
                                                run_);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(size());
  setWindowIcon(ApplicationIcon());
  ui_->lstAnswer->setModel(&calculator_results_);
  ui_->lstCAnswer->setModel(&creator_results_);
  ui_->Label1->setText(QStringLiteral(TSIFROSLOV_REBUS_HOST));
  ui_->Label2->setText(QStringLiteral(TSIFROSLOV_MAKER_MAIL));
  ui_->Label4->setText(QStringLiteral(TSIFROSLOV_MAKER_HOST));
  ApplyClassicLook();
  NameForAssistiveTools();
  ConnectHandlers();
  FormCreate();
  // Typing can begin at once.
  ui_->txtRebus->setFocus();
}

TfrmMain::~TfrmMain() {
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::ApplyClassicLook() {
  setFont(ClassicFont(QStringLiteral("MS Sans Serif")));
  ui_->Memo1->setFont(ClassicFont(QStringLiteral("Tahoma")));
  // The help text sits on the page's colour, not on the usual edit-box colour.
  QPalette memo_palette = ui_->Memo1->palette();
  memo_palette.setColor(QPalette::Base, ui_->tstHelp->palette().color(QPalette::Window));
  ui_->Memo1->setPalette(memo_palette);
  for (QLabel* label : {ui_->lblAddr, ui_->lblStatus, ui_->lblAddr2, ui_->Label5, ui_->lblCStatus,
                        ui_->lblCFound}) {
    FitLabelToText(label);
  }
  // Links are blue (the .ui underlines them and gives them the hand cursor).
  for (QLabel* link : {static_cast<QLabel*>(ui_->Label1), static_cast<QLabel*>(ui_->Label2),
                       static_cast<QLabel*>(ui_->Label4)}) {
    QPalette link_palette = link->palette();
    link_palette.setColor(QPalette::WindowText, Qt::blue);
    link->setPalette(link_palette);
  }
  // The Help page's lines end at the right margin, whatever the configured addresses.
  for (QLabel* label :
       std::initializer_list<QLabel*>{ui_->Label1, ui_->Label2, ui_->Label3, ui_->Label4}) {
    FitLabelToText(label, LabelAnchor::Right);
  }
}

void TfrmMain::NameForAssistiveTools() {
  // The input boxes are named by the labels beside them; the lists, bars and the help text have
  // no label of their own.
  ui_->lblAddr->setBuddy(ui_->txtRebus);
  ui_->Label5->setBuddy(ui_->edtToCreate);
  ui_->lstAnswer->setAccessibleName(QStringLiteral("Найденные решения ребуса"));
  ui_->lstCAnswer->setAccessibleName(QStringLiteral("Составленные ребусы"));
  ui_->prgProgress->setAccessibleName(QStringLiteral("Ход решения"));
  ui_->prgCProgress->setAccessibleName(QStringLiteral("Ход составления"));
  ui_->Memo1->setAccessibleName(QStringLiteral("Справка"));
}

void TfrmMain::SetReportProbe(const PageReports::Probe& probe) {
  calculator_page_->SetProbe(probe);
  creator_page_->SetProbe(probe);
}

void TfrmMain::ConnectHandlers() {
  // Every handler runs inside the guard that shows a failure it does not catch.
  const auto guarded = [this](void (TfrmMain::*handler)()) {
    return [this, handler] { RunGuarded(this, [this, handler] { (this->*handler)(); }); };
  };
  connect(ui_->btnSolve, &QAbstractButton::clicked, this, guarded(&TfrmMain::btnSolveClick));
  connect(ui_->btnGoCreate, &QAbstractButton::clicked, this, guarded(&TfrmMain::btnGoCreateClick));
  connect(ui_->btnRCopy, &QAbstractButton::clicked, this, guarded(&TfrmMain::btnRCopyClick));
  connect(ui_->btnRCopyAll, &QAbstractButton::clicked, this, guarded(&TfrmMain::btnRCopyAllClick));
  connect(ui_->btnCCopy, &QAbstractButton::clicked, this, guarded(&TfrmMain::btnCCopyClick));
  connect(ui_->btnCCopyAll, &QAbstractButton::clicked, this, guarded(&TfrmMain::btnCCopyAllClick));
  connect(ui_->btnCCalc, &QAbstractButton::clicked, this, guarded(&TfrmMain::lstCAnswerDblClick));
  connect(ui_->Label1, &TLinkLabel::clicked, this, guarded(&TfrmMain::Label1Click));
  connect(ui_->Label2, &TLinkLabel::clicked, this, guarded(&TfrmMain::Label2Click));
  connect(ui_->Label4, &TLinkLabel::clicked, this, guarded(&TfrmMain::Label4Click));
  // A double click anywhere on the list counts, as on a classic list box.
  ui_->lstCAnswer->viewport()->installEventFilter(this);
}

void TfrmMain::FormCreate() {
  FitOuterHeight();
  // The one evaluator of the process: a second window shares it rather than replacing it.
  EnsureSharedEvaluator();
  ui_->pclMain->setCurrentWidget(ui_->tstCalculator);
}

QMargins TfrmMain::FrameMargins() const {
  // The platform window knows the frame as soon as the window manager has drawn it, before
  // Qt's own frame geometry catches up.
  const QWindow* native = windowHandle();
  if (native != nullptr) return native->frameMargins();
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

void TfrmMain::FitOuterHeight() {
  const QMargins margins = FrameMargins();
  const int frame_height = margins.top() + margins.bottom();
  if (height() + frame_height != kOuterHeight) setFixedSize(width(), kOuterHeight - frame_height);
}

void TfrmMain::CentreOnScreen() {
  const QScreen* desktop = screen();
  if (desktop == nullptr) return;
  const QMargins margins = FrameMargins();
  QRect outer(QPoint(0, 0), size().grownBy(margins));
  outer.moveCenter(desktop->availableGeometry().center());
  centred_frame_height_ = margins.top() + margins.bottom();
  move(outer.topLeft());
}

void TfrmMain::CentreAgainIfFramed() {
  const QMargins margins = FrameMargins();
  if (centred_frame_height_ >= 0 && margins.top() + margins.bottom() != centred_frame_height_) {
    CentreOnScreen();
  }
}

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitOuterHeight();
  if (centred_frame_height_ >= 0) return;
  CentreOnScreen();
  // A window manager may report the frame some time after the last event it sends the window,
  // and on a busy machine seconds later: the frame is looked for for up to 30 s, and once it is
  // known, for one more second in case it still changes.
  frame_checks_left_ = 300;
  const auto check = [this](const auto& again) -> void {
    FitOuterHeight();
    CentreAgainIfFramed();
    const QMargins margins = FrameMargins();
    if (margins.top() + margins.bottom() > 0) frame_checks_left_ = std::min(frame_checks_left_, 10);
    if (--frame_checks_left_ > 0) QTimer::singleShot(100, this, [again] { again(again); });
  };
  QTimer::singleShot(100, this, [check] { check(check); });
}

bool TfrmMain::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // A window manager frames the window only once it is on the screen, and then moves or
  // activates it.
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::WindowActivate:
    case QEvent::Expose: {
      FitOuterHeight();
      // Under a window manager the frame is known only after the first centring.
      CentreAgainIfFramed();
      break;
    }
    default:
      break;
  }
  return handled;
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
  // Enter reaches the window when the focused control does not use it itself (push buttons
  // press themselves); it presses the default button of the page that is showing.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (ui_->pclMain->currentWidget() == ui_->tstCalculator) {
      ui_->btnSolve->click();
      return;
    }
    if (ui_->pclMain->currentWidget() == ui_->tstCreator) {
      ui_->btnGoCreate->click();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  run_.RequestStop();
  QWidget::closeEvent(event);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->lstCAnswer->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    RunGuarded(this, [this] { lstCAnswerDblClick(); });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmMain::RunOnPage(PageReports& page, const ResultListModel& results,
                         const BackgroundRun::Job& job) {
  const auto show = [&page](bool run_ended) {
    page.Show(run_ended ? PageReports::Moment::kRunEnded : PageReports::Moment::kDuringRun);
  };
  try {
    run_.Run(job, show);
  } catch (const std::bad_alloc&) {
    // The lines found so far stay; the run says why it stopped.
    page.UnlockAfterFailure();
    ShowErrorBox(this, OutOfMemoryMessage(results.Count()), QStringLiteral("Ошибка!"));
  } catch (...) {
    page.UnlockAfterFailure();
    throw;
  }
}

void TfrmMain::btnSolveClick() {
  const std::string text = ui_->txtRebus->text().toStdString();
  const bool lead_nil = ui_->chbLeadNil->isChecked();
  calculator_page_->SetCodecMaker([text] { return std::make_shared<SolutionRowCodec>(text); });
  RunOnPage(*calculator_page_, calculator_results_, [&](const RunControl& control) {
    SolveRebus(text, lead_nil, EnsureSharedEvaluator(), *calculator_page_, control);
  });
}

void TfrmMain::btnGoCreateClick() {
  const std::string word = ui_->edtToCreate->text().toStdString();
  creator_page_->SetCodecMaker([word] { return std::make_shared<ComposedRowCodec>(word); });
  RunOnPage(*creator_page_, creator_results_,
            [&](const RunControl& control) { ComposeRebuses(word, *creator_page_, control); });
}

void TfrmMain::lstCAnswerDblClick() {
  const int row = SelectedRow(ui_->lstCAnswer);
  if (row < 0) return;
  ui_->pclMain->setCurrentWidget(ui_->tstCalculator);
  ui_->txtRebus->setText(creator_results_.Line(row));
  btnSolveClick();
}

void TfrmMain::btnRCopyClick() { CopySelectedLine(ui_->lstAnswer, calculator_results_); }

void TfrmMain::btnRCopyAllClick() { CopyAllLines(calculator_results_); }

void TfrmMain::btnCCopyClick() { CopySelectedLine(ui_->lstCAnswer, creator_results_); }

void TfrmMain::btnCCopyAllClick() { CopyAllLines(creator_results_); }

void TfrmMain::Label1Click() {
  QDesktopServices::openUrl(QUrl(QStringLiteral("http://" TSIFROSLOV_REBUS_HOST "/")));
}

void TfrmMain::Label4Click() {
  QDesktopServices::openUrl(QUrl(QStringLiteral("http://" TSIFROSLOV_MAKER_HOST "/")));
}

void TfrmMain::Label2Click() {
  QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:" TSIFROSLOV_MAKER_MAIL)));
}

}  // namespace tsifroslov
