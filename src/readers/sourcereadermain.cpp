// pelko-source-reader: reads one Access database or ODBC data source for Pelko, in a process of its own, so that a
// library that loops, allocates without bound or aborts ends this process and not Pelko (see IsolatedReader). Pelko
// starts it for a source: requests come on standard input, one after the other, each result goes to standard output
// (readerprotocol.h) as it is read, and what the libraries print goes to standard error, whose last lines Pelko
// quotes when this process fails. The source stays open from one request to the next.

#include "errors/errortrap.h"
#include "readers/accessreader.h"
#include "readers/odbcreader.h"
#include "readers/readerprotocol.h"
#include "readers/readwatch.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <optional>
#include <sys/prctl.h>
#include <unistd.h>

using namespace sources;

namespace {

// Raised when the result cannot be written: Pelko is gone, or stopped listening.
struct ResultLost
{
};

class ResultChannel
{
public:
    explicit ResultChannel(int fd) : m_fd(fd) {}

    void send(const QByteArray &payload) const
    {
        if (!writeFully(m_fd, frame(payload)))
            throw ResultLost();
    }

private:
    int m_fd;
};

std::unique_ptr<SourceReader> openReader(const SourceSpec &source)
{
    if (source.kind == SourceKind::Access)
        return std::make_unique<AccessReader>(source.location, source.password);
    return std::make_unique<OdbcReader>(source.location, source.user, source.password);
}

// Answers one request, opening the source at the first; false when this process can answer no more.
bool answer(const ReaderRequest &request, std::unique_ptr<SourceReader> &reader, const ResultChannel &result)
{
    try {
        // Between records and between the steps of a read, a reader lets the window paint its progress; here that
        // tells Pelko the read goes on.
        const ProgressPainter alive([&result] { result.send(encodeTag(ResultTag::Alive)); });
        if (!reader) {
            reader = openReader(request.source);
            result.send(encodeTag(ResultTag::Alive));
        }
        const auto send = [&result](const QByteArray &payload) { result.send(payload); };
        if (request.operation == ReaderOperation::ListTables) {
            encodeTables(reader->tables(), send);
        } else {
            RecordEncoder records(send);
            reader->readRecords(request.table, records);
            records.finish();
        }
    } catch (const std::bad_alloc &) {
        result.send(encodeTag(ResultTag::OutOfMemory));
        return false;
    } catch (const errors::RuntimeError &error) {
        result.send(encodeFailure(error));
    }
    return true;
}

} // namespace

int main()
{
    // A read Pelko no longer waits for has nothing left to do.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The libraries read and write numbers and texts in the user's locale, as they did inside Pelko, whose Qt sets it.
    std::setlocale(LC_ALL, "");

    // The requests and the result get descriptors of their own: what a library prints to standard output joins its
    // other messages on standard error, and the libraries find nothing to read on standard input.
    const int requestFd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int resultFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (requestFd < 0 || resultFd < 0 || nothing < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0 ||
        ::dup2(nothing, STDIN_FILENO) < 0) {
        std::perror("pelko-source-reader");
        return 2;
    }
    ::close(nothing);

    const ResultChannel result(resultFd);
    std::unique_ptr<SourceReader> reader;
    for (bool first = true;; first = false) {
        const std::optional<ReaderRequest> request = readRequest(requestFd);
        // The input ends when Pelko is done with the source.
        if (!request && !first)
            return 0;
        if (!request || (request->source.kind != SourceKind::Access && request->source.kind != SourceKind::Odbc)) {
            std::fputs("pelko-source-reader: no request on standard input; Pelko starts this program for its "
                       "reads.\n",
                       stderr);
            return 2;
        }
        try {
            if (!answer(*request, reader, result))
                return 0;
        } catch (const ResultLost &) {
            std::perror("pelko-source-reader: the result could not be written");
            return 1;
        }
        // A driver may hold a whole result in its own memory while it is read (the SQLite driver does): what it
        // freed goes back to the system before the wait for the next request, which may last while Pelko fills its
        // grids.
        ::malloc_trim(0);
    }
}
