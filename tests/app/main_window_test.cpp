// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as its user meets it: the start state, the layout, the runs of both pages
// with their reports, the hand-off from the composer to the solver, the copy commands, the
// error boxes, the Help page, the links and closing the window during a run.

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <clocale>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "app/application_setup.h"
#include "app/main_window.h"
#include "long_run.h"
#include "rebus/text_routines.h"

namespace tsifroslov {

namespace {

// Drives a real, visible TfrmMain with synthetic keys and clicks and compares its controls, result
// models, title and clipboard with the expected state. A click that starts a run returns only
// after the run has ended, so the tests check its outcome on the next lines. What happens inside
// that click is reached in two ways: OnPaint acts while the search is going, and BoxCloser answers
// message boxes from a timer. The window is made anew for every test and data row, but the
// clipboard, the style and the shared evaluator belong to the process.
const QString kCalculatorStart = QStringLiteral("Статус: Ввод ребуса");
const QString kCreatorStart = QStringLiteral("Статус: Ввод слова");
const QString kHeaderStart = QStringLiteral("Найденные решения:");
// Both pages show this same status after a refusal, the page that takes a word included.
const QString kRefused = QStringLiteral("Статус: Проверьте ввод ребуса!");

// The window's controls, found by their object names.
struct Controls {
  explicit Controls(QWidget& window) : window_(window) {}

  // Searches all descendants, so a control is found on whichever page it sits. A missing name or a
  // wrong type ends the program through qFatal with the name in the message; therefore the
  // pointers below are not null and the tests use them unchecked.
  template <typename Control>
  Control* Find(const char* name) const {
    auto* control = window_.findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) qFatal("no control %s", name);
    return control;
  }

 private:
  // Has to stay above the pointers: members are initialised in the order of their declaration, and
  // the initialiser of each pointer calls Find, which reads this reference.
  QWidget& window_;

 public:
  // The pointers are borrowed from the window and hold only while it lives. The string is what the
  // lookup uses, so a control renamed in the form needs its string changed here, even though the
  // member itself may keep its name.
  QTabWidget* const pclMain = Find<QTabWidget>("pclMain");
  QWidget* const tstCalculator = Find<QWidget>("tstCalculator");
  QWidget* const tstCreator = Find<QWidget>("tstCreator");
  QWidget* const tstHelp = Find<QWidget>("tstHelp");
  QLabel* const lblAddr = Find<QLabel>("lblAddr");
  QLineEdit* const txtRebus = Find<QLineEdit>("txtRebus");
  QCheckBox* const chbLeadNil = Find<QCheckBox>("chbLeadNil");
  QProgressBar* const prgProgress = Find<QProgressBar>("prgProgress");
  QLabel* const lblStatus = Find<QLabel>("lblStatus");
  QPushButton* const btnSolve = Find<QPushButton>("btnSolve");
  QLabel* const lblAddr2 = Find<QLabel>("lblAddr2");
  QFrame* const Bevel1 = Find<QFrame>("Bevel1");
  QLabel* const Label3 = Find<QLabel>("Label3");
  QLabel* const Label2 = Find<QLabel>("Label2");
  QLabel* const Label1 = Find<QLabel>("Label1");
  QLabel* const Label4 = Find<QLabel>("Label4");
  QLineEdit* const edtToCreate = Find<QLineEdit>("edtToCreate");
  QLabel* const Label5 = Find<QLabel>("Label5");
  QPushButton* const btnGoCreate = Find<QPushButton>("btnGoCreate");
  QLabel* const lblCStatus = Find<QLabel>("lblCStatus");
  QProgressBar* const prgCProgress = Find<QProgressBar>("prgCProgress");
  QLabel* const lblCFound = Find<QLabel>("lblCFound");
  QPlainTextEdit* const Memo1 = Find<QPlainTextEdit>("Memo1");
  QAbstractItemView* const lstCAnswer = Find<QAbstractItemView>("lstCAnswer");
  QAbstractItemView* const lstAnswer = Find<QAbstractItemView>("lstAnswer");
  QPushButton* const btnRCopy = Find<QPushButton>("btnRCopy");
  QPushButton* const btnRCopyAll = Find<QPushButton>("btnRCopyAll");
  QPushButton* const btnCCopy = Find<QPushButton>("btnCCopy");
  QPushButton* const btnCCopyAll = Find<QPushButton>("btnCCopyAll");
  QPushButton* const btnCCalc = Find<QPushButton>("btnCCalc");
};

// What an application-modal message box showed before the test closed it with OK.
struct SeenBox {
  // Counts the boxes closed so far, while the other fields describe the latest one only. Tests
  // therefore check for a count of 1 before they trust the rest.
  int count = 0;
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool ok_has_icon = false;
  // Kept for comparison with the expected parent window; it is not owned.
  QWidget* owner = nullptr;
};

// Watches for message boxes while it exists and closes each one with its OK button.
class BoxCloser {
 public:
  // A modal box runs an event loop of its own inside the click that opened it, so the test cannot
  // go on until the box closes. The timer fires within that loop and closes it. For this the
  // object must exist before the click that may raise a box.
  BoxCloser() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // Another modal widget, or a box that is not on screen yet, is left for a later tick, 10 ms
      // on.
      if (box == nullptr || !box->isVisible()) return;
      // The values are read while the box is still open. The click then hides it, so later ticks
      // skip it and one box adds one to the count. This relies on the box having an OK button, as
      // without one it would stay open and be counted at each tick.
      ++seen.count;
      seen.caption = box->windowTitle();
      seen.text = box->text();
      seen.icon = box->icon();
      seen.buttons = box->standardButtons();
      seen.owner = box->parentWidget();
      if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        seen.ok_has_icon = !ok->icon().isNull();
        ok->click();
      }
    });
    poll_.start(10);
  }

  SeenBox seen;

 private:
  // The connected lambda uses `this` and writes to `seen`. Being declared after `seen`, the timer
  // is destroyed first, so no tick can reach a record that is already gone.
  QTimer poll_;
};

// Calls `action` whenever `window` itself is painted. A run repaints the window at once when
// its search begins, while the run waits for the repaint: so an action on the status that the
// search shows happens before the search has gone far, however fast the engine is.
class OnPaint : public QObject {
 public:
  // The filter is set on the window alone, so repaints of its child controls do not call the
  // action. The window is not owned and must outlive this object; in the tests this object is a
  // local and the window goes later, in cleanup().
  OnPaint(QWidget* window, std::function<void()> action)
      : window_(window), action_(std::move(action)) {
    window_->installEventFilter(this);
  }
  ~OnPaint() override { window_->removeEventFilter(this); }

 protected:
  // The action runs before the window handles the paint, and returning false lets the painting go
  // on as usual. An action that sends input can cause further paints and so be entered again; the
  // tests guard against that with a flag.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Paint) action_();
    return false;
  }

 private:
  QWidget* window_;
  std::function<void()> action_;
};

// Gives dialog buttons their icons, as some desktops do, so that a box that must show none is
// put to the test.
class ButtonsWithIcons : public QProxyStyle {
 public:
  // Answers one hint itself and passes the others to the base style, so the look of the controls,
  // which the geometry tests depend on, stays that of the base.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

// Collects the addresses that the window asks the desktop to open, in the order of the requests,
// so that no browser or mail program starts. QDesktopServices calls its handler by method name,
// which is why `open` is a slot and must match the string "open" given at registration.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;

 public slots:
  void open(const QUrl& url) { urls.append(url); }
};

// Copies the lines out of the model, so the result stays as it was when later runs change the
// list.
QStringList LinesOf(const ResultListModel& model) {
  QStringList lines;
  for (int row = 0; row < model.Count(); ++row) lines.append(model.Line(row));
  return lines;
}

