#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <stdexcept>

// A settings file that can't be read or written; the text names the file and
// gives the system's reason.
class SettingsError : public std::runtime_error {
public:
    explicit SettingsError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A settings file larger than SettingsStore::kMaxFileBytes, which is not
// parsed: no settings file of ours is anywhere near that size.
class SettingsTooLarge : public SettingsError {
public:
    using SettingsError::SettingsError;
};

// The text of a settings file: UTF-8, except that a line that is not valid
// UTF-8 is read as Latin-1.
QString DecodeSettingsText(const QByteArray& bytes);

// The settings file in memory: sections of "key=value" lines, kept in the
// order first read or written, including sections, keys and lines the
// program doesn't use, which go back to the file unchanged.
//
// The file is UTF-8 text with a byte-order mark and CR LF line ends. A line
// that is not valid UTF-8 (written by an editor in Latin-1, say) is read as
// Latin-1, so every line survives and goes back to the file as UTF-8. Reading
// trims every line; skips blank lines, ";" comments and lines before the
// first "[section]"; splits "key=value" at the first "=" and trims both. A
// line without "=" is kept but is no key. Names match without regard to case.
class SettingsStore {
public:
    // An empty store that writes to `filePath`.
    explicit SettingsStore(QString filePath);

    // Files larger than this are refused unread.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    // A store holding the file at `filePath`, or an empty one when there is
    // no file. Throws SettingsError when the file can't be read or is not a
    // regular file (a named pipe is not even opened for reading), and
    // SettingsTooLarge when it is larger than kMaxFileBytes.
    static SettingsStore Open(const QString& filePath);

    const QString& FilePath() const { return filePath_; }

    // The key's value; `defaultValue` when the key is missing. A key with an
    // empty value reads as empty.
    QString ReadString(QStringView section, QStringView key, const QString& defaultValue) const;
    // The key's value as a decimal integer, or hexadecimal after "0x"/"0X";
    // `defaultValue` when the key is missing or the value is not a 32-bit
    // integer.
    int ReadInteger(QStringView section, QStringView key, int defaultValue) const;

    // Replaces the key's value, or adds the key at the end of its section
    // (and the section at the end of the store). Throws SettingsError for a
    // line break in any of the three, or an "=" in the key, which the file
    // could not hold; the store is then unchanged.
    void WriteString(QStringView section, QStringView key, const QString& value);
    void WriteInteger(QStringView section, QStringView key, int value);

    // Writes the values written since the last successful update to the
    // file. Another instance may have changed the file meanwhile, so under a
    // lock the file is read again, only the keys written here are changed in
    // it, and it is replaced in one step: a reader sees either the old or the
    // new file, never a part, and no instance writes back another's old
    // values. The store then holds what the file holds. Throws SettingsError
    // with the system's reason when the file can't be read or written; the
    // store keeps every value, and the next successful update writes them.
    void UpdateFile();

    // Turns every later UpdateFile into a no-op, for a file that must be left
    // as it is.
    void StopWriting() { writing_ = false; }

    // Deletes the file and stops writing, so that an instance that is ending
    // after a reset can't write the old values back.
    void DeleteFileAndStopWriting();

private:
    struct Line {
        QString key;  // for a line without "=": the whole line
        QString value;
        bool isKey = true;
    };
    struct Section {
        QString name;
        QList<Line> lines;
    };
    struct Change {
        QString section;
        QString key;
        QString value;
    };

    void Parse(const QString& text);
    qsizetype FindSection(QStringView name) const;
    qsizetype AddSection(const QString& name);
    const Line* FindKey(QStringView section, QStringView key) const;
    void Apply(const Change& change);
    QByteArray Serialize() const;

    QString filePath_;
    QList<Section> sections_;
    // Section index by case-folded name: a file of many sections loads in
    // linear time.
    QHash<QString, qsizetype> sectionIndex_;
    // Written here and not yet in the file, in the order written.
    QList<Change> pending_;
    bool writing_ = true;
};
