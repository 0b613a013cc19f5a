/*
 * Tests the formatting controls of the main window against its `Text1` box: format bar sync, list
 * styles, superscript steps, toolbar buttons, the attributes menu, font-dialog prefill, wrap modes
 * and line spacing. `init` builds a new `TestWindow` and shows a fresh `frmMainText` before every
 * test function and data row, so no test sees another's state. Most tests fire the window's menu
 * actions, looked up by object name with `action()`, and then read the result back from the box or
 * the format bar.
 */
#include "app/frmMainText.h"
#include "editing/FormatBar.h"
#include "editing/FormatCommands.h"
#include "platform/RichTextBox.h"

#include "../common/TestWindow.h"

#include <QAction>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

class TestFormatting : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void sizeBoxRounding_data();
    void sizeBoxRounding();
    void syncOverMixedSelection();
    void numberedLooks_data();
    void numberedLooks();
    void baselineAccumulates();
    void listStyleOnBulletedParagraph_data();
    void listStyleOnBulletedParagraph();
    void toolbarToggleAndAlignment();
    void attributesMenuToggles();
    void fontPrefillStopsAtFirstMixedValue();
    void wrapModes_data();
    void wrapModes();
    void lineSpacingMenu();

private:
    std::unique_ptr<TestWindow> m_env;
    std::unique_ptr<frmMainText> m_w;
};

void TestFormatting::init()
{
    // The old window is destroyed before the environment that made it is replaced.
    m_w.reset();
    m_env = std::make_unique<TestWindow>();
    m_w = m_env->make();
    m_w->show();
}

void TestFormatting::sizeBoxRounding_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("text");
    // The size box rounds half up: 10.5 shows "11" and 10.4 shows "10", both through `sizeBoxText`
    // and after `SyncFormatBar`.
    QTest::newRow("10.5 shows 11") << 10.5 << "11";
    QTest::newRow("10.4 shows 10") << 10.4 << "10";
    QTest::newRow("whole") << 12.0 << "12";
}

void TestFormatting::sizeBoxRounding()
{
    QFETCH(double, points);
    QFETCH(QString, text);
    QCOMPARE(sizeBoxText(points), text);
    m_w->Text1->setText(QStringLiteral("abc"));
    m_w->Text1->setSelection(0, 3);
    m_w->Text1->setSelFontSize(points);
    m_w->SyncFormatBar();
    QCOMPARE(m_w->cboSize->currentText(), text);
}

void TestFormatting::syncOverMixedSelection()
{
    RichTextBox &doc = *m_w->Text1;
    doc.setText(QStringLiteral("regular bold"));
    doc.setSelection(0, 7);
    doc.setSelBold(false);
    doc.setSelFontName(QStringLiteral("Liberation Serif"));
    doc.setSelection(8, 4);
    doc.setSelBold(true);
    doc.setSelItalic(true);
    m_w->SyncFormatBar();
    // The selection 8..11 is all in the default Arial, so the font box shows Arial, and bold and
    // italic show as checked.
    QCOMPARE(m_w->cboFont->currentText(), QStringLiteral("Arial"));
    QVERIFY(m_w->picFormatbar->butBold->isChecked());
    QVERIFY(m_w->picFormatbar->butItalic->isChecked());

    doc.setSelection(0, 12); // mixed bold, mixed fonts
    m_w->SyncFormatBar();
    // Over a selection that is mixed in bold and italic, both buttons show unchecked. The mixed
    // font leaves the font box on its previous text.
    QVERIFY(!m_w->picFormatbar->butBold->isChecked());
    QVERIFY(!m_w->picFormatbar->butItalic->isChecked());
    QCOMPARE(m_w->cboFont->currentText(), QStringLiteral("Arial")); // left as it was
    // The first alignment button stays checked for the unchanged left-aligned text.
    QVERIFY(m_w->picFormatbar->butAlign[0]->isChecked());
}

