#include "platform/FormatRange.h"

#include "platform/SafeResources.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace richedit {

namespace {

quint64 g_layouts = 0;

// The copy never reads anything a picture name points at.
class PrintCopy : public QTextDocument
{
protected:
    QVariant loadResource(int type, const QUrl &name) override { return saferes::documentResource(type, name); }
};

// Qt lays a document out in steps, and each step walks every table and frame of the
// document once. Asked for its size, it takes small steps (a few thousand characters:
// thousands of steps on a long document); asked to draw far down, it doubles them up to
// 200,000 characters. So a far-away, empty drawing comes first. The far point stays
// inside Qt's fixed-point range; a taller document finishes in small steps.
void growLayoutSteps(QTextDocument *doc)
{
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&scratch);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = QRectF(0, 3.0e7, 1, 1);
    doc->documentLayout()->draw(&p, ctx);
}

// Sub-pixel slack for lines that end exactly on the page's bottom.
constexpr double kSlack = 0.01;

} // namespace

RichTextFormatter::RichTextFormatter(const QTextDocument &source) : m_source(&source) {}

std::unique_ptr<RichTextFormatter> RichTextFormatter::adopt(QTextDocument &doc)
{
    std::unique_ptr<RichTextFormatter> f(new RichTextFormatter);
    f->m_adopted = &doc;
    return f;
}

RichTextFormatter::~RichTextFormatter()
{
    formatRange(false, nullptr);
}

quint64 RichTextFormatter::layoutCount()
{
    return g_layouts;
}

int RichTextFormatter::textLength() const
{
    const QTextDocument *d = m_doc ? m_doc : m_adopted ? m_adopted : m_source;
    return d ? std::max(0, d->characterCount() - 1) : 0;
}

int RichTextFormatter::pageOf(int position) const
{
    if (m_pageStarts.empty()) return 0;
    const auto it = std::upper_bound(m_pageStarts.begin(), m_pageStarts.end(), position);
    return std::max(0, int(it - m_pageStarts.begin()) - 1);
}

int RichTextFormatter::formatRange(bool render, const FormatRangeRecord *record)
{
    if (!record) {
        if (!render) {
            m_units.clear();
            m_pageTops.clear();
            m_pageStarts.clear();
            m_pageFirstUnit.clear();
            if (m_adopted && m_doc) m_doc->documentLayout()->setPaintDevice(nullptr);
            m_copy.reset();
            m_doc = nullptr;
            m_target = nullptr;
        }
        return 0;
    }
    if (!ensureLayout(*record)) return textLength();
    const int length = textLength();
    const int first = std::clamp(record->chrg.cpMin, 0, length);
    const int page = pageOf(first);
    int reply = page + 1 < pageCount() ? m_pageStarts[size_t(page) + 1] : length;
    const int last = record->chrg.cpMax;
    if (last >= 0 && last < reply) reply = std::max(last, first);
    if (render && record->hdc) drawPage(*record->hdc, *record, page, last >= 0 && last < length ? last : -1);
    return reply;
}

void RichTextFormatter::renderPage(int page, const FormatRangeRecord &r) const
{
    if (m_doc && r.hdc && page >= 0 && page < pageCount()) drawPage(*r.hdc, r, page, -1);
}

bool RichTextFormatter::ensureLayout(const FormatRangeRecord &r)
{
    QPaintDevice *target = r.hdcTarget;
    if (!target) return false;
    const int dpiX = target->logicalDpiX(), dpiY = target->logicalDpiY();
    if (dpiX <= 0 || dpiY <= 0) return false;
    // A rectangle with no room still gets one pixel, so every page takes a line.
    const QSize size(std::max(1, int(std::lround(double(r.rc.width()) * dpiX / 1440.0))),
                     std::max(1, int(std::lround(double(r.rc.height()) * dpiY / 1440.0))));
    if (m_doc && m_target == target && m_drawSize == size && m_dpiX == dpiX && m_dpiY == dpiY) return true;

    if (!m_doc) {
        if (m_adopted) {
            m_doc = m_adopted;
        } else {
            // Our own writer and reader copy a long document faster than QTextDocument::clone.
            m_copy = std::make_unique<PrintCopy>();
            m_copy->setUndoRedoEnabled(false);
            m_copy->setDefaultFont(m_source->defaultFont());
            m_copy->setDefaultTextOption(m_source->defaultTextOption());
            if (!m_source->isEmpty()) rtf::readDocument(rtf::writeDocument(m_source), m_copy.get());
            m_doc = m_copy.get();
        }
    }
    m_target = target;
    m_drawSize = size;
    m_dpiX = dpiX;
    m_dpiY = dpiY;

    QTextDocument *doc = m_doc;
    QTextFrameFormat root = doc->rootFrame()->frameFormat();
    root.setMargin(0);
    root.setPadding(0);
    root.setBorder(0);
    root.clearBackground();   // the document's background colour is not printed
    doc->rootFrame()->setFrameFormat(root);
    doc->setDocumentMargin(0);
    doc->documentLayout()->setPaintDevice(target);
    // Qt scales fonts, tabs, tables, pictures, line heights and the space above and
    // below paragraphs to the device, but not their left and right margins and
    // first-line indents: those are scaled here, once per resolution.
    const double scale = dpiY / 96.0;
    if (std::abs(scale - m_paragraphScale) > 1e-9) {
        scaleParagraphs(scale / m_paragraphScale);
        m_paragraphScale = scale;
    }
    // Layout pixels are 1/96 inch; the device has its own resolution.
    scalePictures(size.width() * 96.0 / dpiX, size.height() * 96.0 / dpiY);
    doc->setPageSize(QSizeF(size));
    growLayoutSteps(doc);
    doc->documentLayout()->documentSize(); // lays everything out now
    ++g_layouts;
    buildPages();
    return true;
}

