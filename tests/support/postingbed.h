#pragma once

#include "support/headlesswindow.h"
#include "support/scriptedprompter.h"
#include "support/simulatedserver.h"
#include "support/testbed.h"

#include <QString>

namespace testsupport {

// After a run of one voucher whose last row is lastRow, with no error reported: the voucher was sent and created,
// or, given a refusal, kept from the server with its last row saying exactly that.
void verifySentOrRefused(HeadlessWindow &window, const ScriptedPrompter &prompter, const SimulatedServer &server,
                         int lastRow, const QString &refusal);

} // namespace testsupport