void TestFormatting::numberedLooks_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("hanging");
    QTest::addColumn<bool>("bullet");
    QTest::addColumn<bool>("numbered");
    QTest::newRow("plain") << 0 << 0 << false << false;
    QTest::newRow("bulleted") << 1 << 0 << true << false;
    QTest::newRow("numbered") << 2 << 0 << false << true;
    QTest::newRow("roman") << 6 << 0 << false << true;
    // A plain paragraph with a hanging indent counts as numbered for the format bar, not as
    // bulleted.
    QTest::newRow("plain with hanging indent") << 0 << 360 << false << true;
}

void TestFormatting::numberedLooks()
{
    QFETCH(int, style);
    QFETCH(int, hanging);
    QFETCH(bool, bullet);
    QFETCH(bool, numbered);
    m_w->Text1->setText(QStringLiteral("item"));
    FormatCommands::ApplyListStyle(*m_w->Text1, style);
    if (hanging) m_w->Text1->setSelHangingIndent(hanging);
    const FormatBarLooks looks = formatBarLooks(*m_w->Text1);
    QCOMPARE(looks.bullet, bullet);
    QCOMPARE(looks.numbered, numbered);
}

void TestFormatting::baselineAccumulates()
{
    m_w->Text1->setText(QStringLiteral("x2"));
    m_w->Text1->setSelection(1, 1);
    QAction *sup = m_w->action(QStringLiteral("xxxmnuSuperScript"));
    QAction *sub = m_w->action(QStringLiteral("xxxmnuSubScript"));
    QVERIFY(sup->isEnabled() && sub->isEnabled());
    sup->trigger();
    sup->trigger();
    // Each superscript step adds 55 to the baseline offset, so two steps give 110.
    QCOMPARE(m_w->Text1->SelCharOffset(), std::optional<int>(110));
    sub->trigger();
    // A subscript step takes 55 off the current offset instead of resetting it.
    QCOMPARE(m_w->Text1->SelCharOffset(), std::optional<int>(55));
}

void TestFormatting::listStyleOnBulletedParagraph_data()
{
    QTest::addColumn<int>("style");
    // Styles 0..6 map straight onto `rtf::ListKind` values. The bullet button is checked only for
    // style 1, and the number button for every style from 2 up.
    for (int s = 0; s <= 6; ++s) QTest::newRow(qPrintable(QString::number(s))) << s;
}

void TestFormatting::listStyleOnBulletedParagraph()
{
    QFETCH(int, style);
    m_w->Text1->setText(QStringLiteral("one\r\ntwo"));
    m_w->Text1->setSelection(0, 8);
    // Both paragraphs are bulleted first, so each row changes an existing bullet list to the style
    // under test.
    m_w->action(QStringLiteral("mnuBulletStyle(1)"))->trigger();
    QCOMPARE(m_w->Text1->SelListStyle(), std::optional<rtf::ListKind>(rtf::ListKind::Bullet));
    m_w->action(QStringLiteral("mnuBulletStyle(%1)").arg(style))->trigger();
    QCOMPARE(m_w->Text1->SelListStyle(), std::optional<rtf::ListKind>(rtf::ListKind(style)));
    QCOMPARE(m_w->picFormatbar->butbullet->isChecked(), style == 1);
    QCOMPARE(m_w->picFormatbar->butnumber->isChecked(), style >= 2);
}

void TestFormatting::toolbarToggleAndAlignment()
{
    FormatBar *bar = m_w->picFormatbar;
    m_w->Text1->setText(QStringLiteral("word"));
    m_w->Text1->setSelection(0, 4);
    m_w->Text1->setSelBold(false);
    m_w->SyncFormatBar();
    QVERIFY(!bar->butBold->isChecked());
    QCOMPARE(bar->butBold->toolTip(), QStringLiteral(" Bold "));
    bar->butBold->click();
    QCOMPARE(m_w->Text1->SelBold(), std::optional<bool>(true));
    // After the click the bold tooltip changes from " Bold " to " Bold... ".
    QCOMPARE(bar->butBold->toolTip(), QStringLiteral(" Bold... "));

    bar->butAlign[1]->click(); // centre
    // The button index and the alignment value differ: the centre button, at index 1, sets
    // alignment 2, and the button at index 2 sets 1.
    QCOMPARE(m_w->Text1->SelAlignment(), std::optional<int>(2));
    QVERIFY(!bar->butAlign[0]->isChecked() && bar->butAlign[1]->isChecked());
    // Clicking an alignment button that is already down leaves it down rather than toggling it
    // off.
    bar->butAlign[1]->click(); // already down: stays down
    QVERIFY(bar->butAlign[1]->isChecked());
    bar->butAlign[2]->click();
    QCOMPARE(m_w->Text1->SelAlignment(), std::optional<int>(1));
}

