/*
 * Writes the input to a scratch file, opens it as a settings store, writes the store back and
 * opens the result again. Keys found in the input text must read the same string and integer from
 * both stores, and writing the re-read store must reproduce the same bytes. Only an input larger
 * than the store's size limit may be refused.
 */
#include "settings/settingsstore.h"
#include "fuzzbodies.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace fuzzing {
namespace {

// One section and key pair found in the input, asked of both stores.
struct Probe {
    QString section;
    QString key;
};

// The section and key names the text seems to hold, to ask both stores about.
QList<Probe> ProbesIn(const QString& text) {
    QList<Probe> probes;
    QString section;
    // CR is turned into LF so that CR-only and CRLF line ends both split into lines; a line "[]"
    // sets an empty section.
    for (const QString& raw : QString(text).replace(u'\r', u'\n').split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2)
            section = line.mid(1, line.size() - 2).trimmed();
        else if (line.contains(u'='))
            probes.append({section, line.left(line.indexOf(u'=')).trimmed()});
    }
    return probes;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    FuzzCheck(file.open(QIODevice::ReadOnly), "a written settings file can't be read");
    return file.readAll();
}

}  // namespace

void FuzzSettingsStore(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The process id in the name keeps fuzzing processes from sharing one scratch file.
    const QString path = QDir::tempPath() + QStringLiteral("/imagoreel-fuzz-%1.ini").arg(getpid());
    {
        QFile file(path);
        FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                      file.write(bytes) == bytes.size(),
                  "the scratch file can't be written");
    }
    // Decoded with the store's own text decoding, so the probes come from the same text the store
    // parsed.
    const QString text = DecodeSettingsText(bytes);
    std::optional<SettingsStore> read;
    // Open throws SettingsError on refusal; the check allows that only above kMaxFileBytes.
    try {
        read = SettingsStore::Open(path);
    } catch (const SettingsError&) {
        FuzzCheck(bytes.size() > SettingsStore::kMaxFileBytes,
                  "a readable settings file was refused");
        QFile::remove(path);
        return;
    }

    // Write what was read, read that back: every key reads the same, and writing the
    // re-read store gives the same file again.
    read->UpdateFile();
    const QByteArray written = ReadAll(path);
    SettingsStore reread = SettingsStore::Open(path);
    // Default for an absent key, so a key absent from both stores compares equal.
    const QString missing = QStringLiteral("\x01missing");
    for (const Probe& probe : ProbesIn(text)) {
        FuzzCheck(read->ReadString(probe.section, probe.key, missing) ==
                      reread.ReadString(probe.section, probe.key, missing),
                  "a value changed on its way through the file");
        FuzzCheck(read->ReadInteger(probe.section, probe.key, -12345) ==
                      reread.ReadInteger(probe.section, probe.key, -12345),
                  "a number changed on its way through the file");
    }
    reread.UpdateFile();
    // Compared with the first write, which must be the same as the second.
    FuzzCheck(ReadAll(path) == written, "writing a re-read file changed it");
    QFile::remove(path);
}

}  // namespace fuzzing
