// The Table dialog: its fields' checks, "...", OK and Cancel, and the Table command
// on a main window.

#include "../common/ScriptedDialogs.h"
#include "../common/TestWindow.h"

#include "appearance/ZurorButton.h"
#include "insertion/InsertionCommands.h"
#include "insertion/frmTables.h"
#include "platform/RichTextBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextTable>
#include <QtTest>

namespace {

// Input boxes answered from a list as well.
class InputDialogs : public ScriptedDialogs
{
public:
    // Gives one answer per prompt, in order. Once the list is empty, the reply is nullopt, as for
    // a cancelled input box.
    QList<std::optional<QString>> inputAnswers;
    // Records the prompt, title and default text joined with "|", so a test can check all three.
    QStringList prompts;
    std::optional<QString> input(QWidget *, const QString &prompt, const QString &title,
                                 const QString &defaultText) override
    {
        prompts << prompt + QLatin1Char('|') + title + QLatin1Char('|') + defaultText;
        return inputAnswers.isEmpty() ? std::nullopt : inputAnswers.takeFirst();
    }
};

// Members are built in declaration order, so dialogs, values and cancelled exist before dlg takes
// them. The dialog is shown and made active so that focus changes run the field checks.
struct Dialog {
    InputDialogs dialogs;
    TableValues values;
    bool cancelled = false;
    frmTables dlg{dialogs, values, cancelled};
    Dialog()
    {
        dlg.show();
        if (!QTest::qWaitForWindowActive(&dlg)) qWarning("dialog not active");
    }
};

} // namespace

class TestTableDialog : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void leavingField_data();
    void leavingField();
    void okayRoundsCounts();
    void widthFieldSetsColumns();
    void setWidthsStopsAtFirstBadAnswer();
    void setWidthsChecksColumnsFirst();
    void lettersRefused();
    void enterMovesOn();
    void cancelKeepsCancelled();
    void unsetWidthsTakeShownWidth();
    void tableCommand_data();
    void tableCommand();
};

void TestTableDialog::defaults()
{
    Dialog d;
    QCOMPARE(d.dlg.windowTitle(), QStringLiteral("Create Table... - ® Quillet..."));
    // cancelled stays true until OK succeeds. The default width of 1 inch is stored as 1440 for
    // each column.
    QVERIFY(d.cancelled);
    QCOMPARE(d.dlg.txtRows->text(), QStringLiteral("2"));
    QCOMPARE(d.dlg.txtCol->text(), QStringLiteral("2"));
    QCOMPARE(d.dlg.txtWidth->text(), QStringLiteral("1"));
    d.dlg.Okay();
    QVERIFY(!d.cancelled);
    QCOMPARE(d.values.rows, 2);
    QCOMPARE(d.values.columns, 2);
    QVERIFY(!d.values.centered);
    QCOMPARE(d.values.widths[0].value_or(0), 1440.0);
    QCOMPARE(d.values.widths[1].value_or(0), 1440.0);
    QVERIFY(d.dialogs.asked.isEmpty());
}

void TestTableDialog::leavingField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // Both bounds are inclusive: 1 to 22 for the counts, .25 to 12 for the width.
    QTest::addColumn<QString>("message"); // empty: accepted
    const QString count = QStringLiteral("Number must be between 1 and 22");
    const QString width = QStringLiteral("Number must be between .25 and 12");
    QTest::newRow("rows 0") << "rows" << "0" << count;
    QTest::newRow("rows 23") << "rows" << "23" << count;
    QTest::newRow("rows -1") << "rows" << "-1" << count;
    QTest::newRow("rows empty") << "rows" << "" << count;
    QTest::newRow("rows 22") << "rows" << "22" << "";
    QTest::newRow("columns 23") << "columns" << "23" << count;
    QTest::newRow("width 0.2") << "width" << "0.2" << width;
    QTest::newRow("width 12.5") << "width" << "12.5" << width;
    QTest::newRow("width .25") << "width" << ".25" << "";
    QTest::newRow("width 12") << "width" << "12" << "";
}

