#pragma once
// Plain data the RTF reader carries while it parses: the group state (character
// and paragraph properties as small comparable records), the header tables and
// the buffered paragraphs and table rows on their way into the QTextDocument.

#include "rtf/RtfModel.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace rtf::detail {

// What the text of a group is for.
enum class Dest : std::uint8_t {
    Body,              // document text, field results, shape and object results
    FontTable, FontEntry, FontAlt,
    ColorTable,
    StyleSheet, StyleEntry,
    Info, InfoText, InfoTime,
    ListTable, List, ListLevel, LevelText,
    ListOverrideTable, ListOverride,
    Pict,
    FieldInst,
    Pn, PnText,
    Upr,
    Background, ShapeName, ShapeValue,
    DrawObject,        // a shape or Word 95 drawing object: only its text box is text
};

// Character properties; compared and hashed as raw bytes, so every member is
// initialised and the record has no padding.
struct CharProps {
    std::int32_t font = -1;    // \fN number; -1 = the default font
    std::int32_t size = 24;    // half-points
    std::int32_t fg = 0;       // colour table indexes, 0 = auto / none
    std::int32_t bg = 0;
    std::int32_t shade = 0;
    std::int32_t highlight = 0;
    std::int32_t offset = 0;   // \up / \dn, half-points, positive raises
    std::int32_t expnd = 0;    // twips
    std::int32_t lang = 0;
    std::int32_t field = 0;    // 1-based index of the field whose result this is
    std::uint16_t underline = 0; // the underline control word (Kw), 0 = none
    std::uint8_t bold = 0, italic = 0, strike = 0, dstrike = 0, caps = 0, scaps = 0;
    std::uint8_t hidden = 0, outline = 0, shadow = 0, valign = 0; // valign 1 super, 2 sub
    bool operator==(const CharProps &o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
static_assert(std::has_unique_object_representations_v<CharProps>);

enum class Align : std::uint8_t { Left, Right, Center, Justify };

struct ParaProps {
    std::int32_t li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    std::int32_t itap = 1;
    std::int32_t ls = 0, ilvl = 0;
    std::int32_t style = -1;
    std::int32_t tabs = 0;     // index of the tab stop set, 0 = none
    std::int32_t borders = 0;  // index of the border words, 0 = none
    std::int32_t shading = 0;  // \cbpat colour index
    std::int32_t pnStart = 1;
    std::int32_t pnTextBefore = 0, pnTextAfter = 0; // string indexes, 0 = none
    std::uint8_t align = 0;    // Align
    std::uint8_t slmult = 0, keep = 0, keepn = 0, pagebb = 0, intbl = 0;
    std::uint8_t pnKind = 0;   // ListKind of a legacy \pn paragraph, 0 = none
    std::uint8_t pnLevel = 0;  // 0-based
    std::uint8_t tabKind = 0;  // kind of the next tab stop: 0 left, 1 right, 2 centre, 3 decimal
    std::uint8_t tabLeader = 0; // leader of the next tab stop, ' ' none
    std::uint8_t pad0 = 0, pad1 = 0;
    bool operator==(const ParaProps &o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
static_assert(std::has_unique_object_representations_v<ParaProps>);

struct TabStop {
    std::int32_t pos = 0;      // twips
    std::uint8_t kind = 0;     // 0 left, 1 right, 2 centre, 3 decimal
    char leader = ' ';
    bool operator==(const TabStop &o) const { return pos == o.pos && kind == o.kind && leader == o.leader; }
};

struct BorderSide {
    std::int32_t width = 0;    // twips; 0 = none
    std::int32_t color = 0;    // colour index
    bool set = false;
};

struct CellDef {
    std::int32_t right = 0;    // \cellx, twips
    std::int32_t shading = 0;  // \clcbpat colour index
    std::uint8_t vmerge = 0;   // 1 first, 2 continued
    std::uint8_t hmerge = 0;   // 1 first, 2 continued
    std::uint8_t valign = 0;   // 0 top, 1 centre, 2 bottom
    BorderSide borders[4];     // top, left, bottom, right
};

struct RowDef {
    std::int32_t left = 0;     // \trleft
    std::int32_t gap = 0;      // \trgaph
    std::uint8_t align = 0;    // Align (left, right, center)
    bool header = false;
    std::vector<CellDef> cells;
    CellDef pending;           // properties of the next \cellx
};

struct FontEntry {
    int number = 0;
    QString name;
    QString alt;
    int charset = -1;
    int codePage = 0;          // \cpg
    bool named = false;
};

struct StyleDef {
    CharProps chr;
    ParaProps para;
    bool character = false;
};

struct ListLevelDef {
    int nfc = 0;
    int start = 1;
    QString text;              // \leveltext without its length byte; \'00..\'08 are level numbers
    bool hasText = false;
};

struct ListDef {
    int id = 0;
    std::vector<ListLevelDef> levels;
};

struct FieldRec {
    QString instruction;
    QString href;              // set for HYPERLINK
    int id = 0;
    bool link = false;
    bool hasResult = false;    // some text of the result was read
};

struct PictRec {
    QByteArray data;
    QString kind;
    int kindParam = 0;
    bool hasKindParam = false;
    int picw = 0, pich = 0, goalw = 0, goalh = 0;
    int scalex = 100, scaley = 100;
    bool hasScale = false;
    int nibble = -1;           // first hex digit of a byte still waiting for its second
};

// A list a paragraph belongs to, as the builder needs it.
struct ListRef {
    int key = -1;              // index of the list identity (ls or legacy), -1 = no list
    int level = 0;
    int format = -1;           // index of the QTextListFormat
    int levelTexts = -1;       // index of the ListTemplate, -1 = none
};

struct Run {
    int format = 0;            // index of the character format
    int start = 0;             // into Para::text; a run ends where the next starts
};

struct Para {
    QString text;
    std::vector<Run> runs;
    int blockFormat = -1;
    int charFormat = -1;       // the character format at the paragraph mark
    ListRef list;
    bool endedByMark = true;   // false for the text after the last \par
    bool empty() const { return text.isEmpty(); }
    void clear()
    {
        text.resize(0); // keeps the buffer for the next paragraph
        runs.clear();
        blockFormat = charFormat = -1;
        list = ListRef();
        endedByMark = true;
    }
};

struct TableBuf;
using Item = std::variant<Para, std::unique_ptr<TableBuf>>;

struct CellBuf {
    std::vector<Item> items;
};

struct RowBuf {
    RowDef def;
    std::vector<CellBuf> cells;
};

struct TableBuf {
    std::vector<RowBuf> rows;
    std::vector<CellBuf> cells; // finished cells of the row being read
    CellBuf cell;               // the cell being read
    RowDef lastDef;
};

} // namespace rtf::detail
