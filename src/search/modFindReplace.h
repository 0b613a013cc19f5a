#pragma once
// Find and Replace: the searches and replacements on the document control, the
// handler of the dialog's notifications, and the one modeless dialog.
//
// Positions are 1-based over `Text` in the reasoning of the routines, where a
// paragraph break counts as CR LF; a match at p is selected with SelStart p - 1.

#include <QString>

class QWidget;
class RichTextBox;
class UserDialogs;
class frmFindReplace;

// Flag bits of the dialog's request and of each notification.
enum FindReplaceFlags : int {
    FR_DOWN = 0x1,
    FR_WHOLEWORD = 0x2,
    FR_MATCHCASE = 0x4,
    FR_FINDNEXT = 0x8,
    FR_REPLACE = 0x10,
    FR_REPLACEALL = 0x20,
    FR_DIALOGTERM = 0x40,
};

namespace modFindReplace {

constexpr int kMaxFindLength = 255;

// The text cut to 255 characters, never between the halves of a surrogate pair.
QString limitFindText(const QString &text);

// True when neither neighbour of a match is a word character (ASCII letters and digits).
bool IsWholeWordMatch(QChar before, QChar after);

// Selects the next match after the caret (after the selection's first character
// when there is one). With reportFailure, a miss shows "No matches found".
bool FindDownward(RichTextBox &text1, UserDialogs &dialogs, const QString &find, int flags, bool reportFailure);
// Selects the nearest match that ends before the character just before SelStart.
bool FindUpward(RichTextBox &text1, UserDialogs &dialogs, const QString &find, int flags);
// Replaces the selection when it is exactly the find text, then finds the next match.
void ReplaceSelection(RichTextBox &text1, UserDialogs &dialogs, const QString &find, const QString &replacement,
                      int flags);
// Replaces every match from the top, undone by one Undo, and reports the count; returns it.
int ReplaceAllMatches(RichTextBox &text1, UserDialogs &dialogs, const QString &find, const QString &replacement,
                      int flags);

// One notification of the dialog: FR_FINDNEXT, FR_REPLACE or FR_REPLACEALL with the
// direction and match bits.
void HandleFindReplace(RichTextBox &text1, UserDialogs &dialogs, int flags, const QString &find,
                       const QString &replacement);

// Opens the modeless dialog over owner and returns at once. Does nothing while a
// dialog is open.
void ShowFindReplace(QWidget *owner, RichTextBox &target, UserDialogs &dialogs, int flags, const QString &find,
                     bool replaceMode, const QString &replacement);
// The Find and Replace commands: the selection seeds the find text.
void FindCommand(QWidget *owner, RichTextBox &target, UserDialogs &dialogs);
void ReplaceCommand(QWidget *owner, RichTextBox &target, UserDialogs &dialogs);

// The open dialog, or null.
frmFindReplace *OpenDialog();

} // namespace modFindReplace
