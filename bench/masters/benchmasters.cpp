// Posts ledgers from a loaded work grid to the simulated server on loopback, then sends the very requests the
// server received again through a bare loop over one kept-alive connection, and compares the two times.
//
//   bench_masters [count]        (default 10000)

#include "barereplay.h"
#include "grid/sourcegrid.h"
#include "grid/workgrid.h"
#include "masters/masterposting.h"
#include "postingtimer.h"
#include "support/headlesswindow.h"
#include "support/scriptedprompter.h"
#include "support/simulatedserver.h"
#include "support/testenvironment.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

// The one company the simulated server is set up with and the window's company list holds, so each
// posting names a company the server knows.
const QString company = QStringLiteral("Bench Traders");

// The ledger fields in grid column order; loadLedgers puts field j in column j + 1 and hands this
// same list to the source grid.
const QStringList fields{
    QStringLiteral("Name"),           QStringLiteral("NameAlias"),
    QStringLiteral("Parent"),         QStringLiteral("Address1"),
    QStringLiteral("Address2"),       QStringLiteral("State"),
    QStringLiteral("Pincode"),        QStringLiteral("Email"),
    QStringLiteral("Phone"),          QStringLiteral("BillWiseOn"),
    QStringLiteral("OpeningBalance"), QStringLiteral("OpeningBillDate"),
    QStringLiteral("OpeningName"),    QStringLiteral("OpeningCreditPeriod"),
};

// The grids as the sheet loader leaves them: one column per field, the status column, two blank rows.
void loadLedgers(testsupport::HeadlessWindow &window, int count, const QString &prefix)
{
    std::vector<QString> cells;
    // Cells are kept flat, ledger after ledger, 14 strings each, so cell j of ledger i sits at
    // index i * 14 + j.
    cells.reserve(std::size_t(count) * std::size_t(fields.size()));
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        // Each name is the prefix plus the ledger number, so the warm-up's "Warm-up 1" and the
        // timed run's "Ledger 1" differ; the opening balance cycles with i % 997, e.g. ledger 1000
        // gets "3.50".
        const QStringList row{prefix + n,
                              QStringLiteral("L") + n,
                              QStringLiteral("Sundry Debtors"),
                              n + QStringLiteral(" Main Road"),
                              QStringLiteral("Industrial Area"),
                              QStringLiteral("Maharashtra"),
                              QStringLiteral("411001"),
                              QStringLiteral("accounts") + n + QStringLiteral("@example.com"),
                              QStringLiteral("020-5550100"),
                              QStringLiteral("Yes"),
                              QString::number(i % 997) + QStringLiteral(".50"),
                              QStringLiteral("1-Apr-2024"),
                              QStringLiteral("INV-") + n,
                              QStringLiteral("30")};
        for (const QString &cell : row)
            cells.push_back(cell);
    }
    sources::WorkGrid &grid = window.workGrid();
    // Redraw stays off while columns and rows are added and comes back on only after the two
    // trailing blank rows.
    grid.setRedraw(false);
    grid.clear();
    for (const QString &field : fields)
        grid.addColumn(field.toUpper(), field);
    // The status column comes after all the field columns.
    grid.addColumn(sources::ProcessStatusKey, sources::ProcessStatusCaption);
    for (int i = 0; i < count; ++i) {
        const int row = grid.appendRow();
        // Column 0 is left untouched; field j goes to column j + 1, its text taken from the flat
        // list.
        for (int j = 0; j < fields.size(); ++j)
            grid.setText(row, j + 1, cells[std::size_t(i) * std::size_t(fields.size()) + std::size_t(j)]);
    }
    grid.appendRow();
    grid.appendRow();
    grid.setRedraw(true);
    // The cells move into the source grid only after the work grid has copied them, so cells must
    // not be read after this line.
    window.sourceGrid().bind(fields, std::move(cells));
}

double postThroughLoop(testsupport::SimulatedServer &server, int count, const QString &prefix)
{
    testsupport::HeadlessWindow window;
    window.setCompanyListText(company);
    loadLedgers(window, count, prefix);
    // The window lives only for this call, so each run starts from a freshly loaded grid.
    return timePosting(server, window, masters::PostLedgers, count, "ledgers");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // With no argument the count is 10000; a zero, negative or unparsable argument (toInt gives 0)
    // is raised to 1, so the per-ledger divisions below never divide by zero.
    const int count = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10000;

    testsupport::TestEnvironment environment;
    testsupport::ScriptedPrompter prompter;
    testsupport::SimulatedServer server(tallysim::Config{{company}, company});
    server.configureSettings();

    // A 200-ledger warm-up runs first on the same server, and its time is dropped.
    postThroughLoop(server, 200, QStringLiteral("Warm-up "));
    const double pelko = postThroughLoop(server, count, QStringLiteral("Ledger "));
    const QList<QByteArray> bodies = receivedBodies(server);
    // Both replays send the received bodies to the same server port, so they time the very
    // requests the posting loop produced.
    const double bare = replayBare(server.port(), bodies);
    const double onSocket = replayOnSocket(server.port(), bodies);

    std::printf("ledgers posted:              %d\n", count);
    std::printf("Pelko posting loop:          %.3f s (%.1f us per ledger)\n", pelko, pelko * 1e6 / count);
    std::printf("bare loop, same requests:    %.3f s (%.1f us per request)\n", bare, bare * 1e6 / count);
    // For example, 1.2 s for the posting loop against 1.0 s bare prints 1.20.
    std::printf("ratio Pelko / bare:          %.2f (goal: at most 1.3)\n", pelko / bare);
    // With those times over 10000 ledgers, 0.2 s * 1e6 / 10000 gives 20.0 us.
    std::printf("Pelko overhead per ledger:   %.1f us\n", (pelko - bare) * 1e6 / count);
    printBaseline("bare loop on a plain socket:", onSocket, pelko, count);
    // Any boxes shown during the runs are only counted here; the exit code stays 0 either way.
    if (!prompter.boxes().isEmpty())
        std::printf("error boxes shown: %lld\n", static_cast<long long>(prompter.boxes().size()));
    return 0;
}
