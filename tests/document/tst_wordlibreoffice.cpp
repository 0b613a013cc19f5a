// Word documents through the real LibreOffice: a formatted document saved as
// .doc, .docx and .odt and opened again, and a damaged .doc. Each conversion
// takes seconds, so the cases are few; without soffice they are skipped.

#include "app/frmMainText.h"
#include "document/DocumentCommands.h"
#include "platform/RichTextBox.h"
#include "platform/WordConverter.h"

#include "../common/Files.h"
#include "../common/TestWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {

const QString kSuffix = QStringLiteral(" - Keswin's Quillet! - (Professional Edition)");

QTextCharFormat formatOf(QTextDocument *doc, const QString &word)
{
    const QTextCursor found = doc->find(word);
    if (found.isNull()) return {};
    QTextCursor c(doc);
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

QTextTable *firstTable(QTextDocument *doc)
{
    for (QTextFrame *f : doc->rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f)) return t;
    return nullptr;
}

int imageCount(QTextDocument *doc)
{
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) ++n;
    return n;
}

// What conversions left in the temporary folder (Qt's runtime folder and the test's own aside).
QStringList leftovers(const QString &tmp)
{
    QStringList names = QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeIf([](const QString &n) { return n.startsWith(QLatin1String("runtime-")) || n.startsWith(QLatin1String("tst_")); });
    return names;
}

// Processes whose command line names the folder.
QStringList processesUsing(const QString &folder)
{
    QStringList found;
    const QByteArray needle = QFile::encodeName(folder);
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString dir = it.next();
        bool isPid = false;
        it.fileName().toInt(&isPid);
        if (!isPid) continue;
        QFile f(dir + QStringLiteral("/cmdline"));
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle)) found << dir;
    }
    return found;
}

} // namespace

class TestWordLibreOffice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void damagedDocument();

private:
    QTemporaryDir m_tmp; // TMPDIR of the conversions: empty again after each
    QByteArray m_oldTmp;
};

void TestWordLibreOffice::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        QSKIP("soffice (LibreOffice) is not on PATH");
    QVERIFY(m_tmp.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
}

void TestWordLibreOffice::roundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow(".doc") << "Grüße #1.doc";
    QTest::newRow(".docx") << "Grüße #1.docx";
    QTest::newRow(".odt") << "Grüße #1.odt";
}

void TestWordLibreOffice::roundTrip()
{
    QFETCH(QString, name);
    TestWindow env;
    auto w = env.make();
    QVERIFY(DocumentCommands::LoadDocumentFile(*w, LoadRoute::Open,
                                               QStringLiteral(QUILLET_TEST_DATA "/word/sample.rtf")));
    w->Text1->setDataChanged(true);

    const QString path = env.path(name);
    env.dialogs.fileAnswers << path;
    QVERIFY(DocumentCommands::SaveAs(*w));
    QVERIFY2(env.dialogs.asked.isEmpty(), qPrintable(env.dialogs.asked.value(0).text));
    QVERIFY(wordconv::hasSignature(testfiles::read(path), wordconv::formatOf(wordconv::wordKindOf(name))));
    QVERIFY(!w->Text1->DataChanged());
    QCOMPARE(w->windowTitle(), QLatin1Char(' ') + name + kSuffix);
    QCOMPARE(w->recentFiles().slot(1), path.toLower());

    DocumentCommands::New(*w);
    env.dialogs.fileAnswers << path;
    DocumentCommands::Open(*w);
    QVERIFY2(env.dialogs.asked.isEmpty(), qPrintable(env.dialogs.asked.value(0).text));
    QCOMPARE(w->CurrentFileName, path);
    QCOMPARE(w->windowTitle(), QLatin1Char(' ') + name + kSuffix);
    QVERIFY(!w->Text1->DataChanged());

    QTextDocument *doc = w->Text1->document();
    const QString text = doc->toPlainText();
    for (const char *word : {"Bold", "Italic", "Red", "Centred", "One", "Two", "A1", "B2"})
        QVERIFY2(text.contains(QLatin1String(word)), word);
    QVERIFY(text.contains(QStringLiteral("Grüße €")));
    QCOMPARE(formatOf(doc, QStringLiteral("Bold")).fontWeight(), int(QFont::Bold));
    QVERIFY(formatOf(doc, QStringLiteral("Italic")).fontItalic());
    QCOMPARE(formatOf(doc, QStringLiteral("Red")).foreground().color(), QColor(255, 0, 0));
    QVERIFY(doc->find(QStringLiteral("Centred")).block().blockFormat().alignment() & Qt::AlignHCenter);
    QVERIFY(doc->find(QStringLiteral("One")).block().textList());
    QVERIFY(doc->find(QStringLiteral("Two")).block().textList());
    QTextTable *table = firstTable(doc);
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(imageCount(doc), 1);
    QVERIFY2(leftovers(m_tmp.path()).isEmpty(), qPrintable(leftovers(m_tmp.path()).join(u' ')));
}

// A .doc cut short: the message, the document as it was, nothing left running or on disk.
void TestWordLibreOffice::damagedDocument()
{
    TestWindow env;
    auto w = env.make();
    w->Text1->setText(QStringLiteral("keep me"));
    const QString path = env.path(QStringLiteral("cut.doc"));
    env.dialogs.fileAnswers << path;
    QVERIFY(DocumentCommands::SaveAs(*w));
    QByteArray bytes = testfiles::read(path);
    QVERIFY(bytes.size() > 2048);
    bytes.truncate(2048);
    testfiles::write(path, bytes);

    DocumentCommands::New(*w);
    w->Text1->setText(QStringLiteral("work in progress"));
    env.dialogs.answers << MsgAnswer::No; // the save question
    env.dialogs.fileAnswers << path;
    DocumentCommands::Open(*w);
    const AskedMessage &m = env.dialogs.asked.last();
    QVERIFY2(m.text.startsWith(QStringLiteral("Error converting Word Document\nLibreOffice could not convert this file.")),
             qPrintable(m.text));
    QCOMPARE(m.icon, MsgIcon::Critical);
    QCOMPARE(w->Text1->document()->toPlainText(), QStringLiteral("work in progress"));
    QCOMPARE(w->CurrentFileName, QStringLiteral("Untitled"));
    QVERIFY(w->Text1->DataChanged());
    QVERIFY2(leftovers(m_tmp.path()).isEmpty(), qPrintable(leftovers(m_tmp.path()).join(u' ')));
    QTRY_VERIFY(processesUsing(m_tmp.path()).isEmpty());
}

QTEST_MAIN(TestWordLibreOffice)
#include "tst_wordlibreoffice.moc"
