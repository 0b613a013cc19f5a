// Cost of documents made of many paragraphs: an RTF file of N empty paragraphs
// ({\rtf1\ansi \par ... }) read into a QTextDocument and written back, each phase
// with its time and its peak memory above what the process held before it. The
// same number of blocks made with QTextCursor::insertBlock and freed shows what
// Qt's document itself costs, whatever reads or writes it.
//   bench_paragraphs [--text] [--tabs] [PARAGRAPHS]
//     default 3000000; --text: "x\par" each; --tabs: each paragraph with a tab stop of its own

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Times one phase and reports the peak resident memory it reached above where it began.
class Phase
{
public:
    explicit Phase(const char *name) : m_name(name)
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // resets the peak (VmHWM) to the current size
        m_start = statusMb("VmRSS:");
        m_timer.start();
    }
    ~Phase()
    {
        const double ms = m_timer.nsecsElapsed() / 1e6;
        std::printf("%-34s %9.0f ms %+9.1f MB peak, %+9.1f MB after\n", m_name, ms, statusMb("VmHWM:") - m_start,
                    statusMb("VmRSS:") - m_start);
    }

private:
    const char *m_name;
    double m_start;
    QElapsedTimer m_timer;
};

} // namespace

// Runs `phase` in a child process, so each one starts from the same heap and its peak is its own.
template<typename F>
void isolated(F phase)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        phase();
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool withText = args.removeAll(QStringLiteral("--text")) > 0;
    const bool withTabs = args.removeAll(QStringLiteral("--tabs")) > 0;
    const int count = args.isEmpty() ? 3000000 : args.first().toInt();
    if (count <= 0) {
        std::fprintf(stderr, "usage: bench_paragraphs [--text] [--tabs] [PARAGRAPHS]\n");
        return 2;
    }
    const QByteArray paragraph = withText ? QByteArrayLiteral("x\\par\n") : QByteArrayLiteral("\\par\n");
    QByteArray rtfData = "{\\rtf1\\ansi ";
    if (withTabs) {
        for (int i = 1; i <= count; ++i)
            rtfData += "\\pard\\tx" + QByteArray::number(i) + ' ' + paragraph;
    } else {
        rtfData += paragraph.repeated(count);
    }
    rtfData += '}';
    std::printf("%d paragraphs, %.1f MB of RTF; resident at start %.1f MB\n", count, rtfData.size() / 1e6,
                statusMb("VmRSS:"));

    // Qt's own cost: the fewest calls that make the same blocks.
    isolated([&] {
        QTextDocument doc;
        doc.setUndoRedoEnabled(false);
        Phase p("Qt alone: insertBlock per paragraph");
        QTextCursor cursor(&doc);
        cursor.beginEditBlock();
        for (int i = 1; i < count; ++i) {
            if (withText)
                cursor.insertText(QStringLiteral("x"));
            cursor.insertBlock();
        }
        cursor.endEditBlock();
    });
    isolated([&] {
        QTextDocument doc;
        doc.setUndoRedoEnabled(false);
        Phase p("Qt alone: one insertText of it all");
        QTextCursor cursor(&doc);
        cursor.insertText((withText ? QStringLiteral("x\n") : QStringLiteral("\n")).repeated(count - 1));
    });
    isolated([&] {
        QTextDocument doc;
        doc.setUndoRedoEnabled(false);
        QTextCursor(&doc).insertText((withText ? QStringLiteral("x\n") : QStringLiteral("\n")).repeated(count - 1));
        Phase p("Qt alone: visit every block");
        int sum = 0;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            sum += b.position() + b.charFormatIndex() + b.blockFormatIndex();
        if (sum == 42)
            std::printf("\n");
    });

    isolated([&] {
        auto doc = std::make_unique<QTextDocument>();
        doc->setUndoRedoEnabled(false);
        {
            Phase p("read RTF (rtf::readDocument)");
            if (!rtf::readDocument(rtfData, doc.get()).ok)
                std::fprintf(stderr, "not read\n");
        }
        if (doc->blockCount() != count)
            std::fprintf(stderr, "expected %d blocks, got %d\n", count, doc->blockCount());
        QByteArray written;
        {
            Phase p("write RTF (rtf::writeDocument)");
            written = rtf::writeDocument(doc.get());
        }
        std::printf("  (%.1f MB written)\n", written.size() / 1e6);
        written = QByteArray();
        Phase p("free the document");
        doc.reset();
    });
    isolated([&] {
        Phase p("text only (rtf::plainText)");
        const QString text = rtf::plainText(rtfData);
    });
    return 0;
}