// Puts lines into a list without a run: they are gathered in one batch as UTF-8 and handed over in
// a single call. Tests use it to have known earlier content in place.
void AppendLines(ResultListModel& model, const QStringList& lines) {
  ResultRows batch;
  for (const QString& line : lines) batch.Append(line.toStdString());
  model.AppendBatch(batch);
}

// visualRect answers in viewport coordinates, so the click goes to the viewport rather than to the
// list. Nothing scrolls here: the row must exist and lie in the visible part, and its page should
// be the one showing.
void ClickRow(QAbstractItemView* list, int row) {
  const QRect rect = list->visualRect(list->model()->index(row, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// A plain click comes first, so the row is already selected when the double click arrives; the
// hand-off to the solver works on the selected line.
void DoubleClickRow(QAbstractItemView* list, int row) {
  const QRect rect = list->visualRect(list->model()->index(row, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Gives -1 when nothing is selected. The lists allow a single selection, which the layout test
// checks, so the first entry is the only one.
int SelectedRow(const QAbstractItemView* list) {
  const QModelIndexList rows = list->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

}  // namespace

// QtTest runs the private slots as tests in the order of their declaration. A slot named with
// `_data` fills the table for the slot of the same name, which then runs once per row. init() and
// cleanup() surround each of those runs, so a row starts with a fresh window, but it can still
// find on the clipboard what an earlier test put there.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void startState();
  void layoutFollowsForm_data();
  void layoutFollowsForm();
  void tabOrderFollowsPages();
  void windowHasFixedSizeAndOuterHeight();
  void fontsIconAndLinkLook();
  void solveThroughEnterShowsResult();
  void decimalMarksReadTheSameUnderTheUsersLocale();
  void windowShowsRunButTakesNoInput();
  void enterPressesTheShowingPagesDefault_data();
  void enterPressesTheShowingPagesDefault();
  void composeAndHandOffToSolver();
  void handOffWithoutSelectionDoesNothing();
  void copyCommands_data();
  void copyCommands();
  void refusedInputShowsErrorBox_data();
  void refusedInputShowsErrorBox();
  void switchingPagesKeepsEveryControl();
  void longPasteIsKeptWhole();
  void helpTextIsExactAndReadOnly();
  void linkLabelsOpenTheirTargets();
  void closingDuringRunStopsIt();
  void controlsHaveAccessibleNames();
  void qtTextsAreRussian();
  void defaultButtonsKeepTheirLook();
  void runFailingPartWayLeavesPageUsable_data();
  void runFailingPartWayLeavesPageUsable();

 private:
  // Made in init() and deleted in cleanup(); null between tests.
  TfrmMain* window_ = nullptr;
};

// Waits until the window is not only shown but active, because a widget reports hasFocus() only in
// the active window, and many tests send keys to the focused control. If either wait fails, QtTest
// does not run the test that follows.
void MainWindowTest::init() {
  window_ = new TfrmMain;
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_));
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_));
}

// Also covers the tests that close their window: they still read its state afterwards, so the
// object has to last until here.
void MainWindowTest::cleanup() {
  delete window_;
  window_ = nullptr;
}

void MainWindowTest::startState() {
  TfrmMain& w = *window_;
  const Controls c(w);
  QCOMPARE(frmMain, &w);
  // The shared evaluator outlives each window, so this line tells something about start-up only
  // for the first window of the process.
  QVERIFY(SharedEvaluator != nullptr);
  QCOMPARE(c.pclMain->currentWidget(), c.tstCalculator);
  QCOMPARE(c.txtRebus->text(), QString());
  QCOMPARE(c.edtToCreate->text(), QString());
  QVERIFY(c.chbLeadNil->isChecked());
  QCOMPARE(c.lblStatus->text(), kCalculatorStart);
  QCOMPARE(c.lblCStatus->text(), kCreatorStart);
  QCOMPARE(c.lblAddr2->text(), kHeaderStart);
  QCOMPARE(c.lblCFound->text(), kHeaderStart);
  QCOMPARE(c.lstAnswer->model()->rowCount(), 0);
  QCOMPARE(c.lstCAnswer->model()->rowCount(), 0);
  for (const QProgressBar* bar : {c.prgProgress, c.prgCProgress}) {
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->orientation(), Qt::Horizontal);
  }
  QCOMPARE(w.windowTitle(), QStringLiteral("Цифрослов"));
  QCOMPARE(w.frameGeometry().height(), 480);
  // The frame's share cancels out and w.width() remains, so 292 is the width inside the frame,
  // whereas the 480 above is the height with the frame.
  QCOMPARE(w.frameGeometry().width() - (w.frameGeometry().width() - w.width()), 292);
  QCOMPARE(c.pclMain->count(), 3);
  QCOMPARE(c.pclMain->tabText(0), QStringLiteral("Калькулятор"));
  QCOMPARE(c.pclMain->tabText(1), QStringLiteral("Составитель"));
  QCOMPARE(c.pclMain->tabText(2), QStringLiteral("Справка"));
  QCOMPARE(c.pclMain->widget(0), c.tstCalculator);
  QCOMPARE(c.pclMain->widget(1), c.tstCreator);
  QCOMPARE(c.pclMain->widget(2), c.tstHelp);
}

// Supplies one row per control, named after it, so that a failure report shows at once which
// control has moved.
void MainWindowTest::layoutFollowsForm_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("text");
  struct Control {
    const char* name;
    const char* kind;
    QRect geometry;
    const char* text;
  };
  // Rectangles are x, y, width and height relative to the control's parent, which is why both
  // pages repeat the same numbers. For a label the width serves only to work out its right edge on
  // the Help page. An empty text in a label's row means that any text but an empty one will do; in
  // a button's row the text is compared as it stands.
  const Control controls[] = {
      {"pclMain", "QTabWidget", {2, 2, 289, 445}, ""},
      {"lblAddr", "QLabel", {8, 0, 77, 13}, "Введите ребус:"},
      {"txtRebus", "QLineEdit", {8, 16, 265, 21}, ""},
      {"chbLeadNil", "QCheckBox", {8, 40, 153, 17}, "Учитывать ведущие нули"},
      {"btnSolve", "QPushButton", {200, 40, 73, 25}, "Решить!"},
      {"prgProgress", "QProgressBar", {8, 72, 265, 41}, ""},
      {"lblStatus", "QLabel", {9, 112, 103, 13}, "Статус: Ввод ребуса"},
      {"lblAddr2", "QLabel", {8, 136, 108, 13}, "Найденные решения:"},
      {"lstAnswer", "tsifroslov::TResultList", {8, 152, 265, 241}, ""},
      {"btnRCopy", "QPushButton", {8, 393, 89, 17}, "Копировать"},
      {"btnRCopyAll", "QPushButton", {96, 393, 89, 17}, "Копировать все"},
      {"Label5", "QLabel", {8, 0, 78, 13}, "Введите слово:"},
      {"edtToCreate", "QLineEdit", {8, 16, 265, 21}, ""},
      {"btnGoCreate", "QPushButton", {200, 40, 73, 25}, "Составить!"},
      {"prgCProgress", "QProgressBar", {8, 72, 265, 41}, ""},
      {"lblCStatus", "QLabel", {9, 112, 98, 13}, "Статус: Ввод слова"},
      {"lblCFound", "QLabel", {8, 136, 108, 13}, "Найденные решения:"},
      {"lstCAnswer", "tsifroslov::TResultList", {8, 152, 265, 241}, ""},
      {"btnCCopy", "QPushButton", {8, 393, 89, 17}, "Копировать"},
      {"btnCCopyAll", "QPushButton", {96, 393, 89, 17}, "Копировать все"},
      {"btnCCalc", "QPushButton", {184, 393, 89, 17}, "Решить"},
      {"Memo1", "QPlainTextEdit", {4, 8, 273, 337}, ""},
      {"Bevel1", "QFrame", {0, 352, 281, 2}, ""},
      {"Label3", "QLabel", {36, 360, 237, 13}, ""},
      {"Label2", "QLabel", {212, 376, 61, 13}, TSIFROSLOV_MAKER_MAIL},
      {"Label4", "QLabel", {54, 392, 95, 13}, TSIFROSLOV_MAKER_HOST},
      {"Label1", "QLabel", {158, 392, 115, 13}, TSIFROSLOV_REBUS_HOST},
  };
  for (const Control& control : controls) {
    QTest::newRow(control.name) << control.name << control.kind << control.geometry
                                << QString::fromUtf8(control.text);
  }
}

