#pragma once
// The Find and Replace dialog: modeless, a child of the main window so it stays
// above it. Each button sends one notification to modFindReplace.

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RichTextBox;
class UserDialogs;

class frmFindReplace : public QDialog
{
    Q_OBJECT
public:
    // flags: FR_DOWN, FR_WHOLEWORD and FR_MATCHCASE set the direction and the boxes.
    frmFindReplace(QWidget *owner, RichTextBox &target, UserDialogs &dialogs, int flags, const QString &find,
                   bool replaceMode, const QString &replacement);

    bool replaceMode() const { return m_replaceMode; }
    // The flags a button press sends, without the button's own bit.
    int currentFlags() const;
    // Shows the dialog at the top right of the document, focus in the find field.
    void showOverDocument();

    QLineEdit *txtFind = nullptr;
    QLineEdit *txtReplace = nullptr;       // Replace dialog only
    QCheckBox *chkWholeWord = nullptr;
    QCheckBox *chkMatchCase = nullptr;
    QGroupBox *fraDirection = nullptr;     // Find dialog only
    QRadioButton *optUp = nullptr;
    QRadioButton *optDown = nullptr;
    QPushButton *cmdFindNext = nullptr;
    QPushButton *cmdReplace = nullptr;     // Replace dialog only
    QPushButton *cmdReplaceAll = nullptr;  // Replace dialog only
    QPushButton *cmdCancel = nullptr;

public slots:
    void done(int result) override;

private:
    void notify(int buttonFlag);
    void updateButtons();

    QPointer<RichTextBox> m_target;
    UserDialogs &m_dialogs;
    bool m_replaceMode;
};
