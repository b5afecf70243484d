#include "readers/isolatedreader.h"

#include "errors/errortrap.h"
#include "platform/system.h"
#include "readers/databasesources.h"
#include "readers/readerprotocol.h"
#include "readers/readwatch.h"
#include "readers/sourceerror.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace sources {

namespace {

const QString programName = QStringLiteral("pelko-source-reader");

// whileWaiting wants a call every 100 ms at least.
constexpr int pollMs = 50;
// Bytes taken from a pipe before the next look at the stop and the clock, so that a flood of messages cannot hold
// them up.
constexpr qsizetype readPerLook = qsizetype(1) << 20;
// The end of the program's standard error that is kept for its last words, and how much of it they quote.
constexpr qsizetype tailBytes = 8 * 1024;
constexpr qsizetype lastWordLines = 3;
constexpr qsizetype lastWordLength = 300;
// What of the program's standard error goes on to Pelko's own, where the library's messages went when it ran inside
// Pelko; a library that prints without end does not fill it.
constexpr qint64 relayBytes = 64 * 1024;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString readerSource(SourceKind kind)
{
    return kind == SourceKind::Access ? accessReaderSource : odbcReaderSource;
}

// A file descriptor, closed with its object.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Q_DISABLE_COPY_MOVE(Descriptor)

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

// What the program writes to its standard error: passed on to Pelko's own, where the library's messages went when it
// ran inside Pelko, and its end kept for its last words. A line that comes again at once is passed on once, with
// how often it came, and no more than relayBytes are passed on: a library that prints without end fills neither.
class Messages
{
public:
    void take(QByteArrayView bytes)
    {
        m_total += bytes.size();
        m_tail.append(bytes);
        if (m_tail.size() > tailBytes)
            m_tail.remove(0, m_tail.size() - tailBytes);
        m_pending.append(bytes);
        qsizetype start = 0;
        for (;;) {
            const qsizetype end = m_pending.indexOf('\n', start);
            if (end < 0 && m_pending.size() - start <= maxLine)
                break;
            const qsizetype next = end >= 0 ? end + 1 : start + maxLine;
            passOn(QByteArrayView(m_pending).sliced(start, next - start));
            start = next;
        }
        m_pending.remove(0, start);
    }

    // Passes on what is left, and notes on Pelko's standard error what was not passed on.
    void finish()
    {
        if (!m_pending.isEmpty())
            passOn(m_pending.append('\n'));
        m_pending.clear();
        noteRepeats();
        if (m_leftOut > 0)
            write(noteText(QStringLiteral("%1 more bytes of messages were left out").arg(m_leftOut)));
    }

    // Its last few lines, each once where it repeats and cut to a readable length, or "" when it wrote nothing.
    QString lastWords() const
    {
        QStringList lines = QString::fromUtf8(m_tail).split(QLatin1Char('\n'));
        // A tail that starts inside a line starts with a piece of it.
        if (m_total > m_tail.size())
            lines.removeFirst();
        QStringList words;
        for (QString line : std::as_const(lines)) {
            for (QChar &c : line) {
                if (c.category() == QChar::Other_Control)
                    c = QLatin1Char(' ');
            }
            line = line.simplified();
            if (line.size() > lastWordLength)
                line = line.left(lastWordLength) + QStringLiteral("...");
            if (!line.isEmpty() && (words.isEmpty() || words.last() != line))
                words.append(line);
        }
        return words.mid(std::max<qsizetype>(0, words.size() - lastWordLines)).join(QStringLiteral(" / "));
    }

private:
    // A line longer than this is passed on in pieces.
    static constexpr qsizetype maxLine = 4096;

    void passOn(QByteArrayView line)
    {
        if (line == m_previous) {
            ++m_repeats;
            return;
        }
        noteRepeats();
        m_previous = line.toByteArray();
        relay(line);
    }

    void noteRepeats()
    {
        if (m_repeats > 0)
            note(QStringLiteral("the line above came %1 more times").arg(m_repeats));
        m_repeats = 0;
    }

    static QByteArray noteText(const QString &text)
    {
        return QStringLiteral("[%1: %2]\n").arg(programName, text).toUtf8();
    }
    void note(const QString &text) { relay(noteText(text)); }

    void relay(QByteArrayView bytes)
    {
        if (m_relayed + bytes.size() > relayBytes) {
            m_leftOut += bytes.size();
            return;
        }
        m_relayed += bytes.size();
        write(bytes);
    }

    // Standard error is the last place to report to: what it does not take is lost.
    static void write(QByteArrayView bytes) { writeFully(STDERR_FILENO, bytes); }

