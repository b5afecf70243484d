// Stages vouchers of five ledger lines in the staging file, then stages, builds and posts as many to the
// simulated server on loopback, and sends the very requests the server received again through a bare loop over
// one kept-alive connection, and compares the times.
//
//   bench_staging [count]        (default 10000)

#include "barereplay.h"
#include "platform/settings.h"
#include "postingtimer.h"
#include "staging/stagingstore.h"
#include "staging/voucherbuilder.h"
#include "support/scriptedprompter.h"
#include "support/simulatedserver.h"
#include "support/testenvironment.h"
#include "tally/transport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

namespace {

// The simulated server is configured with this one company, and every voucher is staged and posted
// under it.
const QString company = QStringLiteral("Bench Traders");
const QString create = QStringLiteral("Create");

// One ledger line of a voucher: the ledger's name and the text staged as its IsDeemedPositive.
struct Line
{
    const char *ledger;
    const char *deemedPositive;
};
// The first line is the party ledger: it is staged with IsPartyLedger "Yes" and names the
// voucher's PartyLedgerName.
constexpr std::array<Line, 5> lines{{
    {"Sundry Debtor", "Yes"},
    {"Sales", "No"},
    {"Output VAT", "No"},
    {"Freight Outward", "No"},
    {"Round Off", "No"},
}};

// The server is given these names as its ledgers, so every ledger a voucher names exists there.
QStringList ledgerNames()
{
    QStringList names;
    for (const Line &line : lines)
        names.append(QString::fromLatin1(line.ledger));
    return names;
}

// One sales voucher as a posting run stages it: the header, then one ledger entry per line.
bool stageVoucher(staging::StagingStore &store, const QString &prefix, int number)
{
    // The voucher's key in the store; its ledger entries are saved under the same key, numbered 1
    // to 5.
    const QString id = QString::number(number);
    staging::VoucherRec voucher;
    voucher.Date = QStringLiteral("20240401");
    voucher.EffectiveDate = voucher.Date;
    voucher.VoucherTypeName = QStringLiteral("Sales");
    voucher.VoucherNumber = prefix + id;
    // For prefix "S-" and number 7 this gives "Sales-S-7-20240401"; different prefixes give
    // different voucher numbers and GUIDs.
    voucher.GUID = voucher.VoucherTypeName + QLatin1Char('-') + voucher.VoucherNumber + QLatin1Char('-') + voucher.Date;
    voucher.Reference = QStringLiteral("INV-") + id;
    voucher.Narration = QStringLiteral("Goods sold on credit, invoice ") + id;
    voucher.PartyLedgerName = QString::fromLatin1(lines[0].ledger);
    // Each flag is reached through a pointer to its member, so one loop sets all fifteen to "No".
    for (QString staging::VoucherRec::*flag :
         {&staging::VoucherRec::DiffActualQty, &staging::VoucherRec::Audited, &staging::VoucherRec::ForJobCosting,
          &staging::VoucherRec::IsOptional, &staging::VoucherRec::UseForCompound, &staging::VoucherRec::UseForGainLoss,
          &staging::VoucherRec::UseForGodownTransfer, &staging::VoucherRec::UseForInterest,
          &staging::VoucherRec::UseTrackingNumber, &staging::VoucherRec::IsCancelled, &staging::VoucherRec::IsPostDated,
          &staging::VoucherRec::MFGJournal, &staging::VoucherRec::HasDiscounts, &staging::VoucherRec::AsPayslip,
          &staging::VoucherRec::IsDeleted})
        voucher.*flag = QStringLiteral("No");
    store.SaveVoucher(company, voucher, id);

    // Total runs from 1000 to 1996, and the five amounts always sum to zero. For number 7:
    // -1007.000 + 877.500 + 112.500 + 18.250 - 1.250 = 0.
    const int total = 1000 + number % 997;
    const std::array<QString, 5> amounts{QString::number(-total) + QStringLiteral(".000"),
                                         QString::number(total - 130) + QStringLiteral(".500"),
                                         QStringLiteral("112.500"), QStringLiteral("18.250"), QStringLiteral("-1.250")};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        staging::LedgerEntryRec entry;
        entry.LedgerName = QString::fromLatin1(lines[i].ledger);
        entry.IsDeemedPositive = QString::fromLatin1(lines[i].deemedPositive);
        entry.LedgerFromItem = QStringLiteral("No");
        entry.RemoveZeroEntries = QStringLiteral("No");
        entry.IsPartyLedger = i == 0 ? QStringLiteral("Yes") : QStringLiteral("No");
        entry.Amount = amounts[i];
        store.SaveLedgerEntry(company, entry, id, QString::number(i + 1));
    }
    // Failures are not checked after each save; the store is asked once, after all six saves for
    // this key.
    return !store.stagingFailed(company, id);
}

