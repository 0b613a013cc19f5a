/*
 * Carries out the Help menu commands of the main window: opening manuals from the program's
 * Manuals folder, opening web pages and reference lookups whose addresses come from the
 * configuration file, starting a calculator, and showing the About and clipboard windows. A
 * missing file, address or program ends in an information message rather than an error. A hidden
 * child object of the main window records the About and clipboard windows so each is created only
 * once per main window. connectHelpCommands attaches these functions to the window's actions by
 * name.
 */
#include "help/HelpCommands.h"

#include "app/frmMainText.h"
#include "document/DocumentCommands.h"
#include "document/DocumentState.h"
#include "help/frmAbout.h"
#include "help/frmClipboard.h"
#include "platform/IniFile.h"
#include "platform/RichTextBox.h"
#include "platform/UrlLauncher.h"
#include "platform/UserDialogs.h"

#include <QAction>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace help {

namespace {
const QString kHelpTitle = QStringLiteral("Keswin's Quillet Help");
constexpr int kSoundHelp = 104;
// Longest selection, in UTF-16 units, sent to a lookup.
constexpr int kMaxLookUp = 2000;

// The windows the help commands keep one of.
struct HelpWindows : QObject {
    using QObject::QObject;
    // QPointer resets to null once a window with WA_DeleteOnClose is closed and deleted, so the
    // next command creates a fresh one.
    QPointer<frmAbout> about;
    QPointer<frmClipboard> clipboard;
};

HelpWindows &windowsOf(frmMainText &w)
{
    // Found by object name among direct children and made on first use; as a child of w it is
    // destroyed with the main window.
    auto *h = w.findChild<HelpWindows *>(QStringLiteral("helpWindows"), Qt::FindDirectChildrenOnly);
    if (!h) {
        h = new HelpWindows(&w);
        h->setObjectName(QStringLiteral("helpWindows"));
    }
    return *h;
}

void tellMissing(frmMainText &w, const QString &text, const QString &title = kHelpTitle)
{
    w.dialogs().message(&w, text, title, MsgIcon::Information);
}

void openManualFile(frmMainText &w, const QString &fileName, const QString &missingText)
{
    const QString path = QDir(w.programFolder(ProgramFolder::Manuals)).filePath(fileName);
    if (!FileExists(path)) {
        tellMissing(w, missingText);
        return;
    }
    w.launcher().open(QUrl::fromLocalFile(path));
}
} // namespace

QString manualPath(const QString &programDir, const QString &fileName)
{
    // ("/opt/q", "Manual.rtf") gives "/opt/q/Manuals/Manual.rtf".
    return QDir(programDir).filePath(QStringLiteral("Manuals/") + fileName);
}

void OpenUserManual(frmMainText &w)
{
    w.PlayTypingSound(kSoundHelp);
    const QString path = QDir(w.programFolder(ProgramFolder::Manuals)).filePath(QStringLiteral("Manual.rtf"));
    if (!FileExists(path)) {
        tellMissing(w, QStringLiteral("Keswin's Quillet RTF Help Manual Not Found.  Contact Keswin"));
        return;
    }
    // The manual takes the document's place: unsaved work gets Open's question.
    if (!w.documentIsEmpty() && w.Text1->DataChanged()) {
        // A false answer from AskToSave ends the command and leaves the document untouched.
        if (!DocumentCommands::AskToSave(w, QStringLiteral("File has changed. Do you wish to save ")
                                                + FileTitleOf(w.CurrentFileName) + QStringLiteral("?")))
            return;
    }
    // Read it aside first, so a damaged manual leaves the document as it was.
    if (!w.txtInsert->LoadFile(path, RichTextBox::rtfRTF).ok) return;
    // The trial load only checks that the file reads; its content is discarded.
    w.txtInsert->clear();
    if (!w.Text1->LoadFile(path, RichTextBox::rtfRTF).ok) return;
    // The manual is no file of the user's: a Save asks for a name.
    w.CurrentFileName = QStringLiteral("Untitled");
    w.DocumentLineBreak = fileio::kPlatformLineBreak;
    w.SetTitle();
    w.ShowFileLabel();
    // Marked unchanged, so closing or opening another file does not ask to save the manual.
    w.Text1->setDataChanged(false);
    w.UpdateSelectionCommands();
    if (w.FormatBarShown) w.SyncFormatBar();
    w.RepaintBars();
    w.Text1->setFocus();
}

void OpenSpellingHelp(frmMainText &w)
{
    w.PlayTypingSound(kSoundHelp);
    openManualFile(w, QStringLiteral("Spell Checker.html"),
                   QStringLiteral("Keswin's Quillet Spell Check Help not found.  Contact Keswin"));
}

void OpenPdfManual(frmMainText &w)
{
    openManualFile(w, QStringLiteral("User Manual.pdf"),
                   QStringLiteral("Keswin's Quillet PDF Help Manual Not Found.  Contact Keswin"));
}

