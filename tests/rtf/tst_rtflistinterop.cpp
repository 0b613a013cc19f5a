// Lists as other programs read the RTF we write: LibreOffice through the list
// table, and readers that know only the older \pn numbering.

#include "rtf/RtfModel.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include "../common/Files.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// One paragraph "itemN" per letter of `kinds`: d decimal, b bullet, a lower alpha
// one level in, - no list. A change of letter starts another list.
std::unique_ptr<QTextDocument> listDocument(const QString &kinds)
{
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor c(doc.get());
    c.insertText(QStringLiteral("Intro"));
    QTextList *list = nullptr;
    QChar last;
    int n = 0;
    for (const QChar kind : kinds) {
        c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("item%1").arg(++n));
        if (kind == QLatin1Char('-')) {
            list = nullptr;
        } else if (list && kind == last) {
            list->add(c.block());
        } else {
            QTextListFormat f;
            f.setStyle(kind == QLatin1Char('b')   ? QTextListFormat::ListDisc
                       : kind == QLatin1Char('a') ? QTextListFormat::ListLowerAlpha
                                                  : QTextListFormat::ListDecimal);
            f.setIndent(kind == QLatin1Char('a') ? 2 : 1);
            list = c.createList(f);
        }
        last = kind;
    }
    return doc;
}

// The items as "label text" lines, "•" for bullets, the list level as leading
// "  " pairs; paragraphs outside lists as their text.
QStringList itemLines(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin().next(); b.isValid(); b = b.next()) {
        const QTextList *l = b.textList();
        if (!l) {
            out << b.text();
            continue;
        }
        const bool bullet = rtf::fromQtListStyle(l->format().style()) == rtf::ListKind::Bullet;
        const QString label = bullet ? QStringLiteral("•") : l->itemText(b);
        out << QString(2 * (l->format().indent() - 1), QLatin1Char(' ')) + label + QLatin1Char(' ') + b.text();
    }
    return out;
}

// The RTF without the groups starting with `opener` (braces balanced).
QByteArray withoutGroups(QByteArray rtf, const QByteArray &opener)
{
    for (qsizetype at = rtf.indexOf(opener); at >= 0; at = rtf.indexOf(opener, at)) {
        qsizetype i = at, depth = 0;
        do {
            if (rtf.at(i) == '\\')
                ++i; // an escaped brace is not one
            else if (rtf.at(i) == '{')
                ++depth;
            else if (rtf.at(i) == '}')
                --depth;
            ++i;
        } while (depth > 0 && i < rtf.size());
        rtf.remove(at, i - at);
    }
    return rtf;
}

// The items as LibreOffice shows them after `rtf`'s first paragraph, like
// itemLines(); empty when soffice could not convert the file.
QStringList libreOfficeLines(const QString &soffice, const QByteArray &rtf)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QString rtfPath = dir.filePath(QStringLiteral("lists.rtf"));
    testfiles::write(rtfPath, rtf);

    // A profile of its own, so the user's LibreOffice settings are never touched.
    const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    QProcess lo;
    lo.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                       QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--convert-to"),
                       QStringLiteral("txt:Text"), QStringLiteral("--outdir"), dir.path(), rtfPath});
    if (!lo.waitForFinished(300000))
        return {};
    const QByteArray text = testfiles::read(dir.filePath(QStringLiteral("lists.txt")));

    // LibreOffice indents list items by spaces, four more for each level.
    QStringList lines;
    for (QString line : QString::fromUtf8(text).remove(QChar(0xFEFF)).split(QLatin1Char('\n')).mid(1)) {
        line.remove(QLatin1Char('\r'));
        const QString item = line.trimmed();
        if (item.isEmpty())
            continue;
        const qsizetype indent = line.size() - item.size();
        lines << (indent >= 8 ? QStringLiteral("  ") : QString()) + item;
    }
    return lines;
}

QString libreOffice() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

#define SKIP_WITHOUT_LIBREOFFICE()                                                                 \
    if (libreOffice().isEmpty())                                                                   \
    QSKIP("soffice (LibreOffice) is not on PATH; this test compares its reading of our lists")

} // namespace

class TstRtfListInterop : public QObject
{
    Q_OBJECT

private slots:
    void libreOfficeShowsOurLabels_data();
    void libreOfficeShowsOurLabels();
    void legacyNumberingAlone_data();
    void legacyNumberingAlone();
    void ourReaderReadsThemBack_data() { lists_data(); }
    void ourReaderReadsThemBack();
    void fixtureReadsAlikeEverywhere_data();
    void fixtureReadsAlikeEverywhere();

private:
    void lists_data();
};

