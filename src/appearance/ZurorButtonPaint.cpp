/*
 * Renders button pictures without any widget: renderButton takes a Look, a state, a size and a
 * device pixel ratio and returns an RGB32 image. It fills the background, draws one face pixel by
 * pixel at one image pixel per logical pixel (the standard face for style 0, the pipe face for
 * style 6, the glass face for the rest), scales that for high-DPI screens, then paints the picture
 * and caption with QPainter at spots from placeCaption. cornerRadius and inRoundRect define the
 * rounded shape used by the faces, by buttonRegion for the widget mask and by the widget's hit
 * test. Look::operator== compares every Look field renderButton reads, which lets ZurorButton
 * reuse cached images.
 */
#include "appearance/ZurorButtonPaint.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zuror {

namespace {

// A button bigger than this on either side is drawn only up to it, so a broken
// layout cannot make us allocate without bound.
constexpr int kMaxSide = 4096;

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

// The face loops mirror left-half pixels to w - x and may step past the edges; such writes are
// dropped here. The scanLine cast needs a 32-bit format, as renderButton's images have.
void put(QImage &img, int x, int y, QColor c)
{
    if (x >= 0 && y >= 0 && x < img.width() && y < img.height())
        reinterpret_cast<QRgb *>(img.scanLine(y))[x] = c.rgb();
}

// Pixels x0..x1-1 of row y.
void hline(QImage &img, int y, int x0, int x1, QColor c)
{
    // Both ends are clipped to the image, so callers may pass negative or oversized ends; an empty
    // or reversed span draws nothing.
    if (y < 0 || y >= img.height())
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, img.width());
    QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
    const QRgb v = c.rgb();
    for (int x = x0; x < x1; ++x)
        row[x] = v;
}

// The ellipse inscribed in [l, r) x [t, b), no outline.
void fillEllipse(QImage &img, int l, int t, int r, int b, QColor c)
{
    if (r <= l || b <= t)
        return;
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    const double a = (r - l) / 2.0, bb = (b - t) / 2.0;
    const int y0 = std::max(t, 0), y1 = std::min(b, img.height());
    // Each row fills from the first to the last pixel whose centre is inside, kept within the box.
    // For box [0,10) x [0,4): cx 5, a 5, bb 2; row 0 has dy -0.75, rem 0.4375, half about 3.31, so
    // pixels ceil(1.19) = 2 to floor(7.81) = 7.
    for (int y = y0; y < y1; ++y) {
        const double dy = (y + 0.5 - cy) / bb;
        const double rem = 1.0 - dy * dy;
        if (rem < 0)
            continue;
        const double half = a * std::sqrt(rem);
        const int x0 = int(std::ceil(cx - half - 0.5));
        const int x1 = int(std::floor(cx + half - 0.5));
        hline(img, y, std::max(x0, l), std::min(x1, r - 1) + 1, c);
    }
}

