/*
 * Turns a trap's reported failure into a failed Outcome, and no failure into success.
 */
#include "errors/outcome.h"

namespace errors {

Outcome outcomeOfTrap(std::optional<Failure> reported)
{
    return reported ? Outcome::failure(std::move(*reported)) : Outcome::success();
}

} // namespace errors
