/*
 * Builds the application's identity from an executable's version resource and keeps one copy in a
 * function-local static. InitAppIdentity replaces that copy, and the accessors return references
 * into it, which stay empty until InitAppIdentity has run.
 */
#include "about/identity.h"

#include "about/exeversiondata.h"

namespace about {
namespace {

AppIdentity& Kept() {
    static AppIdentity identity;
    return identity;
}

}  // namespace

// Can throw platform::OsError from GetEXEVersionData, in which case InitAppIdentity leaves the
// kept identity unchanged.
AppIdentity DeriveIdentity(const QString& executablePath) {
    TEXEVersionData data;
    GetEXEVersionData(executablePath, data);
    const quint32 versionMS = ReadFixedFileVersionMS(executablePath);

    AppIdentity identity;
    identity.companyName = data.CompanyName;
    identity.productName = data.ProductName;
    // For example, 0x00020003 gives "2.3", and the unreadable sentinel 0xFFFFFFFF gives
    // "65535.65535".
    identity.version = QStringLiteral("%1.%2").arg(versionMS >> 16).arg(versionMS & 0xFFFF);
    identity.title = identity.companyName + QStringLiteral(" - ") + identity.productName;
    return identity;
}

// Returns the kept copy, so the reference stays valid for the life of the program.
const AppIdentity& InitAppIdentity(const QString& executablePath) {
    Kept() = DeriveIdentity(executablePath);
    return Kept();
}

const QString& AppCompanyName() {
    return Kept().companyName;
}
const QString& AppProductName() {
    return Kept().productName;
}
const QString& AppVersion() {
    return Kept().version;
}
const QString& AppTitle() {
    return Kept().title;
}

}  // namespace about
