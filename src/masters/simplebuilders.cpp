/*
 * Builds and sends one master import request each for godowns, units, ledger groups, stock groups,
 * stock categories, cost categories and cost centres. Each public Import function pairs the
 * request's master element name and a trap location with a table of children. A shared template
 * opens a MasterMessage, writes the children in table order, adds the name list and sends. All of
 * this runs inside trappedBuild, so a build that raises returns a default reply and nothing is
 * sent. Units take their own path: they write no name list and pick a second table by their kind.
 */
#include "masters/masterbuilders.h"
#include "masters/masterconstants.h"
#include "masters/mastermessage.h"

// The masters that are one element with single children and a name list: what each element holds is the
// table of its children below.
namespace masters {

namespace {

// Every entry keeps the default IfSet kind, so a record member left empty writes no element at
// all; elements appear in the request in table order.
constexpr ChildElement<LedgerGroupRec> groupChildren[] = {
    {"PARENT", &LedgerGroupRec::Parent},
    {"ISBILLWISEON", &LedgerGroupRec::IsBillwiseOn},
    {"ISADDABLE", &LedgerGroupRec::IsAddable},
    {"ISSUBLEDGER", &LedgerGroupRec::IsSubLedger},
    {"ISREVENUE", &LedgerGroupRec::IsRevenue},
    {"AFFECTSGROSSPROFIT", &LedgerGroupRec::AffectsGrossProfit},
    {"ISDEEMEDPOSITIVE", &LedgerGroupRec::IsDeemedPositive},
    {"TRACKNEGATIVEBALANCES", &LedgerGroupRec::TrackNegativeBalances},
    {"ISCONDENSED", &LedgerGroupRec::IsCondensed},
    {"SORTPOSITION", &LedgerGroupRec::SortPosition},
    {"AFFECTSSTOCK", &LedgerGroupRec::AffectsStock},
    {"ISCOSTCENTREON", &LedgerGroupRec::IsCostCentreOn},
};

// Units write NAME as a child element as well, besides the NAME attribute the message constructor
// sets; these two always come before the kind's children.
constexpr ChildElement<UnitRec> unitHead[] = {
    {"NAME", &UnitRec::Name},
    {"ISSIMPLEUNIT", &UnitRec::IsSimpleUnit},
};
// Written only for a simple unit; a compound unit's record may still hold these members, but they
// are never written.
constexpr ChildElement<UnitRec> simpleUnitChildren[] = {
    {"ORIGINALNAME", &UnitRec::OriginalName},
    {"DECIMALPLACES", &UnitRec::DecimalPlaces},
};
// Written only when the unit's Kind is Compound, after the head; an empty CONVERSION is skipped
// like any other IfSet child.
constexpr ChildElement<UnitRec> compoundUnitChildren[] = {
    {"BASEUNITS", &UnitRec::BaseUnits},
    {"ADDITIONALUNITS", &UnitRec::AdditionalUnits},
    {"CONVERSION", &UnitRec::Conversion},
};

constexpr ChildElement<GodownRec> godownChildren[] = {
    {"PARENT", &GodownRec::Parent},
    {"JOBNAME", &GodownRec::JobName},
    {"HASNOSPACE", &GodownRec::HasNoSpace},
    {"HASNOSTOCK", &GodownRec::HasNoStock},
};

constexpr ChildElement<StockGroupRec> stockGroupChildren[] = {
    {"PARENT", &StockGroupRec::Parent},
    {"COSTINGMETHOD", &StockGroupRec::CostingMethod},
    {"VALUATIONMETHOD", &StockGroupRec::ValuationMethod},
    {"BASEUNITS", &StockGroupRec::BaseUnits},
    {"ADDITIONALUNITS", &StockGroupRec::AdditionalUnits},
    {"ISBATCHWISEON", &StockGroupRec::IsBatchwiseOn},
    {"ISPERISHABLEON", &StockGroupRec::IsPerishableOn},
    {"ISADDABLE", &StockGroupRec::IsAddable},
    {"IGNOREPHYSICALDIFFERENCE", &StockGroupRec::IgnorePhysicalDifference},
    {"IGNORENEGATIVESTOCK", &StockGroupRec::IgnoreNegativeStock},
    {"TREATSALESASMANUFACTURED", &StockGroupRec::TreatSalesAsManufactured},
    {"TREATPURCHASESASCONSUMED", &StockGroupRec::TreatPurchasesAsConsumed},
    {"TREATREJECTSASSCRAP", &StockGroupRec::TreatRejectsAsScrap},
    {"HASMFGDATE", &StockGroupRec::HasMfgDate},
    {"ALLOWUSEOFEXPIREDITEMS", &StockGroupRec::AllowUseOfExpiredItems},
    {"IGNOREBATCHES", &StockGroupRec::IgnoreBatches},
    {"IGNOREGODOWNS", &StockGroupRec::IgnoreGodowns},
};

// Beyond the name list, a stock category writes only its parent, and nothing when that is empty.
constexpr ChildElement<StockCategoryRec> stockCategoryChildren[] = {
    {"PARENT", &StockCategoryRec::Parent},
};

// Like units, cost categories repeat NAME as a child element ahead of their flags and before the
// name list.
constexpr ChildElement<CostCategoryRec> costCategoryChildren[] = {
    {"NAME", &CostCategoryRec::Name},
    {"AFFECTSSTOCK", &CostCategoryRec::AffectsStock},
    {"ALLOCATEREVENUE", &CostCategoryRec::AllocateRevenue},
    {"ALLOCATENONREVENUE", &CostCategoryRec::AllocateNonRevenue},
};

// Cost centres also carry NAME as a child; CATEGORY is written only when the record holds text for
// it.
constexpr ChildElement<CostCentreRec> costCentreChildren[] = {
    {"NAME", &CostCentreRec::Name},
    {"PARENT", &CostCentreRec::Parent},
    {"CATEGORY", &CostCentreRec::Category},
    {"AFFECTSSTOCK", &CostCentreRec::AffectsStock},
    {"FORPAYROLL", &CostCentreRec::ForPayroll},
    {"FORJOBCOSTING", &CostCentreRec::ForJobCosting},
    {"ISEMPLOYEEGROUP", &CostCentreRec::IsEmployeeGroup},
    {"SORTPOSITION", &CostCentreRec::SortPosition},
};

// The common shape: single children in table order, then the name list.
template <typename Rec, std::size_t N>
tally::TallyReply importNamedMaster(const char *location, const char *element, const platform::ServerSettings &server,
                                    const QString &company, const Rec &record, const QString &action,
                                    const ChildElement<Rec> (&children)[N])
{
    // If any add raises inside the lambda, send is never reached and the trap returns its default
    // reply for this location.
    return trappedBuild(location, [&] {
        // For an alter, the NAME attribute is the old name: renaming X to Y writes NAME="X", and Y
        // reaches the server through the name list.
        MasterMessage message(company, element, record.Name, record.OldName, action);
        message.addChildren(record, std::span<const ChildElement<Rec>>(children));
        // Called after the children so that NAME.LIST is the master element's last child. An alias
        // that equals the name, or is empty, gives a single NAME, since the second one is IfSet.
        message.addNameList(record.Name, record.Alias);
        return message.send(server);
    });
}

} // namespace

tally::TallyReply ImportGodown(const platform::ServerSettings &server, const QString &company, const GodownRec &godown,
                               const QString &action)
{
    return importNamedMaster(locationImportGodown, "GODOWN", server, company, godown, action, godownChildren);
}

tally::TallyReply ImportUnit(const platform::ServerSettings &server, const QString &company, const UnitRec &unit,
                             const QString &action)
{
    // Uses its own lambda rather than the shared template, because a unit has two alternative
    // child tables and no name list.
    return trappedBuild(locationImportUnit, [&] {
        MasterMessage message(company, "UNIT", unit.Name, unit.OldName, action);
        message.addChildren(unit, std::span<const ChildElement<UnitRec>>(unitHead));
        // Only the Compound kind takes the compound table; any other Kind value writes the simple
        // children.
        if (unit.Kind == UnitKind::Compound)
            message.addChildren(unit, std::span<const ChildElement<UnitRec>>(compoundUnitChildren));
        else
            message.addChildren(unit, std::span<const ChildElement<UnitRec>>(simpleUnitChildren));
        return message.send(server);
    });
}

tally::TallyReply ImportLedgerGroup(const platform::ServerSettings &server, const QString &company,
                                    const LedgerGroupRec &group, const QString &action)
{
    // A ledger group's element is GROUP, written with the group table above.
    return importNamedMaster(locationImportLedgerGroup, "GROUP", server, company, group, action, groupChildren);
}

tally::TallyReply ImportStockGroup(const platform::ServerSettings &server, const QString &company,
                                   const StockGroupRec &group, const QString &action)
{
    return importNamedMaster(locationImportStockGroup, "STOCKGROUP", server, company, group, action,
                             stockGroupChildren);
}

tally::TallyReply ImportStockCategory(const platform::ServerSettings &server, const QString &company,
                                      const StockCategoryRec &category, const QString &action)
{
    return importNamedMaster(locationImportStockCategory, "STOCKCATEGORY", server, company, category, action,
                             stockCategoryChildren);
}

tally::TallyReply ImportCostCategory(const platform::ServerSettings &server, const QString &company,
                                     const CostCategoryRec &category, const QString &action)
{
    return importNamedMaster(locationImportCostCategory, "COSTCATEGORY", server, company, category, action,
                             costCategoryChildren);
}

tally::TallyReply ImportCostCentre(const platform::ServerSettings &server, const QString &company,
                                   const CostCentreRec &centre, const QString &action)
{
    return importNamedMaster(locationImportCostCentre, "COSTCENTRE", server, company, centre, action,
                             costCentreChildren);
}

} // namespace masters
