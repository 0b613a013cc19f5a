/*
 * Checks the ruler's arithmetic without any widgets, all in twips. It covers where the three
 * indent markers sit for a paragraph's values, where a dragged marker may go, and how a dropped
 * marker turns back into an indent or a tab stop. It also covers when a click on the scale makes a
 * stop, and where the scale's ticks fall in inches and in centimetres. An empty optional stands
 * for a selection whose paragraphs disagree, and then the marker keeps its current place.
 */
#include "platform/RichTextBox.h"
#include "ruler/RulerMath.h"

#include <QtTest>

using namespace ruler;
// Lets std::optional<int> be a QTest data column, since most rows carry possibly-mixed paragraph
// values.
Q_DECLARE_METATYPE(std::optional<int>)

class TestRulerMath : public QObject
{
    Q_OBJECT
private slots:
    void markerPositions_data();
    void markerPositions();
    void dragBounds_data();
    void dragBounds();
    void writeBacks();
    void scaleClick_data();
    void scaleClick();
    void scaleMarks_data();
    void scaleMarks();
    void sameTwipsInBothUnits();
};

using Opt = std::optional<int>;

void TestRulerMath::markerPositions_data()
{
    // Paragraph values go in and the three marker lefts come out. pageTextWidth is the width of
    // the text between the margins.
    QTest::addColumn<Opt>("indent");
    QTest::addColumn<Opt>("hanging");
    QTest::addColumn<Opt>("right");
    QTest::addColumn<int>("pageTextWidth");
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("rightMarker");
    // The markers start at first 500, left 600, right 700.
    QTest::newRow("plain") << Opt(0) << Opt(0) << Opt(0) << 9360 << 90 << 90 << 9480;
    QTest::newRow("hanging") << Opt(0) << Opt(720) << Opt(0) << 9360 << 90 << 810 << 9480;
    // Traces: the first line sits at 90 + 720 = 810 and the later lines at 90 + 720 - 720 = 90.
    // The right marker sits at 9360 + 120 - 1440 = 8040.
    QTest::newRow("first line in") << Opt(720) << Opt(-720) << Opt(1440) << 9360 << 810 << 90 << 8040;
    // With no text width the right marker falls back to 120, which is the 0 + 120 of the plain
    // row's 9480 = 9360 + 120.
    QTest::newRow("no text width") << Opt(0) << Opt(0) << Opt(0) << 0 << 90 << 90 << 120;
    // The left marker keeps its current 600 and the first-line marker is drawn 360 to its left, at
    // 240.
    QTest::newRow("indent mixed: left stays, first line follows it") << Opt() << Opt(360) << Opt(0) << 9360 << 240 << 600
                                                                   << 9480;
    QTest::newRow("hanging mixed: both indent markers stay") << Opt(720) << Opt() << Opt(0) << 9360 << 500 << 600
                                                             << 9480;
    QTest::newRow("right mixed") << Opt(0) << Opt(0) << Opt() << 9360 << 90 << 90 << 700;
    QTest::newRow("all mixed") << Opt() << Opt() << Opt() << 9360 << 500 << 600 << 700;
}

void TestRulerMath::markerPositions()
{
    QFETCH(Opt, indent);
    QFETCH(Opt, hanging);
    QFETCH(Opt, right);
    QFETCH(int, pageTextWidth);
    // The current marker positions are returned for any value left empty.
    const IndentMarkers now{500, 600, 700};
    const IndentMarkers m = placeIndentMarkers(now, indent, hanging, right, pageTextWidth);
    QTEST(m.firstLine, "firstLine");
    QTEST(m.left, "left");
    QTEST(m.right, "rightMarker");
}

void TestRulerMath::dragBounds_data()
{
    // Marker is passed as int because the enum is not a registered test data type.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("candidate");
    QTest::addColumn<int>("bounded");
    // The right marker's upper limit for a 9360-twip text width.
    const int zone = marginZoneLeft(9360); // 9510
    QTest::newRow("left indent above 90") << int(Marker::LeftIndent) << 1530 << 1530;
    QTest::newRow("left indent stops at 90") << int(Marker::LeftIndent) << 10 << 90;
    QTest::newRow("left indent far left") << int(Marker::LeftIndent) << -5000 << 90;
    QTest::newRow("tab above 150") << int(Marker::Tab) << 151 << 151;
    QTest::newRow("tab stops at 150") << int(Marker::Tab) << 149 << 150;
    QTest::newRow("right inside") << int(Marker::RightIndent) << zone - 1 << zone - 1;
    QTest::newRow("right stops at the zone") << int(Marker::RightIndent) << zone + 500 << zone;
    // Only the two indent kinds and the tab have a lower bound, so the right marker goes through
    // unchanged.
    QTest::newRow("right has no lower bound") << int(Marker::RightIndent) << -300 << -300;
}

void TestRulerMath::dragBounds()
{
    QFETCH(int, kind);
    QFETCH(int, candidate);
    // Checks that the candidate is the marker's start plus the pointer's travel: 1000 + (30 + c -
    // 1000 - 30) = c.
    QCOMPARE(dragCandidate(1000, 30, 30 + candidate - 1000), candidate);
    QTEST(boundDrag(Marker(kind), candidate, marginZoneLeft(9360)), "bounded");
}