void RichTextFormatter::scalePictures(double maxWidth, double maxHeight)
{
    QTextDocument *doc = m_doc;
    struct Change {
        int pos, len;
        QTextImageFormat format;
    };
    std::vector<Change> changes;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid() || !frag.charFormat().isImageFormat()) continue;
            QTextImageFormat f = frag.charFormat().toImageFormat();
            double w = f.width(), h = f.height();
            if (w <= 0 || h <= 0) {
                const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(f.name()));
                QSizeF natural;
                if (v.canConvert<QImage>()) natural = v.value<QImage>().size();
                if (natural.isEmpty() && v.canConvert<QPixmap>()) natural = v.value<QPixmap>().size();
                if (natural.isEmpty()) continue;
                if (w <= 0 && h <= 0) {
                    w = natural.width();
                    h = natural.height();
                } else if (w <= 0) {
                    w = natural.width() * h / natural.height();
                } else {
                    h = natural.height() * w / natural.width();
                }
            }
            if (w <= maxWidth && h <= maxHeight) continue;
            const double k = std::min(maxWidth / w, maxHeight / h);
            f.setWidth(std::max(1.0, std::floor(w * k)));
            f.setHeight(std::max(1.0, std::floor(h * k)));
            changes.push_back({frag.position(), frag.length(), f});
        }
    }
    if (changes.empty()) return;
    QTextCursor c(doc);
    c.beginEditBlock();
    for (const Change &ch : changes) {
        c.setPosition(ch.pos);
        c.setPosition(ch.pos + ch.len, QTextCursor::KeepAnchor);
        c.setCharFormat(ch.format);
    }
    c.endEditBlock();
}

void RichTextFormatter::scaleParagraphs(double k)
{
    QTextDocument *doc = m_doc;
    // Paragraphs that share a format are changed together, one run at a time.
    QTextCursor c(doc);
    c.beginEditBlock();
    QTextBlock b = doc->begin();
    while (b.isValid()) {
        const int index = b.blockFormatIndex();
        QTextBlock last = b;
        for (QTextBlock n = b.next(); n.isValid() && n.blockFormatIndex() == index; n = n.next()) last = n;
        const QTextBlockFormat f = b.blockFormat();
        QTextBlockFormat scaled = f;
        bool changed = false;
        for (int property : {int(QTextFormat::BlockLeftMargin), int(QTextFormat::BlockRightMargin),
                             int(QTextFormat::TextIndent)}) {
            if (f.hasProperty(property) && f.doubleProperty(property) != 0) {
                scaled.setProperty(property, f.doubleProperty(property) * k);
                changed = true;
            }
        }
        if (changed) {
            c.setPosition(b.position());
            c.setPosition(last.position(), QTextCursor::KeepAnchor);
            c.setBlockFormat(scaled);
        }
        b = last.next();
    }
    c.endEditBlock();
}

namespace {

// Whether the document layout draws nothing for this paragraph but its text layout:
// no list marker, background or rule. (Frames are checked apart.)
bool plainParagraph(const QTextBlock &b)
{
    if (b.textList()) return false;
    const QTextBlockFormat f = b.blockFormat();
    return f.background().style() == Qt::NoBrush && !f.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
}

} // namespace

