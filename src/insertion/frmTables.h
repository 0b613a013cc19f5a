#pragma once
// Insert > "Table...": the size of an empty table, checked field by field, and the
// widths of its columns.

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UserDialogs;
class ZurorButton;

namespace tablerules {

constexpr int kMaxCells = 22;       // rows and columns the dialog allows
constexpr double kMinWidth = 0.25;  // inches
constexpr double kMaxWidth = 12;

bool countInRange(const QString &text);   // a Rows or Columns field
bool widthInRange(const QString &text);   // the Col Width field or a "..." answer
// A Rows or Columns field's value as OK takes it: the leading number, halves to even.
int countOf(const QString &text);

} // namespace tablerules

// What the dialog leaves for the Table command; the widths live as long as the program.
struct TableValues {
    int rows = 0;
    int columns = 0;
    bool centered = false;
    std::array<std::optional<double>, tablerules::kMaxCells> widths{}; // twips; entry i is column i + 1
};

class frmTables : public QDialog
{
    Q_OBJECT
public:
    // Sets dialogCancelled; only OK clears it.
    frmTables(UserDialogs &dialogs, TableValues &values, bool &dialogCancelled, QWidget *parent = nullptr);

    void Okay();
    void SetWidths();   // "..."

    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *txtRows = nullptr;
    QLineEdit *txtCol = nullptr;
    QLineEdit *txtWidth = nullptr;
    ZurorButton *cmdSetWidth = nullptr;
    QCheckBox *chkCenter = nullptr;
    QPushButton *cmdOkay = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool checkField(QLineEdit *field);   // false (message, reset, focus back) when out of range
    void applyWidthField();              // entries 1..columns take the width field's value

    UserDialogs &m_dialogs;
    TableValues &m_values;
    bool &m_cancelled;
    bool m_checking = false;
};