// Staging alone, each voucher committed as a build would commit it.
struct Times
{
    // Seconds on the wall clock.
    double wall = 0;
    // CPU seconds of this thread, from threadSeconds.
    double cpu = 0;
};

Times stageOnly(int count)
{
    // The store is cleared first, so the run stages into an empty company.
    staging::StagingStore store;
    if (!store.ClearCompanyStaging(company).succeeded())
        qFatal("the staging file could not be cleared");
    QElapsedTimer timer;
    timer.start();
    const double cpu = threadSeconds();
    for (int number = 1; number <= count; ++number) {
        if (!stageVoucher(store, QStringLiteral("S-"), number))
            qFatal("a voucher could not be staged");
        // Each voucher is read back right after it is staged, so the time includes that read as
        // well as the saves.
        store.readVoucher({}, company, QString::number(number));
    }
    return {double(timer.nsecsElapsed()) / 1e9, threadSeconds() - cpu};
}

Times stageBuildAndPost(int count, const QString &prefix)
{
    // A voucher run reads the server once for all its vouchers.
    const platform::ServerSettings server = platform::readServerSettings();
    // Cleared so the store holds only this run's vouchers.
    staging::StagingStore store;
    if (!store.ClearCompanyStaging(company).succeeded())
        qFatal("the staging file could not be cleared");
    QElapsedTimer timer;
    timer.start();
    const double cpu = threadSeconds();
    int created = 0;
    for (int number = 1; number <= count; ++number) {
        // Unlike stageOnly, a voucher that fails to stage does not stop the run; the run counts
        // only posts whose summary reads CREATED.
        stageVoucher(store, prefix, number);
        if (staging::PostStagedVoucher(server, store, company, QString::number(number), create).summary ==
            QLatin1String("CREATED"))
            ++created;
    }
    // Taken before the warning is printed, so printing is not timed.
    const Times times{double(timer.nsecsElapsed()) / 1e9, threadSeconds() - cpu};
    if (created != count)
        std::fprintf(stderr, "warning: %d of %d vouchers created\n", created, count);
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // toInt gives 0 for text that is not a number, and max raises that to 1, so "abc" runs one
    // voucher.
    const int count = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10000;

    testsupport::TestEnvironment environment;
    testsupport::ScriptedPrompter prompter;
    // The server is set up before any run, and configureSettings is called before
    // readServerSettings reads the server for a post.
    testsupport::SimulatedServer server(tallysim::Config{{company}, company, ledgerNames()});
    server.configureSettings();

    const Times staged = stageOnly(count);
    // A warm-up of 200 under another prefix, whose times are thrown away.
    stageBuildAndPost(200, QStringLiteral("Warm-up "));
    // Cleared after the warm-up, so only the measured run's requests are replayed.
    server.clearRequests();
    const Times pelko = stageBuildAndPost(count, QStringLiteral("S-"));
    const QList<QByteArray> bodies = receivedBodies(server);
    // This CPU reading spans both replays below, so the bare row's bracket counts replayBare and
    // replayOnSocket together.
    const double bareCpu = threadSeconds();
    // The cpu field is left at 0; the bare row prints bareThreadCpu instead.
    const Times bare{replayBare(server.port(), bodies), 0};
    const double onSocket = replayOnSocket(server.port(), bodies);
    const double bareThreadCpu = threadSeconds() - bareCpu;

    // Microseconds per voucher: 2.5 s over 10000 vouchers gives 250 us.
    auto perVoucher = [count](double seconds) { return seconds * 1e6 / count; };
    std::printf("vouchers of five ledger lines: %d (times per voucher; CPU of this thread in brackets)\n", count);
    std::printf("staging alone:                 %.3f s  %6.1f us  [%6.1f us]\n", staged.wall, perVoucher(staged.wall),
                perVoucher(staged.cpu));
    std::printf("Pelko stage, build and post:   %.3f s  %6.1f us  [%6.1f us]\n", pelko.wall, perVoucher(pelko.wall),
                perVoucher(pelko.cpu));
    std::printf("bare loop, same requests:      %.3f s  %6.1f us  [%6.1f us]\n", bare.wall, perVoucher(bare.wall),
                perVoucher(bareThreadCpu));
    std::printf("ratio Pelko / bare:            %.2f\n", pelko.wall / bare.wall);
    // The wall time of the Pelko run minus the bare loop's, spread over the vouchers.
    std::printf("Pelko overhead per voucher:    %.1f us\n", perVoucher(pelko.wall - bare.wall));
    printBaseline("bare loop on a plain socket:", onSocket, pelko.wall, count);
    std::printf("goals: staging alone a few seconds for 10,000 vouchers; Pelko / bare at most 1.3\n");
    // The prompter records every box shown during the runs, so any count here means a run showed
    // an error.
    if (!prompter.boxes().isEmpty())
        std::printf("error boxes shown: %lld\n", static_cast<long long>(prompter.boxes().size()));
    return 0;
}