void RichTextFormatter::buildPages()
{
    m_units.clear();
    m_pageTops.clear();
    m_pageStarts.clear();
    m_pageFirstUnit.clear();
    m_pagePlain.clear();
    const QAbstractTextDocumentLayout *layout = m_doc->documentLayout();
    // Tables and other frames: their positions, and the bands they cover.
    struct Span {
        int first, last;
        double top, bottom;
    };
    std::vector<Span> frames;
    for (QTextFrame *f : m_doc->rootFrame()->childFrames()) {
        const QRectF r = layout->frameBoundingRect(f);
        frames.push_back({f->firstPosition(), f->lastPosition(), r.top(), r.bottom()});
    }
    size_t nextFrame = 0;
    size_t units = 0;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next())
        if (const QTextLayout *tl = b.layout()) units += size_t(tl->lineCount());
    m_units.reserve(units);
    bool sorted = true;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
        if (!b.isVisible()) continue;
        const QTextLayout *tl = b.layout();
        if (!tl) continue;
        const int n = tl->lineCount();
        if (n == 0) continue;
        const int pos = b.position();
        while (nextFrame < frames.size() && frames[nextFrame].last < pos) ++nextFrame;
        const bool inFrame = nextFrame < frames.size() && frames[nextFrame].first <= pos;
        const bool plain = !inFrame && plainParagraph(b);
        const double blockTop = layout->blockBoundingRect(b).top();
        for (int i = 0; i < n; ++i) {
            const QTextLine line = tl->lineAt(i);
            const double top = blockTop + line.y();
            if (!m_units.empty() && top < m_units.back().top) sorted = false;
            m_units.push_back({top, float(line.height()), unsigned(pos + line.textStart()), plain ? 1u : 0u});
        }
    }
    // Cells of a table row come one after another in the text but side by side on the page.
    // Sorted in place, in text order where tops are equal (as a stable sort would be).
    if (!sorted)
        std::sort(m_units.begin(), m_units.end(),
                  [](const Unit &a, const Unit &b) { return a.top < b.top || (a.top == b.top && a.pos < b.pos); });

    const double height = m_drawSize.height();
    m_pageTops.push_back(m_units.empty() ? 0.0 : std::min(0.0, m_units.front().top));
    m_pageFirstUnit.push_back(0);
    std::vector<int> lowest{0};             // smallest position that begins on each page
    bool empty = true, tall = false;
    for (size_t i = 0; i < m_units.size(); ++i) {
        const Unit &u = m_units[i];
        const double pageTop = m_pageTops.back();
        if (!empty && u.top > pageTop + kSlack && (tall || u.bottom() > pageTop + height + kSlack)) {
            m_pageTops.push_back(u.top);
            m_pageFirstUnit.push_back(int(i));
            lowest.push_back(int(u.pos));
            tall = false;
        }
        lowest.back() = std::min(lowest.back(), int(u.pos));
        empty = false;
        // A line taller than the page has it to itself.
        if (u.bottom() > m_pageTops.back() + height + kSlack) tall = true;
    }
    m_pageStarts.resize(lowest.size());
    m_pageStarts[0] = 0;
    for (size_t i = 1; i < lowest.size(); ++i) m_pageStarts[i] = std::max(lowest[i], m_pageStarts[i - 1] + 1);

    // A page is plain when all its lines are, and no frame reaches into its band (a
    // table's border can lie just above its first line, on the page before).
    m_pagePlain.assign(m_pageTops.size(), true);
    for (size_t page = 0; page < m_pageTops.size(); ++page) {
        const size_t end = page + 1 < m_pageFirstUnit.size() ? size_t(m_pageFirstUnit[page + 1]) : m_units.size();
        for (size_t i = size_t(m_pageFirstUnit[page]); i < end; ++i)
            if (!m_units[i].plain) {
                m_pagePlain[page] = false;
                break;
            }
    }
    for (const Span &f : frames) {
        // Pages whose band [top, next top) meets [f.top, f.bottom].
        auto it = std::upper_bound(m_pageTops.begin(), m_pageTops.end(), f.top);
        size_t page = it == m_pageTops.begin() ? 0 : size_t(it - m_pageTops.begin()) - 1;
        for (; page < m_pageTops.size() && m_pageTops[page] <= f.bottom; ++page) m_pagePlain[page] = false;
    }
}

