/*
 * Tests the tab stop dialog and its entry-text rule. Each case builds a fresh RichTextBox from RTF
 * through paragraph(), with the stops given as \tx control words, selects all of it, and opens
 * frmTabs on it in inches (unit 0) or centimetres (unit 1). Entries are typed into Text1 and added
 * with Set, removed with Clear or ClearAll, and written to the selected paragraphs by Ok.
 * ScriptedDialogs records each message, and stopsOf reads back the stop positions the box holds.
 */
#include "editing/frmTabs.h"
#include "platform/RichTextBox.h"

#include "../common/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using namespace tabrules;

namespace {
// A selection whose stops read as nullopt gives the same empty list as a paragraph with none.
QList<int> stopsOf(const RichTextBox &box)
{
    QList<int> out;
    for (const TabStop &t : box.SelTabStops().value_or(QList<TabStop>())) out.append(t.twips);
    return out;
}
} // namespace

class TestTabs : public QObject
{
    Q_OBJECT
private slots:
    void entryTexts_data();
    void entryTexts();
    void set_data();
    void set();
    void keysAndPastes();
    void enabling();
    void textOrderAndOk_data();
    void textOrderAndOk();
    void unchangedOkKeepsStopsExact();
    void cancelChangesNothing();
    void thirtyThirdEntry();

private:
    RichTextBox *paragraph(const QByteArray &words, const QByteArray &second = {});
    std::unique_ptr<RichTextBox> m_box;
    ScriptedDialogs m_dialogs;
};

// A null second adds no paragraph; any non-null value, even an empty one, adds a second paragraph
// "two" with its own \pard and stops. QVERIFY returns from the enclosing function, so it sits in a
// lambda, because this function returns a pointer. Replacing the box and clearing old messages
// lets each row start fresh.
RichTextBox *TestTabs::paragraph(const QByteArray &words, const QByteArray &second)
{
    m_box = std::make_unique<RichTextBox>();
    const QByteArray rest = second.isNull() ? QByteArray() : "\\pard" + second + " two\\par";
    [&] { QVERIFY(m_box->setTextRTF("{\\rtf1\\ansi\\pard" + words + " one\\par" + rest + "}")); }();
    m_box->setSelection(0, m_box->textLength());
    m_dialogs.asked.clear();
    return m_box.get();
}

// Inches print the value rounded to two places with trailing zeros dropped, then a blank and a
// double quote. Centimetres also pad the whole part to two digits, so 720 twips is "01.27 cm" and
// 283 twips, about 0.499 cm, is "00.5 cm". 180 twips is 0.125 inch, which rounds half to even to
// "0.12".
void TestTabs::entryTexts_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("entry");
    QTest::newRow("half inch") << 720 << 0 << "0.5 \"";
    QTest::newRow("half inch in cm") << 720 << 1 << "01.27 cm";
    QTest::newRow("third of an inch") << 480 << 0 << "0.33 \"";
    QTest::newRow("eighth: halves to even") << 180 << 0 << "0.12 \"";
    QTest::newRow("half a centimetre") << 283 << 1 << "00.5 cm";
    QTest::newRow("whole inches") << 2880 << 0 << "2 \"";
    QTest::newRow("ten inches") << 14400 << 0 << "10 \"";
    QTest::newRow("long cm entry keeps no zero") << 31680 << 1 << "55.88 cm";
    QTest::newRow("zero") << 0 << 0 << "0 \"";
}

void TestTabs::entryTexts()
{
    QFETCH(int, twips);
    QFETCH(int, unit);
    QTEST(entryText(twips, unit), "entry");
    // And in the dialog.
    RichTextBox *box = paragraph("\\tx" + QByteArray::number(twips));
    frmTabs dlg(*box, m_dialogs, unit);
    QTEST(dlg.entries().value(0), "entry");
}

// Typed; unit; entry added (empty: refused).
void TestTabs::set_data()
{
    // Only values from 0.1 to 22 in the dialog's unit are set, so 0.05, 23, -1, a lone point and
    // 22.001 cm are refused. An accepted entry keeps the typed digits, as "1.50" shows, adding
    // only the unit and the centimetre padding.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("added");
    QTest::newRow("0.05") << "0.05" << 0 << "";
    QTest::newRow("23") << "23" << 0 << "";
    QTest::newRow("-1") << "-1" << 0 << "";
    QTest::newRow("lone point") << "." << 0 << "";
    QTest::newRow("0.1") << "0.1" << 0 << "0.1 \"";
    QTest::newRow("22") << "22" << 0 << "22 \"";
    QTest::newRow("22 cm") << "22" << 1 << "022 cm";
    QTest::newRow("1.50 as typed") << "1.50" << 0 << "1.50 \"";
    QTest::newRow("1.5 cm") << "1.5" << 1 << "01.5 cm";
    QTest::newRow("22.001") << "22.001" << 1 << "";
}

