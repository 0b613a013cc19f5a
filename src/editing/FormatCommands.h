#pragma once
// Character and paragraph commands that act on the document's selection.

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;
class RichTextBox;

namespace FormatCommands {

// Superscript (+55) and subscript (-55): uses accumulate; an indeterminate offset counts as 0.
void ShiftBaseline(RichTextBox &doc, int twips);

// List style 0 none, 1 bullet, 2 1 2 3, 3 a b c, 4 A B C, 5 i ii iii, 6 I II III.
void ApplyListStyle(RichTextBox &doc, int style);

// Rule 0 single, 1 one and a half, 2 double.
void SetLineSpacing(RichTextBox &doc, int rule);

// The Font dialog's values. Prefilling stops at the first value the selection
// does not have in common; later fields keep what the dialog showed last time.
struct FontChoice {
    QString family;
    double size = 10;
    QColor color = Qt::black;
    bool bold = false, italic = false, underline = false, strike = false;
};
FontChoice prefillFontChoice(const RichTextBox &doc, FontChoice previous);
void applyFontChoice(RichTextBox &doc, const FontChoice &c);

// Shows the Font dialog for the selection; false when cancelled. `last` keeps the
// dialog's values between uses.
bool FontDialog(QWidget *parent, RichTextBox &doc, FontChoice &last);

} // namespace FormatCommands
