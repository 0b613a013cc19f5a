#pragma once
// The Tabs dialog: lists the tab stops of the paragraph at the caret in the
// ruler's unit, lets the user add, remove and clear entries, and writes them
// back on OK.

#include <QDialog>
#include <QList>
#include <QString>

#include "platform/RichTextBox.h"

class QAbstractButton;
class QGroupBox;
class QLineEdit;
class QListWidget;
class UserDialogs;

namespace tabrules {

// A stop as the list shows it: 720 -> `0.5 "` in inches, `01.27 cm` in centimetres.
QString entryText(int twips, int measureUnit);
// What "Set" adds for the typed text, as typed: "1.50" -> `1.50 "`, "1.5" in cm -> `01.5 cm`.
QString typedEntry(const QString &typed, int measureUnit);
// "Set" takes 0.1 to 22, in either unit.
bool acceptsSet(const QString &typed);
// The twips OK writes for an entry: its number before the first blank.
int entryTwips(const QString &entry, int measureUnit);
// Where an entry goes in a list kept in character code order, never locale collation.
int sortedRow(const QStringList &entries, const QString &entry);
// Text the box may hold: digits, ".", "-" only; a paste with anything else is refused whole.
bool boxTextAllowed(const QString &text);

} // namespace tabrules

class frmTabs : public QDialog
{
    Q_OBJECT
public:
    // Reads the selection's stops at once. measureUnit: 0 inches, 1 centimetres.
    frmTabs(RichTextBox &text1, UserDialogs &dialogs, int measureUnit, QWidget *parent = nullptr);

    void Set();        // "Set"
    void Clear();      // "Clear"
    void ClearAll();   // "Clear All"
    void Ok();         // "OK": writes the stops and closes

    QStringList entries() const;

    QGroupBox *fraTabs = nullptr;
    QLineEdit *Text1 = nullptr;
    QListWidget *List1 = nullptr;
    QAbstractButton *cmdSet = nullptr;
    QAbstractButton *cmdClear = nullptr;
    QAbstractButton *cmdOk = nullptr;
    QAbstractButton *cmdCancel = nullptr;
    QAbstractButton *cmdClearAll = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void readSelection();
    void addEntry(const QString &entry, const std::optional<TabStop> &fromParagraph);

    RichTextBox &m_text1;
    UserDialogs &m_dialogs;
    int m_measureUnit;
};

// Format > "Tabs..." and the right click on a tab marker: the dialog, modal over parent.
// The caller redraws the tab markers afterwards, whichever way it closed.
void ShowTabsDialog(RichTextBox &text1, UserDialogs &dialogs, int measureUnit, QWidget *parent);