void TestTabs::set()
{
    QFETCH(QString, typed);
    QFETCH(int, unit);
    QFETCH(QString, added);
    RichTextBox *box = paragraph({});
    frmTabs dlg(*box, m_dialogs, unit);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(QApplication::focusWidget(), dlg.Text1);
    QTest::keyClicks(dlg.Text1, typed);
    QTest::keyClick(dlg.Text1, Qt::Key_Return); // Enter does "Set"
    // Either way the dialog stays open.
    QCOMPARE(dlg.isVisible(), true);
    if (added.isEmpty()) {
        QCOMPARE(dlg.entries(), QStringList());
        QCOMPARE(m_dialogs.asked.size(), 1);
        QCOMPARE(m_dialogs.asked[0].text, QStringLiteral("Measurement must be between 0.1 and 22."));
        QCOMPARE(m_dialogs.asked[0].title, QStringLiteral("Tab set error!"));
        QCOMPARE(m_dialogs.asked[0].icon, MsgIcon::Information);
        // A refused value stays in Text1, selected, so typing replaces it.
        QCOMPARE(dlg.Text1->selectedText(), typed);
        QVERIFY(!dlg.cmdClearAll->isEnabled());
    } else {
        QCOMPARE(dlg.entries(), QStringList{added});
        QVERIFY(m_dialogs.asked.isEmpty());
        QCOMPARE(dlg.Text1->text(), QString());
        QVERIFY(dlg.cmdClearAll->isEnabled());
    }
    QCOMPARE(QApplication::focusWidget(), dlg.Text1);
}

void TestTabs::keysAndPastes()
{
    RichTextBox *box = paragraph({});
    frmTabs dlg(*box, m_dialogs, 0);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The letter and the blank are each refused with a message, two in all, while the minus is
    // accepted even mid-text.
    QTest::keyClicks(dlg.Text1, QStringLiteral("1a-.5 "));
    QCOMPARE(dlg.Text1->text(), QStringLiteral("1-.5"));
    QCOMPARE(m_dialogs.asked.size(), 2);
    QCOMPARE(m_dialogs.asked[0].text, QStringLiteral("Numbers only!"));
    QCOMPARE(m_dialogs.asked[0].title, QStringLiteral("Enter a number"));
    QCOMPARE(m_dialogs.asked[0].icon, MsgIcon::Information);
    // A paste is taken whole or not at all: one refused character, such as the leading blank or
    // the x, drops the entire paste, while "2.5" and "-3" go in.
    const std::pair<const char *, const char *> pastes[] = {{" 2", ""}, {"2x", ""}, {"2.5", "2.5"}, {"-3", "-3"}};
    for (const auto &[pasted, kept] : pastes) {
        dlg.Text1->clear();
        QGuiApplication::clipboard()->setText(QLatin1String(pasted));
        dlg.Text1->paste();
        QCOMPARE(dlg.Text1->text(), QLatin1String(kept));
    }
}

// Clear All is enabled while the list has entries, Set while Text1 has text, and Clear only while
// the list has focus and holds an entry.
void TestTabs::enabling()
{
    RichTextBox *box = paragraph({});
    {
        frmTabs empty(*box, m_dialogs, 0);
        QVERIFY(!empty.cmdClearAll->isEnabled());
    }
    box = paragraph("\\tx720");
    frmTabs dlg(*box, m_dialogs, 0);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(dlg.cmdClearAll->isEnabled()); // opened with stops
    QVERIFY(!dlg.cmdSet->isEnabled());
    QVERIFY(!dlg.cmdClear->isEnabled());
    QTest::keyClicks(dlg.Text1, QStringLiteral("1"));
    QVERIFY(dlg.cmdSet->isEnabled());
    QTest::keyClick(dlg.Text1, Qt::Key_Backspace);
    QVERIFY(!dlg.cmdSet->isEnabled());
    dlg.List1->setFocus();
    QVERIFY(dlg.cmdClear->isEnabled()); // the list has an entry
    dlg.Text1->setFocus();
    QVERIFY(!dlg.cmdClear->isEnabled());
    dlg.List1->setCurrentRow(0);
    dlg.Clear();
    QCOMPARE(dlg.entries(), QStringList());
    dlg.List1->setFocus();
    QVERIFY(!dlg.cmdClear->isEnabled()); // nothing left to clear
    dlg.Clear();                         // nothing selected: nothing happens
    dlg.Text1->setText(QStringLiteral("3"));
    dlg.Set();
    dlg.Text1->setText(QStringLiteral("4"));
    // ClearAll empties both the list and the typed but unset text, and gives focus to Text1.
    dlg.ClearAll();
    QCOMPARE(dlg.entries(), QStringList());
    QCOMPARE(dlg.Text1->text(), QString());
    QVERIFY(!dlg.cmdClearAll->isEnabled());
    QCOMPARE(QApplication::focusWidget(), dlg.Text1);
}

