#pragma once

#include "run/columnreading.h"
#include "run/importtypes.h"
#include "run/rowmarking.h"
#include "run/runoutcome.h"
#include "run/takencells.h"
#include "staging/stagingrecords.h"
#include "tally/xmltext.h"
#include "vouchers/vouchernumbers.h"

#include <QAnyStringView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace staging {
class StagingStore;
}

namespace vouchers {

// A cell's value as a voucher type keeps it: its text, and which cell gave it, which the value carries wherever
// it is copied. When the value goes into a staged record, that cell is taken (VoucherRun::take), whatever member
// carried it there. A text the type makes itself names no cell.
class Cell : public QString
{
public:
    Cell() = default;
    explicit Cell(const QString &text) : QString(text) {}
    Cell &operator=(const QString &text)
    {
        QString::operator=(text);
        m_read = -1;
        return *this;
    }

private:
    friend class VoucherRun;
    Cell(QString text, int read, int row) : QString(std::move(text)), m_read(read), m_row(row) {}

    int m_read = -1; // the run's column it was read from
    int m_row = 0;   // the row it was read from
};

// One column an import type reads into a member of its row values.
template <typename Values> using Column = sources::Column<Values, Cell>;

} // namespace vouchers

// A cell's value joins texts as any text does.
template <> struct QConcatenable<vouchers::Cell> : QConcatenable<QString>
{
};

namespace vouchers {

// The cells every voucher import type reads: the voucher key's and the common header's.
struct CommonValues
{
    Cell VCHTYPE;
    Cell VCHNO;
    Cell VCHDATE;
    Cell ID; // read only when the source has an ID column of its own
    Cell REFNO;
    Cell NARRATION;
};

using sources::assignFixedValues;
using sources::CellForm;
using sources::CellRule;
using sources::ColumnUse;
using sources::FixedValue;

// Every column a voucher import type reads, from the tables it reads its rows by; a number column's 0 holds no value.
using ColumnsRead = sources::ColumnRegistry<>;

// How a run turns rows into vouchers.
enum class Grouping
{
    ByKey,   // consecutive rows with one voucher key, type, date and number are one voucher, posted when one changes
    EachRow, // every row that holds a voucher is one, posted at once and marked like a master
};

class RowHandler;

// What a row handler sees of the run going on: the staging store and the company and voucher id to stage under,
// the row in hand and its cells, and the voucher open.
class VoucherRun final
{
public:
    VoucherRun(const sources::RunContext &run, staging::StagingStore &store);
    Q_DISABLE_COPY_MOVE(VoucherRun)

    staging::StagingStore &store() { return m_store; }
    const QString &company() const { return m_company; }
    const QString &vchId() const { return m_vchId; }
    int row() const { return m_row; }
    const CommonValues &common() const { return m_common; }
    // The voucher key of the row in hand, and that of the voucher open before it (none before the first and
    // after a blank row).
    const QString &key() const { return m_key; }
    const std::optional<QString> &openKey() const { return m_openKey; }

    // Whether the source has a column of that name (the work grid may carry an ID column the loader added).
    bool sourceHas(const char *key);
    // Whether every cell of the row in hand is blank.
    bool rowIsBlank() const;

    // The work grid's columns, for a type whose columns a map names: their number, the tag of one and the map row
    // that gave it, whether one has a key, and the text of the row in hand in the column with that key (a run-time
    // error when the grid has no such column), read as a number column's, since a map names amounts.
    int columnCount() const;
    QString columnTag(int gridColumn) const;
    int columnTagRow(int gridColumn) const;
    bool hasColumnOfKey(const QString &key) const;
    QString cellOfKey(const QString &key);

    // Keeps the voucher open now from the server: its rows are marked with this result, which says "ERROR" and
    // why, as a voucher the server refused. The first refusal of a voucher is the one its rows show.
    void refuseVoucher(const QString &result);
    // The same for a fault of the row in hand: "ERROR: row <N> <what>; the voucher was not sent", N being the work
    // grid's row as the window shows it.
    void refuseRow(const QString &what);

    // Reads the row's cells into the values, in table order; a cell that does not fit its column's form is
    // refused. Every column read must be one the handler declared (RowHandler::declareColumns).
    template <typename Values> void readColumns(Values &values, std::span<const Column<Values>> columns)
    {
        for (const Column<Values> &column : columns) {
            const int index = declaredColumn(column.key);
            if (const int gridColumn = columnOf(column.key, column.use)) {
                values.*(column.field) =
                    Cell(m_reader.value(m_rowCheck, m_row, column.key, gridColumn, column.rule(), m_row), index, m_row);
                // A column two tables read (a register's ID) is the first one's.
                ReadColumn &read = m_readColumns[std::size_t(index)];
                if (!read.member)
                    read.member = &(values.*(column.field));
            }
        }
    }

    // The row's cell of a column declared by name (a register's mapped column), taken as it is read, as an amount
    // (sources::CellReader): in AmountFormat, or as the text of its number.
    QString takeAmountOfKey(const QString &key);
    QString takeNumberOfKey(const QString &key);