void MainWindowTest::layoutFollowsForm() {
  QFETCH(QString, name);
  QFETCH(QString, kind);
  QFETCH(QRect, geometry);
  QFETCH(QString, text);
  auto* control = window_->findChild<QWidget*>(name);
  QVERIFY2(control != nullptr, qPrintable(name));
  // inherits() accepts derived classes too and wants the name with its namespace, hence
  // "tsifroslov::TResultList" in the table. On failure the message gives the class that was
  // actually found.
  QVERIFY2(control->inherits(kind.toUtf8().constData()), control->metaObject()->className());
  if (auto* label = qobject_cast<QLabel*>(control)) {
    // Labels size themselves to their text; the Help page's lines keep their right edge,
    // the others their left edge.
    const bool help_line = label->parentWidget() == Controls(*window_).tstHelp;
    if (help_line) {
      // QRect::right() is x + width - 1. For Label2 that is 212 + 61 - 1 = 272, and Label1 and
      // Label3 end at 272 as well. A wider font must therefore push the left edge outwards and
      // leave this edge in place.
      QCOMPARE(label->geometry().right(), geometry.right());
    } else {
      QCOMPARE(label->x(), geometry.x());
    }
    QCOMPARE(label->y(), geometry.y());
    QCOMPARE(label->height(), geometry.height());
    // Whatever the font, the label has to be wide enough to show its text uncut.
    QVERIFY(label->width() >= label->sizeHint().width());
    if (!text.isEmpty()) QCOMPARE(label->text(), text);
    QVERIFY(!label->text().isEmpty());
    // Labels leave here because their width depends on the font; the exact comparison of the whole
    // rectangle below is meant for the controls of fixed size.
    return;
  }
  QCOMPARE(control->geometry(), geometry);
  if (auto* button = qobject_cast<QAbstractButton*>(control)) QCOMPARE(button->text(), text);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    QCOMPARE(edit->text(), QString());
    QCOMPARE(edit->maxLength(), std::numeric_limits<int>::max());  // no limit of our own
  }
  if (auto* list = qobject_cast<QAbstractItemView*>(control)) {
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  }
  if (auto* bar = qobject_cast<QProgressBar*>(control)) QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
  // Bevel1 has no text or input to check, so its look is what tells it from a plain frame: a
  // sunken horizontal line.
  if (name == u"Bevel1") {
    auto* frame = qobject_cast<QFrame*>(control);
    QCOMPARE(frame->frameShape(), QFrame::HLine);
    QCOMPARE(frame->frameShadow(), QFrame::Sunken);
  }
}

// Follows the focus chain, which is a ring, once around from pclMain. The names are collected in
// ring order and compared with the order in which Tab should visit the controls, first those of
// the Calculator page and then those of the Creator page.
void MainWindowTest::tabOrderFollowsPages() {
  TfrmMain& w = *window_;
  const Controls c(w);
  QStringList chain;
  QWidget* widget = c.pclMain;
  do {
    // Keeps widgets that Tab can reach, that belong to this window and that have a name. The tab
    // bar is left out because it is an inner part of pclMain, which stands for it in the expected
    // list.
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->window() == &w &&
        widget->objectName().size() > 0 && widget->objectName() != u"qt_tabwidget_tabbar") {
      chain.append(widget->objectName());
    }
    widget = widget->nextInFocusChain();
  } while (widget != c.pclMain);
  const QStringList expected = {"pclMain",     "txtRebus",   "chbLeadNil",  "btnSolve",
                                "lstAnswer",   "btnRCopy",   "btnRCopyAll", "edtToCreate",
                                "btnGoCreate", "lstCAnswer", "btnCCopy",    "btnCCopyAll",
                                "btnCCalc"};
  QStringList found;
  // Names outside the expected list are dropped here, so inner widgets of Qt cannot upset the
  // comparison, while a missing or misplaced control still does.
  for (const QString& name : chain) {
    if (expected.contains(name)) found.append(name);
  }
  QCOMPARE(found, expected);
  // These look at `chain` and not at `found`, because the filter above would already have removed
  // the three names.
  QVERIFY(!chain.contains(QStringLiteral("Memo1")));
  QVERIFY(!chain.contains(QStringLiteral("prgProgress")));
  QVERIFY(!chain.contains(QStringLiteral("prgCProgress")));
}

void MainWindowTest::windowHasFixedSizeAndOuterHeight() {
  TfrmMain& w = *window_;
  const Controls c(w);
  const Qt::WindowFlags flags = w.windowFlags();
  QVERIFY(flags.testFlag(Qt::WindowTitleHint));
  QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
  QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowFullscreenButtonHint));
  QCOMPARE(w.minimumSize(), w.maximumSize());
  QCOMPARE(w.width(), 292);
  // The height taken by the title bar and borders depends on the platform, so it is measured. With
  // a frame of 30 pixels, for example, the inside must be 450 high to make 480 in all.
  const int frame = w.frameGeometry().height() - w.height();
  QCOMPARE(w.height(), 480 - frame);
  QCOMPARE(w.frameGeometry().height(), 480);
  // With equal minimum and maximum sizes Qt clamps the request, so the size must be the same as
  // before.
  w.resize(500, 600);
  QCOMPARE(w.size(), QSize(292, 480 - frame));
  // Centred on the screen it was shown on.
  const QPoint centre = w.screen()->availableGeometry().center();
  // Centres are whole pixels, and halving an even and an odd size can round differently, so a
  // difference of 1 is allowed.
  QVERIFY(qAbs(w.frameGeometry().center().x() - centre.x()) <= 1);
  QVERIFY(qAbs(w.frameGeometry().center().y() - centre.y()) <= 1);
}

void MainWindowTest::fontsIconAndLinkLook() {
  TfrmMain& w = *window_;
  const Controls c(w);
  QCOMPARE(w.font().pixelSize(), 11);
  QCOMPARE(c.txtRebus->font().pixelSize(), 11);
  QCOMPARE(c.Memo1->font().pixelSize(), 11);
  QVERIFY(!w.font().bold() && !w.font().italic());
  const QIcon icon = w.windowIcon();
  // The sizes have to be present in the icon itself; an icon that merely scales one picture would
  // not list them all.
  for (const int size : {16, 32, 48}) {
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
  }
  for (QLabel* link : {static_cast<QLabel*>(c.Label1), static_cast<QLabel*>(c.Label2),
                       static_cast<QLabel*>(c.Label4)}) {
    // The Help page has not been shown yet, and Qt may settle a widget's font and palette only
    // when it polishes it. Without this call the checks below could read values that are not
    // final.
    link->ensurePolished();
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(link->font().underline());
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(link->focusPolicy(), Qt::NoFocus);
  }
  c.Label3->ensurePolished();
  QVERIFY(!c.Label3->font().underline());
}

