#pragma once
// How RTF content that QTextDocument has no native slot for is kept in the document,
// so the reader, the writer and the editing commands agree on one representation.
//
// Lengths: the document holds Qt layout units (pixels at the screen's logical DPI).
// Twips convert through twipsPerPixel(), which the application sets once from the
// screen; the default 15 is 96 DPI. Qt stores margins and indents as qreal, so
// twips -> pixels -> twips is exact.

#include <QTextFormat>
#include <QtGlobal>
#include <QString>

class QTextDocument;

namespace rtf {

double twipsPerPixel();
void setTwipsPerPixel(double tpp);
inline double twipsToPx(double twips) { return twips / twipsPerPixel(); }
inline int pxToTwips(double px) { return qRound(px * twipsPerPixel()); }

// Custom format properties. Values are listed with their type.
enum Property : int {
    // ---- character (QTextCharFormat) ----
    CharLang = QTextFormat::UserProperty + 1,      // int, \langN (kept, written back)
    CharHidden,                                    // bool, \v
    CharOutline,                                   // bool, \outl
    CharShadow,                                    // bool, \shad
    CharOffsetTwips,                               // int, \up / \dn in twips (positive raises);
                                                   // display also uses baselineOffset()
    CharUnderlineWord,                             // QString, the exact underline control word
                                                   // ("ul", "uld", "uldb", "ulw", ...) when not plain
    CharDoubleStrike,                              // bool, \striked1
    CharHighlightIndex,                            // bool, the background came from \highlight
                                                   // (written back as \highlight, else \cb/\chcbpat)
    CharFieldInstruction,                          // QString, instruction of a non-link field whose
                                                   // result these characters are
    CharFieldId,                                   // int, tells adjacent fields apart
    CharFootnoteRtf,                               // QString, raw RTF of a {\footnote ...} group,
                                                   // carried by the character right before it;
                                                   // written back after that character
    CharFontCharset,                               // int, \fcharset of the font this run used
    CharFootnoteMark,                              // bool, added by the reader: these characters are
                                                   // an automatic footnote number (\chftn); written
                                                   // back as \chftn, not as their text

    // ---- pictures (QTextImageFormat; name() is the document image resource) ----
    PictData = QTextFormat::UserProperty + 100,    // QByteArray, the original picture bytes
    PictKind,                                      // QString: "pngblip", "jpegblip", "emfblip",
                                                   // "wmetafile", "dibitmap", "wbitmap", "macpict"
    PictKindParam,                                 // int, parameter of the kind word (\wmetafile8 -> 8)
    PictWidth,                                     // int, \picw
    PictHeight,                                    // int, \pich
    PictGoalWidth,                                 // int, \picwgoal (twips)
    PictGoalHeight,                                // int, \pichgoal (twips)
    PictScaleX,                                    // int, \picscalex (percent)
    PictScaleY,                                    // int, \picscaley (percent)
    PictUndecodable,                               // bool, shown as a box; data kept for the save

    // ---- paragraph (QTextBlockFormat) ----
    ParaKeep = QTextFormat::UserProperty + 200,    // bool, \keep
    ParaKeepNext,                                  // bool, \keepn (also nonBreakableLines for \keep)
    ParaBordersRtf,                                // QString, raw \brdr... words of the paragraph
    ParaTabLeaders,                                // QString, one char per tab stop: ' ' none,
                                                   // '.' dot, '-' hyphen, '_' underline, '=' thick
    ParaStyleIndex,                                // int, \sN of the paragraph
    ParaLineRuleTwips,                             // int, the exact \sl value (twips; negative = exactly)
    ParaLineMultiple,                              // bool, \slmult1
    ParaSectionBreak,                              // bool, a \sect ended the previous paragraph
    ParaTabsKey,                                   // int, a hash of the tab stops, set with them
                                                   // (setTabStops below); never written
    ParaTabStops,                                  // QList<QVariant> of QTextOption::Tab: the stops as
                                                   // the document states them, from the text's left
                                                   // edge, when they differ from tabPositions()

    // ---- lists (QTextListFormat) ----
    ListStartAt = QTextFormat::UserProperty + 300, // int, \pnstart / \levelstartat
    ListTextBefore,                                // QString, \pntxtb
    ListTextAfter,                                 // QString, \pntxta

    // ---- document (root frame's QTextFrameFormat) ----
    DocInfoTitle = QTextFormat::UserProperty + 400,// QString
    DocInfoSubject,                                // QString
    DocInfoAuthor,                                 // QString
    DocInfoKeywords,                               // QString
    DocInfoComment,                                // QString
    DocInfoOperator,                               // QString
    DocInfoCompany,                                // QString
    DocInfoCreated,                                // QDateTime
    DocInfoRevised,                                // QDateTime
    DocInfoPrinted,                                // QDateTime
    DocHeaderFooterRtf,                            // QString, raw RTF of every \header*, \footer*
                                                   // group, concatenated, written back in the
                                                   // document's section defaults
    DocPageRtf,                                    // QString, the page words (\paperw \paperh \margl ...)
    DocBackground,                                 // QColor from \viewbksp / {\*\background} when known
};

// Tab stops are measured from the text's left edge, where the ruler's zero stands. Qt
// measures a block's stops from where its first line starts, so the stops it lays out
// (tabPositions) are the paragraph's own moved left by that start, plus the stop a hanging
// indent makes at the left indent. `levelOffsetPx` is what a list adds left of the margin.
// Also sets ParaTabsKey: Qt's format table hashes a list by its length alone, so without
// the key every paragraph with its own stops would be compared with all the other formats
// of as many stops, and reading such a document would take quadratic time.
void setTabStops(QTextBlockFormat &f, const QList<QTextOption::Tab> &stops, double levelOffsetPx = 0);
// The paragraph's own stops, from the text's left edge.
QList<QTextOption::Tab> tabStops(const QTextBlockFormat &f);
// Lays the stops out again after the indents or the list level changed.
void relayoutTabs(QTextBlockFormat &f, double levelOffsetPx = 0);

// The six list styles the program offers, in the order Ctrl+Shift+L rotates through them.
enum class ListKind { None, Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };
QTextListFormat::Style toQtListStyle(ListKind k);
ListKind fromQtListStyle(QTextListFormat::Style s);

} // namespace rtf
