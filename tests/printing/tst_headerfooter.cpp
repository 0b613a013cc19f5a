/*
 * Checks the header and footer helpers: ExpandHeaderFooter turns a template into text plus an
 * alignment, DocumentName cuts a path down to its file name, and HeaderFooterX places a line in
 * the text column. The expansion tests pass either a fixed or a counting clock and an explicit
 * locale, so each expected string is exact and clock reads can be counted. Alignment 0 is left, 1
 * centre and 2 right.
 */
#include "printing/modPrinter.h"

#include <QtTest>

using modPrinter::ExpandHeaderFooter;

class TestHeaderFooter : public QObject
{
    Q_OBJECT
private slots:
    void codes_data();
    void codes();
    void clockIsReadPerCode();
    void documentName_data();
    void documentName();
    void alignments();
};

namespace {
const QDateTime kAfternoon(QDate(2024, 3, 5), QTime(14, 7));
// Returns a clock that always yields t; the lambda captures t by value, so it does not depend on
// the caller's variable.
modPrinter::Clock fixed(const QDateTime &t)
{
    return [t] { return t; };
}
} // namespace

// Only lower-case codes expand, and each replaces its first occurrence only. The page number
// carries a leading blank, so "Page &p" on page 1 gives "Page  1" with two spaces. Alignment codes
// drop out of the text; &l beats &c and &c beats &r, whatever their order. &f expands before &t,
// so a "&t" inside the file name becomes the time. Times use a 12-hour clock with AM or PM in
// every locale, so 14:07 gives "2:07 PM" and hour 0 gives "12:00 AM".
void TestHeaderFooter::codes_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("align");
    const QString en = QStringLiteral("en_US");
    QTest::newRow("page word") << "Page &p" << 1 << "a.rtf" << kAfternoon << en << "Page  1" << 0;
    QTest::newRow("first occurrence only") << "&p of &p" << 2 << "a.rtf" << kAfternoon << en << " 2 of &p" << 0;
    QTest::newRow("upper case is no code") << "&P &D &F" << 3 << "a.rtf" << kAfternoon << en << "&P &D &F" << 0;
    QTest::newRow("right then centre") << "&r&c" << 1 << "a.rtf" << kAfternoon << en << "" << 1;
    QTest::newRow("left wins") << "&c&r x &l" << 1 << "a.rtf" << kAfternoon << en << " x " << 0;
    QTest::newRow("right") << "&f&r" << 1 << "notes.txt" << kAfternoon << en << "notes.txt" << 2;
    QTest::newRow("no code") << "Quarterly report" << 9 << "a.rtf" << kAfternoon << en << "Quarterly report" << 0;
    QTest::newRow("name searched by later codes") << "&f" << 1 << "a&t.rtf" << kAfternoon << en << "a2:07 PM.rtf" << 0;
    QTest::newRow("lone ampersand") << "Smith &" << 1 << "a.rtf" << kAfternoon << en << "Smith &" << 0;
    QTest::newRow("date") << "&d" << 1 << "a.rtf" << kAfternoon << en << "Tuesday, March 05, 2024" << 0;
    QTest::newRow("date in German") << "&d" << 1 << "a.rtf" << kAfternoon << "de_DE" << "Dienstag, März 05, 2024" << 0;
    QTest::newRow("afternoon") << "&t" << 1 << "a.rtf" << kAfternoon << en << "2:07 PM" << 0;
    QTest::newRow("midnight") << "&t" << 1 << "a.rtf" << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << en << "12:00 AM" << 0;
    QTest::newRow("noon") << "&t" << 1 << "a.rtf" << QDateTime(QDate(2024, 1, 1), QTime(12, 30)) << en << "12:30 PM" << 0;
    QTest::newRow("AM in any locale") << "&t" << 1 << "a.rtf" << QDateTime(QDate(2024, 1, 1), QTime(9, 5)) << "de_DE" << "9:05 AM" << 0;
    QTest::newRow("large page") << "&p" << 2147483647 << "a.rtf" << kAfternoon << en << " 2147483647" << 0;
}

void TestHeaderFooter::codes()
{
    QFETCH(QString, templ);
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(QDateTime, now);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QFETCH(int, align);
    // Each row supplies its own clock and locale; the text and the alignment are then checked
    // separately.
    const modPrinter::HeaderFooterLine line = ExpandHeaderFooter(templ, page, name, fixed(now), QLocale(locale));
    QCOMPARE(line.text, expected);
    QCOMPARE(line.align, align);
}

// Each of "&d" and "&t" takes the time of its own expansion.
void TestHeaderFooter::clockIsReadPerCode()
{
    int reads = 0;
    const modPrinter::Clock ticking = [&reads] {
        ++reads;
        // The first read returns the last minute of a year and every later read the following
        // midnight, so the date comes from the first read and the time from the second.
        return reads == 1 ? QDateTime(QDate(2024, 12, 31), QTime(23, 59)) : QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    };
    const auto line = ExpandHeaderFooter(QStringLiteral("&d &t"), 1, QStringLiteral("a"), ticking, QLocale(QLocale::English));
    QCOMPARE(line.text, QStringLiteral("Tuesday, December 31, 2024 12:00 AM"));
    QCOMPARE(reads, 2);
    reads = 0;
    ExpandHeaderFooter(QStringLiteral("Page &p"), 1, QStringLiteral("a"), ticking, QLocale(QLocale::English));
    // A template with no date or time code never reads the clock.
    QCOMPARE(reads, 0);
}

// Blanks are trimmed and the path is cut after its last slash or backslash; a bare name such as
// Untitled passes through unchanged.
void TestHeaderFooter::documentName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("new document") << "Untitled" << "Untitled";
    QTest::newRow("blanks trimmed") << "  /home/ann/My Letter.rtf " << "My Letter.rtf";
    QTest::newRow("backslash") << "C:\\Docs\\memo.txt" << "memo.txt";
    QTest::newRow("no folder") << "memo.txt" << "memo.txt";
}

void TestHeaderFooter::documentName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(modPrinter::DocumentName(path), name);
}

// A 2000-twip line in the column 1140..10500 starts at its left, centred, or ends at its right.
void TestHeaderFooter::alignments()
{
    QCOMPARE(modPrinter::HeaderFooterX(0, 1140, 10500, 2000), 1140.0);
    // Centre: 1140 + (10500 - 1140 - 2000) / 2 = 4820; right: 10500 - 2000 = 8500.
    QCOMPARE(modPrinter::HeaderFooterX(1, 1140, 10500, 2000), 4820.0);
    QCOMPARE(modPrinter::HeaderFooterX(2, 1140, 10500, 2000), 8500.0);
}

// Nothing here needs widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestHeaderFooter)
#include "tst_headerfooter.moc"
