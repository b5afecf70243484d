#include "errors/outcome.h"

namespace errors {

Outcome Outcome::ofTrap(std::optional<Failure> reported)
{
    return reported ? failure(std::move(*reported)) : success();
}

} // namespace errors
