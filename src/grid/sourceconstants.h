#pragma once

// The location codes under which the procedures of the loaders, lookups and row marking report their errors.

namespace sources {

inline constexpr char locationColPos[] = "F01-0042";              // ColPos
inline constexpr char locationIsEmptyRow[] = "F01-0046";          // IsEmptyRow
inline constexpr char locationFieldExists[] = "F01-0054";         // FieldExists
inline constexpr char locationValidHeader[] = "F01-0008";         // ValidHeader
inline constexpr char locationHeaderExists[] = "F01-0009";        // HeaderExists
inline constexpr char locationLoadExcelData[] = "F01-0002";       // LoadExcelData
inline constexpr char locationLoadAccessData[] = "F01-0004";      // LoadAccessData
inline constexpr char locationLoadODBCData[] = "F01-0006";        // LoadODBCData
inline constexpr char locationCmbTableNameClick[] = "F01-0001";   // cmbTableName_Click
inline constexpr char locationLoadExcelSheets[] = "F01-0003";     // LoadExcelSheets
inline constexpr char locationLoadAccessTables[] = "F01-0005";    // LoadAccessTables
inline constexpr char locationLoadODBCTables[] = "F01-0007";      // LoadODBCTables
inline constexpr char locationCmdFilePathClick[] = "F01-0011";    // cmdFilePath_Click
inline constexpr char locationCmdMdbPathClick[] = "F01-0013";     // cmdMdbPath_Click
inline constexpr char locationTxtFilePathValidate[] = "F01-0043"; // txtFilePath_Validate
inline constexpr char locationTxtMdbPathValidate[] = "F01-0044";  // txtMdbPath_Validate
inline constexpr char locationReportErrorByVID[] = "F01-0027";    // ReportErrorByVID
inline constexpr char locationCmdRefreshClick[] = "F01-0014";     // cmdRefresh_Click
inline constexpr char locationColExists[] = "F01-0042A";          // ColExists
inline constexpr char locationIsEmptyRowEx[] = "F01-0046A";       // IsEmptyRowEx
inline constexpr char locationLoadList[] = "F01-0007A";           // LoadList
inline constexpr char locationLoadListTXT[] = "F01-0007B";        // LoadListTXT
inline constexpr char locationCmdODBCPathClick[] = "F01-0013A";   // cmdODBCPath_Click

} // namespace sources
