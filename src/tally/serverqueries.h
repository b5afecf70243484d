#pragma once

#include <QString>
#include <QStringList>

namespace tally {

// What the refresh asks the server before anything is imported. None of these reports an error of the server's: each
// returns what it has when the server cannot be asked, which the caller takes for a missing answer. Each is given up as
// soon as the program is told to stop (platform::stopRequested), and then returns as if the server had not
// answered: the caller looks at the flag before it takes that for the server's fault. The program's own failures
// (out of memory, an internal error) are no answer of the server's and are raised on.

// True when anything answers HTTP at the URL, even with an error status.
bool IsTallyRunning(const QString &url);

// The text of the reply's first RESPONSE element, "Tally ees 6.3 Server is Running." when it has none, "" on
// failure.
QString GetTallyVersion(const QString &url);

// The company open in the server, "" when the reply names none or the server cannot be asked.
QString GetCurrentCompany(const QString &url);

// The n companies of the reply followed by one empty entry; with no company in the reply "" and the whole
// reply; when the server cannot be asked "No Company Found." and "". A company's name is the text of its own
// COMPANYNAME element, cut as a reply's summary is (maxReplySummaryLength), so that the list costs time and memory
// in proportion to the reply. Unlike the other queries, a reply it cannot read (memory runs out) is a run-time
// error, raised for the caller's trap: no part of such a list is returned.
QStringList GetCompanyList(const QString &url);

// Whether a reply to the company-list query is an export of Tally's own (an ENVELOPE), so that one naming no
// company says the server holds none. Anything else (an HTTP error page, bytes that are no XML, a RESPONSE text)
// does not answer the query.
bool IsCompanyListExport(const QString &reply);

} // namespace tally
