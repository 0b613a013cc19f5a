// Insert Picture and Insert Document: every picture format decoded by content into
// a picture of its size, PNG and JPEG kept byte for byte, failures reported with the
// document and the clipboard left alone; documents merged with their formatting.

#include "../common/ScriptedDialogs.h"
#include "../common/TestWindow.h"

#include "editing/InsertFile.h"
#include "platform/RichTextBox.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QtTest>

namespace {

QByteArray encoded(const QImage &img, const char *format)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, format);
    w.write(img);
    return bytes;
}

QImage sample(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(QColor(200, 30, 30, 128));
    return img;
}

// Two single-image icons written by Qt joined into one file of two sizes.
QByteArray twoSizeIcon(int a, int b)
{
    const QByteArray one = encoded(sample(a, a), "ico"), two = encoded(sample(b, b), "ico");
    QByteArray out = one.left(4);
    out += char(2);
    out += char(0);
    const int dataStart = 6 + 2 * 16;
    QByteArray e1 = one.mid(6, 16), e2 = two.mid(6, 16);
    auto setOffset = [](QByteArray &entry, quint32 offset) {
        for (int i = 0; i < 4; ++i) entry[12 + i] = char((offset >> (8 * i)) & 0xff);
    };
    const QByteArray d1 = one.mid(6 + 16), d2 = two.mid(6 + 16);
    setOffset(e1, dataStart);
    setOffset(e2, quint32(dataStart + d1.size()));
    return out + e1 + e2 + d1 + d2;
}

// A placeable metafile of one rectangle.
QByteArray tinyMetafile()
{
    QByteArray out;
    auto word = [&out](int v) {
        out += char(v & 0xff);
        out += char((v >> 8) & 0xff);
    };
    word(0xCDD7);
    word(0x9AC6);
    const int placeable[] = {0, 0, 0, 600, 300, 1440, 0, 0};
    for (int v : placeable) word(v);
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= quint16(uchar(out[2 * i]) | (uchar(out[2 * i + 1]) << 8));
    word(sum);
    const int records[] = {
        5, 0, 0x020B, 0, 0,                  // SetWindowOrg 0,0
        5, 0, 0x020C, 300, 600,              // SetWindowExt 300 x 600
        7, 0, 0x041B, 250, 550, 50, 50,      // Rectangle
        3, 0, 0,                             // end
    };
    const int total = 9 + int(std::size(records));
    const int header[] = {1, 9, 0x300, total & 0xffff, total >> 16, 0, 7, 0, 0};
    for (int v : header) word(v);
    for (int v : records) word(v);
    return out;
}

QList<QTextImageFormat> images(const QTextDocument &doc)
{
    QList<QTextImageFormat> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) out << it.fragment().charFormat().toImageFormat();
    return out;
}

QByteArray unwrapped(QByteArray rtf)
{
    return rtf.replace("\r\n", "").replace('\n', "");
}

} // namespace

class TestInsertFile : public QObject
{
    Q_OBJECT
private slots:
    void pictures_data();
    void pictures();
    void badPictures_data();
    void badPictures();
    void pictureCommand();
    void documents_data();
    void documents();
    void documentFailures_data();
    void documentFailures();
};

void TestInsertFile::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("kind"); // kept bytes' kind, or empty
    const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
    QTest::newRow("png") << "a.png" << encoded(sample(7, 5), "png") << QSize(7, 5) << QByteArray("pngblip");
    QTest::newRow("jpeg") << "a.jpg" << encoded(sample(9, 4).convertToFormat(QImage::Format_RGB32), "jpeg")
                          << QSize(9, 4) << QByteArray("jpegblip");
    QTest::newRow("gif") << "a.gif" << gif << QSize(1, 1) << QByteArray();
    QTest::newRow("bmp") << "a.bmp" << encoded(sample(6, 3), "bmp") << QSize(6, 3) << QByteArray();
    QTest::newRow("bmp named dib") << "a.dib" << encoded(sample(6, 3), "bmp") << QSize(6, 3) << QByteArray();
    QTest::newRow("png named jpg") << "b.jpg" << encoded(sample(2, 3), "png") << QSize(2, 3) << QByteArray("pngblip");
    QTest::newRow("icon, largest wins") << "a.ico" << twoSizeIcon(16, 48) << QSize(48, 48) << QByteArray();
    QTest::newRow("svg") << "a.svg"
                         << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                                       "<rect width='40' height='20' fill='blue'/></svg>")
                         << QSize(40, 20) << QByteArray();
    if (!QStandardPaths::findExecutable(QStringLiteral("wmf2svg")).isEmpty()
        || !QStandardPaths::findExecutable(QStringLiteral("wmf2gd")).isEmpty())
        QTest::newRow("metafile") << "a.wmf" << tinyMetafile() << QSize() << QByteArray();
}

