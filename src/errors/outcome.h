#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace errors {

// An error a trapped procedure reported: its number and its description as raised. A failure a step finds and
// states itself, without raising an error, has the number 0 and the step's own description of it; that description
// is empty where the step has told the user already and has nothing to add.
struct Failure
{
    qint32 number = 0;
    QString description;
};

// What a step that can fail, or be told to stop, came to: it did its work and has its value to show for it, it failed
// (and what failed), or it stopped before its end, because the program was told to stop or the step could go no
// further. A caller that goes on differently after a failure reads it; one that does not says so where it drops it.
template <typename T> class [[nodiscard]] Result final
{
public:
    static Result success(T value = T()) { return Result(End::Success, std::move(value), {}); }
    static Result failure(Failure failure) { return Result(End::Failure, std::nullopt, std::move(failure)); }
    // A failure the step states itself (see Failure).
    static Result failure(QString why) { return failure(Failure{0, std::move(why)}); }
    // A stop, with why where the step says more than that it was told to stop.
    static Result stop(QString why = QString())
    {
        Result stopped(End::Stop, std::nullopt, {});
        stopped.m_whyStopped = std::move(why);
        return stopped;
    }

    bool succeeded() const { return m_end == End::Success; }
    bool failed() const { return m_end == End::Failure; }
    bool stopped() const { return m_end == End::Stop; }
    // What failed; a Failure of number 0 and no description unless failed().
    const Failure &failure() const { return m_failure; }
    // Why the step stopped, as it said it; "" unless stopped() with a reason given.
    const QString &whyStopped() const { return m_whyStopped; }
    // What the step came to. There is a value only when it succeeded(): asked for another's, it raises
    // std::bad_optional_access, an internal error.
    const T &value() const { return m_value.value(); }

private:
    enum class End
    {
        Success,
        Failure,
        Stop,
    };
    Result(End end, std::optional<T> value, Failure failure)
        : m_end(end), m_value(std::move(value)), m_failure(std::move(failure))
    {}

    End m_end;
    std::optional<T> m_value;
    Failure m_failure;
    QString m_whyStopped;
};

// The value of a step whose success is all it has to show.
struct Done
{
};

// What a step without a value of its own came to.
using Outcome = Result<Done>;

// What a trapped body came to: the error the trap reported, or success.
Outcome outcomeOfTrap(std::optional<Failure> reported);

} // namespace errors
