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

// What a step that can fail, or be told to stop, came to: it did its work, it failed (and what failed), or it
// stopped because the program was told to stop. A caller that goes on differently after a failure reads it; one
// that does not says so where it drops it.
class [[nodiscard]] Outcome final
{
public:
    static Outcome success() { return Outcome(End::Success, {}); }
    static Outcome failure(Failure failure) { return Outcome(End::Failure, std::move(failure)); }
    // A failure the step states itself (see Failure).
    static Outcome failure(QString why) { return failure(Failure{0, std::move(why)}); }
    static Outcome stop() { return Outcome(End::Stop, {}); }
    // What a trapped body came to: the error the trap reported, or success.
    static Outcome ofTrap(std::optional<Failure> reported);

    bool succeeded() const { return m_end == End::Success; }
    bool failed() const { return m_end == End::Failure; }
    bool stopped() const { return m_end == End::Stop; }
    // What failed; a Failure of number 0 and no description unless failed().
    const Failure &failure() const { return m_failure; }

private:
    enum class End
    {
        Success,
        Failure,
        Stop,
    };
    Outcome(End end, Failure failure) : m_end(end), m_failure(std::move(failure)) {}

    End m_end;
    Failure m_failure;
};

} // namespace errors
