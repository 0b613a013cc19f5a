#pragma once
// Go to line: a small modal dialog that shows the caret's line and moves the caret
// to the start of the line the user enters. Lines are laid-out lines, so a wrapped
// paragraph counts as several.

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class RichTextBox;
class UserDialogs;
class ZurorButton;

namespace gotorules {

// The 0-based line a typed text asks for: its leading number minus 1, halves to
// even; -1 is the caret's own line. Nothing for a text without a number, a line
// below -1 or one beyond the integer range.
std::optional<int> requestedLine(const QString &text);

} // namespace gotorules

class frmGoto : public QDialog
{
    Q_OBJECT
public:
    // Placed at the main window's left edge, level with the document's top.
    frmGoto(RichTextBox &text1, UserDialogs &dialogs, QWidget *mainWindow);

    // Moves the caret to the line asked for and closes; a line that does not exist is
    // reported and the dialog stays open.
    void Okay();

    QLabel *Label1 = nullptr;
    QLineEdit *txtGoto = nullptr;
    ZurorButton *cmdOkay = nullptr;
    ZurorButton *cmdCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RichTextBox &m_text1;
    UserDialogs &m_dialogs;
};

// Menu Edit > "Go To....": true when the caret moved.
bool ShowGotoDialog(RichTextBox &text1, UserDialogs &dialogs, QWidget *mainWindow);
