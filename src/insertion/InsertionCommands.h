#pragma once
// The Insert menu's commands on the main window: the table (its builder and the
// dialog's values live as long as the window), date and time, symbols, pictures and
// documents.

#include "insertion/clsRTFtable.h"
#include "insertion/frmTables.h"

#include <QObject>

class frmMainText;
class RichTextBox;

// Kept by the main window for its whole life.
class InsertionTools : public QObject
{
    Q_OBJECT
public:
    explicit InsertionTools(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("InsertionTools")); }
    clsRTFtable RTFtable;
    TableValues TableDialog;
};

// Fills the table from the dialog's values and inserts it at the caret, which then
// stands in the first cell.
void InsertChosenTable(RichTextBox &text1, clsRTFtable &table, const TableValues &values);

// Insert > "Table...".
void TableCommand(frmMainText &w, InsertionTools &tools);

// Creates the window's InsertionTools and connects the Insert menu's items.
void connectInsertionCommands(frmMainText &w);