// Goes the user's way through typing and Enter, without touching the button. The rebus is typed
// with spaces, which the solution line no longer has, while the text in the box stays as it was
// typed.
void MainWindowTest::solveThroughEnterShowsResult() {
  TfrmMain& w = *window_;
  const Controls c(w);
  c.txtRebus->setFocus();
  QTest::keyClicks(c.txtRebus, QStringLiteral("SEND + MORE = MONEY"));
  // Return in the input box presses the page's default button, and the call comes back when the
  // run is over.
  QTest::keyClick(c.txtRebus, Qt::Key_Return);
  QVERIFY(!w.RunInProgress());
  QCOMPARE(LinesOf(w.CalculatorResults()), QStringList{QStringLiteral("9567+1085=10652")});
  QCOMPARE(c.lblAddr2->text(), QStringLiteral("Найдено 1 решений"));
  QCOMPARE(c.lblStatus->text(), QStringLiteral("Статус: Готово"));
  QVERIFY(w.windowTitle().startsWith(QStringLiteral("Цифрослов: ")));
  QVERIFY(!w.windowTitle().contains(QStringLiteral("M")));  // no AM/PM marker
  QCOMPARE(c.txtRebus->text(), QStringLiteral("SEND + MORE = MONEY"));
  QVERIFY(c.chbLeadNil->isChecked());
  QVERIFY(c.txtRebus->isEnabled() && c.btnSolve->isEnabled() && c.chbLeadNil->isEnabled());
  // The end of a run sets the value back to 0 but leaves the maximum that the run gave the bar, so
  // the bar does not return to the 0 to 100 of the start state.
  QCOMPARE(c.prgProgress->value(), 0);
  QCOMPARE(c.prgProgress->maximum(), 99'999'999);
  // A run disables the input box, and Qt takes the focus from a disabled widget, so the run has to
  // give it back at its end.
  QVERIFY(c.txtRebus->hasFocus());
  // The header label grew with its text.
  QVERIFY(c.lblAddr2->width() >= c.lblAddr2->sizeHint().width());
}

void MainWindowTest::decimalMarksReadTheSameUnderTheUsersLocale() {
  // The toolkit takes the user's locale at start-up; a variant of this test runs under locales
  // with a decimal comma and names the separator that the C library must then have.
  const QByteArray expected_point = qgetenv("TSIFROSLOV_TEST_DECIMAL_POINT");
  if (!expected_point.isEmpty()) {
    QCOMPARE(QByteArray(std::localeconv()->decimal_point), expected_point);
  }
  TfrmMain& w = *window_;
  const Controls c(w);
  // Needed for a = 0: "0,5" begins with a zero followed by a further character and counts as a
  // leading zero, so with the box checked the first expected line would be missing.
  c.chbLeadNil->setChecked(false);
  // A fraction of more than 19 digits goes through the decimal conversion itself.
  for (const QString& fraction : {QStringLiteral("5"), "5" + QString(20, '0')}) {
    // The mark that was typed must come back in the solution line, while the value must be the
    // same for both marks.
    for (const QString& mark : {QStringLiteral(","), QStringLiteral(".")}) {
      c.txtRebus->setText("a" + mark + fraction + "*2=b");
      QTest::mouseClick(c.btnSolve, Qt::LeftButton);
      QVERIFY(!w.RunInProgress());
      QStringList expected;
      // a,5 doubled is 2a + 1, which must be a single digit: a = 4 gives 9, and a = 5 would give
      // 11. The letters also differ in each of the five lines, since 2a + 1 is greater than a.
      for (int a = 0; a <= 4; ++a) {
        expected << QString::number(a) + mark + fraction + "*2=" + QString::number(2 * a + 1);
      }
      QCOMPARE(LinesOf(w.CalculatorResults()), expected);
    }
  }
}

// Sends input from inside the run and looks at its effect after the run has ended. Both moments
// matter: the input must not act at once, and it must not be kept back and carried out later.
void MainWindowTest::windowShowsRunButTakesNoInput() {
  TfrmMain& w = *window_;
  const Controls c(w);
  c.chbLeadNil->setChecked(false);
  c.txtRebus->setText(LongRebus());
  QGuiApplication::clipboard()->setText(QStringLiteral("sentinel"));
  bool seen_search = false;
  bool input_locked = false;
  bool run_going = false;
  OnPaint on_paint(&w, [&] {
    // Lets the action through once, and only when the status shows the search. The flag is set
    // before any input is sent, since that input and the closing can lead to further paints and
    // enter this function again.
    if (seen_search || c.lblStatus->text() != u"Статус: Подбор решений") return;
    seen_search = true;
    run_going = w.RunInProgress();
    input_locked =
        !c.txtRebus->isEnabled() && !c.btnSolve->isEnabled() && !c.chbLeadNil->isEnabled();
    // Controls the run leaves enabled take no input either: it is dropped, not kept.
    QTest::mouseClick(c.btnRCopyAll, Qt::LeftButton);
    // Aims at the second tab, so a click that was accepted would bring up the Creator page and
    // show in the current page checked at the end.
    QTest::mouseClick(c.pclMain->tabBar(), Qt::LeftButton, {},
                      c.pclMain->tabBar()->tabRect(1).center());
    QTest::keyClick(c.lstAnswer, Qt::Key_Return);
    QTest::keyClick(c.pclMain->tabBar(), Qt::Key_Right);
    w.close();  // ends the run early, so the test does not wait for all of it
  });
  // The whole run takes place inside this call; OnPaint does its work from here.
  QTest::mouseClick(c.btnSolve, Qt::LeftButton);
  QVERIFY(seen_search);
  QVERIFY(run_going);
  QVERIFY(input_locked);
  // Had the copy button worked, the sentinel would be gone, because copying an empty list empties
  // the clipboard.
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("sentinel"));
  QCOMPARE(c.pclMain->currentWidget(), c.tstCalculator);
  QVERIFY(!w.RunInProgress());
}

// Names the control that has the focus and the one action that Enter should cause there. A copy
// button takes Enter for itself; from the other controls it goes to the default button of their
// page.
void MainWindowTest::enterPressesTheShowingPagesDefault_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("expected");
  QTest::newRow("rebus text") << "txtRebus"
                              << "solve";
  QTest::newRow("check box") << "chbLeadNil"
                             << "solve";
  QTest::newRow("result list") << "lstAnswer"
                               << "solve";
  QTest::newRow("solve button") << "btnSolve"
                                << "solve";
  QTest::newRow("copy-all button presses itself") << "btnRCopyAll"
                                                  << "copy";
  QTest::newRow("word") << "edtToCreate"
                        << "compose";
  QTest::newRow("composed list") << "lstCAnswer"
                                 << "compose";
  QTest::newRow("copy button of the Creator page") << "btnCCopyAll"
                                                   << "copy";
}

