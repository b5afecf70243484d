#include "vouchers/voucherrun.h"

#include "errors/errortrap.h"
#include "grid/gridtext.h"
#include "grid/importwindow.h"
#include "grid/lookups.h"
#include "grid/statusline.h"
#include "grid/workgrid.h"
#include "numbers/numbertext.h"
#include "run/cellfault.h"
#include "run/importtypes.h"
#include "run/rowmarking.h"
#include "run/runcontext.h"
#include "staging/stagingstore.h"
#include "staging/voucherbuilder.h"
#include "tally/transport.h"
#include "vouchers/voucherconstants.h"

#include <QScopeGuard>

#include <utility>

using namespace Qt::StringLiterals;

namespace vouchers {

namespace {

// The header fields every voucher type stages as "No".
constexpr QString staging::VoucherRec::*noFields[] = {
    &staging::VoucherRec::DiffActualQty,
    &staging::VoucherRec::Audited,
    &staging::VoucherRec::ForJobCosting,
    &staging::VoucherRec::IsOptional,
    &staging::VoucherRec::UseForCompound,
    &staging::VoucherRec::UseForGainLoss,
    &staging::VoucherRec::UseForGodownTransfer,
    &staging::VoucherRec::UseForInterest,
    &staging::VoucherRec::UseTrackingNumber,
    &staging::VoucherRec::IsCancelled,
    &staging::VoucherRec::IsPostDated,
    &staging::VoucherRec::MFGJournal,
    &staging::VoucherRec::HasDiscounts,
    &staging::VoucherRec::AsPayslip,
    &staging::VoucherRec::IsDeleted,
};

// The columns every voucher import type reads, ID only where the source has one of its own.
constexpr Column<CommonValues> commonColumns[] = {
    {"VCHTYPE", &CommonValues::VCHTYPE}, {"VCHNO", &CommonValues::VCHNO},
    {"VCHDATE", &CommonValues::VCHDATE}, {"ID", &CommonValues::ID, ColumnUse::Optional},
    {"REFNO", &CommonValues::REFNO},     {"NARRATION", &CommonValues::NARRATION},
};

// The columns that tell vouchers apart: on a later row of a voucher, they may differ from its first row in letter
// case and outer blanks only where the source has an ID column (else such a row begins a voucher of its own).
bool isVoucherKeyColumn(const QString &key)
{
    return key == QLatin1String("VCHTYPE") || key == QLatin1String("VCHNO") || key == QLatin1String("VCHDATE");
}

// Whether a later row's cell gives the voucher's own value of its column again.
bool repeatsVoucherValue(const QString &key, const QString &voucherValue, const QString &cell)
{
    if (isVoucherKeyColumn(key))
        return sources::voucherCellKey(voucherValue) == sources::voucherCellKey(cell);
    return sources::repeatsTakenValue(voucherValue, cell);
}

// The common columns, then the handler's.
ColumnsRead columnsRead(const RowHandler &handler)
{
    ColumnsRead columns;
    columns.add(std::span<const Column<CommonValues>>(commonColumns));
    handler.declareColumns(columns);
    return columns;
}

} // namespace

sources::TypeColumns columnsOf(const RowHandler &handler)
{
    sources::TypeColumns columns = columnsRead(handler).typeColumns();
    columns.leftOut = handler.columnsLeftOut();
    columns.shapes = handler.rowShapes();
    return columns;
}

namespace {

void fillCommonHeader(VoucherRun &run, staging::VoucherRec &header, const CommonValues &common, const QString &key)
{
    header.Date = run.take(common.VCHDATE);
    header.EffectiveDate = common.VCHDATE;
    header.GUID = key;
    run.take(common.ID);
    header.VoucherTypeName = run.take(common.VCHTYPE);
    header.VoucherNumber = run.take(common.VCHNO);
    header.Reference = run.take(common.REFNO);
    header.Narration = run.take(common.NARRATION);
    for (QString staging::VoucherRec::*field : noFields)
        header.*field = QStringLiteral("No");
}

} // namespace

VoucherRun::VoucherRun(const sources::RunContext &run, staging::StagingStore &store)
    : m_run(run), m_window(run.window()), m_store(store), m_reader(m_window.workGrid())
{}

bool VoucherRun::sourceHas(const char *key)
{
    return sources::ColPos(m_window.sourceGrid(), QString::fromLatin1(key)) >= 0;
}

bool VoucherRun::rowIsBlank() const
{
    return sources::IsEmptyRow(m_window.workGrid(), m_row);
}

void VoucherRun::refuseVoucher(const QString &result)
{
    if (m_refusal.isEmpty())
        m_refusal = result;
}

void VoucherRun::refuseRow(const QString &what)
{
    refuseVoucher(QStringLiteral("ERROR: row %1 %2; the voucher was not sent").arg(m_row).arg(what));
}

int VoucherRun::columnCount() const
{
    return m_window.workGrid().columns();
}

QString VoucherRun::columnTag(int gridColumn) const
{
    return m_window.workGrid().columnTag(gridColumn);
}

int VoucherRun::columnTagRow(int gridColumn) const
{
    return m_window.workGrid().columnTagRow(gridColumn);
}

bool VoucherRun::hasColumnOfKey(const QString &key) const
{
    return m_window.workGrid().findColumn(key) > 0;
}

QString VoucherRun::cellOfKey(const QString &key)
{
    return text(key, m_window.workGrid().columnOfKey(key), true);
}

int VoucherRun::columnOf(const char *key, ColumnUse use)
{
    if (use == ColumnUse::Optional && !sourceHas(key))
        return 0;
    return m_window.workGrid().columnOfKey(QString::fromLatin1(key));
}

QString VoucherRun::text(QAnyStringView key, int gridColumn, bool numberColumn)
{
    return m_reader.text(m_rowCheck, m_row, key, gridColumn, numberColumn);
}

void VoucherRun::readCommonColumns()
{
    readColumns(m_common, std::span<const Column<CommonValues>>(commonColumns));
}

void VoucherRun::declareColumn(const QString &key, bool number)
{
    // A register's mapped columns hold amounts.
    declareColumn(key, number ? std::optional(numbers::NumberClass::Amount) : std::nullopt);
}

void VoucherRun::declareColumn(const QString &key, std::optional<numbers::NumberClass> numberClass)
{
    followColumn(m_taken.declare(key, sheetColumnOf(key), numberClass));
}

void VoucherRun::followColumn(int column)
{
    if (std::size_t(column) == m_readColumns.size())
        m_readColumns.push_back({m_taken.key(column).toLatin1(), nullptr, {}, false, {}});
}

int VoucherRun::sheetColumnOf(const QString &key) const
{
    // The ID cells a loader made for a source without an ID column are no cells of the sheet's.
    if (!m_sourceHasId && key == sources::IdKey)
        return 0;
    return std::max(m_window.workGrid().findColumn(key), 0);
}

void VoucherRun::declareColumns(const RowHandler &handler)
{
    const std::vector<int> declared = columnsRead(handler).declareTo(
        m_taken, [&](const char *key) { return sheetColumnOf(QString::fromLatin1(key)); });
    for (const int column : declared)
        followColumn(column);
    for (const char *lineOwn : handler.lineOwnColumns()) {
        for (ReadColumn &read : m_readColumns)
            read.lineOwn = read.lineOwn || read.latin1Key == lineOwn;
    }
}

int VoucherRun::declaredColumn(const char *key)
{
    // The tables are read in the order they were declared in, so the column after the one found last is most often
    // the one asked for.
    const std::size_t count = m_readColumns.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = (m_nextDeclared + i) % count;
        if (qstrcmp(m_readColumns[at].latin1Key.constData(), key) == 0) {
            m_nextDeclared = (at + 1) % count;
            return int(at);
        }
    }
    errors::raise(errors::ErrNo::SubscriptOutOfRange,
                  QStringLiteral("the column %1 is read but not declared").arg(QLatin1String(key)));
}

