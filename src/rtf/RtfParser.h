#pragma once
// The RTF reader proper: walks the tokens once, keeps the group state stack and
// the header tables, and hands finished paragraphs and rows to the DocBuilder.

#include "rtf/RtfCodepage.h"
#include "rtf/RtfDocBuilder.h"
#include "rtf/RtfReaderState.h"
#include "rtf/RtfTokenizer.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QVariant>

#include <unordered_map>
#include <vector>

namespace rtf::detail {

inline constexpr int kMaxGroupDepth = 3000;

struct CharPropsHash {
    std::size_t operator()(const CharProps &p) const noexcept;
};

class Parser
{
public:
    // Reads `data` from `start` on (the offset of its "{\rtf").
    Parser(const QByteArray &data, qsizetype start, DocBuilder &builder, bool wholeDocument);
    void run();

    // Document-level properties for the root frame (DocInfo*, DocHeaderFooterRtf, ...).
    const QMap<int, QVariant> &documentProperties() const { return m_docProps; }

private:
    struct State {
        CharProps chr;
        ParaProps para;
        Dest dest = Dest::Body;
        bool ownsDest = false;      // this group started its destination
        bool starred = false;       // \* seen, the next word names the destination
        bool inNestProps = false;   // inside \nesttableprops
        bool fresh = true;          // nothing but \* read in this group yet
        bool charStyle = false;     // a \cs entry of the style sheet
        std::uint8_t uc = 1;
        int groupStart = 0;         // offset of the group's {
        int textStart = 0;          // start of this destination's text in m_destText
        int field = -1;             // field record of the enclosing \field group
        int target = 0;             // which info item, pn text, ... the text is for
        Dest uprOuter = Dest::Body; // destination around a \upr group
        bool textBox = false;       // the text of a shape or drawing object starts here
        bool label = false;         // a {\pntext} label read as text
        std::uint8_t anchorLevel = 0; // table level of the paragraph a text box sits in
    };

    enum ParagraphEnd { EndPar, EndCell, EndNestCell };

    // tokens
    void groupOpen();
    void groupClose();
    void word(const Token &t);
    void symbol(char c);
    void text(const char *p, std::size_t n);
    void hexByte(std::uint8_t b);
    void unicodeChar(std::int32_t code);
    void skipGroup();
    QByteArray captureGroup();
    void popGroup();
    void startTextBox(State &s);
    void endTextBox();
    void finishBody();
    bool canSkip() const;

    // destinations and their ends (RtfParserHeader.cpp)
    bool destinationWord(const Token &t, bool fresh);
    void endDestination(State &s, State &parent);
    void destText(const char *p, std::size_t n);
    void fontTableText(State &s, const char *p, std::size_t n);
    void finishFontName(int number);
    void colorSeparator();
    void headerWord(const Token &t);
    void pnWord(const Token &t);
    void pictWord(const Token &t);
    void endPicture(State &s);
    void endField(const State &s);
    void renumberAsEndnote();
    void parseFieldInstruction(FieldRec &f) const;

    // document text (RtfParser.cpp)
    bool charWord(const Token &t, CharProps &c);
    bool paraWord(const Token &t, ParaProps &p);
    bool tableWord(const Token &t);
    void bodyBytes(const char *p, std::size_t n);
    void bodyChar(char16_t c);
    void sinkChar(char16_t c);
    void bodyWord(const Token &t);
    int paragraphLevel(const ParaProps &p) const;
    void prepareParagraph();
    void ensureRun();
    void endParagraph(int how);
    void applyStyle(int number);
    void addTab(ParaProps &p, std::int32_t pos);
    void borderWord(const Token &t);
    void pageWord(const Token &t);

    // formats (RtfParserFormat.cpp)
    int charFormatIndex(const CharProps &c);
    int lookupCharFormat(const CharProps &c);
    int blockFormatIndex(const ParaProps &p, bool pageBreak, bool section, int listDepth);
    ListRef listFor(const ParaProps &p);
    ListRef findList(const ParaProps &p);
    QTextCharFormat makeCharFormat(const CharProps &c) const;
    double listIndentWidth() const; // what each list level adds left of the text
    QTextBlockFormat makeBlockFormat(const ParaProps &p, bool pageBreak, bool section, int listDepth) const;
    const FontEntry *fontFor(int number) const;
    int codePageFor(int fontNumber);
    QColor color(int index) const;
    int internString(const QString &s);
    QString string(int index) const;

