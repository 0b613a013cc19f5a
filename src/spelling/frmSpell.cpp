/*
 * Builds the modal spell check dialog and the driver that puts one question to it at a time.
 * showPrompt fills the dialog for one unknown word. Each button, a double click on a suggestion,
 * Escape, the close box and a language choice store a SpellAnswer and emit answered.
 * frmSpellDriver::ask makes the dialog on first use, shows the prompt, and unless an answer is
 * already there, runs a local event loop until answered or until the dialog is destroyed. done
 * hides the dialog and schedules its deletion, so the next ask builds a new one.
 */
#include "spelling/frmSpell.h"

#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frmSpell::frmSpell(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSpell"));
    setWindowTitle(QStringLiteral("Spell Check"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *grid = new QGridLayout(this);
    auto *lblWord = new QLabel(QStringLiteral("Not in Dictionary:"), this);
    lblNotInDictionary = new QLabel(this);
    lblNotInDictionary->setObjectName(QStringLiteral("lblNotInDictionary"));
    lblNotInDictionary->setTextFormat(Qt::RichText);
    lblNotInDictionary->setWordWrap(true);
    lblNotInDictionary->setFrameShape(QFrame::StyledPanel);
    lblNotInDictionary->setMinimumSize(320, 56);
    lblNotInDictionary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblNotInDictionary->setTextInteractionFlags(Qt::NoTextInteraction);
    lblWord->setBuddy(lblNotInDictionary);

    auto *lblChange = new QLabel(QStringLiteral("Change To:"), this);
    txtChangeTo = new QLineEdit(this);
    txtChangeTo->setObjectName(QStringLiteral("txtChangeTo"));
    lblChange->setBuddy(txtChangeTo);

    auto *lblSuggest = new QLabel(QStringLiteral("Suggestions:"), this);
    lstSuggestions = new QListWidget(this);
    lstSuggestions->setObjectName(QStringLiteral("lstSuggestions"));
    lblSuggest->setBuddy(lstSuggestions);

    auto *lblLanguage = new QLabel(QStringLiteral("Dictionary Language:"), this);
    cboLanguage = new QComboBox(this);
    cboLanguage->setObjectName(QStringLiteral("cboLanguage"));
    lblLanguage->setBuddy(cboLanguage);

    // With auto-default off, Enter only triggers the one default button (Change), whatever button
    // has focus.
    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdIgnore = button("cmdIgnore", "Ignore");
    cmdIgnoreAll = button("cmdIgnoreAll", "Ignore All");
    cmdChange = button("cmdChange", "Change");
    cmdChangeAll = button("cmdChangeAll", "Change All");
    cmdAdd = button("cmdAdd", "Add");
    cmdCancel = button("cmdCancel", "Cancel");
    cmdChange->setDefault(true);   // Enter changes

    grid->addWidget(lblWord, 0, 0);
    grid->addWidget(lblNotInDictionary, 1, 0);
    grid->addWidget(lblChange, 2, 0);
    grid->addWidget(txtChangeTo, 3, 0);
    grid->addWidget(lblSuggest, 4, 0);
    grid->addWidget(lstSuggestions, 5, 0);
    grid->addWidget(lblLanguage, 6, 0);
    grid->addWidget(cboLanguage, 7, 0);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdIgnore, cmdIgnoreAll, cmdChange, cmdChangeAll, cmdAdd}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 1, 1, 7, 1);

    connect(cmdIgnore, &QPushButton::clicked, this, [this] { give(SpellAnswer::Ignore); });
    connect(cmdIgnoreAll, &QPushButton::clicked, this, [this] { give(SpellAnswer::IgnoreAll); });
    connect(cmdChange, &QPushButton::clicked, this, [this] { give(SpellAnswer::Change); });
    connect(cmdChangeAll, &QPushButton::clicked, this, [this] { give(SpellAnswer::ChangeAll); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { give(SpellAnswer::Add); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { give(SpellAnswer::Cancel); });
    // The disabled "(no suggestions)" item never reaches the change-to box.
    connect(lstSuggestions, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item->flags() & Qt::ItemIsEnabled) txtChangeTo->setText(item->text());
    });
    connect(lstSuggestions, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // m_filling keeps the list's own clearing and filling in showPrompt from overwriting the
        // change-to text.
        if (item && (item->flags() & Qt::ItemIsEnabled) && !m_filling) txtChangeTo->setText(item->text());
    });
    connect(lstSuggestions, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (!(item->flags() & Qt::ItemIsEnabled)) return;
        txtChangeTo->setText(item->text());
        give(SpellAnswer::Change);
    });
    // activated fires only for the user's choice, not for setCurrentIndex in showPrompt. The
    // answer carries the chosen index into the prompt's languages.
    connect(cboLanguage, &QComboBox::activated, this, [this](int index) {
        if (m_filling) return;
        SpellAnswer a;
        a.action = SpellAnswer::Language;
        a.language = index;
        answer = a;
        emit answered();
    });
}