const QString &VoucherRun::take(const Cell &value)
{
    // A value carried from another row names a cell that row had; it takes nothing of the row in hand.
    if (value.m_read < 0 || value.m_row != m_row)
        return value;
    ReadColumn &read = m_readColumns[std::size_t(value.m_read)];
    m_taken.take(value.m_read, m_row);
    const int gridColumn = m_taken.gridColumn(value.m_read);
    if (m_openingVoucher)
        read.voucherValue = m_window.workGrid().text(m_row, gridColumn);
    if (read.lineOwn)
        read.lineValue = m_window.workGrid().text(m_row, gridColumn);
    return value;
}

void VoucherRun::takeIfSameAmount(const Cell &value, const QString &amount)
{
    if (numbers::NumericValue(value) == numbers::NumericValue(amount))
        take(value);
}

QString VoucherRun::takeAmountOfKey(const QString &key)
{
    return takeOfKey(key, CellForm::Amount);
}

QString VoucherRun::takeNumberOfKey(const QString &key)
{
    return takeOfKey(key, CellForm::NumberAsText);
}

QString VoucherRun::takeOfKey(const QString &key, CellForm form)
{
    const QString value = m_reader.value(m_rowCheck, m_row, key, m_window.workGrid().columnOfKey(key),
                                         CellRule{form, numbers::NumberClass::Amount}, m_row);
    for (int column = 0; column < m_taken.count(); ++column) {
        if (m_taken.key(column).compare(key, Qt::CaseInsensitive) == 0)
            m_taken.take(column, m_row);
    }
    return value;
}

