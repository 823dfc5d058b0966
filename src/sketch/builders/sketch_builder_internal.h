#pragma once
// What the sketch builders' units share: their codes, the entity kinds
// they tell apart and the preferences they read once per process.

#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class DOP_parms;
namespace OM {
class Object;
}
namespace SketchJA {
namespace sketch_builder {

enum Code {
  kNoSketch = 1720006,       // sketch or sketch feature missing
  kNoPlacement = 1720019,    // null placement plane, no face reference, datum plane builder not committed
  kParallelRef = 1720022,    // the sketcher's: reference along the normal
  kBadReference = 1720044,   // null or invalid reference, invalid plane or axis, failed frame
  kParallelHorizontal = 1720111,
  kParallelVertical = 1720112,
};

// Entity kinds the builders tell apart.
enum Kind { kOther, kFace, kEdge, kSolidWithoutKernel, kDatumPlane, kDatumAxis, kPlane };
Kind kind_of(tag_t entity);
bool is_live(tag_t entity);

// "Sketch_createIntermediateDCSYS" and "Sketch_originOption", read once per
// process; a failed read leaves the value to be read again.
bool intermediate_csys_preference();
int origin_option_preference();

// The work part's absolute origin projected along the plane's normal onto
// the plane (a point of a face: the first end of its first edge); with no
// plane, onto the WCS XY plane along the WCS Z axis.
void projected_work_part_origin(tag_t plane, double out[3]);

// The sketch a builder edits (0 for a new sketch); 0 forgets it.
tag_t edited_sketch(const OM::Object* builder);
void set_edited_sketch(const OM::Object* builder, tag_t sketch);

// A builder's two registrations with the feature model of its part (which 0
// the first, 1 the second): a registration is made once and stays until it
// is removed or the builder goes; registering with another part first
// removes both from the one before.
void register_with_part(const OM::Object* builder, tag_t part, int which);
void unregister_from_part(const OM::Object* builder, int which);
bool registered_with_part(const OM::Object* builder, int which);
tag_t registered_part(const OM::Object* builder);  // 0 without a registration

// A builder's referencing link repository in its part, made at
// initialisation; its links embedded into the feature a commit makes (0 or
// the repository's code), and at the builder's end those no feature took
// removed with the registration.
void register_links(const OM::Object* builder, tag_t part);
int embed_links(const OM::Object* builder, const FEATURE_RECORD* feature);
void remove_unused_links(const OM::Object* builder);

// The parameters of a datum-on-path feature, or null.
DOP_parms* dop_parms_of(FEATURE_RECORD* dop);

// A copy of the text the caller frees (SM_free): journal class names.
char* name_copy(const char* text);

// The feature record of a tag, or null.
FEATURE_RECORD* record_of(tag_t tag);

}  // namespace sketch_builder
}  // namespace SketchJA
}  // namespace Vorn