void frmSpell::give(SpellAnswer::Action action)
{
    SpellAnswer a;
    a.action = action;
    // Every answer carries the change-to text, whether or not its action uses it.
    a.changeTo = txtChangeTo->text();
    answer = a;
    emit answered();
}

void frmSpell::reject()
{
    give(SpellAnswer::Cancel);   // Escape and the close box
}

void frmSpell::showPrompt(const SpellPrompt &p)
{
    m_filling = true;
    // The old answer is cleared so it cannot end the next wait at once.
    answer.reset();
    const QString before = p.context.left(p.wordInContext);
    const QString after = p.context.mid(p.wordInContext + p.word.size());
    lblNotInDictionary->setText(before.toHtmlEscaped() + QStringLiteral("<b><font color=\"#c00000\">")
                                + p.word.toHtmlEscaped() + QStringLiteral("</font></b>") + after.toHtmlEscaped());
    // The suggestions are computed only if the prompt supplies a source for them.
    const QStringList suggestions = p.suggestions ? p.suggestions() : QStringList();
    txtChangeTo->setText(suggestions.isEmpty() ? p.word : suggestions.first());
    lstSuggestions->clear();
    if (suggestions.isEmpty()) {
        auto *none = new QListWidgetItem(QStringLiteral("(no suggestions)"), lstSuggestions);
        none->setFlags(Qt::NoItemFlags);
    } else {
        lstSuggestions->addItems(suggestions);
        lstSuggestions->setCurrentRow(0);
    }
    cboLanguage->clear();
    cboLanguage->addItems(p.languages);
    cboLanguage->setCurrentIndex(p.language);
    // Once something has been changed, the button reads Close.
    cmdCancel->setText(p.changed ? QStringLiteral("Close") : QStringLiteral("Cancel"));
    m_filling = false;
    txtChangeTo->setFocus();
    txtChangeTo->selectAll();
    if (!p.avoid.isEmpty()) moveOff(p.avoid);
}

// Out of the way of the word in the document: below it if there is room, else above.
void frmSpell::moveOff(const QRect &avoid)
{
    // adjustSize first makes the frame reflect the new content before the overlap test.
    adjustSize();
    QRect frame = frameGeometry();
    if (!frame.intersects(avoid.adjusted(-8, -8, 8, 8))) return;
    const QScreen *s = QGuiApplication::screenAt(avoid.center());
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1280, 1024);
    // For example, with the word's bottom at 500, a frame 300 high and the screen's bottom at
    // 1000, y is 524. With the word's bottom at 800, 824 + 300 would pass the bottom, so the
    // dialog goes 24 pixels above the word instead.
    int y = avoid.bottom() + 24;
    if (y + frame.height() > area.bottom()) y = avoid.top() - 24 - frame.height();
    // The max keeps the clamp valid when the dialog is taller or wider than the screen area.
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() - frame.height()));
    const int x = std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() - frame.width()));
    move(x, y);
}

frmSpellDriver::~frmSpellDriver()
{
    delete m_dialog.data();
}

SpellAnswer frmSpellDriver::ask(QWidget *parent, const SpellPrompt &prompt)
{
    // The dialog takes the parent of the first call.
    if (!m_dialog) m_dialog = new frmSpell(parent);
    frmSpell *dlg = m_dialog;
    if (!dlg->isVisible()) dlg->show();
    dlg->showPrompt(prompt);
    dlg->raise();
    dlg->activateWindow();
    // The wait is skipped if an answer already arrived while the dialog was being shown.
    if (!dlg->answer) {
        QEventLoop loop;
        QObject::connect(dlg, &frmSpell::answered, &loop, &QEventLoop::quit);
        // Destroying the dialog also ends the wait, so the loop never outlives it.
        QObject::connect(dlg, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // A default answer comes back when the dialog is gone or gave no answer.
    if (!m_dialog || !m_dialog->answer) return {};
    return *m_dialog->answer;
}

void frmSpellDriver::done()
{
    if (m_dialog) {
        m_dialog->hide();
        // Deletion waits for the event loop, and the cleared pointer makes the next ask build a
        // fresh dialog.
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
}
