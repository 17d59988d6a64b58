#pragma once

namespace lb {

// Takes the store for this program; when another running program has it, says so and
// returns false (the caller then ends).
bool claimStore();

} // namespace lb
