#pragma once

// Fixed texts of the voucher import: the status line's texts, the defaults the import types stage and the location
// code of each import type's posting procedure.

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

// The location codes the posting procedures report their errors under.
inline constexpr char locationPostCostTransaction[] = "F01-0025";
inline constexpr char locationPostCrDrNotes[] = "F01-0050";
inline constexpr char locationPostItemizedTransaction[] = "F01-0024";
inline constexpr char locationPostOrders[] = "F01-0047";
inline constexpr char locationPostNotes[] = "F01-0048";
inline constexpr char locationPostPhysicalStock[] = "F01-0051";
inline constexpr char locationPostTransaction[] = "F01-0023";
inline constexpr char locationPostQuickTransaction[] = "F01-0023C";
inline constexpr char locationPostServTaxTransaction[] = "F01-0023B";
inline constexpr char locationPostStockJV[] = "F01-0049";
inline constexpr char locationPostSTTDSTransaction[] = "F01-0025A";
inline constexpr char locationPostTDSTransaction[] = "F01-0023A";
inline constexpr char locationPostVATTransaction[] = "F01-0024A";
inline constexpr char locationPostVATTransactionMC[] = "F01-0024MC";
inline constexpr char locationPostVoucherRegister[] = "F01-0026";

} // namespace vouchers