void TestInsertFile::pictures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QByteArray, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    RichTextBox box;
    ScriptedDialogs dialogs;
    box.setText(QStringLiteral("abSELcd"));
    box.setSelection(2, 3);
    const bool inserted = insertfile::InsertPictureFile(box, path, dialogs, nullptr);
    QVERIFY2(inserted, qPrintable(dialogs.asked.value(0).text));
    QCOMPARE(box.Text(), QStringLiteral("ab") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("cd"));
    const QList<QTextImageFormat> pics = images(*box.document());
    QCOMPARE(pics.size(), 1);
    const QImage shown = box.document()->resource(QTextDocument::ImageResource, QUrl(pics[0].name())).value<QImage>();
    if (size.isValid()) {
        QCOMPARE(shown.size(), size);
        QCOMPARE(QSizeF(pics[0].width(), pics[0].height()), QSizeF(size));
    } else {
        QVERIFY(!shown.isNull() && shown.width() > 0 && shown.height() > 0);
    }
    const QByteArray rtf = unwrapped(box.TextRTF());
    if (!kind.isEmpty()) {
        QVERIFY(rtf.contains("\\" + kind));
        QVERIFY(rtf.contains(bytes.toHex()));
    } else {
        QVERIFY(rtf.contains("\\pngblip"));
    }
    box.undoEdit();
    QCOMPARE(box.Text(), QStringLiteral("abSELcd"));
}

void TestInsertFile::badPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: no file at all
    QTest::addColumn<QString>("message");  // start of the message
    const QByteArray png = encoded(sample(40, 40), "png");
    QTest::newRow("text named png") << "t.png" << QByteArray("just some text\n") << "3 ";
    QTest::newRow("empty") << "e.png" << QByteArray("") << "";
    QTest::newRow("truncated png") << "cut.png" << png.left(png.size() / 2) << "";
    QTest::newRow("missing") << "gone.png" << QByteArray() << QString::number(ENOENT) + " ";
}

void TestInsertFile::badPictures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!bytes.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    RichTextBox box;
    ScriptedDialogs dialogs;
    box.setText(QStringLiteral("keep"));
    box.setSelection(1, 2);
    box.setDataChanged(false);
    QVERIFY(!insertfile::InsertPictureFile(box, path, dialogs, nullptr));
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].title, QStringLiteral("Nib Picture Error!"));
    QCOMPARE(dialogs.asked[0].icon, MsgIcon::Critical);
    QVERIFY2(dialogs.asked[0].text.startsWith(message), qPrintable(dialogs.asked[0].text));
    QVERIFY(dialogs.asked[0].text.contains(QRegularExpression(QStringLiteral("^\\d+ \\S"))));
    QCOMPARE(box.Text(), QStringLiteral("keep"));
    QCOMPARE(box.SelText(), QStringLiteral("ee"));
    QVERIFY(!box.DataChanged());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestInsertFile::pictureCommand()
{
    TestWindow env;
    auto w = env.make();
    w->show();
    QGuiApplication::clipboard()->setText(QStringLiteral("keep me"));
    const QString path = env.path(QStringLiteral("p.png"));
    QVERIFY(sample(5, 5).save(path));
    env.dialogs.fileAnswers = {path, std::nullopt};
    w->action(QStringLiteral("xxxmnuInsertPic"))->trigger();
    QCOMPARE(env.dialogs.fileRequests.size(), 1);
    QCOMPARE(env.dialogs.fileRequests[0].title, QStringLiteral("Insert Picture"));
    QVERIFY(env.dialogs.fileRequests[0].filter.startsWith(QStringLiteral("All Supported Pictures (")));
    QVERIFY(env.dialogs.fileRequests[0].filter.contains(QStringLiteral("MetaFile (*.wmf)")));
    QCOMPARE(images(*w->Text1->document()).size(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("keep me"));
    // Cancel: nothing, no message.
    w->action(QStringLiteral("xxxmnuInsertPic"))->trigger();
    QCOMPARE(images(*w->Text1->document()).size(), 1);
    QVERIFY(env.dialogs.asked.isEmpty());
}

void TestInsertFile::documents_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("merged");    // the text between "ab" and "cd"
    QTest::addColumn<bool>("boldKept");     // the first merged character is bold
    QTest::addColumn<bool>("caretFormat");  // the merged text takes the caret's font
    const QByteArray pngHex = encoded(sample(3, 3), "png").toHex();
    const QByteArray rich = "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}\\f0\\fs20 {\\b Bold} text\\par "
                            "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-360\\li720 item\\par\\pard "
                            "\\trowd\\cellx1000\\cellx2000\\intbl x\\cell y\\cell\\row\\pard "
                            "{\\pict\\pngblip\\picw3\\pich3 " + pngHex + "} end}";
    QTest::newRow("rich text") << "m.rtf" << rich << "" << true << false;
    QTest::newRow("rich text, capital name") << "NAME.RTF" << QByteArray("{\\rtf1 {\\b Big} news}") << "Big news"
                                             << true << false;
    QByteArray utf16 = QByteArray::fromHex("fffe");
    const QString text = QString::fromUtf8("héllo\r\nwörld");
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QTest::newRow("utf-16 text") << "u.txt" << utf16 << "héllo\r\nwörld" << false << true;
    QTest::newRow("rich text in a .txt") << "r.txt" << QByteArray("{\\rtf1 {\\b Big} news}") << "Big news" << true
                                         << false;
}

