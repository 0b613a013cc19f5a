/*
 * Drives the main window's editing commands the way a user would, through key presses on the Text1
 * editor and by triggering menu actions looked up by object name with action(). init gives each
 * test function and each data row a new TestWindow environment and a shown window with the editor
 * focused, so enabled states, the undo history and the document text always start fresh. The
 * clipboard is shared by the whole process, so each clipboard test sets its own content before it
 * pastes or reads.
 */
#include "app/frmMainText.h"
#include "platform/RichTextBox.h"

#include "../common/TestWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

class TestCommands : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void keyRouting_data();
    void keyRouting();
    void selectionEnablesCommands();
    void paste_data();
    void paste();
    void pasteReplacesSelectionOnce();
    void copyOffersRichText();
    void selectAllThenDelete();

private:
    // Declared before the window, so when the test object is destroyed the window goes first and
    // never outlives the environment that made it.
    std::unique_ptr<TestWindow> m_env;
    std::unique_ptr<frmMainText> m_w;
};

void TestCommands::init()
{
    // The previous window is dropped before its environment is replaced, keeping that same order
    // between rows.
    m_w.reset();
    m_env = std::make_unique<TestWindow>();
    m_w = m_env->make();
    m_w->show();
    m_w->Text1->setFocus();
}

void TestCommands::keyRouting_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // A named command must trigger exactly once, so a key that reached the command by two routes
    // would fail the row; every command row also expects the document to stay empty, date and time
    // included.
    QTest::addColumn<QString>("command"); // the menu item that must run once, or empty
    QTest::addColumn<QString>("typed");   // what reaches the document
    QTest::newRow("Alt+I swallowed") << int(Qt::Key_I) << int(Qt::AltModifier) << "" << "";
    QTest::newRow("Ctrl+H replace") << int(Qt::Key_H) << int(Qt::ControlModifier) << "xxxmnuReplace" << "";
    QTest::newRow("Ctrl+F find") << int(Qt::Key_F) << int(Qt::ControlModifier) << "xxxmnuFind" << "";
    QTest::newRow("Ctrl+G go to") << int(Qt::Key_G) << int(Qt::ControlModifier) << "xxxmnuGoto" << "";
    QTest::newRow("F5 date and time") << int(Qt::Key_F5) << int(Qt::NoModifier) << "xxxmnuTimeDate" << "";
    QTest::newRow("Shift+F5 date and time") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "xxxmnuTimeDate" << "";
    QTest::newRow("plain letter") << int(Qt::Key_A) << int(Qt::NoModifier) << "" << "a";
}

void TestCommands::keyRouting()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, command);
    QFETCH(QString, typed);
    int runs = 0;
    if (!command.isEmpty())
        connect(m_w->action(command), &QAction::triggered, this, [&runs] { ++runs; });
    // A command's modal dialog is closed unanswered.
    if (!command.isEmpty())
        QTimer::singleShot(0, this, [] {
            // The zero-delay timer fires once events are processed, which happens inside the
            // dialog's own modal loop while keyClick is still blocked in it; closing the dialog
            // lets keyClick return. If no modal widget is up, nothing is closed.
            if (QWidget *dlg = QApplication::activeModalWidget()) dlg->close();
        });
    QTest::keyClick(m_w->Text1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_w->Text1->Text(), typed);
    // Zero when no command is named, since then no counter was connected.
    QCOMPARE(runs, command.isEmpty() ? 0 : 1);
}

void TestCommands::selectionEnablesCommands()
{
    // Cut, Copy, Delete, superscript and subscript follow the selection, while Undo follows the
    // edit history and Print Preview is on even in an empty document.
    const QStringList names{QStringLiteral("xxxmnuCut"), QStringLiteral("xxxmnuCopy"), QStringLiteral("xxxmnuDelete"),
                            QStringLiteral("xxxmnuSuperScript"), QStringLiteral("xxxmnuSubScript")};
    for (const QString &n : names) QVERIFY2(!m_w->action(n)->isEnabled(), qPrintable(n));
    QVERIFY(!m_w->action(QStringLiteral("xxxmnuUndo"))->isEnabled());
    QVERIFY(m_w->action(QStringLiteral("xxxmnuPrintPreview"))->isEnabled());
    QTest::keyClicks(m_w->Text1, QStringLiteral("xy"));
    // Selecting the "x" of "xy" turns all five on, and typing the two letters has made Undo
    // available.
    m_w->Text1->setSelection(0, 1);
    for (const QString &n : names) QVERIFY2(m_w->action(n)->isEnabled(), qPrintable(n));
    QVERIFY(m_w->action(QStringLiteral("xxxmnuUndo"))->isEnabled());
    // A zero-length selection at position 1 is only a caret, which turns the five off again.
    m_w->Text1->setSelection(1, 0);
    for (const QString &n : names) QVERIFY2(!m_w->action(n)->isEnabled(), qPrintable(n));
}