    QByteArray m_tail;
    qint64 m_total = 0;
    QByteArray m_pending;
    QByteArray m_previous;
    qint64 m_repeats = 0;
    qint64 m_relayed = 0;
    qint64 m_leftOut = 0;
};

// What posix_spawn is told, given back on every way out.
struct SpawnSetUp
{
    SpawnSetUp()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetUp()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    Q_DISABLE_COPY_MOVE(SpawnSetUp)

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

struct Ending
{
    enum class Kind
    {
        // The process ended by itself; status is waitpid's.
        Ended,
        // It sent nothing for the silence of its limits and was killed.
        Hung,
        // It sent what is no result and was killed.
        Malformed,
        // It sent its whole result and waits for the next request.
        Answered,
    };
    Kind kind = Kind::Ended;
    int status = 0;
};

// How the process failed, as the rest of a sentence whose subject is the library; "" when it did not.
QString failure(const Ending &ending, bool answered, bool outOfMemory, const ReaderLimits &limits)
{
    switch (ending.kind) {
    case Ending::Kind::Hung: {
        const qint64 seconds = std::chrono::ceil<std::chrono::seconds>(limits.silence).count();
        return seconds == 1 ? QStringLiteral("sent nothing for 1 second")
                            : QStringLiteral("sent nothing for %1 seconds").arg(seconds);
    }
    case Ending::Kind::Malformed:
        return QStringLiteral("sent a result this program cannot read");
    case Ending::Kind::Ended:
    case Ending::Kind::Answered:
        break;
    }
    if (WIFSIGNALED(ending.status)) {
        const int signal = WTERMSIG(ending.status);
        return QStringLiteral("stopped with signal %1 (%2)").arg(signal).arg(QString::fromLocal8Bit(strsignal(signal)));
    }
    const int status = WEXITSTATUS(ending.status);
    if (status != 0) {
        return answered ? QStringLiteral("ended with status %1").arg(status)
                        : QStringLiteral("ended with status %1 without a result").arg(status);
    }
    if (outOfMemory) {
        return builtWithAddressSanitizer || limits.memoryBytes == 0
                   ? QStringLiteral("ran out of memory")
                   : QStringLiteral("ran out of its memory limit of %1 MiB").arg(limits.memoryBytes >> 20);
    }
    return answered ? QString() : QStringLiteral("ended without a result");
}

QString runningProgram()
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

// The folders pelko-source-reader is looked for in, the first first, for the program running.
QStringList readerPlaces(const QString &self)
{
    const QString folder = QFileInfo(self).absolutePath();
    return {folder, QDir::cleanPath(folder + QStringLiteral("/" PELKO_READER_FROM_BINDIR))};
}

} // namespace

// One run of the reader program, in a process group of its own so that a stop given at the terminal reaches Pelko,
// which then ends it. It is killed and reaped on every way out, an exception's included.
class IsolatedReader::Process
{
public:
    Process(const QString &program, const ReaderLimits &limits, const QString &source) : m_source(source)
    {
        int input[2];
        int output[2];
        int errors[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0)
            refuse(program, errno);
        m_input.reset(input[0]);
        const Descriptor childInput(input[1]);
        if (::pipe2(output, O_CLOEXEC) != 0)
            refuse(program, errno);
        m_output.reset(output[0]);
        const Descriptor childOutput(output[1]);
        if (::pipe2(errors, O_CLOEXEC) != 0)
            refuse(program, errno);
        m_errors.reset(errors[0]);
        const Descriptor childErrors(errors[1]);

        for (const Descriptor *end : {&m_output, &m_errors}) {
            const int flags = ::fcntl(end->get(), F_GETFL);
            if (flags < 0 || ::fcntl(end->get(), F_SETFL, flags | O_NONBLOCK) != 0)
                refuse(program, errno);
        }

        SpawnSetUp setUp;
        sigset_t noSignals;
        sigemptyset(&noSignals);
        // A program whose reader is gone dies at its next message, whatever Pelko was started to ignore.
        sigset_t defaultSignals;
        sigemptyset(&defaultSignals);
        sigaddset(&defaultSignals, SIGPIPE);
        for (const int code : {
                 posix_spawn_file_actions_adddup2(&setUp.actions, childInput.get(), STDIN_FILENO),
                 posix_spawn_file_actions_adddup2(&setUp.actions, childOutput.get(), STDOUT_FILENO),
                 posix_spawn_file_actions_adddup2(&setUp.actions, childErrors.get(), STDERR_FILENO),
                 // Nothing else of Pelko's is the program's business: not its files, its sockets nor another read's
                 // pipes.
                 posix_spawn_file_actions_addclosefrom_np(&setUp.actions, STDERR_FILENO + 1),
                 posix_spawnattr_setflags(&setUp.attributes,
                                          POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF),
                 posix_spawnattr_setpgroup(&setUp.attributes, 0),
                 posix_spawnattr_setsigmask(&setUp.attributes, &noSignals),
                 posix_spawnattr_setsigdefault(&setUp.attributes, &defaultSignals),
             }) {
            if (code != 0)
                refuse(program, code);
        }
        QByteArray path = QFile::encodeName(program);
        char *arguments[] = {path.data(), nullptr};
        const int started =
            ::posix_spawn(&m_pid, path.constData(), &setUp.actions, &setUp.attributes, arguments, environ);
        if (started != 0) {
            m_pid = -1;
            refuse(program, started);
        }

        // The program reads its request before it does anything else, so limits set before the request goes out
        // hold for all of its read. A program that aborts leaves no core file behind.
        const rlimit noCore{0, 0};
        const rlimit memory{rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes)};
        if (::prlimit(m_pid, RLIMIT_CORE, &noCore, nullptr) != 0 ||
            (!builtWithAddressSanitizer && limits.memoryBytes > 0 &&
             ::prlimit(m_pid, RLIMIT_AS, &memory, nullptr) != 0)) {
            const int code = errno;
            kill();
            refuse(program, code);
        }
    }

