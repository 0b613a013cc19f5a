// Loads and saves documents through the document control, the way the Open and
// Save commands do, and prints MB/s and peak memory.
//   bench_control_load_save FILE.rtf...

#include "platform/RichTextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

// Reads the kernel's status file and returns the number after "VmHWM:", which the kernel gives in
// kB. It returns -1 when the file cannot be opened or has no such line, so the printed peak then
// shows 0 MB after the integer division by 1024.
static long peakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

int main(int argc, char *argv[])
{
    // The offscreen platform lets QApplication start without a display; a platform already set in
    // the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each file's save writes out.rtf in this folder, overwriting the previous file's output.
    QTemporaryDir out;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        // The input file's size in decimal megabytes divides both the load and the save time, e.g.
        // a 5 MB file loaded in 0.5 s shows 10.0 MB/s.
        const double mb = QFileInfo(path).size() / 1e6;
        // A fresh control is made for each file. The printed peak is the process's high-water
        // mark, so for later files it can come from an earlier, larger one.
        RichTextBox box;
        box.resize(800, 600);
        QElapsedTimer t;
        t.start();
        const FileResult loaded = box.LoadFile(path, RichTextBox::rtfRTF);
        const double loadS = t.nsecsElapsed() / 1e9;
        // A failed load stops the whole run with status 1 and a message; a failed save also stops
        // it, but without a message.
        if (!loaded.ok) {
            std::fprintf(stderr, "%s: %s\n", argv[i], qPrintable(loaded.message));
            return 1;
        }
        t.restart();
        const auto saved = box.SaveFile(out.filePath(QStringLiteral("out.rtf")), RichTextBox::rtfRTF);
        const double saveS = t.nsecsElapsed() / 1e9;
        if (!saved.ok()) return 1;
        t.restart();
        const int lines = box.lineCount();
        const double layoutS = t.nsecsElapsed() / 1e9;
        std::printf("%s: %.2f MB  load %.3f s (%.1f MB/s)  save %.3f s (%.1f MB/s)  line count %.3f s (%d lines)  "
                    "peak %ld MB\n",
                    qPrintable(QFileInfo(path).fileName()), mb, loadS, mb / loadS, saveS, mb / saveS, layoutS, lines,
                    peakRssKb() / 1024);
    }
    return 0;
}
