/*
 * Symbol picker: a 24 by 10 grid whose cells map to codes from 32 upward, ten per row, each
 * showing the character the plain-text decoder gives for that byte, drawn in the family chosen in
 * the font box. Clicking a cell or moving the current cell shows its Alt keystroke. Insert, a
 * double click, or Return/Enter on the grid puts the current cell's character into the editor's
 * selection in the box's font as one undo step, and the dialog stays open. ShowSymbolsDialog shows
 * a wait cursor only while the dialog is built, then runs it modally and refocuses the editor.
 */
#include "insertion/frmSymbols.h"

#include "document/FileIO.h"
#include "platform/RichTextBox.h"
#include "rtf/RtfModel.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>

namespace symbolrules {

std::optional<int> cellCode(int row, int column)
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return std::nullopt;
    // Ten codes per row from 32: row 3, column 5 gives 32 + 30 + 5 = 67. Row 22 reaches 255 at
    // column 3, so its columns 4 to 9 and all of row 23 (262 and up) are empty cells.
    const int code = 32 + 10 * row + column;
    if (code > 255) return std::nullopt;
    return code;
}

QString characterOf(int code)
{
    // The program's one Windows-1252 table: the decoder reads every byte as it.
    static const QString all = [] {
        QByteArray bytes;
        for (int b = 32; b <= 255; ++b) bytes.append(char(b));
        return fileio::decodePlainText(bytes).text;
    }();
    // The size check keeps indexes aligned with codes: if the decoder did not return exactly one
    // character per byte, every code yields an empty string.
    if (code < 32 || code > 255 || all.size() != 224) return {};
    return all.mid(code - 32, 1);
}

QString keystrokeText(int code)
{
    // The "0" prefix starts at 127, so 126 gives " Alt+126 " and 127 gives " Alt+0127 ".
    return (code < 127 ? QStringLiteral(" Alt+") : QStringLiteral(" Alt+0")) + QString::number(code)
           + QLatin1Char(' ');
}

} // namespace symbolrules

namespace {
int px(int twips)
{
    return int(rtf::twipsToPx(twips) + 0.5);
}

// The selection's font; over mixed fonts, its first character's.
QString selectionFont(const RichTextBox &text1)
{
    // A non-empty font name for the selection is taken as is; only a missing or empty one falls
    // through to reading the text's format.
    if (const std::optional<QString> name = text1.SelFontName(); name && !name->isEmpty()) return *name;
    const QTextCursor sel = text1.textCursor();
    QTextCursor first(text1.document());
    first.setPosition(sel.selectionStart());
    // A cursor's char format is that of the character before it, so stepping one character past
    // the selection start reads the first selected character's format.
    first.movePosition(QTextCursor::NextCharacter);
    const QString family = first.charFormat().fontFamilies().toStringList().value(0);
    // The first family of that format, or the document's default family when the format names
    // none.
    return family.isEmpty() ? text1.document()->defaultFont().family() : family;
}
} // namespace

