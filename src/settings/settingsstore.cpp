#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStringDecoder>
#include <algorithm>

#include "base/text.h"
#include "platform/filestatus.h"
#include "platform/filewriting.h"
#include "platform/regularfile.h"

namespace {

using base::TrimBlanks;

// How long a write waits for another instance's write to end.
constexpr int kLockWaitMs = 5000;

bool HasLineBreak(QStringView text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

bool SameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString NativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace

// The bytes an 8-bit editor wrote keep their meaning and no line is lost.
QString DecodeSettingsText(const QByteArray& bytes) {
    QStringDecoder whole(QStringDecoder::Utf8);
    QString text = whole(bytes);
    if (!whole.hasError()) return text;
    text.clear();
    for (const QByteArray& line : bytes.split('\n')) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(line);
        text += utf8.hasError() ? QString::fromLatin1(line) : decoded;
        text += u'\n';
    }
    return text;
}

SettingsStore::SettingsStore(QString filePath) : filePath_(std::move(filePath)) {}

SettingsStore SettingsStore::Open(const QString& filePath) {
    SettingsStore store(filePath);
    const auto cannotRead = [&filePath](const QString& reason) {
        return SettingsError(QStringLiteral("Cannot read the settings file %1: %2")
                                 .arg(NativePath(filePath), reason));
    };
    // Opened without blocking and read only when it is a regular file, so a
    // named pipe of that name can't hold the program.
    QByteArray bytes;
    const platform::FileRead read = platform::ReadRegularFile(filePath, kMaxFileBytes, &bytes);
    switch (read.status) {
        case platform::FileReadStatus::Read:
            break;
        case platform::FileReadStatus::TooLarge:
            throw SettingsTooLarge(QStringLiteral("The settings file %1 is larger than 1 MB")
                                       .arg(NativePath(filePath)));
        case platform::FileReadStatus::NotRegular:
            throw cannotRead(QStringLiteral("it is %1, not a file").arg(read.reason));
        case platform::FileReadStatus::Failed:
            // Asked only now: another instance may be replacing the file at
            // this moment, and an existence test made beforehand can then
            // wrongly say it is missing.
            if (!platform::StatusOf(filePath).exists) return store;
            throw cannotRead(read.reason);
    }

    QString text = DecodeSettingsText(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    store.Parse(text);
    return store;
}

void SettingsStore::Parse(const QString& text) {
    qsizetype current = -1;
    for (const QStringView rawLine : QStringView(text).tokenize(u'\n')) {
        for (const QStringView piece : rawLine.tokenize(u'\r')) {
            const QString line = TrimBlanks(piece);
            if (line.isEmpty() || line.startsWith(u';')) continue;
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                const QString name = TrimBlanks(QStringView(line).sliced(1, line.size() - 2));
                current = FindSection(name);
                if (current < 0) current = AddSection(name);
                continue;
            }
            if (current < 0) continue;  // lines before the first section
            const qsizetype equals = line.indexOf(u'=');
            if (equals < 0)
                sections_[current].lines.append({line, {}, false});
            else
                sections_[current].lines.append({TrimBlanks(QStringView(line).left(equals)),
                                                 TrimBlanks(QStringView(line).sliced(equals + 1)),
                                                 true});
        }
    }
}

qsizetype SettingsStore::FindSection(QStringView name) const {
    return sectionIndex_.value(name.toString().toCaseFolded(), -1);
}

qsizetype SettingsStore::AddSection(const QString& name) {
    sections_.append({name, {}});
    sectionIndex_.insert(name.toCaseFolded(), sections_.size() - 1);
    return sections_.size() - 1;
}

const SettingsStore::Line* SettingsStore::FindKey(QStringView section, QStringView key) const {
    const qsizetype index = FindSection(section);
    if (index < 0) return nullptr;
    for (const Line& line : sections_[index].lines)
        if (line.isKey && SameName(line.key, key)) return &line;
    return nullptr;
}

QString SettingsStore::ReadString(QStringView section, QStringView key,
                                  const QString& defaultValue) const {
    const Line* line = FindKey(section, key);
    return line ? line->value : defaultValue;
}

int SettingsStore::ReadInteger(QStringView section, QStringView key, int defaultValue) const {
    const Line* line = FindKey(section, key);
    if (!line) return defaultValue;
    const QString& value = line->value;
    bool ok = false;
    int result = 0;
    if (value.size() > 2 && value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QStringView digits = QStringView(value).sliced(2);
        // Only digits: toInt() would also take a sign or a second "0x".
        const bool plainDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        });
        if (plainDigits) result = digits.toInt(&ok, 16);
    } else {
        result = value.toInt(&ok, 10);
    }
    return ok ? result : defaultValue;
}

void SettingsStore::WriteString(QStringView section, QStringView key, const QString& value) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) || key.contains(u'='))
        throw SettingsError(QStringLiteral("The setting %1 can't be stored: the settings file "
                                           "holds no line breaks, nor an \"=\" in a name")
                                .arg(key));
    const Change change{section.toString(), key.toString(), value};
    Apply(change);
    // A key written again keeps its place among the changes, so keys new to
    // the file reach it in the order they were first written.
    for (Change& earlier : pending_) {
        if (SameName(earlier.section, section) && SameName(earlier.key, key)) {
            earlier.value = value;
            return;
        }
    }
    pending_.append(change);
}

void SettingsStore::Apply(const Change& change) {
    qsizetype index = FindSection(change.section);
    if (index < 0) index = AddSection(change.section);
    for (Line& line : sections_[index].lines) {
        if (line.isKey && SameName(line.key, change.key)) {
            line.value = change.value;
            return;
        }
    }
    sections_[index].lines.append({change.key, change.value, true});
}

void SettingsStore::WriteInteger(QStringView section, QStringView key, int value) {
    WriteString(section, key, QString::number(value));
}

QByteArray SettingsStore::Serialize() const {
    QString text;
    for (const Section& section : sections_) {
        text += u'[' + section.name + QStringLiteral("]\r\n");
        for (const Line& line : section.lines)
            text += line.isKey ? line.key + u'=' + line.value + QStringLiteral("\r\n")
                               : line.key + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void SettingsStore::UpdateFile() {
    if (!writing_) return;
    // Held while the file is read and replaced, so that two instances writing
    // at once take turns. A lock that can't even be created (a folder that
    // can't be written) is no reason to stop: saving then fails with the
    // system's reason.
    QLockFile lock(filePath_ + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs) && lock.error() == QLockFile::LockFailedError)
        throw SettingsError(
            QStringLiteral("Cannot save the settings to %1: another program holds its lock")
                .arg(NativePath(filePath_)));

    SettingsStore merged = Open(filePath_);
    for (const Change& change : pending_) merged.Apply(change);
    if (const base::Result<void> saved = platform::ReplaceFile(filePath_, merged.Serialize());
        !saved)
        throw SettingsError(QStringLiteral("Cannot save the settings to %1: %2")
                                .arg(NativePath(filePath_), saved.Error().reason));
    sections_ = std::move(merged.sections_);
    sectionIndex_ = std::move(merged.sectionIndex_);
    pending_.clear();
}

void SettingsStore::DeleteFileAndStopWriting() {
    writing_ = false;
    QFile::remove(filePath_);
}
