// Entity types of the geometry library's entities.

#include "shapes/entity.h"
#include "shapes/debug_records.h"

#include "geom.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "shapes/xform.h"

// Classifies a tag by trying to resolve it as a datum plane, datum axis, plane and transform in
// turn, with -1 when none fits. Apart from that, it holds one debug record pointer for the
// process.
extern "C" int SHAPES_ask_entity_type(tag_t entity) {
  using namespace Vorn;
  if (Shapes::Find<DPLANE>(entity)) return SHAPES_type_datum_plane;
  if (Shapes::Find<DAXIS>(entity)) return SHAPES_type_datum_axis;
  if (Shapes::Find<PLANE>(entity)) return SHAPES_type_plane;
  if (Shapes::Find<XFORM>(entity)) return SHAPES_type_xform;
  return -1;
}

// Debug records of the session.
namespace {
// Returns a reference to the static pointer, so the setter writes the very slot the getter reads.
// It is null until set, and the record is neither copied nor freed here.
Vorn::FEATURE_RECORD*& DebugBopbysRecord() {
  static Vorn::FEATURE_RECORD* record = nullptr;
  return record;
}
}  // namespace

extern "C" {
Vorn::FEATURE_RECORD* MODL_ask_debug_bopbys_frec(void) { return DebugBopbysRecord(); }
void MODL_set_debug_bopbys_frec(Vorn::FEATURE_RECORD* record) { DebugBopbysRecord() = record; }
}
