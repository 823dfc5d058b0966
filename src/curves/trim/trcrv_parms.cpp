// Parameters of the trim curve and curve length features (one class, told
// apart by its type): names, icon, tolerance, navigator folders, the
// rule-language hooks, and the encoding of the type as length mode and
// regions.

#include <vector>

#include "browsetree/partnav.h"
#include "curves/trim/trim_curves.h"
#include "docshape/mod_ui_maps.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "vorn/TRCRV_parms.h"

namespace {

// Reads a feature's type number to pick its names, icon and navigator folders, and converts that
// number to and from length mode and regions. Types 1, 2 and 6 to 9 measure by length; 0, 3, 4 and
// 5 trim by bounds. TRCRV_ask_type_regions unpacks a type and TRCRV_type_of_regions packs one, and
// both need the bound count because types 3 and 4 read differently with one bound. The navigator
// method gathers objects from stored profiles or single bounds and hands them to TrcrvFolder.
bool TrcrvIsLengthType(int type) {
  switch (type) {
    case 1: case 2: case 6: case 7: case 8: case 9: return true;
    default: return false;
  }
}

// The objects a stored profile lists as its inputs.
std::vector<Vorn::OM::Object*> TrcrvProfileInputs(Vorn::OM::Object* profile) {
  // A null profile gives an empty list, and tags that resolve to no object are dropped, so the
  // list can be shorter than the stored array.
  std::vector<Vorn::OM::Object*> out;
  if (!profile) return out;
  const int n = OM_vask_array_length(profile, Vorn::CM_profile::grefAttId);
  for (int i = 0; i < n; ++i)
    if (Vorn::OM::Object* o = TAG_ask_pointer_of_tag(OM_ask_tag_elem(profile, Vorn::CM_profile::grefAttId, i)))
      out.push_back(o);
  return out;
}

// A single bounding object as the navigator shows it: a datum plane or axis
// display entity stands for the object it displays.
Vorn::OM::Object* TrcrvBoundObject(tag_t object) {
  int type = 0, subtype = 0;
  // The swap happens when the lookup gives a non-zero tag; otherwise the display entity itself is
  // shown.
  if (object && RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && (type == 196 || type == 197))
    if (const tag_t shown = MOD_UI_ask_ref_of_disp_entity(object)) object = shown;
  return TAG_ask_pointer_of_tag(object);
}

void TrcrvFolder(Vorn::OM::Object* node, const char* label, const char* icon, std::vector<Vorn::OM::Object*> objects) {
  // The folder is created whatever the list holds, so a bound that resolves to nothing still shows
  // as an empty folder.
  if (PARTNAV_folder_t folder = PARTNAV_create_folder(node, 0, label, icon))
    PARTNAV_add_objects_to_folder(node, folder, static_cast<int>(objects.size()), objects.data());
}

}  // namespace

namespace Vorn {

bool TRCRV_parms::IsCurveLengthKind() const { return TrcrvIsLengthType(type); }

OM::Object* TRCRV_parms::GetBound1IntPointData() const { return m_bound1IntPointData; }
OM::Object* TRCRV_parms::GetBound2IntPointData() const { return m_bound2IntPointData; }

const char* TRCRV_parms::ask_kbe_class_name() { return "wb_curve_trim"; }

void TRCRV_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  if (string_to_trim) TrcrvFolder(node, "String To Trim", "curvetotrim", TrcrvProfileInputs(string_to_trim));
  const struct {
    OM::Object* string;
    tag_t object;
    const char* label;
    const char* icon;
  } bounds[2] = {{bound1_string, bound1_object, "First Bounding Object", "bounding_object1"},
                 {bound2_string, bound2_object, "Second Bounding Object", "bounding_object2"}};
  for (const auto& b : bounds) {
    // A stored string takes precedence over a single object; with neither, the bound gets no
    // folder.
    if (b.string) {
      TrcrvFolder(node, b.label, b.icon, TrcrvProfileInputs(b.string));
    } else if (b.object) {
      std::vector<OM::Object*> one;
      if (OM::Object* o = TrcrvBoundObject(b.object)) one.push_back(o);
      TrcrvFolder(node, b.label, b.icon, one);
    }
  }
  if (bound1_direct) {
    std::vector<OM::Object*> one;
    if (OM::Object* o = TAG_ask_pointer_of_tag(bound1_direct)) one.push_back(o);
    TrcrvFolder(node, "Trim Direction", "trimdirection", one);
  }
}

char* TRCRV_parms::ask_journal_class_name() { return SM_string_copy("Features.TrimCurve"); }

void TRCRV_parms::ask_icon(const char** icon) {
  if (icon) *icon = IsCurveLengthKind() ? "arclength" : "trimcurve";
}

