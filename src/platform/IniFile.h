#pragma once
// A private-profile INI file: one key read or written per call, nothing cached,
// so two IniFile objects on the same path always see each other's writes.
//
// Reading follows the classic profile rules: section and key names match without
// regard to case, blanks around names and values are dropped, the first matching
// section and key win, and a value comes back cut to the 254 characters that fit
// a 255-character buffer. Writing creates the file, the section or the key as
// needed and leaves every other line (comments, unknown keys, blank lines) byte
// for byte as it was. The text is UTF-8.

#include <QString>

class IniFile
{
public:
    // Size of the read buffer including its terminating NUL.
    static constexpr int BufferSize = 255;
    static constexpr int MaxValueLength = BufferSize - 1;
    // Files larger than this are not configuration files; they read as missing
    // and are never rewritten.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

    // A settings file in the user's own folder may make its folder; one beside
    // the program never does (a missing folder there means nothing is stored).
    enum class Folder { MustExist, MadeOnWrite };

    explicit IniFile(QString path, Folder folder = Folder::MustExist);

    const QString &path() const { return m_path; }

    // The value of (section, key), or defaultValue when the file, the section or
    // the key is missing. Either is cut to MaxValueLength characters and at the
    // first NUL, as a fixed buffer would return it. An empty result means the key
    // is present with an empty value (or the default was empty).
    QString read(const QString &section, const QString &key,
                 const QString &defaultValue = QString()) const;

    // Replaces the value of (section, key), creating what is missing. The file is
    // written to a temporary file in the same folder and renamed over the old one.
    // Returns false when nothing was written: a missing folder (unless MadeOnWrite), a file or folder
    // that cannot be written, an oversized file, or a name or value that cannot
    // be stored on one line (line breaks, NUL, "=" or "]" in names, empty names).
    bool write(const QString &section, const QString &key, const QString &value);

private:
    QString m_path;
    Folder m_folder = Folder::MustExist;
};
