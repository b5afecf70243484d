#include "run/companyrefresh.h"

#include "errors/errortrap.h"
#include "grid/importwindow.h"
#include "grid/sourceconstants.h"
#include "grid/statusline.h"
#include "platform/prompter.h"
#include "platform/system.h"
#include "tally/serverqueries.h"
#include "tally/tallyconstants.h"
#include "tally/transport.h"

#include <QStringList>

#include <optional>

namespace sources {

namespace {

using platform::MsgBoxStyle::Critical;
using platform::MsgBoxStyle::OkOnly;

QString couldNotFindCompanyText()
{
    const QStringList lines = {
        QStringLiteral("Tally is running."),
        QStringLiteral("But, could not find company."),
        QString(),
        QStringLiteral("Please Check the following settings."),
        QStringLiteral("1. Company is Selected in Tally."),
        QStringLiteral("2. Tally is showing some text as \"ODBC\" in the Calculator Window."),
        QStringLiteral("3. You have specified correct Server Address and Port Number in Harlo menu Main > Options. "),
    };
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace

errors::Outcome cmdRefresh_Click(ImportWindow &window, const platform::ServerSettings &server)
{
    QString problem;
    bool toldToStop = false;
    const std::optional<errors::Failure> failure = errors::trap(QLatin1String(locationCmdRefreshClick), [&] {
        // A query given up as the program was told to stop says nothing of the server: the refresh ends there, with
        // neither a box nor a guess at what the server would have said.
        const auto toldToStopAfterQuery = [&] {
            if (!platform::stopRequested())
                return false;
            toldToStop = true;
            return true;
        };
        if (server.address.isEmpty() || server.port.isEmpty()) {
            problem = QStringLiteral("no Tally server is set: give its address and port as arguments 6 and 7");
            window.editServerSettings();
            return;
        }

        const QString msg = QString(MsgPanel);
        const QString state = QString(StatPanel);
        window.stat(QStringLiteral("Initializing Tally Engine"), msg);
        window.stat(QStringLiteral("Wait..."), state);
        const QString url = tally::TallyServerUrl(server);
        const QString serverAt = QStringLiteral("the Tally server at ") + url;

        if (!tally::isValidPort(server.port)) {
            // Nothing was asked of the server, so nothing is said of whether it runs: the box names the port.
            problem = QStringLiteral("the Tally server's port \"%1\" is not valid: it must be a number from 1 to 65535")
                          .arg(server.port);
            window.stat(QStringLiteral("Port not valid."), state);
            window.prompter().message(
                {QStringLiteral("The Tally server's port \"%1\" is not valid: it must be a number "
                                "from 1 to 65535. Set it in Main > Options.")
                     .arg(server.port),
                 Critical | OkOnly, QStringLiteral("Tally Search.")});
            return;
        }
        if (!tally::IsTallyRunning(url))
            problem = serverAt + QStringLiteral(" does not answer");
        if (toldToStopAfterQuery())
            return;
        if (!problem.isEmpty()) {
            window.stat(QStringLiteral("Tally is not running."), state);
            window.prompter().message(
                {QStringLiteral("Tally is not running."), Critical | OkOnly, QStringLiteral("Tally Search.")});
            return;
        }

        window.stat(QStringLiteral("Checking Tally Version"), msg);
        const QString version = tally::GetTallyVersion(url);
        if (toldToStopAfterQuery())
            return;
        window.stat(version, state);
        if (version.isEmpty()) {
            problem = serverAt + QStringLiteral(" did not answer the version query");
            return;
        }

        window.stat(QStringLiteral("Getting Current Company List"), msg);
        const QStringList companies = tally::GetCompanyList(url);
        if (toldToStopAfterQuery())
            return;
        window.stat(QStringLiteral("Reading Current Company List"), msg);
        if (companies == QStringList{QString::fromLatin1(tally::noCompanyFound), QString()})
            problem = serverAt + QStringLiteral(" did not answer the company queries");

        // The list ends with one entry that is no company: the empty end of the names, or the reply of a
        // server that named none.
        QStringList listed = companies;
        if (!listed.isEmpty())
            listed.removeLast();
        window.setCompanyEntries(listed);

        window.stat(QStringLiteral("Getting Current Company"), msg);
        QString &currentCompany = window.currentCompany();
        currentCompany = tally::GetCurrentCompany(url);
        if (toldToStopAfterQuery())
            return;

        // Only a reply without any company name can be an error text; a company whose name holds ERROR is
        // a company like any other.
        const bool noCompanyNamed = companies.size() == 2 && companies.at(0).isEmpty();
        if (noCompanyNamed && companies.at(1).contains(QLatin1String("ERROR"))) {
            problem = serverAt + QStringLiteral(" answered the company queries with an error: ") +
                      companies.at(1).simplified();
            window.stat(QStringLiteral("Could not find company."), msg);
            window.prompter().message({couldNotFindCompanyText(), Critical | OkOnly, QStringLiteral("Pelko 1.0")});
            return;
        }
        if (noCompanyNamed)
            problem = serverAt + (tally::IsCompanyListExport(companies.at(1))
                                      ? QStringLiteral(" holds no company")
                                      : QStringLiteral(" did not answer the company queries"));

        // A current company the list does not hold cannot be selected; the list then stays as it is.
        if (!currentCompany.isEmpty())
            window.selectCompany(currentCompany);
        window.stat(QString(), msg);
    });
    // A query given up says nothing of the server, whatever was found before it. What the refresh found wrong comes
    // before an error it met afterwards, while it told the user, which is its sequel.
    if (toldToStop)
        return errors::Outcome::stop();
    if (!problem.isEmpty())
        return errors::Outcome::failure(problem);
    return errors::outcomeOfTrap(failure);
}

} // namespace sources
