#pragma once
// EM_FORMATRANGE on a QTextDocument: lays rich text out onto pages of a target
// device and draws or measures one page at a time.
//
// The formatting is cached between calls: a copy of the document (or, when
// adopted, the document itself) laid out by Qt's own paginated layout with the
// target device as paint device, so fonts, indents, tabs and pictures take the
// device's resolution. The page table is built once per layout; each call then
// finds its page by binary search and draws only that page's band. A release
// call (formatRange(false, nullptr)) frees it all.
//
// Positions are QTextDocument positions (a paragraph break counts one). Code
// that hands them to RichTextBox converts with RichTextBox::fromQt, where a
// paragraph break counts two (CR LF).
//
// Every page takes at least one line. A line taller than the page prints alone
// on its page, clipped; a picture larger than the draw rectangle is scaled down
// to fit (in the cached copy only), proportions kept.

#include <QRect>
#include <QRectF>
#include <QTextBlock>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextDocument;

namespace richedit {

struct CharRange {
    int cpMin = 0;
    int cpMax = -1;      // -1: to the end of the text
};

struct FormatRangeRecord {
    // Where a render draws. Its coordinates are the target's device pixels with
    // the origin at the printable area's top left (a preview scales its painter).
    QPainter *hdc = nullptr;
    QPaintDevice *hdcTarget = nullptr;   // the device the text is formatted for
    QRect rc;                            // DrawRect: twips, relative to the printable area
    QRect rcPage;                        // PageRect: twips
    CharRange chrg;
};

class RichTextFormatter
{
public:
    // Formats a copy of source; source is read once, at the first call, and never changed.
    explicit RichTextFormatter(const QTextDocument &source);
    // Formats doc itself: no copy. Its layout device, page size, root-frame margin and
    // oversized pictures change; for a document that is only printed (the command line).
    static std::unique_ptr<RichTextFormatter> adopt(QTextDocument &doc);
    ~RichTextFormatter();
    RichTextFormatter(const RichTextFormatter &) = delete;
    RichTextFormatter &operator=(const RichTextFormatter &) = delete;

    // EM_FORMATRANGE. render draws the page that holds chrg.cpMin into hdc; otherwise
    // it only measures. Returns the first position that did not fit (textLength() when
    // the rest fitted). A null record with render false releases the cached formatting
    // and returns 0.
    int formatRange(bool render, const FormatRangeRecord *record);

    // Draws page (0-based) of the cached layout into r.hdc, straight from the page
    // table (no search); r is the record the layout was made with.
    void renderPage(int page, const FormatRangeRecord &r) const;

    // Characters of the text, in the positions formatRange counts.
    int textLength() const;

    // The cached page table; empty before the first call and after a release.
    int pageCount() const { return int(m_pageTops.size()); }
    int pageStart(int page) const { return m_pageStarts.at(size_t(page)); }
    // Whether page (0-based) holds only plain paragraphs (see setDrawPlainPagesDirectly).
    bool isPlainPage(int page) const { return m_pagePlain.at(size_t(page)); }
    // 0-based page that holds position, by binary search.
    int pageOf(int position) const;
    // The formatted document (null before the first call and after a release).
    const QTextDocument *formatted() const { return m_doc; }

    // Plain pages are drawn paragraph by paragraph (on, the default) or, like every other
    // page, through the document layout's own drawing; both give the same page.
    void setDrawPlainPagesDirectly(bool on) { m_direct = on; }

    // Layouts made since the program started; lets tests check that drawing a page
    // does not lay the text out again.
    static quint64 layoutCount();

private:
    RichTextFormatter() = default;
    bool ensureLayout(const FormatRangeRecord &r);
    void buildPages();
    void scaleParagraphs(double k);
    void scalePictures(double maxWidth, double maxHeight);
    void drawPage(QPainter &p, const FormatRangeRecord &r, int page, int cpMax) const;
    void drawPlainPage(QPainter &p, int page, const QRectF &clip, const QTextBlock &drawn) const;
    QTextBlock carriedParagraph(int page) const;
    double drawCarriedLines(QPainter &p, const QTextBlock &b, int first, double top, double bottom) const;

    const QTextDocument *m_source = nullptr;
    QTextDocument *m_adopted = nullptr;
    std::unique_ptr<QTextDocument> m_copy;
    QTextDocument *m_doc = nullptr;          // what is laid out: m_copy or m_adopted

    // What the cached layout was made for.
    const QPaintDevice *m_target = nullptr;
    QSize m_drawSize;                       // DrawRect, device pixels
    int m_dpiX = 0, m_dpiY = 0;
    double m_paragraphScale = 1;           // paragraph margins are in device pixels times this

    struct Unit {                           // one laid-out line; 16 bytes, as there are many
        double top;
        float height;                       // exact: line heights are 1/64 pixel steps
        unsigned pos : 31;
        unsigned plain : 1;                 // of a paragraph drawn by its own text layout alone
        double bottom() const { return top + double(height); }
    };
    std::vector<Unit> m_units;              // sorted by top
    std::vector<double> m_pageTops;         // band of page i: [top_i, top_{i+1}) cut to the page height
    std::vector<int> m_pageStarts;          // first position of page i, strictly rising
    std::vector<int> m_pageFirstUnit;
    // Pages that hold only plain paragraphs (no table, frame, list item, background or
    // rule) are drawn paragraph by paragraph, without walking the document's frames.
    std::vector<bool> m_pagePlain;
    bool m_direct = true;
};

} // namespace richedit