// Rounds each channel to nearest, unlike BlendColors, which truncates; f 0 gives a and 1 gives b.
QColor lerp(const QColor &a, const QColor &b, double f)
{
    auto ch = [f](int p, int q) { return std::clamp(int(std::lround(p + (q - p) * f)), 0, 255); };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

struct GlassParams
{
    int gloss;                              // percent at the bottom of the band
    int left, top, bottom, right, radius;   // the gloss band
    double glowW, glowH;                    // glow radii, percent of W and H
    double glowX, glowY;                    // glow centre
    int speed;
};

// Style 5 starts its gloss band above and left of the button; style 7 uses a band with ends of
// half the radius. For style 2 at 75x23, r 12 gives band left 6, top 1, bottom roundEven(13.2) =
// 13, right 99, radius 6.
GlassParams glassParams(int style, int w, int h, int r)
{
    switch (style) {
    case 5:
        return {40, -1 - r / 2, -r, r + 1, w + 2 * r, r, 60, 60, w / 2.0, double(h), 130};
    case 7:
        return {50, roundEven(r / 2.0), 2, r + 1, w - r, roundEven(r / 2.0), 60, 60,
                w / 2.0, h / 2.0, 100};
    default: // 2, and 1, 3, 4 which look the same
        return {50, r / 2, 1, roundEven(r * 1.1), w + 2 * r, r / 2, 300, 60, w / 2.0, double(h), 120};
    }
}

// A silhouette of the picture's opaque pixels in one colour. With darkOnly only
// the dark pixels count (the ink of a disabled picture), unless there are none.
QImage silhouette(const QPixmap &pic, QColor colour, bool darkOnly)
{
    QImage src = pic.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_ARGB32);
    // Keeping the pixel ratio makes drawImage place the silhouette at the pixmap's logical size.
    out.setDevicePixelRatio(src.devicePixelRatio());
    auto paint = [&](bool dark) {
        bool any = false;
        for (int y = 0; y < src.height(); ++y) {
            const QRgb *s = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            QRgb *d = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < src.width(); ++x) {
                // Ink means at least half opaque and, when only dark pixels count, a grey level
                // below 192; every other pixel becomes fully transparent.
                const bool ink = qAlpha(s[x]) >= 128 && (!dark || qGray(s[x]) < 192);
                d[x] = ink ? colour.rgb() : 0;
                any |= ink;
            }
        }
        return any;
    };
    // A picture with no dark pixels falls back to all opaque ones, so a light picture still shows
    // when disabled.
    if (!paint(darkOnly) && darkOnly)
        paint(false);
    return out;
}

} // namespace

QColor BlendColors(const QColor &c1, const QColor &c2, int percent)
{
    // Percent 0 gives c1 and 100 gives c2; 255 blended toward 0 at 30 is 255 + (-7650 / 100) = 255
    // - 76 = 179.
    percent = std::clamp(percent, 0, 100);
    const QColor a = c1.toRgb(), b = c2.toRgb();
    // C++ integer division truncates toward zero, as the blend wants.
    auto ch = [percent](int p, int q) { return p + (q - p) * percent / 100; };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

int roundEven(double v)
{
    // roundEven(2.5) is 2, roundEven(3.5) is 4.
    return int(std::nearbyint(v)); // the default rounding mode is to nearest, ties to even
}

int cornerRadius(int style, int w, int h)
{
    int r;
    // Style 3 is fixed at 12; styles 2, 4, 5, 6 and 7 scale with size; any other style is square.
    // Style 7 at 75x23 gives min(23 / 4 + 1, 75 / 4) = min(6, 18) = 6. Scaled radii stay at least
    // 1, so a rounded style keeps its corners on tiny buttons.
    switch (style) {
    case 3:
        return 12;
    case 6:
        r = std::min(h / 3, w / 3);
        break;
    case 7:
        r = std::min(h / 4 + 1, w / 4);
        break;
    case 2:
    case 4:
    case 5:
        r = std::min(h / 2 + 1, w / 2);
        break;
    default:
        return 0;
    }
    return std::max(r, 1);
}

bool inRoundRect(int x, int y, int left, int top, int w, int h, int radius)
{
    // Tests the pixel centre: clamping finds the nearest point of the rectangle shrunk by the
    // radius, and the pixel is in when that point lies within the radius. The radius is capped at
    // half of each side, so a large one gives a pill shape.
    if (w <= 0 || h <= 0 || x < left || y < top || x >= left + w || y >= top + h)
        return false;
    const double rad = std::min({double(std::max(radius, 0)), w / 2.0, h / 2.0});
    const double px = x + 0.5, py = y + 0.5;
    const double cx = std::clamp(px, left + rad, left + w - rad);
    const double cy = std::clamp(py, top + rad, top + h - rad);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= rad * rad;
}

QRegion buttonRegion(int style, int w, int h)
{
    const int r = style >= 2 && style <= 7 ? cornerRadius(style, w, h) : 0;
    if (r == 0 || w <= 0 || h <= 0)
        return {};
    w = std::min(w, kMaxSide);
    h = std::min(h, kMaxSide);
    QRegion region;
    // Each row scans from the left up to the middle for the first inside pixel and adds a span
    // symmetric about the centre; rows with none are left out. Sides are capped at kMaxSide like
    // the image.
    for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x <= w / 2 && !inRoundRect(x, y, 0, 0, w, h, r))
            ++x;
        if (x <= w / 2)
            region += QRect(x, y, w - 2 * x, 1);
    }
    return region;
}

