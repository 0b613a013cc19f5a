#include "document/WordDocument.h"

#include "app/frmMainText.h"
#include "document/FileIO.h"
#include "document/frmConvert.h"
#include "platform/RichTextBox.h"
#include "platform/UserDialogs.h"
#include "platform/WordConverter.h"
#include "rtf/RtfReader.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

// The wait window, the hourglass and the refusal of closes and drops, for as
// long as one conversion runs; everything is undone on every path out.
class ConversionScope
{
public:
    ConversionScope(frmMainText &w, WordDocument::Caller caller)
        : m_w(w)
        , m_window(&w)
    {
        using WordDocument::Caller;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_w.Converting = true;
        if (caller != Caller::SaveAs && caller != Caller::CommandLine) m_w.RepaintBars();
        m_window.showCentred();
        if (caller == Caller::SaveAs) m_w.RepaintBars();
        // Let the window draw before the wait starts.
        if (caller != Caller::Save) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~ConversionScope() { finish(); }

    // Hides the window before any message, so the message is not covered.
    void finish()
    {
        if (m_done) return;
        m_done = true;
        m_window.hide();
        m_w.Converting = false;
        QGuiApplication::restoreOverrideCursor();
    }

private:
    frmMainText &m_w;
    frmConvert m_window;
    bool m_done = false;
};

wordconv::Options optionsFor(const frmMainText &w)
{
    wordconv::Options o;
    if (w.environment().wordConversionTimeLimitMs > 0) o.timeLimitMs = w.environment().wordConversionTimeLimitMs;
    return o;
}

void reportFailure(frmMainText &w, const QString &reason)
{
    w.dialogs().message(&w, WordDocument::conversionFailureText(reason), QApplication::applicationName(),
                        MsgIcon::Critical);
}

} // namespace

namespace WordDocument {

QString conversionFailureText(const QString &reason)
{
    const QString first = QStringLiteral("Error converting Word Document");
    return reason.isEmpty() ? first : first + QLatin1Char('\n') + reason;
}

bool OpenWordDocument(frmMainText &w, const QString &path, Caller caller)
{
    const wordconv::Options options = optionsFor(w);
    ConversionScope scope(w, caller);
    const wordconv::Result r = wordconv::toRtf(path, wordconv::wordKindOf(path), options);
    // The reader takes anything that is not rich text as plain text: check first, so a
    // refusal leaves the document as it was.
    const bool readable = r.ok() && rtf::looksLikeRtf(r.data);
    if (readable && w.Text1->setTextRTF(r.data)) return true;
    scope.finish();
    reportFailure(w, r.ok() ? QStringLiteral("The converted document could not be read.")
                            : wordconv::failureReason(r, options));
    return false;
}

bool SaveWordDocument(frmMainText &w, const QString &path, Caller caller)
{
    const fileio::SaveResult writable = fileio::checkWritable(path);
    if (!writable.ok()) {
        w.dialogs().message(&w, fileio::saveFailureMessage(writable), QStringLiteral("File not saved!"),
                            MsgIcon::Critical);
        return false;
    }
    const wordconv::Options options = optionsFor(w);
    ConversionScope scope(w, caller);
    const QByteArray rtf = w.Text1->TextRTF();
    const wordconv::Result r = wordconv::fromRtf(rtf, wordconv::formatOf(wordconv::wordKindOf(path)), options);
    if (!r.ok()) {
        scope.finish();
        reportFailure(w, wordconv::failureReason(r, options));
        return false;
    }
    const fileio::SaveResult saved = fileio::atomicWrite(path, r.data);
    scope.finish();
    if (saved.ok()) return true;
    w.dialogs().message(&w, fileio::saveFailureMessage(saved), QStringLiteral("File not saved!"), MsgIcon::Critical);
    return false;
}

} // namespace WordDocument
