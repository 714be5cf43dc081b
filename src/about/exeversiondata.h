#pragma once

#include <QString>

namespace about {

// The string fields of one version resource; empty until read.
struct TEXEVersionData {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString PrivateBuild;
    QString SpecialBuild;
};

// Fills `data` from the version resource of the executable file `fileName`,
// using the string table of the first translation. Entries the resource
// lacks leave their fields as they were. Throws platform::OsError, before
// touching `data`, when the file can't be read, has no version resource, or
// the resource has no translation table.
void GetEXEVersionData(const QString& fileName, TEXEVersionData& data);

// The most significant 32 bits of the fixed file version of `fileName`'s
// version resource: the major part in the high 16 bits, the minor part in the
// low 16. 0xFFFFFFFF when the fixed version can't be read.
quint32 ReadFixedFileVersionMS(const QString& fileName);

}  // namespace about