void TRCRV_parms::process_output_during_recreate(int kind) {
  OM::Object* record = OM_ask_owner(this);
  // Nothing is done for a record that is not instantiated. Kind 1 clears the child links and kind
  // 2 adopts the outputs; other kinds pass through.
  if (!record || !KLINK_is_object_instantiated(record)) return;
  if (kind == 1) KLINK_clean_feature_children_links(record);
  if (kind == 2) KLINK_adopt_feature_children(KLINK_ask_klink_of_object(record), "Output_Curve");
}

char* TRCRV_parms::ask_name_prefix() {
  return SM_string_copy_persistent(IsCurveLengthKind() ? "Curve Length" : "Trim Curve");
}

bool TRCRV_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  *tolerance = distance_tol;
  return true;
}

bool TRCRV_parms::update_distance_tolerance(double tolerance) {
  // The value is stored through the attribute id, not by assigning distance_tol directly.
  OM_set_real(this, distance_tolAttId, tolerance);
  return true;
}

}  // namespace Vorn

extern "C" {

// Example: type 3 gives extend 1 and trim 1 with one bound, but extend 0 and trim 1 otherwise.
// Type 4 gives extend 1 with trim 2 for one bound, and trim 0 otherwise.
void TRCRV_ask_type_regions(int type, int bounds, int* length_mode, int* extend_region, int* trim_region) {
  int mode = 0, extend = 0, trim = 0;
  switch (type) {
    case 0: break;
    case 3: extend = bounds == 1 ? 1 : 0; trim = 1; break;
    case 4: extend = 1; trim = bounds == 1 ? 2 : 0; break;
    case 5: extend = 1; trim = 1; break;
    case 1: mode = 1; break;
    case 2: mode = 2; break;
    case 6: mode = 1; extend = 1; trim = 1; break;
    case 7: mode = 2; extend = 1; trim = 1; break;
    case 8: mode = 1; trim = 2; break;
    case 9: mode = 2; trim = 2; break;
    default: mode = type; break;
  }
  // Each output pointer may be null when the caller does not want that value.
  if (length_mode) *length_mode = mode;
  if (extend_region) *extend_region = extend;
  if (trim_region) *trim_region = trim;
}

int TRCRV_type_of_regions(int length_mode, int bounds, int extend_region, int trim_region) {
  if (length_mode != 0) {
    // Length types ignore extend_region. Mode 2 with trim region 2 gives 8 + 1 = 9, which
    // TRCRV_ask_type_regions turns back into mode 2 and trim 2.
    const int base = trim_region == 0 ? 1 : trim_region == 1 ? 6 : 8;
    return base + (length_mode == 2 ? 1 : 0);
  }
  // With one bound the trim region alone decides: 0, 1 and 2 give types 0, 3 and 4. Type 5
  // unpacked with one bound has the same regions as type 3, so it comes back as 3.
  if (bounds == 1) return trim_region == 0 ? 0 : trim_region == 1 ? 3 : 4;
  // For other bound counts both regions count: extend 0 gives type 0 or 3, extend 1 gives 4 or 5.
  if (extend_region == 0) return trim_region == 0 ? 0 : 3;
  return trim_region == 0 ? 4 : 5;
}

// Length types and unlisted types leave both names at "None". Example: with no bound, type 4 reads
// Trim_Start and Extend_Start, while type 0 reads Trim_Outside and Extend_Start.
void TRCRV_ask_type_rule_names(int type, int bounds, const char** trim_name, const char** extend_name) {
  const char* trim = "None";
  const char* extend = "None";
  // Without a bound, types 0 and 3 read as with two, 4 and 5 as with one.
  const bool one = bounds == 1 || (bounds == 0 && (type == 4 || type == 5));
  switch (type) {
    case 0: trim = one ? "Trim_Start" : "Trim_Outside"; extend = "Extend_Start"; break;
    case 3: trim = one ? "Trim_End" : "Trim_Inside"; extend = one ? "Extend_End" : "Extend_Start"; break;
    case 4: trim = one ? "Trim_Start" : "Trim_Outside"; extend = one ? "Extend_Start" : "Extend_End"; break;
    case 5: trim = one ? "Trim_End" : "Trim_Inside"; extend = one ? "Extend_Start" : "Extend_End"; break;
    default: break;
  }
  if (trim_name) *trim_name = trim;
  if (extend_name) *extend_name = extend;
}

const char* TRCRV_ask_extension_rule_name(int extension) {
  switch (extension) {
    case 0: return "Extension_Natural";
    case 1: return "Extension_Linear";
    case 2: return "Extension_Circular";
    default: return "None";
  }
}

const char* TRCRV_ask_bound_view_rule_name(int bound_view) {
  return bound_view == 0 ? "Shortest_3D_Distance" : bound_view == 1 ? "Along_Vector" : "None";
}

}  // extern "C"