void VoucherRun::forgetTakenCells()
{
    for (ReadColumn &read : m_readColumns)
        read.member = nullptr;
    m_taken.forget();
}

void VoucherRun::forgetVoucherValues()
{
    for (ReadColumn &read : m_readColumns) {
        read.voucherValue.reset();
        read.lineValue.reset();
    }
}

void VoucherRun::refuseCellsNotTaken()
{
    // A voucher one of whose cells could not be read is refused for that cell already.
    if (!m_rowCheck.passed() || !m_voucherCheck.passed())
        return;
    const sources::WorkGrid &grid = m_window.workGrid();
    for (int column = 0; column < m_taken.count(); ++column) {
        const ReadColumn &read = m_readColumns[std::size_t(column)];
        const int gridColumn = m_taken.gridColumn(column);
        if (gridColumn == 0 || m_taken.taken(column, m_row))
            continue;
        // What a column's form made of the cell holds a value exactly when the cell does.
        if (read.member && !m_taken.holdsValue(column, *read.member))
            continue;
        const QString cellText = grid.text(m_row, gridColumn);
        // A row under a line may give the line's own value again, as exports repeat it.
        if (!m_taken.holdsValue(column, cellText) ||
            (read.voucherValue && repeatsVoucherValue(m_taken.key(column), *read.voucherValue, cellText)) ||
            (read.lineValue && sources::repeatsTakenValue(*read.lineValue, cellText)))
            continue;
        refuseRow(m_taken.lostCell(column, sources::trimSpaces(cellText), billWithoutAmount(column)));
        return;
    }
}

QString VoucherRun::billWithoutAmount(int lost) const
{
    static const QStringList billColumns{u"ADJMETHOD"_s, u"ADJNAME"_s, u"ADJDATE"_s};
    if (!billColumns.contains(m_taken.key(lost)))
        return QString();
    const sources::WorkGrid &grid = m_window.workGrid();
    const auto cellOf = [&](const QString &key) -> std::optional<QString> {
        for (int column = 0; column < m_taken.count(); ++column) {
            if (m_taken.key(column) == key && m_taken.gridColumn(column) != 0)
                return grid.text(m_row, m_taken.gridColumn(column));
        }
        return std::nullopt;
    };
    const std::optional<QString> name = cellOf(u"ADJNAME"_s);
    const std::optional<QString> amount = cellOf(u"ADJAMOUNT"_s);
    if (!name || sources::holdsOnlyBlanks(*name) || !amount ||
        sources::holdsTakeableValue(*amount, numbers::NumberClass::Amount))
        return QString();
    return QStringLiteral("the bill %1 has no amount").arg(sources::trimSpaces(*name));
}

