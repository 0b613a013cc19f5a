// Window layout: bar stacking, overlaps, document size and the minimum size.
// The window used throughout is 11415 x 6015 twips with a frame of 90 x 820
// twips (borders, title bar and menu bar), i.e. a client area of 11325 x 5195.

#include <QTest>
#include <cmath>

#include "app/LayoutMath.h"

using layout::WindowState;

namespace {

// The frame is subtracted in window() to get the client area and added back in minimumSize, so
// expectations can be written as outer window sizes.
constexpr int kFrameW = 90;
constexpr int kFrameH = 820;

// Builds an Input from an outer size; bar visibility and bar heights stay at layout::Input's
// defaults, which is the all-bars layout designWindow checks.
layout::Input window(int outerW, int outerH, WindowState state = WindowState::Normal)
{
    layout::Input in;
    in.clientWidth = outerW - kFrameW;
    in.clientHeight = outerH - kFrameH;
    in.frameWidth = kFrameW;
    in.frameHeight = kFrameH;
    in.state = state;
    return in;
}

} // namespace

class TestLayoutMath : public QObject
{
    Q_OBJECT

private slots:
    void designWindow()
    {
        // With every bar shown, the 5195 client height splits into toolbar 510, format bar 450,
        // ruler 475 and status bar 390, the heights the barsHidden rows subtract. The format bar
        // sits 10 up into the toolbar (510 - 10 = 500), the ruler follows at 500 + 450 = 950, and
        // the document starts 10 below the ruler at 950 + 475 + 10 = 1435, leaving 5195 - 390 -
        // 1435 = 3370 for it.
        const layout::Result r = layout::compute(window(11415, 6015));
        QCOMPARE(r.toolbarTop, 0);
        QCOMPARE(r.formatBarTop, 500);
        QCOMPARE(r.rulerBarTop, 950);
        QCOMPARE(r.documentTop, 1435);
        // The document's 360 left edge plus its 10965 width ends exactly at the 11325 client
        // width.
        QCOMPARE(r.documentLeft, 360);
        QCOMPARE(r.documentWidth, 11415 - 450);
        QCOMPARE(r.documentHeight, 6015 - (820 + 390 + 510 + 475 + 450));
        // The document ends where the status bar begins.
        QCOMPARE(r.documentTop + r.documentHeight, r.statusBarTop);
        QCOMPARE(r.lnColLeft, 11415 - 4585);
        QVERIFY(!r.resized);
        QCOMPARE(r.clientWidth, 11325);
        QCOMPARE(r.clientHeight, 5195);
    }

    void barsHidden_data()
    {
        QTest::addColumn<bool>("tool");
        QTest::addColumn<bool>("format");
        QTest::addColumn<bool>("ruler");
        QTest::addColumn<bool>("status");
        QTest::addColumn<int>("formatTop");
        QTest::addColumn<int>("rulerTop");
        QTest::addColumn<int>("docTop");
        QTest::addColumn<int>("docHeight");
        // Client height 5195 throughout.
        QTest::newRow("no toolbar: format bar 10 above the top") << false << true << true << true << -10 << 440 << 925 << 5195 - 390 - 475 - 450;
        QTest::newRow("no format bar") << true << false << true << true << 0 << 500 << 985 << 5195 - 390 - 510 - 475;
        QTest::newRow("no ruler") << true << true << false << true << 500 << 0 << 960 << 5195 - 390 - 510 - 450;
        QTest::newRow("no status bar") << true << true << true << false << 500 << 950 << 1435 << 5195 - 510 - 475 - 450;
        // The ruler alone takes the -10 start, and the document starts at -10 + 475 + 10 = 475.
        QTest::newRow("only the ruler") << false << false << true << false << 0 << -10 << 475 << 5195 - 475;
        // With no bars the document starts at 0 with no 10-twip gap and gets the whole 5195 client
        // height.
        QTest::newRow("nothing: window height less 820") << false << false << false << false << 0 << 0 << 0 << 6015 - 820;
    }

    void barsHidden()
    {
        QFETCH(bool, tool);
        QFETCH(bool, format);
        QFETCH(bool, ruler);
        QFETCH(bool, status);
        QFETCH(int, formatTop);
        QFETCH(int, rulerTop);
        QFETCH(int, docTop);
        QFETCH(int, docHeight);
        layout::Input in = window(11415, 6015);
        in.toolbarShown = tool;
        in.formatBarShown = format;
        in.rulerShown = ruler;
        in.statusBarShown = status;
        const layout::Result r = layout::compute(in);
        // A hidden bar's top is not checked.
        if (format)
            QCOMPARE(r.formatBarTop, formatTop);
        if (ruler)
            QCOMPARE(r.rulerBarTop, rulerTop);
        QCOMPARE(r.documentTop, docTop);
        QCOMPARE(r.documentHeight, docHeight);
        QCOMPARE(r.documentWidth, 11415 - 450); // bars never change the width
    }