void TestFormatting::attributesMenuToggles()
{
    m_w->Text1->setText(QStringLiteral("word"));
    m_w->Text1->setSelection(0, 4);
    // Attribute item 5 sets strike-through. Item 3 toggles italic and keeps the format bar's
    // italic button in step.
    m_w->action(QStringLiteral("mnuAttributes(5)"))->trigger();
    QCOMPARE(m_w->Text1->SelStrikeThru(), std::optional<bool>(true));
    m_w->action(QStringLiteral("mnuAttributes(3)"))->trigger();
    QCOMPARE(m_w->Text1->SelItalic(), std::optional<bool>(true));
    QVERIFY(m_w->picFormatbar->butItalic->isChecked());
    m_w->action(QStringLiteral("mnuAttributes(3)"))->trigger();
    QCOMPARE(m_w->Text1->SelItalic(), std::optional<bool>(false));
}

void TestFormatting::fontPrefillStopsAtFirstMixedValue()
{
    RichTextBox &doc = *m_w->Text1;
    doc.setText(QStringLiteral("ab"));
    doc.setSelection(0, 1);
    doc.setSelFontSize(20);
    doc.setSelection(0, 2); // same font, mixed size
    FormatCommands::FontChoice previous;
    previous.family = QStringLiteral("Old");
    previous.size = 33;
    previous.bold = false;
    // The prefill reads fields in order and stops at the first one the selection holds mixed. That
    // field and every field after it keep the previous choice.
    const FormatCommands::FontChoice c = FormatCommands::prefillFontChoice(doc, previous);
    QCOMPARE(c.family, QStringLiteral("Arial"));
    // The size is mixed (20 and the default), so the previous 33 is kept and reading stops here.
    QCOMPARE(c.size, 33.0);   // stopped here
    QCOMPARE(c.bold, false);  // not reached: keeps the previous value though the text is bold
}

void TestFormatting::wrapModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("margin");
    QTest::newRow("wrap to window") << 0 << 0;
    // Each wrap mode sets its own right margin: 0 for the window, 9360 + 90 for the ruler, and
    // 200000 for no wrap.
    QTest::newRow("wrap to ruler") << 1 << 9360 + 90;
    QTest::newRow("no wrap") << 2 << 200000;
}

void TestFormatting::wrapModes()
{
    QFETCH(int, mode);
    QFETCH(int, margin);
    m_w->action(QStringLiteral("xxxmnuWordwrap(%1)").arg(mode))->trigger();
    QCOMPARE(m_w->WrapMode, mode);
    QCOMPARE(m_w->Text1->RightMargin(), margin);
    // Exactly one of the three wrap actions is checked: the one for the mode in use.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_w->action(QStringLiteral("xxxmnuWordwrap(%1)").arg(i))->isChecked(), i == mode);
}

void TestFormatting::lineSpacingMenu()
{
    m_w->Text1->setText(QStringLiteral("para"));
    // Spacing item 2 sets `LineSpacingIndex` to 2 and gives the paragraph a proportional line
    // height of 200%.
    m_w->action(QStringLiteral("mnuSpacing(2)"))->trigger();
    QCOMPARE(m_w->LineSpacingIndex, 2);
    const QTextBlockFormat f = m_w->Text1->document()->firstBlock().blockFormat();
    QCOMPARE(f.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    QCOMPARE(f.lineHeight(), 200.0);
    QVERIFY(m_w->action(QStringLiteral("mnuSpacing(2)"))->isChecked());
    QVERIFY(!m_w->action(QStringLiteral("mnuSpacing(0)"))->isChecked());
}

QTEST_MAIN(TestFormatting)
#include "tst_formatting.moc"
