// Code pages of the 8-bit text: the Mac pages (\mac, \ansicpg100xx and the
// Mac font charsets 77-89), single- and double-byte.

#include "rtf/RtfReader.h"

#include "../common/Files.h"

#include <QTextDocument>
#include <QtTest>

namespace {

// Reads the RTF into a fresh document and gives its text with paragraph separators as newlines. A
// refused file only warns, and the comparison that follows then fails on the text.
QString plainText(const QByteArray &rtf)
{
    QTextDocument doc;
    const rtf::ReadResult r = rtf::readDocument(rtf, &doc);
    if (!r.ok)
        qWarning() << "refused:" << r.error;
    // Raw, so that no-break spaces stay what they are.
    return doc.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

} // namespace

// Checks that 8-bit text in Mac code pages and Mac font charsets reads as the expected Unicode,
// from whole files and from built documents.
class TstRtfCodePages : public QObject
{
    Q_OBJECT

private slots:
    void macFiles_data();
    void macFiles();
    void macPages_data();
    void macPages();
};

// Whole files as real writers saved them, each compared with its full expected text.
void TstRtfCodePages::macFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("TextEdit, Mac Japanese") << QStringLiteral("mac-textedit-japanese.rtf")
                                            << QStringLiteral("日本語のテキスト\n© 2004 Apple™");
    QTest::newRow("Mac Word, Mac Roman") << QStringLiteral("mac-word-roman.rtf")
                                         << QStringLiteral("Café crème brûlée, naïve “quoted” – Ærø");
    QTest::newRow("TextEdit, Mac Cyrillic font") << QStringLiteral("mac-textedit-cyrillic.rtf")
                                                 << QStringLiteral("Привет, мир! Ёж");
}

void TstRtfCodePages::macFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    // The data directory comes from the QUILLET_TEST_DATA macro.
    const QByteArray rtf = testfiles::read(QStringLiteral(QUILLET_TEST_DATA "/rtf/fixtures/") + file);
    // An empty read means the fixture is missing, which fails here instead of as wrong text.
    QVERIFY(!rtf.isEmpty());
    QCOMPARE(plainText(rtf), expected);
}

