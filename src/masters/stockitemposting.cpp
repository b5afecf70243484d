/*
 * Reads stock items from the import sheet's rows and posts each one through ImportStockItem.
 * postGroupedMasters drives a StockItemType made for the window. beginMaster resets the one shared
 * record and fills its own fields from a row, addSubLines adds batch, standard cost, standard
 * price, component and excise godown lines from a row, and postMaster sends the record as a
 * create. The reset in beginMaster is what keeps one item's lines out of the next, so it must run
 * before each item's rows are read. itemColumnsRead describes the same columns, and
 * stockItemMasters bundles it with the posting function.
 */
#include "masters/groupedposting.h"
#include "masters/masterbuilders.h"
#include "masters/mastercells.h"
#include "masters/masterconstants.h"
#include "masters/masterposting.h"
#include "masters/masterrow.h"

#include "grid/importwindow.h"

namespace masters {

namespace {

// Read from an item's first row. The costing and valuation methods have defaults that only a present column
// replaces, even with a blank cell.
constexpr FixedValue<StockItemRec> itemStartValues[] = {
    {&StockItemRec::CostingMethod, "Avg. Cost"},
    {&StockItemRec::ValuationMethod, "Avg. Price"},
};

// Rates go out as the sheet gives them, "%" and all, once their number reads.
// An opening quantity or rate goes without its unit, which must be the item's own.
constexpr char baseUnits[] = "BASEUNITS";

// Several columns feed members whose element has another name: ADDITIONALUNIT goes to
// AdditionalUnits, REMARK to Narration, EXCISECOMMODITY to BasicTariffType and MFGQTY to BasicQty.
// The same table is used for reading rows and for the column description.
constexpr Column<StockItemRec> itemColumns[] = {
    {"NAMEALIAS", &StockItemRec::Alias, ColumnUse::Optional},
    {"PARENT", &StockItemRec::Parent},
    {"CATEGORY", &StockItemRec::Category},
    {"COSTINGMETHOD", &StockItemRec::CostingMethod, ColumnUse::Optional},
    {"VALUATIONMETHOD", &StockItemRec::ValuationMethod, ColumnUse::Optional},
    {"BASEUNITS", &StockItemRec::BaseUnits},
    {"ADDITIONALUNIT", &StockItemRec::AdditionalUnits, ColumnUse::Optional},
    {"DENOMINATOR", &StockItemRec::Denominator, ColumnUse::Optional, CellForm::NumberAsText},
    {"CONVERSION", &StockItemRec::Conversion, ColumnUse::Optional, CellForm::NumberAsText},
    {"BASICRATEOFEXCISE", &StockItemRec::BasicRateOfExcise, ColumnUse::Required, CellForm::RateAsText},
    {"RATEOFVAT", &StockItemRec::RateOfVat, ColumnUse::Required, CellForm::RateAsText},
    {"ISBATCHWISEON", &StockItemRec::IsBatchwiseOn},
    {"ISCOSTCENTRESON", &StockItemRec::IsCostCentresOn},
    {"IGNORENEGATIVESTOCK", &StockItemRec::IgnoreNegativeStock},
    {"OPENINGBALANCE", &StockItemRec::OpeningBalance, ColumnUse::Required, CellForm::Number, Quantity, baseUnits},
    {"OPENINGVALUE", &StockItemRec::OpeningValue, ColumnUse::Required, CellForm::NegatedNumber},
    {"OPENINGRATE", &StockItemRec::OpeningRate, ColumnUse::Required, CellForm::Number, Quantity, baseUnits},
    {"PARTNO", &StockItemRec::PartNo, ColumnUse::Optional},
    {"DESCRIPTION", &StockItemRec::Description, ColumnUse::Optional},
    {"REMARK", &StockItemRec::Narration, ColumnUse::Optional},
    // The quantity and its unit are written together, without a blank between them.
    {"MFGQTY", &StockItemRec::BasicQty, ColumnUse::Optional, CellForm::NumberAsText, Quantity, nullptr, "MFGUNIT",
     sources::JoinedUnit::IntoNumber},
    {"EXCISECOMMODITY", &StockItemRec::BasicTariffType, ColumnUse::Optional},
    {"VATCOMMODITY", &StockItemRec::VatCommodity, ColumnUse::Optional},
};

// The lines any row of an item may give, its first row included. A batch line's opening numbers are those of its
// own row; the item's own are those of its first row, and nothing adds the batch lines up.
constexpr Column<BatchAllocation> batchColumns[] = {
    {"GODOWNNAME", &BatchAllocation::godownName},
    {"BATCHNAME", &BatchAllocation::batchName, ColumnUse::Optional},
    {"OPENINGBALANCE", &BatchAllocation::openingBalance, ColumnUse::Required, CellForm::Number, Quantity, baseUnits},
    {"OPENINGVALUE", &BatchAllocation::openingValue, ColumnUse::Required, CellForm::NegatedNumber},
    {"OPENINGRATE", &BatchAllocation::openingRate, ColumnUse::Required, CellForm::Number, Quantity, baseUnits},
};
// Standard costs and prices fill the same StandardRate fields from different columns, so each
// row's cost and price lines go to separate lists.
constexpr Column<StandardRate> standardCostColumns[] = {
    {"STDCOST", &StandardRate::rate, ColumnUse::Required, CellForm::NumberAsText},
    {"STDCOSTDATE", &StandardRate::date},
};
constexpr Column<StandardRate> standardPriceColumns[] = {
    {"STDPRICE", &StandardRate::rate, ColumnUse::Required, CellForm::NumberAsText},
    {"STDPRICEDATE", &StandardRate::date},
};
// BOMQTY names BOMUNIT as its unit column, and BOMUNIT is also read into the component's unit.
constexpr Column<Component> componentColumns[] = {
    {"BOMITEM", &Component::stockItemName},
    {"BOMGODOWN", &Component::godownName},
    {"BOMQTY", &Component::quantity, ColumnUse::Required, CellForm::NumberAsText, Quantity, nullptr, "BOMUNIT"},
    {"BOMUNIT", &Component::unit},
};
// EXCISEUNITNAME fills reportingUnits and VALUATIONTYPE fills allocationType; the message writes
// them as EXCISEREPUNITS and EXCISEALLOCTYPE.
constexpr Column<ExciseGodown> exciseGodownColumns[] = {
    {"EXCISEGODOWN", &ExciseGodown::godownName},
    {"EXCISEUNITNAME", &ExciseGodown::reportingUnits},
    {"VALUATIONTYPE", &ExciseGodown::allocationType},
    {"STOCKITEMTYPE", &ExciseGodown::stockItemType},
};

// Example cells for each line kind, given as that kind's shape. The batch example is consistent: 5
// at a rate of 10 is a value of 50.
constexpr sources::ShapeCell batchRow[] = {
    {"GODOWNNAME", "Main Location"}, {"OPENINGBALANCE", "5"}, {"OPENINGVALUE", "50"}, {"OPENINGRATE", "10"}};
constexpr sources::ShapeCell standardCostRow[] = {{"STDCOST", "9"}, {"STDCOSTDATE", "20240401"}};
constexpr sources::ShapeCell standardPriceRow[] = {{"STDPRICE", "12"}, {"STDPRICEDATE", "20240401"}};
constexpr sources::ShapeCell componentRow[] = {
    {"BOMITEM", "Widget"}, {"BOMGODOWN", "Main Location"}, {"BOMQTY", "2"}, {"BOMUNIT", "Nos"}};
constexpr sources::ShapeCell exciseGodownRow[] = {{"EXCISEGODOWN", "Main Location"}};
// Each line kind bundles its name for text, its column table, its gates and filled counts and its
// example row.
constexpr LineKind<BatchAllocation> batches{
    .what = "batch", .columns = batchColumns, .gates = 1, .filled = 1, .shape = batchRow};
constexpr LineKind<StandardRate> standardCosts{
    .what = "standard cost", .columns = standardCostColumns, .gates = 2, .filled = 2, .shape = standardCostRow};
constexpr LineKind<StandardRate> standardPrices{
    .what = "standard price", .columns = standardPriceColumns, .gates = 2, .filled = 2, .shape = standardPriceRow};
// A component needs all four columns, but only an item and a godown.
constexpr LineKind<Component> components{
    .what = "component", .columns = componentColumns, .gates = 4, .filled = 2, .shape = componentRow};
constexpr LineKind<ExciseGodown> exciseGodowns{
    .what = "excise godown", .columns = exciseGodownColumns, .gates = 1, .filled = 1, .shape = exciseGodownRow};

// The static is built on the first call, with thread-safe initialisation, and the same object is
// returned afterwards. The line kinds are chained in the same order that addSubLines reads them.
const MasterColumns &itemColumnsRead()
{
    static const MasterColumns columns = MasterColumns("stock item")
                                             .master(std::span<const Column<StockItemRec>>(itemColumns))
                                             .line(batches)
                                             .line(standardCosts)
                                             .line(standardPrices)
                                             .line(components)
                                             .line(exciseGodowns);
    return columns;
}

// One instance serves a whole run. The record and the five line readers persist between items.
class StockItemType final : public GroupedMasterType
{
public:
    // Each reader is built from the window and the LineKind of its own list.
    explicit StockItemType(sources::ImportWindow &window)
        : m_window(window), m_batches(window, batches), m_standardCosts(window, standardCosts),
          m_standardPrices(window, standardPrices), m_components(window, components),
          m_exciseGodowns(window, exciseGodowns)
    {}

