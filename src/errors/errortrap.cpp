/*
 * Keeps the program's one current error state, raises run-time errors, turns caught exceptions
 * into that state and reports it through ErrorIn. A trap catches an exception,
 * captureCurrentException fills the state, and ErrorIn preserves it into savedError, builds the
 * report, restores it and shows a box, unless a live RunScope has already seen its kind, and then
 * writes the error log. ErrorCount objects link into a chain through innermostCount that ErrorIn
 * counts into, and the outermost RunScope owns the set of kinds seen. All of this state lives at
 * file level.
 */
#include "errors/errortrap.h"

#include "errors/errorreport.h"
#include "platform/prompter.h"

#include <QSet>

#include <new>
#include <optional>

namespace errors {

namespace {

ErrorState current;
// The kinds of error reported so far in the run going on; none while no run goes on.
std::optional<QSet<QString>> runKinds;
// The innermost count going on; it knows the one around it.
ErrorCount *innermostCount = nullptr;

// For example, 53 and "File not found" give "53: File not found".
QByteArray whatText(qint32 number, const QString &description)
{
    return QByteArray::number(number) + ": " + description.toUtf8();
}

} // namespace

// Number 0 becomes InternalError, so a raised error never reads as "no error"; m_what is built
// from the number after that replacement.
RuntimeError::RuntimeError(qint32 number, QString description, QString source, qint32 line, qint32 systemError)
    : m_number(number != 0 ? number : ErrNo::InternalError), m_description(std::move(description)),
      m_source(std::move(source)), m_line(line), m_systemError(systemError), m_what(whatText(m_number, m_description))
{}

void raise(qint32 number, const QString &description, const QString &source)
{
    throw RuntimeError(number, description, source);
}

void raiseOfKind(const QString &kind, qint32 number, const QString &description)
{
    RuntimeError error(number, description);
    error.setKind(kind);
    throw error;
}

// Counts must end in reverse order of their start, as scoped objects do, or innermostCount is left
// pointing at a count that has ended.
ErrorCount::ErrorCount() : m_outer(innermostCount)
{
    innermostCount = this;
}

ErrorCount::~ErrorCount()
{
    innermostCount = m_outer;
}

// Only a scope begun while no run goes on starts the set of kinds; inner scopes share it, so a
// kind seen in an inner scope stays seen for the rest of the outer run.
RunScope::RunScope() : m_outermost(!runKinds)
{
    if (m_outermost)
        runKinds.emplace();
}

RunScope::~RunScope()
{
    if (m_outermost)
        runKinds.reset();
}

ErrorState &currentError()
{
    return current;
}

void clearCurrentError()
{
    current = ErrorState{};
}

namespace {

// Must be called while an exception is being handled, because the bare rethrow needs one.
// RuntimeError and bad_alloc are caught before std::exception, which would otherwise take them.
ErrorState stateOfCurrentException()
{
    ErrorState state;
    try {
        throw;
    } catch (const RuntimeError &error) {
        state.number = error.number();
        state.source = error.source();
        state.description = error.description();
        state.line = error.line();
        state.lastSystemError = error.systemError();
        state.kind = error.kind();
    } catch (const std::bad_alloc &) {
        state.number = ErrNo::OutOfMemory;
        state.source = QStringLiteral("Pelko");
        state.description = QStringLiteral("Out of memory");
    } catch (const std::exception &error) {
        state.number = ErrNo::InternalError;
        state.source = QStringLiteral("Pelko");
        state.description = QStringLiteral("Internal error: ") + QString::fromLocal8Bit(error.what());
    } catch (...) {
        state.number = ErrNo::InternalError;
        state.source = QStringLiteral("Pelko");
        state.description = QStringLiteral("Internal error");
    }
    return state;
}

} // namespace

void captureCurrentException()
{
    current = stateOfCurrentException();
}

Failure failureOfCurrentException()
{
    const ErrorState state = stateOfCurrentException();
    return Failure{state.number, state.description};
}

bool IsQuietErrNumber(qint32 number)
{
    return number >= QuietRangeFirst && number <= QuietRangeLast;
}

void ErrPreserve()
{
    SavedError &saved = savedError();
    // Keeps the first preserved error: a later one is ignored until ErrorIn clears the saved flag.
    if (current.number == 0 || saved.saved)
        return;
    saved.number = current.number;
    saved.description = current.description;
    saved.source = current.source;
    saved.helpFile = current.helpFile;
    saved.helpContext = QString::number(current.helpContext);
    saved.line = current.line;
    saved.lastSystemError = current.lastSystemError;
    saved.kind = current.kind;
    saved.saved = true;
}

void ErrRestore()
{
    const SavedError &saved = savedError();
    if (!saved.saved)
        return;
    clearCurrentError();
    current.number = saved.number;
    current.source = saved.source;
    current.description = saved.description;
    if (!saved.helpContext.isEmpty())
        current.helpContext = saved.helpContext.toInt();
    current.helpFile = saved.helpFile;
    current.kind = saved.kind;
}

QString ErrorIn(const QString &location, qint32 flags)
{
    // Every live count, inner and outer, counts this report, including one whose box a RunScope
    // holds back.
    for (ErrorCount *count = innermostCount; count; count = count->m_outer)
        ++count->m_reported;
    SavedError &saved = savedError();
    if (current.number == 0 && !saved.saved) {
        current.number = ERR_GENERAL;
        current.description = QStringLiteral("ErrorIn: Error information was lost. ") +
                              QStringLiteral("To fix: call ErrPreserve before doing anything in error handler.");
    }
    ErrPreserve();

    QString result;
    // EH_STANDARD is 35, which has both the EH_SHOW (1) and EH_REPORT (2) bits set.
    if (IsQuietErrNumber(saved.number) || !(flags & EH_REPORT)) {
        saved.report.clear();
    } else {
        StartReport();
        AddApiErrorLine();
        AddLocationLine(location);
        // After ErrRestore, the box shows the report's header and text in place of the raw source
        // and description.
        saved.source = ReportHeader();
        saved.description = saved.report;
        result = saved.report;
    }

    ErrRestore();
    // Clearing the flag lets the next ErrorIn preserve a fresh error.
    saved.saved = false;

    if (flags & EH_SHOW) {
        // For example, number 53 reported under "Post" with no named kind gives "53 Post".
        const QString kind =
            current.kind.isEmpty() ? QString::number(current.number) + QLatin1Char(' ') + location : current.kind;
        // Outside a run every error is the first of its kind. A quiet error goes to no log, so its box is all
        // there is of it: it is always shown.
        const bool repeated = runKinds && runKinds->contains(kind) && !IsQuietErrNumber(current.number);
        if (runKinds)
            runKinds->insert(kind);
        if (!repeated)
            platform::msgBox(current.source + QLatin1Char('\n') + current.description, platform::MsgBoxStyle::Critical,
                             ErrorBoxTitle(current.number));
        // The log is written even when the box is held back for a repeat.
        WriteErrorLog(QString::fromLatin1(errorLogName));
    }
    return result;
}

} // namespace errors
