// Sketch members of a host without sketches.

#include "document/sketch.h"

extern "C" {

tag_t ES_find_sketch_of_member(tag_t) { return 0; }
int ES_count_sketch_members(tag_t) { return 0; }
tag_t ES_read_sketch_member(tag_t, int) { return 0; }

}  // extern "C"
