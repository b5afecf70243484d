// pelko-source-reader: reads one Access database or ODBC data source for Pelko, in a process of its own, so that a
// library that loops, allocates without bound or aborts ends this process and not Pelko (see IsolatedReader). Pelko
// starts it for each listing or read: the request comes on standard input, the result goes to standard output
// (readerprotocol.h), and what the libraries print goes to standard error, whose last lines Pelko quotes when this
// process fails.

#include "errors/errortrap.h"
#include "sources/readers/accessreader.h"
#include "sources/readers/odbcreader.h"
#include "sources/readers/readerprotocol.h"
#include "sources/readers/readwatch.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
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

void answer(const ReaderRequest &request, const ResultChannel &result)
{
    try {
        // Between records and between the steps of a read, a reader lets the window paint its progress; here that
        // tells Pelko the read goes on.
        const ProgressPainter alive([&result] { result.send(encodeTag(ResultTag::Alive)); });
        const std::unique_ptr<SourceReader> reader = openReader(request.source);
        result.send(encodeTag(ResultTag::Alive));
        const auto send = [&result](const QByteArray &payload) { result.send(payload); };
        if (request.operation == ReaderOperation::ListTables)
            encodeTables(reader->tables(), send);
        else
            encodeTable(reader->readTable(request.table), send);
    } catch (const std::bad_alloc &) {
        result.send(encodeTag(ResultTag::OutOfMemory));
    } catch (const errors::RuntimeError &error) {
        result.send(encodeFailure(error));
    }
}

} // namespace

int main()
{
    // A read Pelko no longer waits for has nothing left to do.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The libraries read and write numbers and texts in the user's locale, as they did inside Pelko, whose Qt sets it.
    std::setlocale(LC_ALL, "");

    // The result gets a descriptor of its own: what a library prints to standard output joins its other messages on
    // standard error, and the libraries find nothing to read on standard input.
    const int resultFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const std::optional<ReaderRequest> request = readRequest(STDIN_FILENO);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (resultFd < 0 || nothing < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0 || ::dup2(nothing, STDIN_FILENO) < 0) {
        std::perror("pelko-source-reader");
        return 2;
    }
    ::close(nothing);
    if (!request || (request->source.kind != SourceKind::Access && request->source.kind != SourceKind::Odbc)) {
        std::fputs("pelko-source-reader: no request on standard input; Pelko starts this program for its reads.\n",
                   stderr);
        return 2;
    }

    try {
        answer(*request, ResultChannel(resultFd));
    } catch (const ResultLost &) {
        std::perror("pelko-source-reader: the result could not be written");
        return 1;
    }
    return 0;
}
