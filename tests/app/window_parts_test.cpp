// SPDX-License-Identifier: GPL-3.0-or-later
// The window's building blocks on their own: elapsed-time format, progress scaling, the full
// stop of failure messages, the uncaught-failure box, the result rows and the list of many
// lines, and the binding of a run's reports.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/application_setup.h"
#include "app/background_run.h"
#include "app/elapsed_time_format.h"
#include "app/failure_message.h"
#include "app/handler_guard.h"
#include "app/page_reports.h"
#include "app/progress_scale.h"
#include "app/result_list_model.h"
#include "app/result_list_view.h"
#include "app/result_rows.h"
#include "rebus/composer.h"
#include "rebus/composer_output.h"
#include "rebus/solver.h"
#include "rebus/text_routines.h"

using namespace std::chrono_literals;

namespace tsifroslov {

// Checks text and number conversions against tables of rows, then follows result lines from a
// compose or solve run through ResultRows and its codec into ResultListModel and the list view. In
// the run tests a job sends its reports to a PageReports object, and Show carries them over to the
// widgets. BackgroundRun puts that job on a thread of its own while the window's event loop keeps
// turning. Timers play the user's part during calls that block: they read the window, click
// message boxes away and ask the job to stop, so they have to be started before the call they
// serve.
class WindowPartsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs the private slots in the order declared here. A slot whose name ends in _data is
  // not a test: it runs before its namesake and supplies the rows that QFETCH reads there, so the
  // two names must stay in step.
  void elapsedTimeReadsFromZeroHours_data();
  void elapsedTimeReadsFromZeroHours();
  void progressScaleKeepsProportion_data();
  void progressScaleKeepsProportion();
  void fullStopRule_data();
  void fullStopRule();
  void uncaughtFailureShowsErrorBoxAndLoopGoesOn();
  void rowsWriteBackTheLinesOfTheirRun();
  void rowsKeepOtherLinesAsText();
  void solveRunHandsItsLinesOverAsCounters_data();
  void solveRunHandsItsLinesOverAsCounters();
  void modelHoldsMillionsOfLines();
  void modelClearsAndCopiesWithCrLf();
  void emptyListShowsItsFocus();
  void endOfRunAppearsInOneStep();
  void backgroundRunShowsReportsWhileItLasts();
  void linesOfARunThatReportsNothingElseShowWhileItLasts();
  void backgroundRunPassesFailureOn();
};

void WindowPartsTest::elapsedTimeReadsFromZeroHours_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<int>("milliseconds");
  QTest::addColumn<QString>("hours_minutes_seconds");
  const QList<QLocale> locales = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Russian, QLocale::Russia),
                                  QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::English, QLocale::UnitedKingdom)};
  // The locale name goes into the row name so that a failure tells which locale broke. The
  // expected text is the same for every locale, because the test reduces the output to its digits.
  for (const QLocale& locale : locales) {
    const QByteArray name = locale.name().toUtf8();
    QTest::newRow((name + " 3 s").constData()) << locale << 3000 << "0 00 03";
    // Fractions are cut, not rounded: 3999 ms is still 3 seconds.
    QTest::newRow((name + " fraction cut").constData()) << locale << 3999 << "0 00 03";
    // 3'725'000 ms is 3725 s: 3600 s for one hour, 120 s for two minutes and 5 s left over.
    QTest::newRow((name + " over an hour").constData()) << locale << 3'725'000 << "1 02 05";
    QTest::newRow((name + " nothing").constData()) << locale << 0 << "0 00 00";
  }
}

void WindowPartsTest::elapsedTimeReadsFromZeroHours() {
  QFETCH(QLocale, locale);
  QFETCH(int, milliseconds);
  QFETCH(QString, hours_minutes_seconds);
  // The pattern is derived from the locale once and then given to FormatElapsed, so the two
  // functions are tested as the pair they form.
  const QString pattern = ElapsedTimePattern(locale);
  const QString text =
      QString::fromStdString(FormatElapsed(pattern, std::chrono::milliseconds(milliseconds)));
  // No AM/PM marker, no time zone: only digits and the locale's separators.
  QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(text));
  // Splitting at runs of non-digits makes the check independent of the separator. SkipEmptyParts
  // drops the empty piece that a leading or trailing separator would leave.
  QStringList fields =
      text.split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts);
  // This must hold before fields[0] is touched, and it also catches a pattern that drops a field.
  QCOMPARE(fields.size(), 3);
  fields[0] = QString::number(fields[0].toInt());  // "00" and "0" both count from 0
  QCOMPARE(fields.join(u' '), hours_minutes_seconds);
}

