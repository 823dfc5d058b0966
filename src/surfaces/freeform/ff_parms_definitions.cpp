// The concrete skin parameter classes: swept, ruled, bounded plane, through
// curves and curve mesh (with their legacy classes): names, journal classes,
// copy checks, navigator folders and the bounded plane's tag list.

#include <cstdio>
#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "docshape/section.h"
#include "featurebase/pattern_support.h"
#include "featurebase/profile_update.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "surfaces/freeform/skin_internal.h"
#include "vorn/FF_BOUNDED_PLANE_PARMS.h"
#include "vorn/FF_CURVE_MESH_PARMS.h"
#include "vorn/FF_RULED_PARMS.h"
#include "vorn/FF_SWEPT_PARMS.h"
#include "vorn/FF_THRU_CURVE_PARMS.h"
#include "vorn/FF_V10_CURVE_MESH_PARMS.h"
#include "vorn/FF_V10_THRU_CURVE_PARMS.h"
#include "vorn/SKIN_CONSTR_feature_parms.h"

using skin::Folder;
using skin::Inputs;

namespace {

// The one code ConstraintCheck returns for a missing reference, a missing collector and a
// collector without faces alike, so a caller cannot tell these cases apart.
constexpr int kBadConstraints = 674604;

// The format has to take a string and then an int. "Section String" with 1 gives "Section String1"
// under "%s%d" and "Section String 1" under "%s %d". Text beyond 127 characters is cut.
std::string Numbered(const char* format, const char* name, int i) {
  char text[128];
  std::snprintf(text, sizeof text, format, name, i);
  return text;
}

// The strings of a kind, one folder each.
void StringFolders(Vorn::OM::Object* node, Vorn::SKIN_PARMS* p, bool guides, const char* format, const char* name,
                   const char* icon) {
  const int n = guides ? skin::GuideCount(p) : skin::SectionCount(p);
  // Strings are indexed from 0 but shown from 1. The temporary name lives until the Folder call
  // ends, which is long enough for its c_str().
  for (int i = 0; i < n; ++i)
    Folder(node, Numbered(format, name, i + 1).c_str(), icon, Inputs(p, guides ? skin::Guide(p, i) : skin::Section(p, i)));
}

int ArrayLength(const Vorn::OM::Object* o, const Vorn::OM::AttributeId& a) { return OM_vask_array_length(o, a); }

// The copy check of the constrained classes after the skin check. Arrays
// read from a file may be shorter than the counts they hold: such a set of
// constraints is refused, not read past its end.
int ConstraintCheck(Vorn::SKIN_CONSTR_feature_parms* p, bool through_curves) {
  using C = Vorn::SKIN_CONSTR_feature_parms;
  // At most four slots are looked at. A shorter array supplies fewer counts and is not refused for
  // that.
  const int n_numf = std::min(ArrayLength(p, C::numfAttId), 4);
  int total = 0;
  // A negative count adds nothing, so it cannot hide references claimed by another slot: counts 2,
  // -1 and 3 give a total of 5.
  for (int k = 0; k < n_numf; ++k) total += std::max(OM_ask_int_elem(p, C::numfAttId, k), 0);
  // The references of all slots lie one after another in a single array, so it needs at least as
  // many entries as the counts add up to. Extra entries at its end are accepted and not looked at.
  if (total > ArrayLength(p, C::frefAttId)) return kBadConstraints;
  for (int k = 0; k < total; ++k)
    if (!OM_ask_pointer_elem(p, C::frefAttId, k)) return kBadConstraints;
  const int n_types = std::min(ArrayLength(p, C::ctypeAttId), 4);
  const int n_collectors = ArrayLength(p, C::constraint_collectorsAttId);
  // Without collectors the constraints rest on the references checked above, and nothing more is
  // tested.
  if (n_collectors == 0) return 0;
  // Through curves with a lead of 100 skip the collector tests. The counts and references have
  // been checked by then, so this exemption does not cover them.
  if (through_curves && p->lead == 100) return 0;
  for (int k = 0; k < n_types; ++k) {
    // A slot whose type is zero or less needs no collector, whatever stands at its place in the
    // collector array.
    if (OM_ask_int_elem(p, C::ctypeAttId, k) <= 0) continue;
    // Collectors are matched to slots by index. Types 0 and 1 with a single collector are refused,
    // because slot 1 has none; types 1 and 0 with a single collector pass if it holds faces.
    if (k >= n_collectors) return kBadConstraints;
    if (!skin::CollectorHoldsFaces(OM_ask_tag_elem(p, C::constraint_collectorsAttId, k))) return kBadConstraints;
  }
  return 0;
}

// The constraint folders of the slots.
void ConstraintFolders(Vorn::OM::Object* node, Vorn::SKIN_CONSTR_feature_parms* p, int slots,
                       const char* const (*names)[2]) {
  using C = Vorn::SKIN_CONSTR_feature_parms;
  // Each array keeps its own length, since the four may differ. Reads below are bounded by the
  // length of the array they touch.
  const int n_types = ArrayLength(p, C::ctypeAttId), n_numf = ArrayLength(p, C::numfAttId);
  const int n_collectors = ArrayLength(p, C::constraint_collectorsAttId), n_fref = ArrayLength(p, C::frefAttId);
  // Where the current slot's references start in the shared array. With counts 2 and 3, slot 0
  // covers entries 0 and 1, and slot 1 covers entries 2 to 4.
  int first = 0;
  for (int k = 0; k < slots; ++k) {
    // A slot beyond the end of the array reads as type 0, and in the next line as count 0, which
    // yields no folder.
    const int type = k < n_types ? OM_ask_int_elem(p, C::ctypeAttId, k) : 0;
    const int count = k < n_numf ? OM_ask_int_elem(p, C::numfAttId, k) : 0;
    // The type less one picks the column of the names table, which has two columns, so types other
    // than 1 and 2 must not get past this test.
    if (type > 0 && count > 0 && (type == 1 || type == 2)) {
      std::vector<Vorn::OM::Object*> objects;
      const tag_t collector = k < n_collectors ? OM_ask_tag_elem(p, C::constraint_collectorsAttId, k) : 0;
      // A collector takes precedence over the references. The folder then shows the collector
      // object itself, not the faces it gathers.
      if (collector) {
        if (Vorn::OM::Object* o = TAG_ask_pointer_of_tag(collector)) objects.push_back(o);
      } else {
        // The second bound ends the loop early when the array is shorter than the counts claim.
        // This matters here because the folders do not depend on ConstraintCheck having passed.
        for (int i = first; i < first + count && i < n_fref; ++i)
          if (Vorn::OM::Object* o = OM_ask_pointer_elem(p, C::frefAttId, i)) objects.push_back(o);
      }
      Folder(node, names[k][type - 1], "blank", objects);
    }
    // The start moves on for slots that got no folder too. With counts 2 and 1 and type 0 in slot
    // 0, slot 1 still has to start at entry 2. A negative count must not move it back.
    first += std::max(count, 0);
  }
}

}  // namespace

