#pragma once
// Drawing of the custom button, as plain functions over a QImage so every look
// can be rendered and checked without a widget. Coordinates are pixels of the
// button's own surface; W and H are its width and height.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QString>

namespace zuror {

// The drawn states of the button.
enum State { Normal = 0, Pressed = 1, Focused = 2, Hovered = 3, Checked = 4 };

// c1 + (c2 - c1) * percent / 100 per channel, percent clamped to 0..100, the
// division truncating toward zero.
QColor BlendColors(const QColor &c1, const QColor &c2, int percent);

// Round half to even, the way the rest of the program turns reals into integers.
int roundEven(double v);

// Corner radius of the clipped shape; 0 for the rectangular styles 0 and 1.
int cornerRadius(int style, int w, int h);

// Whether pixel (x, y) lies in the rounded rectangle at (left, top) of size
// w x h with quarter-circle corners of the given radius. A pixel belongs when
// its centre does; the radius shrinks to fit a small rectangle.
bool inRoundRect(int x, int y, int left, int top, int w, int h, int radius);

// The window shape of a w x h button: rounded for styles 2 to 7, empty (no
// clipping) for styles 0 and 1.
QRegion buttonRegion(int style, int w, int h);

// Three of the colour schemes, plus the pale look of a disabled glass button.
struct Colors
{
    QColor up{80, 153, 233};
    QColor hover{144, 192, 255};
    QColor down{80, 153, 233};
    QColor bright{176, 237, 255};
};
// Presets 1..6; false for any other number (which keeps the colours).
bool schemeColors(int scheme, Colors *out);

// Everything the picture of the button depends on, apart from state and size.
struct Look
{
    int style = 0;
    Colors colors;
    int borderBrightness = 0;
    bool enabled = true;
    QColor background{240, 240, 240}; // the container's colour, for style 0
    QString caption;                  // with "&" marking the access key
    QFont font;
    int dpi = 96;                     // the screen's logical resolution, for the font
    QColor foreColor{Qt::black};
    QPixmap picture;
    int pictureAlignment = 0;
    bool captionHighLite = false;
    QColor captionHighLiteColor{0, 255, 0};
    bool iconHighLite = false;
    QColor iconHighLiteColor{0, 255, 0};

    bool operator==(const Look &o) const;
};

// The colour of the face in a given state (styles 2 to 7).
QColor faceColor(const Look &look, int state);

// Faces, drawn into img (whose size is the button's), which must be ARGB32 or RGB32.
void drawGlassFace(QImage &img, int style, QColor face, QColor bright, QColor border);
void drawPipeFace(QImage &img, QColor face, QColor bright);
void drawStandardFace(QImage &img, int state, QColor background);

// Where the picture and caption go (top-left corners).
struct CaptionPlacement
{
    QPoint picture;
    QPoint caption;
};
CaptionPlacement placeCaption(int alignment, int w, int h, int radius, QSize picture,
                              QSize text, bool pressed);

// The caption without its access-key marks ("&&" stands for a literal "&").
QString stripAccessKey(const QString &caption);

// The whole button: face, then caption and picture. Sizes above a sane limit are
// cut to it. dpr > 1 renders a sharper image for high-density screens.
QImage renderButton(const Look &look, int state, QSize size, qreal dpr = 1.0);

} // namespace zuror
