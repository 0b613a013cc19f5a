#include "platform/SpellWords.h"

#include <QTextBoundaryFinder>

namespace spellwords {

namespace {

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar::ObjectReplacementCharacter || c == QChar(0xfdd0) || c == QChar(0xfdd1)
           || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

bool looksLikeAddress(QStringView run)
{
    if (run.contains(u'@')) return true;
    // Leading brackets and quotes do not hide an address: "<www.x.org>" or "(http://...)".
    qsizetype i = 0;
    while (i < run.size() && QStringView(u"<([{\"'").contains(run[i])) ++i;
    const QStringView rest = run.mid(i);
    for (QStringView prefix : {QStringView(u"http://"), QStringView(u"https://"), QStringView(u"ftp://"),
                               QStringView(u"mailto:"), QStringView(u"www.")})
        if (rest.startsWith(prefix, Qt::CaseInsensitive)) return true;
    return false;
}

QList<Word> wordsToCheck(QStringView text, int from, int to)
{
    QList<Word> out;
    const int end = to < 0 ? int(text.size()) : std::min(to, int(text.size()));
    from = std::max(0, from);
    if (from >= end) return out;
    const QString chunk = text.mid(from, end - from).toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, chunk);
    int prev = 0;
    int runStart = -1, runEnd = -1;
    bool runIsAddress = false;
    for (int next = int(finder.toNextBoundary()); next >= 0; prev = next, next = int(finder.toNextBoundary())) {
        const QStringView piece = QStringView(chunk).mid(prev, next - prev);
        bool letter = false, digit = false;
        for (QChar c : piece) {
            letter = letter || c.isLetter();
            digit = digit || c.isDigit();
        }
        if (!letter || digit || piece.size() > kMaxCheckedLength) continue;
        // The blank-delimited run around the word decides whether it is part of an address.
        const int at = from + prev;
        if (at >= runEnd) {
            runStart = at;
            while (runStart > 0 && !isBlank(text[runStart - 1])) --runStart;
            runEnd = at;
            while (runEnd < text.size() && !isBlank(text[runEnd])) ++runEnd;
            runIsAddress = looksLikeAddress(text.mid(runStart, runEnd - runStart));
        }
        if (runIsAddress) continue;
        out.append({at, int(piece.size())});
    }
    return out;
}

QString normalized(QStringView word)
{
    QString w = word.toString();
    w.replace(QChar(0x2019), QLatin1Char('\''));
    return w;
}

} // namespace spellwords
