#pragma once
// Looks laid over the document for the screen only: the link look, the
// misspelling underline. They live in the paragraphs' layouts, never in the
// document's character formats, so they do not reach TextRTF, the clipboard,
// undo, DataChanged, Change or a printout made from a copy of the document.
//
// Each look is a provider: given a paragraph it adds format ranges; ranges of
// different providers that overlap are merged, later providers on top.

#include <QList>
#include <QSyntaxHighlighter>
#include <QTextLayout>

#include <functional>
#include <vector>

class TextDecorations : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    using Provider = std::function<void(const QTextBlock &block, const QString &text,
                                        QList<QTextLayout::FormatRange> &out)>;

    explicit TextDecorations(QObject *parent);

    // Returns the provider's id; it starts enabled.
    int addProvider(const Provider &provider);
    void setProviderEnabled(int id, bool on);
    bool providerEnabled(int id) const;

    // Nothing decorates while detached (a whole document being replaced).
    void detach();
    void attach(QTextDocument *doc);

    void refresh() { rehighlight(); }
    void refreshBlock(const QTextBlock &block) { rehighlightBlock(block); }

protected:
    void highlightBlock(const QString &text) override;

private:
    struct Entry {
        Provider provider;
        bool enabled = true;
    };
    std::vector<Entry> m_providers;
    QList<QTextLayout::FormatRange> m_scratch;
    bool m_detached = false;
    bool m_refreshQueued = false;
};

// Where the link look goes in one paragraph: runs that start "http://",
// "https://", "ftp://", "mailto:" or "www." (any case, not inside a longer
// word) and go up to a blank or a line break, less trailing . , ; : ! ? ) ' ".
struct TextRun {
    int start = 0;
    int length = 0;
    bool operator==(const TextRun &) const = default;
};
QList<TextRun> linkRunsIn(const QString &paragraph);

// Marks the link look's ranges in a layout, so the pointer can tell a link.
inline constexpr int kLinkLookProperty = QTextFormat::UserProperty + 0x4c4b;
