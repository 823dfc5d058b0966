// The styled blend parameter classes' answers to the feature core: names,
// icon and journal class, labelling, the tool bodies of a blend joined into
// its walls, pattern support, the distance tolerance and the navigator
// folders of the common class and its three option classes.

#include <vector>

#include "browsetree/partnav.h"
#include "document/exp.h"
#include "featureapp/pem_ls.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/pattern_support.h"
#include "featurebase/profile_update.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "vorn/STYBLD_crv_opt_parms.h"
#include "vorn/STYBLD_curve_transition.h"
#include "vorn/STYBLD_feature_parms.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vorn/STYBLD_proj_crv_opt_parms.h"

using Vorn::OM::Object;

namespace {

using NavObjects = std::vector<Object*>;

// The folder is made even when there is nothing to put in it, so an input whose objects are gone
// still shows as an empty folder.
void BlendFolder(Object* node, const char* label, const char* icon, const NavObjects& objects) {
  PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, label, icon);
  if (folder && !objects.empty())
    PARTNAV_add_objects_to_folder(node, folder, static_cast<int>(objects.size()),
                                  const_cast<Object**>(objects.data()));
}

// The object of a tag when it is of the class; a null, dead or foreign tag
// gives none.
Object* ObjectOfClass(tag_t tag, int class_id) { return tag ? TAG_ask_pointer_of_tag_of_class(tag, class_id) : nullptr; }

// The inputs of a profile for the feature record that owns the parameters.
NavObjects BlendProfileInputs(Vorn::FEATURE_PARMS* parms, Object* profile) {
  NavObjects out;
  // A null object or one that is not a profile fails the cast and gives an empty list.
  auto* p = dynamic_cast<Vorn::CM_profile*>(profile);
  if (!p) return out;
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  // The parameters' owner is cast to a feature record without a check, so the parameters must
  // already belong to one.
  CMP_ask_profile_inputs(p, static_cast<Vorn::FEATURE_RECORD*>(OM_ask_owner(parms)), &n, tags.out());
  for (int i = 0; tags && i < n; ++i)
    if (Object* o = ObjectOfClass(tags[i], Vorn::OM::ObjectClassId)) out.push_back(o);
  return out;
}

// A wall's folder: its collector alone when it has one, else its face
// references.
NavObjects BlendWallObjects(Vorn::STYBLD_feature_parms* p, const Vorn::OM::AttributeId& faces, tag_t collector) {
  NavObjects out;
  // A collector that is set but no longer resolves gives an empty list; the face references are
  // not used in its place.
  if (collector) {
    if (Object* c = ObjectOfClass(collector, Vorn::OM::MethodicObjectClassId)) out.push_back(c);
    return out;
  }
  // Null elements are skipped, so the list can be shorter than the attribute array.
  for (int i = 0; i < OM_vask_array_length(p, faces); ++i)
    if (Object* f = OM_ask_pointer_elem(p, faces, i)) out.push_back(f);
  return out;
}

// An option without a profile gets no folder at all, while a profile with no live inputs gets an
// empty one.
void BlendProfileFolder(Vorn::FEATURE_PARMS* parms, Object* node, Object* profile, const char* label, const char* icon) {
  if (profile) BlendFolder(node, label, icon, BlendProfileInputs(parms, profile));
}

// Shared by the law and the projected curve options, so that both show the center curve under the
// same label and icon.
void BlendCenterFolder(Vorn::FEATURE_PARMS* parms, Object* node, Object* center) {
  BlendProfileFolder(parms, node, center, "Center Curve", "curve_between_faces");
}

}  // namespace

namespace Vorn {

char* STYBLD_feature_parms::ask_journal_class_name() { return SM_string_copy("Features.StyledBlend"); }

// Hands out a pointer to a string literal, which must not be freed, unlike the copies returned for
// the journal class and the name prefix.
void STYBLD_feature_parms::ask_icon(const char** icon) {
  if (icon) *icon = "styled_blend";
}

int STYBLD_feature_parms::ask_labeling_scheme(PEM_ls** scheme) {
  // A null scheme, or a null pointer inside it, counts as success with nothing labelled.
  return scheme && *scheme ? (*scheme)->PopulateGenericIndexBasedLS(this, true) : 0;
}

char* STYBLD_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Styled Blend"); }

// The tool references alone decide this: once remove_tool_brefs_of_meta has taken out the last
// one, the answer becomes false.
bool STYBLD_feature_parms::is_a_meta_feature() { return OM_vask_array_length(this, toolsAttId) > 0; }

// With a null brefs only the count is returned. Otherwise the array comes from SM_alloc and its
// entries keep the order of the attribute; with no tools the array is null and the count 0.
int STYBLD_feature_parms::ask_tool_brefs_of_meta_frec(BREF*** brefs) {
  const int n = OM_vask_array_length(this, toolsAttId);
  if (brefs) *brefs = nullptr;
  if (n <= 0 || !brefs) return n > 0 ? n : 0;
  *brefs = static_cast<BREF**>(SM_alloc(sizeof(BREF*) * static_cast<size_t>(n)));
  for (int i = 0; i < n; ++i) (*brefs)[i] = Vorn::OM::AskPointerElemAs<BREF>(this, toolsAttId, i);
  return n;
}

bool STYBLD_feature_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  *tolerance = distance_tol;
  return true;
}