    void windowStates()
    {
        layout::Input in = window(11415, 6015, WindowState::Maximized);
        // Maximised, the width comes out 888 less than the outer width instead of 450.
        QCOMPARE(layout::compute(in).documentWidth, 11415 - 888);

        // Minimised: the document keeps its size, and no minimum applies.
        in = window(2000, 400, WindowState::Minimized);
        in.documentWidth = 9000;
        in.documentHeight = 4000;
        const layout::Result r = layout::compute(in);
        QCOMPARE(r.documentWidth, 9000);
        QCOMPARE(r.documentHeight, 4000);
        QVERIFY(!r.resized);
    }

    void minimumSize_data()
    {
        QTest::addColumn<int>("outerW");
        QTest::addColumn<int>("outerH");
        QTest::addColumn<int>("expectW");
        QTest::addColumn<int>("expectH");
        // The minimum outer size is 3000 x 3000 twips, and each side is raised on its own, so 8000
        // x 2000 becomes 8000 x 3000.
        QTest::newRow("too low") << 8000 << 2000 << 8000 << 3000;
        QTest::newRow("too narrow") << 1500 << 6000 << 3000 << 6000;
        QTest::newRow("both") << 100 << 100 << 3000 << 3000;
        QTest::newRow("exactly the minimum") << 3000 << 3000 << 3000 << 3000;
    }

    void minimumSize()
    {
        QFETCH(int, outerW);
        QFETCH(int, outerH);
        QFETCH(int, expectW);
        QFETCH(int, expectH);
        const layout::Result r = layout::compute(window(outerW, outerH));
        QCOMPARE(r.clientWidth + kFrameW, expectW);
        QCOMPARE(r.clientHeight + kFrameH, expectH);
        // resized is set only when a side was corrected; a window already at the minimum is not
        // flagged.
        QCOMPARE(r.resized, outerW != expectW || outerH != expectH);
        // The layout follows the corrected size at once.
        QCOMPARE(r.documentWidth, expectW - 450);
        // At the 3000-twip minimum the document is 3000 - 450 = 2550 wide and 3000 - 2645 = 355
        // high.
        QCOMPARE(r.documentHeight, expectH - (820 + 390 + 510 + 475 + 450));
        // The minimum client size is the 3000-twip outer minimum less the frame, 2910 x 2180 for
        // this frame.
        QCOMPARE(layout::minimumClientWidth(kFrameW), 3000 - kFrameW);
        QCOMPARE(layout::minimumClientHeight(kFrameH), 3000 - kFrameH);
    }

    // Bar heights read at run time need not be whole twips; every running sum
    // is rounded as it is formed, halves to the even neighbour.
    void fractionalToolbarHeight_data()
    {
        QTest::addColumn<double>("toolbar");
        QTest::addColumn<int>("formatTop");
        QTest::addColumn<int>("docTop");
        // 510.5 rounds to 510, giving the design window's 500 and 1435; 511.5 rounds to 512,
        // moving the format bar to 502 and the document to 1437; 509.4 rounds to 509, giving 499
        // and 1434.
        QTest::newRow("510.5 rounds down to even") << 510.5 << 500 << 1435;
        QTest::newRow("511.5 rounds up to even") << 511.5 << 502 << 1437;
        QTest::newRow("509.4") << 509.4 << 499 << 1434;
    }

    void fractionalToolbarHeight()
    {
        QFETCH(double, toolbar);
        QFETCH(int, formatTop);
        QFETCH(int, docTop);
        layout::Input in = window(11415, 6015);
        in.toolbarHeight = toolbar;
        const layout::Result r = layout::compute(in);
        QCOMPARE(r.formatBarTop, formatTop);
        QCOMPARE(r.documentTop, docTop);
    }

    // When the bars leave no room (a very thick frame) or the sizes are
    // nonsense, the document keeps its size rather than going negative.
    void noRoomKeepsTheDocument()
    {
        layout::Input in;
        // The client height of 100 is 3000 less the 2900 frame, so no minimum correction is due,
        // yet the four bars need 1825 twips; the supplied height of 777 comes back unchanged.
        in.frameHeight = 2900;
        in.clientWidth = 5000;
        in.clientHeight = 100;
        in.documentHeight = 777;
        layout::Result r = layout::compute(in);
        QCOMPARE(r.documentHeight, 777);
        QVERIFY(!r.resized);

        in = window(11415, 6015);
        // With a NaN toolbar height the format bar still lands at -10, the top the no-toolbar row
        // gives, and with these overflowing heights the document height is only required not to be
        // negative.
        in.toolbarHeight = std::nan("");
        in.rulerBarHeight = -1e300;
        in.formatBarHeight = 1e300;
        r = layout::compute(in);
        QCOMPARE(r.formatBarTop, -10);
        QVERIFY(r.documentHeight >= 0);
    }
};

QTEST_MAIN(TestLayoutMath)
#include "tst_layoutmath.moc"