bool schemeColors(int scheme, Colors *out)
{
    static const Colors schemes[6] = {
        {{32, 103, 208}, {80, 153, 233}, {16, 103, 160}, {176, 237, 255}},
        {{96, 144, 208}, {0, 96, 224}, {80, 128, 169}, {250, 250, 255}},
        {{0, 0, 128}, {0, 0, 160}, {0, 0, 240}, {0, 0, 255}},
        {{128, 0, 0}, {160, 0, 0}, {240, 0, 0}, {255, 0, 0}},
        {{0, 128, 0}, {0, 160, 0}, {0, 192, 0}, {0, 255, 0}},
        {{128, 128, 0}, {160, 160, 0}, {192, 192, 0}, {255, 255, 0}},
    };
    // Scheme n copies table entry n - 1; 0 and out-of-range numbers return false and leave *out
    // untouched.
    if (scheme < 1 || scheme > 6)
        return false;
    *out = schemes[scheme - 1];
    return true;
}

bool Look::operator==(const Look &o) const
{
    // The picture is compared by cacheKey, which is equal only for pixmaps sharing the same
    // contents, so no pixels are scanned.
    return style == o.style && colors.up == o.colors.up && colors.hover == o.colors.hover
        && colors.down == o.colors.down && colors.bright == o.colors.bright
        && borderBrightness == o.borderBrightness && enabled == o.enabled
        && background == o.background && caption == o.caption && font == o.font && dpi == o.dpi
        && foreColor == o.foreColor && picture.cacheKey() == o.picture.cacheKey()
        && pictureAlignment == o.pictureAlignment && captionHighLite == o.captionHighLite
        && captionHighLiteColor == o.captionHighLiteColor && iconHighLite == o.iconHighLite
        && iconHighLiteColor == o.iconHighLiteColor;
}

QColor faceColor(const Look &look, int state)
{
    // Normal and Focused use the up colour; Pressed and Checked share the down colour.
    switch (state) {
    case Hovered:
        return look.colors.hover;
    case Pressed:
    case Checked:
        return look.colors.down;
    default:
        return look.colors.up;
    }
}

void drawGlassFace(QImage &img, int style, QColor face, QColor bright, QColor border)
{
    const int w = img.width(), h = img.height();
    if (w <= 0 || h <= 0)
        return;
    // Style 1 borrows style 2's radius, so its face is drawn rounded although its mask and hit
    // area stay square.
    const int r = cornerRadius(style == 1 ? 2 : style, w, h);
    const GlassParams p = glassParams(style, w, h, r);

    img.fill(face);

    // Glow: ever smaller ellipses, each a little nearer the bright colour.
    const double rx = w * p.glowW / 100.0, ry = h * p.glowH / 100.0;
    int l = roundEven(p.glowX - rx), t = roundEven(p.glowY - ry);
    int rt = roundEven(p.glowX + rx), b = roundEven(p.glowY + ry);
    // The outer ellipse repaints the face colour; the blending rings follow inside it.
    fillEllipse(img, l, t, rt, b, face);
    if (rx > 0 && ry > 0) {
        // For a 75x23 style 2 button rx is 225 and ry 13.8, so each step moves the sides in by 16
        // and top and bottom by 1, and ring e blends roundEven(120 * e / 13.8) percent toward
        // bright, 17 at e = 2. The loop ends when the ellipse has no width or height left.
        const int dx = ry <= rx ? roundEven(rx / ry) : 1;
        const int dy = ry <= rx ? 1 : roundEven(ry / rx);
        for (int e = 2;; ++e) {
            l += dx;
            rt -= dx;
            t += dy;
            b -= dy;
            if (rt <= l || b <= t)
                break;
            fillEllipse(img, l, t, rt, b, BlendColors(face, bright, roundEven(p.speed * e / ry)));
        }
    }

    // Border outside the face, and the gloss line of each row of the band.
    for (int y = 0; y <= h; ++y) {
        for (int x = 0; x <= w / 2; ++x) {
            if (!inRoundRect(x, y, 1, 1, w - 2, h - 2, r)) {
                put(img, x, y, border);
                put(img, w - x, y, border);
            } else if (inRoundRect(x, y, p.left, p.top, p.right - p.left, p.bottom - p.top, p.radius)) {
                hline(img, y, x, w - x + 1, BlendColors(kWhite, face, roundEven(y * p.gloss / double(r))));
                break;
            }
        }
    }
}

