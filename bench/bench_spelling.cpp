// Spelling on a large document. Usage: bench_spelling FILE.rtf [NEEDLE]
// Make the file with: bench/gen_bigdoc.py --mb 10 --needle zebrafind --needle-every 1000 -o doc.rtf
// Prints: the load with the underline off and on, the first screen's check after the
// load (dictionary load included), a whole-document check answering Ignore All at
// every stop, and one answering Change All at the needle.

#include "BenchSupport.h"

#include "platform/RichTextBox.h"
#include "platform/SpellDialogDriver.h"
#include "platform/WSpell.h"
#include "spelling/SpellUnderline.h"
#include "spelling/SpellingCommands.h"

#include <QAction>
#include <QApplication>
#include <cstdio>

namespace {

struct AnsweringDialog : SpellDialogDriver {
    QString needle;
    bool changeNeedle = false;
    int stops = 0;
    SpellAnswer ask(QWidget *, const SpellPrompt &p) override
    {
        ++stops;
        SpellAnswer a;
        a.action = changeNeedle && p.word == needle ? SpellAnswer::ChangeAll : SpellAnswer::IgnoreAll;
        a.changeTo = QStringLiteral("zebra");
        return a;
    }
    void done() override {}
};

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<frmMainText> w;
    Window(UserDialogs &dialogs, SpellDialogDriver &spell)
    {
        QDir(dir.path()).mkdir(QStringLiteral("Configuration"));
        frmMainText::Environment env;
        env.programDir = dir.path();
        env.dialogs = &dialogs;
        env.userSettingsDir = dir.filePath(QStringLiteral("user"));
        env.spellDialog = &spell;
        w = std::make_unique<frmMainText>(env);
        w->Load(QString());
        w->resize(1024, 768);
        w->show();
        bench::settle(200);
    }
    double load(const QString &path)
    {
        QElapsedTimer t;
        t.start();
        w->Text1->LoadFile(path);
        return t.nsecsElapsed() / 1e6;
    }
};

double timed(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_spelling FILE.rtf [NEEDLE]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString needle = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("zebrafind");
    bench::SilentDialogs dialogs;

    {
        AnsweringDialog d;
        Window win(dialogs, d);
        QAction *sw = win.w->action(QStringLiteral("mnuSpellAsYouType"));
        for (bool on : {false, true, false, true}) {
            if (sw->isChecked() != on) sw->trigger();
            const double ms = win.load(path);
            bench::drain();
            std::printf("load, underline %-3s: %8.1f ms\n", on ? "on" : "off", ms);
        }
        spelling::underline(*win.w)->setEnabled(true);
        win.w->WSpell1->setLanguage(QString());
        const double first = timed([&] { spelling::underline(*win.w)->refreshNow(); });
        std::printf("first screen checked after the load (dictionary load included): %.1f ms, %lld underlined\n", first,
                    static_cast<long long>(spelling::underline(*win.w)->underlined().size()));
        const double again = timed([&] { spelling::underline(*win.w)->refreshNow(); });
        std::printf("first screen checked again (cached): %.2f ms\n", again);
        win.w->Text1->setSelStart(0);
        const double whole = timed([&] { spelling::SpellCheck(*win.w); });
        std::printf("whole-document check, Ignore All at every stop: %.1f ms, %d stops\n", whole, d.stops);
    }
    {
        AnsweringDialog d;
        d.needle = needle;
        d.changeNeedle = true;
        Window win(dialogs, d);
        win.load(path);
        bench::drain();
        win.w->WSpell1->ensureLoaded();
        win.w->Text1->setSelStart(0);
        const double whole = timed([&] { spelling::SpellCheck(*win.w); });
        std::printf("whole-document check, Change All at the needle: %.1f ms, %d stops, %s\n", whole, d.stops,
                    qPrintable(dialogs.last.split(QLatin1Char('\n')).last()));
    }
    std::printf("peak memory: %ld kB\n", bench::peakRssKb());
    return 0;
}