// The one place a staged voucher goes to the server. One some of whose rows could not be staged would reach it
// without them, and is not sent; nor is one its type refused, nor one holding a character XML cannot carry, which
// would be refused whole or reach it altered.
void VoucherRun::postVoucher(const sources::PostedRows &rows)
{
    if (m_stagingFailure) {
        markNotStaged(rows);
        return;
    }
    // A stop asked for during the post before takes effect here, once that post has been marked.
    if (!m_stopped && m_run.mustStop())
        m_stopped.emplace(m_run, sources::StoppedRun::Cause::Told, m_lastTriedRow, m_outcome);
    if (m_stopped) {
        m_refusal.clear();
        m_stopped->markNotTried(rows);
        return;
    }
    tally::TallyReply reply;
    if (!m_refusal.isEmpty())
        reply = {std::exchange(m_refusal, QString()), tally::Delivery::NotSent};
    else if (m_store.stagingFailed(m_company, m_vchId))
        reply = {QString::fromLatin1(resultNotStaged), tally::Delivery::NotSent};
    else if (!m_voucherCheck.passed())
        reply = m_voucherCheck.heldBack();
    else
        reply =
            staging::PostStagedVoucher(m_run.server(), m_store, m_company, m_vchId, QString::fromLatin1(actionCreate));
    // A read or commit that failed while the request was being built.
    if (reply.delivery == tally::Delivery::NotSent && m_store.stagingFailed(m_company, m_vchId))
        reply = {QString::fromLatin1(resultNotStaged), tally::Delivery::NotSent};
    if (reply.delivery != tally::Delivery::NotSent)
        m_postedIds.insert(m_header.GUID, rows.resultRow());
    m_lastTriedRow = rows.resultRow();
    // The status line counts the run's own vouchers; their ids grow from run to run.
    if (!sources::PostAndMark(m_window, rows, reply,
                              QString::fromLatin1(statusProcessed) + QString::number(++m_vouchersDone), m_outcome))
        m_stopped.emplace(m_run, sources::StoppedRun::Cause::ServerGone, m_lastTriedRow, m_outcome);
}

void VoucherRun::markNotStaged(const sources::PostedRows &rows)
{
    const QString notStaged = QString::fromLatin1(resultStagingFileFailed);
    QString status;
    if (m_stagingFailureRow == 0) {
        m_stagingFailureRow = rows.resultRow();
        status = notStaged + QStringLiteral(": ") + *m_stagingFailure;
    } else {
        status = notStaged + QStringLiteral(", as row %1 says").arg(m_stagingFailureRow);
    }
    sources::markNotTried(m_window.workGrid(), rows.resultRow(), status);
    ++m_outcome.notTried;
}

void VoucherRun::openVoucher(RowHandler &handler)
{
    // The voucher's transaction begins with its id; a failure leaves the id empty, and the voucher failed.
    m_vchId = m_store.TakeVchID(m_company);
    m_voucherCheck.reset();
    forgetVoucherValues();
    m_openingVoucher = true;
    fillCommonHeader(*this, m_header, m_common, m_key);
    handler.openVoucher(*this, m_header);
    m_openingVoucher = false;
    refuseUnpostableVoucher();
    m_store.SaveVoucher(m_company, m_header, m_vchId);
}