// Prepares both pages so that each of the three possible actions would leave its own trace, then
// presses Enter once and requires exactly the expected trace. An action on the wrong page is thus
// noticed too.
void MainWindowTest::enterPressesTheShowingPagesDefault() {
  QFETCH(QString, focus);
  QFETCH(QString, expected);
  TfrmMain& w = *window_;
  const Controls c(w);
  c.txtRebus->setText(QStringLiteral("a=a"));
  c.edtToCreate->setText(QStringLiteral("АБ"));
  // Gives both copy buttons something to copy, so that "old" on the clipboard proves a copy, and
  // the sentinel set below proves that there was none.
  AppendLines(w.CalculatorResults(), {QStringLiteral("old")});
  AppendLines(w.CreatorResults(), {QStringLiteral("old")});
  QGuiApplication::clipboard()->setText(QStringLiteral("sentinel"));
  auto* target = w.findChild<QWidget*>(focus);
  QVERIFY(target != nullptr);
  // A control on a hidden page cannot take the focus, so the page that holds the target is brought
  // up first.
  c.pclMain->setCurrentWidget(c.tstCalculator->isAncestorOf(target) ? c.tstCalculator
                                                                    : c.tstCreator);
  target->setFocus();
  QVERIFY(target->hasFocus());
  QTest::keyClick(target, Qt::Key_Return);
  const bool solved = c.lblStatus->text() == u"Статус: Готово";
  const bool composed = LinesOf(w.CreatorResults()) == QStringList{QStringLiteral("А=Б")};
  const bool copied = QGuiApplication::clipboard()->text() == u"old\r\n";
  QCOMPARE(solved, expected == u"solve");
  QCOMPARE(composed, expected == u"compose");
  QCOMPARE(copied, expected == u"copy");
  // One letter can take ten digits. "0=0" is among them although leading zeros are ruled out,
  // because a zero that stands alone is no leading zero.
  if (solved) QCOMPARE(w.CalculatorResults().Count(), 10);  // "0=0" to "9=9"
}

void MainWindowTest::composeAndHandOffToSolver() {
  TfrmMain& w = *window_;
  const Controls c(w);
  c.pclMain->setCurrentWidget(c.tstCreator);
  c.edtToCreate->setFocus();
  // The input box takes the letter from the text of the event, so the key code may stay unknown
  // for Cyrillic letters.
  for (const QChar letter : QStringLiteral("АБВ")) {
    QTest::sendKeyEvent(QTest::Click, c.edtToCreate, Qt::Key_unknown, letter, {});
  }
  QCOMPARE(c.edtToCreate->text(), QStringLiteral("АБВ"));
  // This is the Enter of the keypad, a key of its own in Qt, and it must press the default button
  // just as Return does.
  QTest::keyClick(c.edtToCreate, Qt::Key_Enter);
  // Three letters have two gaps. One takes "=", the other takes one of five operators or nothing,
  // which makes 6 lines for each place of "=" and 12 in all. The order matters, as the rows are
  // used by number below.
  const QStringList composed = {"А=Б+В", "А=Б-В", "А=Б*В", "А=Б/В", "А=Б^В", "А=БВ",
                                "А+Б=В", "А-Б=В", "А*Б=В", "А/Б=В", "А^Б=В", "АБ=В"};
  QCOMPARE(LinesOf(w.CreatorResults()), composed);
  QCOMPARE(c.lblCStatus->text(), kCreatorStart);
  QCOMPARE(c.lblCFound->text(), kHeaderStart);
  QCOMPARE(c.prgCProgress->maximum(), 99);
  QCOMPARE(c.prgCProgress->value(), 0);
  QVERIFY(w.windowTitle().startsWith(QStringLiteral("Цифрослов: ")));
  QVERIFY(c.edtToCreate->hasFocus());

  // A double click on «А+Б=В» solves it on the Calculator page.
  DoubleClickRow(c.lstCAnswer, 6);
  QCOMPARE(c.pclMain->currentWidget(), c.tstCalculator);
  QCOMPARE(c.txtRebus->text(), QStringLiteral("А+Б=В"));
  const QStringList solutions = LinesOf(w.CalculatorResults());
  // Two digits from 1 to 9 with a sum of at most 9 form 36 ordered pairs. The four with equal
  // digits, 1+1 to 4+4, drop out and leave 32. Zero cannot occur, since 0+1=1 would give two
  // letters the same digit.
  QCOMPARE(solutions.size(), 32);
  // The last letter counts as the highest place: lines are ordered by В, then by Б, then by А. So
  // 2+1=3, with Б = 1, comes before 1+2=3, with Б = 2.
  QCOMPARE(solutions.mid(0, 4), (QStringList{"2+1=3", "1+2=3", "3+1=4", "1+3=4"}));
  QCOMPARE(c.lblAddr2->text(), QStringLiteral("Найдено 32 решений"));
  // The hand-off must leave the composed list and its selection alone, so the user can return and
  // try another line.
  QCOMPARE(LinesOf(w.CreatorResults()), composed);
  QCOMPARE(SelectedRow(c.lstCAnswer), 6);

  // btnCCalc does the same with the line selected now, and honours the check box.
  c.pclMain->setCurrentWidget(c.tstCreator);
  ClickRow(c.lstCAnswer, 5);  // «А=БВ»
  c.chbLeadNil->setChecked(false);
  QTest::mouseClick(c.btnCCalc, Qt::LeftButton);
  QCOMPARE(c.pclMain->currentWidget(), c.tstCalculator);
  QCOMPARE(c.txtRebus->text(), QStringLiteral("А=БВ"));
  // With leading zeros allowed, "0=00" is no solution either: the letters differ.
  const QStringList digits_only = LinesOf(w.CalculatorResults());
  // БВ can equal the single digit А only with Б = 0 and В = А, and distinct letters rule that out.
  // The count in the header is therefore expected to be 0; it is built from the list so that the
  // two must agree.
  QCOMPARE(c.lblAddr2->text(), QStringLiteral("Найдено %1 решений").arg(digits_only.size()));
  for (const QString& line : digits_only) {
    const QStringList sides = line.split(u'=');
    QCOMPARE(sides.size(), 2);
    QCOMPARE(sides[0].toInt(), sides[1].toInt());
  }
  QCOMPARE(SelectedRow(c.lstCAnswer), 5);
}

// Tries the three ways to the hand-off: the button, a double click and the slot itself. With no
// line selected they must not switch the page, touch the rebus typed by the user or start a run.
void MainWindowTest::handOffWithoutSelectionDoesNothing() {
  TfrmMain& w = *window_;
  const Controls c(w);
  AppendLines(w.CreatorResults(), {QStringLiteral("а+б=в"), QStringLiteral("а-б=в")});
  c.txtRebus->setText(QStringLiteral("keep me"));
  c.pclMain->setCurrentWidget(c.tstCreator);
  QTest::mouseClick(c.btnCCalc, Qt::LeftButton);
  // Five pixels above the lower edge of the list is well below its two lines, so the double click
  // hits no row.
  const QPoint below_lines(10, c.lstCAnswer->viewport()->height() - 5);
  QTest::mouseDClick(c.lstCAnswer->viewport(), Qt::LeftButton, {}, below_lines);
  w.lstCAnswerDblClick();
  QCOMPARE(c.pclMain->currentWidget(), c.tstCreator);
  QCOMPARE(c.txtRebus->text(), QStringLiteral("keep me"));
  QCOMPARE(c.lblStatus->text(), kCalculatorStart);
}

void MainWindowTest::copyCommands_data() {
  QTest::addColumn<bool>("creator_page");
  QTest::newRow("Calculator page") << false;
  QTest::newRow("Creator page") << true;
}

