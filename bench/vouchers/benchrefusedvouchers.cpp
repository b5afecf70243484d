// Posts plain-transaction vouchers of four lines through the whole voucher run to the simulated server, as
// bench_vouchers does, when none of them is taken: the server refuses every voucher (its fourth line names a ledger
// the company lacks), or Pelko keeps every voucher back itself (its narration holds a character XML cannot carry);
// and, for comparison, when the server creates them all. Each run's rows are marked as they go, so the time of a run
// of refusals shows what marking a refused voucher costs.
//
//   bench_vouchers_refused [count] [accepted|refused|kept-back|all] [own-ids|loader-ids]
//                                   (defaults: 10000, all, own-ids)
//
// own-ids gives the sheet an ID column of its own, whose refused vouchers are marked by their ID; loader-ids leaves
// it without, as bench_vouchers does. The peak memory printed is the whole program's, of the runs it made.

#include "benchsheet.h"
#include "postingtimer.h"
#include "run/rowmarking.h"
#include "support/headlesswindow.h"
#include "support/scriptedprompter.h"
#include "support/simulatedserver.h"
#include "support/testenvironment.h"
#include "vouchers/voucherposting.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

enum class Case
{
    Accepted,
    Refused,
    KeptBack,
};

const char *caseName(Case which)
{
    switch (which) {
    case Case::Accepted:
        return "accepted";
    case Case::Refused:
        return "refused by the server";
    case Case::KeptBack:
        return "kept back by Pelko";
    }
    return "";
}

// Marked rejected: the status cell of the voucher's last row and every cell of its rows red.
int rejectedVouchers(const sources::WorkGrid &grid)
{
    int rejected = 0;
    for (int row = 1; row <= grid.rows(); ++row) {
        if (grid.image(row, 1) == sources::imageRejected)
            ++rejected;
    }
    return rejected;
}

double postCase(testsupport::SimulatedServer &server, Case which, int count, bool ownIds, const QString &prefix)
{
    benchsheet::Shape shape{prefix, ownIds};
    if (which == Case::Refused)
        shape.lastLedger = QStringLiteral("Freight Inward");
    shape.unsendable = which == Case::KeptBack;
    testsupport::HeadlessWindow window;
    window.setCompanyListText(benchsheet::company);
    benchsheet::loadVouchers(window, count, shape);
    const double seconds =
        timePosting(server, window, vouchers::PostTransaction, which == Case::Accepted ? count : 0, "vouchers");
    const int rejected = rejectedVouchers(window.workGrid());
    if (rejected != (which == Case::Accepted ? 0 : count))
        std::fprintf(stderr, "warning: %d of %d vouchers marked rejected\n", rejected, count);
    return seconds;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10000;
    const QByteArray which = argc > 2 ? QByteArray(argv[2]) : QByteArray("all");
    const bool ownIds = argc > 3 ? QByteArray(argv[3]) != "loader-ids" : true;
    QList<Case> cases;
    if (which == "accepted" || which == "all")
        cases.append(Case::Accepted);
    if (which == "refused" || which == "all")
        cases.append(Case::Refused);
    if (which == "kept-back" || which == "all")
        cases.append(Case::KeptBack);
    if (cases.isEmpty()) {
        std::fprintf(stderr, "usage: bench_vouchers_refused [count] [accepted|refused|kept-back|all] "
                             "[own-ids|loader-ids]\n");
        return 2;
    }

    testsupport::TestEnvironment environment;
    testsupport::ScriptedPrompter prompter;
    testsupport::SimulatedServer server(
        tallysim::Config{{benchsheet::company}, benchsheet::company, benchsheet::ledgerNames()});
    server.configureSettings();

    postCase(server, Case::Accepted, 200, ownIds, QStringLiteral("W"));
    std::printf("vouchers of four lines: %d (%d grid rows), sheet %s\n", count, count * 4,
                ownIds ? "with an ID column of its own" : "without an ID column");
    double accepted = 0;
    int run = 0;
    for (const Case one : std::as_const(cases)) {
        const double seconds = postCase(server, one, count, ownIds, QStringLiteral("R%1-").arg(++run));
        if (one == Case::Accepted)
            accepted = seconds;
        std::printf("%-22s %.3f s (%.1f us per voucher)", caseName(one), seconds, seconds * 1e6 / count);
        if (one != Case::Accepted && accepted > 0)
            std::printf(", %.2f times accepted (goal: at most 1.5)", seconds / accepted);
        std::printf("\n");
    }
    std::printf("peak memory:           %.1f MB\n", peakMegabytes());
    if (!prompter.boxes().isEmpty())
        std::printf("error boxes shown: %lld\n", static_cast<long long>(prompter.boxes().size()));
    return 0;
}
