/*
 * Shows the tab stops of the selection as text entries in inches or centimetres, lets the user add
 * typed positions, remove one or clear all, and on OK writes the list back. The constructor builds
 * the controls and then fills the list from the selection, so the list and the Clear All button
 * must exist before readSelection runs. Entries read from the paragraph keep their exact stop in
 * item data, while typed entries carry only their text and are turned into twips by OK. The list
 * is kept in character code order by sortedRow on every insert.
 */
#include "editing/frmTabs.h"

#include "appearance/ZurorButton.h"
#include "editing/frmParagraph.h"
#include "platform/UserDialogs.h"
#include "settings/NumberText.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QValidator>

#include <cmath>

namespace tabrules {

namespace {
double perUnit(int measureUnit) { return measureUnit == 1 ? 1440.0 / 2.54 : 1440.0; }

QString withMark(const QString &number, int measureUnit)
{
    if (measureUnit != 1) return number + QStringLiteral(" \"");
    const QString entry = number + QStringLiteral(" cm");
    return entry.size() < 8 ? QLatin1Char('0') + entry : entry;
}
} // namespace

QString entryText(int twips, int measureUnit)
{
    // Single precision, then hundredths with halves to the even neighbour.
    float v = float(measureUnit == 1 ? twips / 1440.0 * 2.54 : twips / 1440.0);
    // The default rounding mode rounds halves to the even hundredth; 'g' with 7 digits then hides
    // the float's binary noise, so 720 twips in cm, 1.2699999…, prints as "1.27".
    v = float(std::nearbyint(double(v) * 100) / 100);
    QString number = QString::number(double(v), 'g', 7);
    // A small negative stop such as -1 twip rounds to -0, shown as "0".
    if (number == QLatin1String("-0")) number = QStringLiteral("0");
    return withMark(number, measureUnit);
}

QString typedEntry(const QString &typed, int measureUnit) { return withMark(typed, measureUnit); }

bool acceptsSet(const QString &typed)
{
    const double v = numbertext::leadingNumber(typed);
    // The same 0.1 to 22 range applies whatever the unit.
    return v >= 0.1 && v <= 22;
}

int entryTwips(const QString &entry, int measureUnit)
{
    // `01.27 cm` reads "01.27", and 1.27 × 1440 / 2.54 gives about 720 twips; a value toInt32
    // gives nothing for becomes 0.
    const double v = numbertext::leadingNumber(entry.section(QLatin1Char(' '), 0, 0)) * perUnit(measureUnit);
    return numbertext::toInt32(v).value_or(0);
}

int sortedRow(const QStringList &entries, const QString &entry)
{
    int row = 0;
    while (row < entries.size() && QString::compare(entries[row], entry, Qt::CaseSensitive) <= 0) ++row;
    return row;
}

bool boxTextAllowed(const QString &text)
{
    // Empty text passes, because the loop never runs; several dots or minus signs also pass.
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-')) return false;
    return true;
}

} // namespace tabrules

using namespace tabrules;

namespace {

// A paste or drop is taken whole or not at all.
class NumbersOnly : public QValidator
{
public:
    using QValidator::QValidator;
    // Returning only Acceptable or Invalid, never Intermediate, makes the line edit refuse any
    // edit that would leave a disallowed character.
    State validate(QString &input, int &) const override { return boxTextAllowed(input) ? Acceptable : Invalid; }
};

QAbstractButton *makeButton(const QString &caption, QWidget *parent)
{
    auto *b = new ZurorButton(caption, parent);
    b->setButtonStyle(7);
    b->setColorButtonUp(QColor(80, 153, 233));
    b->setColorButtonHover(QColor(144, 192, 255));
    b->setColorButtonDown(QColor(80, 153, 233));
    b->setColorBright(QColor(176, 237, 255));
    return b;
}

// Geometry is given in twips and converted to pixels at the text box's scale, rounded to the
// nearest pixel.
int px(int twips) { return qRound(twips / RichTextBox::twipsPerPixel()); }
QRect twipsRect(int left, int top, int width, int height) { return QRect(px(left), px(top), px(width), px(height)); }

} // namespace