namespace skin {

// A zero tag, a tag without an object and an object of another class all answer false. The class
// test has to come before the cast to a collector.
bool CollectorHoldsFaces(tag_t tag) {
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  if (!o || !OM_is_subclass(OM_ask_object_class(o), Vorn::SC_collector::ThisClassId)) return false;
  int n = 0;
  Vorn::PoolArray<int> faces;
  SC_collector_ask_faces(static_cast<Vorn::SC_collector*>(o), &n, faces.out());
  return n > 0;
}

// Resolves the profile's inputs to objects. A null profile gives an empty list, and tags that lead
// to no object are left out, so the list can be shorter than the count asked for.
std::vector<Vorn::OM::Object*> Inputs(Vorn::OM::Object* parms, Vorn::CM_profile* profile) {
  std::vector<Vorn::OM::Object*> objects;
  if (!profile) return objects;
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  // The parameters must belong to a feature record: their owner is passed as one to the query for
  // the inputs.
  auto* record = static_cast<Vorn::FEATURE_RECORD*>(OM_ask_owner(parms));
  CMP_ask_profile_inputs(profile, record, &n, tags.out());
  for (int i = 0; i < n; ++i)
    if (Vorn::OM::Object* o = tags[i] ? TAG_ask_pointer_of_tag(tags[i]) : nullptr) objects.push_back(o);
  return objects;
}

// The folder is created even when there is nothing to put in it, so an empty list still shows as a
// named folder.
void Folder(Vorn::OM::Object* node, const char* name, const char* icon, const std::vector<Vorn::OM::Object*>& objects) {
  PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, name, icon);
  if (!objects.empty())
    PARTNAV_add_objects_to_folder(node, folder, static_cast<int>(objects.size()),
                                  const_cast<Vorn::OM::Object**>(objects.data()));
}

}  // namespace skin

