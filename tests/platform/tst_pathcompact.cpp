/*
 * Checks the two path shorteners of pathcompact: compactToChars cuts a path to at most a given
 * number of UTF-16 units, compactToWidth to at most a pixel width in a given font. Both put "..."
 * in place of part of the path and prefer to keep the name after the last separator, keeping as
 * much of the start as room allows. The character version is checked against exact strings; the
 * width version by properties of its result, since pixel widths depend on the application font.
 */
#include "platform/PathCompact.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QtTest>

using pathcompact::compactToChars;
using pathcompact::compactToWidth;

class TestPathCompact : public QObject
{
    Q_OBJECT

private slots:
    // Results keep as much of the start as fits, then "...", then the separator and name;
    // "/report.rtf" is 11 units.
    void toChars_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("expected");

        const QString deep = "/home/anna/Documents/Letters/2024/report.rtf";
        QTest::newRow("fits") << "/home/anna/a.rtf" << 30 << "/home/anna/a.rtf";
        QTest::newRow("exactly at the limit") << QString(30, u'x') << 30 << QString(30, u'x');
        // 44 units of path against 30: 11 for "/report.rtf" and 3 for "..." leave 16 units for the
        // start.
        QTest::newRow("middle replaced") << deep << 30 << "/home/anna/Docum.../report.rtf";
        // 20 leaves 6 units of start, ending at the second separator.
        QTest::newRow("tighter") << deep << 20 << "/home/.../report.rtf";
        QTest::newRow("only ellipsis and name") << deep << 14 << ".../report.rtf";
        // At 13 the separator goes too: "..." plus the 10-unit name.
        QTest::newRow("no room for the separator") << deep << 13 << "...report.rtf";
        // At 12 even "...report.rtf" is too long, so the name itself is cut to 9 units plus "...".
        QTest::newRow("name too long for a path") << deep << 12 << "report.rt...";
        QTest::newRow("bare long name") << "My Filename" << 9 << "My Fil...";
        // A path ending in a separator has an empty name: 16 units of start plus ".../".
        QTest::newRow("folder ends with separator") << "/usr/share/very/long/folder/" << 20
                                                    << "/usr/share/very/.../";
        QTest::newRow("limit below the ellipsis") << deep << 2 << "..";
        QTest::newRow("zero") << deep << 0 << "";
        // "/name.txt" is 9 units, so 15 leaves 3 for the start, "/ab", ending just before the
        // emoji's two units.
        QTest::newRow("surrogate pair kept whole")
            << QString::fromUtf8("/ab\xF0\x9F\x98\x80" "cdefgh/name.txt") << 15 << "/ab.../name.txt";
    }

    void toChars()
    {
        QFETCH(QString, path);
        QFETCH(int, max);
        QFETCH(QString, expected);
        const QString got = compactToChars(path, max);
        QCOMPARE(got, expected);
        // The result never exceeds max, with a negative max counted as 0.
        QVERIFY(got.size() <= qMax(max, 0));
    }

    void surrogateAtTheCut()
    {
        // Cutting after 4 units would split the emoji; keep 3 instead.
        const QString path = QString::fromUtf8("/ab\xF0\x9F\x98\x80" "cdefgh/name.txt");
        const QString got = compactToChars(path, 16);
        QCOMPARE(got, QString("/ab.../name.txt"));
        for (QChar c : got)
            QVERIFY(!c.isSurrogate());
    }

    void toWidth_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("deep") << "/home/anna/Documents/Letters/2024/report.rtf";
        QTest::newRow("long name") << "/tmp/" + QString(80, u'n') + ".txt";
        QTest::newRow("no folder") << QString(60, u'w');
    }

    void toWidth()
    {
        QFETCH(QString, path);
        const QFontMetrics fm(QGuiApplication::font());
        const int full = fm.horizontalAdvance(path);
        QCOMPARE(compactToWidth(path, fm, full), path);

        // Widths from just under the full one down to barely more than "..." itself.
        for (int width : {full - 1, full / 2, full / 4, fm.horizontalAdvance("...") + 1}) {
            const QString got = compactToWidth(path, fm, width);
            QVERIFY2(fm.horizontalAdvance(got) <= width, qPrintable(got));
            QVERIFY2(got.contains("..."), qPrintable(got));
            // For a path without '/', lastIndexOf gives -1 and the name is the whole string.
            const QString name = path.mid(path.lastIndexOf('/') + 1);
            // Either the whole name survives after "...", or the name's start does.
            QVERIFY2(got.endsWith("..." + name) || got.endsWith("/" + name)
                         || name.startsWith(got.chopped(3)),
                     qPrintable(got));
        }
        QCOMPARE(compactToWidth(path, fm, 0), QString());
    }

    void widthKeepsAsMuchOfTheStartAsFits()
    {
        const QString path = "/home/anna/Documents/Letters/2024/report.rtf";
        const QFontMetrics fm(QGuiApplication::font());
        const QString target = "/home/anna/Doc.../report.rtf";
        // The width of a shortening with a 14-unit start must keep that start and the whole name.
        const QString got = compactToWidth(path, fm, fm.horizontalAdvance(target));
        QVERIFY(got.startsWith("/home/anna/Doc"));
        QVERIFY(got.endsWith(".../report.rtf"));
    }
};

QTEST_MAIN(TestPathCompact)
#include "tst_pathcompact.moc"
