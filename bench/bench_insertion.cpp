// Table, Insert Document and Document Statistics on large documents, with peak memory.
//   bench_insertion BIG.rtf SMALL.rtf     (bench/insertion.sh generates BIG, 10 MB)
//
// Table: inserted in the middle of BIG in a shown window, laid out; beside it Qt's own
// insertTable at the same place, and a whole-document write and reload for scale.
// Insert Document: BIG merged into SMALL on the control loaded but not shown, then in
// a shown window including the layout. Statistics: on BIG laid out.

#include "BenchSupport.h"
#include "app/frmMainText.h"
#include "document/DocumentCommands.h"
#include "editing/DocumentStatistics.h"
#include "editing/InsertFile.h"
#include "insertion/InsertionCommands.h"
#include "platform/RichTextBox.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using bench::SilentDialogs;
using bench::drain;
using bench::settle;
using bench::peakRssKb;

// Wall time of f in milliseconds, from its call to its return. The callers put drain() inside f,
// so the events f posted are counted too.
double msOf(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Like bench::BenchWindow, it builds a main window in its own temporary program folder. It also
// shows the window, loads path by the command-line route and settles for 1.5 s so layout and the
// first paint finish before timing. dir is declared before w, so the window is destroyed before
// its folder.
struct Window {
    QTemporaryDir dir;
    std::unique_ptr<frmMainText> w;
    explicit Window(SilentDialogs &dialogs, const QString &path)
    {
        QDir(dir.path()).mkdir(QStringLiteral("Configuration"));
        frmMainText::Environment env;
        env.programDir = dir.path();
        env.dialogs = &dialogs;
        env.userSettingsDir = dir.filePath(QStringLiteral("user"));
        env.userDataDir = dir.filePath(QStringLiteral("data"));
        w = std::make_unique<frmMainText>(env);
        w->Load(QString());
        w->resize(1024, 768);
        w->show();
        DocumentCommands::LoadDocumentFile(*w, LoadRoute::CommandLine, path);
        w->Text1->setFocus();
        settle(1500);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Exactly two files are needed: BIG for the table, the statistics and the inserted document,
    // and SMALL as the document it is merged into.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: bench_insertion BIG.rtf SMALL.rtf\n");
        return 2;
    }
    const QString big = args[0], small = args[1];
    const QByteArray bigName = QFileInfo(big).fileName().toUtf8();
    SilentDialogs dialogs;

    {
        Window win(dialogs, big);
        RichTextBox &t = *win.w->Text1;
        // The table and Qt's insertTable both go at this position, half the character count.
        const int middle = t.textLength() / 2;
        TableValues v;
        v.rows = 2;
        v.columns = 2;
        v.widths[0] = v.widths[1] = 1440;
        clsRTFtable table;
        t.setSelStart(middle);
        drain();
        const double ours = msOf([&] {
            InsertChosenTable(t, table, v);
            drain();
        });
        // Undo removes our table so Qt's insertTable runs on the same document. The selection is
        // then put back at the middle.
        t.undoEdit();
        drain();
        t.setSelStart(middle);
        const double qts = msOf([&] {
            QTextCursor c = t.textCursor();
            // The cursor is a copy, but it still edits the control's document.
            c.insertTable(2, 2);
            drain();
        });
        t.undoEdit();
        drain();
        // The whole document goes once through TextRTF and setTextRTF, a scale against which the
        // single table insertion can be read.
        const double reload = msOf([&] {
            t.setTextRTF(t.TextRTF());
            drain();
        });
        std::printf("%-22s Table in the middle, shown:     %8.1f ms  (Qt's insertTable %.1f ms; whole write and "
                    "reload %.1f ms)  peak %ld MB\n",
                    bigName.constData(), ours, qts, reload, peakRssKb() / 1024);
        std::fflush(stdout);

        // Statistics run on BIG after the reload above, still shown in the window.
        const double stats = msOf([&] { ShowDocumentStatistics(t, win.w->CurrentFileName, dialogs, nullptr); });
        std::printf("%-22s Document Statistics, laid out:  %8.1f ms  peak %ld MB\n", bigName.constData(), stats,
                    peakRssKb() / 1024);
        std::fflush(stdout);
        t.setDataChanged(false);
    }

    {
        // scratch is the second control that MergeDocumentFile takes. In the shown case below, the
        // window's txtInsert plays this part.
        RichTextBox box, scratch;
        if (!box.LoadFile(small).ok) {
            std::fprintf(stderr, "cannot load %s\n", qPrintable(small));
            return 1;
        }
        box.setSelStart(box.textLength() / 2);
        bool ok = false;
        // The whole merge is timed first. Its steps are then timed again by hand: loading BIG into
        // scratch, selecting all and writing it as RTF, then reading that RTF into box's
        // selection.
        const double hidden = msOf([&] { ok = insertfile::MergeDocumentFile(box, scratch, big, dialogs, nullptr); });
        double load = 0, write = 0, read = 0;
        load = msOf([&] { scratch.LoadFile(big); });
        QByteArray piece;
        write = msOf([&] {
            scratch.selectAllText();
            piece = scratch.SelRTF();
        });
        read = msOf([&] { box.setSelRTF(piece); });
        std::printf("%-22s Insert Document, control not shown: %8.1f ms  %s  (load %.1f, write %.1f, read %.1f ms)  "
                    "peak %ld MB\n",
                    bigName.constData(), hidden, ok ? "merged" : "FAILED", load, write, read, peakRssKb() / 1024);
        std::fflush(stdout);
    }

    {
        // A fresh shown window on SMALL, so the merge goes into a laid-out document. The drain
        // inside the timed lambda adds the layout of the merged text.
        Window win(dialogs, small);
        RichTextBox &t = *win.w->Text1;
        t.setSelStart(t.textLength() / 2);
        bool ok = false;
        const double shown = msOf([&] {
            ok = insertfile::MergeDocumentFile(t, *win.w->txtInsert, big, dialogs, nullptr);
            drain();
        });
        std::printf("%-22s Insert Document, shown window:  %8.1f ms  %s  peak %ld MB\n", bigName.constData(), shown,
                    ok ? "merged" : "FAILED", peakRssKb() / 1024);
        t.setDataChanged(false);
    }
    return 0;
}
