#pragma once

#include "run/importtypes.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

namespace testsupport {

// What a run may do with a number text: send it, its number written so that the request holds the value the text
// shows, or keep the master or voucher from the server with its row naming the column.
enum class Refusal
{
    Never,     // an ordinary whole number every number column reads
    Column,    // a refusal naming the column
    WholeOnly, // a refusal naming the column because the number is not whole, as a count is
    Always,    // the text shows no number the server could be sent, or one beyond fifteen whole digits
    AsTwin,    // whatever the case's twin text does there: the same status and the same request, byte for byte
};

// A number text a sheet may hold, and what a request that took it holds.
struct NumberCase
{
    const char *name;
    QString text;
    Refusal refusal;
    QString sent;   // what a request that took the cell holds, as a pattern
    QString absent; // what it may not hold: the text's own form where that is not an ordinary number's
    QString twin;   // the text an AsTwin case must do as
};

// The cases for a column whose cells are read by that class; every class has as many, in one order.
QList<NumberCase> numberCases(numbers::NumberClass numberClass);

// What a run did with a sheet: the status of its last row, the bodies the server received and the errors the
// program reported.
struct PostedRows
{
    QString status;
    QList<QByteArray> bodies;
    QStringList errorsReported;
};

// The rows a number column is read on: each kind of later row whose cells hold the column, and the first row (-1)
// when it holds the column or no kind of row does.
QList<int> rowsReading(const sources::TypeColumns &columns, const QString &key, bool firstRowHoldsIt);

// Adds a data row (handler, shape, key, textCase) for every number text case of every number column of each handler
// that skip leaves in, on every kind of row that reads the column; firstRowHolds(keyword, key) says whether the type's
// first row holds the column. Rows outside this test's shard are left out. Returns the number of columns walked.
int addNumberTextRows(std::span<const sources::PostingHandler> handlers,
                      const std::function<bool(const QString &keyword, const QString &key)> &firstRowHolds,
                      const std::function<bool(const QString &keyword)> &skip = {});

// Whether a run did with the text what its case allows: the one request sent holding its number, or none sent
// and the status naming the column; for an AsTwin case, what the run of its twin text did. Fails the test otherwise.
void verifyNumberCase(const NumberCase &number, const QString &key, const PostedRows &posted,
                      const PostedRows &twin = {});

// Posts the case's text with post and checks with verifyNumberCase what the run did. An AsTwin case posts its twin
// first, then has afresh start the server anew: a second run on the same server would alter the master or voucher
// the first created.
void checkNumberCase(const NumberCase &number, const QString &key,
                     const std::function<PostedRows(const QString &text)> &post, const std::function<void()> &afresh);

// A number column that goes out in a unit another column names, and what the request holds for it where that column
// gives "Nos" and the cell "7 nos" (an ordinary number, written as it stands) or "7 000 nos" (any other, written from
// its value).
struct UnitColumn
{
    const char *type;
    const char *key;
    const char *unitKey;
    const char *sent;
    const char *sentFromValue;
};

// The cells a unit case puts in a number column beside the unit "Nos", and which of the table's texts it is sent as:
// none for a unit other than the one sent, whose cell is refused.
struct UnitText
{
    const char *name;
    QString text;
    const char *UnitColumn::*sent;
};
QList<UnitText> unitTexts();

// Compares the units the handlers' tables give their number columns with the written ones, then adds a data row
// (handler, shape, column, textCase) for every unit text of every written column, on every kind of row that reads
// the column (rowsReading, firstRowHolds as addNumberTextRows has it). Rows outside this test's shard are left out.
void addUnitRows(std::span<const sources::PostingHandler> handlers, std::span<const UnitColumn> written,
                 const std::function<bool(const QString &keyword, const QString &key)> &firstRowHolds);

class HeadlessWindow;
class ScriptedPrompter;
class SimulatedServer;

// Loads the rows as a sheet of the type and posts it, on a server that has received nothing yet.
PostedRows postRows(HeadlessWindow &window, const ScriptedPrompter &prompter, const SimulatedServer &server,
                    const sources::PostingHandler &posting, const QStringList &fields,
                    const QList<QMap<QString, QString>> &rows);

// Loads the rows as a sheet of the type and posts it, the last row holding the unit case's text in the column: the
// one request sent holds the number in the unit the row's unit column names, as the table writes it, and never the
// cell's own unit; a unit other than that one keeps the master or voucher from the server, its row naming both.
void postUnitCase(HeadlessWindow &window, const ScriptedPrompter &prompter, const SimulatedServer &server,
                  const sources::PostingHandler &posting, const QStringList &fields,
                  const QList<QMap<QString, QString>> &rows, const UnitColumn &column, const UnitText &text);

} // namespace testsupport
