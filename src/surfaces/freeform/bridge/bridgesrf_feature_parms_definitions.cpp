// The bridge surface's parameter class: names, labelling, tolerance,
// option integers, navigator folders, and the checks of its references and
// values before a build.

#include <cmath>
#include <vector>

#include "browsetree/partnav.h"
#include "document/exp.h"
#include "featureapp/pem_ls.h"
#include "featurebase/pattern_support.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "surfaces/freeform/bridge/bridge.h"
#include "surfaces/freeform/skin_internal.h"
#include "vorn/BRIDGESRF_feature_parms.h"
#include "vxengine/vx.h"

namespace bridge_surf {
namespace {

using B = Vorn::BRIDGESRF_feature_parms;

// Takes the entries from 'from' up to but not including 'to', cut off at the array's length. Null
// entries are left out, so the list can be shorter than the range: 0 to 2 gives at most two
// primary faces.
std::vector<Vorn::OM::Object*> FaceObjects(const B* p, int from, int to) {
  std::vector<Vorn::OM::Object*> objects;
  const int n = std::min(OM_vask_array_length(p, B::frefAttId), to);
  for (int i = from; i < n; ++i)
    if (Vorn::OM::Object* o = OM_ask_pointer_elem(p, B::frefAttId, i)) objects.push_back(o);
  return objects;
}

// A null entry reads as 0.0, so in the checks below a missing expression passes as if it were
// zero.
double ExpressionValue(const B* p, const Vorn::OM::AttributeId& a, int i) {
  auto* exp = Vorn::OM::AskPointerElemAs<EXP_expression_t>(p, a, i);
  return exp ? EXP_ask_value_of_exp(exp) : 0.0;
}

// Every value of the array passes the test (a NaN never does).
template <class Test>
bool AllValues(const B* p, const Vorn::OM::AttributeId& a, int n, Test test) {
  for (int i = 0; i < n; ++i)
    if (!test(ExpressionValue(p, a, i))) return false;
  return true;
}

}  // namespace
}  // namespace bridge_surf

namespace Vorn {

// Returns a fresh copy, since the result type is a writable char* and a literal must not be
// changed.
char* BRIDGESRF_feature_parms::ask_journal_class_name() { return SM_string_copy_persistent("Features.BridgeSurface"); }

char* BRIDGESRF_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Bridge Surface"); }

// Without a scheme to fill there is nothing to do, and the result is still 0.
int BRIDGESRF_feature_parms::ask_labeling_scheme(PEM_ls** scheme) {
  if (!scheme || !*scheme) return 0;
  return (*scheme)->PopulateGenericIndexBasedLS(this, true);
}

// Reads the first entry of the tolerance array, the same one update_distance_tolerance edits, so
// the two must keep using the same attribute.
bool BRIDGESRF_feature_parms::ask_distance_tolerance_if_exists(double* out) {
  return skin::AskFirstExpression(this, tolsAttId, out);
}

bool BRIDGESRF_feature_parms::update_distance_tolerance(double value) {
  return skin::EditFirstExpression(this, tolsAttId, value);
}

void BRIDGESRF_feature_parms::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const { modes.mode = 1; }

int BRIDGESRF_feature_parms::GetIData(int i) const { return OM_ask_int_elem(this, m_iDataAttId, i); }

// The array grows by one entry, and only when i is exactly its length: with 3 entries, index 3 is
// appended but index 5 gets no room. New values must therefore be written in rising order.
void BRIDGESRF_feature_parms::SetIData(int i, int value) {
  if (i == GetIDataCount()) OM_set_array_length(this, m_iDataAttId, i + 1);
  OM_set_int_elem(this, m_iDataAttId, i, value);
}

int BRIDGESRF_feature_parms::GetIDataCount() const { return OM_vask_array_length(this, m_iDataAttId); }

// Two faces give the primary folder alone, three or four add the side folder, and fewer than two
// give neither. Each side string gets its folder on its own, so the second can appear without the
// first.
void BRIDGESRF_feature_parms::implement_get_navigator_substructure(OM::Object* node) {
  if (!node) return;
  const int n = OM_vask_array_length(this, frefAttId);
  if (n > 1) skin::Folder(node, "Primary Faces", "bridge_sheet_faces_1_lc", bridge_surf::FaceObjects(this, 0, 2));
  if (n > 2) skin::Folder(node, "Side Faces", "bridge_sheet_faces_2_lc", bridge_surf::FaceObjects(this, 2, n));
  if (cmp1)
    skin::Folder(node, "First Side String", "bridge_sheet_curve_1_lc",
                 skin::Inputs(this, static_cast<CM_profile*>(cmp1)));
  if (cmp2)
    skin::Folder(node, "Second Side String", "bridge_sheet_curve_2_lc",
                 skin::Inputs(this, static_cast<CM_profile*>(cmp2)));
}

}  // namespace Vorn

