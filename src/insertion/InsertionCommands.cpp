/*
 * Wires the Insert menu to its handlers and carries out the table command.
 * connectInsertionCommands makes one InsertionTools owned by the window, so the table builder and
 * the dialog's last values persist between uses. TableCommand runs the dialog on those values and
 * passes them to InsertChosenTable, which sizes the table, sets its column widths and splices it
 * in at the caret.
 */
#include "insertion/InsertionCommands.h"

#include "app/frmMainText.h"
#include "editing/InsertFile.h"
#include "insertion/frmSymbols.h"
#include "platform/RichTextBox.h"
#include "settings/NumberText.h"

#include <QAction>

void InsertChosenTable(RichTextBox &text1, clsRTFtable &table, const TableValues &values)
{
    const int start = text1.SelStart();
    // Both setters recreate the cells, so any earlier cell contents and column widths are dropped
    // before the new widths are applied.
    table.setColumns(qint16(values.columns));
    table.setRows(qint16(values.rows));
    table.isCentered = values.centered;
    // Only columns with both an index within the count and an entry in widths are set; an empty
    // entry becomes 0.
    for (int i = 1; i <= values.columns && i <= int(values.widths.size()); ++i)
        if (clsColumn *col = table.Column(i))
            col->xWidth = qint32(
                numbertext::roundHalfEven(values.widths[std::size_t(i - 1)].value_or(0), 0, 1 << 24).value_or(0));
    // A table with no rows or no columns inserts nothing and leaves the caret where it was.
    if (table.Rows() == 0 || table.Columns() == 0) return;
    table.InsertTable(text1);
    // The paragraph break before the table counts two: the caret lands in the first cell.
    text1.setSelStart(start + 2);
}

void TableCommand(frmMainText &w, InsertionTools &tools)
{
    {
        // The dialog is scoped so it is destroyed before the table is inserted.
        frmTables dlg(w.dialogs(), tools.TableDialog, w.DialogCancelled, &w);
        dlg.exec();
    }
    if (w.DialogCancelled) return;
    InsertChosenTable(*w.Text1, tools.RTFtable, tools.TableDialog);
    w.Text1->setFocus();
}

void connectInsertionCommands(frmMainText &w)
{
    auto *tools = new InsertionTools(&w);
    // Names with no matching action are skipped. The window is each connection's context, so every
    // connection ends with the window.
    auto on = [&w](const char *name, auto fn) {
        if (QAction *a = w.action(QLatin1String(name))) QObject::connect(a, &QAction::triggered, &w, fn);
    };
    on("xxxmnuTable", [&w, tools] { TableCommand(w, *tools); });
    on("xxxmnuCharMap", [&w] { ShowSymbolsDialog(*w.Text1, &w); });
    on("xxxmnuInsertPic", [&w] { InsertPictureCommand(w); });
    on("xxxmnuInsDocument", [&w] { InsertDocumentCommand(w); });
}
