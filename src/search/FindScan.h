#pragma once
// Searches a QTextDocument as the document control's `Text` shows it (a paragraph
// break is CR LF, a line break a vertical tab) without building that text: the
// blocks are walked from the starting point, and only a find text holding CR or
// LF looks past the end of a block. Positions are the control's interface
// positions, 0-based.

#include <QString>
#include <QTextBlock>

#include <functional>

class QTextDocument;

namespace findscan {

struct Occurrence {
    int start = 0;            // interface position of the first character
    int qtStart = 0;          // the same characters as Qt document positions
    int qtEnd = 0;
    QChar before, after;      // neighbours in `Text`; a blank at its start and end
};

// The block's text as `Text` shows it.
QString shownText(const QTextBlock &block);

// Interface position of a block's first character.
int interfaceStart(const QTextBlock &block);

class Scanner
{
public:
    // needle must not be empty.
    Scanner(const QTextDocument *doc, const QString &needle, Qt::CaseSensitivity cs);

    // Occurrences starting at or after `from`, in order. visit returns the position
    // to go on from (greater than the occurrence's start), or -1 to stop.
    void forward(int from, const std::function<int(const Occurrence &)> &visit) const;

    // Occurrences ending at or before `lastEnd` (exclusive), nearest first. visit
    // returns the new lastEnd (at most the occurrence's start), or -1 to stop.
    void backward(int lastEnd, const std::function<int(const Occurrence &)> &visit) const;

private:
    struct Window;
    QTextBlock blockAt(int pos) const;
    Window window(const QTextBlock &block) const;
    bool occurrenceAt(const Window &w, int index, Occurrence *out) const;

    const QTextDocument *m_doc;
    QString m_needle;
    Qt::CaseSensitivity m_cs;
    bool m_multiLine;
};

// True when the two blocks lie in the same table cell, or both outside any table
// in the same frame: a match may run from one into the other.
bool sameContainer(const QTextBlock &a, const QTextBlock &b);

} // namespace findscan