frmTabs::frmTabs(RichTextBox &text1, UserDialogs &dialogs, int measureUnit, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_text1(text1)
    , m_dialogs(dialogs)
    , m_measureUnit(measureUnit == 1 ? 1 : 0)
{
    setWindowTitle(QStringLiteral("® Quillet! - Tabs..."));
    buildControls();
    readSelection();
}

void frmTabs::buildControls()
{
    setFixedSize(px(4200), px(3030));
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    fraTabs = new QGroupBox(QStringLiteral("Tab stop positions"), this);
    fraTabs->setGeometry(twipsRect(180, 120, 2655, 2655));
    Text1 = new QLineEdit(fraTabs);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Tab stop position"));
    Text1->setGeometry(twipsRect(120, 300, 2355, 315));
    Text1->setValidator(new NumbersOnly(Text1));
    Text1->installEventFilter(this);
    List1 = new QListWidget(fraTabs);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setAccessibleName(QStringLiteral("Tab stops"));
    List1->setGeometry(twipsRect(120, 600, 2355, 1425));
    List1->installEventFilter(this);
    cmdSet = makeButton(QStringLiteral("Set"), fraTabs);
    cmdSet->setGeometry(twipsRect(240, 2160, 1035, 315));
    cmdClear = makeButton(QStringLiteral("Clear"), fraTabs);
    cmdClear->setGeometry(twipsRect(1440, 2160, 1035, 315));
    // Set is enabled by the textChanged handler below once the box has text; Clear is enabled by
    // the focus handling in eventFilter.
    cmdSet->setEnabled(false);
    cmdClear->setEnabled(false);

    cmdOk = makeButton(QStringLiteral("OK"), this);
    cmdOk->setGeometry(twipsRect(3000, 300, 1095, 375));
    cmdCancel = makeButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(twipsRect(3000, 960, 1095, 375));
    cmdClearAll = makeButton(QStringLiteral("Clear All"), this);
    cmdClearAll->setGeometry(twipsRect(3000, 1620, 1095, 375));
    cmdClearAll->setEnabled(false);

    connect(Text1, &QLineEdit::textChanged, this, [this](const QString &t) { cmdSet->setEnabled(!t.isEmpty()); });
    connect(cmdSet, &QAbstractButton::clicked, this, &frmTabs::Set);
    connect(cmdClear, &QAbstractButton::clicked, this, &frmTabs::Clear);
    connect(cmdClearAll, &QAbstractButton::clicked, this, &frmTabs::ClearAll);
    connect(cmdOk, &QAbstractButton::clicked, this, &frmTabs::Ok);
    connect(cmdCancel, &QAbstractButton::clicked, this, &QDialog::reject);

    setTabOrder(Text1, List1);
    setTabOrder(List1, cmdSet);
    setTabOrder(cmdSet, cmdClear);
    setTabOrder(cmdClear, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    setTabOrder(cmdCancel, cmdClearAll);
    Text1->setFocus();
}

void frmTabs::readSelection()
{
    // When there is no stop list, the list stays empty and Clear All stays disabled.
    const std::optional<QList<TabStop>> stops = m_text1.SelTabStops();
    if (!stops) return;
    if (!stops->isEmpty()) cmdClearAll->setEnabled(true);
    for (const TabStop &t : *stops) addEntry(entryText(t.twips, m_measureUnit), t);
}

void frmTabs::addEntry(const QString &entry, const std::optional<TabStop> &fromParagraph)
{
    auto *item = new QListWidgetItem(entry);
    // An entry read from the paragraph writes its own stop back, exact and with its kind.
    if (fromParagraph) {
        // Without this the shown text would be reparsed: 100 twips shows as 0.07 inch, which reads
        // back as 100.8 twips, and the stop's kind, delimiter and leader would be lost.
        item->setData(Qt::UserRole + 1, fromParagraph->twips);
        item->setData(Qt::UserRole + 2, int(fromParagraph->type));
        item->setData(Qt::UserRole + 3, fromParagraph->delimiter);
        item->setData(Qt::UserRole + 4, fromParagraph->leader);
    }
    List1->insertItem(sortedRow(entries(), entry), item);
}

QStringList frmTabs::entries() const
{
    QStringList out;
    for (int i = 0; i < List1->count(); ++i) out.append(List1->item(i)->text());
    return out;
}

bool frmTabs::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == Text1) cmdClear->setEnabled(false);
        // Clear can act only while the list has focus and holds entries.
        if (watched == List1) cmdClear->setEnabled(List1->count() > 0);
    }
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        // Enter runs Set; a character other than a digit, "." or "-" is swallowed with a message.
        // A true result stops the key from reaching the box.
        if (paragraphrules::handleNumberKey(static_cast<QKeyEvent *>(event), m_dialogs, this, [this] { Set(); }))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmTabs::Set()
{
    const QString typed = Text1->text();
    if (!acceptsSet(typed)) {
        m_dialogs.message(this, QStringLiteral("Measurement must be between 0.1 and 22."),
                          QStringLiteral("Tab set error!"), MsgIcon::Information, MsgButtons::Ok);
        // Selecting the bad text lets the next keystroke replace it.
        Text1->selectAll();
    } else if (List1->count() >= RichTextBox::kMaxTabStops) {
        QApplication::beep();
    } else {
        addEntry(typedEntry(typed, m_measureUnit), std::nullopt);
        cmdClearAll->setEnabled(true);
        // Clearing the box also disables Set through the textChanged handler.
        Text1->clear();
    }
    // Focus returns to the box in every branch, and its FocusIn event disables Clear again.
    Text1->setFocus();
}

void frmTabs::Clear()
{
    const QList<QListWidgetItem *> picked = List1->selectedItems();
    // Only the first selected entry goes. takeItem hands the item back to the caller, so it is
    // deleted here.
    if (!picked.isEmpty()) delete List1->takeItem(List1->row(picked.first()));
    Text1->setFocus();
}

void frmTabs::ClearAll()
{
    List1->clear();
    cmdClearAll->setEnabled(false);
    Text1->clear();
    Text1->setFocus();
}

void frmTabs::Ok()
{
    QList<TabStop> stops;
    // Stops are written in list order, which is character code order.
    for (int i = 0; i < List1->count(); ++i) {
        const QListWidgetItem *item = List1->item(i);
        TabStop t;
        const QVariant own = item->data(Qt::UserRole + 1);
        if (own.isValid()) {
            t.twips = own.toInt();
            t.type = QTextOption::TabType(item->data(Qt::UserRole + 2).toInt());
            t.delimiter = item->data(Qt::UserRole + 3).value<QChar>();
            t.leader = item->data(Qt::UserRole + 4).value<QChar>();
        } else {
            // A typed entry gets only its position; its other fields keep TabStop's defaults.
            t.twips = entryTwips(item->text(), m_measureUnit);
        }
        stops.append(t);
    }
    m_text1.setSelTabStops(stops);
    accept();
}

void ShowTabsDialog(RichTextBox &text1, UserDialogs &dialogs, int measureUnit, QWidget *parent)
{
    frmTabs dlg(text1, dialogs, measureUnit, parent);
    // The result is not used; Cancel rejects without writing anything to the selection.
    dlg.exec();
}
