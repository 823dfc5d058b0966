#pragma once
// What the sketch store's units share.

#include <algorithm>
#include <vector>

#include "drafter/sketches.h"
#include "foundry/memory.h"
#include "foundry/om.h"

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

// Every object of a constraint class made and not yet destroyed; one deleted
// under an undo mark stays here, dead, until the mark goes.
template <class T>
struct MadeObjects {
  static std::vector<T*>& All() {
    static std::vector<T*> made;
    return made;
  }
  static void Add(T* object) { All().push_back(object); }
  static void Remove(T* object) {
    auto& all = All();
    all.erase(std::remove(all.begin(), all.end(), object), all.end());
  }
  static std::vector<T*> Live() {
    std::vector<T*> live;
    for (T* o : All())
      if (OM_valid_pointer(o)) live.push_back(o);
    return live;
  }
  static T* OfTag(tag_t tag) {
    if (!tag) return nullptr;
    for (T* o : Live())
      if (OM_ask_object_tag(o) == tag) return o;
    return nullptr;
  }
};

// The tags in a new SM_ array, null for none.
inline tag_t* CopyOutTags(const std::vector<tag_t>& tags) {
  if (tags.empty()) return nullptr;
  auto* out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()));
  std::copy(tags.begin(), tags.end(), out);
  return out;
}

}  // namespace Drafter
}  // namespace Vorn
