#pragma once
// New, the save question, Open and its routes, Save and Save As.

#include <QString>

#include "document/FileIO.h"

class QDateTime;
class QLocale;

class frmMainText;
class RichTextBox;

enum class LoadRoute { Open, Recent, Drop, CommandLine };

namespace DocumentCommands {

// Asks `question` with Yes, No and Cancel; Yes saves. Returns false when the
// calling command must stop: Cancel, or a Yes whose save wrote nothing (refused,
// failed or its dialog cancelled), so the unsaved work is never thrown away.
bool AskToSave(frmMainText &w, const QString &question);

void New(frmMainText &w);
void Open(frmMainText &w);
// Both return true only when the document was written to its file.
bool Save(frmMainText &w);
bool SaveAs(frmMainText &w);

// The shared open sequence of every route, from the moment the name is known.
// A drop has checked that the file exists; its name is taken only when the file
// loaded, and a failed load shows the error under "Nib Error!". True when the
// document now holds the file.
bool LoadDocumentFile(frmMainText &w, LoadRoute route, const QString &path);

// Reads a text file into the control: byte-order marks and encodings sorted out,
// rich text inside a text file opened formatted. Reports nothing; false when the
// file could not be read. lineBreak receives the file's line-break style so a
// save writes it back the same way.
bool LoadPlainFile(RichTextBox &target, const QString &path, fileio::LineBreak *lineBreak = nullptr);

// Appends " h:mm AM/PM m/dd/yyyy" and a line break to the document as plain text.
void StampLogTime(frmMainText &w);

// The time stamp text itself, for a given moment and locale.
QString logTimeStamp(const QDateTime &when, const QLocale &locale);

} // namespace DocumentCommands