    State &top() { return m_stack.back(); }
    RowDef &rowDef() { return m_rowDefs[std::size_t(m_defLevel)]; }

    const QByteArray m_data;
    Tokenizer m_tok;
    DocBuilder &m_builder;
    const bool m_wholeDocument;
    std::vector<State> m_stack;
    int m_flatDepth = 0;       // groups opened past the depth limit
    int m_skip = 0;            // characters still to skip after \uN
    bool m_done = false;
    bool m_finished = false;
    int m_footnoteCount = 0;
    int m_endnoteCount = 0;
    ListKind m_footnoteStyle = ListKind::Decimal;
    ListKind m_endnoteStyle = ListKind::LowerRoman;
    int m_markStart = -1;      // where the last \chftn number starts in m_para.text
    int m_labelStart = -1;     // the {\pntext} label in m_para.text, dropped if numbering
    int m_labelEnd = -1;       //   makes the label anyway
    bool m_sawListTable = false;
    bool m_shapeText = false;  // the shape being read had \shptxt: its \shprslt repeats it
    struct Anchor {            // a paragraph waiting while the text box in it is read
        Para para;
        int labelStart, labelEnd, markStart;
    };
    std::vector<Anchor> m_anchors;
    QHash<int, int> m_footnoteMarkFormats; // format -> the same with CharFootnoteMark

    // code pages
    int m_ansiCodePage = 1252;
    ByteDecoder m_bodyDecoder;
    ByteDecoder m_destDecoder;
    int m_cpFont = -2;
    int m_cpValue = 1252;

    // header tables
    int m_defaultFont = 0;
    std::vector<FontEntry> m_fonts;
    QHash<int, int> m_fontIndex;
    int m_currentFont = -1;     // font being defined in the font table
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;
    QHash<int, StyleDef> m_styles;
    QHash<int, StyleDef> m_charStyles;
    std::vector<ListDef> m_lists;
    QHash<int, int> m_overrides;  // \ls -> \listid
    int m_overrideList = 0, m_overrideLs = 0;
    std::vector<FieldRec> m_fields;
    PictRec m_pict;
    QString m_destText;
    int m_timeParts[6] = {};
    QString m_shapeName;

    // paragraph in progress
    Para m_para;
    CharProps m_runProps;
    int m_runFormat = -1;
    bool m_pageBreakPending = false;
    bool m_sectionPending = false;

    // tables
    std::vector<RowDef> m_rowDefs; // by nesting level
    int m_defLevel = 1;
    int m_borderTarget = 0;        // 0 none, 1 paragraph, 2..5 cell side, 6 other

    // interned values
    std::vector<std::vector<TabStop>> m_tabSets;
    QHash<QByteArray, int> m_tabSetIndex;
    std::vector<QString> m_strings;
    QHash<QString, int> m_stringIndex;
    std::unordered_map<CharProps, int, CharPropsHash> m_charFormatCache;
    std::pair<CharProps, int> m_recentFormats[8] = {{CharProps(), -1}, {CharProps(), -1}, {CharProps(), -1},
                                                    {CharProps(), -1}, {CharProps(), -1}, {CharProps(), -1},
                                                    {CharProps(), -1}, {CharProps(), -1}};
    int m_recentNext = 0;
    QHash<QByteArray, int> m_blockFormatCache;
    QHash<QByteArray, ListRef> m_listCache;
    QHash<int, int> m_listTemplateIndex; // \ls -> ListTemplate
    QHash<int, int> m_listById;          // \listid -> index in m_lists
    std::size_t m_listsIndexed = 0;
    ParaProps m_lastListProps;
    ListRef m_lastList;
    bool m_lastListValid = false;
    bool m_lastListUnnumbered = false; // in a list-table list at a level without numbers
    int m_imageCounter = 0;

    // document level
    QMap<int, QVariant> m_docProps;
    QMap<QByteArray, QByteArray> m_pageWords;
    QByteArray m_headerFooter;
};

} // namespace rtf::detail