extern "C" {

// Resolves the edge, then the face, and looks for the edge among the face's own edges. With both
// missing, the edge error is the one reported.
int BRIDGESRF_validate_face_edge_references(Vorn::FACE_REFERENCE* fref, Vorn::EDGE_REFERENCE* eref) {
  int edge = 0, target = 0;
  if (eref) EREF_ask_edge_on_top_target(eref, &edge, &target);
  if (!edge) return BRIDGESRF_ERR_bad_edge;
  int face = 0;
  // Cleared because the edge lookup wrote its own target here, and the face must be looked up on
  // the target of its own reference.
  target = 0;
  if (fref) {
    FREF_ask_top_target_of_fref(fref, &target);
    FREF_ask_face_of_fref_1(fref, 1, target, &face);
  }
  if (!face) return BRIDGESRF_ERR_bad_face;
  int n = 0;
  int* edges = nullptr;
  VX_FACE_ask_edges(face, &n, &edges);
  bool found = false;
  for (int i = 0; i < n && !found; ++i) found = edges[i] == edge;
  // The list is freed before the result is returned, whether or not the edge was found.
  VX_MEMORY_free(edges);
  return found ? 0 : BRIDGESRF_ERR_bad_edge;
}

int BRIDGESRF_validate_references(Vorn::BRIDGESRF_feature_parms* parms) {
  using B = Vorn::BRIDGESRF_feature_parms;
  // Parameters below version 90 are not checked at all, so their result of 0 says nothing about
  // the references.
  if (!parms || parms->algorithm_version < 90) return 0;
  const int n_faces = OM_vask_array_length(parms, B::frefAttId), n_edges = OM_vask_array_length(parms, B::erefAttId);
  if (n_faces < 2) return BRIDGESRF_ERR_bad_face;
  if (n_edges < 2) return BRIDGESRF_ERR_bad_edge;
  for (int i = 0; i < n_edges; ++i) {
    auto* eref = Vorn::OM::AskPointerElemAs<Vorn::EDGE_REFERENCE>(parms, B::erefAttId, i);
    // An edge beyond the last face gets a null face, which fails the pair check below. Extra edges
    // are thus refused, not skipped.
    auto* fref = i < n_faces ? Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(parms, B::frefAttId, i)
                             : nullptr;
    int edge = 0, target = 0;
    if (eref) EREF_ask_edge_on_top_target(eref, &edge, &target);
    // Whatever is wrong with a pair, even a missing face, comes back as the edge error.
    if (!edge || BRIDGESRF_validate_face_edge_references(fref, eref) != 0) return BRIDGESRF_ERR_bad_edge;
  }
  return 0;
}

// Checks only the order within each pair, so it serves percentages and fractions alike. Equal ends
// pass, and a NaN fails because its comparisons are false.
int BRIDGESRF_validate_edge_range(const double range[4]) {
  return range[1] >= range[0] && range[3] >= range[2] ? 0 : BRIDGESRF_ERR_bad_range;
}

// Checks stop at the first group that fails. Range values must lie within 0 to 100, so 100 passes
// and 100.5 fails, while offsets and drag factors have no upper limit. The order of the range ends
// is left to BRIDGESRF_validate_edge_range.
int BRIDGESRF_validate_values(Vorn::BRIDGESRF_feature_parms* parms) {
  using B = Vorn::BRIDGESRF_feature_parms;
  if (!parms || parms->algorithm_version < 90) return 0;
  const bool ok =
      bridge_surf::AllValues(parms, B::m_offsetValueExpAttId, 2, [](double v) { return v >= 0; }) &&
      bridge_surf::AllValues(parms, B::m_rangeExpAttId, 4, [](double v) { return v >= 0 && v <= 100; }) &&
      bridge_surf::AllValues(parms, B::m_dragFactorExpAttId, 2, [](double v) { return v >= 0; });
  return ok ? 0 : BRIDGESRF_ERR_bad_value;
}

}  // extern "C"
