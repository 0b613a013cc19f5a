#pragma once
// The Page Setup dialog: paper, orientation, margins in the ruler's unit, header
// and footer templates, and the printer. Okay and Print copy the fields into the
// page setup and the printer and save them; Print also prints.

#include <QDialog>

#include <functional>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class frmMainText;

class frmPageSetup : public QDialog
{
    Q_OBJECT
public:
    explicit frmPageSetup(frmMainText &w, QWidget *parent = nullptr);

    // "Okay": applies, saves, moves the ruler's margin markers and closes. Margins
    // that leave no room for text are reported and nothing is applied.
    void Okay();
    // "  Print": applies and saves, then prints the document or, when asked, the
    // selection. Cancel in the question keeps the dialog open.
    void Print();
    // "    Set Printer": the printer selection, then the printer's name again.
    void SetPrinter();
    // The fields into the page setup and the printer; every step runs.
    void ApplyPageSetup();

    QComboBox *cboPaperSize = nullptr;
    QRadioButton *optOrientation[2] = {};
    QGroupBox *Frame3 = nullptr;
    QLineEdit *txtLeft = nullptr;
    QLineEdit *txtRight = nullptr;
    QLineEdit *txtTop = nullptr;
    QLineEdit *txtBottom = nullptr;
    QLineEdit *txtHeader = nullptr;
    QLineEdit *txtFooter = nullptr;
    QAbstractButton *cmdPrintSet = nullptr;
    QLabel *lblPrintername = nullptr;
    QAbstractButton *cmdOkay = nullptr;
    QAbstractButton *cmdCancel = nullptr;
    QAbstractButton *cmdPrint = nullptr;

    // Sounds when a header or footer is cut to its 60 characters; the system beep.
    std::function<void()> Beep;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void showValues();
    bool applyChecked();  // the room check, then ApplyPageSetup and the file
    void cutToLimit(QLineEdit *box);
    QLineEdit *marginBox(QObject *o) const;

    frmMainText &m_w;
};

// File > "Page Setup...": makes sure the printer is there, shows the dialog, then
// refreshes the commands and the window's layout.
void PageSetupCommand(frmMainText &w);
