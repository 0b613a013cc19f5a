#include "platform/SpellWords.h"

#include <QTextBoundaryFinder>

namespace spellwords {

namespace {

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar::ObjectReplacementCharacter || c == QChar(0xfdd0) || c == QChar(0xfdd1)
           || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Word-break classes of the printable ASCII characters.
enum Cls : unsigned char { Other, Letter, Digit, Connector, MidNumLet, MidNum };

constexpr Cls asciiClass(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return Letter;
    if (c >= u'0' && c <= u'9') return Digit;
    if (c == u'_') return Connector;
    // As Qt cuts them: a full stop joins numbers only ("3.14" but "e.g"), a colon nothing.
    if (c == u'\'') return MidNumLet;
    if (c == u'.' || c == u',' || c == u';') return MidNum;
    return Other;
}

// True when a run is plain printable ASCII, which the fast cut below handles.
bool plainAscii(QStringView run)
{
    for (QChar c : run)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e) return false;
    return true;
}

// The Unicode word-break rules as they apply to printable ASCII: whether the run
// [0, n) of classes k breaks between i - 1 and i.
bool breaksBefore(const Cls *k, int n, int i)
{
    const Cls a = k[i - 1], b = k[i];
    const Cls before = i >= 2 ? k[i - 2] : Other;
    const Cls after = i + 1 < n ? k[i + 1] : Other;
    const auto alnum = [](Cls c) { return c == Letter || c == Digit; };
    if (alnum(a) && alnum(b)) return false;                                           // abc, a1, 12
    if (a == Letter && b == MidNumLet && after == Letter) return false;               // don't
    if (before == Letter && a == MidNumLet && b == Letter) return false;
    if (a == Digit && (b == MidNum || b == MidNumLet) && after == Digit) return false;        // 3.14, 1,000
    if (before == Digit && (a == MidNum || a == MidNumLet) && b == Digit) return false;
    if ((alnum(a) || a == Connector) && b == Connector) return false;                 // snake_case
    if (a == Connector && alnum(b)) return false;
    return true;
}

// Calls piece(start, length) for each segment between word boundaries of run.
template <typename F>
void segments(QStringView run, F &&piece)
{
    const int n = int(run.size());
    if (n <= 256 && plainAscii(run)) {
        Cls k[256];
        for (int i = 0; i < n; ++i) k[i] = asciiClass(run[i].unicode());
        int start = 0;
        for (int i = 1; i < n; ++i)
            if (breaksBefore(k, n, i)) {
                piece(start, i - start);
                start = i;
            }
        if (n > 0) piece(start, n - start);
        return;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, run);
    int prev = 0;
    for (int next = int(finder.toNextBoundary()); next >= 0; prev = next, next = int(finder.toNextBoundary()))
        piece(prev, next - prev);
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
    int runStart = -1, runEnd = -1;
    bool runIsAddress = false;
    auto consider = [&](int at, int length) {
        const QStringView piece = text.mid(at, length);
        bool letter = false, digit = false;
        for (QChar c : piece) {
            letter = letter || c.isLetter();
            digit = digit || c.isDigit();
        }
        if (!letter || digit || length > kMaxCheckedLength) return;
        // The blank-delimited run around the word decides whether it is part of an address.
        if (at >= runEnd) {
            runStart = at;
            while (runStart > 0 && !isBlank(text[runStart - 1])) --runStart;
            runEnd = at;
            while (runEnd < text.size() && !isBlank(text[runEnd])) ++runEnd;
            runIsAddress = looksLikeAddress(text.mid(runStart, runEnd - runStart));
        }
        if (!runIsAddress) out.append({at, length});
    };
    // Words never reach across a space or a tab, so each stretch between them is cut on
    // its own: plain ASCII by a quick pass of the same rules, the rest by Qt's finder.
    int i = from;
    while (i < end) {
        const char16_t c = text[i].unicode();
        if (c == u' ' || c == u'\t') {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < end && text[j].unicode() != u' ' && text[j].unicode() != u'\t') ++j;
        const int base = i;
        segments(text.mid(i, j - i), [&](int s, int len) { consider(base + s, len); });
        i = j;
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
