#pragma once
// Error codes the free-form surface features (the skin family, the
// constrained skin, the bridge and studio surfaces) share, each named once.

namespace freeform_codes {

// A reference, constraint or collector without its face.
inline constexpr int kNoFace = 670077;
// The construction made no body (the kernel's status 21).
inline constexpr int kNoBody = 670422;
// The sheets made could not be sewn into one body.
inline constexpr int kNotSewn = 670458;

}  // namespace freeform_codes