namespace Vorn {

// --- swept
char* FF_SWEPT_PARMS::ask_journal_class_name() { return SM_string_copy("Features.Swept"); }
char* FF_SWEPT_PARMS::ask_name_prefix() { return SM_string_copy_persistent("Swept"); }
void FF_SWEPT_PARMS::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const { modes.mode = 1; }
MODL_refit_data* FF_SWEPT_PARMS::GetRefitData() const { return reinterpret_cast<MODL_refit_data*>(do_refit); }

// The skin check comes first and its code wins. One section and one guide are enough here; when
// both are missing, the code for the sections is returned.
int FF_SWEPT_PARMS::CopyChecker() {
  if (const int code = SKIN_PARMS::CopyChecker()) return code;
  if (skin::SectionCount(this) == 0) return 670991;
  if (skin::GuideCount(this) == 0) return 670992;
  return 0;
}

void FF_SWEPT_PARMS::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  // The format has no space before the number, so the folders read "Section String1", unlike those
  // of the ruled class.
  StringFolders(node, this, false, "%s%d", "Section String", "insect");
  StringFolders(node, this, true, "%s%d", "Guide String", "insect");
  if (spine) Folder(node, "Spine", "spinecurve", Inputs(this, skin::Spine(this)));
}

// --- ruled
char* FF_RULED_PARMS::ask_journal_class_name() { return SM_string_copy_persistent("Features.Ruled"); }
char* FF_RULED_PARMS::ask_name_prefix() { return SM_string_copy_persistent("Ruled"); }
void FF_RULED_PARMS::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const { modes.mode = 1; }

void FF_RULED_PARMS::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  StringFolders(node, this, false, "%s %d", "Section String", "insect");
  if (spine) Folder(node, "Spine", "spinecurve", Inputs(this, skin::Spine(this)));
}

// --- bounded plane
char* FF_BOUNDED_PLANE_PARMS::ask_journal_class_name() { return SM_string_copy_persistent("Features.BoundedPlane"); }
char* FF_BOUNDED_PLANE_PARMS::ask_name_prefix() { return SM_string_copy_persistent("Bounded Plane"); }
void FF_BOUNDED_PLANE_PARMS::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const { modes.mode = 1; }

// Entry i of the labels belongs to entry i of the tags, so both arrays get the same length. A
// negative n counts as 0 and empties them.
void FF_BOUNDED_PLANE_PARMS::set_tags(int n, const tag_t* values, const int* label_values) {
  if (n < 0) n = 0;
  OM_set_array_length(this, tagsAttId, n);
  OM_set_array_length(this, labelsAttId, n);
  // Both inputs are needed to fill the entries. If either is null, the arrays are resized but no
  // element is written.
  for (int i = 0; i < n && values && label_values; ++i) {
    OM_set_tag_elem(this, tagsAttId, i, values[i]);
    OM_set_int_elem(this, labelsAttId, i, label_values[i]);
  }
}