void WindowPartsTest::progressScaleKeepsProportion_data() {
  QTest::addColumn<qint64>("maximum");
  QTest::addColumn<qint64>("position");
  QTest::addColumn<double>("shown_fraction");
  QTest::newRow("small range") << qint64{100} << qint64{50} << 0.5;
  // 25'000'000 of 99'999'999 is 0.2500000025, which is within the 1e-6 that the test allows; the
  // fraction need not be exact.
  QTest::newRow("eight letters") << qint64{99'999'999} << qint64{25'000'000} << 0.25;
  QTest::newRow("ten letters, half") << qint64{9'999'999'999} << qint64{5'000'000'000} << 0.5;
  // The position is one past the maximum here and in \"skip past the bound\": the bar has to show
  // full, not refuse the value.
  QTest::newRow("ten letters, end") << qint64{9'999'999'999} << qint64{10'000'000'000} << 1.0;
  QTest::newRow("skip past the bound") << qint64{999} << qint64{1000} << 1.0;
  QTest::newRow("32-bit limit") << qint64{std::numeric_limits<int>::max()}
                                << qint64{std::numeric_limits<int>::max()} << 1.0;
  // The braces widen the limit to 64 bits before 1 is added, so the sum is 2'147'483'648 and does
  // not overflow int.
  QTest::newRow("just above 32 bits")
      << qint64{std::numeric_limits<int>::max()} + 1 << qint64{0} << 0.0;
  // A maximum of zero or less leaves nothing to divide by; the bar must still get a usable range
  // and stand at its start.
  QTest::newRow("negative maximum") << qint64{-1} << qint64{0} << 0.0;
  QTest::newRow("empty range") << qint64{0} << qint64{0} << 0.0;
  QTest::newRow("negative position") << qint64{100} << qint64{-5} << 0.0;
}

void WindowPartsTest::progressScaleKeepsProportion() {
  QFETCH(qint64, maximum);
  QFETCH(qint64, position);
  QFETCH(double, shown_fraction);
  ProgressScale scale;
  scale.SetMaximum(maximum);
  QProgressBar bar;
  // The range is set before the value because QProgressBar ignores a value outside its current
  // range, which is 0..100 at first.
  bar.setMaximum(scale.BarMaximum());
  bar.setValue(scale.BarValue(position));
  QCOMPARE(bar.minimum(), 0);
  // A 0..0 range would turn the bar into a busy indicator.
  QVERIFY(bar.maximum() >= 1);
  // A new bar has the value -1, so a value that the bar refused fails here.
  QVERIFY(bar.value() >= 0 && bar.value() <= bar.maximum());
  // The maximum was found to be at least 1 above, so this division is defined.
  const double fraction = static_cast<double>(bar.value()) / bar.maximum();
  QVERIFY2(qAbs(fraction - shown_fraction) < 1e-6, qPrintable(QString::number(fraction)));
}

// The rows pin down a rule on the last character: a stop is added when its code is above that of
// the full stop, 0x2E. Hence \"!\" (0x21) and \"-\" (0x2D) get none, while \"/\" (0x2F), digits
// and letters do. An empty message stays empty.
void WindowPartsTest::fullStopRule_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("shown");
  QTest::newRow("letter") << "Cannot open clipboard"
                          << "Cannot open clipboard.";
  QTest::newRow("already a stop") << "Done."
                                  << "Done.";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("code below the stop") << "Why!"
                                       << "Why!";
  QTest::newRow("hyphen is below") << "a-"
                                   << "a-";
  QTest::newRow("slash is above") << "a/"
                                  << "a/.";
  QTest::newRow("digit") << "code 7"
                         << "code 7.";
  QTest::newRow("Cyrillic") << "Ошибка"
                            << "Ошибка.";
  // The last character, U+1F600, is a surrogate pair in a QString. Its last unit, 0xDE00, is above
  // 0x2E too, and the stop must follow the whole pair, not split it.
  QTest::newRow("outside the BMP")
      << QString::fromUtf8("x \xF0\x9F\x98\x80") << QString::fromUtf8("x \xF0\x9F\x98\x80.");
}

