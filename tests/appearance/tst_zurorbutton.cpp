// The custom drawn button: colour blending, shape, the faces pixel by pixel at
// 80 x 25, caption placement, states and their transitions, and the image cache.

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "appearance/ZurorButton.h"
#include "appearance/ZurorButtonPaint.h"

using namespace zuror;

namespace {

// Every hand-worked pixel, radius and placement value below assumes this 80 x 25 size, so changing
// it invalidates most expected colours and positions.
constexpr QSize kSize(80, 25);

// Builds a mouse event with both local and global positions and delivers it synchronously with
// sendEvent, so the tests need neither an event loop nor a shown window; button is the button that
// changed, buttons the ones held after the event.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The default point (40, 12) lies near the middle of an 80 x 25 button, well away from any clipped
// corner, so it counts as inside for every style tested here.
void hover(ZurorButton *b, QPoint pos = QPoint(40, 12))
{
    sendMouse(b, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}

void press(ZurorButton *b, QPoint pos = QPoint(40, 12))
{
    sendMouse(b, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
}

// The released button is LeftButton but the held set is empty, as it is after a real release.
void release(ZurorButton *b, QPoint pos = QPoint(40, 12))
{
    sendMouse(b, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// A bare Leave event, the same kind the widget gets when the pointer goes outside it.
void leave(ZurorButton *b)
{
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(b, &e);
}

// A button of the program's dialogs: 80 x 25, default colours except a down
// colour of its own so pressed and checked differ from normal.
std::unique_ptr<ZurorButton> dialogButton(int style, const QString &caption = QStringLiteral("&Okay"))
{
    // Held in a unique_ptr so each test's button is destroyed when the test function returns.
    auto b = std::make_unique<ZurorButton>(caption);
    b->resize(kSize);
    b->setButtonStyle(style);
    return b;
}

// Renders through the free renderButton with a default Look apart from style and enabled, so face
// colours can be checked without a widget.
QImage render(int style, int state, bool enabled = true, QSize size = kSize)
{
    Look look;
    look.style = style;
    look.enabled = enabled;
    return renderButton(look, state, size);
}

} // namespace

// Qt Test runs each private slot as a test; a slot named X_data fills the rows, and X reads each
// row's columns by name with QFETCH, running once per row.
class TestZurorButton : public QObject
{
    Q_OBJECT

private slots:
    void blendColors_data()
    {
        QTest::addColumn<QColor>("c1");
        QTest::addColumn<QColor>("c2");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QColor>("expected");
        const QColor face(80, 153, 233);
        // Truncation shows in the green and blue channels: 153 * 50 / 100 = 76.5 gives 76, and 233
        // * 50 / 100 = 116.5 gives 116.
        QTest::newRow("half of black toward face truncates") << QColor(0, 0, 0) << face << 50 << QColor(40, 76, 116);
        // (80 - 255) * 14 / 100 = -24.5 -> -24, not -25: truncation toward zero.
        QTest::newRow("white toward face, negative steps") << QColor(255, 255, 255) << face << 14
                                                           << QColor(231, 241, 252);
        // At 0 percent the result is c1 unchanged; at 100 percent it is exactly c2, whatever c1
        // is.
        QTest::newRow("0 percent") << face << QColor(0, 0, 0) << 0 << face;
        QTest::newRow("100 percent") << face << QColor(1, 2, 3) << 100 << QColor(1, 2, 3);
        // Out-of-range percentages are clamped: 107 gives c2 exactly, as 100 would, and -20 gives
        // c1, as 0 would.
        QTest::newRow("above 100 clamps") << face << QColor(176, 237, 255) << 107 << QColor(176, 237, 255);
        QTest::newRow("below 0 clamps") << face << QColor(176, 237, 255) << -20 << face;
    }
    void blendColors()
    {
        QFETCH(QColor, c1);
        QFETCH(QColor, c2);
        QFETCH(int, percent);
        QFETCH(QColor, expected);
        QCOMPARE(BlendColors(c1, c2, percent), expected);
    }

    void radius_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("radius");
        // At 80 x 25 style 6 expects 8, a third of the height truncated; the narrow 12 x 40 row
        // expects 4, a third of the width, so the smaller side decides.
        QTest::newRow("6 at 80x25") << 6 << kSize << 8;
        QTest::newRow("7 at 80x25") << 7 << kSize << 7;
        // Styles 2 and 5 expect 13 at a height of 25, while style 3 keeps 12 even at 200 x 100,
        // independent of size.
        QTest::newRow("2 at 80x25") << 2 << kSize << 13;
        QTest::newRow("5 at 80x25") << 5 << kSize << 13;
        QTest::newRow("3 fixed") << 3 << QSize(200, 100) << 12;
        QTest::newRow("6 narrow: W/3") << 6 << QSize(12, 40) << 4;
        // Style 7 normally gives 7 at this height, but at 2 pixels wide it still expects 1 rather
        // than 0.
        QTest::newRow("7 tiny: at least 1") << 7 << QSize(2, 25) << 1;
        // Styles 0 and 1 have square corners, which the mask test relies on when it expects style
        // 0 to clear the mask.
        QTest::newRow("0 rectangular") << 0 << kSize << 0;
        QTest::newRow("1 rectangular") << 1 << kSize << 0;
    }
    void radius()
    {
        QFETCH(int, style);
        QFETCH(QSize, size);
        QFETCH(int, radius);
        QCOMPARE(cornerRadius(style, size.width(), size.height()), radius);
    }

    // The window is clipped to the rounded shape: in row 0 (and column 0) the
    // first pixel inside a quarter circle of radius r is 5 for r = 8, 4 for r = 7.
    void mask_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("firstInside");
        QTest::newRow("style 6") << 6 << 8 << 5;
        QTest::newRow("style 7") << 7 << 7 << 4;
    }
    void mask()
    {
        QFETCH(int, style);
        QFETCH(int, radius);
        QFETCH(int, firstInside);
        auto b = dialogButton(style);
        b->resize(90, 30);
        // The first grab paints at 90 x 30, so a shape for the larger size exists before the
        // resize below.
        b->grab();
        b->resize(kSize); // a hidden button gets no resize event: the repaint rebuilds the shape
        b->grab();
        QCOMPARE(b->cornerRadius(), radius);
        const QRegion m = b->mask();
        // R and B are the last column and row, 79 and 24, used to mirror corner coordinates.
        const int R = kSize.width() - 1, B = kSize.height() - 1;
        // All four corners alike, in rows and in columns.
        for (auto [fx, fy] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
            // Each flag mirrors one axis, so the same offsets from (0, 0) test the top-left,
            // top-right, bottom-left and bottom-right corners.
            auto at = [&](int x, int y) { return QPoint(fx ? R - x : x, fy ? B - y : y); };
            QVERIFY(!m.contains(at(0, 0)));
            QVERIFY(!m.contains(at(1, 1)));
            QVERIFY(m.contains(at(2, 2)));
            QVERIFY(!m.contains(at(firstInside - 1, 0)));
            QVERIFY(m.contains(at(firstInside, 0)));
            QVERIFY(!m.contains(at(0, firstInside - 1)));
            QVERIFY(m.contains(at(0, firstInside)));
            // The point at (radius, 0) lies where the straight top edge begins, past the curve, so
            // it must be inside.
            QVERIFY(m.contains(at(radius, 0)));
        }
        // The middle of the left and right edges, row 12, lie on the straight sides and must be
        // inside.
        QVERIFY(m.contains(QPoint(0, 12)));
        QVERIFY(m.contains(QPoint(R, 12)));

        // m is a copy taken before this call, so the comparison below still checks the rounded
        // shape against the free function.
        b->setButtonStyle(0);
        QVERIFY(b->mask().isEmpty());
        // The widget's mask and buttonRegion must agree for the same style and size, so painting
        // code and hit-testing see one shape.
        QCOMPARE(buttonRegion(style, kSize.width(), kSize.height()), m);
    }

    // Single pixels of each face at 80 x 25 in the default colours (up 80,153,233,
    // hover 144,192,255, bright 176,237,255), worked out by hand from the rules.
    void facePixels_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QColor>("expected");
        // Style 7: gloss row 4 blends white toward the face by 4 * 50 / 7 = 29 percent.
        QTest::newRow("7 gloss") << 7 << 0 << true << QPoint(40, 4) << QColor(205, 226, 249);
        // Same 29 percent, now toward the hover colour: 255 - (255 - 144) * 29 / 100 = 255 - 32 =
        // 223 for red, and blue stays 255.
        QTest::newRow("7 gloss hovered") << 7 << 3 << true << QPoint(40, 4) << QColor(223, 237, 255);
        QTest::newRow("7 glow centre") << 7 << 0 << true << QPoint(40, 12) << QColor(176, 237, 255);
        // Disabled style 7 draws a fixed face (192, 192, 176), independent of the face colours;
        // disableIgnoresInput checks the same pixel on a widget.
        QTest::newRow("7 disabled face") << 7 << 0 << false << QPoint(6, 23) << QColor(192, 192, 176);
        QTest::newRow("7 disabled glow is white") << 7 << 0 << false << QPoint(40, 12) << QColor(255, 255, 255);
        QTest::newRow("7 disabled gloss") << 7 << 0 << false << QPoint(40, 4) << QColor(237, 237, 233);
        // Style 2 gloss row 5: 5 * 50 / 13 = 19 percent; style 5: 5 * 40 / 13 = 15.
        QTest::newRow("2 gloss") << 2 << 0 << true << QPoint(40, 5) << QColor(222, 236, 251);
        QTest::newRow("5 gloss") << 5 << 0 << true << QPoint(40, 5) << QColor(229, 240, 252);
        // Style 6: border half black, gloss row 2 at 2 * 30 / 8 = 7.5 -> 8 percent,
        // body of row 12 at |(24 - 25) * 100 / 25| = 4 percent toward bright.
        QTest::newRow("6 border") << 6 << 0 << true << QPoint(0, 12) << QColor(40, 76, 116);
        QTest::newRow("6 gloss") << 6 << 0 << true << QPoint(40, 2) << QColor(241, 247, 254);
        QTest::newRow("6 body") << 6 << 0 << true << QPoint(40, 12) << QColor(83, 156, 233);
        // Unlike style 7, style 6 keeps the same body pixel when disabled.
        QTest::newRow("6 disabled keeps its face") << 6 << 0 << false << QPoint(40, 12) << QColor(83, 156, 233);
        // Style 0: fixed colours.
        QTest::newRow("0 frame") << 0 << 0 << true << QPoint(40, 0) << QColor(0, 60, 116);
        QTest::newRow("0 corner") << 0 << 0 << true << QPoint(1, 1) << QColor(37, 87, 131);
        // States 1, 2 and 3 each give style 0 a different fixed colour along the top or bottom
        // rows.
        QTest::newRow("0 pressed top") << 0 << 1 << true << QPoint(40, 1) << QColor(209, 204, 193);
        QTest::newRow("0 focused top") << 0 << 2 << true << QPoint(40, 1) << QColor(206, 231, 255);
        QTest::newRow("0 hovered bottom") << 0 << 3 << true << QPoint(40, 23) << QColor(229, 151, 0);
    }
    void facePixels()
    {
        QFETCH(int, style);
        QFETCH(int, state);
        QFETCH(bool, enabled);
        QFETCH(QPoint, pixel);
        QFETCH(QColor, expected);
        QCOMPARE(render(style, state, enabled).pixelColor(pixel), expected);
    }

    // The disabled caption is embossed: grey with a white shadow, never the fore colour.
    void disabledCaptionIsEmbossed()
    {
        Look look;
        look.style = 7;
        look.caption = QStringLiteral("Okay");
        look.enabled = false;
        const QImage img = renderButton(look, Normal, kSize);
        // Only exact colour matches count, so anti-aliased edge pixels are ignored and the test
        // needs at least one fully grey pixel and no fully black one anywhere.
        bool grey = false, black = false;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                grey |= c == QColor(128, 128, 128);
                black |= c == QColor(0, 0, 0);
            }
        QVERIFY(grey);
        QVERIFY(!black);
    }

