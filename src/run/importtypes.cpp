/*
 * Defines the import types a sheet can name and the lookups over them. Each type has keywords, a
 * load route, and for each keyword how its rows are read. The lookups walk the table in order and
 * stop at the first keyword that matches, so a keyword text must appear only once. findImportType,
 * loadRoute and readsInVoucherOrder need the exact spaced keyword. importTypeEntry also takes the
 * unspaced form, and voucherFillingOf takes only the unspaced form.
 */
#include "run/importtypes.h"

namespace sources {

namespace {

using L = QLatin1String;
// These short names keep the table's rows readable.
constexpr Reading Stored = Reading::AsStored;
constexpr Reading Ordered = Reading::VoucherOrder;
constexpr Reading Filled = Reading::FilledVoucherOrder;
constexpr LoadRoute General = LoadRoute::General;

// The spaced and the unspaced form of a keyword name the same sheet; only the entry the list shows, and the
// dispatch, go by the spaced one. The masters' and the vouchers' tables of posting procedures name each type
// that loads by its first keyword. The second keywords of the plain, itemized and cost transactions are older
// sheet names: they are sorted (but for C_TRANSACTIONS) and never filled down.
constexpr ImportType ImportTypeTable[] = {
    {.keywords = {{{.text = L("LEDGERS")}}}, .route = General},
    {.keywords = {{{.text = L("TRANSACTIONS"), .reading = Filled}, {.text = L("H_TRANSACTIONS"), .reading = Ordered}}},
     .route = General},
    {.keywords = {{{.text = L("QUICKTRANSACTIONS"), .reading = Filled}}}, .route = General},
    {.keywords = {{{.text = L("TDSTRANSACTIONS"), .reading = Filled}}}, .route = General},
    {.keywords = {{{.text = L("STTDSTRANSACTIONS"), .reading = Filled}}}, .route = General},
    {.keywords = {{{.text = L("VATTRANSACTIONS"), .reading = Filled}}}, .route = General},
    {.keywords = {{{.text = L("VATTRANSACTIONSMC"), .reading = Filled}}}, .route = General},
    {.keywords = {{{.text = L("ORDERS"), .reading = Filled}}}, .route = General},
    {.keywords = {{{.text = L("NOTES"), .reading = Filled}}}, .route = General},
    {.keywords = {{{.text = L("PHYSICALSTOCK"), .reading = Filled}}},
     .route = General,
     .idlessRows = IdlessRows::ContinueAbove},
    {.keywords = {{{.text = L("STOCKJV"), .reading = Filled}}}, .route = General},
    {.keywords = {{{.text = L("CRDRNOTES"), .reading = Filled}}}, .route = General},
    {.keywords = {{{.text = L("SERVICETAXTRANSACTIONS"), .reading = Filled}}}, .route = General},
    {.keywords = {{{.text = L("ITEM TRANSACTIONS"), .reading = Filled},
                   {.text = L("I_TRANSACTIONS"), .reading = Ordered}}},
     .route = General},
    {.keywords = {{{.text = L("COST TRANSACTIONS"), .reading = Filled},
                   {.text = L("C_TRANSACTIONS"), .reading = Stored}}},
     .route = General},
    {.keywords = {{{.text = L("LEDGER GROUPS")}}}, .route = General},
    {.keywords = {{{.text = L("UNITS")}}}, .route = General},
    {.keywords = {{{.text = L("GODOWNS")}}}, .route = General},
    {.keywords = {{{.text = L("STOCK GROUPS")}}}, .route = General},
    {.keywords = {{{.text = L("STOCK CATEGORIES")}}}, .route = General},
    {.keywords = {{{.text = L("STOCK ITEMS")}}}, .route = General},
    {.keywords = {{{.text = L("COST CATEGORIES")}}}, .route = General},
    {.keywords = {{{.text = L("COST CENTRES")}}}, .route = General},
    {.keywords = {{{.text = L("SALE REGISTER")},
                   {.text = L("SALEREGISTER")},
                   {.text = L("V_TRANSACTIONS")},
                   {.text = L("VOUCHERREGISTER")},
                   {.text = L("VOUCHER REGISTER")}}},
     .route = LoadRoute::Register,
     .listedUnderOwnName = true},
    // Listed, but neither loaded nor posted: no procedure posts the purchase registers.
    {.keywords = {{{.text = L("PURCHASE REGISTER")}, {.text = L("PURCHASEREGISTER")}}},
     .route = LoadRoute::Unknown,
     .listedUnderOwnName = true},
};

// The keyword that equals the text exactly, with the row it belongs to.
struct Found
{
    // Both pointers are null when no keyword matched.
    const ImportType *type = nullptr;
    const ImportKeyword *keyword = nullptr;
};

// The walk follows the table's order, and the first keyword that matches wins. A keyword with
// empty text is skipped, so it never matches, not even an empty text.
template <typename Matches> Found findKeyword(Matches &&matches)
{
    for (const ImportType &type : ImportTypeTable) {
        for (const ImportKeyword &keyword : type.keywords) {
            if (!keyword.text.isEmpty() && matches(keyword.text))
                return {&type, &keyword};
        }
    }
    return {};
}

Found exactKeyword(const QString &text)
{
    // The match is exact and case-sensitive, and no blank is removed: "ITEMTRANSACTIONS" finds
    // nothing here.
    return findKeyword([&](QLatin1String keyword) { return text == keyword; });
}

} // namespace

std::span<const ImportType> importTypes()
{
    // The span views the static table, so it stays valid for the whole program.
    return ImportTypeTable;
}

const ImportType *findImportType(const QString &keyword)
{
    return exactKeyword(keyword).type;
}

std::optional<QString> importTypeEntry(const QString &normalisedName)
{
    // "ITEMTRANSACTIONS" matches "ITEM TRANSACTIONS" without its blanks and gives that spaced
    // entry. "H_TRANSACTIONS" gives its type's first keyword, "TRANSACTIONS". A register keeps the
    // name given: "SALEREGISTER" stays "SALEREGISTER".
    const Found found = findKeyword(
        [&](QLatin1String keyword) { return normalisedName == keyword || normalisedName == removeBlanks(keyword); });
    if (!found.type)
        return std::nullopt;
    return found.type->listedUnderOwnName ? normalisedName : QString(found.type->keywords.front().text);
}

LoadRoute loadRoute(const QString &listTextUpper)
{
    // The placeholder text is compared in upper case, as the caller gives the list text.
    if (listTextUpper == QString(SelectImportTypeText).toUpper())
        return LoadRoute::Placeholder;
    const ImportType *type = findImportType(listTextUpper);
    // An unmatched text and the purchase registers both give Unknown.
    return type ? type->route : LoadRoute::Unknown;
}

bool readsInVoucherOrder(const QString &listTextUpper)
{
    const Found found = exactKeyword(listTextUpper);
    // A keyword with a reading other than AsStored is read in voucher order: "COST TRANSACTIONS"
    // yes, "C_TRANSACTIONS" no.
    return found.keyword && found.keyword->reading != Reading::AsStored;
}

VoucherFilling voucherFillingOf(const QString &importType)
{
    // Only the unspaced form matches here: "ITEMTRANSACTIONS" fills, but "ITEM TRANSACTIONS" finds
    // no keyword. "PHYSICALSTOCK" gives fills with ContinueAbove, while "I_TRANSACTIONS", read in
    // voucher order but not filled, gives the default filling.
    const Found found = findKeyword([&](QLatin1String keyword) { return importType == removeBlanks(keyword); });
    if (!found.keyword || found.keyword->reading != Reading::FilledVoucherOrder)
        return {};
    return {true, found.type->idlessRows};
}

bool receivesVoucherFillDown(const QString &importType)
{
    // A type that is not filled, or an unknown one, gives false.
    return voucherFillingOf(importType).fills;
}

QString removeBlanks(const QString &text)
{
    // Only the space character is removed; tabs and other blanks stay.
    return QString(text).remove(QLatin1Char(' '));
}

} // namespace sources