void TestInsertFile::documents()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, merged);
    QFETCH(bool, boldKept);
    QFETCH(bool, caretFormat);
    TestWindow env;
    auto w = env.make();
    w->show();
    const QString path = env.path(name);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    RichTextBox &text1 = *w->Text1;
    text1.setText(QStringLiteral("abXYcd"));
    text1.setSelection(0, 6);
    text1.setSelFontName(QStringLiteral("Liberation Mono"));
    text1.setSelBold(false);
    text1.setSelection(2, 2);
    env.dialogs.fileAnswers = {path};
    w->action(QStringLiteral("xxxmnuInsDocument"))->trigger();
    QVERIFY2(env.dialogs.asked.isEmpty(), qPrintable(env.dialogs.asked.value(0).text));
    QCOMPARE(env.dialogs.fileRequests.value(0).title, QStringLiteral("Insert/Merge Document"));
    const QString all = text1.Text();
    QVERIFY2(all.startsWith(QStringLiteral("ab")) && all.endsWith(QStringLiteral("cd")), qPrintable(all));
    if (!merged.isEmpty()) QCOMPARE(all, QStringLiteral("ab") + merged + QStringLiteral("cd"));
    text1.setSelection(2, 1);
    QCOMPARE(text1.SelBold().value_or(false), boldKept);
    QCOMPARE(text1.SelFontName().value_or(QString()) == QLatin1String("Liberation Mono"), caretFormat);
    if (name == QLatin1String("m.rtf")) {
        bool table = false;
        for (QTextBlock b = text1.document()->begin(); b.isValid(); b = b.next())
            table = table || QTextCursor(b).currentTable();
        QVERIFY(table);
        QCOMPARE(images(*text1.document()).size(), 1);
        QVERIFY(all.contains(QStringLiteral("item")));
        const QByteArray saved = text1.TextRTF();
        QVERIFY(saved.contains("\\pngblip") && saved.contains("\\cellx"));
    }
    // One undo takes the merge back.
    text1.undoEdit();
    QCOMPARE(text1.Text(), QStringLiteral("abXYcd"));
}

void TestInsertFile::documentFailures_data()
{
    QTest::addColumn<QString>("name");       // empty: the dialog is cancelled
    QTest::addColumn<QByteArray>("bytes");   // null: no such file
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::newRow("cancel") << "" << QByteArray() << "" << "";
    QTest::newRow("missing") << "none.rtf" << QByteArray() << "%1 Not Found!" << "File Not Found";
    QTest::newRow("rtf that is not rtf") << "bad.rtf" << QByteArray("plain words")
                                         << "22 The file is not a rich-text document." << "Nib Error!";
}

void TestInsertFile::documentFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(QString, title);
    TestWindow env;
    auto w = env.make();
    w->show();
    w->Text1->setText(QStringLiteral("keep this"));
    w->Text1->setSelection(5, 4);
    w->Text1->setDataChanged(false);
    const QString path = name.isEmpty() ? QString() : env.path(name);
    if (!bytes.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    if (!path.isEmpty()) env.dialogs.fileAnswers = {path};
    w->action(QStringLiteral("xxxmnuInsDocument"))->trigger();
    QCOMPARE(w->Text1->Text(), QStringLiteral("keep this"));
    QCOMPARE(w->Text1->SelText(), QStringLiteral("this"));
    QVERIFY(!w->Text1->DataChanged());
    QVERIFY(!QGuiApplication::overrideCursor());
    if (message.isEmpty()) {
        QVERIFY(env.dialogs.asked.isEmpty());
        return;
    }
    QCOMPARE(env.dialogs.asked.size(), 1);
    QCOMPARE(env.dialogs.asked[0].text, message.contains(QLatin1String("%1")) ? message.arg(path) : message);
    QCOMPARE(env.dialogs.asked[0].title, title);
    QCOMPARE(env.dialogs.asked[0].icon, title == QLatin1String("Nib Error!") ? MsgIcon::Critical : MsgIcon::None);
}

QTEST_MAIN(TestInsertFile)
#include "tst_insertfile.moc"