void drawPipeFace(QImage &img, QColor face, QColor bright)
{
    const int w = img.width(), h = img.height();
    if (w <= 0 || h <= 0)
        return;
    const int r = cornerRadius(6, w, h);
    const QColor border = BlendColors(kBlack, face, 50);
    const int glossR = 2 * r / 3;
    QColor gloss;
    // The body is face in the middle and bright at the top and bottom: at h 24, row 0 is 100
    // percent bright, row 6 50 percent, row 12 pure face. Gloss fades from white up to 30 percent
    // toward the face by row r, and later rows keep the last gloss colour.
    for (int y = 0; y < h; ++y) {
        if (y < r)
            gloss = BlendColors(kWhite, face, roundEven(y * 30.0 / r));
        const QColor body = BlendColors(face, bright, std::abs(roundEven((2 * y - h) * 100.0 / h)));
        for (int x = 0; x <= w / 2; ++x) {
            QColor c;
            if (inRoundRect(x, y, 1, 1, w - 2, h - 2, r)) {
                // The gloss is a crescent: the top rounded band minus the same band moved down r /
                // 2.
                const bool inGloss = inRoundRect(x, y, 4, 2, w - r, 2 * r - 1, glossR)
                    && !inRoundRect(x, y, 4, 2 + r / 2, w - r, 2 * r - 1, glossR);
                c = inGloss ? gloss : body;
            } else if (inRoundRect(x, y, 0, 0, w, h, r)) {
                c = border;
            } else {
                continue;
            }
            put(img, x, y, c);
            put(img, w - x, y, c);
        }
    }
}