// Runs the same steps on either page. A sentinel is put on the clipboard before the steps that
// should change nothing, or should empty it, so that untouched and emptied can be told apart.
void MainWindowTest::copyCommands() {
  QFETCH(bool, creator_page);
  TfrmMain& w = *window_;
  const Controls c(w);
  ResultListModel& model = creator_page ? w.CreatorResults() : w.CalculatorResults();
  QAbstractItemView* list = creator_page ? c.lstCAnswer : c.lstAnswer;
  QPushButton* copy = creator_page ? c.btnCCopy : c.btnRCopy;
  QPushButton* copy_all = creator_page ? c.btnCCopyAll : c.btnRCopyAll;
  c.pclMain->setCurrentWidget(creator_page ? c.tstCreator : c.tstCalculator);
  QClipboard* clipboard = QGuiApplication::clipboard();

  clipboard->setText(QStringLiteral("sentinel"));
  QTest::mouseClick(copy_all, Qt::LeftButton);
  QCOMPARE(clipboard->text(), QString());  // an empty list empties the clipboard

  AppendLines(model, {"a", "b", "c"});
  clipboard->setText(QStringLiteral("sentinel"));
  QTest::mouseClick(copy, Qt::LeftButton);
  QCOMPARE(clipboard->text(), QStringLiteral("sentinel"));  // nothing selected

  // The middle of three lines is chosen, so that copying the first, the last or all of them by
  // mistake would show.
  ClickRow(list, 1);
  QTest::mouseClick(copy, Qt::LeftButton);
  QCOMPARE(clipboard->text(), QStringLiteral("b"));
  QTest::mouseClick(copy_all, Qt::LeftButton);
  // Copying all ends every line with CR LF, the last one too, whereas the single line above is
  // copied without any line end.
  QCOMPARE(clipboard->text(), QStringLiteral("a\r\nb\r\nc\r\n"));
  // Compares the bytes themselves. The literal is split after each \x0a because a following "b" or
  // "c" would be read as a further hexadecimal digit of the escape.
  QCOMPARE(clipboard->text().toUtf8(), QByteArray("a\x0d\x0a"
                                                  "b\x0d\x0a"
                                                  "c\x0d\x0a"));
  // The other page's list plays no part.
  ResultListModel& other = creator_page ? w.CalculatorResults() : w.CreatorResults();
  QCOMPARE(other.Count(), 0);
}

// Each row is an input that must be refused and the exact message for it. The same fault can have
// different words on the two pages, as the rows with two equals signs show.
void MainWindowTest::refusedInputShowsErrorBox_data() {
  QTest::addColumn<bool>("creator_page");
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("message");
  const QString wrong = QStringLiteral("Вы неправильно ввели ребус!");
  QTest::newRow("no equals sign") << false << "ab" << wrong;
  QTest::newRow("two equals signs") << false << "a=b=c" << wrong;
  QTest::newRow("no letter") << false << "2+2=4" << QStringLiteral("Неправильно введен ребус!");
  QTest::newRow("eleven letters") << false << "abcdefghij=k"
                                  << QStringLiteral("Не более 10 различных букв!");
  QTest::newRow("one character") << true << "А"
                                 << QStringLiteral("Недостаточное количество букв в слове!");
  QTest::newRow("two equals signs in the word")
      << true << "А=Б=В" << QStringLiteral("Ошибка с подстановкой знака \"=\"!");
  QTest::newRow("eleven characters")
      << true << "АБВГДЕЖЗИКЛ"
      << QStringLiteral("В слове не может быть более 10 различных знаков!");
}

// A refusal must leave everything of the previous run in place. For that the list and the title
// are given recognisable content first, and both are compared again after the box has been closed.
void MainWindowTest::refusedInputShowsErrorBox() {
  QFETCH(bool, creator_page);
  QFETCH(QString, input);
  QFETCH(QString, message);
  TfrmMain& w = *window_;
  const Controls c(w);
  ResultListModel& model = creator_page ? w.CreatorResults() : w.CalculatorResults();
  QLineEdit* edit = creator_page ? c.edtToCreate : c.txtRebus;
  QPushButton* start = creator_page ? c.btnGoCreate : c.btnSolve;
  QLabel* status = creator_page ? c.lblCStatus : c.lblStatus;
  c.pclMain->setCurrentWidget(creator_page ? c.tstCreator : c.tstCalculator);
  AppendLines(model, {QStringLiteral("earlier line")});
  w.setWindowTitle(QStringLiteral("Цифрослов: 0:00:01"));
  edit->setText(input);

  // Has to exist before the click, which does not return until someone closes the error box.
  BoxCloser closer;
  QTest::mouseClick(start, Qt::LeftButton);
  QCOMPARE(closer.seen.count, 1);
  QCOMPARE(closer.seen.caption, QStringLiteral("Ошибка!"));
  QCOMPARE(closer.seen.text, message);
  QCOMPARE(closer.seen.icon, QMessageBox::NoIcon);
  QCOMPARE(closer.seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(closer.seen.owner, &w);
  // The program runs with a style that asks for icons on dialog buttons, so an OK button without
  // one shows that the window itself prevents it.
  QVERIFY(!closer.seen.ok_has_icon);
  QCOMPARE(status->text(), kRefused);
  QCOMPARE(LinesOf(model), QStringList{QStringLiteral("earlier line")});
  QCOMPARE(w.windowTitle(), QStringLiteral("Цифрослов: 0:00:01"));
  QCOMPARE(edit->text(), input);
  QVERIFY(edit->isEnabled() && start->isEnabled());
  QVERIFY(!w.RunInProgress());
  if (!creator_page) QCOMPARE(c.lblAddr2->text(), kHeaderStart);
}

void MainWindowTest::longPasteIsKeptWhole() {
  // An edit box cuts a paste at its length limit without a word; nothing the user pastes may
  // be lost.
  TfrmMain& w = *window_;
  const Controls c(w);
  QString pasted;
  // Five characters 20,000 times make 100,000, far beyond the 32,767 at which QLineEdit cuts by
  // default.
  for (int i = 0; i < 20000; ++i) pasted += QStringLiteral("ab+Ц ");
  QGuiApplication::clipboard()->setText(pasted);
  for (QLineEdit* edit : {c.txtRebus, c.edtToCreate}) {
    // The box must be on the showing page to receive the focus and with it the paste.
    c.pclMain->setCurrentWidget(edit == c.txtRebus ? c.tstCalculator : c.tstCreator);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // Comparing the sizes first makes a cut paste fail with two numbers instead of two very long
    // texts.
    QCOMPARE(edit->text().size(), pasted.size());
    QCOMPARE(edit->text(), pasted);
  }
}

// Brings both pages into a state that differs from the start: results, a selected row on each page
// and a cleared check box. It then turns the pages and requires that nothing has changed.
void MainWindowTest::switchingPagesKeepsEveryControl() {
  TfrmMain& w = *window_;
  const Controls c(w);
  c.txtRebus->setText(QStringLiteral("a+b=c"));
  QTest::mouseClick(c.btnSolve, Qt::LeftButton);
  ClickRow(c.lstAnswer, 3);
  c.chbLeadNil->setChecked(false);
  c.pclMain->setCurrentWidget(c.tstCreator);
  c.edtToCreate->setText(QStringLiteral("АБ=В"));
  QTest::mouseClick(c.btnGoCreate, Qt::LeftButton);
  ClickRow(c.lstCAnswer, 2);

  // Describes every named widget on the three pages as one line of text: whether it is enabled,
  // its place and width, and the content that its type can hold. Comparing the lists then compares
  // all of it, and a failure shows the entry that differs.
  const auto snapshot = [&w, &c] {
    QStringList state;
    for (QWidget* page : {c.tstCalculator, c.tstCreator, c.tstHelp}) {
      for (QWidget* control : page->findChildren<QWidget*>()) {
        if (control->objectName().isEmpty()) continue;
        QString entry = control->objectName() + u' ' + QString::number(control->isEnabled()) +
                        u' ' + QString::number(control->geometry().x()) + u',' +
                        QString::number(control->geometry().width());
        if (auto* label = qobject_cast<QLabel*>(control)) entry += u' ' + label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(control)) entry += u' ' + edit->text();
        if (auto* box = qobject_cast<QCheckBox*>(control)) {
          entry += u' ' + QString::number(box->isChecked());
        }
        if (auto* bar = qobject_cast<QProgressBar*>(control)) {
          entry += QStringLiteral(" %1/%2").arg(bar->value()).arg(bar->maximum());
        }
        if (auto* list = qobject_cast<QAbstractItemView*>(control)) {
          entry += QStringLiteral(" %1 rows, row %2 selected")
                       .arg(list->model()->rowCount())
                       .arg(SelectedRow(list));
        }
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) entry += memo->toPlainText();
        state.append(entry);
      }
    }
    state.append(w.windowTitle());
    return state;
  };
  const QStringList before = snapshot();
  // Makes sure that the selections were really there in the state recorded above; otherwise their
  // loss could go unnoticed.
  QCOMPARE(SelectedRow(c.lstAnswer), 3);
  QCOMPARE(SelectedRow(c.lstCAnswer), 2);
  // The Creator page, index 1, is showing at the start, so this sequence makes all six possible
  // changes between two pages: 1 to 2, 2 to 0, 0 to 1, 1 to 0, 0 to 2 and 2 to 1.
  for (const int page : {2, 0, 1, 0, 2, 1}) {
    c.pclMain->tabBar()->setCurrentIndex(page);
    QCOMPARE(snapshot(), before);
  }
}

