#include "document/DocumentCommands.h"

#include "app/frmMainText.h"
#include "document/DocumentState.h"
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

namespace {

const QString kOpenFilter = QStringLiteral(
    "Rich Text (*.rtf)|*.rtf|Plain Text (*.txt)|*.txt|Word Document (*.doc)|*.doc|Html (*.htm;*.html;*.xml)|"
    "*.htm;*.html;*.xml|Log (*.log)|*.log|Other Text (*.bas;*.bat;*.csv;*.dat;*.ini;*.lst)|"
    "*.bas;*.bat;*.csv;*.dat;*.ini;*.lst|All Files (*.*)|*.*");

bool isUntitled(const frmMainText &w) { return w.CurrentFileName == untitledName(); }

// Until a converter is wired in, a Word file cannot be read or written here.
void reportWordConversionFailure(frmMainText &w)
{
    w.dialogs().message(&w, QStringLiteral("Error converting Word Document"), QApplication::applicationName(),
                        MsgIcon::Critical);
}

// Writes the document by the type of its name. False (after the message) when nothing was written.
bool writeByType(frmMainText &w, const QString &path)
{
    const fileio::FileType type = fileio::fileTypeOf(path);
    if (type == fileio::FileType::WordDocument) {
        reportWordConversionFailure(w);
        return false;
    }
    const fileio::SaveResult r = w.Text1->SaveFile(
        path, type == fileio::FileType::RichText ? RichTextBox::rtfRTF : RichTextBox::rtfText, w.DocumentLineBreak);
    if (r.ok()) return true;
    w.dialogs().message(&w, fileio::saveFailureMessage(r), QStringLiteral("File not saved!"), MsgIcon::Critical);
    return false;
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

void LoadDocumentFile(frmMainText &w, LoadRoute route, const QString &path)
{
    struct BusyCursor {
        bool on;
        explicit BusyCursor(bool show) : on(show) { if (on) QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
        ~BusyCursor() { if (on) QGuiApplication::restoreOverrideCursor(); }
    } busy(route == LoadRoute::Recent);

    const bool asksNothingMore = route == LoadRoute::CommandLine;
    const QString previousName = w.CurrentFileName;
    w.CurrentFileName = path;
    if (!FileExists(path)) {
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
        return;
    }
    if (!asksNothingMore) w.Text1->setText(QString());

    bool loaded = true;
    w.DocumentLineBreak = fileio::kPlatformLineBreak;
    switch (fileio::fileTypeOf(path)) {
    case fileio::FileType::RichText:
        loaded = w.Text1->LoadFile(path, RichTextBox::rtfRTF).ok;
        break;
    case fileio::FileType::WordDocument:
        w.RepaintBars();
        reportWordConversionFailure(w);
        w.Text1->setText(QString());
        break;
    case fileio::FileType::PlainText:
        loaded = LoadPlainFile(*w.Text1, path, &w.DocumentLineBreak);
        break;
    }
    // A file that could not be read ends the route. The document must not take its
    // name: a later Save would write the empty document over the file.
    if (!loaded) {
        w.CurrentFileName = previousName;
        if (w.FormatBarShown) w.SyncFormatBar();
        return;
    }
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
}

bool LoadPlainFile(RichTextBox &target, const QString &path, fileio::LineBreak *lineBreak)
{
    bool ok = false;
    const fileio::DecodedText decoded = fileio::readPlainFile(path, &ok);
    if (lineBreak) *lineBreak = decoded.lineBreak;
    // A text file that holds rich text opens formatted.
    if (decoded.text.startsWith(QLatin1String("{\\rtf"))) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && target.setTextRTF(f.readAll())) return true;
    }
    target.setText(decoded.text);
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
    if (!writeByType(w, w.CurrentFileName)) return false;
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
    if (!writeByType(w, *path)) return false;
    w.CurrentFileName = *path;
    w.Text1->setDataChanged(false);
    w.SetTitle();
    w.ShowFileLabel();
    w.AddRecentFile(w.CurrentFileName);
    return true;
}

} // namespace DocumentCommands
