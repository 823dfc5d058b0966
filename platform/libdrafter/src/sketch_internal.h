#pragma once
// What the sketch store's units share.

#include <vector>

#include "drafter/sketches.h"

namespace Vorn {
namespace Drafter {

SKETCH_new_sketch* Find(tag_t tag);  // null for anything but a live sketch
// New placement; the system is made again at the next request.
void Place(SKETCH_new_sketch* s, const double matrix[9], const double origin[3]);
void Attach(SKETCH_new_sketch* s, tag_t placement, tag_t reference, bool horizontal, bool flip,
            const double ref_dir[3]);
// A system ended with its sketch.
void ForgetSystem(tag_t cs);
std::vector<tag_t> SketchesOfPart(tag_t part);

// Direction of a placement or reference object (unit): a datum plane,
// plane or planar face its normal; a datum axis or straight edge along it.
bool ObjectDirection(tag_t object, double direction[3]);
// Whether the object is flat: a datum plane, a plane or a planar face.
bool IsPlanar(tag_t object);
// The display entity of a reference: its bound entity, else the solid
// entity of its kernel face or edge; 0 when none.
tag_t EntityOfReference(CM_reference* reference);
// The face or edge reference of a placement or reference entity, or null.
CM_reference* ReferenceObject(tag_t entity);
// X and Y of a sketch of normal z oriented by the reference (a face or datum
// plane by its normal turned into the plane); false when it lies along z.
bool FrameFrom(tag_t reference, const double z[3], bool horizontal, bool flip, double x[3], double y[3]);

}  // namespace Drafter
}  // namespace Vorn