    // The lists must be emptied here, because m_item is reused; without this, an item would be
    // posted with every earlier item's lines as well. The fixed values are assigned before the
    // columns are read, so a present column can override a default.
    void beginMaster(MasterRow &row, const QString &name) override
    {
        m_item.BatchAllocations.clear();
        m_item.StandardCosts.clear();
        m_item.StandardPrices.clear();
        m_item.Components.clear();
        m_item.ExciseGodowns.clear();

        m_item.Name = name;
        assignFixedValues(m_item, std::span<const FixedValue<StockItemRec>>(itemStartValues));
        readColumns(m_item, row, std::span<const Column<StockItemRec>>(itemColumns));
    }

    // All five readers see the same row, and each one writes only to its own list in m_item.
    void addSubLines(MasterRow &row) override
    {
        m_batches.read(row, m_item.BatchAllocations);
        m_standardCosts.read(row, m_item.StandardCosts);
        m_standardPrices.read(row, m_item.StandardPrices);
        m_components.read(row, m_item.Components);
        m_exciseGodowns.read(row, m_item.ExciseGodowns);
    }

    // Always sends a create. The company is read from the window at posting time.
    tally::TallyReply postMaster(const platform::ServerSettings &server) override
    {
        return ImportStockItem(server, m_window.currentCompany(), m_item, QString::fromLatin1(actionCreate));
    }

    // Progress is reported at the group's last row; the second argument is ignored.
    int progressRow(int lastRow, int) const override { return lastRow; }

private:
    // A reference: the window must outlive this object.
    sources::ImportWindow &m_window;
    StockItemRec m_item;
    LineReader<BatchAllocation> m_batches;
    LineReader<StandardRate> m_standardCosts;
    LineReader<StandardRate> m_standardPrices;
    LineReader<Component> m_components;
    LineReader<ExciseGodown> m_exciseGodowns;
};

// Passes the location and progress constants, the column description and a factory that makes a
// fresh StockItemType for the window.
sources::RunOutcome postStockItemMasters(const sources::RunContext &run)
{
    return postGroupedMasters(run, locationPostStockItems, progressStockItems, itemColumnsRead,
                              [](sources::ImportWindow &w) -> std::unique_ptr<GroupedMasterType> {
                                  return std::make_unique<StockItemType>(w);
                              });
}

} // namespace

// constinit makes the pairing ready before any dynamic initialisation runs. The posting function
// and the column reader live in an unnamed namespace, so other files reach them only through this
// object.
constinit const MasterType stockItemMasters{postStockItemMasters, itemColumnsRead};

} // namespace masters
