#include "desktop/Recovery.h"

#include "app/frmMainText.h"
#include "app/frmSplash.h"
#include "desktop/RecoveryStore.h"
#include "document/DocumentCommands.h"
#include "document/DocumentState.h"
#include "document/FileIO.h"
#include "platform/RichTextBox.h"
#include "platform/UserDialogs.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

const QString QuestionText = QStringLiteral("Quillet did not close properly. Recover the document you were working on?");
const QString QuestionTitle = QStringLiteral("Keswin's Quillet - Recover?");
const QString UnreadableTitle = QStringLiteral("Keswin's Quillet - Recover");
const QString ObjectName = QStringLiteral("quilletRecovery");

// Making the RTF on the user-interface thread is fine below this; above it a copy
// of the document is written on the worker instead.
constexpr double UiThreadBudgetMs = 50;
// First guess before any copy was timed, from the RTF benchmark (about 2 µs per character).
constexpr double InitialMsPerChar = 0.002;

// Windows of one process (tests build many) keep copies of their own.
int nextWindowNumber()
{
    static std::atomic<int> n{0};
    return ++n;
}

// Everything on disk for this window's own copy happens here, on the worker
// thread, in the order it was asked for.
class RecoveryWriter : public QObject
{
public:
    QString folder;
    QString stem;       // "<pid>-<start>-<boot>-<seq>"

    void write(const QByteArray &rtf, const QString &name, const QDateTime &saved)
    {
        if (!recovery::makeFolder(folder)) return;
        const QString rtfName = QStringLiteral("%1.%2.rtf").arg(stem).arg(++m_generation);
        const QString rtfPath = QDir(folder).filePath(rtfName);
        if (!fileio::atomicWrite(rtfPath, rtf).ok()) {
            QFile::remove(rtfPath);
            return; // a full disk keeps the previous copy
        }
        recovery::Record r;
        r.name = name;
        r.saved = saved;
        r.pid = QCoreApplication::applicationPid();
        r.rtfFile = rtfName;
        r.size = rtf.size();
        r.sha256 = QCryptographicHash::hash(rtf, QCryptographicHash::Sha256).toHex();
        const QString recordPath = QDir(folder).filePath(stem + QStringLiteral(".record"));
        if (!fileio::atomicWrite(recordPath, recovery::recordBytes(r)).ok()) {
            QFile::remove(rtfPath);
            return;
        }
        if (!m_rtfPath.isEmpty() && m_rtfPath != rtfPath) QFile::remove(m_rtfPath);
        m_rtfPath = rtfPath;
    }

    void remove()
    {
        QFile::remove(QDir(folder).filePath(stem + QStringLiteral(".record")));
        if (!m_rtfPath.isEmpty()) QFile::remove(m_rtfPath);
        m_rtfPath.clear();
    }

private:
    QString m_rtfPath;
    int m_generation = 0;
};

class AutoRecovery : public QObject
{
public:
    AutoRecovery(frmMainText &w, const RecoverySeams &seams)
        : QObject(&w)
        , m_w(w)
        , m_seams(seams)
        , m_folder(w.programFolder(ProgramFolder::Recovery))
        , m_me(recovery::currentProcess())
        , m_window(nextWindowNumber())
    {
        setObjectName(ObjectName);
        m_clock.start();
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        connect(w.Text1, &RichTextBox::Change, this, [this] { noteInput(); });
        connect(w.Text1, &RichTextBox::KeyDown, this, [this](int &, Qt::KeyboardModifiers) { noteInput(); });
        connect(w.Text1, &RichTextBox::DataChangedSet, this, [this](bool on) {
            if (!on) documentClean();
        });
    }

    ~AutoRecovery() override
    {
        // Destroying the window is the orderly end: its copy goes with it.
        m_timer.stop();
        if (m_writer) {
            post([](RecoveryWriter &wr) { wr.remove(); });
            m_thread.quit();
            m_thread.wait();
            delete m_writer;
        }
    }

    const QString &folder() const { return m_folder; }
    const recovery::ProcessIdentity &me() const { return m_me; }
    int nextClaimNumber() { return nextWindowNumber(); }

    QDateTime now() const { return m_seams.clock ? m_seams.clock() : QDateTime::currentDateTime(); }

