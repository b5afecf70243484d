#pragma once

#include "run/importtypes.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// The procedure that posts the import type one of whose keywords equals importType exactly: the one the masters'
// or the vouchers' table names under the type's first keyword; nullptr when no procedure posts the type.
sources::PostingProcedure findPostingProcedure(const QString &importType);

// The keys of every column the procedure that posts the import type reads (see findPostingProcedure); none for a
// type no procedure posts.
QStringList columnKeysRead(const QString &importType);

// Calls the posting procedure of the run's import type and returns what its run did; nothing when no procedure
// posts the type.
std::optional<sources::RunOutcome> ImportTypeDispatch(const sources::RunContext &run);

} // namespace app