void TestCommands::paste_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");     // expected document text
    QTest::addColumn<bool>("boldKept");    // the clipboard's bold survives
    QTest::newRow("rich text") << "rtf" << "Big news" << true;
    QTest::newRow("html") << "html" << "Big news" << true;
    QTest::newRow("plain text") << "text" << "Big news" << false;
    // An image pastes as a single object replacement character, so the expected text is one QChar
    // and no format is checked for it.
    QTest::newRow("bitmap") << "image" << QString(QChar::ObjectReplacementCharacter) << false;
}

void TestCommands::paste()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(bool, boldKept);
    // QClipboard::setMimeData takes ownership of the object, so it is made on the heap and never
    // deleted here.
    auto *data = new QMimeData;
    if (kind == QLatin1String("rtf"))
        data->setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs40\\b Big\\b0  news}");
    else if (kind == QLatin1String("html"))
        data->setHtml(QStringLiteral("<b>Big</b> news"));
    else if (kind == QLatin1String("text"))
        data->setText(QStringLiteral("Big news"));
    else {
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::red);
        data->setImageData(img);
    }
    QGuiApplication::clipboard()->setMimeData(data);
    // QTRY_VERIFY processes events and retries until Paste is enabled, so a clipboard change
    // reported late does not fail the row.
    QTRY_VERIFY(m_w->action(QStringLiteral("xxxmnuPaste"))->isEnabled());
    m_w->action(QStringLiteral("xxxmnuPaste"))->trigger();
    QCOMPARE(m_w->Text1->Text(), text);
    // The first three characters are "Big", bold in both the RTF and the HTML source.
    m_w->Text1->setSelection(0, 3);
    if (boldKept) {
        QCOMPARE(m_w->Text1->SelBold(), std::optional<bool>(true));
    } else if (kind == QLatin1String("text")) {
        // Plain text takes the format at the caret: Arial 10 bold.
        QCOMPARE(m_w->Text1->SelFontName(), std::optional<QString>(QStringLiteral("Arial")));
        QCOMPARE(m_w->Text1->SelFontSize(), std::optional<double>(10));
    }
}

void TestCommands::pasteReplacesSelectionOnce()
{
    m_w->Text1->setText(QStringLiteral("one two three"));
    QGuiApplication::clipboard()->setText(QStringLiteral("2"));
    // Start 4, length 3 selects "two", so Ctrl+V must give "one 2 three".
    m_w->Text1->setSelection(4, 3);
    QTest::keyClick(m_w->Text1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_w->Text1->Text(), QStringLiteral("one 2 three"));
    // Typing x then must give "one 2x three": the caret sits right after the pasted text with
    // nothing selected, and one key press pasted once, where a second paste would have left "one
    // 22 three".
    QTest::keyClick(m_w->Text1, Qt::Key_X);
    QCOMPARE(m_w->Text1->Text(), QStringLiteral("one 2x three"));
}

void TestCommands::copyOffersRichText()
{
    m_w->Text1->setText(QStringLiteral("copy me"));
    m_w->Text1->setSelection(0, 4);
    m_w->action(QStringLiteral("xxxmnuCopy"))->trigger();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->text(), QStringLiteral("copy"));
    // Both rich text MIME types must carry RTF, checked by the {\rtf1 header an RTF document
    // starts with.
    for (const char *type : {"text/rtf", "text/richtext"}) {
        QVERIFY2(data->hasFormat(QLatin1String(type)), type);
        QVERIFY(data->data(QLatin1String(type)).startsWith("{\\rtf1"));
    }
}

void TestCommands::selectAllThenDelete()
{
    QTest::keyClicks(m_w->Text1, QStringLiteral("abc"));
    QTest::keyClick(m_w->Text1, Qt::Key_Return);
    QTest::keyClicks(m_w->Text1, QStringLiteral("def"));
    m_w->action(QStringLiteral("xxxmnuSelectAll"))->trigger();
    // Eight characters: "abc", the paragraph break counted as two (the editor reports it as
    // "\r\n", as the texts in the other tests show) and "def".
    QCOMPARE(m_w->Text1->SelLength(), 8);
    m_w->action(QStringLiteral("xxxmnuDelete"))->trigger();
    QVERIFY(m_w->Text1->Text().isEmpty());
    // Deleting everything still marks the document modified and leaves an undo step behind.
    QVERIFY(m_w->Text1->DataChanged());
    QVERIFY(m_w->action(QStringLiteral("xxxmnuUndo"))->isEnabled());
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
