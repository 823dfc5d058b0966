// The parameter classes of the two midsurface features: names, the
// face-pair midsurface's highlight, and the user-defined midsurface's body,
// thickness, defining sheets and boundary curves.

#include <set>
#include <vector>

#include "document/exp.h"
#include "featurebase/bref.h"
#include "featurebase/fmi.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "instances/occ.h"
#include "sheets/midsurface/facepair_internal.h"
#include "vorn/MIDSRF_feature_parms.h"
#include "vorn/MIDSRF_userdef_parms.h"

namespace Vorn {

char* MIDSRF_feature_parms::ask_journal_class_name() { return SM_string_copy("Features.MidSurfaceByFacePairs"); }
char* MIDSRF_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Face Pair Midsurface"); }

// Each face pair highlights itself.
int MIDSRF_feature_parms::HighlightCallback(FEATURE_RECORD* record, logical on) {
  if (!record || SUP_ask_suppress_frec(record)) return 0;
  MIDSRF_feature_parms* p = Midsurface::MidsrfParmsOf(record);
  if (!p) return 0;
  const int n = OM_vask_array_length(p, facepairsAttId);
  // An element that no longer yields a feature record is skipped, and the remaining pairs are
  // still highlighted.
  for (int i = 0; i < n; ++i)
    if (auto* pair = OM::AskPointerElemAs<FEATURE_RECORD>(p, facepairsAttId, i)) FMI_invoke_highlight(pair, on);
  return 0;
}

char* MIDSRF_userdef_parms::ask_journal_class_name() { return SM_string_copy("Features.MidSurfaceUserDefined"); }
void MIDSRF_userdef_parms::ask_icon(const char** icon) {
  // The icon name is a string literal, so the caller must not free it, unlike the copied names of
  // the neighbouring methods.
  if (icon) *icon = "midsurface";
}
char* MIDSRF_userdef_parms::ask_name_prefix() { return SM_string_copy_persistent("User Defined Midsurface"); }

namespace {

// An occurrence is replaced by its prototype; any other tag passes unchanged.
tag_t Prototype(tag_t body) { return OCC_is_occurrence(body) ? OCC_ask_prototype_of_occ(body) : body; }

}  // namespace

// Gives the body's entity tag through the stored BREF, or 0 when none is set.
tag_t MIDSRF_userdef_parms::ask_body() {
  Object* bref = OM::ObjectAs<BREF>(body_bref);
  return bref ? BREF_ask_wbeid_of_bref(bref) : 0;
}

// What is stored is the BREF of the prototype, so the occurrence that a caller passed in is not
// remembered.
void MIDSRF_userdef_parms::set_body(tag_t body) {
  OM_set_pointer(this, body_brefAttId, BREF_ask_bref_of_eidbody(Prototype(body)));
}

EXP_expression* MIDSRF_userdef_parms::ask_thickness() { return OM::ObjectAs<EXP_expression>(thickness); }
void MIDSRF_userdef_parms::set_thickness(EXP_expression* exp) { OM_set_pointer(this, thicknessAttId, exp); }
EXP_expression* MIDSRF_userdef_parms::ask_constant_thickness() {
  return OM::ObjectAs<EXP_expression>(constant_thickness);
}
void MIDSRF_userdef_parms::set_constant_thickness(EXP_expression* exp) {
  OM_set_pointer(this, constant_thicknessAttId, exp);
}

// With a null sheets this returns the stored count, otherwise the count of distinct live bodies.
// Three entries of which two share a body give 3 and then 2.
int MIDSRF_userdef_parms::ask_def_sheet_bodies(tag_t** sheets) {
  const int n = OM_vask_array_length(this, def_sheet_bodiesAttId);
  // This exit leaves *sheets unwritten, so the caller may read it just for a call that got past
  // here.
  if (!sheets || n == 0) return n;
  std::vector<tag_t> bodies;
  std::set<tag_t> seen;
  for (int i = 0; i < n; ++i) {
    Object* bref = OM::AskPointerElemAs<BREF>(this, def_sheet_bodiesAttId, i);
    const tag_t body = bref ? BREF_ask_wbeid_of_bref(bref) : 0;
    // The first appearance decides the order, and entries without a body drop out.
    if (body && seen.insert(body).second) bodies.push_back(body);
  }
  *sheets = bodies.empty() ? nullptr : static_cast<tag_t*>(SM_alloc(bodies.size() * sizeof(tag_t)));
  for (size_t i = 0; i < bodies.size(); ++i) (*sheets)[i] = bodies[i];
  return static_cast<int>(bodies.size());
}

// Replaces the whole list. The array grows by one for each body that has a BREF, so the others
// leave no gaps: three bodies of which the second has none are stored at 0 and 1.
void MIDSRF_userdef_parms::set_def_sheet_bodies(int n, const tag_t* sheets) {
  OM_vset_array_length(this, def_sheet_bodiesAttId, 0, 0);
  int stored = 0;
  for (int i = 0; sheets && i < n; ++i) {
    BREF* bref = BREF_ask_bref_of_eidbody(Prototype(sheets[i]));
    if (!bref) continue;
    OM_vset_array_length(this, def_sheet_bodiesAttId, stored + 1, 0);
    OM_set_pointer_elem(this, def_sheet_bodiesAttId, stored++, bref);
  }
  OM_vset_array_length(this, def_sheet_bodiesAttId, stored, 0);
}

void MIDSRF_userdef_parms::SetBoundaryCurves(int n, const tag_t* curves) {
  // A negative count is taken as an empty list.
  OM_vset_array_length(this, boundary_curveAttId, n > 0 ? n : 0, 0);
  for (int i = 0; curves && i < n; ++i) OM_set_tag_elem(this, boundary_curveAttId, i, curves[i]);
}

// A null curves asks for the count alone; otherwise the caller receives an array to free, or null
// when the list is empty.
int MIDSRF_userdef_parms::GetBoundaryCurves(tag_t** curves) const {
  const int n = OM_vask_array_length(this, boundary_curveAttId);
  if (!curves) return n;
  *curves = n ? static_cast<tag_t*>(SM_alloc(n * sizeof(tag_t))) : nullptr;
  for (int i = 0; i < n; ++i) (*curves)[i] = OM_ask_tag_elem(this, boundary_curveAttId, i);
  return n;
}

void MIDSRF_userdef_parms::RemoveBoundaryCurves(int start, int n) { OM_remove_elems(this, boundary_curveAttId, start, n); }

EXP_expression* MIDSRF_userdef_parms::GetThicknessLimits(int index) const {
  // The cast makes one test cover both ends: -1 becomes a huge unsigned value and fails like 2
  // does, leaving 0 and 1.
  if (static_cast<unsigned int>(index) > 1u) OM::ThrowIndexOutOfRange(index, 0, 2);
  return OM::ObjectAs<EXP_expression>(thickness_limits[index]);
}

}  // namespace Vorn
