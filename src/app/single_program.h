#pragma once

namespace lb {

// Takes the store for this program and removes what a killed backup or restore left;
// when another running program has it, says so and returns false (the caller then ends).
bool claimStore();

} // namespace lb
