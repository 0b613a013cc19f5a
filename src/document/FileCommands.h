#pragma once
// The document as a file: opened by dropping it on the document, mailed with
// Send, its properties shown by the file manager.

#include <QStringList>

class QMimeData;
class frmMainText;

namespace FileCommands {

// The local files of a drag's file list (text/uri-list), in order; other URLs
// are skipped. Empty when the data carries no file.
QStringList droppedFiles(const QMimeData *data);

// The drop sequence for a dropped file list (only the first file is opened).
void DropFiles(frmMainText &w, const QStringList &files);

// File > "Send...": saves, then hands the file to the mail program.
void Send(frmMainText &w);

// File > "File Properties": the file manager's properties of the document's file.
void FileProperties(frmMainText &w);

// The text shown when no file manager answers, with the file's facts.
QString noFileManagerText(const QString &path);

} // namespace FileCommands

// Drops on the document, Send and File Properties.
void connectFileCommands(frmMainText &w);
