/*
 * Checks one voucher's posting outcome against success or an expected refusal, using the grid's
 * status column and the server's request log.
 */
#include "support/postingbed.h"

#include "grid/workgrid.h"
#include "support/headlesswindow.h"
#include "support/reportederrors.h"
#include "support/scriptedprompter.h"
#include "support/simulatedserver.h"

#include <QTest>

namespace testsupport {

void verifySentOrRefused(HeadlessWindow &window, const ScriptedPrompter &prompter, const SimulatedServer &server,
                         int lastRow, const QString &refusal)
{
    QCOMPARE(reportedErrors(prompter), QStringList());
    const QString last = window.workGrid().text(lastRow, sources::ProcessStatusKey);
    // An empty refusal means success: the status only has to start with CREATED, and exactly one
    // request must have reached the server.
    if (refusal.isEmpty()) {
        QVERIFY2(last.startsWith(QLatin1String("CREATED")), qPrintable(last));
        QCOMPARE(server.requests().size(), 1);
    } else {
        QCOMPARE(last, refusal);
        QCOMPARE(server.requests().size(), 0);
    }
}

} // namespace testsupport
