#pragma once

#include <QString>

namespace testsupport {

// A throwaway certificate authority and a server certificate that it signed
// for 127.0.0.1 and localhost, as PEM files.
struct TestCertificates {
    QString caFile;
    QString certFile;
    QString keyFile;
};

// Made once per test process with the openssl program, in a temporary folder
// that lives as long as the process. Fails the test (GoogleTest fatal
// failure and abort) when openssl is missing or fails.
const TestCertificates& SharedTestCertificates();

}  // namespace testsupport
