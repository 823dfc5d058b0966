#pragma once
// Checks an OCCT binary shape set before OCCT reads it.

#include <cstddef>

namespace vx {
// No real of a part file's kernel section is larger in magnitude but OCCT's
// infinity (2e100, of unbounded ranges in the shape set): the modelling space
// is 2 km across, and a larger value (1e308 where a pole was) is damage that
// would overflow the geometry built on it.
constexpr double kLargestStoredReal = 1e10;

// True when the stream is a shape set whose every count, index and type
// OCCT's reader can take without reading past the stream or its own tables,
// and whose every real is finite and not above kLargestStoredReal but OCCT's
// infinity.
bool shape_stream_is_sound(const char* data, size_t size);

}  // namespace vx
