// Selections made from tags, the edge references of a picked face, and the
// time-stamp test of an input curve.

#include <vector>

#include "document/es.h"
#include "featurebase/cmp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

extern "C" {

// Builds a selection of curve strings from a flat tag list. Bad arguments leave the selection
// untouched, but a zero tag found on the way leaves it freed and empty. The other functions stand
// apart: one lists the edge references of a face, the other checks a curve's makers against a
// record's time stamp.
int CMP_set_cmp_from_tags(int n, const tag_t* tags, const int* flags, CMP_profile_s* selection) {
  if (!selection || n <= 0 || !tags) return CMP_ERR_no_strings;
  CMP_free_cmp_profile(selection);
  CMP_create_cmp_profile(selection);
  std::vector<std::vector<tag_t>> strings;
  for (int i = 0; i < n; ++i) {
    if (!tags[i]) {
      CMP_free_cmp_profile(selection);
      CMP_create_cmp_profile(selection);
      return CMP_ERR_not_a_curve;
    }
    // A nonzero flag starts a new string and zero continues the current one; the first tag starts
    // one regardless. Flags 1, 0, 1 over tags A, B, C give the strings A B and C. Without flags
    // each tag becomes its own string.
    if (strings.empty() || !flags || flags[i] != 0) strings.emplace_back();
    strings.back().push_back(tags[i]);
  }
  selection->strings = static_cast<CMP_STRING_s*>(SM_calloc(strings.size(), sizeof(CMP_STRING_s)));
  for (size_t s = 0; s < strings.size(); ++s) {
    CMP_STRING_s& out = selection->strings[s];
    const size_t m = strings[s].size();
    out.num_curves = static_cast<int>(m);
    out.curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * m));
    out.directions = static_cast<int*>(SM_alloc(sizeof(int) * m));
    for (size_t k = 0; k < m; ++k) {
      out.curves[k] = strings[s][k];
      out.directions[k] = 1;
    }
  }
  // The count is set last, when every string has its arrays.
  selection->num_strings = static_cast<int>(strings.size());
  return 0;
}

// Both outputs must be non-null. Rules other than CMP_RULE_face_edges are refused, and a kernel
// error code is returned unchanged.
int CMP_get_eref_from_selected(int rule, tag_t face, int* count, Vorn::EDGE_REFERENCE*** erefs) {
  *count = 0;
  *erefs = nullptr;
  if (rule != CMP_RULE_face_edges) return CMP_ERR_not_a_curve;
  const int kernel_face = static_cast<int>(ES_solid_ask_kernvex_tag(face));
  if (!kernel_face) return CMP_ERR_not_a_curve;
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (const int code = VX_FACE_ask_edges(kernel_face, &n, edges.out())) return code;
  if (n <= 0) return 0;
  *erefs = static_cast<Vorn::EDGE_REFERENCE**>(SM_alloc(sizeof(Vorn::EDGE_REFERENCE*) * n));
  // Edges without a reference are skipped, so the count can be lower than the array's size.
  for (int i = 0; i < n; ++i)
    if (Vorn::EDGE_REFERENCE* eref = EREF_ask_eref_of_edge(edges[i])) (*erefs)[(*count)++] = eref;
  return 0;
}

// Returns true when the curve is acceptable as input. With no curve, no record or no positive
// stamp there is nothing to compare, and the answer is true.
bool CMP_check_time_stamp(tag_t curve, Vorn::FEATURE_RECORD* record) {
  const int stamp = record ? FREC_ask_time_stamp(record) : FREC_no_time_stamp;
  if (!curve || stamp <= 0) return true;
  std::vector<Vorn::FEATURE_RECORD*> makers;
  OM_object_t* object = TAG_ask_pointer_of_tag(curve);
  if (object && OM_is_subclass(OM_ask_object_class(object), Vorn::EDGE_REFERENCE::ThisClassId)) {
    Vorn::FEATURE_RECORD *first = nullptr, *second = nullptr;
    // An edge reference can have two records behind it, and both must pass; other curves have a
    // single maker.
    EREF_ask_frecs_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(object), &first, &second);
    makers = {first, second};
  } else {
    makers = {MODL_ask_feature_of_rm_entity(curve)};
  }
  // The record itself is exempt, so a curve it made does not rule itself out.
  for (Vorn::FEATURE_RECORD* maker : makers)
    if (maker && maker != record && FREC_search_greater_time_stamp(maker, stamp)) return false;
  return true;
}

}  // extern "C"
