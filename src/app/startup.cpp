// The main window's start-up: everything that happens before the window is shown, the unattended run included.

#include "app/startup.h"

#include "app/appconstants.h"
#include "app/frmexcel.h"
#include "app/importtypedispatch.h"
#include "app/modcommandl.h"
#include "app/runreport.h"
#include "errors/errortrap.h"
#include "grid/workgrid.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "run/importtypes.h"
#include "run/rowmarking.h"
#include "run/runcontext.h"
#include "sources/sourceconnection.h"
#include "sources/sourcelisting.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

namespace app {

namespace {

QString withoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}

// Every argument loses its apostrophes; a listed name is compared with an argument the same way.
QString withoutApostrophes(QString text)
{
    return text.remove(QLatin1Char('\''));
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString listOf(const QStringList &names)
{
    QStringList shown;
    for (const QString &name : names)
        shown << quoted(name);
    return shown.isEmpty() ? QStringLiteral("none") : shown.join(QStringLiteral(", "));
}

// What is wrong with the path of a file source, or "".
QString sourceFileProblem(const QString &path)
{
    const QFileInfo file(path);
    if (path.trimmed().isEmpty())
        return QStringLiteral("no source file was named (argument 2)");
    if (!file.exists())
        return QStringLiteral("the source file ") + quoted(path) + QStringLiteral(" does not exist");
    if (file.isDir())
        return quoted(path) + QStringLiteral(" is a folder, not a source file");
    if (!file.isReadable())
        return QStringLiteral("the source file ") + quoted(path) + QStringLiteral(" cannot be read");
    return {};
}

// What failed, followed by the error the step reported, in one line; what failed alone when the step reported none.
QString withError(const QString &whatFailed, const errors::Outcome &outcome)
{
    const QString error = outcome.failed() ? outcome.failure().description.simplified() : QString();
    return error.isEmpty() ? whatFailed : whatFailed + QStringLiteral(": ") + error;
}

} // namespace

QString notPostedBecause(const StartupResult &result)
{
    if (!result.autoRunAsked || result.posting.succeeded())
        return QString();
    return result.posting.stopped() ? QString(sources::toldToStopBeforeSending) : result.posting.failure().description;
}

int exitStatus(const StartupResult &result)
{
    if (!result.autoRunAsked)
        return ExitStatus::Success;
    if (!result.autoRunStarted || !result.posting.succeeded())
        return ExitStatus::NotRun;
    const bool errorsReported = result.errorsReported > 0 || result.run.errorsReported > 0;
    return errorsReported || result.run.end.stopped() ? ExitStatus::ErrorsReported : ExitStatus::Success;
}

errors::Outcome frmExcel::listCommandLineSource(const CommandLine &commandLine, sources::SourceSession &session)
{
    const QString kind = commandLine.SourceKind().toUpper();
    // A source that cannot be opened leaves the list of import types empty; its own message is the reason.
    errors::Outcome listing = errors::Outcome::success();
    prepareWindow(commandLine, [&] {
        if (kind == QLatin1String("XLS")) {
            if (!m_txtFilePath->text().trimmed().isEmpty())
                listing = sources::LoadExcelSheets(*this, m_txtFilePath->text(), session);
        } else if (kind == QLatin1String("MDB")) {
            if (!m_txtMdbPath->text().trimmed().isEmpty())
                listing = sources::LoadAccessTables(*this, m_txtMdbPath->text(), m_txtMDBUser->text(),
                                                    m_txtMDBPass->text(), session);
        } else if (kind == QLatin1String("ODBC")) {
            if (!m_txtODBCPath->text().trimmed().isEmpty())
                listing = sources::LoadODBCTables(*this, m_txtODBCPath->text(), m_txtODBCUser->text(),
                                                  m_txtPass->text(), session);
        }
    });
    if (kind == QLatin1String("XLS") || kind == QLatin1String("MDB")) {
        if (QString problem = sourceFileProblem(commandLine.sourcePath()); !problem.isEmpty())
            return errors::Outcome::failure(problem);
    }
    if (listing.failed())
        return errors::Outcome::failure(withError(QStringLiteral("the source could not be opened"), listing));
    return listing;
}

frmExcel::CommandLineLoad frmExcel::loadCommandLineImportType(const QString &importType, const errors::Outcome &listing,
                                                              sources::SourceSession &session)
{
    // What is wrong with the source says why more than what the listing then lacked.
    const auto notChosen = [&listing](const QString &why) {
        return CommandLineLoad::failure(listing.failed() ? listing.failure().description : why);
    };
    if (importType.isEmpty())
        return notChosen(QStringLiteral("no import type was named (argument 3)"));
    const QString wanted = withoutBlanks(importType);
    QStringList offered;
    for (int i = 0; i < m_cmbTableName->count(); ++i) {
        const QString entry = m_cmbTableName->itemText(i);
        if (withoutBlanks(entry) != wanted) {
            if (entry != sources::SelectImportTypeText && !offered.contains(entry))
                offered << entry;
            continue;
        }
        m_cmbTableName->setCurrentIndex(i);
        const errors::Outcome loaded = loadImportType(session);
        if (loaded.succeeded())
            return CommandLineLoad::success(loaded);
        if (listing.failed())
            return CommandLineLoad::success(errors::Outcome::failure(listing.failure().description));
        // A type that nothing posts (a purchase register) loads as no type at all; the reason is that nothing
        // posts it, not the sheet its load did not find.
        if (findPostingProcedure(entry.toUpper()) == nullptr)
            return CommandLineLoad::success(errors::Outcome::failure(
                QStringLiteral("no posting procedure serves the import type ") + quoted(entry)));
        return CommandLineLoad::success(
            errors::Outcome::failure(withError(quoted(entry) + QStringLiteral(" could not be loaded"), loaded)));
    }
    return notChosen(QStringLiteral("the import type ") + quoted(importType) +
                     QStringLiteral(" is not among the source's tables; it offers ") + listOf(offered));
}

errors::Outcome frmExcel::chooseCommandLineCompany(const QString &company, const errors::Outcome &refreshed)
{
    QStringList listed;
    for (int i = 0; i < m_cmbCurrentCompanyList->count(); ++i)
        listed << m_cmbCurrentCompanyList->itemText(i);
    if (!company.trimmed().isEmpty()) {
        // The argument has lost its apostrophes: the listed names are compared without theirs, and the run posts
        // to the company as the server lists it.
        const QString wanted = company.toUpper();
        for (int i = 0; i < m_cmbCurrentCompanyList->count(); ++i) {
            if (withoutApostrophes(m_cmbCurrentCompanyList->itemText(i)).toUpper() == wanted) {
                m_cmbCurrentCompanyList->setCurrentIndex(i);
                m_CurrentCompany = m_cmbCurrentCompanyList->currentText();
            }
        }
    }

    // The run posts to the company the argument names as the server lists it, or to the open one when it names none.
    if (!m_CurrentCompany.isEmpty() && (company.isEmpty() || company == withoutApostrophes(m_CurrentCompany)))
        return errors::Outcome::success();
    // What the refresh found says why; an error it met instead is told as such.
    if (refreshed.failed() && refreshed.failure().number != 0)
        return errors::Outcome::failure(
            withError(QStringLiteral("the company list could not be refreshed"), refreshed));
    if (!refreshed.succeeded())
        return refreshed;
    if (!company.isEmpty() &&
        (m_CurrentCompany.isEmpty() || withoutApostrophes(m_CurrentCompany).toUpper() != company.toUpper()))
        return errors::Outcome::failure(QStringLiteral("the company ") + quoted(company) +
                                        QStringLiteral(" is not on the server's list; it holds ") + listOf(listed));
    if (!company.isEmpty() && company != withoutApostrophes(m_CurrentCompany))
        return errors::Outcome::failure(QStringLiteral("the company ") + quoted(company) +
                                        QStringLiteral(" is listed as ") + quoted(m_CurrentCompany) +
                                        QStringLiteral(": name it as listed"));
    if (m_CurrentCompany.isEmpty())
        return errors::Outcome::failure(
            QStringLiteral("no company is open in Tally and argument 4 names none; the server holds ") +
            listOf(listed));
    return errors::Outcome::success();
}

errors::Outcome frmExcel::postUnattended(const CommandLine &commandLine, const CommandLineLoad &load,
                                         const platform::ServerSettings &server, StartupResult &result)
{
    result.autoRunStarted = true;
    m_Silent = commandLine.PostMode().toUpper() == QLatin1String("POSTSILENT");
    const PostResult post = postRun(server);
    result.run = post.run;
    const auto notPosted = [](const QString &why) { return errors::Outcome::failure(why); };
    switch (post.end) {
    case PostEnd::NoImportType:
        return notPosted(load.failure().description);
    case PostEnd::Declined:
        return notPosted(QStringLiteral("the confirmation was answered No"));
    case PostEnd::NothingPosted:
        return notPosted(QStringLiteral("nothing posts the import type ") + quoted(m_cmbTableName->currentText()));
    case PostEnd::StoppedBeforePosting:
        return errors::Outcome::stop();
    case PostEnd::StagingFailed:
        return notPosted(QStringLiteral("the staging file failed before any voucher was sent: ") +
                         post.run.staging.failure().description.simplified());
    case PostEnd::FailedBeforePosting:
        return notPosted(QStringLiteral("the run ended with an error before anything was sent: ") +
                         post.run.end.failure().description.simplified());
    case PostEnd::NoCompany:
    case PostEnd::NotRun:
        return notPosted(QStringLiteral("the Post ended with an error before anything was posted"));
    case PostEnd::Posted:
        break;
    }
    return errors::Outcome::success();
}

StartupResult frmExcel::Form_Load(const CommandLine &commandLine)
{
    const errors::ErrorCount startupErrors;
    StartupResult result;
    result.autoRunAsked = commandLine.asksForRun();
    // A run told to stop ends at the step it is in: nothing after it is listed, loaded, asked or sent. The stop's
    // handlers are in place for an unattended run only.
    const auto toldToStop = [&] { return result.autoRunAsked && platform::stopRequested(); };

    // What the unattended run comes to; every step that ends start-up early says why.
    const auto startUp = [&]() -> errors::Outcome {
        // The source is listed and loaded at once: one opening serves both, closed before anything is posted.
        const CommandLineLoad load = [&] {
            sources::SourceSession session;
            const errors::Outcome listing = listCommandLineSource(commandLine, session);
            if (toldToStop())
                return CommandLineLoad::stop();
            return loadCommandLineImportType(commandLine.importType(), listing, session);
        }();
        if (toldToStop())
            return errors::Outcome::stop();

        if (!commandLine.serverAddress().isEmpty())
            platform::writeConfig(QLatin1String(platform::settingServerAddress), commandLine.serverAddress());
        if (!commandLine.port().isEmpty())
            platform::writeConfig(QLatin1String(platform::settingPortNo), commandLine.port());
        // An unattended run keeps to the server it was given, or stored, when it started: another run that
        // stores other settings meanwhile does not turn its requests to that server.
        platform::ServerSettings server = platform::readServerSettings();
        if (result.autoRunAsked) {
            if (!commandLine.serverAddress().isEmpty())
                server.address = commandLine.serverAddress();
            if (!commandLine.port().isEmpty())
                server.port = commandLine.port();
        }
        const errors::Outcome refreshed = refreshCompanies(server);
        if (toldToStop())
            return errors::Outcome::stop();
        const errors::Outcome companyChosen = chooseCommandLineCompany(commandLine.company(), refreshed);

        if (!result.autoRunAsked)
            return errors::Outcome::success();
        if (!companyChosen.succeeded())
            return companyChosen;
        if (load.succeeded() && !load.value().succeeded())
            return load.value();
        return postUnattended(commandLine, load, server, result);
    };
    const errors::Outcome started =
        errors::outcomeOfTrap(errors::trap(QLatin1String(locationFormLoad), [&] { result.posting = startUp(); }));

    if (result.autoRunAsked && !result.autoRunStarted && started.failed())
        result.posting = errors::Outcome::failure(QStringLiteral("start-up ended with an error: ") +
                                                  started.failure().description.simplified());
    // Whatever ended the run, a report path given is left holding this run's lines only: a script that reads it
    // must never take an earlier run's CREATED lines for this one's.
    // A run that an error ended has had its walk of the sheet: a second walk would only meet the error again.
    if (result.autoRunAsked && !commandLine.reportPath().isEmpty()) {
        if (!result.posting.succeeded() && !result.run.end.failed() && !hasRunResults())
            markNotPosted(notPostedBecause(result));
        SaveReport(m_workGrid, commandLine.reportPath());
    }
    result.errorsReported = startupErrors.reported() - result.run.errorsReported;
    return result;
}

bool frmExcel::hasRunResults() const
{
    const int status = m_workGrid.findColumn(sources::ProcessStatusKey);
    if (status == 0)
        return false;
    for (int row = 1; row <= m_workGrid.rows(); ++row) {
        if (!m_workGrid.text(row, status).isEmpty())
            return true;
    }
    return false;
}

void frmExcel::markNotPosted(const QString &why)
{
    // A load that failed or was cut short left no sheet whose masters or vouchers could be named.
    if (m_workGrid.findColumn(sources::ProcessStatusKey) == 0)
        return;
    const QString importType = m_cmbTableName->currentText();
    if (importType.isEmpty() || importType == sources::SelectImportTypeText)
        return;
    // The posting procedure walks the sheet as it would post it, so that each master or voucher, however many
    // rows it takes, gets its one line; held back, it sends and stages nothing. The company it would have chosen
    // is not this run's. A run told to stop marks its rows as a stop before the first post does.
    const QString company = m_CurrentCompany;
    errors::trap(QLatin1String(locationFormLoad), [&] {
        clearRunResults();
        const BusyScope busy(*this);
        // Held back, or told to stop, the run sends nothing: the server it names is never asked.
        sources::RunContext run(*this, platform::readServerSettings(), importType.toUpper());
        if (!platform::stopRequested())
            run.holdBack(why);
        ImportTypeDispatch(run);
    });
    m_CurrentCompany = company;
}

} // namespace app
