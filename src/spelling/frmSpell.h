#pragma once
// The spelling dialog: the word not found, shown in its sentence, with
// suggestions, the dictionary language and the six buttons. It stays up while a
// check runs and answers one word at a time.

#include "platform/SpellDialogDriver.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmSpell : public QDialog
{
    Q_OBJECT
public:
    explicit frmSpell(QWidget *parent = nullptr);

    void showPrompt(const SpellPrompt &prompt);
    std::optional<SpellAnswer> answer;

    QLabel *lblNotInDictionary = nullptr;
    QLineEdit *txtChangeTo = nullptr;
    QListWidget *lstSuggestions = nullptr;
    QComboBox *cboLanguage = nullptr;
    QPushButton *cmdIgnore = nullptr;
    QPushButton *cmdIgnoreAll = nullptr;
    QPushButton *cmdChange = nullptr;
    QPushButton *cmdChangeAll = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdCancel = nullptr;

signals:
    void answered();

protected:
    void reject() override;

private:
    void give(SpellAnswer::Action action);
    void moveOff(const QRect &avoid);
    bool m_filling = false;
};

// The real dialog behind the spelling control's interface.
class frmSpellDriver : public SpellDialogDriver
{
public:
    ~frmSpellDriver() override;
    SpellAnswer ask(QWidget *parent, const SpellPrompt &prompt) override;
    void done() override;

private:
    QPointer<frmSpell> m_dialog;
};