void VoucherRun::refuseUnpostableVoucher()
{
    if (m_sourceHasId && sources::holdsOnlyBlanks(m_key))
        refuseRow(QStringLiteral("has no ID"));
    if (!m_groupsWithoutTellableIds.isEmpty() && m_groupsWithoutTellableIds.contains(groupOfRow(m_row)))
        refuseRow(QStringLiteral("shares its voucher type, date and number with rows that have no ID, which could "
                                 "belong to any of that group's vouchers"));
    if (sources::holdsOnlyBlanks(m_header.Date))
        refuseRow(QStringLiteral("has no date"));
    const auto posted = m_postedIds.constFind(m_header.GUID);
    if (posted != m_postedIds.cend())
        refuseRow(QStringLiteral("has the ID \"%1\" of the voucher posted at row %2 in this run")
                      .arg(m_header.GUID)
                      .arg(*posted));
}

void VoucherRun::run(RowHandler &handler)
{
    m_window.selectFirstDataTab();
    m_window.stat(QString::fromLatin1(statusDeleting), sources::MsgPanel);
    m_company = m_window.currentCompany() = m_window.companyListText();
    // The file is scratch: what earlier runs staged for the company goes before this run stages anything, and a
    // file that cannot be cleared takes none of its vouchers. Each is still walked, to say why it was not posted.
    // A run that may send nothing from its start stages nothing either: its company may be another run's.
    m_stagesNothing = m_run.mustStop();
    if (!m_stagesNothing) {
        if (const errors::Outcome cleared = m_store.ClearCompanyStaging(m_company); cleared.failed())
            m_stagingFailure = cleared.failure().description;
    }
    handler.startRun(*this);
    m_window.stat(QString(), sources::MsgPanel);

    m_sourceHasId = sourceHas("ID");
    m_filling = sources::voucherFillingOf(sources::removeBlanks(m_run.importType()));
    declareColumns(handler);
    findGroupsWithoutTellableIds();
    sources::WorkGrid &grid = m_window.workGrid();
    const int rows = grid.rows();
    for (m_row = 1; m_row <= rows; ++m_row) {
        m_rowCheck.reset();
        forgetTakenCells();
        readCommonColumns();
        handler.readRow(*this);
        m_key = voucherKey();

        if (rowIsBlank()) {
            // A blank row ends the voucher above it and begins none.
            if (m_openKey)
                postOpenVoucher(m_row - 1);
        } else if (handler.grouping() == Grouping::EachRow) {
            takeRowAsVoucher(handler);
        } else {
            takeRowIntoVoucher(handler);
        }
        m_window.yieldToEvents();
    }
    // A grid that ends without a blank row still has a voucher open.
    if (m_openKey)
        postOpenVoucher(rows);
    // A run that stopped says so instead.
    if (m_stagingFailure)
        m_window.stat(QString::fromLatin1(statusStagingFileFailed), sources::MsgPanel);
    else if (!m_stopped)
        m_window.stat(QString::fromLatin1(statusFinished), sources::MsgPanel);
}

sources::RunOutcome PostGridVouchers(const sources::RunContext &run, RowHandler &handler)
{
    const errors::ErrorCount errorsOfRun;
    staging::StagingStore store;
    VoucherRun voucherRun(run, store);
    const std::optional<errors::Failure> failure = errors::trap(QLatin1String(handler.locationCode()), [&] {
        // A voucher staged and not sent is kept when the run ends, also when an error ends it (before that error
        // is reported): a failure to keep it counts in the run's outcome.
        const auto keepUnsent = qScopeGuard([&] { store.keepUnsentVoucher(); });
        voucherRun.run(handler);
    });
    sources::RunOutcome outcome = voucherRun.m_outcome;
    outcome.endWith(failure);
    if (const auto stagingFailure = store.failureBeforeAnyVoucherRead())
        outcome.staging = errors::Outcome::failure(*stagingFailure);
    outcome.errorsReported = errorsOfRun.reported();
    return outcome;
}

} // namespace vouchers
