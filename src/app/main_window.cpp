#include "app/main_window.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include "app/application_setup.h"
#include "app/handler_guard.h"
#include "app/label_sizing.h"
#include "rebus/composer.h"
#include "rebus/solver.h"
#include "rebus/text_routines.h"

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

int SelectedRow(const QListView* list) {
  const QModelIndexList rows = list->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void CopySelectedLine(const QListView* list, const ResultListModel& results) {
  const int row = SelectedRow(list);
  if (row < 0) return;
  QGuiApplication::clipboard()->setText(results.Line(row));
}

void CopyAllLines(const ResultListModel& results) {
  QGuiApplication::clipboard()->setText(results.AllLinesText());
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent), run_(this) {
  frmMain = this;
  setupUi(this);
  calculator_page_ = std::make_unique<PageReports>(PageControls{this,
                                                                lblStatus,
                                                                lblAddr2,
                                                                &calculator_results_,
                                                                prgProgress,
                                                                {txtRebus, btnSolve, chbLeadNil},
                                                                txtRebus},
                                                   run_);
  creator_page_ = std::make_unique<PageReports>(PageControls{this,
                                                             lblCStatus,
                                                             nullptr,
                                                             &creator_results_,
                                                             prgCProgress,
                                                             {edtToCreate, btnGoCreate},
                                                             edtToCreate},
                                                run_);
  calculator_output_ = std::make_unique<CalculatorReports>(*calculator_page_);
  creator_output_ = std::make_unique<CreatorReports>(*creator_page_);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(size());
  setWindowIcon(ApplicationIcon());
  lstAnswer->setModel(&calculator_results_);
  lstCAnswer->setModel(&creator_results_);
  Label1->setText(QStringLiteral(TSIFROSLOV_REBUS_HOST));
  Label2->setText(QStringLiteral(TSIFROSLOV_MAKER_MAIL));
  Label4->setText(QStringLiteral(TSIFROSLOV_MAKER_HOST));
  ApplyClassicLook();
  ConnectHandlers();
  FormCreate();
  // Typing can begin at once.
  txtRebus->setFocus();
}

TfrmMain::~TfrmMain() {
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::ApplyClassicLook() {
  setFont(ClassicFont(QStringLiteral("MS Sans Serif")));
  Memo1->setFont(ClassicFont(QStringLiteral("Tahoma")));
  // The help text sits on the page's colour, not on the usual edit-box colour.
  QPalette memo_palette = Memo1->palette();
  memo_palette.setColor(QPalette::Base, tstHelp->palette().color(QPalette::Window));
  Memo1->setPalette(memo_palette);
  for (QLabel* label : {lblAddr, lblStatus, lblAddr2, Label5, lblCStatus, lblCFound}) {
    FitLabelToText(label);
  }
  // Links are blue (the .ui underlines them and gives them the hand cursor).
  for (QLabel* link :
       {static_cast<QLabel*>(Label1), static_cast<QLabel*>(Label2), static_cast<QLabel*>(Label4)}) {
    QPalette link_palette = link->palette();
    link_palette.setColor(QPalette::WindowText, Qt::blue);
    link->setPalette(link_palette);
  }
  // The Help page's lines end at the right margin, whatever the configured addresses.
  for (QLabel* label : std::initializer_list<QLabel*>{Label1, Label2, Label3, Label4}) {
    FitLabelToText(label, LabelAnchor::Right);
  }
}

void TfrmMain::ConnectHandlers() {
  // Every handler runs inside the guard that shows a failure it does not catch.
  const auto guarded = [this](void (TfrmMain::*handler)()) {
    return [this, handler] { RunGuarded(this, [this, handler] { (this->*handler)(); }); };
  };
  connect(btnSolve, &QAbstractButton::clicked, this, guarded(&TfrmMain::btnSolveClick));
  connect(btnGoCreate, &QAbstractButton::clicked, this, guarded(&TfrmMain::btnGoCreateClick));
  connect(btnRCopy, &QAbstractButton::clicked, this, guarded(&TfrmMain::btnRCopyClick));
  connect(btnRCopyAll, &QAbstractButton::clicked, this, guarded(&TfrmMain::btnRCopyAllClick));
  connect(btnCCopy, &QAbstractButton::clicked, this, guarded(&TfrmMain::btnCCopyClick));
  connect(btnCCopyAll, &QAbstractButton::clicked, this, guarded(&TfrmMain::btnCCopyAllClick));
  connect(btnCCalc, &QAbstractButton::clicked, this, guarded(&TfrmMain::lstCAnswerDblClick));
  connect(Label1, &TLinkLabel::clicked, this, guarded(&TfrmMain::Label1Click));
  connect(Label2, &TLinkLabel::clicked, this, guarded(&TfrmMain::Label2Click));
  connect(Label4, &TLinkLabel::clicked, this, guarded(&TfrmMain::Label4Click));
  // A double click anywhere on the list counts, as on a classic list box.
  lstCAnswer->viewport()->installEventFilter(this);
}

void TfrmMain::FormCreate() {
  FitOuterHeight();
  // The one evaluator of the process: a second window shares it rather than replacing it.
  EnsureSharedEvaluator();
  pclMain->setCurrentWidget(tstCalculator);
}

void TfrmMain::FitOuterHeight() {
  // The platform window knows the frame as soon as the window manager has drawn it, before
  // Qt's own frame geometry catches up.
  const QWindow* native = windowHandle();
  const int frame_height = native != nullptr
                               ? native->frameMargins().top() + native->frameMargins().bottom()
                               : frameGeometry().height() - geometry().height();
  if (height() + frame_height != kOuterHeight) setFixedSize(width(), kOuterHeight - frame_height);
}

void TfrmMain::CentreOnScreen() {
  const QScreen* desktop = screen();
  if (desktop == nullptr) return;
  QRect frame = frameGeometry();
  frame.moveCenter(desktop->availableGeometry().center());
  move(frame.topLeft());
}

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitOuterHeight();
  if (!centred_) {
    centred_ = true;
    CentreOnScreen();
  }
}

bool TfrmMain::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // A window manager frames the window only once it is on the screen, and then moves or
  // activates it.
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::WindowActivate:
    case QEvent::Expose:
      FitOuterHeight();
      break;
    default:
      break;
  }
  return handled;
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
  // Enter reaches the window when the focused control does not use it itself (push buttons
  // press themselves); it presses the default button of the page that is showing.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (pclMain->currentWidget() == tstCalculator) {
      btnSolve->click();
      return;
    }
    if (pclMain->currentWidget() == tstCreator) {
      btnGoCreate->click();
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
  if (watched == lstCAnswer->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    RunGuarded(this, [this] { lstCAnswerDblClick(); });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmMain::RunOnPage(PageReports& page, const BackgroundRun::Job& job) {
  try {
    run_.Run(job, [&page] { page.Show(); });
  } catch (...) {
    page.UnlockAfterFailure();
    throw;
  }
}

void TfrmMain::btnSolveClick() {
  const std::string text = txtRebus->text().toStdString();
  const bool lead_nil = chbLeadNil->isChecked();
  RunOnPage(*calculator_page_, [&](const RunControl& control) {
    SolveRebus(text, lead_nil, EnsureSharedEvaluator(), *calculator_output_, control);
  });
}

void TfrmMain::btnGoCreateClick() {
  const std::string word = edtToCreate->text().toStdString();
  RunOnPage(*creator_page_,
            [&](const RunControl& control) { ComposeRebuses(word, *creator_output_, control); });
}

void TfrmMain::lstCAnswerDblClick() {
  const int row = SelectedRow(lstCAnswer);
  if (row < 0) return;
  pclMain->setCurrentWidget(tstCalculator);
  txtRebus->setText(creator_results_.Line(row));
  btnSolveClick();
}

void TfrmMain::btnRCopyClick() { CopySelectedLine(lstAnswer, calculator_results_); }

void TfrmMain::btnRCopyAllClick() { CopyAllLines(calculator_results_); }

void TfrmMain::btnCCopyClick() { CopySelectedLine(lstCAnswer, creator_results_); }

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