// Stops of the two paragraphs; typed entries; the list; the stops OK writes.
void TestTabs::textOrderAndOk_data()
{
    // The list is ordered by its text, so "10 \"" comes before "2 \"", but Ok writes the positions
    // in numeric order. 2.5 cm is about 1417.3 twips and is written as 1417. Paragraphs with
    // differing stops open with an empty list, and what the list holds at Ok replaces the stops of
    // both paragraphs.
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QList<int>>("written");
    QTest::newRow("10 before 2") << QByteArray() << QByteArray() << QStringList{"2", "10"} << 0
                                 << QStringList{"10 \"", "2 \""} << QList<int>{2880, 14400};
    QTest::newRow("centimetres") << QByteArray() << QByteArray() << QStringList{"1.27", "2.5"} << 1
                                 << QStringList{"01.27 cm", "02.5 cm"} << QList<int>{720, 1417};
    QTest::newRow("empty list clears") << QByteArray("\\tx720") << QByteArray("\\tx720") << QStringList{} << 0
                                       << QStringList{"0.5 \""} << QList<int>{};
    QTest::newRow("differing stops open empty") << QByteArray("\\tx720") << QByteArray("\\tx1440") << QStringList{}
                                                << 0 << QStringList{} << QList<int>{};
    QTest::newRow("differing stops, one typed") << QByteArray("\\tx720") << QByteArray("\\tx1440")
                                                << QStringList{"3"} << 0 << QStringList{"3 \""} << QList<int>{4320};
}

void TestTabs::textOrderAndOk()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QStringList, typed);
    QFETCH(int, unit);
    QFETCH(QList<int>, written);
    RichTextBox *box = paragraph(first, second);
    frmTabs dlg(*box, m_dialogs, unit);
    for (const QString &t : typed) {
        dlg.Text1->setText(t);
        dlg.Set();
    }
    QTEST(dlg.entries(), "list");
    // Rows that expect no stops clear the list before Ok, so Ok must write an empty set rather
    // than keep the old stops.
    if (written.isEmpty()) dlg.ClearAll();
    dlg.Ok();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Checking the first and the last position covers both paragraphs of the selection.
    for (int start : {0, box->textLength()}) {
        box->setSelStart(start);
        QCOMPARE(stopsOf(*box), written);
    }
}

// In centimetres 480 twips shows as "00.85 cm", which would read back as about 482 twips. So an
// entry left unedited must keep its original position and its right, dot-leader and centre kinds
// rather than be reparsed from its text. The new 15 cm entry, about 8503.9 twips, is appended as
// 8504 with the default TabStop kind.
void TestTabs::unchangedOkKeepsStopsExact()
{
    RichTextBox *box = paragraph("\\tx480\\tqr\\tldot\\tx4330\\tqc\\tx5000");
    const auto before = box->SelTabStops();
    frmTabs dlg(*box, m_dialogs, 1);
    dlg.Text1->setText(QStringLiteral("15"));
    dlg.Set();
    dlg.Ok();
    QList<TabStop> expected = *before;
    TabStop typed;
    typed.twips = 8504; // 15 cm
    expected.append(typed);
    QCOMPARE(box->SelTabStops(), std::optional<QList<TabStop>>(expected));
}

// ClearAll only edits the list; Escape rejects, so the box keeps its 720 stop and its modified
// flag stays false.
void TestTabs::cancelChangesNothing()
{
    RichTextBox *box = paragraph("\\tx720");
    box->setDataChanged(false);
    frmTabs dlg(*box, m_dialogs, 0);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.ClearAll();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(stopsOf(*box), QList<int>{720});
    QVERIFY(!box->DataChanged());
}

// With the box already at kMaxTabStops, Set adds no further entry and asks no message.
void TestTabs::thirtyThirdEntry()
{
    QByteArray words;
    for (int i = 1; i <= RichTextBox::kMaxTabStops; ++i) words += "\\tx" + QByteArray::number(144 * i);
    RichTextBox *box = paragraph(words);
    frmTabs dlg(*box, m_dialogs, 0);
    QCOMPARE(dlg.entries().size(), RichTextBox::kMaxTabStops);
    dlg.Text1->setText(QStringLiteral("7"));
    dlg.Set();
    QCOMPARE(dlg.entries().size(), RichTextBox::kMaxTabStops);
    QVERIFY(m_dialogs.asked.isEmpty());
}

QTEST_MAIN(TestTabs)
#include "tst_tabs.moc"