void RichTextFormatter::drawPage(QPainter &p, const FormatRangeRecord &r, int page, int cpMax) const
{
    const double top = m_pageTops[size_t(page)];
    double bottom = top + m_drawSize.height();
    if (size_t(page) + 1 < m_pageTops.size()) bottom = std::min(bottom, m_pageTops[size_t(page) + 1]);
    if (cpMax >= 0) {
        // Only the lines before cpMax: the band ends at the first line from there.
        const size_t end = size_t(page) + 1 < m_pageFirstUnit.size() ? size_t(m_pageFirstUnit[size_t(page) + 1])
                                                                       : m_units.size();
        for (size_t i = size_t(m_pageFirstUnit[size_t(page)]); i < end; ++i)
            if (int(m_units[i].pos) >= cpMax) {
                bottom = std::min(bottom, m_units[i].top);
                break;
            }
    }
    const double width = m_drawSize.width();
    const QRectF band(0, top, width, std::max(0.0, bottom - top));

    // Clipped to the page's band; sideways, something a little wider than the column
    // (a table's last border) may use the margin, as far as the printable area goes.
    const double sx = double(m_dpiX) / 1440.0;
    double clipLeft = 0, clipRight = width;
    if (r.rcPage.width() > 0) {
        clipLeft = std::min(0.0, -r.rc.left() * sx);
        clipRight = std::max(width, (r.rcPage.width() - r.rc.left()) * sx);
    }
    p.save();
    p.translate(r.rc.left() * sx, r.rc.top() * double(m_dpiY) / 1440.0);
    p.setClipRect(QRectF(clipLeft, 0, clipRight - clipLeft, band.height()), Qt::IntersectClip);
    p.translate(0, -top);
    // Lines that only touch the band belong to the neighbouring page: a PDF would
    // otherwise carry them, clipped but still there, on both.
    QRectF clip(clipLeft, top + 0.5, clipRight - clipLeft, std::max(0.0, band.height() - 1));
    p.setPen(Qt::black);
    // Qt's text layout also draws the last line above its clip, so a paragraph carried over
    // from the page before would bring that page's last line along, clipped away but still
    // in the PDF's text. Its lines here are drawn one by one, and the rest starts below it.
    const QTextBlock carried = carriedParagraph(page);
    if (carried.isValid()) {
        const double end = drawCarriedLines(p, carried, int(m_units[size_t(m_pageFirstUnit[size_t(page)])].pos), top, bottom);
        clip.setTop(std::max(clip.top(), end + 0.5));
    }
    if (clip.height() > 0) {
        if (m_direct && m_pagePlain[size_t(page)]) {
            drawPlainPage(p, page, clip, carried);
        } else {
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = clip;
            ctx.palette.setColor(QPalette::Text, Qt::black);
            ctx.palette.setColor(QPalette::Base, Qt::transparent);
            ctx.palette.setColor(QPalette::Window, Qt::transparent);
            m_doc->documentLayout()->draw(&p, ctx);
        }
    }
    p.restore();
}

QTextBlock RichTextFormatter::carriedParagraph(int page) const
{
    if (page == 0) return {};
    const int pos = int(m_units[size_t(m_pageFirstUnit[size_t(page)])].pos);
    const QTextBlock b = m_doc->findBlock(pos);
    if (!b.isValid() || !b.isVisible() || pos == b.position()) return {};
    // Only a paragraph of the main text that the document layout draws as its lines alone
    // (a list marker sits on its first line, on an earlier page). Table cells and shaded or
    // ruled paragraphs are left to the document layout, which also draws their borders and
    // backgrounds, so the copy of their line above the page remains in a PDF's text.
    if (m_doc->frameAt(pos) != m_doc->rootFrame()) return {};
    const QTextBlockFormat f = b.blockFormat();
    if (f.background().style() != Qt::NoBrush || f.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        return {};
    return b;
}

double RichTextFormatter::drawCarriedLines(QPainter &p, const QTextBlock &b, int first, double top, double bottom) const
{
    QTextLayout *tl = b.layout();
    const double blockTop = m_doc->documentLayout()->blockBoundingRect(b).top();
    const QPointF origin = tl->position();
    double end = top;
    for (int i = std::max(0, tl->lineForTextPosition(first - b.position()).lineNumber()); i < tl->lineCount(); ++i) {
        QTextLine line = tl->lineAt(i);
        const double y = blockTop + line.y();
        if (y < top - kSlack) continue;
        if (y >= bottom - kSlack) {
            end = bottom;                       // it runs on past this page, which it fills
            break;
        }
        line.draw(&p, origin);
        end = y + line.height();
    }
    // What the layout's own drawing does last: let go of the glyphs (here with a clip that
    // meets no line), or a long document would keep every paragraph's.
    tl->draw(&p, QPointF(), {}, QRectF(0, origin.y() - 1.0e6, 1, 1));
    return end;
}

void RichTextFormatter::drawPlainPage(QPainter &p, int page, const QRectF &clip, const QTextBlock &drawn) const
{
    // What the document layout does for a paragraph of the root frame with nothing but
    // text: its text layout draws the lines that meet the clip, in the text colour.
    p.setPen(Qt::black);
    const size_t end = size_t(page) + 1 < m_pageFirstUnit.size() ? size_t(m_pageFirstUnit[size_t(page) + 1])
                                                                   : m_units.size();
    QTextBlock b;
    for (size_t i = size_t(m_pageFirstUnit[size_t(page)]); i < end; ++i) {
        const int pos = int(m_units[i].pos);
        if (b.isValid() && pos < b.position() + b.length()) continue;
        b = m_doc->findBlock(pos);
        if (!b.isValid()) break;
        if (b.isVisible() && b != drawn) b.layout()->draw(&p, QPointF(), {}, clip);
    }
}

} // namespace richedit
