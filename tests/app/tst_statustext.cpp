// Status bar texts: caret position, file label and key indicators.

#include <QTest>
#include <limits>

#include "app/StatusText.h"

using status::KeyIndicators;

Q_DECLARE_METATYPE(std::optional<bool>)

class TestStatusText : public QObject
{
    Q_OBJECT

private slots:
    void caretPosition_data()
    {
        QTest::addColumn<qint64>("line");
        QTest::addColumn<qint64>("column");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale de(QLocale::German, QLocale::Germany);
        // The first caret position, 0 and 0, shows as 1 and 1.
        QTest::newRow("start of document") << qint64(0) << qint64(0) << us << "Ln 1, Col 1";
        QTest::newRow("999 not grouped") << qint64(998) << qint64(41) << us << "Ln 999, Col 42";
        QTest::newRow("1000 grouped") << qint64(999) << qint64(0) << us << "Ln 1,000, Col 1";
        // With the same value on both sides, only the line is grouped: 1233 plus one reads "1,234"
        // for the line but "1234" for the column.
        QTest::newRow("column never grouped") << qint64(1233) << qint64(1233) << us << "Ln 1,234, Col 1234";
        // The German locale puts "." between the groups, and the column stays ungrouped here too.
        QTest::newRow("German separator") << qint64(1233) << qint64(1233) << de << "Ln 1.234, Col 1234";
        QTest::newRow("millions") << qint64(1234566) << qint64(99999) << us << "Ln 1,234,567, Col 100000";
        // Groups of three whatever the locale's own grouping, ASCII digits.
        QTest::newRow("Indian locale") << qint64(1234566) << qint64(0)
                                       << QLocale(QLocale::Hindi, QLocale::India) << "Ln 1,234,567, Col 1";
        // At the qint64 maximum the expected text is that maximum itself, not the value plus one
        // and not a wrapped negative number.
        QTest::newRow("largest line") << std::numeric_limits<qint64>::max() << qint64(0) << us
                                      << "Ln 9,223,372,036,854,775,807, Col 1";
    }

    // Runs once for each row of caretPosition_data and compares the whole text.
    void caretPosition()
    {
        QFETCH(qint64, line);
        QFETCH(qint64, column);
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        QCOMPARE(status::caretPositionText(line, column, locale), expected);
    }

    // Negative values keep their sign in front of the groups. For qint64 min, whose magnitude does
    // not fit in qint64, all nineteen digits are still expected. Zero stays "0" with no separator.
    void groupedNegative()
    {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(status::groupedNumber(-1234567, us), QString("-1,234,567"));
        QCOMPARE(status::groupedNumber(std::numeric_limits<qint64>::min(), us),
                 QString("-9,223,372,036,854,775,808"));
        QCOMPARE(status::groupedNumber(0, us), QString("0"));
    }

    // label is the lower-case text shown, the tool tip keeps the stored name, and seenByCompaction
    // is the exact string the compaction callback received, which is already in lower case.
    void fileLabel_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("seenByCompaction");
        QTest::newRow("untitled") << "Untitled" << "untitled" << "untitled";
        QTest::newRow("short path") << "/home/Ann/Letter.RTF" << "/home/ann/letter.rtf" << "/home/ann/letter.rtf";
        QTest::newRow("non-ASCII") << "/Dokumente/ÜBER.RTF" << "/dokumente/über.rtf" << "/dokumente/über.rtf";
        QTest::newRow("deep path shortened") << "/Home/Ann/A/B/C/D/Report.rtf" << "/home/.../report.rtf"
                                             << "/home/ann/a/b/c/d/report.rtf";
    }

    void fileLabel()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, label);
        QFETCH(QString, seenByCompaction);
        QString seen;
        // A stand-in compaction: keeps the first folder and the file name.
        const auto compact = [&](const QString &path) {
            seen = path;
            // For "/home/ann/a/b/c/d/report.rtf" the split gives 8 parts with an empty first part,
            // which is more than 5. mid(0, 2) joins "" and "home" into "/home", then
            // "/.../report.rtf" is added. A path like "/home/ann/letter.rtf" gives only 4 parts
            // and comes back unchanged.
            const QStringList parts = path.split('/');
            return parts.size() > 5 ? parts.mid(0, 2).join('/') + "/.../" + parts.last() : path;
        };
        const status::FileLabel f = status::fileLabel(fileName, compact);
        QCOMPARE(f.text, label);
        QCOMPARE(f.toolTip, fileName); // as stored, case kept
        QCOMPARE(seen, seenByCompaction);
        // Without a compaction the whole lower-case path shows.
        QCOMPARE(status::fileLabel(fileName).text, seenByCompaction);
    }

    // The expected values take the second argument off the width, or one when it is left out: 380
    // gives 379, and 380 with 3 gives 377. The result never goes below zero, so 0 stays 0, and a
    // negative second argument takes nothing off, so 10 stays 10.
    void availableWidth()
    {
        QCOMPARE(status::fileLabelAvailableWidth(380), 379);
        QCOMPARE(status::fileLabelAvailableWidth(380, 3), 377);
        QCOMPARE(status::fileLabelAvailableWidth(0), 0);
        QCOMPARE(status::fileLabelAvailableWidth(10, -5), 10);
    }

    // An empty optional means the lock state could not be read. The last three columns are the
    // expected visibility of the INSERT, CAPS and NUM indicators.
    void indicators_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<std::optional<bool>>("caps");
        QTest::addColumn<std::optional<bool>>("num");
        QTest::addColumn<bool>("showInsert");
        QTest::addColumn<bool>("showCaps");
        QTest::addColumn<bool>("showNum");
        const std::optional<bool> on = true, off = false, unknown;
        QTest::newRow("insert mode, locks off") << false << off << off << true << false << false;
        QTest::newRow("overwrite hides INSERT") << true << off << off << false << false << false;
        QTest::newRow("caps lock") << false << on << off << true << true << false;
        QTest::newRow("num lock") << false << off << on << true << false << true;
        // An unknown lock state shows neither CAPS nor NUM, the same as off, and overwrite mode
        // hides INSERT as usual.
        QTest::newRow("lock state unknown") << true << unknown << unknown << false << false << false;
    }

    void indicators()
    {
        QFETCH(bool, overwrite);
        QFETCH(std::optional<bool>, caps);
        QFETCH(std::optional<bool>, num);
        QFETCH(bool, showInsert);
        QFETCH(bool, showCaps);
        QFETCH(bool, showNum);
        const KeyIndicators expected{showInsert, showCaps, showNum};
        QCOMPARE(status::keyIndicators(overwrite, caps, num), expected);
        // With the bar visible, tickIndicators must ignore the previous state (empty here) and
        // give exactly what keyIndicators gives.
        QCOMPARE(status::tickIndicators({}, true, overwrite, caps, num), expected);
    }

    // While the bar is hidden (second argument false), the previous indicators come back unchanged
    // even though the inputs have changed. Once it is visible again they follow the inputs: insert
    // mode, caps off and num on give INSERT and NUM only.
    void hiddenBarFreezesIndicators()
    {
        const KeyIndicators before{false, true, false};
        QCOMPARE(status::tickIndicators(before, false, false, false, true), before);
        QCOMPARE(status::tickIndicators(before, true, false, false, true), (KeyIndicators{true, false, true}));
    }
};

QTEST_MAIN(TestStatusText)
#include "tst_statustext.moc"
