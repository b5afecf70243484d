#pragma once

// Fixed texts of the voucher import: the status line's texts and the defaults the import types stage. Each
// import type keeps its own location code with its type table.

namespace vouchers {

inline constexpr char statusDeleting[] = "Deleting Previous Data";
inline constexpr char statusProcessed[] = "Processed Document: ";
inline constexpr char statusFinished[] = "Finished Posing of Data.";

// What a voucher whose staging failed shows instead of a reply: it was never sent.
inline constexpr char resultNotStaged[] = "ERROR: the voucher could not be staged completely and was not sent";

// What each voucher of a run whose staging file failed before the first one shows, the first of them followed by
// the failure and the others by the row that shows it; and what the status line says at the end of such a run.
inline constexpr char resultStagingFileFailed[] = "NOT POSTED: the staging file failed before the first voucher";
inline constexpr char statusStagingFileFailed[] = "Nothing was posted: the staging file failed.";

// The action every voucher asks of the server.
inline constexpr char actionCreate[] = "Create";

inline constexpr char primaryCostCategory[] = "Primary Cost Category";
inline constexpr char mainLocation[] = "Main Location";
inline constexpr char primaryBatch[] = "Primary Batch";
inline constexpr char newRef[] = "New Ref";

// The ledger-line counter of a voucher whose lines are numbered from 1, advanced before each line, until its first
// line is staged.
inline constexpr char entryIdBeforeFirstLine[] = "0";

} // namespace vouchers
