// Developed curves: references expanded into curves, the feature behind a
// curve and the test for curve features.

#include <algorithm>
#include <cstring>
#include <vector>

#include "curves/abc/abc_curves.h"
#include "curves/spline/bcurve_feature.h"
#include "curves/derived/length/curve_length.h"
#include "curves/derived/on_surface/curve_on_surface.h"
#include "curves/derived/on_surface/dcurve_tools.h"
#include "docshape/extract_curve.h"
#include "document/module_roots.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "drafter/sketch.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "instances/occ.h"
#include "vorn/CURVELENGTH_parms.h"
#include "vorn/FEATURE_CURVE_PARMS.h"
#include "vorn/HELIX_feature_parms.h"
#include "vorn/PROJ_DCURVE_PARMS.h"
#include "vorn/SPLINE_LAW_feature_parms.h"

using Vorn::FEATURE_RECORD;

namespace {

// Turns references into the curves they stand for and finds the feature behind a curve.
// CurvesOfFeature and SketchCurves do the expansion; the DCRV functions choose between them by the
// class of the tag and hand out the result through Copy, as an array the caller owns. In the other
// direction, DCRV_ask_feature_of_dcurve follows the first link stored on a curve, and the tests
// for developed and parametric curves rest on it. Failing lookups mostly show as a null pointer or
// a count of 0; DCRV_expand_curve_ref also has an error code.
bool OfClass(tag_t tag, int cls) {
  OM_object_t* object = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return object && OM_is_subclass(OM_ask_object_class(object), cls);
}

tag_t* Copy(const std::vector<tag_t>& tags) {
  // An empty list becomes a null pointer, so callers have to go by the count before they read the
  // array.
  if (tags.empty()) return nullptr;
  auto* out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()));
  std::memcpy(out, tags.data(), sizeof(tag_t) * tags.size());
  return out;
}

// The curves of a feature of a family this library knows.
std::vector<tag_t> CurvesOfFeature(FEATURE_RECORD* record) {
  // The branches are tried in order and the first family that matches decides, even if it yields
  // no curve. The general lookup comes last and serves only records that no earlier test claimed.
  std::vector<tag_t> out;
  if (EXTRACT_is_curve_frec(record)) {
    if (const tag_t c = EXTRACT_curve_ask_curve(FREC_ask_parms_of_frec(record))) out.push_back(c);
  } else if (BCURVE_is_bcurve_frec(record)) {
    if (const tag_t c = BCURVE_ask_curve(record)) out.push_back(c);
  } else if (ABC_is_abc_frec(record)) {
    if (const tag_t c = ABC_ask_curve(record)) out.push_back(c);
  } else if (COS_is_cos_frec(record)) {
    int n = 0;
    Vorn::PoolArray<tag_t> curves;
    COS_ask_feature_parms(record, &n, curves.out());
    for (int i = 0; i < n; ++i) out.push_back(curves[i]);
  } else if (Vorn::FEATURE_PARMS* p = FREC_ask_parms_of_frec(record);
             p && OM_is_subclass(p->GetClassId(), Vorn::CURVELENGTH_parmsClassId)) {
    int n = 0;
    Vorn::PoolArray<tag_t> curves;
    CURVELENGTH_ask_output_curves(static_cast<Vorn::CURVELENGTH_parms*>(p), &n, curves.out());
    for (int i = 0; i < n; ++i) out.push_back(curves[i]);
  } else {
    // Any other family: the curves the feature core links to it.
    int n = 0;
    Vorn::PoolArray<tag_t> curves;
    if (FREC_collect_all_dcurve(record, &n, curves.out()))
      for (int i = 0; i < n; ++i) out.push_back(curves[i]);
  }
  return out;
}

// The entity test comes first, so the type is asked only of tags that are entities.
bool IsSketch(tag_t tag) { return tag && RM_is_entity(tag) && RM_ask_entity_type(tag) == RM_type_sketch; }

