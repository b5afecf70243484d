/*
 * Maps an import type name to the handler that posts it. The type is looked up, its first keyword
 * is taken, and the masters' table is searched before the vouchers' table, so a keyword present in
 * both resolves to the master handler. The procedure lookup, the column keys and the dispatch all
 * share this one search.
 */
#include "app/importtypedispatch.h"

#include "masters/masterposting.h"
#include "run/runcontext.h"
#include "vouchers/voucherposting.h"

#include <span>

namespace app {

namespace {

// Linear search in table order; the first equal keyword wins, and nullptr means none matched.
const sources::PostingHandler *findIn(std::span<const sources::PostingHandler> handlers, QLatin1String keyword)
{
    for (const sources::PostingHandler &handler : handlers) {
        if (handler.keyword == keyword)
            return &handler;
    }
    return nullptr;
}

const sources::PostingHandler *findHandler(const QString &importType)
{
    const sources::ImportType *type = sources::findImportType(importType);
    if (!type)
        return nullptr;
    const QLatin1String keyword = type->keywords.front().text;
    if (const sources::PostingHandler *handler = findIn(masters::masterHandlers, keyword))
        return handler;
    return findIn(vouchers::voucherHandlers, keyword);
}

} // namespace

sources::PostingProcedure findPostingProcedure(const QString &importType)
{
    const sources::PostingHandler *handler = findHandler(importType);
    return handler ? handler->post : nullptr;
}

QStringList columnKeysRead(const QString &importType)
{
    const sources::PostingHandler *handler = findHandler(importType);
    // A handler without a columns function gives the same empty list as an unknown type.
    return handler && handler->columns ? handler->columns().read : QStringList();
}

std::optional<sources::RunOutcome> ImportTypeDispatch(const sources::RunContext &run)
{
    const sources::PostingProcedure post = findPostingProcedure(run.importType());
    // Returning nullopt keeps "no procedure for this type" apart from a run that did nothing.
    if (!post)
        return std::nullopt;
    return post(run);
}

} // namespace app
