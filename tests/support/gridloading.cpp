/*
 * Loads test data into a headless window through the program's own loaders, and checks how a
 * stopped load ends. Each loader here sets the window's import-type text and a source-box path,
 * then runs the sheet or database loader with a fresh session. It passes the outcome to
 * finishLoad, which fails the test unless the load succeeded and left a process-status column, and
 * then clears the recorded status calls.
 */
#include "support/gridloading.h"

#include "errors/errorreport.h"
#include "errors/errortrap.h"
#include "grid/statusline.h"
#include "grid/workgrid.h"
#include "run/importtypes.h"
#include "sources/databaseloader.h"
#include "sources/loadsteps.h"
#include "sources/sheetloader.h"
#include "support/headlesswindow.h"
#include "support/memorysource.h"
#include "support/scriptedprompter.h"
#include "support/testenvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace testsupport {

namespace {

void finishLoad(HeadlessWindow &window, const QString &listText, const errors::Outcome &loaded)
{
    // A column index of 0 from findColumn counts as the column being absent, so a load that
    // reports success but built no status column still fails.
    if (!loaded.succeeded() || window.workGrid().findColumn(sources::ProcessStatusKey) == 0)
        QTest::qFail(qPrintable(QStringLiteral("the load of ") + listText + QStringLiteral(" did not complete")),
                     __FILE__, __LINE__);
    // qFail only records the failure and returns, so the calls are cleared after a failed load
    // too.
    window.forgetStatCalls();
}

} // namespace

void loadRows(HeadlessWindow &window, const QString &listText, const QStringList &fields,
              const QList<QStringList> &rows, LoadedAs as)
{
    QList<Record> records;
    for (const QStringList &row : rows) {
        Record record;
        for (const QString &text : row) {
            Cell cell;
            if (!text.isEmpty())
                cell.value = sources::Value::text(text);
            record.append(cell);
        }
        records.append(record);
    }
    // The loader gets the text with its blanks removed, while the window keeps listText as shown.
    const QString importType = sources::removeBlanks(listText);
    MemorySource source;
    window.setImportTypeText(listText);
    errors::Outcome loaded = errors::Outcome::success();
    sources::SourceSession session;
    if (as == LoadedAs::Sheet) {
        // A sheet's table is registered under the list text with a trailing '$', a database table
        // under the bare text.
        source.addTable(listText + QLatin1Char('$'), fields, records);
        window.setSourceText(sources::SourceBox::txtFilePath, QStringLiteral("memory.xls"));
        loaded = sources::LoadExcelData(window, importType, session);
    } else {
        source.addTable(listText, fields, records);
        window.setSourceText(sources::SourceBox::txtMdbPath, QStringLiteral("memory.mdb"));
        loaded = sources::LoadAccessData(window, importType, QString(), QString(), session);
    }
    finishLoad(window, listText, loaded);
}

void loadTextFile(HeadlessWindow &window, const QString &listText, const QString &path)
{
    // The loader reads a text file only under the import type its name is listed as.
    const QTemporaryDir folder;
    // The copy sits in a temporary folder that is removed on return, after the load; for listText
    // "Orders" and a path ending ".csv" it is named Orders.csv.
    const QString named = folder.filePath(listText + QLatin1Char('.') + QFileInfo(path).suffix());
    if (!QFile::copy(path, named))
        QTest::qFail(qPrintable(QStringLiteral("cannot copy ") + path), __FILE__, __LINE__);
    window.setImportTypeText(listText);
    window.setSourceText(sources::SourceBox::txtFilePath, named);
    sources::SourceSession session;
    finishLoad(window, listText, sources::LoadExcelData(window, sources::removeBlanks(listText), session));
}

void loadWorkbook(HeadlessWindow &window, const QString &listText, const QString &path)
{
    window.setImportTypeText(listText);
    window.setSourceText(sources::SourceBox::txtFilePath, path);
    sources::SourceSession session;
    finishLoad(window, listText, sources::LoadExcelData(window, sources::removeBlanks(listText), session));
}

QStringList fieldRow(const QStringList &fields, const NamedCells &cells)
{
    QStringList row(fields.size());
    for (const auto &[field, text] : cells)
        row[fields.indexOf(field)] = text;
    return row;
}

void verifyLoadStoppedQuietly(HeadlessWindow &window, const ScriptedPrompter &prompter, const TestEnvironment &env,
                              const errors::ErrorCount &errorsReported)
{
    // QVERIFY and QCOMPARE return on the first mismatch, so the later checks are skipped.
    QVERIFY(window.lastChoiceOutcome().stopped());
    QCOMPARE(window.workGrid().columns(), 0);
    QCOMPARE(window.workGrid().rows(), 0);
    QCOMPARE(errorsReported.reported(), 0);
    QCOMPARE(prompter.boxes().size(), 0);
    QCOMPARE(env.readProgramFile(QString::fromLatin1(errors::errorLogName)), QString());
    QCOMPARE(window.panelText(sources::MsgPanel), sources::statusLineText(sources::loading::loadStoppedText));
}

} // namespace testsupport
