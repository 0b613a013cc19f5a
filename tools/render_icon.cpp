// Renders the program's SVG icon to PNG files of the usual icon-theme sizes:
// render_icon SVG OUTDIR NAME SIZE... writes OUTDIR/SIZExSIZE/apps/NAME.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Selects the offscreen platform before QGuiApplication starts, so rendering works without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 4) {
        err << "usage: render_icon SVG OUTDIR NAME SIZE...\n";
        return 2;
    }
    QSvgRenderer svg(args[0]);
    if (!svg.isValid()) {
        err << "cannot read " << args[0] << '\n';
        return 1;
    }
    // Sizes are checked one by one, so a bad size exits after earlier PNGs are already written.
    for (const QString &sizeText : args.mid(3)) {
        bool ok = false;
        const int size = sizeText.toInt(&ok);
        if (!ok || size <= 0) {
            err << "bad size " << sizeText << '\n';
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared to transparent first.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // With no target rectangle the SVG is scaled to the whole image, so size 48 yields a 48x48
        // icon.
        svg.render(&p);
        p.end();
        // For OUTDIR "out" and size 48 this gives "out/48x48/apps".
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(size);
        if (!QDir().mkpath(folder) || !image.save(folder + QLatin1Char('/') + args[2] + QStringLiteral(".png"))) {
            err << "cannot write into " << folder << '\n';
            return 1;
        }
    }
    return 0;
}
