/*
 * Builds the import message for one stock item master and sends it to the server, returning the
 * server's reply. Each table below pairs an element name with a member of the item record or of
 * one of its line types. ImportStockItem starts a MasterMessage with the company, the type
 * "STOCKITEM", the item's name, its old name and the action. It then adds the item's own fields,
 * its five kinds of repeated lines, its names, part number, description and narration, all from
 * these tables and the record, and sends the message.
 */
#include "masters/masterbuilders.h"
#include "masters/masterconstants.h"
#include "masters/mastermessage.h"

namespace masters {

namespace {

// The opening elements go out as balance, rate, value, unlike the batch lines below.
constexpr ChildElement<StockItemRec> itemChildren[] = {
    {"PARENT", &StockItemRec::Parent},
    {"CATEGORY", &StockItemRec::Category},
    {"TAXCLASSIFICATIONNAME", &StockItemRec::TaxClassificationName},
    {"COSTINGMETHOD", &StockItemRec::CostingMethod},
    {"VALUATIONMETHOD", &StockItemRec::ValuationMethod},
    {"BASEUNITS", &StockItemRec::BaseUnits},
    {"ADDITIONALUNITS", &StockItemRec::AdditionalUnits},
    {"EXCISEITEMCLASSIFICATION", &StockItemRec::ExciseItemClassification},
    {"ISCOSTCENTRESON", &StockItemRec::IsCostCentresOn},
    {"ISBATCHWISEON", &StockItemRec::IsBatchwiseOn},
    {"ISPERISHABLEON", &StockItemRec::IsPerishableOn},
    {"IGNOREPHYSICALDIFFERENCE", &StockItemRec::IgnorePhysicalDifference},
    {"IGNORENEGATIVESTOCK", &StockItemRec::IgnoreNegativeStock},
    {"TREATSALESASMANUFACTURED", &StockItemRec::TreatSalesAsManufactured},
    {"TREATPURCHASESASCONSUMED", &StockItemRec::TreatPurchasesAsConsumed},
    {"TREATREJECTSASSCRAP", &StockItemRec::TreatRejectsAsScrap},
    {"HASMFGDATE", &StockItemRec::HasMfgDate},
    {"ALLOWUSEOFEXPIREDITEMS", &StockItemRec::AllowUseOfExpiredItems},
    {"IGNOREBATCHES", &StockItemRec::IgnoreBatches},
    {"IGNOREGODOWNS", &StockItemRec::IgnoreGodowns},
    {"ISMRPINCLOFTAX", &StockItemRec::IsMrpInclOfTax},
    {"REORDERASHIGHER", &StockItemRec::ReorderAsHigher},
    {"MINORDERASHIGHER", &StockItemRec::MinOrderAsHigher},
    {"CONVERSION", &StockItemRec::Conversion},
    {"DENOMINATOR", &StockItemRec::Denominator},
    {"BASICRATEOFEXCISE", &StockItemRec::BasicRateOfExcise},
    {"RATEOFVAT", &StockItemRec::RateOfVat},
    {"OPENINGBALANCE", &StockItemRec::OpeningBalance},
    {"OPENINGRATE", &StockItemRec::OpeningRate},
    {"OPENINGVALUE", &StockItemRec::OpeningValue},
    {"BASICQTY", &StockItemRec::BasicQty},
    {"BASICTARIFFTYPE", &StockItemRec::BasicTariffType},
    {"VATCOMMODITY", &StockItemRec::VatCommodity},
};

// Each batch allocation's godown, batch name and opening numbers.
constexpr ListChild<BatchAllocation> batchChildren[] = {
    {"GODOWNNAME", &BatchAllocation::godownName},         {"BATCHNAME", &BatchAllocation::batchName},
    {"OPENINGBALANCE", &BatchAllocation::openingBalance}, {"OPENINGVALUE", &BatchAllocation::openingValue},
    {"OPENINGRATE", &BatchAllocation::openingRate},
};

// Shared by the standard cost and the standard price lists, so both write their lines as DATE and
// RATE elements.
constexpr ListChild<StandardRate> rateChildren[] = {
    {"DATE", &StandardRate::date},
    {"RATE", &StandardRate::rate},
};

// The ACTUALQTY entry names two members, the quantity and the unit, so one element is built from
// two fields of the component.
constexpr ListChild<Component> componentChildren[] = {
    {"STOCKITEMNAME", &Component::stockItemName},
    {"GODOWNNAME", &Component::godownName},
    {"ACTUALQTY", &Component::quantity, &Component::unit},
};

constexpr ListChild<ExciseGodown> exciseGodownChildren[] = {
    {"EXCISEGODOWNNAME", &ExciseGodown::godownName},
    {"EXCISEREPUNITS", &ExciseGodown::reportingUnits},
    {"EXCISEALLOCTYPE", &ExciseGodown::allocationType},
    {"STOCKITEMTYPE", &ExciseGodown::stockItemType},
};

// Deduces the line type and the length from the array itself, so each call site gets a span over
// the whole table without spelling out its type or size.
template <typename Line, std::size_t N> std::span<const ListChild<Line>> listOf(const ListChild<Line> (&children)[N])
{
    return std::span<const ListChild<Line>>(children);
}

} // namespace

tally::TallyReply ImportStockItem(const platform::ServerSettings &server, const QString &company,
                                  const StockItemRec &item, const QString &action)
{
    // The build and the send run as a callback of trappedBuild, tagged with
    // locationImportStockItem; the lambda's reply is what this function returns.
    return trappedBuild(locationImportStockItem, [&] {
        MasterMessage message(company, "STOCKITEM", item.Name, item.OldName, action);
        message.addChildren(item, std::span<const ChildElement<StockItemRec>>(itemChildren));
        message.addLists("BATCHALLOCATIONS.LIST", item.BatchAllocations, listOf(batchChildren));
        message.addLists("STANDARDCOSTLIST.LIST", item.StandardCosts, listOf(rateChildren));
        message.addLists("STANDARDPRICELIST.LIST", item.StandardPrices, listOf(rateChildren));
        message.addLists("COMPONENTLIST.LIST", item.Components, listOf(componentChildren));
        message.addLists("EXCISEITEMGODOWN.LIST", item.ExciseGodowns, listOf(exciseGodownChildren));
        // Written from the item's name and its alias together.
        message.addNameList(item.Name, item.Alias);
        // The ADDITIONALNAME.LIST wrapper is added only when there is a part number, so an item
        // without one gets no empty wrapper.
        if (!item.PartNo.isEmpty()) {
            const MasterMessage::Element names = message.add("ADDITIONALNAME.LIST", QString(), ChildKind::Always);
            // Nested under the wrapper through the handle the previous add returned.
            message.add(names, "ADDITIONALNAME", item.PartNo, ChildKind::IfSet);
        }
        message.add("DESCRIPTION", item.Description, ChildKind::IfSet);
        message.add("NARRATION", item.Narration, ChildKind::IfSet);
        // Sending happens inside the callback, so its reply is what trappedBuild hands back.
        return message.send(server);
    });
}

} // namespace masters