void MainWindowTest::helpTextIsExactAndReadOnly() {
  // Spelled out apart from the form on purpose; "\x6f" is the Latin o among Cyrillic letters.
  const char* const kLines[] = {
      "ЦИФРОСЛОВ",
      "Весь ребус записывается полностью в окно ",
      "ввода, используя следующие операторы:",
      "+  - Сложение",
      "\u2014  - Вычитание",
      "*  - Умножение",
      "/  - Деление",
      "^  - Возведение в степень",
      "() - скобки, группировка выражений",
      "=  - Разделение задачи и ответа",
      // One line in three pieces on purpose: the Latin o stands out between the Cyrillic letters.
      "Программа не решает ребусы, в кот"  // NOLINT(bugprone-suspicious-missing-comma)
      "\x6f"
      "рых ",
      "используются функции, такие как sin, cos, ибо ",
      "все буквы считаются как цифры. Таже не ",
      "будут решены примеры без использования ",
      "знака \"=\".",
      "Помните, что буквы разного регистра ",
      "рассматриваются как одинаковые буквы.",
      "",
      "СОСТАВИТЕЛЬ РЕБУСОВ",
      "Составитель ребусов позволяет создавать ",
      "ребусы из одного слова. Задуманное слово ",
      "записывается в окно ввода. Фиксированная ",
      "установка знака '=' позволяет сократить ",
      "время вычислений и сразу привесли ребус к ",
      "желаемому виду. Прочие математические ",
      "операторы удаляются, и в последующем не ",
      "используются.",
      "Двойное нажатие по полученному ответу ",
      "позволяет запустить процесс решения ",
      "заданного ребуса.",
  };
  QStringList expected;
  for (const char* line : kLines) expected.append(QString::fromUtf8(line));
  // Guards the table itself: with a comma lost between two literals they would join and the count
  // would fall below 30.
  QCOMPARE(expected.size(), 30);
  TfrmMain& w = *window_;
  const Controls c(w);
  const QStringList shown = c.Memo1->toPlainText().split(u'\n');
  QCOMPARE(shown.size(), 30);
  for (int i = 0; i < 30; ++i) QCOMPARE(shown[i], expected[i]);
  // The subtraction line begins with an em dash, not with the hyphen that follows it, and the two
  // are easily confused on screen.
  QCOMPARE(shown[4].front(), QChar(0x2014));
  QVERIFY(shown[10].contains(QStringLiteral("кот") + QChar(0x6f) + QStringLiteral("рых ")));

  QVERIFY(c.Memo1->isReadOnly());
  QCOMPARE(c.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  QCOMPARE(c.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QVERIFY(!(c.Memo1->focusPolicy() & Qt::TabFocus));
  QCOMPARE(c.Memo1->palette().color(QPalette::Base), c.tstHelp->palette().color(QPalette::Window));
  QVERIFY(c.Memo1->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));

  // It can be selected and copied but not changed.
  c.pclMain->setCurrentWidget(c.tstHelp);
  c.Memo1->setFocus();
  QTest::keyClick(c.Memo1, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(c.Memo1, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), expected.join(u'\n'));
  // The whole text is still selected and also on the clipboard. A letter or Delete that was
  // accepted would therefore replace or remove everything, and the comparison below would show it.
  QTest::keyClicks(c.Memo1, QStringLiteral("xyz"));
  QTest::keyClick(c.Memo1, Qt::Key_Delete);
  QTest::keyClick(c.Memo1, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(c.Memo1->toPlainText(), expected.join(u'\n'));
}

void MainWindowTest::linkLabelsOpenTheirTargets() {
  TfrmMain& w = *window_;
  const Controls c(w);
  UrlRecorder recorder;
  // From here on both kinds of address go to the recorder instead of the desktop.
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "open");
  c.pclMain->setCurrentWidget(c.tstHelp);
  QTest::mouseClick(c.Label1, Qt::LeftButton);
  QTest::mouseClick(c.Label4, Qt::LeftButton);
  QTest::mouseClick(c.Label2, Qt::LeftButton);
  // Neither the right button on a link nor a click on the plain label may open anything, so these
  // two clicks must add nothing to the three addresses expected below.
  QTest::mouseClick(c.Label2, Qt::RightButton);
  QTest::mouseClick(c.Label3, Qt::LeftButton);
  // Unregistered before the first comparison, because a failed QCOMPARE returns from the function
  // at once, and the recorder is a local object.
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
  const QList<QUrl> expected = {QUrl(QStringLiteral("http://" TSIFROSLOV_REBUS_HOST "/")),
                                QUrl(QStringLiteral("http://" TSIFROSLOV_MAKER_HOST "/")),
                                QUrl(QStringLiteral("mailto:" TSIFROSLOV_MAKER_MAIL))};
  QCOMPARE(recorder.urls, expected);
  QCOMPARE(c.Label1->text(), QStringLiteral(TSIFROSLOV_REBUS_HOST));
  QCOMPARE(c.Label4->text(), QStringLiteral(TSIFROSLOV_MAKER_HOST));
  QCOMPARE(c.Label2->text(), QStringLiteral(TSIFROSLOV_MAKER_MAIL));
}

// Closes the window from inside the search and expects the click that started the run to return
// soon after, with the run over and the window hidden but still readable.
void MainWindowTest::closingDuringRunStopsIt() {
  TfrmMain& w = *window_;
  const Controls c(w);
  c.chbLeadNil->setChecked(false);
  c.txtRebus->setText(LongRebus());
  bool run_was_going = false;
  OnPaint on_paint(&w, [&] {
    // Reacts only once and only during the search, so that the window is not closed in the run's
    // preparation, where stopping would prove less.
    if (run_was_going || c.lblStatus->text() != u"Статус: Подбор решений") return;
    run_was_going = w.RunInProgress();
    w.close();
  });
  QElapsedTimer guard;
  guard.start();
  QTest::mouseClick(c.btnSolve, Qt::LeftButton);
  QVERIFY(run_was_going);
  QVERIFY(!w.RunInProgress());
  QVERIFY(!w.isVisible());
  // The rebus takes minutes to solve in full, so finishing within 60 seconds shows that closing
  // really cut the run short.
  QVERIFY2(guard.elapsed() < 60'000, "the run went on after the window was closed");
  // It ended early: no count, no finished status, but the inputs are unlocked again.
  QCOMPARE(c.lblAddr2->text(), kHeaderStart);
  QCOMPARE(c.lblStatus->text(), QStringLiteral("Статус: Подбор решений"));
  QVERIFY(c.txtRebus->isEnabled());
  QCOMPARE(c.prgProgress->value(), 0);
}

void MainWindowTest::controlsHaveAccessibleNames() {
  TfrmMain& w = *window_;
  const Controls c(w);
  const std::pair<QWidget*, const char*> named[] = {
      {c.txtRebus, "Введите ребус:"},
      {c.edtToCreate, "Введите слово:"},
      {c.lstAnswer, "Найденные решения ребуса"},
      {c.lstCAnswer, "Составленные ребусы"},
      {c.prgProgress, "Ход решения"},
      {c.prgCProgress, "Ход составления"},
      {c.Memo1, "Справка"},
  };
  for (const auto& [control, name] : named) {
    // Qt keeps these interfaces in a cache of its own, so they are not deleted here.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY2(accessible != nullptr, qPrintable(control->objectName()));
    QCOMPARE(accessible->text(QAccessible::Name), QString::fromUtf8(name));
  }
}

void MainWindowTest::qtTextsAreRussian() {
  // Qt's own menu of the input boxes; the window's own texts are checked by the layout test.
  TfrmMain& w = *window_;
  const Controls c(w);
  for (QLineEdit* edit : {c.txtRebus, c.edtToCreate}) {
    // The caller owns the menu that Qt creates here, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
      // Without the shortcut's key names.
      if (!action->isSeparator()) texts.append(action->text().section(u'\t', 0, 0));
    }
    // Makes sure that there is something to check, since the loop below would pass over an empty
    // menu without complaint.
    QVERIFY(texts.size() >= 5);
    for (const QString& text : texts) {
      // Two Latin letters in a row mean that a text was left in English; a single one is let
      // through.
      QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}"))), qPrintable(text));
    }
  }
  // translate() returns the source text when it finds no translation, so getting "Cancel" back
  // would mean that the Russian one is not loaded.
  QVERIFY(QCoreApplication::translate("QPlatformTheme", "Cancel") != u"Cancel");
}

