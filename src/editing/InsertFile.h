#pragma once
// Insert > "Insert Picture..." and "Insert Document...": a picture file or a whole
// document put in at the caret, replacing the selection, as one undo step. The
// clipboard is never used.

#include <QByteArray>
#include <QImage>
#include <QString>

class QWidget;
class RichTextBox;
class UserDialogs;
class frmMainText;

namespace insertfile {

// A picture file read into a bitmap of its own pixel size.
struct Picture {
    bool ok = false;
    int errorNumber = 0;   // errno, a QImageReader error code, or one of ours
    QString errorText;
    QImage image;
    QByteArray keptBytes;  // PNG and JPEG files go back into the document unchanged
    QString kind;          // "pngblip" or "jpegblip" with keptBytes
};

// Decides by content: any format Qt reads, an icon's largest image, a GIF's first
// frame, SVG at its default size, a Windows metafile through libwmf.
Picture readPicture(const QString &path);
Picture decodePicture(const QByteArray &bytes);

// True for the bytes of a Windows metafile, placeable or not.
bool isWindowsMetafile(const QByteArray &bytes);

// The picture at the caret of text1, replacing the selection.
void insertPicture(RichTextBox &text1, const Picture &picture);

// Reads and inserts one file; a failure is shown under "Nib Picture Error!" and
// leaves the document alone. True when inserted.
bool InsertPictureFile(RichTextBox &text1, const QString &path, UserDialogs &dialogs, QWidget *parent);

// Loads the file into the scratch control and merges it at text1's caret. A file
// that cannot be read or a .rtf that is not rich text is shown under "Nib Error!"
// and changes nothing. True when merged.
bool MergeDocumentFile(RichTextBox &text1, RichTextBox &txtInsert, const QString &path, UserDialogs &dialogs,
                       QWidget *parent);

} // namespace insertfile

void InsertPictureCommand(frmMainText &w);
void InsertDocumentCommand(frmMainText &w);
