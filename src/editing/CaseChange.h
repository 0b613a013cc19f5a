#pragma once
// Change Case and Clear Formatting of the Format menu.

#include <QString>

class QWidget;
class RichTextBox;
class UserDialogs;

namespace caserules {

// Items of the "Change Case" submenu, in menu order (mnuCaseChange(0) to (4)).
enum CaseRule { SentenceCase = 0, LowerCase = 1, UpperCase = 2, ProperCase = 3, ToggleCase = 4 };

// Everything lower case, then the first character and the first a-z letter after
// each "." raised. Only "." ends a sentence, and a "." in first place starts none.
QString sentenceCase(const QString &text);
// Every letter, accented ones included.
QString lowerCase(const QString &text);
QString upperCase(const QString &text);
// A letter right after a blank, tab, LF, VT, FF, CR or NUL (or at the start) goes
// upper case, every other letter lower case.
QString properCase(const QString &text);
// a-z and A-Z swap; nothing else changes.
QString toggleCase(const QString &text);

// The rule of submenu item `index`; an index outside 0..4 leaves the text as it is.
QString applyCaseRule(int index, const QString &text);

// The submenu captions, in item order.
QString caseMenuCaption(int index);

} // namespace caserules

// Change Case item `index`: the selection rewritten by that rule, caret after it.
// Only letters that change are rewritten, so character formats, pictures and
// paragraph formats of the range stay. An empty selection changes nothing.
void ChangeCase(RichTextBox &text1, int index);

// The question Clear Formatting asks first (wording kept as the program has it).
QString clearFormattingQuestion();

// Format > Clear Formatting: asks, and on Yes runs ClearFormatting under the wait
// cursor. Returns true when the formatting was cleared.
bool ClearFormattingCommand(RichTextBox &text1, RichTextBox &txtInsert, UserDialogs &dialogs,
                            QWidget *parent);

// The selection, or the whole document when nothing is selected, becomes plain
// Arial 10 regular text with a white highlight; pictures in the range go. The
// caret ends at the start of the document. `txtInsert` is the scratch control.
void ClearFormatting(RichTextBox &text1, RichTextBox &txtInsert, UserDialogs &dialogs,
                     QWidget *parent);
