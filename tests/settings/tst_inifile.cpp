/*
 * Exercises IniFile against a real file in a temporary folder. Each test plants raw bytes with the
 * shared testfiles helpers, reads or writes through a fresh IniFile, then compares the exact bytes
 * left on disk. Reads are checked for name matching, whitespace, line endings, encoding and the
 * 254-character cut. Writes are checked for in-place replacement, appending to a section, keeping
 * unknown lines, and refusing malformed names or values. Because init deletes the file before
 * every test function, no test depends on what another test left behind.
 */
#include "platform/IniFile.h"
#include "../common/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestIniFile : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run, and QTemporaryDir removes it with its contents when the
    // test object is destroyed.
    QTemporaryDir m_dir;
    // Path of the file under test, set by init, which also deletes the file so every test starts
    // without one.
    QString m_path;

    // Raw byte access bypasses IniFile, so tests can plant exact content and check exact results,
    // including line endings, a byte order mark and invalid UTF-8.
    void put(const QByteArray &content) { testfiles::write(m_path, content); }
    QByteArray contents() const { return testfiles::read(m_path); }

private slots:
    // QtTest calls init before each test function and before each data row, so the data-driven
    // tests also start from no file.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("Configuration.ini"));
        // The file is removed rather than emptied, because missingFileGivesDefault checks that a
        // read of an absent file never creates it.
        QFile::remove(m_path);
    }

    void missingFileGivesDefault()
    {
        IniFile ini(m_path);
        QCOMPARE(ini.read("Options", "ToolB", "Not Used"), QString("Not Used"));
        // Without a default, the result for a missing key is an empty string.
        QCOMPARE(ini.read("Options", "ToolB"), QString());
        // The default goes through the same buffer as a value.
        QCOMPARE(ini.read("Options", "ToolB", QString(300, 'd')).size(), 254);
        QVERIFY(!QFile::exists(m_path));
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // One shared file with two sections, so rows can check that a lookup stays inside the
        // named section.
        const QByteArray opts = "[Options]\nToolB=Off\nWrapB=2\n[Print Options]\nPrintTop=720\n";
        QTest::newRow("plain") << opts << "Options" << "ToolB" << "Off";
        QTest::newRow("second section") << opts << "Print Options" << "PrintTop" << "720";
        QTest::newRow("names ignore case") << opts << "OPTIONS" << "wrapb" << "2";
        // PrintTop exists only under Print Options, so asking for it under Options falls back to
        // the default.
        QTest::newRow("key of another section") << opts << "Options" << "PrintTop" << "Not Used";
        QTest::newRow("missing section") << opts << "Recent Files" << "RecentFile1" << "Not Used";
        QTest::newRow("blanks around names and value")
            << QByteArray("[ Options ]\n  ToolB  =   Off  \n") << "Options" << "ToolB" << "Off";
        QTest::newRow("empty value") << QByteArray("[Options]\nToolB=\n") << "Options" << "ToolB" << "";
        QTest::newRow("equals in value")
            << QByteArray("[Print Options]\nPrintHeader=a=b\n") << "Print Options" << "PrintHeader" << "a=b";
        // With duplicate keys the first occurrence wins: WrapB=0 followed by WrapB=2 reads as 0.
        QTest::newRow("first of two keys")
            << QByteArray("[Options]\nWrapB=0\nWrapB=2\n") << "Options" << "WrapB" << "0";
        // Only the first section whose name matches case-insensitively is searched. The later
        // [options] holding WrapB=2 is never reached, so the read gives the default.
        QTest::newRow("only the first section of a name")
            << QByteArray("[Options]\nA=1\n[Other]\n[options]\nWrapB=2\n") << "Options" << "WrapB"
            << "Not Used";
        // A line starting with ';' is a comment and never a key, even when looked up literally as
        // ;ToolB.
        QTest::newRow("comment is no key")
            << QByteArray("[Options]\n;ToolB=Off\n") << "Options" << ";ToolB" << "Not Used";
        // A key that comes before the first header belongs to no section.
        QTest::newRow("key before any section")
            << QByteArray("ToolB=Off\n[Options]\n") << "Options" << "ToolB" << "Not Used";
        QTest::newRow("crlf") << QByteArray("[Options]\r\nToolB=Off\r\n") << "Options" << "ToolB" << "Off";
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF[Options]\nToolB=Off\n") << "Options" << "ToolB"
                             << "Off";
        QTest::newRow("no final newline") << QByteArray("[Options]\nToolB=Off") << "Options" << "ToolB"
                                          << "Off";
        QTest::newRow("utf-8") << QByteArray("[Recent Files]\nRecentFile1=/home/zoë/ça.rtf\n")
                               << "Recent Files" << "RecentFile1" << QString::fromUtf8("/home/zoë/ça.rtf");
        // The explicit length keeps the embedded NUL inside the QByteArray. The value read stops
        // at the NUL, giving Of.
        QTest::newRow("nul ends the value") << QByteArray("[Options]\nToolB=Of\0f\n", sizeof("[Options]\nToolB=Of\0f\n") - 1) << "Options"
                                            << "ToolB" << "Of";
    }

    void read()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        put(content);
        // A fresh IniFile is used per row, with Not Used as the default, so a missing key can be
        // told apart from an empty value.
        QCOMPARE(IniFile(m_path).read(section, key, "Not Used"), expected);
    }

    void longValueIsCut()
    {
        const QString header(300, u'h');
        IniFile ini(m_path);
        // The write stores all 300 characters on disk; only read cuts the value to 254.
        QVERIFY(ini.write("Print Options", "PrintHeader", header));
        QVERIFY(contents().contains(header.toUtf8()));  // stored whole
        QCOMPARE(ini.read("Print Options", "PrintHeader"), header.left(254));

        // A character outside the BMP straddling the cut is dropped, not halved.
        const QString astral = QString(253, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + "zz";
        // The 253 letters plus the two UTF-16 units of the astral character make 255 units. A cut
        // at 254 would split the surrogate pair, so the whole character is dropped and the read
        // returns just the 253 letters.
        QVERIFY(ini.write("Print Options", "PrintHeader", astral));
        QCOMPARE(ini.read("Print Options", "PrintHeader"), QString(253, u'a'));
    }

    // Traces the layout a sequence of writes builds. The first write creates the file and section,
    // WrapB is appended after ToolB, and the new section goes at the end. Rewriting ToolB then
    // replaces its line in place without moving it.
    void writeCreatesFileSectionAndKey()
    {
        IniFile ini(m_path);
        QVERIFY(ini.write("Options", "ToolB", "Off"));
        QCOMPARE(contents(), QByteArray("[Options]\nToolB=Off\n"));
        QVERIFY(ini.write("Options", "WrapB", "2"));
        QVERIFY(ini.write("Print Options", "PrintTop", "720"));
        QVERIFY(ini.write("Options", "ToolB", "On"));
        QCOMPARE(contents(), QByteArray("[Options]\nToolB=On\nWrapB=2\n[Print Options]\nPrintTop=720\n"));
    }

    void writeKeepsOtherLines_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("after");

        // Comments starting with ';' or '#', and lines without '=', all survive a rewrite
        // untouched around the replaced key.
        QTest::newRow("replace, comments kept")
            << QByteArray("; written by hand\n[Options]\n# note\nToolB=On\nmystery line\nWrapB=1\n")
            << "Options" << "ToolB"
            << QByteArray("; written by hand\n[Options]\n# note\nToolB=X\nmystery line\nWrapB=1\n");
        // A matching key is found case-insensitively. It is rewritten with the caller's spelling
        // and without the original blanks, while the section header keeps its own case.
        QTest::newRow("replace, names ignore case")
            << QByteArray("[options]\n  toolb = On\n") << "Options" << "ToolB"
            << QByteArray("[options]\nToolB=X\n");
        // The new key goes after the section's last non-blank line, so the blank line before the
        // next header stays where it was.
        QTest::newRow("new key goes after the section's last line")
            << QByteArray("[Options]\nWrapB=1\n\n[Print Options]\nPrintTop=720\n") << "Options" << "ToolB"
            << QByteArray("[Options]\nWrapB=1\nToolB=X\n\n[Print Options]\nPrintTop=720\n");
        QTest::newRow("new key in an empty section")
            << QByteArray("[Options]\n[Print Options]\n") << "Options" << "ToolB"
            << QByteArray("[Options]\nToolB=X\n[Print Options]\n");
        // A final newline is added before appending, so the new line does not join the old last
        // line.
        QTest::newRow("new key at the end without final newline")
            << QByteArray("[Options]\nWrapB=1") << "Options" << "ToolB"
            << QByteArray("[Options]\nWrapB=1\nToolB=X\n");
        QTest::newRow("new section, final newline missing")
            << QByteArray("[Options]\nWrapB=1") << "Print Options" << "PrintTop"
            << QByteArray("[Options]\nWrapB=1\n[Print Options]\nPrintTop=X\n");
        // The appended line copies the CRLF ending the file already uses.
        QTest::newRow("crlf lines stay crlf")
            << QByteArray("[Options]\r\nWrapB=1\r\n") << "Options" << "ToolB"
            << QByteArray("[Options]\r\nWrapB=1\r\nToolB=X\r\n");
        QTest::newRow("bom kept")
            << QByteArray("\xEF\xBB\xBF[Options]\nToolB=On\n") << "Options" << "ToolB"
            << QByteArray("\xEF\xBB\xBF[Options]\nToolB=X\n");
        // Bytes that are not valid UTF-8 pass through unchanged, so lines the write does not touch
        // keep their exact bytes.
        QTest::newRow("bytes that are not utf-8 kept")
            << QByteArray("[Options]\nold=\xE9t\xE9\nToolB=On\n") << "Options" << "ToolB"
            << QByteArray("[Options]\nold=\xE9t\xE9\nToolB=X\n");
        // An empty file behaves like a missing one: section and key are both created.
        QTest::newRow("empty file") << QByteArray() << "Options" << "ToolB"
                                    << QByteArray("[Options]\nToolB=X\n");
    }

    void writeKeepsOtherLines()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QByteArray, after);
        put(before);
        QVERIFY(IniFile(m_path).write(section, key, "X"));
        QCOMPARE(contents(), after);
        // Nothing left behind in the folder but the file itself.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Configuration.ini"});
    }

    // Each row holds something that could not be read back as the same setting. A line feed or
    // carriage return would start a new line, possibly a new section, and a NUL ends the value on
    // read. An '=' in a key, a ']' in a section, or an empty name would not parse back as the same
    // key or section.
    void refusedWrites_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("line break in value") << "Recent Files" << "RecentFile1" << "/tmp/a\n[Options]";
        QTest::newRow("carriage return in value") << "Options" << "ToolB" << "Off\r";
        QTest::newRow("nul in value") << "Options" << "ToolB" << QString::fromLatin1("O\0ff", 4);
        QTest::newRow("empty key") << "Options" << "" << "1";
        QTest::newRow("equals in key") << "Options" << "a=b" << "1";
        QTest::newRow("bracket in section") << "Opt]ions" << "ToolB" << "1";
        // The single blank trims to an empty section name, which is refused like an empty key.
        QTest::newRow("empty section") << " " << "ToolB" << "1";
    }

    void refusedWrites()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before("[Options]\nToolB=On\n");
        put(before);
        // A refused write returns false and leaves the file byte for byte as it was.
        QVERIFY(!IniFile(m_path).write(section, key, value));
        QCOMPARE(contents(), before);
    }

    // A write into a folder that does not exist fails instead of creating the folder, and later
    // reads still give the default.
    void missingFolderFailsQuietly()
    {
        const QString folder = m_dir.filePath("Configuration");
        IniFile ini(folder + "/Configuration.ini");
        QVERIFY(!ini.write("Options", "ToolB", "Off"));
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(ini.read("Options", "ToolB", "Not Used"), QString("Not Used"));
    }

    void readOnlyFileIsNotReplaced()
    {
        put("[Options]\nToolB=On\n");
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadUser);
        if (QFileInfo(m_path).isWritable())
            QSKIP("running with rights that ignore file permissions");
        // The write reports failure, and the file keeps its content rather than being replaced by
        // a new one.
        QVERIFY(!IniFile(m_path).write("Options", "ToolB", "Off"));
        QCOMPARE(contents(), QByteArray("[Options]\nToolB=On\n"));
    }

    void oversizedFileIsLeftAlone()
    {
        QByteArray big("[Options]\nToolB=Off\n");
        // MaxFileSize filler bytes on top of real content push the file past the limit. Reads then
        // see no keys at all, and writes refuse to touch the file.
        big.append(QByteArray(IniFile::MaxFileSize, ';'));
        put(big);
        IniFile ini(m_path);
        QCOMPARE(ini.read("Options", "ToolB", "Not Used"), QString("Not Used"));
        QVERIFY(!ini.write("Options", "ToolB", "On"));
        QCOMPARE(QFileInfo(m_path).size(), qint64(big.size()));
    }

    // Two objects on one path see each other's writes at once, so each call goes to the file
    // rather than to state kept from an earlier read.
    void noCachingBetweenObjects()
    {
        IniFile a(m_path);
        IniFile b(m_path);
        QCOMPARE(b.read("Recent Files", "RecentFile1", "Not Used"), QString("Not Used"));
        QVERIFY(a.write("Recent Files", "RecentFile1", "/x/one.rtf"));
        QCOMPARE(b.read("Recent Files", "RecentFile1"), QString("/x/one.rtf"));
        QVERIFY(b.write("Recent Files", "RecentFile1", "/x/two.rtf"));
        QCOMPARE(a.read("Recent Files", "RecentFile1"), QString("/x/two.rtf"));
    }
};

// The GUI-less main is enough here, since these tests use only file and string classes.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