// The caller takes over both returned arrays, as the deletion handler below does with its holders.
// With no tags held, both pointers come back null. None of the three output pointers may be null.
void FF_BOUNDED_PLANE_PARMS::get_tags(int* n, tag_t** out_tags, int** out_labels) {
  *n = OM_vask_array_length(this, tagsAttId);
  *out_tags = nullptr;
  *out_labels = nullptr;
  if (*n <= 0) return;
  // The label array may be shorter than the tag array. Three tags with two labels give 0 as the
  // third label.
  const int n_labels = OM_vask_array_length(this, labelsAttId);
  *out_tags = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * *n));
  *out_labels = static_cast<int*>(SM_alloc(sizeof(int) * *n));
  for (int i = 0; i < *n; ++i) {
    (*out_tags)[i] = OM_ask_tag_elem(this, tagsAttId, i);
    (*out_labels)[i] = i < n_labels ? OM_ask_int_elem(this, labelsAttId, i) : 0;
  }
}

void FF_BOUNDED_PLANE_PARMS::implement_get_navigator_substructure(OM::Object* node) {
  // Just the first section is shown; further ones would get no folder.
  if (!node || skin::SectionCount(this) < 1) return;
  Folder(node, "Bounding String", "insect", Inputs(this, skin::Section(this, 0)));
}

void FF_BOUNDED_PLANE_PARMS::implement_on_reference_deleted(OM::MethodicObject*, const OM::AttributeId& attribute,
                                                            OM::MethodicObject* deleted,
                                                            OM::OM_deleted_ref_action_t* action) {
  // Deletions reported for other attributes are left alone, and the action is not touched.
  if (attribute != tagsAttId) return;
  // Keeps the labels in step with the tags. With tags 10, 11 and 12 and labels 1, 2 and 3,
  // deleting 11 leaves labels 1 and 3. The tag array is read here but not written.
  int n = 0;
  PoolArray<tag_t> held;
  PoolArray<int> held_labels;
  get_tags(&n, held.out(), held_labels.out());
  if (n <= 0) return;
  const tag_t gone = deleted ? OM_ask_object_tag(deleted) : 0;
  std::vector<int> kept;
  // Every entry holding the deleted tag loses its label, so a tag listed twice drops two labels.
  // The order of the rest is kept.
  for (int i = 0; i < n; ++i)
    if (held[i] != gone) kept.push_back(held_labels[i]);
  OM_set_array_length(this, labelsAttId, static_cast<int>(kept.size()));
  for (size_t i = 0; i < kept.size(); ++i) OM_set_int_elem(this, labelsAttId, static_cast<int>(i), kept[i]);
  if (action) *action = OM::OM_deleted_ref_action_keep;
}

// --- through curves and curve mesh
char* FF_THRU_CURVE_PARMS::ask_journal_class_name() { return SM_string_copy_persistent("Features.ThroughCurves"); }
char* FF_THRU_CURVE_PARMS::ask_name_prefix() { return SM_string_copy_persistent("Through Curves"); }
char* FF_V10_THRU_CURVE_PARMS::ask_name_prefix() { return SM_string_copy_persistent("Through Curves"); }
char* FF_CURVE_MESH_PARMS::ask_journal_class_name() {
  return SM_string_copy_persistent("Features.ThroughCurveMesh");
}
char* FF_CURVE_MESH_PARMS::ask_name_prefix() { return SM_string_copy_persistent("Through Curve Mesh"); }
char* FF_V10_CURVE_MESH_PARMS::ask_name_prefix() { return SM_string_copy_persistent("Through Curve Mesh"); }