    // The copy of the document as it is now, then whatever must follow it on disk.
    void writeNow(std::function<void()> afterwards = {})
    {
        QElapsedTimer onThisThread;
        onThisThread.start();
        startWriter();
        QTextDocument *doc = m_w.Text1->document();
        const QString name = m_w.CurrentFileName;
        const QDateTime saved = now();
        const int chars = doc->characterCount();
        if (chars * m_msPerChar < UiThreadBudgetMs) {
            QElapsedTimer t;
            t.start();
            const QByteArray rtf = rtf::writeDocument(doc);
            m_msPerChar = std::max(double(t.nsecsElapsed()) / 1e6 / std::max(chars, 1), InitialMsPerChar / 4);
            post([rtf, name, saved](RecoveryWriter &wr) { wr.write(rtf, name, saved); });
        } else {
            // A snapshot the worker owns; the user keeps typing into the original.
            QTextDocument *copy = doc->clone();
            copy->moveToThread(&m_thread);
            post([copy, name, saved](RecoveryWriter &wr) {
                const QByteArray rtf = rtf::writeDocument(copy);
                delete copy;
                wr.write(rtf, name, saved);
            });
        }
        m_haveCopy = true;
        m_lastWrite = m_clock.elapsed();
        ++m_inFlight;
        post([this, afterwards](RecoveryWriter &) {
            QMetaObject::invokeMethod(this, [this] { --m_inFlight; }, Qt::QueuedConnection);
            if (afterwards) afterwards();
        });
        m_lastUiMs = double(onThisThread.nsecsElapsed()) / 1e6;
    }

    double lastUiMs() const { return m_lastUiMs; }

private:
    void startWriter()
    {
        if (m_writer) return;
        m_writer = new RecoveryWriter;
        m_writer->folder = m_folder;
        m_writer->stem = QStringLiteral("%1-%2").arg(m_me.fileStem()).arg(m_window);
        m_writer->moveToThread(&m_thread);
        m_thread.setObjectName(QStringLiteral("recovery"));
        m_thread.start(QThread::LowPriority);
    }

    void post(std::function<void(RecoveryWriter &)> job)
    {
        RecoveryWriter *wr = m_writer;
        QMetaObject::invokeMethod(wr, [wr, job] { job(*wr); }, Qt::QueuedConnection);
    }

    // Cheap on purpose: it runs for every key.
    void noteInput()
    {
        m_lastInput = m_clock.elapsed();
        if (!m_w.Text1->DataChanged()) return;
        schedule();
    }

    void schedule()
    {
        qint64 due = m_lastInput + m_seams.idleMs;
        if (m_lastWrite >= 0) due = std::max(due, m_lastWrite + m_seams.intervalMs);
        m_timer.start(int(std::clamp<qint64>(due - m_clock.elapsed(), 0, std::numeric_limits<int>::max())));
    }

    void tick()
    {
        if (!m_w.Text1->DataChanged()) {
            documentClean();
            return;
        }
        const qint64 elapsed = m_clock.elapsed();
        if (elapsed - m_lastInput < m_seams.idleMs || (m_lastWrite >= 0 && elapsed - m_lastWrite < m_seams.intervalMs)) {
            schedule();
            return;
        }
        if (m_inFlight > 0) { // the worker is still on the last one
            m_timer.start(m_seams.idleMs);
            return;
        }
        writeNow();
    }

    void documentClean()
    {
        m_timer.stop();
        if (!m_haveCopy) return;
        post([](RecoveryWriter &wr) { wr.remove(); });
        m_haveCopy = false;
    }

    frmMainText &m_w;
    RecoverySeams m_seams;
    QString m_folder;
    recovery::ProcessIdentity m_me;
    int m_window;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastInput = 0;
    qint64 m_lastWrite = -1;
    double m_msPerChar = InitialMsPerChar;
    double m_lastUiMs = 0;
    bool m_haveCopy = false;
    int m_inFlight = 0;
    QThread m_thread;
    RecoveryWriter *m_writer = nullptr;
};

AutoRecovery *recoveryOf(frmMainText &w)
{
    return dynamic_cast<AutoRecovery *>(w.findChild<QObject *>(ObjectName, Qt::FindDirectChildrenOnly));
}