void TstRtfListInterop::lists_data()
{
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("numbered, then bulleted")
        << QStringLiteral("ddbb") << QStringList{"1. item1", "2. item2", "• item3", "• item4"};
    QTest::newRow("bulleted, then numbered")
        << QStringLiteral("bbdd") << QStringList{"• item1", "• item2", "1. item3", "2. item4"};
    QTest::newRow("alternating lists")
        << QStringLiteral("dbd-d") << QStringList{"1. item1", "• item2", "1. item3", "item4", "1. item5"};
    QTest::newRow("a level in")
        << QStringLiteral("daab") << QStringList{"1. item1", "  a. item2", "  b. item3", "• item4"};
}

void TstRtfListInterop::libreOfficeShowsOurLabels_data() { lists_data(); }

void TstRtfListInterop::libreOfficeShowsOurLabels()
{
    QFETCH(QString, kinds);
    QFETCH(QStringList, expected);
    SKIP_WITHOUT_LIBREOFFICE();
    QCOMPARE(libreOfficeLines(libreOffice(), rtf::writeDocument(listDocument(kinds).get())), expected);
}

void TstRtfListInterop::legacyNumberingAlone_data()
{
    // What a reader that knows no list table sees: the kind of each paragraph's {\*\pn}.
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("numbered, then bulleted")
        << QStringLiteral("ddbb") << QStringList{"1. item1", "2. item2", "• item3", "• item4"};
    QTest::newRow("bulleted, then numbered")
        << QStringLiteral("bbdd") << QStringList{"• item1", "• item2", "1. item3", "2. item4"};
    QTest::newRow("letters a level in")
        << QStringLiteral("aa") << QStringList{"a. item1", "b. item2"};
}

void TstRtfListInterop::legacyNumberingAlone()
{
    QFETCH(QString, kinds);
    QFETCH(QStringList, expected);
    QByteArray rtf = rtf::writeDocument(listDocument(kinds).get());
    rtf = withoutGroups(withoutGroups(rtf, "{\\*\\listtable"), "{\\*\\listoverridetable");
    QVERIFY(!rtf.contains("\\listtable") && !rtf.contains("\\listoverride"));
    QTextDocument doc;
    QVERIFY(rtf::readDocument(rtf, &doc).ok);
    QStringList lines = itemLines(doc);
    for (QString &line : lines)
        line = line.trimmed(); // the older numbering has no levels
    QCOMPARE(lines, expected);
}

void TstRtfListInterop::ourReaderReadsThemBack()
{
    QFETCH(QString, kinds);
    QFETCH(QStringList, expected);
    QTextDocument doc;
    QVERIFY(rtf::readDocument(rtf::writeDocument(listDocument(kinds).get()), &doc).ok);
    QCOMPARE(itemLines(doc), expected);
}

void TstRtfListInterop::fixtureReadsAlikeEverywhere_data()
{
    QTest::addColumn<QString>("reader");
    QTest::newRow("LibreOffice") << QStringLiteral("soffice");
    QTest::newRow("ours") << QStringLiteral("ours");
    QTest::newRow("ours, legacy numbering alone") << QStringLiteral("legacy");
}

void TstRtfListInterop::fixtureReadsAlikeEverywhere()
{
    // Each list paragraph has its {\*\pn} group first and the \ls after it.
    QFETCH(QString, reader);
    const QStringList expected{"1. one", "2. two", "• three", "• four"};
    QByteArray rtf = testfiles::read(QStringLiteral(QUILLET_TEST_DATA "/rtf/fixtures/lists-pn-then-ls.rtf"));
    QVERIFY(!rtf.isEmpty());
    if (reader == QLatin1String("soffice")) {
        SKIP_WITHOUT_LIBREOFFICE();
        QCOMPARE(libreOfficeLines(libreOffice(), rtf), expected);
        return;
    }
    if (reader == QLatin1String("legacy"))
        rtf = withoutGroups(withoutGroups(rtf, "{\\*\\listtable"), "{\\*\\listoverridetable");
    QTextDocument doc;
    QVERIFY(rtf::readDocument(rtf, &doc).ok);
    QCOMPARE(itemLines(doc), expected);
}

QTEST_MAIN(TstRtfListInterop)
#include "tst_rtflistinterop.moc"
