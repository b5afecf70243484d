// Posts plain-transaction vouchers of four lines from a work grid through the whole voucher run (reading the rows,
// staging, building, sending, marking) to the simulated server on loopback, then sends the very requests the
// server received again through a bare loop over one kept-alive connection, and compares the two times.
//
//   bench_vouchers [count]        (default 10000)

#include "barereplay.h"
#include "benchsheet.h"
#include "postingtimer.h"
#include "support/headlesswindow.h"
#include "support/scriptedprompter.h"
#include "support/simulatedserver.h"
#include "support/testenvironment.h"
#include "vouchers/voucherposting.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

using benchsheet::company;

double postThroughRun(testsupport::SimulatedServer &server, int count, const QString &prefix)
{
    testsupport::HeadlessWindow window;
    window.setCompanyListText(company);
    benchsheet::loadVouchers(window, count, {prefix});
    return timePosting(server, window, vouchers::PostTransaction, count, "vouchers");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10000;

    testsupport::TestEnvironment environment;
    testsupport::ScriptedPrompter prompter;
    testsupport::SimulatedServer server(tallysim::Config{{company}, company, benchsheet::ledgerNames()});
    server.configureSettings();

    postThroughRun(server, 200, QStringLiteral("W"));
    const double pelko = postThroughRun(server, count, QStringLiteral("S"));
    const QList<QByteArray> bodies = receivedBodies(server);
    const double bare = replayBare(server.port(), bodies);
    const double onSocket = replayOnSocket(server.port(), bodies);

    std::printf("vouchers of four lines posted: %d (%d grid rows)\n", count, count * 4);
    std::printf("Pelko voucher run:             %.3f s (%.1f us per voucher)\n", pelko, pelko * 1e6 / count);
    std::printf("bare loop, same requests:      %.3f s (%.1f us per request)\n", bare, bare * 1e6 / count);
    std::printf("ratio Pelko / bare:            %.2f (goal: at most 1.3)\n", pelko / bare);
    std::printf("Pelko overhead per voucher:    %.1f us\n", (pelko - bare) * 1e6 / count);
    printBaseline("bare loop on a plain socket:", onSocket, pelko, count);
    if (!prompter.boxes().isEmpty())
        std::printf("error boxes shown: %lld\n", static_cast<long long>(prompter.boxes().size()));
    return 0;
}