    ~Process() { kill(); }
    Q_DISABLE_COPY_MOVE(Process)

    // Sends a request; the program's input stays open for the next.
    void send(const QByteArray &bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t count =
                ::send(m_input.get(), bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (count < 0 && errno == EINTR)
                continue;
            // A program that stopped reading has ended or is about to: wait tells how.
            if (count < 0)
                break;
            sent += count;
        }
    }

    // Hands every frame of the result to take, as it arrives, until take has the whole result or the process ends;
    // a frame take refuses, or anything sent after the whole result, makes the result malformed.
    Ending wait(const std::function<Taken(const QByteArray &)> &take, std::chrono::milliseconds silence)
    {
        QElapsedTimer heard;
        heard.start();
        bool answered = false;
        const auto pump = [&] {
            drain(m_output, [&](QByteArrayView bytes) {
                m_frames.append(bytes);
                heard.restart();
            });
            drain(m_errors, [&](QByteArrayView bytes) { m_messages.take(bytes); });
            while (!answered) {
                const std::optional<QByteArray> payload = m_frames.next();
                if (!payload)
                    break;
                const Taken taken = take(*payload);
                if (taken == Taken::Refused)
                    return false;
                answered = taken == Taken::Whole;
            }
            return !m_frames.malformed() && !(answered && m_frames.holdsPart());
        };
        for (;;) {
            whileWaiting();
            pollfd ends[] = {{m_output.get(), POLLIN, 0}, {m_errors.get(), POLLIN, 0}};
            if (::poll(ends, std::size(ends), pollMs) < 0 && errno != EINTR)
                raiseSourceError(SourceErr::OpenFailed, systemError(errno), m_source);
            if (!pump())
                return stop(Ending::Kind::Malformed);
            if (answered)
                return {Ending::Kind::Answered, 0};
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                // What it wrote before it ended is still in the pipes.
                const bool wellFormed = pump();
                m_messages.finish();
                return {wellFormed ? Ending::Kind::Ended : Ending::Kind::Malformed, status};
            }
            if (heard.elapsed() > silence.count())
                return stop(Ending::Kind::Hung);
        }
    }

    // Ends the process at once; the ending is the kind given.
    Ending stop(Ending::Kind kind)
    {
        kill();
        m_messages.finish();
        return {kind, 0};
    }

    QString lastWords() const { return m_messages.lastWords(); }

private:
    [[noreturn]] void refuse(const QString &program, int code)
    {
        raiseSourceError(SourceErr::OpenFailed,
                         QStringLiteral("The program that reads Access databases and ODBC data sources, %1, cannot "
                                        "be started: %2.")
                             .arg(program, systemError(code)),
                         m_source);
    }

    // Reads what a pipe holds, up to readPerLook, and closes it at its end.
    void drain(Descriptor &pipe, const std::function<void(QByteArrayView)> &sink)
    {
        char buffer[64 * 1024];
        qsizetype total = 0;
        while (pipe.isOpen() && total < readPerLook) {
            const ssize_t count = ::read(pipe.get(), buffer, sizeof buffer);
            if (count > 0) {
                sink(QByteArrayView(buffer, count));
                total += count;
            } else if (count == 0) {
                pipe.reset();
            } else if (errno == EAGAIN) {
                return;
            } else if (errno != EINTR) {
                raiseSourceError(SourceErr::OpenFailed, systemError(errno), m_source);
            }
        }
    }

    // The whole group, so that nothing the program started lives on.
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(-m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

    QString m_source;
    pid_t m_pid = -1;
    Descriptor m_input;
    Descriptor m_output;
    Descriptor m_errors;
    FrameSplitter m_frames;
    Messages m_messages;
};

