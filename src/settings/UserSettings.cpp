/*
 * Maps an application name, a section and a key onto an INI file under the root folder and a
 * QSettings group inside it, and builds the switches, theme and window placement on those reads
 * and writes. Every read goes through getSetting, which falls back to a default, and every write
 * through saveSetting, which syncs at once and reports the file status. The constructor fixes the
 * root folder and executable name that the addresses use.
 */
#include "settings/UserSettings.h"

#include "platform/ProgramPaths.h"
#include "settings/NumberText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStringList>

#include <cmath>

namespace {

using ModIniSettings::WindowState;

QStringList addressParts(const QString &name)
{
    QString n = name;
    // Both "\" and "/" separate parts and empty parts are dropped, so doubled, leading and
    // trailing separators are ignored.
    n.replace(u'\\', u'/');
    return n.split(u'/', Qt::SkipEmptyParts);
}

QString trueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

UserSettings::UserSettings(QString rootDir, QString executableName)
    : m_root(std::move(rootDir))
    , m_exe(std::move(executableName))
{
    if (m_root.isEmpty())
        m_root = programFolder(ProgramFolder::UserSettings, ProgramRoots{});
    if (m_exe.isEmpty())
        m_exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // This last fallback covers an application path that yields no base name.
    if (m_exe.isEmpty())
        m_exe = QStringLiteral("quillet");
}

QString UserSettings::fileFor(const QString &appName) const
{
    const QStringList parts = addressParts(appName);
    if (parts.isEmpty())
        return QString();
    for (const QString &p : parts) {
        // Refusing "." and ".." parts means the joined path cannot climb out of the root folder.
        if (p == u"." || p == u"..")
            return QString();
    }
    return QDir(m_root).filePath(parts.join(u'/') + QStringLiteral(".ini"));
}

QString UserSettings::getSetting(const QString &appName, const QString &section,
                                 const QString &key, const QString &defaultValue) const
{
    const QString file = fileFor(appName);
    const QStringList group = addressParts(section);
    // An unusable address or a missing file gives the default without opening QSettings.
    if (file.isEmpty() || group.isEmpty() || key.isEmpty() || !QFileInfo::exists(file))
        return defaultValue;
    QSettings s(file, QSettings::IniFormat);
    s.beginGroup(group.join(u'/'));
    const QVariant v = s.value(key);
    if (!v.isValid())
        return defaultValue;
    // A hand-edited value with commas comes back as a list.
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

bool UserSettings::saveSetting(const QString &appName, const QString &section,
                               const QString &key, const QString &value)
{
    const QString file = fileFor(appName);
    const QStringList group = addressParts(section);
    if (file.isEmpty() || group.isEmpty() || key.isEmpty())
        return false;
    QSettings s(file, QSettings::IniFormat);
    s.beginGroup(group.join(u'/'));
    s.setValue(key, value);
    s.endGroup();
    // sync writes at once, so status() reflects this write; an access or format error gives false.
    s.sync();
    return s.status() == QSettings::NoError;
}

std::optional<bool> UserSettings::parseBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // The C locale reads "." as the decimal point whatever the user's locale: "0" and "0.0" give
    // false, "-1" true, "" and "yes" nothing.
    const double d = QLocale::c().toDouble(t, &ok);
    if (ok)
        return d != 0.0;
    return std::nullopt;
}

UserSettings::Switches UserSettings::readSwitches() const
{
    Switches sw;
    const QString app = programAppName();
    auto read = [&](const QString &key, bool &target) {
        // The current value, written as "True"/"False", is the default, so a missing key parses
        // back to the first-start value.
        if (const auto b = parseBool(getSetting(app, SettingsSection, key, trueFalse(target))))
            target = *b;
    };
    read(SplashKey, sw.splash);
    read(SoundKey, sw.soundEffects);
    read(MusicKey, sw.music);
    read(TrayKey, sw.tray);
    read(SkinKey, sw.skin);
    return sw;
}

bool UserSettings::writeSwitches(const Switches &sw)
{
    const QString app = programAppName();
    bool ok = true;
    // &= evaluates every saveSetting, so one failed key does not stop the later ones from being
    // written.
    ok &= saveSetting(app, SettingsSection, SoundKey, trueFalse(sw.soundEffects));
    ok &= saveSetting(app, SettingsSection, MusicKey, trueFalse(sw.music));
    ok &= saveSetting(app, SettingsSection, TrayKey, trueFalse(sw.tray));
    ok &= saveSetting(app, SettingsSection, SkinKey, trueFalse(sw.skin));
    ok &= saveSetting(app, SettingsSection, SplashKey, trueFalse(sw.splash));
    return ok;
}

QString UserSettings::theme() const
{
    return getSetting(programAppName(), SettingsSection, ThemeKey, QString());
}

bool UserSettings::setTheme(const QString &themeFile)
{
    return saveSetting(programAppName(), SettingsSection, ThemeKey, themeFile);
}

UserSettings::WindowPlacement UserSettings::readWindowPlacement(const WindowPlacement &current) const
{
    WindowPlacement p = current;
    const QString app = placementAppName();
    auto number = [&](const QString &section) -> std::optional<double> {
        const QString text = getSetting(app, section, MainFormKey, QString());
        if (text.trimmed().isEmpty())
            return std::nullopt;
        // Blank text keeps the current value, but text without a leading number reads as 0;
        // infinity is refused.
        const double d = numbertext::leadingNumber(text);
        if (!std::isfinite(d))
            return std::nullopt;
        return d;
    };
    if (const auto w = number(WidthSection))
        p.width = *w;
    if (const auto h = number(HeightSection))
        p.height = *h;
    if (const auto s = number(StateSection)) {
        // The state is rounded half to even before the 0..2 check: "1.5" and "2.5" both give
        // Maximized, "3" is ignored.
        const auto v = numbertext::toInt16(*s);
        if (v && *v >= 0 && *v <= 2)
            p.state = WindowState(*v);
    }
    return p;
}

bool UserSettings::writeWindowPlacement(const WindowPlacement &placement)
{
    const QString app = placementAppName();
    auto integer = [](double d) -> std::optional<QString> {
        const auto v = numbertext::toInt32(d);
        if (!v)
            return std::nullopt;
        return numbertext::formatInteger(*v);
    };
    bool ok = saveSetting(app, StateSection, MainFormKey,
                          numbertext::formatInteger(int(placement.state)));
    const auto w = integer(placement.width);
    const auto h = integer(placement.height);
    // A width that is not finite or outside 32 bits is not written, && skips saveSetting and the
    // result becomes false; 11415.5 is written as "11416".
    ok &= w && saveSetting(app, WidthSection, MainFormKey, *w);
    ok &= h && saveSetting(app, HeightSection, MainFormKey, *h);
    return ok;
}
