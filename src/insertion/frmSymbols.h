#pragma once
// Insert > "Symbols/Character...": the characters 32 to 255 of Windows-1252 in a
// grid, drawn in a font the user picks; the chosen one replaces the selection in
// that font. The dialog stays open for more.

#include <QDialog>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class RichTextBox;

namespace symbolrules {

constexpr int kRows = 24;
constexpr int kColumns = 10;

// The Windows-1252 code a grid cell holds; nothing past 255.
std::optional<int> cellCode(int row, int column);
// That code's character, as the plain-text decoder reads the byte.
QString characterOf(int code);
// " Alt+65 " below 127, " Alt+0174 " from 127 on.
QString keystrokeText(int code);

} // namespace symbolrules

class frmSymbols : public QDialog
{
    Q_OBJECT
public:
    frmSymbols(RichTextBox &text1, QWidget *mainWindow = nullptr);

    // The current cell's character replaces the selection, in the font box's font.
    void InsertCurrent();
    void PickFont(const QString &family);

    QLabel *Label1_0 = nullptr;   // "Font:"
    QComboBox *cboFont = nullptr;
    QLabel *Label1_2 = nullptr;   // "Keystroke:"
    QLabel *lblKeyStroke = nullptr;
    QPushButton *cmdInsert = nullptr;
    QPushButton *cmdClose = nullptr;
    QTableWidget *Grid1 = nullptr;
    QLabel *Label2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showKeystroke(int row, int column);

    RichTextBox &m_text1;
};

void ShowSymbolsDialog(RichTextBox &text1, QWidget *mainWindow);