void WindowPartsTest::fullStopRule() {
  QFETCH(QString, message);
  QFETCH(QString, shown);
  QCOMPARE(WithFullStop(message), shown);
}

void WindowPartsTest::uncaughtFailureShowsErrorBoxAndLoopGoesOn() {
  QWidget window;
  window.show();
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QWidget* owner = nullptr;
  QTimer poll;
  // The error box is modal and blocks RunGuarded in an event loop of its own. This timer still
  // fires inside that loop, which is how the test gets to the box.
  connect(&poll, &QTimer::timeout, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The timer may fire before the box is up; the next tick tries again.
    if (box == nullptr) return;
    // Everything is copied out before the click, since the box closes with it and may not outlive
    // the call.
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->standardButtons();
    owner = box->parentWidget();
    box->button(QMessageBox::Ok)->click();
  });
  poll.start(10);
  bool after_failure = false;
  // The exception has to end inside RunGuarded: were it to leave, the test would stop here. The
  // message has no full stop, and the box is expected to show one.
  RunGuarded(&window, [] { throw std::runtime_error("Cannot open clipboard"); });
  // A second guarded call shows that work goes on normally after a failure.
  RunGuarded(&window, [&] { after_failure = true; });
  poll.stop();
  QCOMPARE(caption, QStringLiteral("Цифрослов"));
  QCOMPARE(text, QStringLiteral("Cannot open clipboard."));
  QCOMPARE(icon, QMessageBox::Critical);
  QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(owner, &window);
  QVERIFY(after_failure);
}

namespace {

// The lines a compose or solve run lists, in order.
template <typename Output>
class LineList : public Output {
 public:
  std::vector<std::string> lines;

  // The one report that is kept. An output that takes nothing else makes a run deliver its results
  // as text, which gives the other tests a plain list to compare with.
  void AddResult(const std::string& text) override { lines.push_back(text); }
};

}  // namespace

void WindowPartsTest::rowsWriteBackTheLinesOfTheirRun() {
  // Composed rows: every line of a real run, in two batches as the window takes them.
  const std::string word = "АБВГ=Д";
  LineList<ComposerOutput> run;
  ComposeRebuses(word, run);
  QVERIFY(run.lines.size() > 100);
  // Both containers share one codec, so the codes in the batch mean the same lines once they are
  // moved over to the other.
  const auto codec = std::make_shared<ComposedRowCodec>(word);
  ResultRows rows(codec);
  ResultRows batch(codec);
  std::string all;
  // The first half of the lines goes to rows and the second to batch, so the joined container has
  // to keep the run's order across the seam.
  for (std::size_t i = 0; i < run.lines.size(); ++i) {
    (i < run.lines.size() / 2 ? rows : batch).Append(run.lines[i]);
    all += run.lines[i] + "\r\n";
  }
  rows.AppendRows(batch);
  QCOMPARE(rows.size(), run.lines.size());
  for (std::size_t i = 0; i < run.lines.size(); ++i) QCOMPARE(rows.Line(i), run.lines[i]);
  std::string copied;
  // AppendAllLines ends each line with CR LF, the last one included, just as the expected text was
  // built.
  rows.AppendAllLines(copied);
  QCOMPARE(copied, all);

  // Solution rows: ten letters take every digit, the lowest one is not stored.
  const std::string rebus = "abcde+fghij=fghij+abcde";
  ResultRows solutions(std::make_shared<SolutionRowCodec>(rebus));
  // The first line gives a the digit 0 and the others give 0 to f's word or to b, so zeros at the
  // front and inside a number must survive the round trip.
  const std::vector<std::string> lines = {"01234+56789=56789+01234", "98765+43210=43210+98765",
                                          "10234+56789=56789+10234"};
  for (const std::string& line : lines) solutions.Append(line);
  for (std::size_t i = 0; i < lines.size(); ++i) QCOMPARE(solutions.Line(i), lines[i]);
  // A code is a std::uint32_t. Nine digits fit, as 987'654'321 is below 4'294'967'295, but ten
  // would not. With nine letters nothing may be left out, so the lowest digit here, 1, must come
  // back as well. The 0 after the equals sign is part of the rebus, not a letter's digit, and the
  // sum need not be true for Encode.
  const SolutionRowCodec nine_letters("abcde+fghi=0");
  const std::optional<std::uint32_t> code = nine_letters.Encode("98765+4321=0");
  QVERIFY(code.has_value());
  std::string line;
  nine_letters.AppendLine(*code, line);
  QCOMPARE(line, std::string("98765+4321=0"));
}

