// The Post command and the report menu item of the main window.

#include "app/appconstants.h"
#include "app/frmexcel.h"
#include "app/importtypedispatch.h"
#include "app/runreport.h"
#include "errors/errortrap.h"
#include "grid/workgrid.h"
#include "platform/prompter.h"
#include "platform/system.h"
#include "run/importtypes.h"
#include "run/runcontext.h"
#include "run/runoutcome.h"
#include "tally/tallyconstants.h"

#include <QAction>
#include <QComboBox>

#include <optional>

namespace app {

namespace {

using namespace platform;

const QString crlf = QStringLiteral("\r\n");

QString confirmationText(const QString &importType)
{
    return QStringLiteral("You have selected  >") + importType +
           QStringLiteral("<.  This will pass the data in Tally.") + crlf + QStringLiteral(" Do you want to continue?");
}

} // namespace

frmExcel::PostResult frmExcel::cmdPost_Click()
{
    return postRun(std::nullopt);
}

frmExcel::PostResult frmExcel::postRun(const std::optional<platform::ServerSettings> &server)
{
    PostResult post;
    errors::trap(QLatin1String(locationCmdPostClick), [&] {
        const QString company = m_cmbCurrentCompanyList->currentText();
        if (company.isEmpty()) {
            msgBox(QStringLiteral("Please select a company."), MsgBoxStyle::OkOnly, QStringLiteral("Select Company."));
            m_cmbCurrentCompanyList->setFocus();
            m_mnuSaveR->setVisible(false);
            post.end = PostEnd::NoCompany;
            return;
        }

        const QString importType = m_cmbTableName->currentText();
        if (importType.isEmpty() || importType == sources::SelectImportTypeText) {
            msgBox(QStringLiteral("Select a Import Type."), MsgBoxStyle::Critical | MsgBoxStyle::OkOnly,
                   QStringLiteral("Import Type"));
            // The list's own visibility, not the window's: an unattended run posts before the window is shown.
            if (m_cmbTableName->isVisibleTo(this))
                m_cmbTableName->setFocus();
            m_mnuSaveR->setVisible(false);
            post.end = PostEnd::NoImportType;
            return;
        }

        if (!m_Silent && company == QLatin1String(tally::currentlySelectedCompany))
            msgBox(QStringLiteral("This will post the data to the Currently Selected Company in Tally."),
                   MsgBoxStyle::Information | MsgBoxStyle::OkOnly, QStringLiteral("Selected Company."));

        // A run told to stop asks nothing once told, and one told while the box waits takes no answer from it: either
        // goes on as a run told to stop before its first post, which sends nothing and marks every master or
        // voucher as not tried, whether the stop came during start-up or here.
        if (!m_Silent && !platform::stopRequested()) {
            const bool confirmed = msgBox(confirmationText(importType), MsgBoxStyle::Information | MsgBoxStyle::YesNo,
                                          QStringLiteral("Pelko 1.0. Continue?")) == MsgBoxResult::Yes;
            if (!confirmed && !platform::stopRequested()) {
                post.end = PostEnd::Declined;
                return;
            }
        }

        clearRunResults();

        {
            // No second run, reload or refresh may start while this one yields to the event loop; every request
            // of the run goes to the server it was given or the settings name now, and it posts the type the list
            // shows now; a failure that repeats in it is shown once.
            const BusyScope busy(*this);
            const sources::RunContext context(*this, server ? *server : platform::readServerSettings(),
                                              importType.toUpper());
            const std::optional<sources::RunOutcome> run = ImportTypeDispatch(context);
            post.run = run.value_or(sources::RunOutcome());
            // A run told to stop before it sent anything, whose staging file failed before any voucher could be
            // read back, or that an error ended before it sent anything (a column the type needs missing), posted
            // nothing.
            if (!run)
                post.end = PostEnd::NothingPosted;
            else if (run->end.stopped() && run->sent() == 0)
                post.end = PostEnd::StoppedBeforePosting;
            else if (run->staging.failed())
                post.end = PostEnd::StagingFailed;
            else if (run->end.failed() && run->sent() == 0)
                post.end = PostEnd::FailedBeforePosting;
            else
                post.end = PostEnd::Posted;
        }

        // A load that failed leaves the grid without columns; there is then nothing to fit, and posting
        // nothing is no error.
        if (m_workGrid.findColumn(sources::ProcessStatusKey) > 0)
            m_workGrid.fitColumnWidth(sources::ProcessStatusKey);
        if (m_workGrid.columns() >= 1)
            m_workGrid.fitColumnWidth(1);

        if (!m_Silent)
            msgBox(
                (post.run.end.stopped() ? post.run.end.whyStopped() : QStringLiteral("Processing of data Completed.")) +
                    crlf + QStringLiteral("Please check the Errors if any."),
                MsgBoxStyle::OkOnly, QStringLiteral("Excel to Tally"));

        m_mnuSaveR->setVisible(true);
    });
    return post;
}

void frmExcel::clearRunResults()
{
    // The report is written from the rows: what an earlier run left in them would pass for this run's results.
    const int status = m_workGrid.findColumn(sources::ProcessStatusKey);
    if (status == 0)
        return;
    const sources::RedrawSuspender suspender(m_workGrid);
    for (int row = 1; row <= m_workGrid.rows(); ++row) {
        if (!m_workGrid.text(row, status).isEmpty())
            m_workGrid.setText(row, status, QString());
    }
    m_workGrid.clearMarks();
}

void frmExcel::mnuSaveR_Click()
{
    errors::trap(QLatin1String(locationMnuSaveRClick), [&] {
        const QString fileName = ReportFileName(platform::programFolder(), m_CurrentCompany, platform::system().now());
        // A report that could not be written has been reported by the save; telling the user where it lies
        // would send them looking for a file that is not there.
        if (SaveReport(m_workGrid, fileName))
            msgBox(QStringLiteral("Report has been saved at following location.") + crlf + fileName);
    });
}

} // namespace app