void MainWindowTest::defaultButtonsKeepTheirLook() {
  TfrmMain& w = *window_;
  const Controls c(w);
  for (QPushButton* button : {c.btnSolve, c.btnGoCreate}) {
    QLineEdit* input = button == c.btnSolve ? c.txtRebus : c.edtToCreate;
    // The button's parent is passed on as the page, so the button has to sit directly on its page
    // and not inside another container.
    c.pclMain->setCurrentWidget(button->parentWidget());
    button->setFocus();
    QVERIFY(button->hasFocus());
    // Moving the focus to the button and away again must not cost it its role as default, or Enter
    // in the input box would stop working.
    input->setFocus();
    QVERIFY(input->hasFocus());
    QVERIFY2(button->isDefault(), qPrintable(button->objectName()));
  }
}

// `failing_call` tells which call of the named operation throws. With 5, four lines have already
// been added by then.
void MainWindowTest::runFailingPartWayLeavesPageUsable_data() {
  QTest::addColumn<bool>("creator_page");
  QTest::addColumn<QString>("operation");
  QTest::addColumn<int>("failing_call");
  QTest::addColumn<bool>("out_of_memory");
  // The fifth line cannot be added (on the worker thread); or the page cannot be brought up to
  // date on the window's thread, where the event loop could not pass a failure on.
  QTest::newRow("solve, a failure") << false << "AddSolution" << 5 << false;
  QTest::newRow("solve, out of memory") << false << "AddSolution" << 5 << true;
  QTest::newRow("compose, a failure") << true << "AddResult" << 5 << false;
  QTest::newRow("compose, out of memory") << true << "AddResult" << 5 << true;
  QTest::newRow("solve, showing fails") << false << "Show" << 1 << false;
  // A word long enough that the page's first update comes from the refresh timer.
  QTest::newRow("compose, showing fails") << true << "Show" << 1 << false;
}

// Makes a run fail at a chosen point, checks that exactly one box reports it and that the page is
// unlocked, and then runs the same page again without the failure.
void MainWindowTest::runFailingPartWayLeavesPageUsable() {
  QFETCH(bool, creator_page);
  QFETCH(QString, operation);
  QFETCH(int, failing_call);
  QFETCH(bool, out_of_memory);
  TfrmMain& w = *window_;
  const Controls c(w);
  QLineEdit* edit = creator_page ? c.edtToCreate : c.txtRebus;
  QPushButton* start = creator_page ? c.btnGoCreate : c.btnSolve;
  QProgressBar* bar = creator_page ? c.prgCProgress : c.prgProgress;
  ResultListModel& model = creator_page ? w.CreatorResults() : w.CalculatorResults();
  c.pclMain->setCurrentWidget(creator_page ? c.tstCreator : c.tstCalculator);
  c.chbLeadNil->setChecked(false);
  const QString short_input = creator_page ? QStringLiteral("АБВГДЕ") : QStringLiteral("a+b=c");
  edit->setText(creator_page && operation == u"Show" ? QStringLiteral("АБВГДЕЖЗИК") : short_input);
  int calls = 0;
  const std::string failing = operation.toStdString();
  // The count goes up only for the operation under test, and only the chosen call throws; later
  // calls pass because the count has moved on.
  w.SetReportProbe([&](std::string_view called) {
    if (called != failing || ++calls != failing_call) return;
    if (out_of_memory) throw std::bad_alloc();
    throw std::runtime_error("Cannot add a line");
  });
  BoxCloser closer;
  QTest::mouseClick(start, Qt::LeftButton);
  // The probe refers to locals of this function and would also count during the second run, so it
  // is removed before anything can return.
  w.SetReportProbe(nullptr);
  QCOMPARE(closer.seen.count, 1);
  if (out_of_memory) {
    QCOMPARE(closer.seen.caption, QStringLiteral("Ошибка!"));
    QCOMPARE(closer.seen.icon, QMessageBox::NoIcon);
    QVERIFY2(closer.seen.text.startsWith(QStringLiteral("Недостаточно памяти")),
             qPrintable(closer.seen.text));
    // The message has to name the number of lines that were kept, which is 4 when the fifth could
    // not be added.
    QVERIFY(closer.seen.text.contains(QStringLiteral(" 4 ")));
  } else {
    QCOMPARE(closer.seen.caption, QStringLiteral("Цифрослов"));
    // The exception text has no full stop, and the window adds one.
    QCOMPARE(closer.seen.text, QStringLiteral("Cannot add a line."));
  }
  // The lines added before the failure are kept.
  if (operation != u"Show") QCOMPARE(model.Count(), 4);
  QVERIFY(edit->isEnabled() && start->isEnabled());
  if (!creator_page) QVERIFY(c.chbLeadNil->isEnabled());
  QCOMPARE(bar->value(), 0);
  // The window's focus (the box's end may leave the window inactive on this platform).
  QCOMPARE(w.focusWidget(), edit);
  QVERIFY(!w.RunInProgress());
  // The page works again.
  edit->setText(short_input);
  QTest::mouseClick(start, Qt::LeftButton);
  // More than the 4 lines that a failed fifth call leaves behind, so the second run must have
  // added lines of its own.
  QVERIFY(model.Count() > 4);
}

}  // namespace tsifroslov

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  tsifroslov::SetUpApplication(application);
  // Set after the application's own set-up, so that this style is the one in force during the
  // tests. QApplication takes ownership of it.
  QApplication::setStyle(new tsifroslov::ButtonsWithIcons);
  // The tests close windows on purpose; the test program goes on.
  application.setQuitOnLastWindowClosed(false);
  tsifroslov::MainWindowTest test;
  // The result is the number of failed tests, so 0 tells the caller that all of them passed.
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