void drawStandardFace(QImage &img, int state, QColor background)
{
    const int w = img.width(), h = img.height();
    if (w <= 0 || h <= 0)
        return;
    // The standard face uses fixed colours and ignores the Look's colours; Checked and Normal both
    // get the plain raised body. B and R are the last row and column.
    const int B = h - 1, R = w - 1;
    img.fill(background);

    if (state == Pressed) {
        const QColor a(209, 204, 193), b(229, 228, 221), c(226, 226, 218), d(242, 241, 238);
        for (int row = 1; row <= 4; ++row)
            hline(img, row, 0, R, lerp(a, b, (row - 1) / 3.0));
        for (int row = 4; row <= B - 4; ++row)
            hline(img, row, 0, R, lerp(b, c, row / double(std::max(B - 6, 1))));
        for (int j = 0; j <= 4; ++j)
            hline(img, B - 4 + j, 0, R, lerp(c, d, j / 3.0));
    } else {
        const QColor top(255, 255, 255), mid(236, 235, 230), low(214, 208, 197);
        for (int row = 0; row <= B - 3; ++row)
            hline(img, row, 1, R, lerp(top, mid, row / double(std::max(B - 3, 1))));
        for (int row = B - 4; row <= B - 1; ++row)
            hline(img, row, 0, R, lerp(mid, low, (row - (B - 4)) / 3.0));

        // Focused and hovered add a two-tone ring just inside the edge, in different fixed colours
        // for each state.
        if (state == Focused || state == Hovered) {
            const bool f = state == Focused;
            const QColor c1 = f ? QColor(206, 231, 255) : QColor(255, 240, 202);
            const QColor c2 = f ? QColor(188, 212, 246) : QColor(253, 216, 137);
            const QColor c3 = f ? QColor(137, 173, 228) : QColor(248, 178, 48);
            const QColor c4 = f ? QColor(105, 130, 238) : QColor(229, 151, 0);
            hline(img, 1, 1, R, c1);
            hline(img, 2, 1, R, c2);
            for (int row = 3; row <= B - 3; ++row) {
                const QColor c = lerp(c2, c3, row / double(std::max(B, 1)));
                hline(img, row, 0, 3, c);
                hline(img, row, R - 2, R, c);
            }
            hline(img, B - 2, 1, R, c3);
            hline(img, B - 1, 1, R, c4);
        }
    }

    const QColor edge(0, 60, 116), diagonal(37, 87, 131), finish(122, 149, 168);
    hline(img, 0, 2, R - 1, edge);
    hline(img, B, 2, R - 1, edge);
    for (int y = 2; y <= B - 2; ++y) {
        put(img, 0, y, edge);
        put(img, R, y, edge);
    }
    // A diagonal pixel just inside each corner and softer pixels beside it round the outline by
    // one pixel.
    for (auto [x, y] : {std::pair{1, 1}, {R - 1, 1}, {1, B - 1}, {R - 1, B - 1}})
        put(img, x, y, diagonal);
    for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {R - 1, 0}, {R, 1}, {0, B - 1}, {1, B}, {R, B - 1}, {R - 1, B}})
        put(img, x, y, finish);
}

CaptionPlacement placeCaption(int alignment, int w, int h, int radius, QSize picture, QSize text,
                              bool pressed)
{
    const int pw = std::max(picture.width(), 0), ph = std::max(picture.height(), 0);
    const int tw = std::max(text.width(), 0), th = std::max(text.height(), 0);
    // Square styles get an inset of 8. The caption is always centred across; abs() keeps positions
    // non-negative when the content is bigger than the button. Alignment 2 at 75x23, radius 12,
    // picture 16x16, text 40x16: picture at (12, 4), caption at (17, 3).
    const int inset = radius == 0 ? 8 : radius;
    CaptionPlacement p;
    switch (alignment) {
    case 1: // below
        p.picture = {(w - pw) / 2, (h - ph + th) / 2 + 1};
        p.caption = {std::abs(w / 2 - tw / 2), std::abs(h / 2 - (ph + th) / 2)};
        break;
    case 2: // left
        p.picture = {inset, (h - ph) / 2 + 1};
        p.caption = {std::abs(w / 2 - tw / 2), std::abs(h / 2 - th / 2)};
        break;
    case 3: // right
        p.picture = {w - inset - pw, (h - ph) / 2 + 1};
        p.caption = {std::abs(w / 2 - tw / 2), std::abs(h / 2 - th / 2)};
        break;
    default: // above
        p.picture = {(w - pw) / 2 + 1, (h - ph - th) / 2 + 1};
        p.caption = {std::abs(w / 2 - tw / 2), std::abs(h / 2 + ph / 2 - th / 2)};
        break;
    }
    if (pressed) {
        p.picture += QPoint(1, 1);
        p.caption += QPoint(1, 1);
    }
    return p;
}

