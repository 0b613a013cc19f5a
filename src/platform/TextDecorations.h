#pragma once
// Looks laid over the document for the screen only, such as the link look.
// They live in the paragraphs' layouts, never in the document's character
// formats, so they do not reach TextRTF, the clipboard, undo, DataChanged,
// Change or a printout made from a copy of the document.
//
// Each look is a provider: given a paragraph's text and a span of it, it adds
// format ranges for what starts in that span; ranges of different providers
// that overlap are merged, later providers on top. A provider's ranges never
// cross a blank and depend only on the blank-delimited words they cover, so
// an edit rescans only the words around it, never a whole long paragraph.
//
// Cost: paragraphs are decorated when they come on screen (after a load, a
// scroll, a resize) and when they are edited; nothing walks the whole
// document. A paragraph decorated once keeps its ranges, shifted by edits.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringView>
#include <QTextLayout>
#include <QTimer>

#include <functional>
#include <vector>

class QTextBlock;
class QTextDocument;
class QTextEdit;

class TextDecorations : public QObject
{
    Q_OBJECT
public:
    // Adds ranges (relative to the paragraph) for looks starting in [from, to);
    // from and to lie at the paragraph's ends or next to a blank.
    using Provider = std::function<void(QStringView text, int from, int to, QList<QTextLayout::FormatRange> &out)>;

    // Decorates the document shown in `view` as its paragraphs come on screen.
    explicit TextDecorations(QTextEdit *view);

    // Returns the provider's id; it starts enabled.
    int addProvider(const Provider &provider);
    void setProviderEnabled(int id, bool on);
    bool providerEnabled(int id) const;

    // Nothing decorates while detached (a whole document being replaced);
    // attaching decorates what is on screen at once and the rest as it shows.
    void detach();
    void attach(QTextDocument *doc);

    // Every paragraph's looks are made again: those on screen now, the rest as they show.
    void refresh();
    void refreshBlock(const QTextBlock &block);
    // Decorates the paragraphs on screen that are not yet.
    void decorateVisible();
    // Whether the paragraph carries the current looks (for tests and benchmarks).
    bool isDecorated(const QTextBlock &block) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void contentsChanged(int position, int removed, int added);
    void decorateWhole(const QTextBlock &block);
    bool decorateEdit(const QTextBlock &block, int at, int removed, int added);
    void apply(const QTextBlock &block, const std::vector<QList<QTextLayout::FormatRange>> &looks);
    void scan(QStringView text, int from, int to, std::vector<QList<QTextLayout::FormatRange>> &out) const;

    struct Entry {
        Provider provider;
        bool enabled = true;
    };
    QTextEdit *m_view;
    QPointer<QTextDocument> m_doc;
    std::vector<Entry> m_providers;
    bool m_detached = false;
    int m_blockCount = 0;          // before the last change: tells an edit inside one paragraph
    quint32 m_generation = 1;      // paragraphs decorated under an older one are made again
    QTimer m_viewTimer;            // resizes and layout growth, gathered
};

// Where the link look goes in one paragraph: runs that start "http://",
// "https://", "ftp://", "mailto:" or "www." (any case, not inside a longer
// word) and go up to a blank or a line break, less trailing . , ; : ! ? ) ' ".
// With a span, only the runs starting in [from, to).
struct TextRun {
    int start = 0;
    int length = 0;
    bool operator==(const TextRun &) const = default;
};
QList<TextRun> linkRunsIn(QStringView paragraph, int from = 0, int to = -1);
// Characters a link (and any look) never crosses.
bool endsLink(QChar c);

// Marks the link look's ranges in a layout, so the pointer can tell a link.
inline constexpr int kLinkLookProperty = QTextFormat::UserProperty + 0x4c4b;
// Marks every range this class put in a layout (others, such as an input
// method's, are left alone).
inline constexpr int kDecorationProperty = QTextFormat::UserProperty + 0x4c4c;
