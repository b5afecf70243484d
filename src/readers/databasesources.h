#pragma once

#include <QString>

#include <chrono>

namespace sources {

// What Pelko and pelko-source-reader both know of the database readers, which only the latter runs: the sources
// their errors are raised under, and how long an ODBC source may take to answer.

// The source of the errors the Access reader raises.
inline const QString accessReaderSource = QStringLiteral("Pelko.Access");

// The source of the errors the ODBC reader raises.
inline const QString odbcReaderSource = QStringLiteral("Pelko.ODBC");

// How long an ODBC source may take to answer.
struct OdbcTimeOuts
{
    // Told to the driver as the login time-out.
    std::chrono::seconds login{15};
    // How long the connect is waited for at most, for drivers that do not keep to the login time-out: a
    // little longer than it, so that a driver that keeps to it gives its own message.
    std::chrono::milliseconds connectBound{17'000};
    // Told to the driver as the time-out of each statement and catalog call.
    std::chrono::seconds query{60};
};

} // namespace sources