void WindowPartsTest::rowsKeepOtherLinesAsText() {
  // Lines that the codec cannot write back, or all lines without a codec, stay as text beside
  // the coded ones, also across batches.
  const auto codec = std::make_shared<ComposedRowCodec>("АБ");
  // With this codec \"А=Б\" and \"Б=А\" can be written back from a code; the sentence and the
  // empty line below cannot.
  ResultRows rows(codec);
  rows.Append("А=Б");
  rows.Append("not a line of АБ");
  // This batch starts with a text row and goes on with coded ones, so appending it has to shift
  // the places of both kinds behind the two rows already there.
  ResultRows batch(codec);
  batch.Append("");
  batch.Append("Б=А");
  batch.Append("А=Б");
  rows.AppendRows(batch);
  ResultRows uncoded;
  // 0xFF never occurs in UTF-8, so this row shows that text is kept byte for byte.
  uncoded.Append("x\xFFy");
  rows.AppendRows(uncoded);
  // A batch of codes only after rows kept as text.
  ResultRows coded(codec);
  coded.Append("Б=А");
  rows.AppendRows(coded);
  // Two rows, then three, one and one: seven in all, in the order of appending, whichever way each
  // is stored.
  const std::vector<std::string> expected = {"А=Б", "not a line of АБ", "",   "Б=А",
                                             "А=Б", "x\xFFy",           "Б=А"};
  QCOMPARE(rows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) QCOMPARE(rows.Line(i), expected[i]);
  std::string copied;
  rows.AppendAllLines(copied);
  QCOMPARE(copied, std::string("А=Б\r\nnot a line of АБ\r\n\r\nБ=А\r\nА=Б\r\nx\xFFy\r\nБ=А\r\n"));
  // Reset drops the rows and, with a null codec, leaves a container that keeps new lines as text.
  rows.Reset(nullptr);
  QVERIFY(rows.empty());
  rows.Append("again");
  QCOMPARE(rows.Line(0), std::string("again"));
}

void WindowPartsTest::solveRunHandsItsLinesOverAsCounters_data() {
  // The rebus is a QByteArray because a QString would not keep the bytes of the row that is not
  // UTF-8.
  QTest::addColumn<QByteArray>("rebus");
  QTest::addColumn<bool>("lead_nil");
  QTest::newRow("ten letters, every digit") << QByteArray("ab*cde=fghij") << false;
  QTest::newRow("ten letters, no leading zeros") << QByteArray("ab*cde=fghij") << true;
  QTest::newRow("many lines, in batches") << QByteArray("abc+de=de+abc") << false;
  QTest::newRow("capitals and spaces") << QByteArray("SEND + MORE = MONEY") << true;
  QTest::newRow("Cyrillic letters") << QByteArray("АБ*В=ГДБ") << true;
  // 0xD0 and 0xB0 side by side would be one Cyrillic letter; set apart by \"+\" they are stray
  // bytes, and each has to be treated as a letter of its own.
  QTest::newRow("bytes that are not UTF-8") << QByteArray("\xD0+a=\xB0\xB0") << false;
  QTest::newRow("decimal marks") << QByteArray("a,b*2=c.d") << false;
}