std::optional<QUrl> webAddress(const IniFile &ini, const QString &key)
{
    QString value = ini.read(QStringLiteral("Web Addresses"), key).trimmed();
    while (value.endsWith(u'/')) value.chop(1);
    if (value.isEmpty()) return std::nullopt;
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A value with no host, such as a bare name that parses as a relative path, or with a scheme
    // other than http or https, gives nothing; the scheme check ignores case.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

void OpenWebPage(frmMainText &w, const QString &key)
{
    if (key == QLatin1String("Donate")) w.PlayTypingSound(kSoundHelp);
    const std::optional<QUrl> url = webAddress(IniFile(w.configurationFile()), key);
    if (!url) {
        tellMissing(w, QStringLiteral("No address is set for this page.  Add it under [Web Addresses] in "
                                      "Configuration/Configuration.ini."));
        return;
    }
    // The launcher opens the address with the system's handler.
    w.launcher().open(*url);
}

QUrl referenceUrl(int item, const QUrl &base, const QString &selection)
{
    QByteArray address = base.toEncoded();
    while (address.endsWith('/')) address.chop(1);
    QString text = selection;
    // Line breaks and tabs become blanks; one CR LF is one break.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(u'\t'), QChar(QChar::ParagraphSeparator),
                    QChar(QChar::LineSeparator), QChar(u'\v')})
        text.replace(c, u' ');
    if (text.size() > kMaxLookUp) {
        text.truncate(kMaxLookUp);
        // When the cut falls between the two halves of a surrogate pair, the lone high surrogate
        // is dropped so no half character is encoded.
        if (text.back().isHighSurrogate()) text.chop(1);
    }
    // Percent-encoded, so "AT&T", "C#" or "a/b" stay what is looked up.
    const QByteArray word = QUrl::toPercentEncoding(text);
    // This tests the original selection, so a selection of only blanks still counts as selected.
    const bool selected = !selection.isEmpty();
    switch (item) {
    case 0: address += selected ? "/dictionary/" + word : QByteArray("/dictionary"); break;
    // Items 1 and 2 with no selection open the base address unchanged; for example, item 2 with
    // "a/b" selected appends "/wiki/a%2Fb".
    case 1: if (selected) address += "/browse/" + word; break;
    case 2: if (selected) address += "/wiki/" + word; break;
    default: address += selected ? "/search?hl=en&q=" + word : QByteArray("/"); break;
    }
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

void LookUpReference(frmMainText &w, int item)
{
    static const char *const keys[] = {"Dictionary", "Thesaurus", "Encyclopedia", "Search"};
    static const char *const defaults[] = {"https://www.merriam-webster.com", "https://www.thesaurus.com",
                                           "https://en.wikipedia.org", "https://www.google.com"};
    // Out-of-range items fall to the nearest of the four lookups.
    item = std::clamp(item, 0, 3);
    // A valid configured address for the item's key replaces the built-in default.
    const QUrl base = webAddress(IniFile(w.configurationFile()), QLatin1String(keys[item]))
                          .value_or(QUrl(QLatin1String(defaults[item])));
    const QString selection = w.Text1->SelLength() > 0 ? w.Text1->SelText() : QString();
    w.launcher().open(referenceUrl(item, base, selection));
}

QString findCalculator()
{
    // The first of these names found on the search path wins; none found gives an empty string.
    for (const char *name : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "qalculate-qt",
                             "speedcrunch", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty()) return path;
    }
    return {};
}

void StartCalculator(frmMainText &w)
{
    const QString program = findCalculator();
    // Started directly, no shell, no arguments.
    if (!program.isEmpty() && QProcess::startDetached(program, {})) return;
    w.dialogs().message(&w,
                        QStringLiteral("No calculator program was found.  Install one, for example "
                                       "gnome-calculator or galculator."),
                        QStringLiteral("Calculator"), MsgIcon::Information);
}

void ShowAbout(frmMainText &w, bool modal)
{
    w.PlayTypingSound(kSoundHelp);
    HelpWindows &h = windowsOf(w);
    // An About window already open is brought forward, even when modal is asked for.
    if (h.about) {
        h.about->show();
        h.about->raise();
        h.about->activateWindow();
        return;
    }
    auto *about = new frmAbout(&w);
    about->setAttribute(Qt::WA_DeleteOnClose);
    h.about = about;
    about->placeOver(&w);
    if (modal) {
        // exec blocks until the window closes; WA_DeleteOnClose then deletes it and the pointer
        // resets.
        about->exec();
    } else {
        about->show();
        about->raise();
        about->activateWindow();
    }
}

void ShowClipboardViewer(frmMainText &w)
{
    HelpWindows &h = windowsOf(w);
    // The viewer is created once and brought forward on every later call.
    if (!h.clipboard) {
        h.clipboard = new frmClipboard(&w);
        h.clipboard->setAttribute(Qt::WA_DeleteOnClose);
        h.clipboard->placeOver(&w);
    }
    h.clipboard->show();
    h.clipboard->raise();
    h.clipboard->activateWindow();
}

void connectHelpCommands(frmMainText &w)
{
    auto on = [&w](const QString &name, auto fn) {
        // Actions the window does not have are skipped without notice; using w as the context ends
        // each connection when w is destroyed.
        if (QAction *a = w.action(name)) QObject::connect(a, &QAction::triggered, &w, fn);
    };
    frmMainText *win = &w;
    on(QStringLiteral("xxxmnuHelp(0)"), [win] { OpenUserManual(*win); });
    on(QStringLiteral("xxxmnuHelp(2)"), [win] { OpenSpellingHelp(*win); });
    on(QStringLiteral("xxxmnuPDFmanual"), [win] { OpenPdfManual(*win); });
    on(QStringLiteral("xxxmnuHelpWeb(4)"), [win] { OpenWebPage(*win, QStringLiteral("Web Site")); });
    on(QStringLiteral("xxxmnuHelpDonate(0)"), [win] { OpenWebPage(*win, QStringLiteral("Donate")); });
    on(QStringLiteral("xxxmnuHelpAbout(0)"), [win] { ShowAbout(*win, true); });
    for (int i = 0; i <= 3; ++i)
        on(QStringLiteral("mnuReferences(%1)").arg(i), [win, i] { LookUpReference(*win, i); });
    on(QStringLiteral("mnuCalc"), [win] { StartCalculator(*win); });
    on(QStringLiteral("xxxmnuViewClipboard"), [win] { ShowClipboardViewer(*win); });
}

} // namespace help
