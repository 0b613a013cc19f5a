#include "document/DocumentCommands.h"

#include "app/frmMainText.h"
#include "document/DocumentState.h"
#include "document/WordDocument.h"
#include "insertion/DateTimeList.h"
#include "platform/RichTextBox.h"
#include "platform/UserDialogs.h"
#include "rtf/RtfReader.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kOpenFilter = QStringLiteral(
    "Rich Text (*.rtf)|*.rtf|Plain Text (*.txt)|*.txt|Word Document (*.doc)|*.doc|Html (*.htm;*.html;*.xml)|"
    "*.htm;*.html;*.xml|Log (*.log)|*.log|Other Text (*.bas;*.bat;*.csv;*.dat;*.ini;*.lst)|"
    "*.bas;*.bat;*.csv;*.dat;*.ini;*.lst|All Files (*.*)|*.*");

bool isUntitled(const frmMainText &w) { return w.CurrentFileName == untitledName(); }

// Writes the document by the type of its name. False (after the message) when nothing was written.
bool writeByType(frmMainText &w, const QString &path, WordDocument::Caller caller)
{
    const fileio::FileType type = fileio::fileTypeOf(path);
    if (type == fileio::FileType::WordDocument) return WordDocument::SaveWordDocument(w, path, caller);
    const fileio::SaveResult r = w.Text1->SaveFile(
        path, type == fileio::FileType::RichText ? RichTextBox::rtfRTF : RichTextBox::rtfText, w.DocumentLineBreak);
    if (r.ok()) return true;
    w.dialogs().message(&w, fileio::saveFailureMessage(r), QStringLiteral("File not saved!"), MsgIcon::Critical);
    return false;
}

// Rich text inside a text file opens formatted; anything else is the decoded text.
void putPlainText(RichTextBox &target, const QString &path, const fileio::DecodedText &decoded)
{
    if (decoded.text.startsWith(QLatin1String("{\\rtf"))) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && target.setTextRTF(f.readAll())) return;
    }
    target.setText(decoded.text);
}

// Why a text file could not be read, as a number and the system's text.
FileResult plainReadFailure(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    int err = EIO;
    if (::stat(name.constData(), &st) != 0) err = errno;
    else if (S_ISDIR(st.st_mode)) err = EISDIR;
    else if (!S_ISREG(st.st_mode)) err = EINVAL;
    else if (st.st_size > fileio::kMaxPlainFileBytes) err = EFBIG;
    else if (::access(name.constData(), R_OK) != 0) err = errno;
    return FileResult::failure(err, QString::fromLocal8Bit(std::strerror(err)));
}

// Like LoadPlainFile, but a file that cannot be read leaves the control as it was.
FileResult loadPlainDocument(RichTextBox &target, const QString &path, fileio::LineBreak *lineBreak)
{
    bool ok = false;
    const fileio::DecodedText decoded = fileio::readPlainFile(path, &ok);
    if (!ok) return plainReadFailure(path);
    *lineBreak = decoded.lineBreak;
    putPlainText(target, path, decoded);
    return {};
}

void clearParagraphState(frmMainText &w)
{
    w.RemoveTabMarkers();
    w.Text1->setSelBullet(false);
    w.LineSpacingIndex = 0;
}

} // namespace

