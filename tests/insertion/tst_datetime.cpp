// Date and time: the fourteen entries under two locales, the ordinal suffixes, and
// the dialog's Okay, Enter and Cancel on a document.

#include "appearance/ZurorButton.h"
#include "insertion/DateTimeList.h"
#include "insertion/frmDateTime.h"
#include "platform/RichTextBox.h"

#include <QListWidget>
#include <QtTest>

// Tests the date and time list and its dialog. dateTimeEntries builds fourteen strings in a fixed
// order for one moment and locale, checked in full for en_US and at chosen positions for de_DE.
// ordinalSuffix and patternSeparator are checked with data rows. The dialog tests build
// frmDateTime on a RichTextBox and check that Okay and Return insert the chosen entry plus a
// space, replacing any selection as one undoable edit, while Cancel and Escape leave the box
// unchanged.
class TestDateTime : public QObject
{
    Q_OBJECT
private slots:
    void usEntries();
    void germanEntries();
    void ordinal_data();
    void ordinal();
    void midnightIsDateAlone();
    void separators_data();
    void separators();
    void okayReplacesSelection();
    void enterInsertsChosenEntry();
    void cancelInsertsNothing();
};

namespace {
// A Saturday afternoon, so the 12-hour entries must convert 15 to 3 PM.
const QDateTime kMoment(QDate(2024, 12, 14), QTime(15, 5, 7));
}

void TestDateTime::usEntries()
{
    // Positions are fixed: 4 is the ordinal long date, 7 date and time, 13 the 24-hour time with
    // seconds; other tests index by these numbers.
    const QStringList expected = {
        "12/14/24", "12/14/24", "12/14/2024", "December 14, 2024", "December 14th, 2024",
        "Sat - 12/14/24", "Saturday, December 14, 2024", "12/14/2024 3:05:07 PM", "03:05 pm",
        "03:05 PM", "3:05:07 pm", "03:05:07 PM", "15:05", "15:05:07",
    };
    QCOMPARE(datetimerules::dateTimeEntries(kMoment, QLocale(QStringLiteral("en_US"))), expected);
}

void TestDateTime::germanEntries()
{
    const QStringList list = datetimerules::dateTimeEntries(kMoment, QLocale(QStringLiteral("de_DE")));
    QCOMPARE(list.size(), 14);
    // Entry 0 keeps month-first order but takes the locale's "." separator; entries 6 and 7 follow
    // the German long and short formats.
    QCOMPARE(list[0], QStringLiteral("12.14.24"));
    QCOMPARE(list[3], QStringLiteral("Dezember 14, 2024"));
    QCOMPARE(list[6], QStringLiteral("Samstag, 14. Dezember 2024"));
    QCOMPARE(list[7], QStringLiteral("14.12.2024 15:05:07"));
    QCOMPARE(list[13], QStringLiteral("15:05:07"));
}

void TestDateTime::ordinal_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("suffix");
    const std::pair<int, const char *> cases[] = {{1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},
                                                  {11, "th"}, {12, "th"}, {13, "th"}, {21, "st"},
                                                  {22, "nd"}, {23, "rd"}, {31, "st"}};
    for (const auto &[day, suffix] : cases)
        QTest::addRow("%d", day) << day << QString::fromLatin1(suffix);
}

void TestDateTime::ordinal()
{
    QFETCH(int, day);
    QFETCH(QString, suffix);
    QCOMPARE(datetimerules::ordinalSuffix(day), suffix);
    // Entry 4 puts the suffix after the day, for example "January 21st, 2025".
    const QDateTime when(QDate(2025, 1, day), QTime(9, 0));
    QCOMPARE(datetimerules::dateTimeEntries(when, QLocale(QStringLiteral("en_US")))[4],
             QStringLiteral("January %1%2, 2025").arg(day).arg(suffix));
}

void TestDateTime::midnightIsDateAlone()
{
    const QLocale us(QStringLiteral("en_US"));
    // At exactly midnight entry 7 drops its time part.
    QCOMPARE(datetimerules::dateTimeEntries(QDateTime(QDate(2024, 12, 14), QTime(0, 0)), us)[7],
             QStringLiteral("12/14/2024"));
    const QStringList early = datetimerules::dateTimeEntries(QDateTime(QDate(2024, 12, 14), QTime(9, 2, 3)), us);
    // Hours before ten keep a leading zero except in entry 10.
    QCOMPARE(early[13], QStringLiteral("09:02:03"));
    QCOMPARE(early[8], QStringLiteral("09:02 am"));
    QCOMPARE(early[10], QStringLiteral("9:02:03 am"));
}

void TestDateTime::separators_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("separator");
    QTest::newRow("slashes") << "M/d/yy" << "/";
    QTest::newRow("dots") << "dd.MM.yy" << ".";
    // The quoted 'le' is skipped, so the first separator outside quotes is "-".
    QTest::newRow("quoted text skipped") << "'le' d-M-yy" << "-";
    // With no separator character in the pattern, the fallback '/' is returned.
    QTest::newRow("none keeps the fallback") << "d MMM yyyy" << "/";
}

void TestDateTime::separators()
{
    QFETCH(QString, pattern);
    QFETCH(QString, separator);
    QCOMPARE(QString(datetimerules::patternSeparator(pattern, QLatin1Char('/'))), separator);
}

void TestDateTime::okayReplacesSelection()
{
    RichTextBox box;
    box.setText(QStringLiteral("Today is WORD here"));
    // Selects "WORD" (positions 9 to 12), which Okay replaces.
    box.setSelection(9, 4);
    frmDateTime dlg(box, kMoment, QLocale(QStringLiteral("en_US")));
    QCOMPARE(dlg.List1->currentRow(), 0);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Insert Date and Time..."));
    dlg.Okay();
    // Entry 0 is inserted with a trailing space, leaving two spaces before "here".
    QCOMPARE(box.Text(), QStringLiteral("Today is 12/14/24  here"));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // One undo restores the replaced word, so the insertion is a single edit.
    box.undoEdit();
    QCOMPARE(box.Text(), QStringLiteral("Today is WORD here"));
}

void TestDateTime::enterInsertsChosenEntry()
{
    RichTextBox box;
    frmDateTime dlg(box, kMoment, QLocale(QStringLiteral("en_US")));
    dlg.List1->setCurrentRow(13);
    // Return on the list inserts the current row, here entry 13, into the empty box.
    QTest::keyClick(dlg.List1, Qt::Key_Return);
    QCOMPARE(box.Text(), QStringLiteral("15:05:07 "));
}

void TestDateTime::cancelInsertsNothing()
{
    RichTextBox box;
    box.setText(QStringLiteral("keep"));
    box.setDataChanged(false);
    frmDateTime dlg(box, kMoment, QLocale(QStringLiteral("en_US")));
    // Neither Cancel nor a later Escape inserts text or marks the box changed.
    dlg.cmdCancel->click();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QCOMPARE(box.Text(), QStringLiteral("keep"));
    QVERIFY(!box.DataChanged());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestDateTime)
#include "tst_datetime.moc"
