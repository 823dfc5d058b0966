// The silhouette flange parameter class's answers to the feature core:
// names, icon, journal class, labelling, pattern support and the navigator
// folders.

#include <vector>

#include "browsetree/partnav.h"
#include "docshape/section.h"
#include "featureapp/pem_ls.h"
#include "featurebase/pattern_support.h"
#include "featurebase/profile.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "surfaces/section/secsrf.h"
#include "vorn/SFLANGE_feature_parms.h"

namespace {

// Given out by CanFeatureBePatterned as it stands, without a look at the flange's parameters.
constexpr int kPatternSupport = 1030;

// Makes one navigator folder under node and fills it. When no folder can be made the objects are
// left out without an error. An empty list still makes a folder, so a caller that wants none must
// test first.
void Folder(Vorn::OM::Object* node, const char* name, const std::vector<Vorn::OM::Object*>& objects) {
  if (PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, name, nullptr))
    PARTNAV_add_objects_to_folder(node, folder, static_cast<int>(objects.size()),
                                  const_cast<Vorn::OM::Object**>(objects.data()));
}

// The objects of a collector that resolve to one.
std::vector<Vorn::OM::Object*> CollectorObjects(tag_t collector) {
  std::vector<Vorn::OM::Object*> out;
  // A tag that resolves to nothing or to something other than a collector ends up null here, and
  // the answer is an empty list.
  auto* c = dynamic_cast<Vorn::SC_collector*>(TAG_ask_pointer_of_tag(collector));
  if (!c) return out;
  int n = 0;
  Vorn::PoolArray<tag_t> inputs;
  if (SC_collector_ask_inputs(c, &n, inputs.out()) != 0 || !inputs) return out;
  // Inputs that no longer resolve are skipped, so the list can be shorter than n.
  for (int i = 0; i < n; ++i)
    if (Vorn::OM::Object* o = TAG_ask_pointer_of_tag(inputs[i])) out.push_back(o);
  return out;
}

}  // namespace

namespace Vorn {

char* SFLANGE_feature_parms::ask_journal_class_name() { return SM_string_copy("Features.SilhouetteFlange"); }

// Hands out a literal, not a copy as the class name and the prefix are; the caller must not free
// it.
void SFLANGE_feature_parms::ask_icon(const char** icon) { *icon = "silhouette_flange"; }

int SFLANGE_feature_parms::ask_labeling_scheme(PEM_ls** scheme) {
  // Without a scheme nothing is labelled and the answer is 0, the same as for success.
  return scheme && *scheme ? (*scheme)->PopulateGenericIndexBasedLS(this, true) : 0;
}

char* SFLANGE_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Silhouette Flange"); }

void SFLANGE_feature_parms::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const {
  modes.mode = kPatternSupport;
}

void SFLANGE_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  const int curves = OM_vask_array_length(this, control_curvesAttId);
  if (curves > 0) {
    std::vector<OM::Object*> inputs;
    for (int i = 0; i < curves; ++i) {
      int n = 0;
      PoolArray<OM::Object*> objects;
      // n and objects are made anew for each profile, so a profile that yields nothing adds
      // nothing to the list.
      SECSRF_ask_profile_objects(Vorn::OM::AskPointerElemAs<CM_profile>(this, control_curvesAttId, i), &n,
                                 objects.out());
      for (int k = 0; k < n && objects; ++k) inputs.push_back(objects[k]);
    }
    Folder(node, "Base Curves", inputs);
  }
  if (parent_frec) Folder(node, "Parent Feature", {parent_frec});
  // This folder is made even when the collector resolves to no faces, unlike "Reference Faces"
  // below.
  Folder(node, "Base Faces", CollectorObjects(base_collector));
  if (ref_collector) {
    const std::vector<OM::Object*> refs = CollectorObjects(ref_collector);
    if (!refs.empty()) Folder(node, "Reference Faces", refs);
  }
  // The vector is shown only while the flange uses a reference direction; a tag that remains
  // stored with ref_dir at 0 stays hidden.
  if (ref_dir && smart_dir)
    if (OM::Object* direction = TAG_ask_pointer_of_tag(smart_dir)) Folder(node, "Reference Vector", {direction});
}

}  // namespace Vorn