frmSymbols::frmSymbols(RichTextBox &text1, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                              | Qt::MSWindowsFixedSizeDialogHint)
    , m_text1(text1)
{
    setObjectName(QStringLiteral("frmSymbols"));
    setWindowTitle(QStringLiteral("Insert Symbols and Characters... - ® Quillet Word Processor!"));
    setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 8));
    QFont client = font();
    // Only the point size changes here, so the family set just before is kept.
    client.setPointSizeF(8.25);
    setFont(client);
    setFixedSize(px(7800), px(5700));
    // Placed relative to the main window's position; without a main window Qt chooses the place.
    if (mainWindow) move(mainWindow->pos() + QPoint(px(1800), px(300)));

    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPointSizeF(9.75);
    labelFont.setBold(true);
    Label1_0 = new QLabel(QStringLiteral("Font:"), this);
    Label1_0->setFont(labelFont);
    Label1_0->setGeometry(px(120), px(150), px(600), px(255));
    cboFont = new QComboBox(this);
    cboFont->setGeometry(px(720), px(100), px(3000), px(315));
    Label1_0->setBuddy(cboFont);
    Label1_2 = new QLabel(QStringLiteral("Keystroke:"), this);
    Label1_2->setFont(labelFont);
    Label1_2->setGeometry(px(3900), px(150), px(1100), px(255));
    lblKeyStroke = new QLabel(this);
    lblKeyStroke->setAlignment(Qt::AlignCenter);
    lblKeyStroke->setFrameShape(QFrame::Box);
    lblKeyStroke->setAutoFillBackground(true);
    QPalette white = lblKeyStroke->palette();
    white.setColor(QPalette::Window, Qt::white);
    lblKeyStroke->setPalette(white);
    lblKeyStroke->setGeometry(px(5040), px(100), px(1200), px(315));

    Grid1 = new QTableWidget(symbolrules::kRows, symbolrules::kColumns, this);
    Grid1->setGeometry(px(120), px(540), px(7560), px(4200));
    Grid1->horizontalHeader()->hide();
    Grid1->verticalHeader()->hide();
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setAccessibleName(QStringLiteral("Symbols"));
    // Ten columns of 720 twips take 7200 of the grid's 7560-twip width.
    for (int c = 0; c < symbolrules::kColumns; ++c) Grid1->setColumnWidth(c, px(720));
    for (int r = 0; r < symbolrules::kRows; ++r)
        for (int c = 0; c < symbolrules::kColumns; ++c) {
            const std::optional<int> code = symbolrules::cellCode(r, c);
            // Cells without a code get no item, so they show nothing and cannot be inserted.
            if (!code) continue;
            auto *item = new QTableWidgetItem(symbolrules::characterOf(*code));
            item->setTextAlignment(Qt::AlignCenter);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            Grid1->setItem(r, c, item);
        }
    Grid1->installEventFilter(this);

    cmdInsert = new QPushButton(QStringLiteral("Insert"), this);
    cmdInsert->setGeometry(px(6360), px(4860), px(1300), px(375));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setGeometry(px(6360), px(5280), px(1300), px(375));
    Label2 = new QLabel(QStringLiteral("Click on desired symbol.  Click Insert or double click symbol to insert in "
                                       "text.  Click on Close button to exit."),
                        this);
    Label2->setWordWrap(true);
    Label2->setGeometry(px(120), px(4860), px(6100), px(700));

    // The font list sorted as the format bar's; the selection's font shown even when
    // it is an alias the list lacks, so Insert keeps it.
    QStringList families;
    for (const QString &f : QFontDatabase::families())
        if (!f.isEmpty()) families << f;
    const QString current = selectionFont(text1);
    if (!families.contains(current)) families << current;
    // Sorted before removeDuplicates so the list matches the format bar's order with each family
    // once.
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    cboFont->addItems(families);
    // The current family is always in the list, since it was appended above when missing.
    cboFont->setCurrentIndex(cboFont->findText(current));
    QFont gridFont = Grid1->font();
    gridFont.setFamily(current);
    Grid1->setFont(gridFont);
    Grid1->setCurrentCell(0, 0);

    // activated fires only on a user choice, not on the setCurrentIndex above; focus returns to
    // the grid so Enter inserts straight away.
    connect(cboFont, &QComboBox::activated, this, [this](int i) { PickFont(cboFont->itemText(i)); });
    connect(Grid1, &QTableWidget::cellClicked, this, &frmSymbols::showKeystroke);
    // The previous row and column that currentCellChanged also sends are dropped.
    connect(Grid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { showKeystroke(row, column); });
    connect(Grid1, &QTableWidget::cellDoubleClicked, this, [this] { InsertCurrent(); });
    connect(cmdInsert, &QAbstractButton::clicked, this, &frmSymbols::InsertCurrent);
    connect(cmdClose, &QAbstractButton::clicked, this, &QDialog::reject);
    // The keystroke stays empty until the user chooses a cell.
    lblKeyStroke->clear();
}

void frmSymbols::PickFont(const QString &family)
{
    QFont f = Grid1->font();
    f.setFamily(family);
    Grid1->setFont(f);
    Grid1->viewport()->update();
    Grid1->setFocus(Qt::OtherFocusReason);
}

void frmSymbols::showKeystroke(int row, int column)
{
    // An empty cell leaves the label as it was.
    if (const std::optional<int> code = symbolrules::cellCode(row, column))
        lblKeyStroke->setText(symbolrules::keystrokeText(*code));
}

void frmSymbols::InsertCurrent()
{
    // The grid's current cell decides, not its selection; with no current cell the row and column
    // are -1 and cellCode gives nothing.
    const std::optional<int> code = symbolrules::cellCode(Grid1->currentRow(), Grid1->currentColumn());
    // An empty cell inserts nothing rather than deleting the selection.
    if (!code) return;
    // The font and the character are one undo step.
    QTextCursor block(m_text1.document());
    block.beginEditBlock();
    // The font box's text is used as is, which can be an alias the font database lacks, as kept by
    // the constructor.
    m_text1.setSelFontName(cboFont->currentText());
    m_text1.setSelText(symbolrules::characterOf(*code));
    block.endEditBlock();
}

bool frmSymbols::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is consumed, so Enter inserts and the dialog stays open.
            InsertCurrent();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowSymbolsDialog(RichTextBox &text1, QWidget *mainWindow)
{
    // Collecting the font families is what the wait cursor covers; it is restored before exec so
    // it does not stay up while the dialog waits.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    frmSymbols dlg(text1, mainWindow);
    QGuiApplication::restoreOverrideCursor();
    dlg.exec();
    text1.setFocus();
}