QString stripAccessKey(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Each single & is dropped and && becomes one &, so "Save && &Quit" gives "Save & Quit"; a
        // trailing & is dropped.
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

QImage renderButton(const Look &look, int state, QSize size, qreal dpr)
{
    // Zero or negative sizes give a null image.
    const int w = std::min(size.width(), kMaxSide), h = std::min(size.height(), kMaxSide);
    if (w <= 0 || h <= 0)
        return {};
    dpr = std::clamp(dpr, 1.0, 4.0);

    QImage img(w, h, QImage::Format_RGB32);
    img.fill(look.background);
    // The DPI stored in the image makes font metrics and painting on it match the widget; 96 dpi
    // becomes qRound(96 / 0.0254) = 3780 dots per metre.
    const int dotsPerMeter = qRound(std::clamp(look.dpi, 24, 960) / 0.0254);
    const bool glass = look.style != 0 && look.style != 6;
    QColor face = faceColor(look, state);
    QColor bright = look.colors.bright;
    // Disabled glass faces use a fixed grey face and white glow; the pipe face keeps its colours.
    if (!look.enabled && glass) {
        face = QColor(192, 192, 176);
        bright = kWhite;
    }
    if (look.style == 0) {
        drawStandardFace(img, state, look.background);
    } else if (look.style == 6) {
        drawPipeFace(img, face, bright);
    } else {
        const int bb = look.borderBrightness;
        // Border brightness 30 blends the face 30 percent toward white, -30 30 percent toward
        // black.
        const QColor border = bb >= 0 ? BlendColors(face, kWhite, bb) : BlendColors(face, kBlack, -bb);
        drawGlassFace(img, look.style, face, bright, border);
    }

    if (dpr != 1.0) {
        // Faces are scaled with nearest-neighbour, so at ratio 2 each face pixel becomes a 2x2
        // block, while the picture and text drawn afterwards use the full resolution.
        img = img.scaled(qRound(w * dpr), qRound(h * dpr), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        img.setDevicePixelRatio(dpr);
    }
    img.setDotsPerMeterX(dotsPerMeter);
    img.setDotsPerMeterY(dotsPerMeter);

    const QString text = stripAccessKey(look.caption);
    const QFontMetrics fm(look.font, &img);
    const QSize textSize = text.isEmpty() ? QSize(0, 0) : QSize(fm.horizontalAdvance(text), fm.height());
    const QSize picSize = look.picture.isNull() ? QSize(0, 0) : look.picture.deviceIndependentSize().toSize();
    const CaptionPlacement at = placeCaption(look.pictureAlignment, w, h, cornerRadius(look.style, w, h),
                                             picSize, textSize, state == Pressed);
    const bool hovered = state == Hovered;

    QPainter p(&img);
    if (!look.picture.isNull()) {
        if (!look.enabled) {
            // A disabled picture is a white silhouette one pixel down and right under a grey one,
            // an engraved look the caption repeats below.
            p.drawImage(at.picture + QPoint(1, 1), silhouette(look.picture, kWhite, true));
            p.drawImage(at.picture, silhouette(look.picture, QColor(128, 128, 128), true));
        } else if (hovered && look.iconHighLite) {
            p.drawImage(at.picture, silhouette(look.picture, look.iconHighLiteColor, false));
        } else {
            p.drawPixmap(at.picture, look.picture);
        }
    }
    if (!text.isEmpty()) {
        p.setFont(look.font);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic
            | Qt::TextDontClip;
        const QRect box(at.caption, textSize);
        if (!look.enabled) {
            p.setPen(kWhite);
            // The raw caption is drawn so TextShowMnemonic underlines the access key; the box was
            // measured on the stripped text, and TextDontClip keeps glyphs from being cut at its
            // edge.
            p.drawText(box.translated(1, 1), flags, look.caption);
            p.setPen(QColor(128, 128, 128));
        } else {
            p.setPen(hovered && look.captionHighLite ? look.captionHighLiteColor : look.foreColor);
        }
        p.drawText(box, flags, look.caption);
    }
    return img;
}

} // namespace zuror