IsolatedReader::IsolatedReader(const SourceSpec &spec, ReaderLimits limits) : m_spec(spec), m_limits(std::move(limits))
{
    run({m_spec, ReaderOperation::ListTables, QString()},
        [this](const QByteArray &payload) { return decodeTables(payload, m_tables) ? Taken::Whole : Taken::Refused; });
}

IsolatedReader::~IsolatedReader() = default;

Table IsolatedReader::readTable(const QString &name)
{
    TableAssembler table;
    run({m_spec, ReaderOperation::ReadTable, name}, [&table](const QByteArray &payload) {
        if (!table.take(payload))
            return Taken::Refused;
        return table.complete() ? Taken::Whole : Taken::Part;
    });
    return table.takeTable();
}

void IsolatedReader::run(const ReaderRequest &request, const std::function<Taken(const QByteArray &)> &take)
{
    const QString source = readerSource(m_spec.kind);
    const QString program = m_limits.program.isEmpty() ? readerProgram() : m_limits.program;
    if (program.isEmpty()) {
        raiseSourceError(SourceErr::OpenFailed,
                         QStringLiteral("The program that reads Access databases and ODBC data sources, %1, is not "
                                        "installed: it is in none of the folders %2.")
                             .arg(programName, readerPlaces(runningProgram()).join(QStringLiteral(", "))),
                         source);
    }

    if (!m_process)
        m_process = std::make_unique<Process>(program, m_limits, source);
    m_process->send(frame(encodeRequest(request)));
    bool answered = false;
    bool outOfMemory = false;
    std::optional<errors::RuntimeError> raised;
    Ending ending;
    try {
        ending = m_process->wait(
            [&](const QByteArray &payload) {
                QDataStream in(payload);
                const std::optional<ResultTag> tag = readResultTag(in);
                answered = false;
                if (!tag)
                    return Taken::Refused;
                Taken taken = Taken::Whole;
                switch (*tag) {
                case ResultTag::Alive:
                    taken = Taken::Part;
                    break;
                case ResultTag::Failure:
                    raised = decodeFailure(in);
                    if (!raised)
                        taken = Taken::Refused;
                    break;
                case ResultTag::OutOfMemory:
                    outOfMemory = true;
                    break;
                default:
                    // The request's own frames, which take reads whole, its tag included.
                    taken = take(payload);
                    answered = taken == Taken::Whole;
                    return taken;
                }
                answered = taken == Taken::Whole;
                return in.status() == QDataStream::Ok && in.atEnd() ? taken : Taken::Refused;
            },
            m_limits.silence);
    } catch (...) {
        // A read left halfway leaves the program in the middle of its result.
        m_process.reset();
        throw;
    }
    // A program that ran out of memory holds what is no good for another request.
    if (outOfMemory && ending.kind == Ending::Kind::Answered)
        m_process->stop(Ending::Kind::Answered);
    const QString lastWords = m_process->lastWords();
    if (ending.kind != Ending::Kind::Answered || outOfMemory)
        m_process.reset();

    const QString how = failure(ending, answered, outOfMemory, m_limits);
    if (!how.isEmpty()) {
        const bool access = m_spec.kind == SourceKind::Access;
        raiseSourceError(
            SourceErr::OpenFailed,
            QStringLiteral("%1 '%2' is taken as damaged: %3 %4. %5")
                .arg(access ? QStringLiteral("The database") : QStringLiteral("The data source"), m_spec.location,
                     access ? QStringLiteral("the Access library") : QStringLiteral("the ODBC driver"), how,
                     lastWords.isEmpty() ? QStringLiteral("It wrote no message.")
                                         : QStringLiteral("Its last words: \"%1\".").arg(lastWords)),
            source);
    }
    if (raised)
        throw *raised;
}

QString readerProgram()
{
    const QString self = runningProgram();
    for (const QString &folder : readerPlaces(self)) {
        const QFileInfo program(folder + QLatin1Char('/') + programName);
        if (program.isFile() && program.isExecutable())
            return program.filePath();
    }
    // A program of the build folder, a test among them, runs the build's own, which the build's mark names.
    QFile mark(platform::buildMark(QFileInfo(self).absolutePath()));
    if (mark.fileName().isEmpty() || !mark.open(QIODevice::ReadOnly))
        return QString();
    const QFileInfo built(QFile::decodeName(mark.readLine().trimmed()));
    return built.isAbsolute() && built.isFile() && built.isExecutable() ? built.filePath() : QString();
}

} // namespace sources