    // Every cell of the row in hand in a column its type reads must reach the voucher: a cell is taken when its
    // value goes into a staged record, and so is a value left out on purpose (passOver). After a row's lines are
    // staged, a cell that holds a value and was neither keeps the voucher from the server. Taking while a voucher
    // opens makes the cell the voucher's own value of its column: a later row of the voucher that gives the same
    // value there has nothing to lose.
    const QString &take(const Cell &value);
    void passOver(const Cell &value) { take(value); }
    // Takes the value only when the record it goes into reaches the server.
    const QString &takeIf(bool reachesServer, const Cell &value) { return reachesServer ? take(value) : value; }
    // Takes a value that gives again, as the same number, an amount a record took from another column (a row
    // without a line whose DEBIT is its bill's ADJAMOUNT).
    void takeIfSameAmount(const Cell &value, const QString &amount);

    // Adds a column the type reads that only the run's work grid names (a register's mapped columns).
    void declareColumn(const QString &key, bool number);

private:
    // A column the type reads, by the index m_taken gives it, and what became of its cell in the row in hand.
    struct ReadColumn
    {
        QByteArray latin1Key;
        const Cell *member = nullptr;        // the member the row's cell was read into
        std::optional<QString> voucherValue; // the cell the open voucher's header took
        bool lineOwn = false;                // a line's own value (RowHandler::lineOwnColumns)
        std::optional<QString> lineValue;    // such a column's cell the open voucher's last line took
    };

    friend sources::RunOutcome PostGridVouchers(const sources::RunContext &run, RowHandler &handler);
    void declareColumns(const RowHandler &handler);
    void declareColumn(const QString &key, std::optional<numbers::NumberClass> numberClass);
    // Follows a column the account of taken cells has just declared, or finds it followed already.
    void followColumn(int column);
    // The work-grid column of a column the type reads, 0 where the sheet has none.
    int sheetColumnOf(const QString &key) const;
    // The index of a declared column.
    int declaredColumn(const char *key);
    QString takeOfKey(const QString &key, CellForm form);
    // Starts the cells of a row afresh: none read, none taken.
    void forgetTakenCells();
    void forgetVoucherValues();
    // Keeps the voucher from the server when a cell of the row in hand holds a value that no record took.
    void refuseCellsNotTaken();
    // Why a bill column's cell of the row in hand went nowhere, when its bill has a name and no amount.
    QString billWithoutAmount(int column) const;
    void run(RowHandler &handler);
    // The row in hand, not blank, as a voucher of its own (Grouping::EachRow), or as a row of the voucher open or of
    // the one it begins.
    void takeRowAsVoucher(RowHandler &handler);
    void takeRowIntoVoucher(RowHandler &handler);
    void openVoucher(RowHandler &handler);
    // Posts the voucher open, or once the run has stopped, or its staging file failed before the first voucher,
    // marks it as not tried.
    void postVoucher(const sources::PostedRows &rows);
    // Whether the vouchers from the row in hand on are staged: not once the run has stopped or its staging file
    // failed.
    bool stagesVouchers() const { return !m_stopped && !m_stagingFailure && !m_stagesNothing; }
    void markNotStaged(const sources::PostedRows &rows);
    void postOpenVoucher(int lastRow);
    void readCommonColumns();
    // Whether the row in hand begins a voucher rather than continuing the one open: its key differs, or its
    // voucher type, date or number differs from the voucher's first row's: exactly without an ID column; with one,
    // beyond letter case and the blanks around them (sources::voucherCellKey), and a row may leave those cells empty
    // and continue its voucher; a physical stock row without an ID continues the voucher above it whatever they
    // hold.
    bool beginsVoucher() const;
    // Refuses the voucher just opened when it cannot be posted as the sheet means it: no ID where the source has
    // an ID column, an ID whose group of voucher type, date and number cannot be told apart, no date, or an ID
    // this run has posted already (the server would alter that voucher instead of creating this one).
    void refuseUnpostableVoucher();
    // The groups of voucher type, date and number that hold two or more IDs and rows without one: the loader left
    // those rows without an ID, as nothing tells which of the group's vouchers they belong to.
    void findGroupsWithoutTellableIds();
    // The row's voucher key: the ID cell when the source has an ID column, else VCHTYPE, VCHNO and VCHDATE joined by
    // "-"; an empty ID of a type whose rows without one continue the voucher above takes that voucher's key.
    QString voucherKey() const;
    QString groupOfRow(int row) const;
    // The work-grid column a table names, 0 for an optional column the source lacks.
    int columnOf(const char *key, ColumnUse use);
    // The cell of the row in hand, checked under its column's key for characters XML cannot carry and for a
    // value its text does not say (sources::cellFault).
    QString text(QAnyStringView key, int gridColumn, bool numberColumn = false);