void TestRulerMath::writeBacks()
{
    // The left-indent marker's origin is 90, so 1530 gives 1440.
    QCOMPARE(indentFromLeftMarker(1530), 1440);
    QCOMPARE(indentFromLeftMarker(90), 0);
    // Tab stops count from 150 on the scale, in both directions.
    QCOMPARE(tabFromMarker(1590), 1440);
    QCOMPARE(tabMarkerLeft(1440), 1590);
    // Released at L writes PageTextWidth + 100 - L, shown next at L + 20.
    QCOMPARE(rightIndentFromMarker(8000, 9360), 1460);
    // The rightIndentFromMarker result is fed back through placeIndentMarkers: 9360 + 120 - 1460 =
    // 8020, which is 20 to the right of the drop.
    QCOMPARE(placeIndentMarkers({}, 0, 0, rightIndentFromMarker(8000, 9360), 9360).right, 8020);
    // Dropped at the zone's edge: no negative right indent.
    QCOMPARE(rightIndentFromMarker(marginZoneLeft(9360), 9360), 0);
    QCOMPARE(rightMarkerHome(9360), 9450);
}

void TestRulerMath::scaleClick_data()
{
    QTest::addColumn<int>("x");
    // count is how many stops the paragraph already has. Only a count below kMaxTabStops lets a
    // click add a stop.
    QTest::addColumn<int>("count");
    QTest::addColumn<Opt>("stop");
    QTest::newRow("one inch") << 1590 << 0 << Opt(1440);
    QTest::newRow("at zero") << 150 << 3 << Opt(0);
    // One twip left of the scale's zero makes no stop.
    QTest::newRow("left of zero") << 149 << 0 << Opt();
    QTest::newRow("31 stops") << 1590 << RichTextBox::kMaxTabStops - 1 << Opt(1440);
    QTest::newRow("full") << 1590 << RichTextBox::kMaxTabStops << Opt();
    // A paragraph loaded with more than the maximum still refuses new stops instead of erroring.
    QTest::newRow("beyond full, from a file") << 1590 << 40 << Opt();
}

void TestRulerMath::scaleClick()
{
    QFETCH(int, x);
    QFETCH(int, count);
    QTEST(stopFromScaleClick(x, count), "stop");
}

void TestRulerMath::scaleMarks_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    // One centimetre in twips, about 566.93.
    const double cm = 1440 / 2.54;
    // Inch ticks come every eighth, 180 twips, starting at the first eighth, so index i lies at
    // 150 + 180 * (i + 1). Index 51 is 52 * 180 = 9360.
    QTest::newRow("first eighth") << 0 << 0 << 150 + 180.0 << int(MarkKind::Small) << 0;
    QTest::newRow("half inch") << 0 << 3 << 150 + 720.0 << int(MarkKind::Half) << 0;
    QTest::newRow("one inch") << 0 << 7 << 150 + 1440.0 << int(MarkKind::Number) << 1;
    QTest::newRow("six and a half") << 0 << 51 << 150 + 9360.0 << int(MarkKind::Half) << 0;
    // Centimetre ticks come every quarter centimetre, so index i lies at 150 + (i + 1) * cm / 4.
    // Index 39 is 10 cm.
    QTest::newRow("first quarter cm") << 1 << 0 << 150 + cm / 4 << int(MarkKind::Small) << 0;
    QTest::newRow("half cm") << 1 << 1 << 150 + cm / 2 << int(MarkKind::Half) << 0;
    QTest::newRow("one cm") << 1 << 3 << 150 + cm << int(MarkKind::Number) << 1;
    QTest::newRow("ten cm") << 1 << 39 << 150 + 10 * cm << int(MarkKind::Number) << 10;
}

void TestRulerMath::scaleMarks()
{
    QFETCH(int, unit);
    QFETCH(int, index);
    QFETCH(double, x);
    const QList<ScaleMark> marks = ruler::scaleMarks(unit, kScaleWidth);
    QVERIFY(index < marks.size());
    QVERIFY(qAbs(marks[index].x - x) < 1e-6);
    QTEST(int(marks[index].kind), "kind");
    QTEST(marks[index].number, "number");
    // No tick is drawn past the scale's width.
    QVERIFY(marks.last().x <= kScaleWidth);
}

// Switching units leaves the markers where they are: the right-indent marker
// at 6.5 inches reads 16.51 cm.
void TestRulerMath::sameTwipsInBothUnits()
{
    // The plain right marker sits at 9480, and its right edge lies 30 further, at 9510 = 150 +
    // 9360.
    const int x = placeIndentMarkers({}, 0, 0, 0, 9360).right + 30; // the margin line, 9360 from zero
    QCOMPARE(x, 150 + 9360);
    QCOMPARE(scaleValueAt(x, 0), 6.5);
    // 6.5 * 2.54 = 16.51, compared with a tolerance because of floating point.
    QVERIFY(qAbs(scaleValueAt(x, 1) - 16.51) < 1e-9);
}

QTEST_MAIN(TestRulerMath)
#include "tst_rulermath.moc"