void TestTableDialog::leavingField()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Dialog d;
    QLineEdit *box = field == QLatin1String("rows")      ? d.dlg.txtRows
                     : field == QLatin1String("columns") ? d.dlg.txtCol
                                                         : d.dlg.txtWidth;
    box->setFocus();
    box->setText(text);
    // Moving the focus away runs the check. A bad value brings one critical message, resets the
    // field to "1" and returns the focus to that field.
    d.dlg.chkCenter->setFocus();
    if (message.isEmpty()) {
        QVERIFY(d.dialogs.asked.isEmpty());
        QCOMPARE(box->text(), text);
        return;
    }
    QCOMPARE(d.dialogs.asked.size(), 1);
    QCOMPARE(d.dialogs.asked[0].text, message);
    QCOMPARE(d.dialogs.asked[0].title, QStringLiteral("Table Error"));
    QCOMPARE(d.dialogs.asked[0].icon, MsgIcon::Critical);
    QCOMPARE(box->text(), QStringLiteral("1"));
    QCOMPARE(QApplication::focusWidget(), box);
    // OK checks again and stays open on a bad field.
    box->setText(text);
    d.dlg.Okay();
    QVERIFY(d.cancelled);
    QCOMPARE(d.dialogs.asked.size(), 2);
}

// OK rounds the counts: 1.5 and 2.5 both become 2.
void TestTableDialog::okayRoundsCounts()
{
    Dialog d;
    d.dlg.txtRows->setText(QStringLiteral("1.5"));
    d.dlg.txtCol->setText(QStringLiteral("2.5"));
    d.dlg.chkCenter->setChecked(true);
    d.dlg.Okay();
    QCOMPARE(d.values.rows, 2);
    QCOMPARE(d.values.columns, 2);
    QVERIFY(d.values.centered);
}

// Leaving the width field sets that width for each of the current columns: 2 inches gives 2880 for
// all three. Slots past the column count stay unset.
void TestTableDialog::widthFieldSetsColumns()
{
    Dialog d;
    d.dlg.txtCol->setText(QStringLiteral("3"));
    d.dlg.txtWidth->setFocus();
    d.dlg.txtWidth->setText(QStringLiteral("2"));
    d.dlg.chkCenter->setFocus();
    for (int i = 0; i < 3; ++i) QCOMPARE(d.values.widths[std::size_t(i)].value_or(0), 2880.0);
    QVERIFY(!d.values.widths[3]);
}

// Each prompt offers the field's width as its default. The first answer, 2, stores 2880. The
// cancelled second answer stops with one error message, so the third is never asked and column 2
// keeps 1440.
void TestTableDialog::setWidthsStopsAtFirstBadAnswer()
{
    Dialog d;
    d.dialogs.inputAnswers = {QStringLiteral("2"), std::nullopt, QStringLiteral("3")};
    d.dlg.txtWidth->setText(QStringLiteral("1.5"));
    d.dlg.cmdSetWidth->click();
    QCOMPARE(d.dialogs.prompts,
             (QStringList{"Enter the width in inches for column 1|Set width for column 1|1.5",
                          "Enter the width in inches for column 2|Set width for column 2|1.5"}));
    QCOMPARE(d.dialogs.asked.size(), 1);
    QCOMPARE(d.dialogs.asked[0].text, QStringLiteral("Invalid measurement!  Enter measurement between .25 and 12."));
    QCOMPARE(d.dialogs.asked[0].title, QStringLiteral("Keswin's Quillet Table Error"));
    QCOMPARE(d.values.widths[0].value_or(0), 2880.0);
    QCOMPARE(d.values.widths[1].value_or(0), 1440.0);
}

// The column count is checked before any prompt. A bad count resets the field to "1" and asks
// nothing.
void TestTableDialog::setWidthsChecksColumnsFirst()
{
    Dialog d;
    d.dlg.txtCol->setText(QStringLiteral("99"));
    d.dlg.cmdSetWidth->click();
    QVERIFY(d.dialogs.prompts.isEmpty());
    QCOMPARE(d.dialogs.asked.value(0).text, QStringLiteral("Number must be between 1 and 22"));
    QCOMPARE(d.dlg.txtCol->text(), QStringLiteral("1"));
    // 22 columns ask 22 times.
    d.dlg.txtCol->setText(QStringLiteral("22"));
    for (int i = 0; i < 22; ++i) d.dialogs.inputAnswers << QStringLiteral("0.5");
    d.dlg.cmdSetWidth->click();
    QCOMPARE(d.dialogs.prompts.size(), 22);
    QCOMPARE(d.values.widths[21].value_or(0), 720.0);
    // After the last of the 22 answers, 0.5 inch is stored as 720 and the focus moves to the
    // centring box.
    QCOMPARE(QApplication::focusWidget(), d.dlg.chkCenter);
}