namespace DocumentCommands {

bool AskToSave(frmMainText &w, const QString &question)
{
    const MsgAnswer a = w.dialogs().message(&w, question, QStringLiteral("Keswin's Quillet - Save?"),
                                            MsgIcon::Question, MsgButtons::YesNoCancel);
    switch (a) {
    case MsgAnswer::Yes:
        return Save(w);
    case MsgAnswer::No:
        return true;
    default:
        return false;
    }
}

void New(frmMainText &w)
{
    if (!w.documentIsEmpty() && w.Text1->DataChanged()) {
        if (!AskToSave(w, QStringLiteral("Do you wish to save ") + FileTitleOf(w.CurrentFileName) + QStringLiteral("?")))
            return;
    }
    w.Text1->setText(QString());
    w.CurrentFileName = untitledName();
    w.DocumentLineBreak = fileio::kPlatformLineBreak;
    w.SetTitle();
    w.Text1->setDataChanged(false);
    w.Text1->setFocus();
    if (w.StatusBarShown) {
        w.ShowCaretPosition();
        w.ShowFileLabel();
    }
    w.ApplyTypingFormat();
    w.LineSpacingIndex = 0;
    w.RemoveTabMarkers();
    w.Text1->setSelBullet(false);
    w.RepaintBars();
    if (w.FormatBarShown) w.SyncFormatBar();
}

void Open(frmMainText &w)
{
    if (!w.documentIsEmpty() && w.Text1->DataChanged()) {
        if (!AskToSave(w, QStringLiteral("File has changed. Do you wish to save ") + FileTitleOf(w.CurrentFileName)
                                  + QStringLiteral("?")))
            return;
    }
    FileDialogRequest req;
    req.title = QStringLiteral("Open A Document...");
    req.filter = toQtFilter(kOpenFilter);
    req.selectedFilter = req.filter.section(QStringLiteral(";;"), 0, 0);
    const auto path = w.dialogs().openFile(&w, req);
    if (!path) {
        if (w.FormatBarShown) w.SyncFormatBar();
        return;
    }
    LoadDocumentFile(w, LoadRoute::Open, *path);
}

bool LoadDocumentFile(frmMainText &w, LoadRoute route, const QString &path)
{
    struct BusyCursor {
        bool on;
        explicit BusyCursor(bool show) : on(show) { if (on) QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
        ~BusyCursor() { if (on) QGuiApplication::restoreOverrideCursor(); }
    } busy(route == LoadRoute::Recent);

    const bool asksNothingMore = route == LoadRoute::CommandLine;
    const bool dropped = route == LoadRoute::Drop;
    const QString previousName = w.CurrentFileName;
    // A dropped file was checked by the drop itself; its name is taken only once it loaded.
    if (!dropped) w.CurrentFileName = path;
    if (!dropped && !FileExists(path)) {
        if (route == LoadRoute::Open) {
            w.dialogs().message(&w, w.CurrentFileName + QStringLiteral(" Not Found!"), QStringLiteral("File Not Found"),
                                MsgIcon::None);
            w.Text1->setFocus();
            w.RepaintBars();
            if (w.FormatBarShown) w.SyncFormatBar();
        } else if (route == LoadRoute::Recent) {
            w.dialogs().message(&w, w.CurrentFileName + QStringLiteral(" no longer available!"),
                                QStringLiteral("File Not Found"), MsgIcon::None);
            if (w.FormatBarShown) w.SyncFormatBar();
        }
        return false;
    }

    const fileio::FileType type = fileio::fileTypeOf(path);
    // A drop that fails leaves the document as it was, so it is not emptied ahead of the
    // load; each load below replaces the whole text. A Word document is converted before
    // anything changes: a failed conversion must not leave an empty document under the
    // Word file's name for the next Save to write over it.
    if (!asksNothingMore && !dropped && type != fileio::FileType::WordDocument) w.Text1->setText(QString());

    FileResult loaded;
    fileio::LineBreak lineBreak = fileio::kPlatformLineBreak;
    switch (type) {
    case fileio::FileType::RichText:
        loaded = w.Text1->LoadFile(path, RichTextBox::rtfRTF);
        break;
    case fileio::FileType::WordDocument:
        // The converter shows its own message.
        if (!WordDocument::OpenWordDocument(w, path, asksNothingMore ? WordDocument::Caller::CommandLine
                                                                      : WordDocument::Caller::Open)) {
            w.CurrentFileName = previousName;
            if (w.FormatBarShown) w.SyncFormatBar();
            return false;
        }
        break;
    case fileio::FileType::PlainText:
        loaded = loadPlainDocument(*w.Text1, path, &lineBreak);
        break;
    }
    // A file that could not be read ends the route. The document must not take its
    // name: a later Save would write the empty document over the file.
    if (!loaded.ok) {
        w.CurrentFileName = previousName;
        if (dropped)
            w.dialogs().message(&w, QString::number(loaded.errorNumber) + QLatin1Char(' ') + loaded.message,
                                QStringLiteral("Nib Error!"), MsgIcon::Critical);
        if (w.FormatBarShown) w.SyncFormatBar();
        return false;
    }
    w.CurrentFileName = path;
    w.DocumentLineBreak = lineBreak;
    if (!asksNothingMore) clearParagraphState(w);
    w.SetTitle();
    if (route == LoadRoute::Open || route == LoadRoute::Recent) w.ShowFileLabel();
    w.Text1->setDataChanged(false);
    if (w.Text1->document()->toPlainText().startsWith(QLatin1String(".LOG"))) StampLogTime(w);
    w.AddRecentFile(w.CurrentFileName);
    if (route == LoadRoute::Open || route == LoadRoute::Recent) {
        w.Text1->setFocus();
        w.RepaintBars();
        if (w.FormatBarShown) w.SyncFormatBar();
    }
    return true;
}

bool LoadPlainFile(RichTextBox &target, const QString &path, fileio::LineBreak *lineBreak)
{
    bool ok = false;
    const fileio::DecodedText decoded = fileio::readPlainFile(path, &ok);
    if (lineBreak) *lineBreak = decoded.lineBreak;
    putPlainText(target, path, decoded);
    return ok;
}

QString logTimeStamp(const QDateTime &when, const QLocale &locale)
{
    // "h:mm AMPM m/dd/yyyy" with the locale's date separator.
    // A format with no mark between its numbers (the C locale's "d MMM yyyy") keeps "/".
    const QChar sep = datetimerules::dateSeparator(locale);
    const QTime t = when.time();
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    const QString ampm = t.hour() < 12 ? locale.amText() : locale.pmText();
    const QDate d = when.date();
    return QStringLiteral("%1:%2 %3 %4%5%6%7%8")
        .arg(hour12)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(ampm.isEmpty() ? (t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM")) : ampm)
        .arg(d.month())
        .arg(sep)
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(sep)
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

void StampLogTime(frmMainText &w)
{
    const QString text = w.Text1->document()->toPlainText() + logTimeStamp(QDateTime::currentDateTime(), QLocale())
                         + QLatin1Char('\n');
    w.Text1->setText(text);
    w.Text1->moveCursor(QTextCursor::End);
}

bool Save(frmMainText &w)
{
    if (isUntitled(w)) return SaveAs(w);
    if (!writeByType(w, w.CurrentFileName, WordDocument::Caller::Save)) return false;
    w.Text1->setDataChanged(false);
    w.Text1->setFocus();
    return true;
}

bool SaveAs(frmMainText &w)
{
    w.DialogCancelled = false;
    const qsizetype dot = w.CurrentFileName.indexOf(QLatin1Char('.'));
    FileDialogRequest req;
    req.fileName = dot < 0 ? w.CurrentFileName : w.CurrentFileName.left(dot);
    req.confirmOverwrite = true;
    req.filter = toQtFilter(kOpenFilter);
    req.selectedFilter = req.filter.section(QStringLiteral(";;"), 0, 0);
    req.title = QStringLiteral("Save Your Document...");
    const auto path = w.dialogs().saveFile(&w, req);
    if (!path) {
        w.DialogCancelled = true;
        return false;
    }
    // A name the document could not be written to is not taken: the title, the
    // label and a later Save would otherwise disagree about where the work is.
    if (!writeByType(w, *path, WordDocument::Caller::SaveAs)) return false;
    w.CurrentFileName = *path;
    w.Text1->setDataChanged(false);
    w.SetTitle();
    w.ShowFileLabel();
    w.AddRecentFile(w.CurrentFileName);
    return true;
}

} // namespace DocumentCommands
