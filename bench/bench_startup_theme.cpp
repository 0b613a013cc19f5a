// What the default interface theme adds to start-up: a main window built, loaded
// and shown until its first paint is done, with the skin off and with the shipped
// ChristmasTime theme, alternating, many times; medians and their difference.
//
//   build-rel/bin/bench_startup_theme [rounds]

#include "BenchSupport.h"
#include "settings/UserSettings.h"

#include <QApplication>
#include <QDirIterator>
#include <QTextStream>

#include <algorithm>

namespace {

void copyThemes(const QString &to)
{
    const QString from = QCoreApplication::applicationDirPath() + QStringLiteral("/Themes");
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QDir().mkpath(to);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + src.mid(from.size());
        if (it.fileInfo().isDir()) QDir().mkpath(dst);
        else QFile::copy(src, dst);
    }
}

// Milliseconds from nothing to a painted window.
double startOnce(bool skin)
{
    bench::SilentDialogs dialogs;
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Configuration"));
    copyThemes(dir.filePath(QStringLiteral("Themes")));
    UserSettings user(dir.filePath(QStringLiteral("user")));
    user.saveSetting(user.programAppName(), UserSettings::SettingsSection, UserSettings::SkinKey,
                     skin ? QStringLiteral("True") : QStringLiteral("False"));
    frmMainText::Environment env;
    env.programDir = dir.path();
    env.dialogs = &dialogs;
    env.userSettingsDir = dir.filePath(QStringLiteral("user"));
    env.systemTrayAvailable = [] { return false; };

    QElapsedTimer t;
    t.start();
    auto w = std::make_unique<frmMainText>(env);
    w->Load(QString());
    w->show();
    QTest::qWaitForWindowExposed(w.get());
    bench::drain();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!dialogs.last.isEmpty()) {
        QTextStream(stderr) << "unexpected message: " << dialogs.last << "\n";
        std::exit(1);
    }
    w->hide();
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    // Fonts, plugins and caches warm up once; the theme's first start also loads
    // the picture readers, which a user pays once per session.
    const double firstOff = startOnce(false);
    const double firstOn = startOnce(true);
    std::vector<double> off, on;
    for (int i = 0; i < rounds; ++i) {
        off.push_back(startOnce(false));
        on.push_back(startOnce(true));
    }
    QTextStream out(stdout);
    out << "start-up to first paint, median of " << rounds << " (ms)\n";
    out << "  skin off:            " << QString::number(median(off), 'f', 1) << "\n";
    out << "  ChristmasTime theme: " << QString::number(median(on), 'f', 1) << "\n";
    out << "  the theme adds:      " << QString::number(median(on) - median(off), 'f', 1) << " (target < 100)\n";
    out << "first windows of the process (ms): skin off " << QString::number(firstOff, 'f', 1)
        << ", then ChristmasTime " << QString::number(firstOn, 'f', 1) << "\n";
    return 0;
}
