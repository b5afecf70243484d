#pragma once

#include "platform/settings.h"

#include <QByteArray>
#include <QString>

namespace tally {

// "http://" + ServerAddress + ":" + PortNo, an IPv6 address in brackets; missing settings read "".
QString TallyServerUrl(const platform::ServerSettings &server);
// Whether a port setting names a TCP port: digits only, from 1 to 65535.
bool isValidPort(const QString &port);

// How an import request ended.
enum class Delivery
{
    Answered, // the server answered as Tally does; the summary is the response summary of its reply
    Failed,   // an answer came, but an HTTP error status, no Tally reply, or one that imported nothing; reported, the
              // summary says so
    NoAnswer, // no complete answer came (refused, timed out, closed, cut off, no server set); reported, the summary
              // says so and whether the post may have been imported
    NotSent,  // the request was never sent: building it failed (reported) or a value could not be sent
};

// What one import request brought back: the text its row's status cell takes, and how the request ended.
struct TallyReply
{
    QString summary;
    Delivery delivery = Delivery::NotSent;
};

// Posts one import request, laid out as ImportRequestWriter writes it, to the server given and returns the response
// summary of its reply. An answer with an HTTP error status or a body that is no Tally reply (well-formed XML whose
// root is RESPONSE or ENVELOPE) is a failed post, so is a Tally reply that imported nothing (no CREATED, ALTERED,
// COMBINED, ERRORS or EXCEPTIONS counter above 0: "Unknown Request, cannot be processed", or counters all 0), and a
// request that gets no answer at all fails as well: each is reported once through the trap, under a kind of its
// own for a run's repeats (errors::RunScope), and its summary holds "ERROR" and what happened. A post without a
// complete answer says whether it may have been imported: it may when the whole request had been written before
// the answer was lost (a reset, a close, a time-out, a reply cut off), and it was not when the request never went
// out whole. A body that begins with "<ENVELOPE" and is no well-formed XML is a reply cut off too, whatever length
// its HTTP head gave. A run passes the server it read when it started, so that another copy of the program that stores
// other settings meanwhile does not turn the run's requests to its server.
TallyReply SendTallyRequest(const platform::ServerSettings &server, QByteArray request);

} // namespace tally
