#pragma once

#include "readers/databasesources.h"
#include "readers/sourcereader.h"

#include <chrono>
#include <functional>
#include <memory>

class QDataStream;

namespace sources {

struct ReaderRequest;
enum class ResultTag : quint8;

// Whether this build runs under AddressSanitizer, whose reserve of address space no memory limit leaves room for.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool builtWithAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool builtWithAddressSanitizer = true;
#else
inline constexpr bool builtWithAddressSanitizer = false;
#endif
#else
inline constexpr bool builtWithAddressSanitizer = false;
#endif

// How far the reader program may go before its source is taken as damaged.
struct ReaderLimits
{
    // The program to run; "" for pelko-source-reader where readerProgram finds it.
    QString program;
    // A read that sends nothing for this long is hung. The reader sends word between records and between the steps of
    // a read, so the longest it is silent while all is well is one ODBC statement up to its time-out; the half
    // minute beyond that leaves the driver time to report the time-out itself.
    std::chrono::milliseconds silence = OdbcTimeOuts().query + std::chrono::seconds(30);
    // The address space the program may take. Ample for any table a load can show, and the end of a library that
    // allocates without bound. The sanitizer build sets none: AddressSanitizer reserves terabytes of address space.
    quint64 memoryBytes = quint64(4) << 30;
};

// Reads an Access database or an ODBC data source in a process of its own, pelko-source-reader, which runs
// AccessReader or OdbcReader and hands back the table list, then the tables asked for, record by record: one run of
// the program lists the source and reads from it, and ends with the reader. A library that loops,
// allocates without bound or aborts ends that process alone: the source is then refused as damaged
// (errors::RuntimeError, SourceErr::OpenFailed), quoting the last lines the process wrote to its standard error.
// An error the reader raises there reaches the caller as it was raised. While it waits for the process, the read
// calls whileWaiting, so that the window paints and a stop (ReadStopped) ends the process at once.
class IsolatedReader final : public SourceReader
{
public:
    // Opens the source and takes its table list, in one run of the program.
    explicit IsolatedReader(const SourceSpec &spec, ReaderLimits limits = {});
    ~IsolatedReader() override;
    Q_DISABLE_COPY_MOVE(IsolatedReader)

    // The list taken when the source was opened.
    QList<TableEntry> tables() override { return m_tables; }
    Table readTable(const QString &name) override;

private:
    // How a frame of the result fitted: not at all, as a part, or as its last part.
    enum class Taken
    {
        Refused,
        Part,
        Whole,
    };
    class Process;
    // Sends the request to the program, started for it unless it runs already, and hands take the payload of every
    // frame of its result but the ones run reads itself. A program that fails is ended; the next request starts it
    // again.
    void run(const ReaderRequest &request, const std::function<Taken(const QByteArray &)> &take);

    SourceSpec m_spec;
    ReaderLimits m_limits;
    QList<TableEntry> m_tables;
    std::unique_ptr<Process> m_process;
};

// Where pelko-source-reader is: beside the running program, in the libexec folder of the installation the program
// belongs to, or, for a program of the build folder (a test), the one the build's mark names; "" when it is in none
// of them.
QString readerProgram();

} // namespace sources
