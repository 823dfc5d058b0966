#pragma once
// Services of the feature core around datum features: the datum lists of a
// part, the release of a feature's constraints and reference lists, and
// whether a record is the copy a pattern made.

#include "featurebase/types.h"
#include "foundry/types.h"

extern "C" {

// The part's datum planes and datum axes (entities, in registration order),
// as the host lists them. Registering twice keeps one entry; removing an
// entity that is not listed does nothing. A null part is the work part. The
// lists are written like any attribute, so undo marks roll them back.
void CM_part_add_datum_plane(Vorn::PART_part* part, tag_t entity);
void CM_part_add_datum_axis(Vorn::PART_part* part, tag_t entity);
void CM_part_remove_datum_plane(Vorn::PART_part* part, tag_t entity);
void CM_part_remove_datum_axis(Vorn::PART_part* part, tag_t entity);
logical CM_part_has_datum_plane(Vorn::PART_part* part, tag_t entity);
logical CM_part_has_datum_axis(Vorn::PART_part* part, tag_t entity);

// Deletes the feature's parameter constraints. This core keeps none: *error 0.
void delete_parm_constraint(Vorn::FEATURE_RECORD* record, int reserved, int* error);
// Empties the record's face and edge reference lists (logged). The reference
// objects stay: other features may still use them.
void FEATURE_remove_references(Vorn::FEATURE_RECORD* record);

// Pick points of copied references: which point the user picked on the old
// object when it was replaced by the new one. Read back with
// CMCP_ask_object_pick_point; side and flag are stored as given.
void CMCP_set_object_pick_point(tag_t old_object, tag_t new_object, const double point[3], int side, int flag);
void CMCP_clear_object_pick_points(void);

}  // extern "C"

namespace Vorn {

// The feature core's root object. Its pointer fields are the core's own; the
// sixth holds the object keeping the work part's datum lists (its feature
// history, null until the part has one), which a caller logs for undo before
// it removes a datum plane.
class CM_root_object {
 public:
  static constexpr int kPointerFields = 6;
  // The root of the work part's core; null without a work part.
  static CM_root_object* Ask();
  // The object in pointer field n (1 to 6); null when empty or out of range.
  OM::Object* AskPointerField(int n) const;

 private:
  CM_root_object() = default;
};

}  // namespace Vorn

namespace Vorn::ModlFeature {
// The record was made by a pattern, as a derived or output feature.
bool IsDerivedOrOutputFeatureOfTQ75Pattern(FEATURE_RECORD* record);
// Marks (or unmarks) a record as made by a pattern.
void SetDerivedOrOutputFeatureOfTQ75Pattern(FEATURE_RECORD* record, bool value);
}  // namespace Vorn::ModlFeature
