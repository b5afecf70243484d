#include "masters/groupedposting.h"
#include "masters/masterbuilders.h"
#include "masters/mastercells.h"
#include "masters/masterconstants.h"
#include "masters/masterposting.h"
#include "masters/masterrow.h"

#include "errors/errortrap.h"
#include "grid/gridtext.h"
#include "grid/importwindow.h"
#include "grid/workgrid.h"
#include "run/rowmarking.h"
#include "run/runcontext.h"
#include "run/runoutcome.h"
#include "tally/transport.h"
#include "tally/xmltext.h"

#include <optional>

// The seven master types whose masters are one grid row each. What a type reads from its row is the table of
// its columns; what it adds to that is the table of its fixed values and, for two types, a last step. Every column
// a type reads, the last step's included, is in its table or in its parts' tables, which the check of its cells
// walks.
namespace masters {

namespace {

// Columns only one kind of master of a type reads, named as a refusal names that kind ("simple unit").
template <typename Rec> struct PartColumns
{
    std::span<const Column<Rec>> columns;
    const char *part;
};

template <typename Rec> struct SimpleMasterType
{
    const char *noun; // what one master is called, as a refusal names it
    const char *location;
    const char *progress;
    std::span<const Column<Rec>> columns;
    // The columns that the last step reads for some kinds of master only.
    std::span<const PartColumns<Rec>> parts = {};
    std::span<const FixedValue<Rec>> fixedValues = {};
    void (*lastStep)(Rec &record, MasterRow &row) = nullptr;
    tally::TallyReply (*import)(const platform::ServerSettings &server, const QString &company, const Rec &record,
                                const QString &action);
    // Why the record took none of a cell that holds a value, when its type can say more than the check does.
    QString (*whyNotTaken)(const Rec &record) = nullptr;
};

// Every column a simple type reads: its table, then those of its parts.
template <typename Rec> MasterColumns simpleColumns(const SimpleMasterType<Rec> &type)
{
    MasterColumns columns(type.noun);
    columns.master(type.columns);
    for (const PartColumns<Rec> &part : type.parts)
        columns.master(part.columns, part.part);
    return columns;
}

template <typename Rec>
sources::RunOutcome postSimpleMasters(const sources::RunContext &run, const SimpleMasterType<Rec> &type,
                                      const MasterColumns &columnsRead)
{
    sources::RunOutcome outcome;
    sources::ImportWindow &window = run.window();
    const errors::ErrorCount errorsOfRun;
    const std::optional<errors::Failure> failure = errors::trap(QString::fromLatin1(type.location), [&] {
        window.selectFirstDataTab();
        window.currentCompany() = window.companyListText();
        sources::WorkGrid &grid = window.workGrid();
        const QString progress = QString::fromLatin1(type.progress);
        const QString action = QString::fromLatin1(actionCreate);
        const QString nameKey = QStringLiteral("NAME");

        Rec record;
        MasterCells cells(window, columnsRead);
        // Once the server stopped answering or the program was told to stop, the masters after it are marked
        // as not tried.
        std::optional<sources::StoppedRun> stopped;
        int lastTriedRow = 0;
        const int rows = grid.rows();
        for (int i = 1; i <= rows; ++i) {
            const QString name = grid.text(i, nameKey);
            cells.begin(i);
            // A row without a name, or with a NAME of blanks, holds no master: what it gives in the type's columns
            // would be lost with it and keeps it from the server, and a row that gives nothing there is passed over.
            std::optional<tally::TallyReply> refusal;
            if (namesNoMaster(name)) {
                cells.mark(i, "NAME");
                refusal = cells.namelessRefusal(i);
                if (!refusal)
                    continue;
            }
            if (!stopped && run.mustStop())
                stopped.emplace(run, sources::StoppedRun::Cause::Told, lastTriedRow, outcome);
            if (stopped) {
                stopped->markNotTried(sources::PostedRows::master(i));
                continue;
            }
            tally::XmlTextCheck check;
            if (!refusal) {
                MasterRow row(window, i, &check, &cells);
                record.Name = row.take("NAME");
                readColumns(record, row, type.columns);
                assignFixedValues(record, type.fixedValues);
                if (type.lastStep)
                    type.lastStep(record, row);
                if (check.passed())
                    refusal = cells.refusal(i, type.whyNotTaken ? type.whyNotTaken(record) : QString());
            }

            tally::TallyReply reply = check.heldBack();
            if (check.passed())
                reply = refusal ? *refusal : type.import(run.server(), window.currentCompany(), record, action);
            lastTriedRow = i;
            if (!sources::PostAndMark(window, sources::PostedRows::master(i), reply, progress + QString::number(i),
                                      outcome))
                stopped.emplace(run, sources::StoppedRun::Cause::ServerGone, lastTriedRow, outcome);
        }
    });
    outcome.endWith(failure);
    outcome.errorsReported = errorsOfRun.reported();
    return outcome;
}

// Ledger groups: everything but name, alias, parent and the sub-ledger flag is fixed.
constexpr Column<LedgerGroupRec> groupColumns[] = {
    {"NAMEALIAS", &LedgerGroupRec::Alias, ColumnUse::Optional},
    {"PARENT", &LedgerGroupRec::Parent},
    {"SUBLEDGER", &LedgerGroupRec::IsSubLedger},
};
constexpr FixedValue<LedgerGroupRec> groupFixedValues[] = {
    {&LedgerGroupRec::AffectsStock, "No"},     {&LedgerGroupRec::IsBillwiseOn, "No"},
    {&LedgerGroupRec::IsCostCentreOn, "No"},   {&LedgerGroupRec::IsAddable, "No"},
    {&LedgerGroupRec::IsRevenue, "No"},        {&LedgerGroupRec::AffectsGrossProfit, "No"},
    {&LedgerGroupRec::IsDeemedPositive, "No"}, {&LedgerGroupRec::TrackNegativeBalances, "No"},
    {&LedgerGroupRec::IsCondensed, "Yes"},     {&LedgerGroupRec::SortPosition, ""},
};

// Units: the row's kind decides which columns it needs; the other kind's members are emptied so that nothing
// of an earlier row rides along.
constexpr Column<UnitRec> unitColumns[] = {
    {"ISSIMPLEUNIT", &UnitRec::IsSimpleUnit},
};
constexpr Column<UnitRec> simpleUnitColumns[] = {
    {"ORIGINALNAME", &UnitRec::OriginalName},
    {"DECIMALPLACES", &UnitRec::DecimalPlaces, ColumnUse::Required, CellForm::NumberAsText, Count},
};
constexpr Column<UnitRec> compoundUnitColumns[] = {
    {"BASEUNITS", &UnitRec::BaseUnits},
    {"ADDITIONALUNITS", &UnitRec::AdditionalUnits},
    {"CONVERSION", &UnitRec::Conversion, ColumnUse::Required, CellForm::NumberAsText},
};

UnitKind unitKind(const QString &isSimpleUnit)
{
    return isSimpleUnit.trimmed().toUpper() == QLatin1String("NO") ? UnitKind::Compound : UnitKind::Simple;
}

void readUnitKind(UnitRec &unit, MasterRow &row)
{
    unit.Kind = unitKind(unit.IsSimpleUnit);
    const bool compound = unit.Kind == UnitKind::Compound;
    const std::span<const Column<UnitRec>> simple(simpleUnitColumns);
    const std::span<const Column<UnitRec>> compoundColumns(compoundUnitColumns);
    const std::span<const Column<UnitRec>> read = compound ? compoundColumns : simple;
    const std::span<const Column<UnitRec>> emptied = compound ? simple : compoundColumns;
    for (const Column<UnitRec> &column : emptied)
        unit.*(column.field) = QString();
    readColumns(unit, row, read);
}

QString whyUnitTakesNot(const UnitRec &unit)
{
    return unit.Kind == UnitKind::Compound ? QStringLiteral("the unit is compound (ISSIMPLEUNIT is No)")
                                           : QStringLiteral("the unit is simple (ISSIMPLEUNIT is not No)");
}

constexpr Column<GodownRec> godownColumns[] = {
    {"NAMEALIAS", &GodownRec::Alias, ColumnUse::Optional},
    {"PARENT", &GodownRec::Parent},
    {"HASNOSTOCK", &GodownRec::HasNoStock},
};

constexpr Column<StockGroupRec> stockGroupColumns[] = {
    {"NAMEALIAS", &StockGroupRec::Alias, ColumnUse::Optional},
    {"PARENT", &StockGroupRec::Parent},
    {"ISADDABLE", &StockGroupRec::IsAddable},
};

constexpr Column<StockCategoryRec> stockCategoryColumns[] = {
    {"NAMEALIAS", &StockCategoryRec::Alias, ColumnUse::Optional},
    {"PARENT", &StockCategoryRec::Parent},
};

constexpr Column<CostCategoryRec> costCategoryColumns[] = {
    {"NAMEALIAS", &CostCategoryRec::Alias, ColumnUse::Optional},
    {"ALLOCATEREVENUE", &CostCategoryRec::AllocateRevenue, ColumnUse::Optional},
    {"ALLOCATENONREVENUE", &CostCategoryRec::AllocateNonRevenue, ColumnUse::Optional},
};

constexpr Column<CostCentreRec> costCentreColumns[] = {
    {"NAMEALIAS", &CostCentreRec::Alias, ColumnUse::Optional},
    {"PARENT", &CostCentreRec::Parent},
    {"CATEGORY", &CostCentreRec::Category, ColumnUse::Optional},
    {"AFFECTSSTOCK", &CostCentreRec::AffectsStock, ColumnUse::Optional},
    {"FORPAYROLL", &CostCentreRec::ForPayroll, ColumnUse::Optional},
    {"FORJOBCOSTING", &CostCentreRec::ForJobCosting, ColumnUse::Optional},
    {"ISEMPLOYEEGROUP", &CostCentreRec::IsEmployeeGroup, ColumnUse::Optional},
    {"SORTPOSITION", &CostCentreRec::SortPosition, ColumnUse::Optional, CellForm::NumberAsText, Count},
};

// A cost centre without a category belongs to the category every company has.
void defaultCostCategory(CostCentreRec &centre, MasterRow &)
{
    if (sources::holdsOnlyBlanks(centre.Category))
        centre.Category = QStringLiteral("Primary Cost Category");
}

// A unit reads the columns of its kind; a cell in a column of the other kind has nowhere to go.
constexpr PartColumns<UnitRec> unitParts[] = {
    {.columns = simpleUnitColumns, .part = "simple unit"},
    {.columns = compoundUnitColumns, .part = "compound unit"},
};

constexpr SimpleMasterType<LedgerGroupRec> ledgerGroupType{
    .noun = "ledger group",
    .location = locationPostLedgerGroups,
    .progress = progressLedgerGroups,
    .columns = groupColumns,
    .fixedValues = groupFixedValues,
    .import = ImportLedgerGroup,
};

constexpr SimpleMasterType<UnitRec> unitType{
    .noun = "unit",
    .location = locationPostUnits,
    .progress = progressUnits,
    .columns = unitColumns,
    .parts = unitParts,
    .lastStep = readUnitKind,
    .import = ImportUnit,
    .whyNotTaken = whyUnitTakesNot,
};

constexpr SimpleMasterType<GodownRec> godownType{
    .noun = "godown",
    .location = locationPostGodowns,
    .progress = progressGodowns,
    .columns = godownColumns,
    .import = ImportGodown,
};

constexpr SimpleMasterType<StockGroupRec> stockGroupType{
    .noun = "stock group",
    .location = locationPostStockGroups,
    .progress = progressStockGroups,
    .columns = stockGroupColumns,
    .import = ImportStockGroup,
};

constexpr SimpleMasterType<StockCategoryRec> stockCategoryType{
    .noun = "stock category",
    .location = locationPostStockCategories,
    .progress = progressStockCategories,
    .columns = stockCategoryColumns,
    .import = ImportStockCategory,
};

constexpr SimpleMasterType<CostCategoryRec> costCategoryType{
    .noun = "cost category",
    .location = locationPostCostCategories,
    .progress = progressCostCategories,
    .columns = costCategoryColumns,
    .import = ImportCostCategory,
};

constexpr SimpleMasterType<CostCentreRec> costCentreType{
    .noun = "cost centre",
    .location = locationPostCostCentres,
    .progress = progressCostCentres,
    .columns = costCentreColumns,
    .lastStep = defaultCostCategory,
    .import = ImportCostCentre,
};

// A simple type's columns, gathered once, and its loop as its posting procedure.
template <const auto &type> const MasterColumns &simpleColumnsRead()
{
    static const MasterColumns columns = simpleColumns(type);
    return columns;
}

template <const auto &type> sources::RunOutcome postSimple(const sources::RunContext &run)
{
    return postSimpleMasters(run, type, simpleColumnsRead<type>());
}

template <const auto &type> constexpr MasterType simpleMasters()
{
    return {&postSimple<type>, &simpleColumnsRead<type>};
}

} // namespace

constinit const MasterType ledgerGroupMasters = simpleMasters<ledgerGroupType>();
constinit const MasterType unitMasters = simpleMasters<unitType>();
constinit const MasterType godownMasters = simpleMasters<godownType>();
constinit const MasterType stockGroupMasters = simpleMasters<stockGroupType>();
constinit const MasterType stockCategoryMasters = simpleMasters<stockCategoryType>();
constinit const MasterType costCategoryMasters = simpleMasters<costCategoryType>();
constinit const MasterType costCentreMasters = simpleMasters<costCentreType>();

} // namespace masters
