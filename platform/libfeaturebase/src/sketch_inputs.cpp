// The feature core's inputs of the sketch being made.

#include "featurebase/sketch_inputs.h"

#include <map>

#include "featurebase/references.h"
#include "ledger/ki.h"

namespace Vorn {
namespace FeatureBase {

void ModuleRoot::SetHorzReference(CM_reference* reference) {
  horz_ = reference;
  vert_ = nullptr;
}

void ModuleRoot::SetVertReference(CM_reference* reference) {
  vert_ = reference;
  horz_ = nullptr;
}

ModuleRoot* AskModuleRoot() {
  static ModuleRoot root;
  return &root;
}

namespace {

struct SketchInputs {
  int linkList = 0;
  double x[3] = {1, 0, 0};
  bool reversed = false;
  std::map<tag_t, int> notified;
};

SketchInputs& Inputs() {
  static SketchInputs inputs;
  return inputs;
}

}  // namespace
}  // namespace FeatureBase
}  // namespace Vorn

using Vorn::FeatureBase::Inputs;

extern "C" {

void CM_misc_set_link_fref_list(int list) { Inputs().linkList = list; }
int CM_misc_ask_link_fref_list(void) { return Inputs().linkList; }

int CM_ptcmtgli(int list, Vorn::CM_reference* reference) {
  if (!reference) return 0;
  int length = 0;
  if (const int code = KI_colist(list, &length)) return code;
  const int tag = static_cast<int>(OM_ask_object_tag(reference));
  return KI_pttgli(list, length + 1, 1, &tag);
}

Vorn::CM_reference* CM_misc_ask_first_link_fref(void) {
  int length = 0, tag = 0;
  if (!Inputs().linkList || KI_colist(Inputs().linkList, &length) != 0 || length < 1) return nullptr;
  if (KI_gttgli(Inputs().linkList, 1, 1, &tag) != 0) return nullptr;
  return static_cast<Vorn::CM_reference*>(
      TAG_ask_pointer_of_tag_of_class(static_cast<tag_t>(tag), Vorn::CM_reference::ThisClassId));
}

void null_horz_vert_refs(void) { Vorn::FeatureBase::AskModuleRoot()->Clear(); }

void save_users_x_dir(const double matrix[9]) {
  for (int i = 0; i < 3; ++i) Inputs().x[i] = matrix[i];
}
void save_users_z_dir(int, logical reversed) { Inputs().reversed = reversed != 0; }
void ask_users_x_dir(double x[3]) {
  for (int i = 0; i < 3; ++i) x[i] = Inputs().x[i];
}
logical ask_users_z_reversed(void) { return Inputs().reversed; }

void PN_notify_object_created(tag_t object) { ++Inputs().notified[object]; }
void PN_refresh_for_objects(int, const tag_t*) {}
int PN_TEST_ask_notified_count(tag_t object) {
  const auto it = Inputs().notified.find(object);
  return it == Inputs().notified.end() ? 0 : it->second;
}

}  // extern "C"