void WindowPartsTest::solveRunHandsItsLinesOverAsCounters() {
  // The solve page takes a run's solutions as counters and writes back exactly the lines that
  // the run lists, in its order; the compose page takes lines.
  QFETCH(QByteArray, rebus);
  QFETCH(bool, lead_nil);
  const std::string text = rebus.toStdString();
  // The reference run: the same rebus is solved into a plain list first, and the page's rows are
  // compared with it one by one.
  LineList<SolverOutput> listed;
  SolveRebus(text, lead_nil, EnsureSharedEvaluator(), listed);
  // With no solutions the comparisons below would pass without checking anything.
  QVERIFY(!listed.lines.empty());

  QWidget window;
  QLabel status(&window);
  QLabel header(&window);
  QProgressBar bar(&window);
  QLineEdit input(&window);
  ResultListModel results;
  BackgroundRun run(&window);
  PageReports page(PageControls{&window, &status, &header, &results, &bar, {&input}, &input}, run);
  int solutions = 0;
  int texts = 0;
  // The probe is told the name of each operation. A comparison yields 0 or 1, so each sum counts
  // the calls of one kind.
  page.SetProbe([&](std::string_view operation) {
    solutions += operation == "AddSolution";
    texts += operation == "AddResult";
  });
  // The maker gets its own copy of the rebus, since it is called later, when the page needs a
  // codec to turn counters into lines.
  page.SetCodecMaker([text] { return std::make_shared<SolutionRowCodec>(text); });
  SolveRebus(text, lead_nil, EnsureSharedEvaluator(), page);
  // No background run is going here, so the test itself makes the call that puts the collected
  // rows into the model.
  page.Show(PageReports::Moment::kRunEnded);
  // No solution may arrive as text, and the counters must be as many as the listed lines.
  QCOMPARE(texts, 0);
  QCOMPARE(static_cast<std::size_t>(solutions), listed.lines.size());
  QCOMPARE(static_cast<std::size_t>(results.Count()), listed.lines.size());
  for (std::size_t row = 0; row < listed.lines.size(); ++row) {
    QCOMPARE(results.Line(static_cast<int>(row)), QString::fromStdString(listed.lines[row]));
  }

  // The counterpart: a page without a results header, whose codec is for composed rows, must
  // decline counters, so that its run sends text.
  PageReports creator(PageControls{&window, &status, nullptr, &results, &bar, {&input}, &input},
                      run);
  creator.SetCodecMaker([] { return std::make_shared<ComposedRowCodec>("АБВ"); });
  creator.ClearResults();
  QVERIFY(!creator.TakesSolutionCounters());
}

void WindowPartsTest::modelHoldsMillionsOfLines() {
  constexpr int kLines = 3'000'000;
  // kLines has to be a multiple of kBatch, or the inner loop below would run past the end.
  // 3'000'000 / 50'000 gives 60 batches.
  constexpr int kBatch = 50'000;
  ResultListModel model;
  TResultList view;
  view.setModel(&model);
  view.resize(265, 241);
  view.show();
  int inserted_signals = 0;
  // One signal per batch is expected, 60 in all; a signal per row would make filling the view far
  // too slow.
  connect(&model, &QAbstractItemModel::rowsInserted, this, [&] { ++inserted_signals; });
  std::size_t text_bytes = 0;
  for (int first = 0; first < kLines; first += kBatch) {
    ResultRows batch;
    for (int row = first; row < first + kBatch; ++row) {
      // The text can be worked out from the row number, so nothing has to be kept for the later
      // checks: row 1'234'567 reads \"1234567+48=x\".
      const std::string line = std::to_string(row) + "+" + std::to_string(row % 97) + "=x";
      text_bytes += line.size();
      batch.Append(line);
    }
    model.AppendBatch(batch);
  }
  QCOMPARE(model.Count(), kLines);
  QCOMPARE(model.rowCount(), kLines);
  QCOMPARE(inserted_signals, kLines / kBatch);
  for (const int row : {0, 1, 1'234'567, kLines - 1}) {
    QCOMPARE(model.Line(row),
             QString::fromStdString(std::to_string(row) + "+" + std::to_string(row % 97) + "=x"));
    // The view gets its text through data(), so both ways to a line must agree.
    QCOMPARE(model.data(model.index(row), Qt::DisplayRole).toString(), model.Line(row));
  }
  // The view scrolls to the end of them, row by uniform row, and the last row is selected by a
  // click and by the End key.
  view.scrollToBottom();
  const QModelIndex last = model.index(kLines - 1);
  QVERIFY(view.viewport()->rect().contains(view.visualRect(last)));
  // Rows are 13 pixels high, so the 241-pixel view holds about 18 of them.
  QCOMPARE(view.visualRect(last).height(), 13);
  QCOMPARE(view.indexAt(view.visualRect(last).center()), last);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(last).center());
  QCOMPARE(view.selectionModel()->selectedRows(), QModelIndexList{last});
  // Home moves the selection away first, so that End has to bring the last row back itself.
  QTest::keyClick(&view, Qt::Key_Home);
  QCOMPARE(view.selectionModel()->selectedRows(), QModelIndexList{model.index(0)});
  QVERIFY(view.viewport()->rect().contains(view.visualRect(model.index(0))));
  QTest::keyClick(&view, Qt::Key_End);
  QCOMPARE(view.selectionModel()->selectedRows(), QModelIndexList{last});
  QTest::keyClick(&view, Qt::Key_PageUp);
  const int page_up = view.selectionModel()->selectedRows().front().row();
  // One page is about 18 rows, less the frame and any overlap; the bounds leave room for the
  // style.
  QVERIFY(page_up < kLines - 10 && page_up > kLines - 30);
  // Each line adds two bytes, CR and LF, to its own text.
  QCOMPARE(static_cast<std::size_t>(model.AllLinesText().size()),
           text_bytes + 2 * static_cast<std::size_t>(kLines));
}