// The RTF of a copy when it is whole and reads as a document; nothing otherwise.
std::optional<QByteArray> readableCopy(const QString &folder, const std::optional<recovery::Record> &record)
{
    if (!record) return std::nullopt;
    std::optional<QByteArray> data = recovery::readCopy(folder, *record);
    if (!data || !rtf::looksLikeRtf(*data)) return std::nullopt;
    QTextDocument scratch;
    if (!rtf::readDocument(*data, &scratch).ok) return std::nullopt;
    return data;
}

bool loadRecovered(frmMainText &w, const QByteArray &rtf, const QString &name)
{
    if (!w.Text1->setTextRTF(rtf)) return false;
    w.CurrentFileName = name;
    w.RemoveTabMarkers();
    w.LineSpacingIndex = 0;
    w.SetTitle();
    w.ShowFileLabel();
    // Not saved anywhere yet: the close and New ask, and Save writes to the original name.
    w.Text1->setDataChanged(true);
    w.UpdateSelectionCommands();
    if (w.FormatBarShown) w.SyncFormatBar();
    return true;
}

} // namespace

void connectRecovery(frmMainText &w)
{
    if (!recoveryOf(w)) new AutoRecovery(w, w.recoverySeams());
}

void offerRecoveredDocuments(frmMainText &w)
{
    // The question waits for the splash window, which would otherwise cover it or be covered by it.
    if (w.splash) {
        QObject::connect(w.splash, &QObject::destroyed, &w,
                         [&w] { QTimer::singleShot(0, &w, [&w] { offerRecoveredDocuments(w); }); });
        return;
    }
    AutoRecovery *ar = recoveryOf(w);
    if (!ar || !QFileInfo(ar->folder()).isDir()) return;
    const QString folder = ar->folder();
    recovery::removeStrayCopies(folder);

    bool recovered = false, more = false;
    for (const recovery::Found &found : recovery::listCopies(folder)) {
        if (found.owner == ar->me() || recovery::isRunning(found.owner)) continue; // another window's, alive
        if (recovered) {
            more = true;
            break;
        }
        const QString mine = recovery::claim(found, ar->me(), ar->nextClaimNumber());
        if (mine.isEmpty()) continue; // another Quillet took it first
        const std::optional<QByteArray> rtf = readableCopy(folder, found.record);
        if (!rtf) {
            const QString aside = recovery::setAside(mine, found.record);
            const QString what = found.record ? found.record->name : QFileInfo(found.recordPath).fileName();
            w.dialogs().message(&w,
                                QStringLiteral("A recovery copy of ") + what
                                    + QStringLiteral(" could not be read and was not opened. It was kept in ") + aside
                                    + QStringLiteral("."),
                                UnreadableTitle, MsgIcon::Exclamation, MsgButtons::Ok);
            continue;
        }
        const recovery::Record &record = *found.record;
        const QString text = QuestionText + QStringLiteral("\n\n") + record.name + QStringLiteral("\n")
                             + QLocale().toString(record.saved, QLocale::ShortFormat);
        if (w.dialogs().message(&w, text, QuestionTitle, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes) {
            recovery::removeCopy(mine, found.record);
            continue;
        }
        // A document opened from the command line and changed since (a .LOG stamp) is asked about first.
        if (!w.documentIsEmpty() && w.Text1->DataChanged()
            && !DocumentCommands::AskToSave(w, QStringLiteral("File has changed. Do you wish to save ")
                                                   + FileTitleOf(w.CurrentFileName) + QStringLiteral("?")))
            break; // kept, offered again at the next start
        if (!loadRecovered(w, *rtf, record.name)) {
            recovery::setAside(mine, found.record);
            continue;
        }
        // Our own copy first, then the old one goes: a crash in between loses nothing.
        ar->writeNow([mine, record] { recovery::removeCopy(mine, record); });
        recovered = true;
    }
    // One document per window: the next copy is offered by a window of its own.
    if (more) {
        const RecoverySeams &seams = w.recoverySeams();
        if (seams.startAnotherProgram)
            seams.startAnotherProgram();
        else
            QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    }
}

double writeRecoveryCopyNow(frmMainText &w)
{
    AutoRecovery *ar = recoveryOf(w);
    if (!ar) return 0;
    ar->writeNow();
    return ar->lastUiMs();
}