// A typed letter is refused with an information message, and the digit before it stays.
void TestTableDialog::lettersRefused()
{
    Dialog d;
    d.dlg.txtRows->setFocus();
    d.dlg.txtRows->clear();
    QTest::keyClicks(d.dlg.txtRows, QStringLiteral("1a"));
    QCOMPARE(d.dlg.txtRows->text(), QStringLiteral("1"));
    QCOMPARE(d.dialogs.asked.size(), 1);
    QCOMPARE(d.dialogs.asked[0].text, QStringLiteral("Numbers only!"));
    QCOMPARE(d.dialogs.asked[0].title, QStringLiteral("Enter a number"));
    QCOMPARE(d.dialogs.asked[0].icon, MsgIcon::Information);
}

// Return moves on to the next field. From the width field it moves to OK without closing the
// dialog.
void TestTableDialog::enterMovesOn()
{
    Dialog d;
    d.dlg.txtRows->setFocus();
    QTest::keyClick(d.dlg.txtRows, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), d.dlg.txtCol);
    QTest::keyClick(d.dlg.txtCol, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), d.dlg.txtWidth);
    QTest::keyClick(d.dlg.txtWidth, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.dlg.cmdOkay));
    QVERIFY(d.dlg.isVisible());
}

// Cancel and the close box must each leave cancelled true and hide the dialog, even with "0" left
// in the focused rows field.
void TestTableDialog::cancelKeepsCancelled()
{
    for (const bool closeBox : {false, true}) {
        Dialog d;
        d.dlg.txtRows->setFocus();
        d.dlg.txtRows->setText(QStringLiteral("0"));
        if (closeBox)
            d.dlg.close();
        else
            d.dlg.cmdCancel->click();
        QVERIFY(d.cancelled);
        QVERIFY(!d.dlg.isVisible());
    }
}

// A column with no width of its own takes the width field's value, 1 inch or 1440.
void TestTableDialog::unsetWidthsTakeShownWidth()
{
    Dialog d;
    d.dlg.txtCol->setText(QStringLiteral("3"));
    d.dlg.Okay();
    QCOMPARE(d.values.columns, 3);
    QCOMPARE(d.values.widths[2].value_or(0), 1440.0);
}

void TestTableDialog::tableCommand_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("columns");
    QTest::newRow("defaults") << false << "2";
    QTest::newRow("22 columns") << false << "22";
    QTest::newRow("cancel") << true << "2";
}

void TestTableDialog::tableCommand()
{
    QFETCH(bool, cancel);
    QFETCH(QString, columns);
    TestWindow env;
    auto w = env.make();
    w->show();
    w->Text1->setText(QStringLiteral("abcdef"));
    w->Text1->setSelStart(3);
    w->Text1->setDataChanged(false);
    bool seen = false;
    // Triggering the command blocks in the modal dialog. A zero-delay timer therefore runs once
    // that dialog's loop starts, and `seen` proves the dialog appeared.
    QTimer::singleShot(0, w.get(), [&] {
        auto *dlg = qobject_cast<frmTables *>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen = true;
        dlg->txtCol->setText(columns);
        if (cancel)
            dlg->cmdCancel->click();
        else
            dlg->Okay();
    });
    w->action(QStringLiteral("xxxmnuTable"))->trigger();
    QVERIFY(seen);
    QCOMPARE(w->DialogCancelled, cancel);
    QTextTable *t = w->Text1->textCursor().currentTable();
    if (cancel) {
        QVERIFY(!t);
        QCOMPARE(w->Text1->Text(), QStringLiteral("abcdef"));
        QVERIFY(!w->Text1->DataChanged());
        return;
    }
    QVERIFY(t);
    QCOMPARE(t->columns(), columns.toInt());
    // The caret starts at 3 and ends at 5, in the first cell of the new table.
    QCOMPARE(w->Text1->SelStart(), 5);
    QVERIFY(w->Text1->DataChanged());
    // The last edge is 36 + 1440 × columns. For 22 columns that is 31716.
    QVERIFY(w->Text1->TextRTF().contains("\\cellx" + QByteArray::number(36 + 1440 * columns.toInt())));
}

QTEST_MAIN(TestTableDialog)
#include "tst_tabledialog.moc"