// The sketch's members that may be swept, in member order.
std::vector<tag_t> SketchCurves(tag_t sketch) {
  std::vector<tag_t> out;
  const int n = ES_count_sketch_members(sketch);
  // Sketch members are numbered from 1, so the loop includes n.
  for (int i = 1; i <= n; ++i) {
    const tag_t member = ES_read_sketch_member(sketch, i);
    if (SKET_good_to_sweep(member, false)) out.push_back(member);
  }
  return out;
}

}  // namespace

extern "C" {

void DCRV_ask_num_expanded_skcurves(tag_t sketch, int* count) {
  *count = static_cast<int>(SketchCurves(sketch).size());
}

void DCRV_expand_sk_ref(tag_t sketch, int* count, tag_t** curves) {
  const std::vector<tag_t> found = SketchCurves(sketch);
  *count = static_cast<int>(found.size());
  *curves = Copy(found);
}

// Returns the number of referencing top objects, not just 0 or 1. A null or unresolved sketch
// gives 0.
int DCRV_sk_has_dependents(tag_t sketch) {
  OM_object_t* o = sketch ? TAG_ask_pointer_of_tag(sketch) : nullptr;
  return o ? OM_count_referencing_top_objects(o, Vorn::OM::ObjectClassId) : 0;
}

void DCRV_ask_num_expanded_curves(tag_t reference, int* count) {
  *count = 0;
  // Feature records and face and edge references count as 0 here. A sketch counts its sweepable
  // members, and what remains counts as one curve.
  if (!reference || OfClass(reference, FEATURE_RECORD::ThisClassId) ||
      OfClass(reference, Vorn::FACE_REFERENCEClassId) || OfClass(reference, Vorn::EDGE_REFERENCEClassId))
    return;
  if (IsSketch(reference)) {
    DCRV_ask_num_expanded_skcurves(reference, count);
    return;
  }
  *count = 1;
}

void DCRV_expand_dcurve_ftr_ref(FEATURE_RECORD* record, int* count, tag_t** curves) {
  const std::vector<tag_t> found = record ? CurvesOfFeature(record) : std::vector<tag_t>();
  *count = static_cast<int>(found.size());
  *curves = Copy(found);
}

// Unlike DCRV_expand_dcurve_ftr_ref, this first tests that the record is a curve feature and
// otherwise returns an empty result.
void DCRV_ask_dcurves_of_feature(FEATURE_RECORD* record, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  if (DCRV_is_developed_curve_feature(record)) DCRV_expand_dcurve_ftr_ref(record, count, curves);
}

// With allocate set, the caller receives a new array. Without it, count holds the capacity of the
// caller's array on entry and the number written on return. Face and edge references expand to
// nothing, which is not an error.
int DCRV_expand_curve_ref(tag_t reference, logical allocate, int* count, tag_t** curves) {
  // The capacity has to be read before count is cleared on the next line.
  const int capacity = allocate ? 0 : std::max(0, *count);
  *count = 0;
  std::vector<tag_t> found;
  if (OfClass(reference, FEATURE_RECORD::ThisClassId)) {
    found = CurvesOfFeature(Vorn::OM::TagAs<FEATURE_RECORD>(reference));
  } else if (IsSketch(reference)) {
    found = SketchCurves(reference);
  } else if (reference && !OfClass(reference, Vorn::FACE_REFERENCEClassId) &&
             !OfClass(reference, Vorn::EDGE_REFERENCEClassId)) {
    found.push_back(reference);
  }
  if (allocate) {
    *curves = Copy(found);
    *count = static_cast<int>(found.size());
    return 0;
  }
  // The caller's array: never written past its capacity.
  if (static_cast<int>(found.size()) > capacity || (!found.empty() && !*curves)) return DCRV_ERR_needs_allocation;
  for (size_t i = 0; i < found.size(); ++i) (*curves)[i] = found[i];
  *count = static_cast<int>(found.size());
  return 0;
}

// The parameter class is tested first; the die-design module of the work part is asked only if
// that fails.
int DCRV_is_developed_curve_feature(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms_of_frec(record) : nullptr;
  if (p && OM_is_subclass(p->GetClassId(), Vorn::FEATURE_CURVE_PARMS::ThisClassId)) return 1;
  // A curve feature of the die-design module, when it runs.
  Vorn::Part::DieModuleRoot* die = record ? Vorn::Part::AskDieModuleRoot(CONTEXT_ask_work_part()) : nullptr;
  return die && die->IsCurveFeature(record) ? 1 : 0;
}

void DCRV_ask_feature_of_dcurve(tag_t curve, FEATURE_RECORD** record) {
  *record = nullptr;
  // An occurrence is replaced by its prototype before the links are read; a curve without a
  // prototype is used as it stands.
  const tag_t prototype = curve ? OCC_ask_prototype_of_occ(curve) : 0;
  const tag_t c = prototype ? prototype : curve;
  if (!c || es_dcurve_ask_num_links(c) < 1) return;
  FEATURE_RECORD* r = es_dcurve_ask_link_rec(c, 0);
  // Only link 0 is followed, and its class must be exactly FEATURE_RECORD. Otherwise the curve is
  // reported as having no feature.
  if (r && OM_ask_object_class(r) == FEATURE_RECORD::ThisClassId) *record = r;
}

int DCRV_is_developed_curve(tag_t curve, FEATURE_RECORD** record) {
  FEATURE_RECORD* r = nullptr;
  DCRV_ask_feature_of_dcurve(curve, &r);
  if (record) *record = r;
  return r ? 1 : 0;
}

int DCRV_is_parametric_curve(tag_t curve, FEATURE_RECORD** record) { return DCRV_is_developed_curve(curve, record); }

// Takes the curve by pointer and gives the feature as an entity id, which is 0 when the curve has
// none.
void dcrv_is_developed_curve_fr(const tag_t* curve, tag_t* eid, int* flag) {
  FEATURE_RECORD* r = nullptr;
  *flag = curve ? DCRV_is_developed_curve(*curve, &r) : 0;
  *eid = r ? CM_ask_eid_of_object(r) : 0;
}

void dcrv_is_parametric_curve_fr(const tag_t* curve, tag_t* eid, int* flag) { dcrv_is_developed_curve_fr(curve, eid, flag); }

// Answers 1 for helix and law spline features, and also for a record that is not a curve feature
// at all. Other curve features give 0.
int DCRV_trnsform_parametric_crv(FEATURE_RECORD* record) {
  if (!DCRV_is_developed_curve_feature(record)) return 1;
  const int cls = FREC_ask_parms_of_frec(record)->GetClassId();
  return OM_is_subclass(cls, Vorn::HELIX_feature_parms::ThisClassId) ||
                 OM_is_subclass(cls, Vorn::SPLINE_LAW_feature_parms::ThisClassId)
             ? 1
             : 0;
}

void PROJ_ask_dcurve_refs(FEATURE_RECORD* record, int* count, tag_t** refs) {
  *count = 0;
  *refs = nullptr;
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms_of_frec(record) : nullptr;
  if (!p || !OM_is_subclass(p->GetClassId(), Vorn::PROJ_DCURVE_PARMS::ThisClassId)) return;
  std::vector<tag_t> found;
  // Both attributes go into one array, curves first. With 2 curves and 1 entry in frefs, the
  // curves take indexes 0 and 1 and the frefs entry takes 2.
  for (Vorn::OM::AttributeId att : {Vorn::PROJ_DCURVE_PARMS::curvesAttId, Vorn::PROJ_DCURVE_PARMS::frefsAttId})
    for (int i = 0; i < OM_vask_array_length(p, att); ++i) found.push_back(OM_ask_tag_elem(p, att, i));
  *count = static_cast<int>(found.size());
  *refs = Copy(found);
}

}  // extern "C"