void WindowPartsTest::modelClearsAndCopiesWithCrLf() {
  ResultListModel model;
  QCOMPARE(model.AllLinesText(), QByteArray());
  ResultRows batch;
  for (const char* line : {"a", "b", "", "АБ=В"}) batch.Append(line);
  model.AppendBatch(batch);
  // An empty batch must leave the four rows as they are.
  model.AppendBatch(ResultRows{});
  QCOMPARE(model.Count(), 4);
  // The third line is empty text but still a row, and it gives a bare CR LF in the copied text.
  QCOMPARE(model.Line(2), QString());
  QCOMPARE(model.AllLinesText(), QByteArray("a\r\nb\r\n\r\nАБ=В\r\n"));
  model.Clear();
  QCOMPARE(model.rowCount(), 0);
  // The batch is used a second time: AppendBatch must leave it intact, and the model must start
  // again from row 0 after Clear.
  model.AppendBatch(batch);
  QCOMPARE(model.Line(0), QStringLiteral("a"));
}

void WindowPartsTest::emptyListShowsItsFocus() {
  ResultListModel model;
  QWidget window;
  TResultList list(&window);
  list.setModel(&model);
  QLineEdit other(&window);
  list.setGeometry(0, 0, 100, 60);
  other.setGeometry(0, 70, 100, 20);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  // Keyboard focus takes effect only in the active window; without this wait hasFocus below could
  // fail for reasons outside the list.
  QVERIFY(QTest::qWaitForWindowActive(&window));
  // The other field takes the focus first, so the first picture shows the list without it. The
  // list is empty, so no row can carry the mark: the list itself has to draw it.
  other.setFocus();
  const QImage without_focus = list.grab().toImage();
  list.setFocus();
  QVERIFY(list.hasFocus());
  const QImage with_focus = list.grab().toImage();
  QVERIFY(with_focus != without_focus);
}

void WindowPartsTest::endOfRunAppearsInOneStep() {
  QWidget window;
  QLabel status(QStringLiteral("idle"), &window);
  QLabel header(&window);
  QProgressBar bar(&window);
  QLineEdit input(&window);
  ResultListModel results;
  BackgroundRun run(&window);
  PageReports page(PageControls{&window, &status, &header, &results, &bar, {&input}, &input}, run);
  // The reports go in through SolverOutput, the interface that a solve run writes to.
  SolverOutput& output = page;
  output.SetStatus("searching");
  page.Show(PageReports::Moment::kDuringRun);
  QCOMPARE(status.text(), QStringLiteral("searching"));
  // The end begins with the caption: nothing of it shows while the run is still going.
  output.SetWindowCaption("Цифрослов: 0:00:01");
  output.AddResult("last");
  output.SetResultsHeader("Найдено 1 решений");
  output.SetStatus("Статус: Готово");
  // The reports after the caption wait: during the run Show must leave the old status, the empty
  // title and the empty list alone, although a line was added.
  page.Show(PageReports::Moment::kDuringRun);
  QCOMPARE(status.text(), QStringLiteral("searching"));
  QCOMPARE(window.windowTitle(), QString());
  QCOMPARE(results.Count(), 0);
  // The final Show releases caption, line, header and status together, so the user never sees a
  // finished status beside an unfinished list.
  page.Show(PageReports::Moment::kRunEnded);
  QCOMPARE(window.windowTitle(), QStringLiteral("Цифрослов: 0:00:01"));
  QCOMPARE(status.text(), QStringLiteral("Статус: Готово"));
  QCOMPARE(header.text(), QStringLiteral("Найдено 1 решений"));
  QCOMPARE(results.Count(), 1);
}

