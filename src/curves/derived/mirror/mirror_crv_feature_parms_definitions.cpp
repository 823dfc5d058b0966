// The mirror curve parameters' own operations: names, the rule-language link
// and its recreate, the labelling of the outputs, the accessors and the
// navigator folders.

#include <vector>

#include "browsetree/partnav.h"
#include "curves/derived/mirror/mirror_crv_internal.h"
#include "featureapp/pem_ls.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "vorn/MIRROR_CRV_feature_parms.h"
#include "vorn/MIRROR_CRV_lookup_table.h"

namespace Vorn {

// Answers what the rest of the program asks the mirror curve parameters about themselves: fixed
// names, a rule-language link, labels for the outputs, the stored tags and table, and navigator
// folders. Labelling joins two sources, the lookup table for the outputs and the section's present
// members for their parents. Methods that need the feature record find it as the owner of the
// parameters and do nothing without one.
char* MIRROR_CRV_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Mirror Curve"); }

char* MIRROR_CRV_feature_parms::ask_journal_class_name() { return SM_string_copy("Features.MirrorCurve"); }

const char* MIRROR_CRV_feature_parms::ask_kbe_class_name() { return nullptr; }

OM::Object* MIRROR_CRV_feature_parms::create_klink(OM::Object* instance) {
  OM::Object* record = OM_ask_owner(this);
  return record ? KLINK_create_wb_feature(record, instance) : nullptr;
}

logical MIRROR_CRV_feature_parms::can_replace_references(OM::Object* object, OM::AttributeId) {
  return object && OM_is_an_owner(this, object);
}

// Each output comes from the entity its input stands for in the section
// (none when the input left it), under label 100.
int MIRROR_CRV_feature_parms::ask_labeling_scheme(PEM_ls** scheme) {
  // No scheme to fill is not an error.
  if (!scheme || !*scheme) return 0;
  int n_members = 0;
  PoolArray<tag_t> members;
  if (input) mirror_crv::Members(input, &n_members, members.out());
  std::vector<std::vector<tag_t>> parents;
  std::vector<tag_t> curves;
  std::vector<int> labels;
  for (int i = 0; i < GetLookUpTableCount(); ++i) {
    auto* entry = static_cast<MIRROR_CRV_lookup_table*>(GetLookUpTable(i));
    // The three lists run in parallel, one position per output, so an entry without output is
    // skipped before anything is pushed. Three entries of which one has no output give lists of
    // length two.
    if (!entry->GetOutputCurve()) continue;
    std::vector<tag_t> from;
    const tag_t source = entry->GetInputCurve();
    // A source of 0 ends the loop at once, and the output is then listed with an empty parent
    // list.
    for (int k = 0; source && k < n_members; ++k)
      if (members[k] == source) {
        from.push_back(source);
        break;
      }
    parents.push_back(from);
    curves.push_back(entry->GetOutputCurve());
    labels.push_back(100);
  }
  if (curves.empty()) return 0;
  (*scheme)->AddTrackingData(parents, curves, labels);
  return 0;
}

void MIRROR_CRV_feature_parms::process_output_during_recreate(int type) {
  OM::Object* record = OM_ask_owner(this);
  if (!record || !KLINK_is_object_instantiated(record)) return;
  // Type 1 clears the old child links and type 2 attaches the present children under the link; a
  // record not instantiated there needs neither.
  if (type == 1) KLINK_clean_feature_children_links(record);
  if (type == 2) KLINK_adopt_feature_children(KLINK_ask_klink_of_object(record), "Output_Curve");
}

tag_t MIRROR_CRV_feature_parms::GetSection() const { return input; }
tag_t MIRROR_CRV_feature_parms::GetPlane() const { return plane; }
tag_t MIRROR_CRV_feature_parms::GetPlaneOnTheFly() const { return m_planeOnTheFly; }
OM::Object* MIRROR_CRV_feature_parms::GetCmMatrix() const { return matrix; }
// The table pointer may still be null before the first entry is added, which counts as 0.
int MIRROR_CRV_feature_parms::GetLookUpTableCount() const { return lookup_table ? lookup_table->Length() : 0; }
OM::PointerVla* MIRROR_CRV_feature_parms::GetLookUpTableArray() const { return lookup_table; }

OM::Object* MIRROR_CRV_feature_parms::GetLookUpTable(int index) const {
  const int n = GetLookUpTableCount();
  // On an empty table every index is refused, with the range reported as 0 to -1. The check also
  // protects the next line from a null table.
  if (index < 0 || index >= n) OM::VariableObject::ThrowIndexOutOfRange(index, 0, n - 1);
  return lookup_table->Value(index);
}

tag_t MIRROR_CRV_lookup_table::GetInputCurve() const { return input_curve; }
tag_t MIRROR_CRV_lookup_table::GetOutputCurve() const { return output_curve; }

void MIRROR_CRV_feature_parms::implement_get_navigator_substructure(OM::Object* navigator) {
  if (!navigator) return;
  if (OM::Object* section = input ? TAG_ask_pointer_of_tag(input) : nullptr) {
    const PARTNAV_folder_t folder = PARTNAV_create_folder(navigator, 0, "Objects To Mirror", "sketch_mirror_lc");
    PARTNAV_add_object_to_folder(navigator, folder, section);
  }
  // Only a plane held by reference gets a folder; a plane object in m_planeOnTheFly is not shown
  // here.
  if (OM::Object* reference = plane ? TAG_ask_pointer_of_tag(plane) : nullptr) {
    const PARTNAV_folder_t folder = PARTNAV_create_folder(navigator, 0, "Mirror Plane", "sketch_mirror_cl_lc");
    PARTNAV_add_object_to_folder(navigator, folder, reference);
  }
}

}  // namespace Vorn