    void placement_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QSize>("button");
        QTest::addColumn<int>("radius");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("text");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QPoint>("picturePos");
        QTest::addColumn<QPoint>("captionPos");
        // With no picture the caption is centred: x = (80 - 40) / 2 = 20, y = (25 - 15) / 2 = 5.
        QTest::newRow("caption only, centred") << 0 << kSize << 7 << QSize(0, 0) << QSize(40, 15) << false
                                               << QPoint(41, 6) << QPoint(20, 5);
        // Pressing shifts both picture and caption one pixel right and one down, from (41, 6) and
        // (20, 5).
        QTest::newRow("pressed moves both") << 0 << kSize << 7 << QSize(0, 0) << QSize(40, 15) << true
                                            << QPoint(42, 7) << QPoint(21, 6);
        // Alignment 0 stacks the picture above the caption with no gap: the caption's y of 26 is
        // the picture's y of 10 plus its height of 16.
        QTest::newRow("picture above") << 0 << QSize(80, 50) << 13 << QSize(16, 16) << QSize(30, 15) << false
                                       << QPoint(33, 10) << QPoint(25, 26);
        // Alignment 1 reverses the stack: the picture's y of 25 is the caption's y of 10 plus the
        // text height of 15.
        QTest::newRow("picture below") << 1 << QSize(80, 50) << 13 << QSize(16, 16) << QSize(30, 15) << false
                                       << QPoint(32, 25) << QPoint(25, 10);
        // Alignment 2 puts the picture at x = 7, the corner radius; with radius 0 it expects 8
        // instead, and alignment 3 puts it at 80 - 7 - 16 = 57.
        QTest::newRow("picture left at r") << 2 << kSize << 7 << QSize(16, 16) << QSize(40, 15) << false
                                           << QPoint(7, 5) << QPoint(20, 5);
        QTest::newRow("picture left, square button") << 2 << kSize << 0 << QSize(16, 16) << QSize(40, 15)
                                                     << false << QPoint(8, 5) << QPoint(20, 5);
        QTest::newRow("picture right") << 3 << kSize << 7 << QSize(16, 16) << QSize(40, 15) << false
                                       << QPoint(57, 5) << QPoint(20, 5);
        // A caption of 60 wider than a button of 40 is still expected at x = 10.
        QTest::newRow("caption wider than button") << 2 << QSize(40, 25) << 7 << QSize(0, 0) << QSize(60, 15)
                                                   << false << QPoint(7, 13) << QPoint(10, 5);
    }
    void placement()
    {
        QFETCH(int, alignment);
        QFETCH(QSize, button);
        QFETCH(int, radius);
        QFETCH(QSize, picture);
        QFETCH(QSize, text);
        QFETCH(bool, pressed);
        QFETCH(QPoint, picturePos);
        QFETCH(QPoint, captionPos);
        const CaptionPlacement p = placeCaption(alignment, button.width(), button.height(), radius, picture,
                                                text, pressed);
        QCOMPARE(p.picture, picturePos);
        QCOMPARE(p.caption, captionPos);
    }

    // The picture lands where the placement puts it, and highlights when hovered.
    void pictureDrawn_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("iconHighLite");
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<QColor>("colour");
        // The 10 x 10 picture with alignment 2 starts at x = 7, the style 7 radius, and pressing
        // moves it to (8, 9) as in the placement rows.
        QTest::newRow("normal") << int(Normal) << false << QPoint(7, 8) << QColor(255, 0, 0);
        QTest::newRow("pressed") << int(Pressed) << false << QPoint(8, 9) << QColor(255, 0, 0);
        // A hovered button with iconHighLite draws the picture in pure green, the default
        // captionHighLiteColor; the checked row shows checked does not count as hovered for this.
        QTest::newRow("hovered, highlighted") << int(Hovered) << true << QPoint(7, 8) << QColor(0, 255, 0);
        QTest::newRow("checked, not highlighted") << int(Checked) << true << QPoint(7, 8) << QColor(255, 0, 0);
    }
    void pictureDrawn()
    {
        QFETCH(int, state);
        QFETCH(bool, iconHighLite);
        QFETCH(QPoint, topLeft);
        QFETCH(QColor, colour);
        QPixmap red(10, 10);
        red.fill(Qt::red);
        Look look;
        look.style = 7;
        look.picture = red;
        look.pictureAlignment = 2;
        look.iconHighLite = iconHighLite;
        const QImage img = renderButton(look, state, kSize);
        QCOMPARE(img.pixelColor(topLeft), colour);
        // The corner pixels cover the full 10 x 10 extent; the two pixels just outside on the left
        // and right show nothing spilled past it.
        QCOMPARE(img.pixelColor(topLeft + QPoint(9, 9)), colour);
        QVERIFY(img.pixelColor(topLeft - QPoint(1, 0)) != colour);
        QVERIFY(img.pixelColor(topLeft + QPoint(10, 0)) != colour);
    }

    void accessKey()
    {
        QCOMPARE(stripAccessKey(QStringLiteral("&Okay")), QStringLiteral("Okay"));
        // A doubled ampersand becomes one literal ampersand, and a lone ampersand at the end is
        // dropped.
        QCOMPARE(stripAccessKey(QStringLiteral("Save && &Close")), QStringLiteral("Save & Close"));
        QCOMPARE(stripAccessKey(QStringLiteral("Trailing&")), QStringLiteral("Trailing"));

        ZurorButton b(QStringLiteral("&Cancel"));
        // The accessible name follows the caption without the marker and is updated by setCaption.
        QCOMPARE(b.accessibleName(), QStringLiteral("Cancel"));
        b.setCaption(QStringLiteral("O&kay"));
        QCOMPARE(b.accessibleName(), QStringLiteral("Okay"));

        // The access key is drawn underlined: the marked caption differs from the plain one.
        Look look;
        look.style = 7;
        look.caption = QStringLiteral("&Okay");
        const QImage marked = renderButton(look, Normal, kSize);
        look.caption = QStringLiteral("Okay");
        QVERIFY(marked != renderButton(look, Normal, kSize));
    }

    // Whatever happens to it, a checked button shows state 4.
    void checkedKeepsItsLook_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("style 6") << 6;
        QTest::newRow("style 7") << 7;
    }
    void checkedKeepsItsLook()
    {
        QFETCH(int, style);
        auto b = dialogButton(style);
        // setChecked below still takes effect although the button reports itself as not checkable.
        QVERIFY(!b->isCheckable()); // announced as a plain button
        // The down colour is set after construction so the checked image is rendered with it.
        b->setColorButtonDown(QColor(16, 103, 160));
        b->setChecked(true);
        const QImage checked = b->currentImage();
        QCOMPARE(b->drawnState(), int(Checked));

        hover(b.get());
        QVERIFY(b->isHovering());
        QCOMPARE(b->currentImage(), checked);
        press(b.get());
        QCOMPARE(b->currentImage(), checked);
        release(b.get());
        QCOMPARE(b->currentImage(), checked);
        // A full press and release over a checked button leaves it checked.
        QVERIFY(b->isChecked()); // a click does not toggle it
        leave(b.get());
        QCOMPARE(b->currentImage(), checked);

        // The same moves do change an unchecked button.
        b->setChecked(false);
        const QImage normal = b->currentImage();
        hover(b.get());
        QVERIFY(b->currentImage() != normal);
        press(b.get());
        QVERIFY(b->currentImage() != normal);
    }

    void mouseTransitions()
    {
        auto b = dialogButton(7);
        // All three signals are watched across the whole sequence, so counts accumulate and later
        // checks compare against earlier totals.
        QSignalSpy clicked(b.get(), &ZurorButton::clicked);
        QSignalSpy entered(b.get(), &ZurorButton::mouseEntered);
        QSignalSpy left(b.get(), &ZurorButton::mouseLeft);

        hover(b.get());
        QCOMPARE(b->drawnState(), int(Hovered));
        QCOMPARE(entered.count(), 1);
        // A second move inside while already hovering must not emit mouseEntered again.
        hover(b.get(), QPoint(41, 12)); // still hovering: no second enter
        QCOMPARE(entered.count(), 1);
        press(b.get());
        QCOMPARE(b->drawnState(), int(Pressed));
        release(b.get());
        QCOMPARE(b->drawnState(), int(Hovered));
        QCOMPARE(clicked.count(), 1);
        leave(b.get());
        QCOMPARE(left.count(), 1);
        QCOMPARE(b->drawnState(), int(Focused)); // it was pressed last

        // Dragging off with the button held shows the normal look and does not click.
        hover(b.get());
        press(b.get());
        // A move carrying a held left button to x = 120, beyond the 80 wide button, counts as
        // leaving while pressed.
        sendMouse(b.get(), QEvent::MouseMove, QPoint(120, 12), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(b->drawnState(), int(Normal));
        QVERIFY(!b->isHovering());
        // Released outside, the count stays at the one click from before.
        release(b.get(), QPoint(120, 12));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(b->drawnState(), int(Focused));

        // Pressing in a clipped corner is outside the button.
        press(b.get(), QPoint(0, 0));
        release(b.get(), QPoint(0, 0));
        QCOMPARE(clicked.count(), 1);

        QSignalSpy doubleClicked(b.get(), &ZurorButton::doubleClicked);
        // A double-click shows the pressed look and emits doubleClicked; the spy is created just
        // before, so earlier events do not count.
        sendMouse(b.get(), QEvent::MouseButtonDblClick, QPoint(40, 12), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(b->drawnState(), int(Pressed));
        QCOMPARE(doubleClicked.count(), 1);
    }

    void focusTransitions()
    {
        auto b = dialogButton(7);
        // TabFocusReason is passed so the events look like keyboard focus changes; the same two
        // events are sent more than once below.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason), out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(b.get(), &in);
        QCOMPARE(b->drawnState(), int(Focused));
        hover(b.get());
        QCOMPARE(b->drawnState(), int(Hovered));
        QCoreApplication::sendEvent(b.get(), &out); // losing the focus shows normal, even hovered
        QCOMPARE(b->drawnState(), int(Normal));
        QCoreApplication::sendEvent(b.get(), &in); // hovering: focus alone does not change the look
        QCOMPARE(b->drawnState(), int(Normal));
        // Leaving while still focused shows the focused look again.
        leave(b.get());
        QCOMPARE(b->drawnState(), int(Focused));
    }

    void keyActivates_data()
    {
        QTest::addColumn<int>("key");
        // Both Return and the keypad Enter count as Enter, alongside Space.
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void keyActivates()
    {
        QFETCH(int, key);
        auto b = dialogButton(6);
        QSignalSpy clicked(b.get(), &ZurorButton::clicked);
        // The button is never shown, so QTest delivers the key events straight to it; the press
        // alone shows the pressed look, and the click waits for the release.
        QTest::keyPress(b.get(), Qt::Key(key));
        QCOMPARE(b->drawnState(), int(Pressed));
        QCOMPARE(clicked.count(), 0);
        QTest::keyRelease(b.get(), Qt::Key(key));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(b->drawnState(), int(Focused));

        // A release without its press (Enter pressed in the field before) does nothing.
        QTest::keyRelease(b.get(), Qt::Key(key));
        QCOMPARE(clicked.count(), 1);
    }

    void disabledIgnoresInput()
    {
        auto b = dialogButton(7);
        QSignalSpy clicked(b.get(), &ZurorButton::clicked);
        hover(b.get());
        // Disabling while hovered drops both the hover flag and the hovered look at once.
        b->setEnabled(false);
        QCOMPARE(b->drawnState(), int(Normal));
        QVERIFY(!b->isHovering());
        press(b.get());
        release(b.get());
        // A key press sent straight to the disabled button must not click either.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(b.get(), &enter);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(b->drawnState(), int(Normal));

        // Disabled looks pale; enabled again it has its colours back.
        QCOMPARE(b->currentImage().pixelColor(6, 23), QColor(192, 192, 176));
        b->setEnabled(true);
        QCOMPARE(b->currentImage().pixelColor(6, 23), QColor(80, 153, 233));
    }

    void colorScheme_data()
    {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QColor>("up");
        QTest::addColumn<QColor>("bright");
        // Schemes 0 and 9 must leave both colours as set below; other schemes replace them with
        // fixed pairs.
        QTest::newRow("0 keeps") << 0 << QColor(1, 2, 3) << QColor(4, 5, 6);
        QTest::newRow("2") << 2 << QColor(96, 144, 208) << QColor(250, 250, 255);
        QTest::newRow("6") << 6 << QColor(128, 128, 0) << QColor(255, 255, 0);
        QTest::newRow("out of range keeps") << 9 << QColor(1, 2, 3) << QColor(4, 5, 6);
    }
    void colorScheme()
    {
        QFETCH(int, scheme);
        QFETCH(QColor, up);
        QFETCH(QColor, bright);
        ZurorButton b;
        // Distinct colours are set first so a scheme that leaves them alone can be told apart from
        // one that resets them to defaults.
        b.setColorButtonUp(QColor(1, 2, 3));
        b.setColorBright(QColor(4, 5, 6));
        b.setColorScheme(scheme);
        QCOMPARE(b.colorButtonUp(), up);
        QCOMPARE(b.colorBright(), bright);
    }

    void propertyLimits()
    {
        ZurorButton b;
        QCOMPARE(b.buttonStyle(), 0);
        QCOMPARE(b.colorButtonHover(), QColor(144, 192, 255));
        QCOMPARE(b.captionHighLiteColor(), QColor(0, 255, 0));
        // Border brightness is clamped to the range -100 to 100 on both sides.
        b.setBorderBrightness(250);
        QCOMPARE(b.borderBrightness(), 100);
        b.setBorderBrightness(-250);
        QCOMPARE(b.borderBrightness(), -100);
        // Styles above 7 are clamped to 7, the highest style.
        b.setButtonStyle(12);
        QCOMPARE(b.buttonStyle(), 7);
        // setProperty returns true only when the meta-object has a writable Style property, so
        // this checks the property is declared under that name.
        QVERIFY(b.setProperty("Style", 6));
        QCOMPARE(b.buttonStyle(), 6);
        QCOMPARE(b.property("ColorButtonUp").value<QColor>(), QColor(80, 153, 233));

        // Degenerate sizes render nothing and do not crash.
        QVERIFY(render(7, Normal, true, QSize(0, 25)).isNull());
        QVERIFY(!render(7, Normal, true, QSize(1, 1)).isNull());
        QVERIFY(!render(6, Normal, true, QSize(3, 2)).isNull());
        QVERIFY(!render(0, Pressed, true, QSize(4, 3)).isNull());
        // Very wide requests are capped at 4096 pixels wide.
        QCOMPARE(render(2, Normal, true, QSize(100000, 10)).width(), 4096);
    }

    // Each look is rendered once; painting again, or coming back to a state seen
    // before, reuses the image.
    void cache()
    {
        auto b = dialogButton(7);
        const QImage first = b->currentImage();
        // renderCount counts actual renders; asking for the current image renders once, and the
        // two grabs after it reuse that image.
        QCOMPARE(b->renderCount(), 1);
        b->grab();
        b->grab();
        QCOMPARE(b->renderCount(), 1);

        hover(b.get());
        b->grab();
        // Hovering is a new state, so the next paint renders a second image.
        QCOMPARE(b->renderCount(), 2);
        leave(b.get());
        // Leaving returns to the first state, whose image comes from the cache without a third
        // render.
        QCOMPARE(b->currentImage(), first);
        QCOMPARE(b->renderCount(), 2);

        // Changing a colour and changing the size each force a fresh render, one more per change.
        b->setColorButtonUp(QColor(255, 128, 0));
        b->grab();
        QCOMPARE(b->renderCount(), 3);
        b->resize(90, 25);
        b->grab();
        QCOMPARE(b->renderCount(), 4);
    }
};

// QTEST_MAIN supplies main and creates the application object; the moc include is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestZurorButton)
#include "tst_zurorbutton.moc"