// Writes through the attribute id with OM_set_real instead of assigning to distance_tol directly,
// and reports success in every case.
bool STYBLD_feature_parms::update_distance_tolerance(double tolerance) {
  OM_set_real(this, distance_tolAttId, tolerance);
  return true;
}

bool STYBLD_feature_parms::remove_tool_brefs_of_meta(int count, BREF** brefs) {
  // Tools are taken out only while trim is 0; otherwise the call changes nothing and returns
  // false.
  if (trim != 0 || OM_vask_array_length(this, toolsAttId) == 0) return false;
  TagSetHolder given;
  // The given references go into a set so that each tool needs a single membership test. A null
  // array leaves the set empty, and nothing is removed.
  for (int i = 0; brefs && i < count; ++i) OM_insert_into_set(given.get(), brefs[i]);
  bool removed = false;
  // Runs from the back because a removal shifts the later elements down. With four tools and 1 and
  // 3 to go, 3 is removed first and index 1 still names the right tool.
  for (int i = OM_vask_array_length(this, toolsAttId) - 1; i >= 0; --i) {
    Object* tool = OM_ask_pointer_elem(this, toolsAttId, i);
    if (tool && OM_is_member_of_set(given.get(), OM_ask_object_tag(tool))) {
      OM_remove_elems(this, toolsAttId, i, 1);
      removed = true;
    }
  }
  return removed;
}

void STYBLD_feature_parms::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const {
  // A trim value other than 1 gives mode 10, not only 0.
  modes.mode = trim == 1 ? 1 : 10;
}

void STYBLD_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  // The face references decide whether a wall has a folder, even when its contents then come from
  // the collector. A collector without recorded faces therefore shows nothing.
  if (OM_vask_array_length(this, tangent_faces_1AttId) > 0)
    BlendFolder(node, "First Wall", "sm_bracket_face1", BlendWallObjects(this, tangent_faces_1AttId, tangent_collection_1));
  if (OM_vask_array_length(this, tangent_faces_2AttId) > 0)
    BlendFolder(node, "Second Wall", "sm_bracket_face2", BlendWallObjects(this, tangent_faces_2AttId, tangent_collection_2));
  BlendProfileFolder(this, node, spine_curve, "Spine", "spinecurve");
  BlendProfileFolder(this, node, depth_curve, "Depth Curve", "depth_curve");
  // An adjacent blend is a single object rather than a profile, so it goes into its folder
  // directly without asking for inputs.
  if (adjacent_blend_1) BlendFolder(node, "Blend 1", "inherit_parameter", {adjacent_blend_1});
  if (adjacent_blend_2) BlendFolder(node, "Blend 2", "inherit_parameter", {adjacent_blend_2});
}

void STYBLD_crv_opt_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  // The inputs are asked for with this option object's own owner, so the option parameters must
  // belong to the feature record themselves.
  BlendProfileFolder(this, node, tangent_curve1, "First Tangency Curve", "curve_face1");
  BlendProfileFolder(this, node, tangent_curve2, "Second Tangency Curve", "curve_face2");
}

void STYBLD_law_opt_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (node) BlendCenterFolder(this, node, center_curve);
}

STYBLD_curve_transition* STYBLD_law_opt_parms::ask_tangent_crv_control1() {
  // The cast is not checked at run time, so the attribute must hold a curve transition; a null
  // comes back as null.
  return static_cast<STYBLD_curve_transition*>(tangent_crv_control1);
}

void STYBLD_proj_crv_opt_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  // The calls are made in the order center curve, then projection curve, and each folder is left
  // out when its curve is not set.
  BlendCenterFolder(this, node, center_curve);
  BlendProfileFolder(this, node, project_curve, "Project Curve", "project_curve");
}

// The stored object is cast without a check and returned as a plain pointer, null when no start
// value is set.
EXP_expression* STYBLD_curve_transition::ask_start() { return static_cast<EXP_expression*>(start); }

}  // namespace Vorn
