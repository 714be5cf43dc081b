#pragma once

#include <QString>

namespace about {

// How the program names and numbers itself, taken from the version resource
// of its own executable file.
struct AppIdentity {
    QString companyName;  // CompanyName: "ZELPRAM"
    QString productName;  // ProductName: "Imagoreel"
    QString version;      // major.minor of the fixed file version: "2.6"
    QString title;        // company, " - ", product: "ZELPRAM - Imagoreel"
};

// Reads the identity from the version resource of `executablePath`. The
// version is "65535.65535" when the fixed file version can't be read.
// Throws platform::OsError when the file has no readable version resource.
AppIdentity DeriveIdentity(const QString& executablePath);

// Derives the identity of the running program from its executable file
// `executablePath` and keeps it for the accessors below. Called once at
// start-up, before anything reads them; throws as DeriveIdentity does.
const AppIdentity& InitAppIdentity(const QString& executablePath);

// The identity kept by InitAppIdentity (empty before it ran).
const QString& AppCompanyName();
const QString& AppProductName();
const QString& AppVersion();
const QString& AppTitle();

}  // namespace about
