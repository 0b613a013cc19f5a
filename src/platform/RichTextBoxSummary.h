#pragma once
// Selection summaries shared by the control's source files: one value per
// property, or none when the selected characters or paragraphs differ.

#include "platform/RichTextBox.h"

#include <QList>
#include <optional>

// Merges one value into a running "all the same?" summary.
template <typename T>
struct Same {
    std::optional<T> value;
    bool mixed = false;
    bool seen = false;
    void add(const T &v)
    {
        if (mixed) return;
        if (!seen) { value = v; seen = true; return; }
        if (!(*value == v)) { mixed = true; value.reset(); }
    }
};

struct RichTextBox::BlockSummary {
    Same<int> alignment;
    Same<int> listKind;
    Same<int> indent, hanging, right;
    Same<QList<TabStop>> tabs;
};

// Where a block's text starts right of its margins: Qt adds indentWidth per
// level of the block and of its list.
double levelOffsetPx(const QTextBlock &b, const QTextBlockFormat &f);

// The block's stops with their kinds and leaders.
QList<TabStop> tabStopsOf(const QTextBlockFormat &f);
