#include "platform/TextDecorations.h"

#include <QTextDocument>

TextDecorations::TextDecorations(QObject *parent)
    : QSyntaxHighlighter(static_cast<QObject *>(nullptr)) // a QTextEdit parent would attach at once
{
    setParent(parent);
}

int TextDecorations::addProvider(const Provider &provider)
{
    m_providers.push_back({provider, true});
    if (document()) rehighlight();
    return int(m_providers.size()) - 1;
}

void TextDecorations::setProviderEnabled(int id, bool on)
{
    if (id < 0 || id >= int(m_providers.size()) || m_providers[size_t(id)].enabled == on) return;
    m_providers[size_t(id)].enabled = on;
    if (document()) rehighlight();
}

bool TextDecorations::providerEnabled(int id) const
{
    return id >= 0 && id < int(m_providers.size()) && m_providers[size_t(id)].enabled;
}

// Detaching only stops following changes: Qt's own detach clears every paragraph's
// looks in an edit block, which reports a change of the whole text.
void TextDecorations::detach()
{
    if (!document() || m_detached) return;
    disconnect(document(), SIGNAL(contentsChange(int,int,int)), this, SLOT(_q_reformatBlocks(int,int,int)));
    m_detached = true;
}

void TextDecorations::attach(QTextDocument *doc)
{
    if (m_detached && doc == document()) {
        connect(doc, SIGNAL(contentsChange(int,int,int)), this, SLOT(_q_reformatBlocks(int,int,int)));
        m_detached = false;
    } else if (doc != document()) {
        setDocument(doc);
        return; // Qt decorates the whole document once the event loop runs again
    }
    // The new content, once, after it is all in.
    if (!m_refreshQueued) {
        m_refreshQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_refreshQueued = false;
            if (!m_detached && document()) rehighlight();
        }, Qt::QueuedConnection);
    }
}

void TextDecorations::highlightBlock(const QString &text)
{
    const QTextBlock block = currentBlock();
    for (const Entry &e : m_providers) {
        if (!e.enabled) continue;
        m_scratch.clear();
        e.provider(block, text, m_scratch);
        for (const QTextLayout::FormatRange &r : std::as_const(m_scratch)) {
            const int end = std::min<int>(r.start + r.length, int(text.size()));
            int i = std::max(0, r.start);
            // Merge with what an earlier provider put here, run by run.
            while (i < end) {
                QTextCharFormat f = format(i);
                int j = i + 1;
                while (j < end && format(j) == f) ++j;
                f.merge(r.format);
                setFormat(i, j - i, f);
                i = j;
            }
        }
    }
}

namespace {
bool endsLink(QChar c)
{
    return c.isSpace() || c == QChar::ObjectReplacementCharacter || c == QChar::Nbsp;
}
} // namespace

QList<TextRun> linkRunsIn(const QString &paragraph)
{
    static const QLatin1String prefixes[] = {QLatin1String("http://"), QLatin1String("https://"),
                                             QLatin1String("ftp://"), QLatin1String("mailto:"),
                                             QLatin1String("www.")};
    QList<TextRun> runs;
    const int n = int(paragraph.size());
    const QChar *s = paragraph.constData();
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i].toLower();
        if (c != u'h' && c != u'f' && c != u'm' && c != u'w') continue;
        if (i > 0 && (s[i - 1].isLetterOrNumber() || s[i - 1] == u'_')) continue;
        QLatin1String hit;
        for (const QLatin1String &p : prefixes) {
            if (n - i > p.size() && QStringView(paragraph).mid(i, p.size()).compare(p, Qt::CaseInsensitive) == 0) {
                hit = p;
                break;
            }
        }
        if (hit.isEmpty()) continue;
        int end = i;
        while (end < n && !endsLink(s[end])) ++end;
        int last = end;
        while (last > i && QStringView(u".,;:!?)'\"").contains(s[last - 1])) --last;
        if (last - i > hit.size()) runs.append({i, last - i});
        i = end;
    }
    return runs;
}