void WindowPartsTest::backgroundRunShowsReportsWhileItLasts() {
  QWidget window;
  QLabel status(QStringLiteral("idle"), &window);
  QLabel header(&window);
  QProgressBar bar(&window);
  QLineEdit input(&window);
  ResultListModel results;
  window.show();
  BackgroundRun run(&window);
  PageReports page(PageControls{&window, &status, &header, &results, &bar, {&input}, &input}, run);
  SolverOutput& output = page;

  // What the window showed while the job was still going.
  QString status_during;
  // -1 cannot come from a real list or bar, so a watch that never saw the run fails the checks
  // below.
  int lines_during = -1;
  double bar_during = -1;
  bool input_disabled_during = false;
  QTimer watch;
  connect(&watch, &QTimer::timeout, this, [&] {
    // \"running\" is the job's last report before it waits, so the earlier ones are expected on
    // the window by then. The second condition keeps the first snapshot.
    if (status.text() != u"running" || !status_during.isEmpty()) return;
    status_during = status.text();
    lines_during = results.Count();
    bar_during = static_cast<double>(bar.value()) / bar.maximum();
    input_disabled_during = !input.isEnabled();
    QVERIFY(run.Running());
    // The job waits for this request; it releases the job to make its closing reports.
    run.RequestStop();
  });
  watch.start(5);
  QString box_text;
  // It starts as Critical so that the expected NoIcon must have been read from a box.
  QMessageBox::Icon box_icon = QMessageBox::Critical;
  bool box_on_window_thread = false;
  QTimer boxes;
  connect(&boxes, &QTimer::timeout, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    box_text = box->text();
    box_icon = box->icon();
    box_on_window_thread = box->thread() == QThread::currentThread();
    box->button(QMessageBox::Ok)->click();
  });
  boxes.start(5);

  std::thread::id job_thread;
  // Run returns after the job has ended but keeps the window's events going meanwhile, so the
  // timers above still fire and the locals captured by reference stay alive.
  run.Run(
      [&](const RunControl& control) {
        job_thread = std::this_thread::get_id();
        output.SetInputsEnabled(false);
        output.ShowError("Не более 10 различных букв!", "Ошибка!");
        // Both numbers are beyond 32 bits; 5'000'000'000 of 9'999'999'999 has to appear as half a
        // bar.
        output.SetProgressMax(9'999'999'999);
        output.ClearResults();
        for (int i = 0; i < 5; ++i) output.AddResult("line " + std::to_string(i));
        output.SetProgressPosition(5'000'000'000);
        output.SetStatus("running");
        while (!control.stop.stop_requested()) std::this_thread::sleep_for(1ms);
        output.SetResultsHeader("stopped");
        // The caption comes after the header here, and the last two reports follow it; the final
        // Show has to bring them to the window as well.
        output.SetWindowCaption("Цифрослов: " + control.format_elapsed(3000ms));
        output.SetInputsEnabled(true);
        output.SetProgressPosition(0);
      },
      [&](bool ended) {
        // The last call has ended set, which lets Show put the held-back end of the run on the
        // window.
        page.Show(ended ? PageReports::Moment::kRunEnded : PageReports::Moment::kDuringRun);
      });

  QVERIFY(job_thread != std::this_thread::get_id());
  QCOMPARE(box_text, QStringLiteral("Не более 10 различных букв!"));
  QCOMPARE(box_icon, QMessageBox::NoIcon);
  QVERIFY(box_on_window_thread);
  QCOMPARE(status_during, QStringLiteral("running"));
  QCOMPARE(lines_during, 5);
  QVERIFY(qAbs(bar_during - 0.5) < 1e-6);
  QVERIFY(input_disabled_during);
  QVERIFY(!run.Running());
  // The end of the run is on the window too.
  QCOMPARE(header.text(), QStringLiteral("stopped"));
  QVERIFY(window.windowTitle().startsWith(QStringLiteral("Цифрослов: ")));
  // The hour may be written \"0\" or \"00\", so only minutes and seconds are compared.
  QVERIFY(window.windowTitle().endsWith(QStringLiteral(":00:03")));
  QVERIFY(input.isEnabled());
  QCOMPARE(bar.value(), 0);
  QCOMPARE(results.Count(), 5);
}

void WindowPartsTest::linesOfARunThatReportsNothingElseShowWhileItLasts() {
  // The run hands its lines over in batches: a run that only adds lines shows them before it
  // ends, and its last lines, short of a batch, at its end.
  QWidget window;
  QLabel status(&window);
  QProgressBar bar(&window);
  QLineEdit input(&window);
  ResultListModel results;
  BackgroundRun run(&window);
  PageReports page(PageControls{&window, &status, nullptr, &results, &bar, {&input}, &input}, run);
  SolverOutput& output = page;
  constexpr int kLines = 5000;
  int lines_during = 0;
  QElapsedTimer waited;
  waited.start();
  QTimer watch;
  connect(&watch, &QTimer::timeout, this, [&] {
    // Lines that never arrive end the run after a while, and the test fails.
    if (results.Count() == 0 && waited.elapsed() < 20'000) return;
    // Lines are there, or the wait is over: the count is noted before the job is told to stop, so
    // \"last\" cannot be part of it.
    lines_during = results.Count();
    run.RequestStop();
  });
  watch.start(5);
  run.Run(
      [&](const RunControl& control) {
        output.ClearResults();
        // No status or progress report follows these lines, so nothing but the lines themselves
        // can prompt the window to update.
        for (int i = 0; i < kLines; ++i) output.AddResult("line " + std::to_string(i));
        while (!control.stop.stop_requested()) std::this_thread::sleep_for(1ms);
        // A single line after the stop cannot fill a batch; it is lost unless the end of the run
        // hands over what remains.
        output.AddResult("last");
      },
      [&](bool ended) {
        page.Show(ended ? PageReports::Moment::kRunEnded : PageReports::Moment::kDuringRun);
      });
  QVERIFY(lines_during > 0);
  // 5000 lines and \"last\" make 5001, with \"last\" at index 5000.
  QCOMPARE(results.Count(), kLines + 1);
  QCOMPARE(results.Line(kLines - 1), QStringLiteral("line 4999"));
  QCOMPARE(results.Line(kLines), QStringLiteral("last"));
}

void WindowPartsTest::backgroundRunPassesFailureOn() {
  QWidget window;
  BackgroundRun run(&window);
  bool reports_shown = false;
  QString failure;
  try {
    // The exception is thrown on the job's thread and has to come out of Run on the caller's, with
    // its type kept: the handler below takes std::overflow_error alone.
    run.Run([](const RunControl&) { throw std::overflow_error("Floating point overflow"); },
            [&](bool) { reports_shown = true; });
  } catch (const std::overflow_error& caught) {
    failure = QString::fromUtf8(caught.what());
  }
  QCOMPARE(failure, QStringLiteral("Floating point overflow"));
  // Reports made before a failure must still reach the window, so the show callback is called even
  // when the job throws.
  QVERIFY(reports_shown);
  QVERIFY(!run.Running());
  bool second_run = false;
  // The same object has to be usable after a failure, and the new job must not find a stop already
  // requested.
  run.Run([&](const RunControl& control) { second_run = !control.stop.stop_requested(); },
          [](bool) {});
  QVERIFY(second_run);
}

}  // namespace tsifroslov

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The setup needs the application object and comes before the first test, so that every window
  // is created under the same settings as in the program.
  tsifroslov::SetUpApplication(application);
  tsifroslov::WindowPartsTest test;
  // qExec returns the number of failed tests, so the exit status is 0 when all pass.
  return QTest::qExec(&test, argc, argv);
}

#include "window_parts_test.moc"
