#pragma once
// Character and paragraph formats of a QTextDocument as RTF control words, and the font
// and colour tables they index.

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include "rtf/RtfWriterOut.h"

class QFont;
class QTextBlockFormat;
class QTextCharFormat;

namespace rtf::wr {

// The family word of the font table (\froman, \fswiss, ...) guessed from a font's name.
const char *fontFamilyWord(const QString &family);
// Fonts known to use the symbol character set (\fcharset2).
bool isSymbolFont(const QString &family);

// Font and colour tables; indexes are handed out on first use. Font 0, which \plain returns
// to, is the one given to the constructor; colour 0 is the automatic colour.
class Tables
{
public:
    explicit Tables(const QString &firstFamily);
    // charset < 0: 2 for known symbol fonts, else 0.
    int font(const QString &family, int charset = -1);
    int symbolFont() { return font(QStringLiteral("Symbol"), 2); }
    int colour(const QColor &c);
    int charsetOf(int font) const { return m_fonts.value(font).charset; }
    QByteArray fontTable() const;
    QByteArray colourTable() const;

private:
    struct Font {
        QString family;
        int charset = 0;
    };
    QList<Font> m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QRgb> m_colours;
    QHash<QRgb, int> m_colourIndex;
};

// One run's character properties in RTF terms; defaults are those of \plain.
struct CharState {
    int font = 0;
    int fs = 24; // half-points
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool dstrike = false;
    bool caps = false;
    bool scaps = false;
    bool hidden = false;
    bool outline = false;
    bool shadow = false;
    QByteArray ul; // underline word without backslash, empty when none
    int ulc = 0;
    int cf = 0;
    int bg = 0;
    bool highlight = false; // bg is written as \highlight
    int up = 0;             // half-points, negative lowers (\dn)
    int script = 0;         // 1 \super, 2 \sub
    int expndtw = 0;
    int lang = -1;
    Out::Enc enc = Out::Enc::Ansi; // how the font's character set takes text
    QByteArray full;   // every word of this state, as written right after \plain

    bool sameAs(const CharState &o) const { return full == o.full; }
};

// How text in a font of the character set is written.
inline Out::Enc encodingOf(int charset)
{
    return charset == 0 || charset == 1 ? Out::Enc::Ansi : charset == 2 ? Out::Enc::Symbol : Out::Enc::Unicode;
}

// The family a run is shown in.
QString fontFamily(const QTextCharFormat &f, const QFont &docFont);

// The effective state of a format over the document's default font.
CharState charState(const QTextCharFormat &f, const QFont &docFont, Tables &tables);

// Words that take a reader from one state to the other: a delta, or \plain and the target's
// words when that is shorter or the only way (a \lang cannot be switched off).
QByteArray stateChange(const CharState &from, const CharState &to);

// Paragraph words that follow \pard (alignment, indents, spacing, tabs, keep, page break,
// shading, borders); the list and table words are added by the caller.
QByteArray paragraphWords(const QTextBlockFormat &f, qreal indentWidth, Tables &tables);

// The \sl and \slmult words of a block format ("" for single spacing).
QByteArray lineSpacingWords(const QTextBlockFormat &f);

} // namespace rtf::wr
