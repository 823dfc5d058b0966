#pragma once
// What the feature core holds for the sketch being made: the link
// face-reference list (a kernel list of the tags of the placement's face
// references), the horizontal or vertical orientation reference on the
// module root, the user's X direction and whether the normal is reversed.
// The sketcher reads them when it makes the sketch's feature.

#include "foundry/types.h"

namespace Vorn {

class CM_reference;

namespace FeatureBase {

class ModuleRoot {
 public:
  void SetHorzReference(CM_reference* reference);  // clears the vertical one
  void SetVertReference(CM_reference* reference);  // clears the horizontal one
  CM_reference* AskHorzReference() const { return horz_; }
  CM_reference* AskVertReference() const { return vert_; }
  void Clear() { horz_ = vert_ = nullptr; }

 private:
  CM_reference* horz_ = nullptr;
  CM_reference* vert_ = nullptr;
};

// The feature core's module root (one per session).
ModuleRoot* AskModuleRoot();

}  // namespace FeatureBase
}  // namespace Vorn

extern "C" {

// 0 removes the list (the caller deletes it).
void CM_misc_set_link_fref_list(int list);
int CM_misc_ask_link_fref_list(void);
// Appends the reference's tag to a kernel list of tags. Codes: 0; the list's.
int CM_ptcmtgli(int list, Vorn::CM_reference* reference);
// The first reference of the link face-reference list, or null.
Vorn::CM_reference* CM_misc_ask_first_link_fref(void);
void null_horz_vert_refs(void);

// The user's X direction (the first row of the matrix) and normal reversal.
void save_users_x_dir(const double matrix[9]);
void save_users_z_dir(int mode, logical reversed);
void ask_users_x_dir(double x[3]);
logical ask_users_z_reversed(void);

// The part navigator is told of objects made outside a feature's creation
// and asked to refresh features; both are recorded for tests.
void PN_notify_object_created(tag_t object);
void PN_refresh_for_objects(int count, const tag_t* objects);
int PN_TEST_ask_notified_count(tag_t object);
}