    const sources::RunContext &m_run;
    sources::ImportWindow &m_window;
    staging::StagingStore &m_store;
    QString m_company;
    QString m_vchId;
    int m_vouchersDone = 0;
    int m_row = 0;
    CommonValues m_common;
    QString m_key;
    std::optional<QString> m_openKey;
    CommonValues m_openCommon; // the cells of the open voucher's first row
    int m_firstRow = 0;
    bool m_sourceHasId = false;
    // How the import type's loader filled the grid down, which tells how its rows without an ID find their voucher.
    sources::VoucherFilling m_filling;
    staging::VoucherRec m_header;
    QString m_refusal;
    QSet<QString> m_groupsWithoutTellableIds;
    // The REMOTEID of every voucher this run sent, with the row its result stands in.
    QHash<QString, int> m_postedIds;
    // The result row of the last voucher the run tried, sent or kept back; 0 before the first.
    int m_lastTriedRow = 0;
    // Where each voucher went, and whether the run stopped.
    sources::RunOutcome m_outcome;
    // Set once the server stopped answering or the program was told to stop: the vouchers after it are walked
    // as ever, to mark each as not tried, and neither staged nor sent.
    std::optional<sources::StoppedRun> m_stopped;
    // Set when the run may send nothing from its start (RunContext::mustStop): it neither clears nor stages.
    bool m_stagesNothing = false;
    // Set when the staging file could not be cleared for the company, before the first voucher: the run stages and
    // sends nothing, and every voucher's result row says so, the first of them with the file's failure.
    std::optional<QString> m_stagingFailure;
    int m_stagingFailureRow = 0;
    // The cells read from the row in hand, and those of the rows of the voucher open: a voucher one of whose
    // cells holds a character XML cannot carry is not sent.
    tally::XmlTextCheck m_rowCheck;
    sources::CellReader m_reader;
    std::vector<ReadColumn> m_readColumns;
    // Which of the row's cells went into the voucher, column by column as m_readColumns lists them.
    sources::TakenCells m_taken{QStringLiteral("no line of its voucher")};
    std::size_t m_nextDeclared = 0; // where declaredColumn looks first
    // Set while a voucher opens: what is taken then is the voucher's own value.
    bool m_openingVoucher = false;
    tally::XmlTextCheck m_voucherCheck;
};

// The part of a voucher run that is an import type's own. startRun comes once, before the first row. Then for every
// row: readRow. A row blank all through ends the voucher open above it and stages nothing. Grouped
// by key, any other row then gets beforeGrouping; when its key, voucher type, date or number is not the open
// voucher's, that voucher is posted and the row opens the next: openVoucher (after the run has filled the
// header's common fields), and the header is staged; then stageLines. Posting each row alone, a row that holdsVoucher
// gets openVoucher, the header and stageLines, and is posted at once.
class RowHandler
{
public:
    virtual ~RowHandler() = default;

    // The location code its errors are reported under ("F01-0023").
    virtual const char *locationCode() const = 0;
    virtual Grouping grouping() const { return Grouping::ByKey; }

    // Gives the per-voucher counters their values before the first row.
    virtual void startRun(VoucherRun &) {}
    // Declares every column the type's tables read, besides the common ones: the run accounts for their cells, and
    // the import types list them.
    virtual void declareColumns(ColumnsRead &columns) const = 0;
    // The columns among them whose cell the type leaves out on purpose in some rows, whatever it holds.
    virtual QStringList columnsLeftOut() const { return {}; }
    // The columns among them whose value is a line's own (LINENARRATION): a row under the line that starts no line
    // of its own may give it again, as exports repeat it, and loses nothing.
    virtual std::span<const char *const> lineOwnColumns() const { return {}; }
    // The kinds of row the type makes below a voucher's first row.
    virtual std::span<const sources::RowShape> rowShapes() const { return {}; }
    // Reads the type's own columns of the row in hand; the run has read the common ones.
    virtual void readRow(VoucherRun &run) = 0;
    // A run that posts each row alone: whether the row holds a voucher; one that does not is passed over.
    virtual bool holdsVoucher(VoucherRun &) { return true; }
    // A step of some types on a row that is not blank, before the run tests whether it opens a voucher.
    virtual void beforeGrouping(VoucherRun &) {}
    // A voucher opens with the row in hand: counters back to their start values and the type's header fields.
    virtual void openVoucher(VoucherRun &run, staging::VoucherRec &header) = 0;
    // Stages the lines of the row in hand under the voucher open now.
    virtual void stageLines(VoucherRun &run) = 0;
};

// The voucher posting run: takes the company from the window's list, clears its staged rows, walks the work grid
// once, stages each voucher as the handler says and posts it through the staging store to the run's server, and
// marks its rows with the result. A voucher one of whose cells (as the handler reads them through the run) holds a
// character XML cannot carry, or a cell of a number column that is no number, is not sent: its last row says which
// column holds what, and the run goes on. A staging file that cannot be cleared takes none of the run's vouchers:
// nothing is sent, and each voucher's result row says why. A run-time error ends the run with an error report under the
// handler's location code; vouchers posted before keep their results. Returns what the run did.
sources::RunOutcome PostGridVouchers(const sources::RunContext &run, RowHandler &handler);

// The columns a voucher import type reads: the common ones and the handler's.
sources::TypeColumns columnsOf(const RowHandler &handler);

} // namespace vouchers
