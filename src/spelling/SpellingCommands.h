#pragma once
// Spell Check (F7, toolbar button 18) and the spelling that runs as the user
// types: the View menu's switch and language list, and the suggestions a right
// click on an underlined word offers.

#include <QList>
#include <QPoint>

class QAction;
class QMenu;
class frmMainText;
class SpellUnderline;

namespace spelling {

inline const char *const AsYouTypeKey = "Check Spelling As You Type";
inline const char *const LanguageKey = "Spelling Language";

// Checks the document, or the selection when two or more characters are selected,
// and reports the words replaced.
void SpellCheck(frmMainText &w);

// Creates the spelling control's helpers of the window and connects the commands.
void connectSpellingCommands(frmMainText &w);

SpellUnderline *underline(frmMainText &w);

// Puts up to five suggestions, "Ignore All", "Add to Dictionary" and a separator
// above the menu's items when the point (Text1's viewport) is on an underlined
// word. Returns the items added, for the caller to delete after the menu closes.
QList<QAction *> addSuggestionItems(frmMainText &w, QMenu &menu, const QPoint &viewportPos);

} // namespace spelling
