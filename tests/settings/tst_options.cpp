/*
 * Tests the settings layer built over IniFile. It covers the numbertext helpers that turn stored
 * text into numbers and numbers back into text, and the ModIniSettings functions that read and
 * write the Options and Print Options sections. Reads use a file planted byte for byte and confirm
 * that bad, out-of-range or missing values keep whatever the struct held before. Writes are
 * checked against the exact lines and order produced. The file path comes from configurationFile
 * for a temporary root, and init prepares its folder and deletes the file before every test
 * function.
 */
#include "platform/IniFile.h"
#include "platform/ProgramPaths.h"
#include "../common/Files.h"
#include "settings/ModIniSettings.h"
#include "settings/NumberText.h"

#include <QColor>
#include <QFile>
#include <QPalette>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace ModIniSettings;

class TestOptions : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

    void put(const QByteArray &content) { testfiles::write(m_path, content); }
    QByteArray contents() const { return testfiles::read(m_path); }
    // Plants the content and reads it into a default-built Options, so any field that differs from
    // its default shows what the file changed.
    Options readOptionsFrom(const QByteArray &content)
    {
        put(content);
        Options o;
        ReadOptions(IniFile(m_path), o);
        return o;
    }
    PrintOptions readPrintFrom(const QByteArray &content)
    {
        put(content);
        PrintOptions p;
        ReadPrintOptions(IniFile(m_path), p);
        return p;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = configurationFile(ProgramRoots{m_dir.path(), {}, {}});
        // Writes fail when the file's folder is missing, as missingFolderStoresNothing shows. The
        // Configuration folder is therefore created under the root before each test.
        QDir(m_dir.path()).mkpath("Configuration");
        QFile::remove(m_path);
    }

    // --- the number rule --------------------------------------------------------

    void leadingNumber_data()
    {
        // leadingNumber reads the longest number at the start of the text, after blanks, and
        // returns 0 when there is none. A sign must touch its digits, and only one point is taken.
        // An exponent counts only with digits after it. Hex prefixes, commas and non-ASCII digits
        // end the number.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << "1440" << 1440.0;
        QTest::newRow("trailing letters") << "8.5in" << 8.5;
        QTest::newRow("letters only") << "in" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("leading blanks") << " \t 12" << 12.0;
        QTest::newRow("blank after sign stops") << "- 5" << 0.0;
        QTest::newRow("signs") << "-2.25" << -2.25;
        QTest::newRow("plus") << "+7" << 7.0;
        QTest::newRow("point first") << ".25" << 0.25;
        QTest::newRow("point last") << "3." << 3.0;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("lone point") << "." << 0.0;
        QTest::newRow("exponent") << "1.5e3x" << 1500.0;
        QTest::newRow("negative exponent") << "25E-1" << 2.5;
        QTest::newRow("exponent without digits") << "7e+" << 7.0;
        QTest::newRow("hex is not read") << "0x1F" << 0.0;
        QTest::newRow("comma stops") << "8,5" << 8.0;
        QTest::newRow("non-ascii digits stop") << QString::fromUtf8("٣") << 0.0;
        // Out-of-range exponents saturate. A value too small gives 0, and a value too large gives
        // an infinity with the number's sign, even when the exponent has more digits than any
        // integer type holds.
        QTest::newRow("underflow") << "1e-999" << 0.0;
        QTest::newRow("overflow") << "-1e999" << -std::numeric_limits<double>::infinity();
        QTest::newRow("huge exponent digits") << "1e99999999999999999999" << std::numeric_limits<double>::infinity();
    }

    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(numbertext::leadingNumber(text), expected);
    }

    // Ties go to the even neighbour: 0.5 to 0, 1.5 and 2.5 to 2, and -3.5 to -4. Values off the
    // tie round to the nearest integer as usual.
    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("-2.5") << -2.5 << -2;
        QTest::newRow("-3.5") << -3.5 << -4;
        QTest::newRow("2.4999") << 2.4999 << 2;
        QTest::newRow("2.5001") << 2.5001 << 3;
        QTest::newRow("-0.4") << -0.4 << 0;
    }

    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        // toInt32 returns an optional, which is empty when the rounded value does not fit in 32
        // bits.
        QCOMPARE(numbertext::toInt32(value), std::optional<qint32>(expected));
    }

    void integerRanges()
    {
        // 32767.4 rounds down to the qint16 maximum and fits.
        QCOMPARE(numbertext::toInt16(32767.4), std::optional<qint16>(32767));
        QCOMPARE(numbertext::toInt16(32767.5), std::nullopt);  // rounds to 32768
        // -32768.5 is a tie whose even neighbour is -32768, so it still fits.
        QCOMPARE(numbertext::toInt16(-32768.5), std::optional<qint16>(-32768));
        // 2147483648 is one past the int32 maximum.
        QCOMPARE(numbertext::toInt32(2147483648.0), std::nullopt);
        QCOMPARE(numbertext::toInt32(std::numeric_limits<double>::infinity()), std::nullopt);
        // 1e300 lies far beyond any int64 bound, so even the widest range gives no value.
        QCOMPARE(numbertext::roundHalfEven(1e300, std::numeric_limits<qint64>::min(),
                                           std::numeric_limits<qint64>::max()),
                 std::nullopt);
        // textToInt32 combines both steps: it reads 12.5 from the text and rounds the tie to the
        // even 12.
        QCOMPARE(numbertext::textToInt32(u"12.5cm"), std::optional<qint32>(12));
    }

    void formatting_data()
    {
        // formatShortest gives the shortest text that reads back as the same double.
        // formatInvariant puts a blank where a plus sign would go, drops the zero before the
        // point, and writes the exponent with a capital E. For example, 0.25 becomes " .25" and
        // -0.5 becomes "-.5".
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shortest");
        QTest::addColumn<QString>("invariant");
        QTest::newRow("8.5") << 8.5 << "8.5" << " 8.5";
        QTest::newRow("11") << 11.0 << "11" << " 11";
        QTest::newRow("11.7") << 11.7 << "11.7" << " 11.7";
        QTest::newRow("4.18") << 4.18 << "4.18" << " 4.18";
        QTest::newRow("below one") << 0.25 << "0.25" << " .25";
        QTest::newRow("negative below one") << -0.5 << "-0.5" << "-.5";
        QTest::newRow("zero") << 0.0 << "0" << " 0";
        // Negative zero prints exactly like zero in both forms.
        QTest::newRow("negative zero") << -0.0 << "0" << " 0";
        QTest::newRow("millimetres") << 1440.0 / 1440 * 25.4 << "25.4" << " 25.4";
        QTest::newRow("tiny") << 1e-5 << "1e-05" << " 1E-05";
    }

    void formatting()
    {
        QFETCH(double, value);
        QFETCH(QString, shortest);
        QFETCH(QString, invariant);
        QCOMPARE(numbertext::formatShortest(value), shortest);
        QCOMPARE(numbertext::formatInvariant(value), invariant);
        // The round trip through leadingNumber checks that the shortest text loses no precision.
        QCOMPARE(numbertext::leadingNumber(numbertext::formatShortest(value)), value);
    }

    // --- Options ----------------------------------------------------------------

    void noFileKeepsDefaults()
    {
        // With no file present, every field must keep its prior value.
        QFile::remove(m_path);
        Options o;
        // Geometry is set to non-default values first. This shows that ReadOptions leaves a field
        // alone when its key is missing, rather than resetting it to the struct's default.
        o.geometry = {1234, 567, 11415, 6015};
        ReadOptions(IniFile(m_path), o);
        QCOMPARE(o.geometry.top, 1234.0);
        QCOMPARE(o.geometry.left, 567.0);
        QVERIFY(o.ToolbarShown && o.FormatBarShown && o.StatusBarShown && o.RulerShown);
        QCOMPARE(o.WrapMode, qint16(1));
        QCOMPARE(o.MeasureUnit, qint16(0));
        QCOMPARE(o.BackColor, SystemWindowColor);

        PrintOptions p;
        ReadPrintOptions(IniFile(m_path), p);
        QCOMPARE(p.PrintTop, 1440);
        QCOMPARE(p.PrintLeft, 1440);
        QCOMPARE(p.PrintRight, 1440);
        QCOMPARE(p.PrintBottom, 1440);
        QCOMPARE(p.PrintPaperSize, qint16(1));
        QCOMPARE(p.PaperWidth, 8.5);
        QCOMPARE(p.PaperHeight, 11.0);
        QCOMPARE(p.PrintOrientation, qint16(1));
        QVERIFY(p.PrintHeader.isEmpty() && p.PrintFooter.isEmpty());
    }

    void barKeys_data()
    {
        // Only the exact text Off, after trimming blanks, hides a bar. Any other spelling, case or
        // value, even an empty one, leaves the bar shown.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("shown");
        QTest::newRow("On") << QByteArray("On") << true;
        QTest::newRow("Off") << QByteArray("Off") << false;
        QTest::newRow("off") << QByteArray("off") << true;
        QTest::newRow("OFF") << QByteArray("OFF") << true;
        QTest::newRow("Off with blanks") << QByteArray("  Off ") << false;
        QTest::newRow("Offline") << QByteArray("Offline") << true;
        QTest::newRow("empty") << QByteArray("") << true;
        QTest::newRow("0") << QByteArray("0") << true;
    }

    void barKeys()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, shown);
        // The same value goes into all four bar keys, so one row checks each of them.
        const Options o = readOptionsFrom("[Options]\nToolB=" + value + "\nStatusB=" + value + "\nRulerB="
                                          + value + "\nFormatB=" + value + "\n");
        QCOMPARE(o.ToolbarShown, shown);
        QCOMPARE(o.StatusBarShown, shown);
        QCOMPARE(o.RulerShown, shown);
        QCOMPARE(o.FormatBarShown, shown);
    }

    void integerKeys_data()
    {
        // Both keys take the leading number rounded half to even and store it only if it is in
        // range. The rows show WrapB accepting 0 and 2 but not 3 or -1, and Measure accepting 0
        // and 1 but not 2 or -1. Rejected values keep the defaults of 1 and 0.
        QTest::addColumn<QByteArray>("wrap");
        QTest::addColumn<int>("wrapMode");
        QTest::addColumn<QByteArray>("measure");
        QTest::addColumn<int>("measureUnit");
        QTest::newRow("plain") << QByteArray("2") << 2 << QByteArray("1") << 1;
        QTest::newRow("trailing letters") << QByteArray("0 (window)") << 0 << QByteArray("1cm") << 1;
        QTest::newRow("halves to even") << QByteArray("1.5") << 2 << QByteArray("0.5") << 0;
        QTest::newRow("2.5 to even") << QByteArray("2.5") << 2 << QByteArray("1.4") << 1;
        // Letters alone read as 0, which is in range for both keys, so WrapB changes from its
        // default 1 to 0.
        QTest::newRow("letters read as 0") << QByteArray("abc") << 0 << QByteArray("x") << 0;
        QTest::newRow("out of range kept") << QByteArray("3") << 1 << QByteArray("2") << 0;
        QTest::newRow("negative kept") << QByteArray("-1") << 1 << QByteArray("-1") << 0;
        // 65538 already overflows qint16 before any range check, and 1e9 does too.
        QTest::newRow("beyond 16 bits kept") << QByteArray("65538") << 1 << QByteArray("1e9") << 0;
        QTest::newRow("empty kept") << QByteArray("") << 1 << QByteArray("") << 0;
        // A value beginning with Not Used is taken as absent rather than parsed. Parsing it would
        // give 0, and the default WrapB of 1 shows it was not parsed.
        QTest::newRow("Not Used kept") << QByteArray("Not Used") << 1 << QByteArray("Not Used!") << 0;
    }

    void integerKeys()
    {
        QFETCH(QByteArray, wrap);
        QFETCH(int, wrapMode);
        QFETCH(QByteArray, measure);
        QFETCH(int, measureUnit);
        const Options o = readOptionsFrom("[Options]\nWrapB=" + wrap + "\nMeasure=" + measure + "\n");
        QCOMPARE(int(o.WrapMode), wrapMode);
        QCOMPARE(int(o.MeasureUnit), measureUnit);
    }

    void geometryIsTakenAsRead()
    {
        // Geometry values are taken as read, with no rounding or range check. The one exception is
        // an infinity, which leaves the default.
        const Options o = readOptionsFrom(
            "[Options]\nTopForm=1500.5\nLeftForm=  -30twips\nWidthForm=abc\nHeightForm=1e999\n");
        QCOMPARE(o.geometry.top, 1500.5);
        QCOMPARE(o.geometry.left, -30.0);
        QCOMPARE(o.geometry.width, 0.0);                  // letters alone give 0
        QCOMPARE(o.geometry.height, Options().geometry.height);  // no window is endless
    }

    void backColor_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint32>("expected");
        // The negative decimal text is the signed 32-bit form of 0x80000005.
        QTest::newRow("system window colour") << QByteArray("-2147483643") << qint32(0x80000005u);
        QTest::newRow("white") << QByteArray("16777215") << qint32(0xFFFFFF);
        // One past the int32 maximum does not fit, so the default SystemWindowColor stays.
        QTest::newRow("beyond 32 bits kept") << QByteArray("2147483648") << SystemWindowColor;
        // Letters read as 0, which is a valid colour number and is stored.
        QTest::newRow("letters give black") << QByteArray("pink") << qint32(0);
    }

    void backColor()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint32, expected);
        QCOMPARE(readOptionsFrom("[Options]\nText1.BackColor=" + text + "\n").BackColor, expected);
    }

    void colorNumbers()
    {
        // colorFromColorNumber maps system colour numbers to palette roles: here SystemWindowColor
        // maps to Base and 0x8000000F to Button. Other numbers are read with red in the lowest
        // byte. colorNumberFromColor packs the other way, so 0x12, 0x34, 0x56 becomes 0x563412.
        QPalette pal;
        pal.setColor(QPalette::Base, QColor(1, 2, 3));
        pal.setColor(QPalette::Button, QColor(4, 5, 6));
        QCOMPARE(colorFromColorNumber(SystemWindowColor, pal), QColor(1, 2, 3));
        QCOMPARE(colorFromColorNumber(qint32(0x8000000Fu), pal), QColor(4, 5, 6));
        QCOMPARE(colorFromColorNumber(0x0000FF, pal), QColor(255, 0, 0));  // 0x00BBGGRR
        QCOMPARE(colorNumberFromColor(QColor(0x12, 0x34, 0x56)), qint32(0x563412));
        QVERIFY(isSystemColorNumber(SystemWindowColor));
        QVERIFY(!isSystemColorNumber(0xFFFFFF));
    }

    void writeOptionsOrderAndText()
    {
        Options o;
        // Geometry is written rounded half to even: 1000.5 to 1000, 1001.5 to 1002, 9000.4 to 9000
        // and 6000.6 to 6001.
        o.geometry = {1000.5, 1001.5, 9000.4, 6000.6};
        o.ToolbarShown = false;
        o.RulerShown = false;
        o.WrapMode = 2;
        o.MeasureUnit = 1;
        o.BackColor = SystemWindowColor;
        IniFile ini(m_path);
        // A Normal window writes its own geometry. Keys come out in a fixed order, the bars as On
        // or Off, and the colour as signed decimal.
        QVERIFY(WriteOptions(ini, o, WindowState::Normal));
        QCOMPARE(contents(), QByteArray("[Options]\n"
                                        "TopForm=1000\n"
                                        "LeftForm=1002\n"
                                        "WidthForm=9000\n"
                                        "HeightForm=6001\n"
                                        "WrapB=2\n"
                                        "ToolB=Off\n"
                                        "StatusB=On\n"
                                        "RulerB=Off\n"
                                        "FormatB=On\n"
                                        "Measure=1\n"
                                        "Text1.BackColor=-2147483643\n"));

        // Reading back the same object shows that the written text parses to the same values, with
        // top now the rounded 1000.
        Options back;
        ReadOptions(ini, back);
        QCOMPARE(back.geometry.top, 1000.0);
        QCOMPARE(back.ToolbarShown, false);
        QCOMPARE(back.StatusBarShown, true);
        QCOMPARE(back.RulerShown, false);
        QCOMPARE(back.WrapMode, qint16(2));
        QCOMPARE(back.MeasureUnit, qint16(1));
        QCOMPARE(back.BackColor, SystemWindowColor);
    }

    void writeOptionsFixedGeometry_data()
    {
        QTest::addColumn<WindowState>("state");
        QTest::newRow("minimised") << WindowState::Minimized;
        QTest::newRow("maximised") << WindowState::Maximized;
    }

    void writeOptionsFixedGeometry()
    {
        QFETCH(WindowState, state);
        Options o;
        // Whatever the geometry holds, a Minimized or Maximized window stores the same four fixed
        // values.
        o.geometry = {-32000, -32000, 160, 28};
        IniFile ini(m_path);
        QVERIFY(WriteOptions(ini, o, state));
        QCOMPARE(ini.read("Options", "TopForm"), QString("2700"));
        QCOMPARE(ini.read("Options", "LeftForm"), QString("3300"));
        QCOMPARE(ini.read("Options", "WidthForm"), QString("9300"));
        QCOMPARE(ini.read("Options", "HeightForm"), QString("5400"));
    }

    void writeKeepsOtherSections()
    {
        // Only the keys WriteOptions owns change. The Recent Files section and the unknown Custom
        // key survive, while ToolB is overwritten with the default On.
        put("[Recent Files]\nRecentFile1=/a.rtf\n[Options]\nToolB=Off\nCustom=1\n");
        IniFile ini(m_path);
        QVERIFY(WriteOptions(ini, Options(), WindowState::Normal));
        QCOMPARE(ini.read("Recent Files", "RecentFile1"), QString("/a.rtf"));
        QCOMPARE(ini.read("Options", "Custom"), QString("1"));
        QCOMPARE(ini.read("Options", "ToolB"), QString("On"));
    }

    void missingFolderStoresNothing()
    {
        const QString folder = m_dir.filePath("elsewhere");
        IniFile ini(configurationFile(ProgramRoots{folder, {}, {}}));
        // Both writers report failure without creating the missing root folder.
        QVERIFY(!WriteOptions(ini, Options(), WindowState::Normal));
        QVERIFY(!WritePrintOptions(ini, PrintOptions()));
        QVERIFY(!QFileInfo::exists(folder));
    }

    // --- Print Options -----------------------------------------------------------

    void printOptionsRead_data()
    {
        // Margins, paper code and orientation follow the integer rule, rounding half to even
        // within range and otherwise keeping the default. Paper width and height take the leading
        // number unless it is infinite. Header and footer are taken as text cut to 254 characters,
        // and an empty value or one starting with Not Used is ignored.
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("margin") << QByteArray("PrintLeft=720") << "PrintLeft" << QVariant(720);
        QTest::newRow("margin halves to even") << QByteArray("PrintTop=1440.5") << "PrintTop" << QVariant(1440);
        // 1441.5 is a tie whose even neighbour is 1442, so this margin rounds up.
        QTest::newRow("margin rounds up") << QByteArray("PrintRight=1441.5tw") << "PrintRight" << QVariant(1442);
        QTest::newRow("margin beyond 32 bits kept")
            << QByteArray("PrintBottom=3e9") << "PrintBottom" << QVariant(1440);
        QTest::newRow("paper code") << QByteArray("PrintPaperSize=9") << "PrintPaperSize" << QVariant(9);
        QTest::newRow("paper code beyond 16 bits kept")
            << QByteArray("PrintPaperSize=40000") << "PrintPaperSize" << QVariant(1);
        QTest::newRow("landscape") << QByteArray("PrintOrientation=2") << "PrintOrientation" << QVariant(2);
        QTest::newRow("orientation 3 kept")
            << QByteArray("PrintOrientation=3") << "PrintOrientation" << QVariant(1);
        QTest::newRow("width with letters") << QByteArray("PaperWidth=8.5in") << "PaperWidth" << QVariant(8.5);
        QTest::newRow("width letters only") << QByteArray("PaperWidth=in") << "PaperWidth" << QVariant(0.0);
        QTest::newRow("height") << QByteArray("PaperHeight=11.7") << "PaperHeight" << QVariant(11.7);
        QTest::newRow("endless height kept")
            << QByteArray("PaperHeight=9e999") << "PaperHeight" << QVariant(11.0);
        QTest::newRow("header") << QByteArray("PrintHeader=Page &p of &P") << "PrintHeader"
                                << QVariant(QString("Page &p of &P"));
        QTest::newRow("empty header ignored") << QByteArray("PrintHeader=") << "PrintHeader" << QVariant(QString());
        QTest::newRow("long footer cut")
            << "PrintFooter=" + QByteArray(300, 'f') << "PrintFooter" << QVariant(QString(254, u'f'));
        QTest::newRow("Not Used prefix ignored")
            << QByteArray("PrintFooter=Not Used here") << "PrintFooter" << QVariant(QString());
    }

    void printOptionsRead()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        const PrintOptions p = readPrintFrom("[Print Options]\n" + lines + "\n");
        // Fields are looked up by name so one test body serves every row. The qint16 fields are
        // widened to int, so each entry holds the same type as the int expectations.
        const QVariantMap got{
            {"PrintTop", p.PrintTop},
            {"PrintLeft", p.PrintLeft},
            {"PrintRight", p.PrintRight},
            {"PrintBottom", p.PrintBottom},
            {"PrintPaperSize", int(p.PrintPaperSize)},
            {"PrintOrientation", int(p.PrintOrientation)},
            {"PaperWidth", p.PaperWidth},
            {"PaperHeight", p.PaperHeight},
            {"PrintHeader", p.PrintHeader},
            {"PrintFooter", p.PrintFooter},
        };
        QCOMPARE(got.value(field), expected);
    }

    void printOptionsWrite()
    {
        PrintOptions p;
        p.PrintTop = 720;
        p.PrintLeft = -15;
        p.PrintPaperSize = 9;
        // 8.2 and 11.7 are written in shortest form and read back as exactly the same doubles.
        p.PaperWidth = 8.2;
        p.PaperHeight = 11.7;
        p.PrintOrientation = 2;
        p.PrintHeader = "&f";
        IniFile ini(m_path);
        QVERIFY(WritePrintOptions(ini, p));
        // Every key is written in a fixed order, including an empty footer.
        QCOMPARE(contents(), QByteArray("[Print Options]\n"
                                        "PrintTop=720\n"
                                        "PrintLeft=-15\n"
                                        "PrintRight=1440\n"
                                        "PrintBottom=1440\n"
                                        "PrintPaperSize=9\n"
                                        "PaperWidth=8.2\n"
                                        "PaperHeight=11.7\n"
                                        "PrintOrientation=2\n"
                                        "PrintHeader=&f\n"
                                        "PrintFooter=\n"));

        PrintOptions back;
        back.PrintFooter = "kept";  // an empty stored value does not overwrite
        ReadPrintOptions(ini, back);
        QCOMPARE(back.PrintTop, 720);
        QCOMPARE(back.PrintLeft, -15);
        QCOMPARE(back.PrintPaperSize, qint16(9));
        QCOMPARE(back.PaperWidth, 8.2);
        QCOMPARE(back.PaperHeight, 11.7);
        QCOMPARE(back.PrintOrientation, qint16(2));
        QCOMPARE(back.PrintHeader, QString("&f"));
        QCOMPARE(back.PrintFooter, QString("kept"));
    }
};

// This uses the full application main rather than the GUI-less one, since colorNumbers builds a
// QPalette.
QTEST_MAIN(TestOptions)
#include "tst_options.moc"
