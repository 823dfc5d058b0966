#pragma once
// Checks an OCCT binary shape set before OCCT reads it.

#include <cstddef>

namespace vx {

// True when the stream is a shape set whose every count, index and type
// OCCT's reader can take without reading past the stream or its own tables.
bool shape_stream_is_sound(const char* data, size_t size);

}  // namespace vx
