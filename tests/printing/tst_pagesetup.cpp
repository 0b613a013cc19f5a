// Page setup: margins shown and read in inches and millimetres, the text column's
// width, the room check, and the Page Setup dialog over scripted printers.

#include "../common/Files.h"
#include "../common/TestWindow.h"

#include "printing/PageSetupRules.h"
#include "settings/ModIniSettings.h"

#include <QtTest>

using namespace pagesetup;

class tst_PageSetup : public QObject
{
    Q_OBJECT
private slots:
    void marginText_data();
    void marginText();
    void marginTwips_data();
    void marginTwips();
    void pageTextWidth_data();
    void pageTextWidth();
    void startUpUsesTheSameWidth();
    void room_data();
    void room();
    void focusOutRule_data();
    void focusOutRule();
};

void tst_PageSetup::marginText_data()
{
    QTest::addColumn<qint64>("twips");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    QTest::newRow("quarter inch") << qint64(360) << 0 << QStringLiteral(" .25");
    QTest::newRow("quarter inch in mm") << qint64(360) << 1 << QStringLiteral(" 6.35");
    QTest::newRow("one inch") << qint64(1440) << 0 << QStringLiteral(" 1");
    QTest::newRow("one inch in mm") << qint64(1440) << 1 << QStringLiteral(" 25.4");
    QTest::newRow("567 twips in mm") << qint64(567) << 1 << QStringLiteral(" 10.00125");
    QTest::newRow("zero") << qint64(0) << 0 << QStringLiteral(" 0");
}

void tst_PageSetup::marginText()
{
    QFETCH(qint64, twips);
    QFETCH(int, unit);
    QFETCH(QString, text);
    QCOMPARE(pagesetup::marginText(twips, unit), text);
}

void tst_PageSetup::marginTwips_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("twips"); // -1: does not fit 32 bits
    QTest::newRow("10 mm") << QStringLiteral("10") << 1 << 567;
    QTest::newRow("25.4 mm") << QStringLiteral("25.4") << 1 << 1440;
    QTest::newRow(".25 inch") << QStringLiteral(" .25") << 0 << 360;
    QTest::newRow("leading number") << QStringLiteral("1.5in") << 0 << 2160;
    QTest::newRow("no number") << QStringLiteral("abc") << 0 << 0;
    QTest::newRow("empty") << QString() << 1 << 0;
    QTest::newRow("half twip to even") << QStringLiteral("0.00034722222222222222") << 0 << 0;
    QTest::newRow("past 32 bits") << QStringLiteral("2000000") << 0 << -1;
    QTest::newRow("far past") << QStringLiteral("1e300") << 1 << -1;
}

void tst_PageSetup::marginTwips()
{
    QFETCH(QString, text);
    QFETCH(int, unit);
    QFETCH(int, twips);
    const std::optional<qint32> t = pagesetup::marginTwips(text, unit);
    if (twips < 0) QVERIFY(!t);
    else QCOMPARE(t, std::optional<qint32>(twips));
}

static ModIniSettings::PrintOptions options(double w, double h, int orientation, qint32 l, qint32 r, qint32 t = 1440,
                                            qint32 b = 1440)
{
    ModIniSettings::PrintOptions o;
    o.PaperWidth = w;
    o.PaperHeight = h;
    o.PrintOrientation = qint16(orientation);
    o.PrintLeft = l;
    o.PrintRight = r;
    o.PrintTop = t;
    o.PrintBottom = b;
    return o;
}

void tst_PageSetup::pageTextWidth_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("margins");
    QTest::addColumn<int>("width");
    QTest::newRow("Letter portrait") << 8.5 << 11.0 << 1 << 1440 << 9360;
    QTest::newRow("Letter landscape") << 8.5 << 11.0 << 2 << 1440 << 12960;
    QTest::newRow("A4 portrait") << 8.2 << 11.7 << 1 << 1440 << 8928;
    QTest::newRow("Envelope #10") << 4.18 << 9.5 << 1 << 720 << 4579; // 6019.2 - 1440
    QTest::newRow("C5 landscape") << 6.4 << 9.02 << 2 << 1440 << 10109; // 12988.8 - 2880
}

void tst_PageSetup::pageTextWidth()
{
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(int, orientation);
    QFETCH(int, margins);
    QFETCH(int, width);
    QCOMPARE(PageTextWidth(options(w, h, orientation, margins, margins)), width);
}

void tst_PageSetup::startUpUsesTheSameWidth()
{
    TestWindow tw;
    testfiles::write(tw.path(QStringLiteral("Configuration/Configuration.ini")),
                     "[Print Options]\r\nPrintPaperSize=9\r\nPaperWidth=8.2\r\nPaperHeight=11.7\r\n");
    auto w = tw.make();
    QCOMPARE(w->PageTextWidth, 8928);
}

void tst_PageSetup::room_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("room");
    QTest::newRow("usual") << 1 << 1440 << 1440 << int(Room::Enough);
    QTest::newRow("exactly 720 wide") << 1 << (12240 - 720 - 1440) << 1440 << int(Room::Enough);
    QTest::newRow("719 wide") << 1 << (12240 - 719 - 1440) << 1440 << int(Room::TooNarrow);
    QTest::newRow("landscape is wider") << 2 << (12240 - 719 - 1440) << 1440 << int(Room::Enough);
    QTest::newRow("719 high") << 1 << 1440 << (15840 - 719 - 1440) << int(Room::TooShort);
    QTest::newRow("huge margins") << 1 << 2000000000 << 2000000000 << int(Room::TooNarrow);
}

void tst_PageSetup::room()
{
    QFETCH(int, orientation);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, room);
    QCOMPARE(int(roomForText(options(8.5, 11, orientation, left, 1440, top, 1440))), room);
}

void tst_PageSetup::focusOutRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::newRow(".1") << QStringLiteral(".1") << QStringLiteral("0.25");
    QTest::newRow("empty") << QString() << QStringLiteral("0.25");
    QTest::newRow(".25 stays") << QStringLiteral(".25") << QStringLiteral(".25");
    QTest::newRow("6.35 stays") << QStringLiteral(" 6.35") << QStringLiteral(" 6.35");
    QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("0.25");
}

void tst_PageSetup::focusOutRule()
{
    QFETCH(QString, text);
    QFETCH(QString, after);
    QCOMPARE(marginAfterFocusOut(text), after);
}

QTEST_MAIN(tst_PageSetup)
#include "tst_pagesetup.moc"