// Rows come in three groups. The page is set by the document header, or by font 1's \fcharset in
// an \ansi document, or is one that falls back. A charset of -1 writes no \fcharset at all.
void TstRtfCodePages::macPages_data()
{
    // `head` goes between {\rtf1 and the font table, whose \f1 has `charset`.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("charset");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    // By the document's page.
    QTest::newRow("\\mac alone") << QByteArray("\\mac") << -1 << QByteArray("\\'f1\\'f2\\'f3\\'db")
                                 << QStringLiteral("ÒÚÛ€");
    // The last trail byte is a literal character and not a \' escape, so a pair can mix both
    // forms.
    QTest::newRow("10001 pairs, raw trail byte") << QByteArray("\\mac\\ansicpg10001") << -1
                                                 << QByteArray("\\'93\\'fa\\'96\\'7b\\'83e") << QStringLiteral("日本テ");
    QTest::newRow("10001 Apple's single bytes") << QByteArray("\\ansi\\ansicpg10001") << -1
                                                << QByteArray("\\'80\\'a0\\'b1\\'fd\\'fe\\'ff")
                                                << QStringLiteral("\\\u00A0ｱ©™…");
    QTest::newRow("10002 Big5") << QByteArray("\\mac\\ansicpg10002") << -1
                                << QByteArray("\\'a4\\'a4\\'a4\\'e5\\'fd") << QStringLiteral("中文©");
    QTest::newRow("10003 Korean") << QByteArray("\\mac\\ansicpg10003") << -1
                                  << QByteArray("\\'c7\\'d1\\'b1\\'b9\\'be\\'ee\\'81") << QStringLiteral("한국어₩");
    QTest::newRow("10008 GB2312") << QByteArray("\\mac\\ansicpg10008") << -1
                                  << QByteArray("\\'d6\\'d0\\'ce\\'c4\\'80\\'ff") << QStringLiteral("中文ü…");
    QTest::newRow("10007 Cyrillic") << QByteArray("\\mac\\ansicpg10007") << -1
                                    << QByteArray("\\'8f\\'f0\\'e8") << QStringLiteral("При");
    QTest::newRow("10017 Ukrainian") << QByteArray("\\mac\\ansicpg10017") << -1
                                     << QByteArray("\\'a2\\'e0\\'ed\\'ee\\'ea") << QStringLiteral("Ґанок");
    QTest::newRow("10029 Central Europe") << QByteArray("\\mac\\ansicpg10029") << -1
                                          << QByteArray("\\'fc\\'97d\\'90") << QStringLiteral("Łódź");
    QTest::newRow("10079 Icelandic") << QByteArray("\\mac\\ansicpg10079") << -1 << QByteArray("\\'de\\'97r")
                                     << QStringLiteral("Þór");
    QTest::newRow("10082 Croatian") << QByteArray("\\mac\\ansicpg10082") << -1
                                    << QByteArray("\\'aeuti \\'e8aj") << QStringLiteral("Žuti čaj");
    QTest::newRow("10010 Romanian") << QByteArray("\\mac\\ansicpg10010") << -1
                                    << QByteArray("\\'dear\\'be \\'bfi") << QStringLiteral("Țară și");

    // By the font's charset, in a document of another page.
    QTest::newRow("charset 77 Roman") << QByteArray("\\ansi") << 77 << QByteArray("\\'8e\\'a5")
                                      << QStringLiteral("é•");
    QTest::newRow("charset 78 Japanese") << QByteArray("\\ansi") << 78 << QByteArray("\\'93\\'fa")
                                         << QStringLiteral("日");
    QTest::newRow("charset 79 Korean") << QByteArray("\\ansi") << 79 << QByteArray("\\'c7\\'d1")
                                       << QStringLiteral("한");
    QTest::newRow("charset 80 Simplified Chinese") << QByteArray("\\ansi") << 80
                                                   << QByteArray("\\'d6\\'d0") << QStringLiteral("中");
    QTest::newRow("charset 81 Traditional Chinese") << QByteArray("\\ansi") << 81
                                                    << QByteArray("\\'a4\\'a4") << QStringLiteral("中");
    QTest::newRow("charset 82 Johab") << QByteArray("\\ansi") << 82 << QByteArray("\\'d0\\'65")
                                      << QStringLiteral("\uD55C");
    QTest::newRow("charset 83 Hebrew") << QByteArray("\\ansi") << 83 << QByteArray("\\'f9\\'ec\\'e5\\'ed\\'a6")
                                       << QStringLiteral("שלום₪");
    QTest::newRow("charset 84 Arabic") << QByteArray("\\ansi") << 84 << QByteArray("\\'e5\\'d1\\'cd\\'c8\\'c7\\'bf")
                                       << QStringLiteral("مرحبا؟");
    QTest::newRow("charset 85 Greek") << QByteArray("\\ansi") << 85
                                      << QByteArray("\\'ba\\'e1\\'ec\\'e8\\'ed\\'db\\'f2\\'e1")
                                      << QStringLiteral("Καλημέρα");
    QTest::newRow("charset 86 Turkish") << QByteArray("\\ansi") << 86 << QByteArray("\\'dei\\'dfli \\'db\\'9f\\'dd")
                                        << QStringLiteral("Şişli ğüı");
    QTest::newRow("charset 87 Thai") << QByteArray("\\ansi") << 87 << QByteArray("\\'e4\\'b7\\'c2")
                                     << QStringLiteral("ไทย");
    QTest::newRow("charset 88 East Europe") << QByteArray("\\ansi") << 88 << QByteArray("\\'fc\\'97d\\'90")
                                            << QStringLiteral("Łódź");
    QTest::newRow("charset 89 Russian") << QByteArray("\\ansi") << 89 << QByteArray("\\'dd\\'e6")
                                        << QStringLiteral("Ёж");
    // Charset 0 in a \mac document still reads the byte as Windows-1252.
    QTest::newRow("charset 0 keeps 1252 in a \\mac file") << QByteArray("\\mac") << 0
                                                          << QByteArray("\\'e9") << QStringLiteral("é");

    // Pages nobody converts keep reading as Windows-1252.
    QTest::newRow("unknown Mac page") << QByteArray("\\mac\\ansicpg10050") << -1 << QByteArray("\\'e9")
                                      << QStringLiteral("é");
    // A paragraph end cuts the double-byte pair short; the lone lead byte becomes U+FFFD and the
    // text after the break still reads.
    QTest::newRow("lead byte cut short by a paragraph end") << QByteArray("\\ansicpg10001") << -1
                                                            << QByteArray("\\'93\\par a") << QStringLiteral("\uFFFD\na");
}

void TstRtfCodePages::macPages()
{
    QFETCH(QByteArray, head);
    QFETCH(int, charset);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    // Font 1 gets \fcharset only when charset is not negative.
    QByteArray font = "{\\f1\\fnil";
    if (charset >= 0)
        font += "\\fcharset" + QByteArray::number(charset);
    font += " Some Font;}";
    // With head \ansi, charset 77 and body \'8e\'a5 this gives {\rtf1\ansi\deff0{\fonttbl{\f0\fnil
    // Default;}{\f1\fnil\fcharset77 Some Font;}}\f1 \'8e\'a5}. The body is in font 1, so its
    // charset applies, while font 0 has none.
    const QByteArray rtf = "{\\rtf1" + head + "\\deff0{\\fonttbl{\\f0\\fnil Default;}" + font + "}\\f1 " + body + "}";
    QCOMPARE(plainText(rtf), expected);
}

QTEST_MAIN(TstRtfCodePages)
#include "tst_rtfcodepages.moc"
