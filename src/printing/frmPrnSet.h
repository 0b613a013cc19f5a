#pragma once
// "Set Default Printer": the installed printers and "PDF file"; the one chosen
// becomes the program's printer for the rest of the run. The system's default
// printer and the configuration file are left alone.

#include <QDialog>

class QAbstractButton;
class QLabel;
class QListWidget;
class CurrentPrinter;
class UserDialogs;

class frmPrnSet : public QDialog
{
    Q_OBJECT
public:
    frmPrnSet(CurrentPrinter &printer, UserDialogs &dialogs, QWidget *parent = nullptr);

    // "Set": the selected printer becomes current and the dialog closes. With none
    // selected, or one that has gone, "Nib Error!" says so and the printer stays.
    void Set();
    // A double-click: the same, failures passed over.
    void SetQuietly();

    QLabel *lblPrintername = nullptr;
    QListWidget *List1 = nullptr;
    QAbstractButton *cmdOkay = nullptr;
    QAbstractButton *cmdCancel = nullptr;

private:
    bool setSelected(bool report);

    CurrentPrinter &m_printer;
    UserDialogs &m_dialogs;
};
