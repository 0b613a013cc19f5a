/*
 * Connects file drops, Send and File Properties to the main window. During a drag, the window
 * accepts it only when it is not converting and the data holds local files. A drop collects those
 * files and queues DropFiles, which asks to save changes, checks the first file and loads it by
 * the Drop route. Send saves first, then starts xdg-email with the saved file attached. Failures
 * reported after the call are shown only while the window still exists. File Properties asks a
 * file manager and falls back to a message with the file's size and time.
 */
#include "document/FileCommands.h"

#include "app/frmMainText.h"
#include "document/DocumentCommands.h"
#include "document/DocumentState.h"
#include "platform/FileManagerProperties.h"
#include "platform/MailLauncher.h"
#include "platform/RichTextBox.h"
#include "platform/UserDialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

namespace {

// How long a mail program's failure to start is still reported.
constexpr int kSendFailureWindowMs = 10000;

// One title shared by every Send failure message.
const QString kSendErrorTitle = QStringLiteral("Keswin's Quillet Send Error");

void sendFailed(frmMainText &w, const QString &text)
{
    w.dialogs().message(&w, text, kSendErrorTitle, MsgIcon::Critical);
}

} // namespace

namespace FileCommands {

// Only local-file URLs are kept. Null data or data with no URLs gives an empty list, which makes
// the drag refused.
QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

void DropFiles(frmMainText &w, const QStringList &files)
{
    // Only the first dropped file is opened. An empty list skips loading but still runs the sound,
    // label and focus steps below.
    if (!files.isEmpty()) {
        // Asked whenever the document is modified, even when its text is empty.
        if (w.Text1->DataChanged()
            && !DocumentCommands::AskToSave(w, QStringLiteral("File has changed. Do you wish to save ")
                                                   + FileTitleOf(w.CurrentFileName) + QStringLiteral("?")))
            return;
        const QString &p = files.first();
        // Checked here because LoadDocumentFile skips its own existence test on the Drop route.
        if (!FileExists(p)) {
            w.dialogs().message(&w, p + QStringLiteral(" missing or invalid!"),
                                QStringLiteral("Keswin's Quillet Drag/Drop Error"), MsgIcon::Critical);
            return;
        }
        // A failed load has already shown its error and left the document as it was, so the drop
        // stops here.
        if (!DocumentCommands::LoadDocumentFile(w, LoadRoute::Drop, p)) return;
    }
    // The sound plays only when the mnuPlay switch is on.
    if (w.switchOn(QStringLiteral("mnuPlay"))) w.PlayTypingSound(102);
    w.ShowFileLabel();
    w.Text1->setFocus();
}

void Send(frmMainText &w)
{
    // A cancelled or failed save ends Send: an old or missing file must not go out as the document.
    const bool saved = w.CurrentFileName != untitledName() ? DocumentCommands::Save(w) : DocumentCommands::SaveAs(w);
    // Nothing is mailed unless the save wrote the file.
    if (!saved) return;
    // Read after the save because SaveAs can change the name.
    const QString path = w.CurrentFileName;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        sendFailed(w, QStringLiteral("The document was saved, but it could not be mailed: xdg-email was not found "
                                     "(package xdg-utils)."));
        return;
    }
    // xdg-email percent-encodes the values itself.
    const QStringList args = {QStringLiteral("--subject"), path, QStringLiteral("--body"),
                              QStringLiteral("File Attached"), QStringLiteral("--attach"), path};
    // The failure callback can run after the window is gone, so it holds a guarded pointer and
    // returns early once the window is deleted.
    QPointer<frmMainText> window(&w);
    auto onFailure = [window, path](int code) {
        if (!window) return;
        // Exit code 3 gets the message telling the user to attach the file by hand. Any other code
        // is reported by its number.
        if (code == 3)
            sendFailed(*window, QStringLiteral("The document was saved, but no mail program is set up. Attach ") + path
                                    + QStringLiteral(" to a message yourself."));
        else
            sendFailed(*window, QStringLiteral("The document was saved, but the mail program could not be started "
                                               "(xdg-email ended with code ")
                                    + QString::number(code) + QStringLiteral(")."));
    };
    QString error;
    // A false return is reported here with the text placed in error. Codes reported later go
    // through onFailure.
    if (!maillaunch::startUnattended(program, args, kSendFailureWindowMs, &w, onFailure, &error))
        sendFailed(w, QStringLiteral("The document was saved, but it could not be mailed: xdg-email could not be "
                                     "started (")
                          + error + QStringLiteral(")."));
}

QString noFileManagerText(const QString &path)
{
    const QFileInfo info(path);
    const QLocale locale;
    // The fallback text shows the size with the locale's digit grouping and the time in the
    // locale's long format.
    return QStringLiteral("No file manager on this desktop can show the properties of this file.\n\n") + path
           + QStringLiteral("\nSize: ") + locale.toString(info.size()) + QStringLiteral(" bytes\nLast changed: ")
           + locale.toString(info.lastModified(), QLocale::LongFormat);
}

void FileProperties(frmMainText &w)
{
    const QString path = w.CurrentFileName;
    // Returns silently for an empty or untitled name or a missing file.
    if (path.isEmpty() || path == untitledName() || !FileExists(path)) return;
    QPointer<frmMainText> window(&w);
    // The fallback message runs only if the window still exists when the file manager cannot show
    // the properties.
    filemanager::showItemProperties(path, w.environment().busAddress, &w, [window, path] {
        if (window)
            window->dialogs().message(window, noFileManagerText(path), QStringLiteral("File Properties"),
                                      MsgIcon::Information);
    });
}

} // namespace FileCommands

void connectFileCommands(frmMainText &w)
{
    frmMainText *win = &w;
    QObject::connect(w.Text1, &RichTextBox::FileDragOver, &w, [win](const QMimeData *data, bool &accept) {
        // A drag is refused while a conversion runs or when it carries no local file.
        accept = !win->Converting && !FileCommands::droppedFiles(data).isEmpty();
    });
    // Handled once the drop itself is over: the save question must not hold the
    // program the file came from.
    QObject::connect(w.Text1, &RichTextBox::FileDrop, &w, [win](const QMimeData *data) {
        const QStringList files = FileCommands::droppedFiles(data);
        // Queued so DropFiles runs after the drop handler returns. The file list is captured by
        // value because only it, not the mime data, is kept.
        QMetaObject::invokeMethod(win, [win, files] { FileCommands::DropFiles(*win, files); }, Qt::QueuedConnection);
    });
    // Actions are looked up by name, and a name the window does not have is skipped.
    if (QAction *a = w.action(QStringLiteral("xxxmnuSend")))
        QObject::connect(a, &QAction::triggered, &w, [win] { FileCommands::Send(*win); });
    if (QAction *a = w.action(QStringLiteral("xxxmnuTextProperties")))
        QObject::connect(a, &QAction::triggered, &w, [win] { FileCommands::FileProperties(*win); });
}
