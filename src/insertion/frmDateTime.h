#pragma once
// Insert > "Date and Time...": the fourteen entries of one moment; the chosen one
// and a blank replace the document's selection.

#include <QDateTime>
#include <QDialog>
#include <QLocale>

class QLabel;
class QListWidget;
class RichTextBox;
class ZurorButton;

class frmDateTime : public QDialog
{
    Q_OBJECT
public:
    frmDateTime(RichTextBox &text1, const QDateTime &when, const QLocale &locale, QWidget *parent = nullptr);

    // Inserts the selected entry and a blank, then closes.
    void Okay();

    QLabel *Label1 = nullptr;
    QListWidget *List1 = nullptr;
    ZurorButton *cmdOkay = nullptr;
    ZurorButton *cmdCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RichTextBox &m_text1;
};

// The menu command, with the clock read once and the user's locale.
void ShowDateTimeDialog(RichTextBox &text1, QWidget *parent);
