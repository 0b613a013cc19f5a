/*
 * A modeless Find or Replace dialog over a RichTextBox. The constructor builds the fields, options
 * and buttons for one of the two modes, and each search button turns the options into flags and
 * hands them, with the texts, to modFindReplace::HandleFindReplace. Replace mode adds the
 * replacement field and two buttons and drops the direction group. showOverDocument places and
 * shows the dialog; done returns focus to the document control.
 */
#include "search/frmFindReplace.h"

#include "platform/RichTextBox.h"
#include "search/modFindReplace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmFindReplace::frmFindReplace(QWidget *owner, RichTextBox &target, UserDialogs &dialogs, int flags,
                               const QString &find, bool replaceMode, const QString &replacement)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint)
    , m_target(&target)
    , m_dialogs(dialogs)
    , m_replaceMode(replaceMode)
{
    // The dialog deletes itself once closed, and stays modeless so the document can be used while
    // it is open.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmFindReplace"));
    setWindowTitle(replaceMode ? QStringLiteral("Replace") : QStringLiteral("Find"));
    setModal(false);

    auto *grid = new QGridLayout;
    auto addField = [&](int row, const QString &caption, QLineEdit *&field) {
        auto *label = new QLabel(caption, this);
        field = new QLineEdit(this);
        // Each field is capped at the search module's maximum find length.
        field->setMaxLength(modFindReplace::kMaxFindLength);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1, 1, 2);
    };
    addField(0, QStringLiteral("Find what:"), txtFind);
    if (replaceMode)
        addField(1, QStringLiteral("Replace with:"), txtReplace);

    chkWholeWord = new QCheckBox(QStringLiteral("Match whole word only"), this);
    chkMatchCase = new QCheckBox(QStringLiteral("Match case"), this);
    chkWholeWord->setChecked(flags & FR_WHOLEWORD);
    chkMatchCase->setChecked(flags & FR_MATCHCASE);
    auto *boxes = new QVBoxLayout;
    boxes->addStretch(1);
    boxes->addWidget(chkWholeWord);
    boxes->addWidget(chkMatchCase);
    // In Replace mode the replacement field takes row 1, pushing the check boxes to row 2.
    const int boxRow = replaceMode ? 2 : 1;
    grid->addLayout(boxes, boxRow, 0, 1, 2);
    if (!replaceMode) {
        fraDirection = new QGroupBox(QStringLiteral("Direction"), this);
        optUp = new QRadioButton(QStringLiteral("Up"), fraDirection);
        optDown = new QRadioButton(QStringLiteral("Down"), fraDirection);
        (flags & FR_DOWN ? optDown : optUp)->setChecked(true);
        auto *dir = new QHBoxLayout(fraDirection);
        dir->addWidget(optUp);
        dir->addWidget(optDown);
        grid->addWidget(fraDirection, boxRow, 2);
    }

    auto *buttons = new QVBoxLayout;
    auto addButton = [&](const QString &caption) {
        auto *b = new QPushButton(caption, this);
        // No button becomes default by taking the focus, so Enter always presses Find Next.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    cmdFindNext = addButton(QStringLiteral("Find Next"));
    cmdFindNext->setDefault(true);
    if (replaceMode) {
        cmdReplace = addButton(QStringLiteral("Replace"));
        cmdReplaceAll = addButton(QStringLiteral("Replace All"));
    }
    cmdCancel = addButton(QStringLiteral("Cancel"));
    buttons->addStretch(1);

    auto *top = new QHBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(buttons);
    // The dialog keeps the size its layout needs and cannot be resized.
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdFindNext, &QPushButton::clicked, this, [this] { notify(FR_FINDNEXT); });
    if (cmdReplace) connect(cmdReplace, &QPushButton::clicked, this, [this] { notify(FR_REPLACE); });
    if (cmdReplaceAll) connect(cmdReplaceAll, &QPushButton::clicked, this, [this] { notify(FR_REPLACEALL); });
    // Cancel goes through reject and so through done below.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(txtFind, &QLineEdit::textChanged, this, &frmFindReplace::updateButtons);

    // The texts are set after the textChanged connection; updateButtons is also called directly so
    // the buttons match the field even when setText changes nothing.
    txtFind->setText(find);
    if (txtReplace) txtReplace->setText(replacement);
    updateButtons();
}

int frmFindReplace::currentFlags() const
{
    int flags = 0;
    // The Replace dialog has no direction: it always searches down.
    if (m_replaceMode || (optDown && optDown->isChecked())) flags |= FR_DOWN;
    if (chkWholeWord->isChecked()) flags |= FR_WHOLEWORD;
    if (chkMatchCase->isChecked()) flags |= FR_MATCHCASE;
    return flags;
}

void frmFindReplace::updateButtons()
{
    // Nothing to search for: as the platform dialog does, nothing to press.
    const bool any = !txtFind->text().isEmpty();
    // The Replace buttons are null in Find mode and skipped.
    for (QPushButton *b : {cmdFindNext, cmdReplace, cmdReplaceAll})
        if (b) b->setEnabled(any);
}

void frmFindReplace::notify(int buttonFlag)
{
    // With no target a press does nothing.
    if (!m_target) return;
    // Find mode passes an empty replacement.
    modFindReplace::HandleFindReplace(*m_target, m_dialogs, currentFlags() | buttonFlag, txtFind->text(),
                                      txtReplace ? txtReplace->text() : QString());
}

void frmFindReplace::showOverDocument()
{
    // The size must be final before frameGeometry is read.
    adjustSize();
    if (m_target) {
        // The top right corner of the document hides the least of the text.
        const QWidget *area = m_target->viewport();
        const QPoint corner = area->mapToGlobal(QPoint(area->width(), 0));
        // The dialog's right edge meets the viewport's right edge, and its top the viewport's top.
        move(corner.x() - frameGeometry().width(), corner.y());
    }
    show();
    raise();
    activateWindow();
    txtFind->setFocus(Qt::OtherFocusReason);
    // The find text is selected so typing replaces it.
    txtFind->selectAll();
}

void frmFindReplace::done(int result)
{
    // A guard taken before QDialog::done, which closes the dialog, is checked after it, so focus
    // goes back to the document control only if it still exists.
    QPointer<RichTextBox> target = m_target;
    QDialog::done(result);
    if (target) {
        target->activateWindow();
        target->setFocus(Qt::OtherFocusReason);
    }
}
