#include "shape_stream.h"

namespace vx {

bool shape_stream_is_sound(const char*, size_t) { return true; }

}  // namespace vx
