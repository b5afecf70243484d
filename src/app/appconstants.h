#pragma once

// The location codes under which the window's procedures report their errors.

namespace app {

// Reported for an error that no procedure of the program trapped.
inline constexpr char lastCatchLocation[] = "F01-0000";
inline constexpr char locationCmdPostClick[] = "F01-0015";            // cmdPost_Click
inline constexpr char locationMnuSaveRClick[] = "F01-0037";           // mnuSaveR_Click
inline constexpr char locationFormLoad[] = "F01-0029";                // Form_Load
inline constexpr char locationSaveReport[] = "F01-0045";              // SaveReport
inline constexpr char locationStat[] = "F01-0040";                    // stat
inline constexpr char locationShowServerDialog[] = "F01-0012";        // ShowServerDialog
inline constexpr char locationMnuOptionsClick[] = "F01-0036";         // mnuOptions_Click
inline constexpr char locationMnuAboutClick[] = "F01-0034";           // mnuAbout_Click
inline constexpr char locationMnuExitClick[] = "F01-0035";            // mnuExit_Click
inline constexpr char locationCmdCloseClick[] = "F01-0010";           // cmdClose_Click
inline constexpr char locationFormResize[] = "F01-0030";              // Form_Resize
inline constexpr char locationShowSourceFrame[] = "F01-0039";         // ShowSourceFrame
inline constexpr char locationTabSourceClick[] = "F01-0041";          // TabSource_Click
inline constexpr char locationTabDataClick[] = "F01-0038";            // TabData_Click
inline constexpr char locationLstItemTreeDblClick[] = "F01-0031";     // lstItemTree_DblClick
inline constexpr char locationLstLedgerTreeDblClick[] = "F01-0032";   // lstLedgerTree_DblClick
inline constexpr char locationLstTransactionsDblClick[] = "F01-0033"; // lstTransactions_DblClick

} // namespace app