// Raises versions below 90 to 90 and leaves later ones as they are: 80 becomes 90, 95 stays. The
// answer is true whether or not something changed.
bool FF_CURVE_MESH_PARMS::UpdateParmsVersion() {
  if (algorithm_version < 90) OM_set_byte(this, algorithm_versionAttId, 90);
  return true;
}

int FF_THRU_CURVE_PARMS::CopyChecker() {
  if (const int code = SKIN_PARMS::CopyChecker()) return code;
  if (skin::SectionCount(this) < 2) return 670991;
  // Passing true allows the exemption by lead in ConstraintCheck; the curve mesh passes false and
  // gets no such exemption.
  return ConstraintCheck(this, true);
}

int FF_CURVE_MESH_PARMS::CopyChecker() {
  if (const int code = SKIN_PARMS::CopyChecker()) return code;
  if (skin::SectionCount(this) < 2) return 670996;
  // Sections are tested before guides, so a mesh short of both reports 670996.
  if (skin::GuideCount(this) < 2) return 670997;
  return ConstraintCheck(this, false);
}

void FF_THRU_CURVE_PARMS::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  StringFolders(node, this, false, "%s %d", "Section String", "insect");
  if (orient) Folder(node, "Template Curve", "template_spline", Inputs(this, skin::Orient(this)));
  // Rows follow the constraint slots and columns the types: 1 for tangency, 2 for curvature. Types
  // 2 and 1 give "First Section String Curvature" and "Last Section String Tangency", provided
  // both counts are above zero.
  static const char* const names[2][2] = {{"First Section String Tangency", "First Section String Curvature"},
                                          {"Last Section String Tangency", "Last Section String Curvature"}};
  ConstraintFolders(node, this, 2, names);
}

void FF_CURVE_MESH_PARMS::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  // Sections serve as the primary strings and guides as the cross strings; the template of the
  // cross strings is kept in scale.
  StringFolders(node, this, false, "%s %d", "Primary String", "select_primary_curves_lc");
  StringFolders(node, this, true, "%s %d", "Cross String", "select_cross_curves_lc");
  if (orient) Folder(node, "Primary Template Curve", "template_spline", Inputs(this, skin::Orient(this)));
  if (scale) Folder(node, "Cross Template Curve", "template_spline", Inputs(this, skin::Scale(this)));
  if (spine) Folder(node, "Spine", "spinecurve", Inputs(this, skin::Spine(this)));
  static const char* const names[4][2] = {{"First Primary String Tangency", "First Primary String Curvature"},
                                          {"Last Primary String Tangency", "Last Primary String Curvature"},
                                          {"First Cross String Tangency", "First Cross String Curvature"},
                                          {"Last Cross String Tangency", "Last Cross String Curvature"}};
  // The slot number has to match the rows of the table, since ConstraintFolders indexes it by slot
  // without a bound of its own.
  ConstraintFolders(node, this, 4, names);
}

}  // namespace Vorn

extern "C" {

// Compares with a fixed list of ids and does not follow inheritance, so a further class has to be
// added here by hand. The V10 classes are in this list, while their successors are in the
// constrained one below.
bool SKIN_PARMS_ask_equal_class(int class_id) {
  return class_id == Vorn::SKIN_PARMSClassId || class_id == Vorn::FF_SWEPT_PARMSClassId ||
         class_id == Vorn::FF_RULED_PARMSClassId || class_id == Vorn::FF_V10_THRU_CURVE_PARMSClassId ||
         class_id == Vorn::FF_V10_CURVE_MESH_PARMSClassId || class_id == Vorn::FF_BOUNDED_PLANE_PARMSClassId;
}

bool SKIN_CONSTR_PARMS_ask_equal_class(int class_id) {
  return class_id == Vorn::SKIN_CONSTR_feature_parmsClassId || class_id == Vorn::FF_THRU_CURVE_PARMSClassId ||
         class_id == Vorn::FF_CURVE_MESH_PARMSClassId;
}

}  // extern "C"
