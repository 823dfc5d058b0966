// Sketch services of a hidden normal projection: no sketch exists here.

#include "drafter/sketch_cproj.h"

namespace Vorn {
namespace Sketch {

int SynchroniseCproj(FEATURE_RECORD*, FEATURE_RECORD*, int, const tag_t*) { return 0; }

}  // namespace Sketch
}  // namespace Vorn

extern "C" {
int CS2_ask_geom_type(tag_t, tag_t) { return 0; }
int SKET_xg_adjust_geoms_and_cons(tag_t, int, const tag_t*, const int*, const int*) { return 0; }
bool SKET_is_reference(tag_t, tag_t) { return false; }
void SKET_set_reference_state(tag_t, const tag_t*, int, bool) {}
void SKET_set_ref_bit_state(tag_t, bool) {}
}
