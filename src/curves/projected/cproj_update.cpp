// The update of a projected curve feature: the settings read from the
// parameters, the inputs expanded, every input projected onto every target,
// the outputs post-processed, stored through the lookup table, finished and
// displayed.

#include <cmath>
#include <vector>

#include "curves/fit/curve_fit_parms.h"
#include "curves/derived/on_surface/dcurve_tools.h"
#include "curves/projected/cproj_feature.h"
#include "curves/projected/cproj_hidden_internal.h"
#include "curves/projected/cproj_internal.h"
#include "curves/projected/cproj_settings.h"
#include "curves/projected/cproj_postprocess.h"
#include "curves/projected/cproj_project.h"
#include "datums/datum_queries.h"
#include "docshape/section.h"
#include "docutil/crv_length.h"
#include "docutil/px.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "drafter/sketch.h"
#include "document/update.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "laws/modl_refit.h"
#include "numerics/scale.h"
#include "reckon/reint.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "visual/display.h"
#include "vorn/CPROJ_angvec_feature_parms.h"
#include "vorn/CPROJ_arclen_feature_parms.h"
#include "vorn/CPROJ_gap.h"
#include "vorn/CPROJ_line_feature_parms.h"
#include "vorn/CPROJ_point_feature_parms.h"
#include "vorn/CPROJ_vector_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using cproj_kit::As;
using cproj_kit::AsTag;
using Vorn::CPROJ_feature_parms;
using Vorn::FEATURE_RECORD;

namespace {

constexpr const char* kUpdateSource = "cproj_update";
constexpr double kDegreesToRadians = Vorn::Math::kRadiansPerDegree;
// The search starts above this number: 10 targets are projected one by one, 11 are searched first.
constexpr int kPrefilterTargets = 10;
// A bit of the feature's algorithm version; features without it go through their targets
// unfiltered.
constexpr int kPrefilterVersionBit = 0x4000;

// CPROJ_get_proj_face returns these as plain integers. kLostFace is a face reference without a
// usable face; ProjectionTarget turns it into kSketchPlane, a value CPROJ_get_proj_face itself
// does not return.
enum TargetClass { kNoTarget = 0, kPlane = 1, kDatumPlane = 2, kFace = 3, kLostFace = 4, kBody = 6, kSketchPlane = 7 };

}  // namespace

namespace cproj_kit {

// The vector of a direction object when it is set, else the stored one.
void CprojVectorOf(tag_t direction, const double stored[3], double out[3]) {
  // The stored numbers serve both when no direction object is set and when its query fails; they
  // overwrite whatever a failed query left in out.
  if (direction && DIRR_ask_direction(direction, out) == 0) return;
  for (int i = 0; i < 3; ++i) out[i] = stored[i];
}

// The output fit of the parameters; sets the re-interpolation for modes 1
// and 2. t is the working tolerance (part units), replaced for mode 3.
void CprojReadFit(CPROJ_feature_parms* p, CPROJ_data_s* data, double* t, ReinterpolationScope* reint) {
  // Taken before mode 3 can replace the tolerance; modes 1 and 2 pass it on with their
  // re-interpolation settings.
  const double reals[2] = {*t, 0.0};
  if (data->out_quintic_type == 2) {
    // Without stored rebuild options the record's defaults stand.
    bc_rebuild_option_data_s rebuild{data->degree, data->segments};
    bc_rebuild_ask_parm(&rebuild, p);
    data->degree = rebuild.degree;
    data->segments = rebuild.segments;
    // Built after the record is read back, so that it carries the stored degree and segment count
    // rather than the defaults.
    const int ints[3] = {4, data->degree, data->segments};
    // The scope object belongs to CPROJ_create_cproj_feature and lives there until the update has
    // returned, so the setting covers the projections.
    reint->Set(ints, reals);
  } else if (data->out_quintic_type == 1) {
    const int ints[3] = {1, 1, 0};
    reint->Set(ints, reals);
  } else if (data->out_quintic_type == 3) {
    const Vorn::Brenfold::CurveFitParms fit(p);
    if (fit.GetIsAdvancedFit()) {
      data->fit_method = fit.GetFitMethod();
      switch (data->fit_method) {
        case 0:
        case 2:
          // These methods have one fixed degree, so minimum and maximum are the same.
          data->minimum_degree = data->degree = fit.GetDegree();
          data->segments = fit.GetSegments();
          break;
        case 1:
          data->minimum_degree = data->degree = fit.GetDegree();
          data->segments = 999;
          break;
        case 3:
          // This is the one method with a degree range: with 3 to 7, minimum_degree becomes 3 and
          // degree 7.
          data->minimum_degree = fit.GetMinimumDegree();
          data->degree = fit.GetMaximumDegree();
          data->segments = fit.GetMaximumSegments();
          break;
        // An unknown method keeps the degrees and segments already in the data.
        default: break;
      }
    } else {
      // Without the advanced fit the values are those of method 1 at degree 3.
      data->fit_method = 1;
      data->minimum_degree = data->degree = 3;
      data->segments = 999;
    }
    // The flags and the tolerance are taken with or without the advanced fit. The new tolerance
    // gets the same factor as the feature's own and replaces it for the rest of the update.
    data->advanced_fit = fit.GetIsAdvancedFit();
    data->align_shape = fit.GetIsAlignShape();
    *t = fit.GetTolerance() * pxsfac[1];
  }
}

// The projection type and its members by the class of the parameters; 0,
// or 674253 for an angle not inside (-90, 90) degrees.
int CprojReadClass(CPROJ_feature_parms* p, CPROJ_data_s* data) {
  if (auto* q = As<Vorn::CPROJ_point_feature_parms>(p)) {
    data->projection_type = CPROJ_toward_point;
    data->proj_entity = q->proj_pnt;
  } else if (auto* q = As<Vorn::CPROJ_vector_feature_parms>(p)) {
    data->projection_type = CPROJ_along_vector;
    data->proj_vector = q->proj_vector;
    // Both the tag and the resolved vector are kept; a direction object that has moved since the
    // last update thereby gives the new vector.
    CprojVectorOf(q->proj_vector, q->proj_vec, data->proj_vec);
    data->nearest_option = q->m_nearestPointOption;
  } else if (auto* q = As<Vorn::CPROJ_angvec_feature_parms>(p)) {
    data->projection_type = CPROJ_angle_to_vector;
    data->proj_vector = q->proj_vector;
    CprojVectorOf(q->proj_vector, q->proj_vec, data->proj_vec);
    // Without an expression the angle is 0.
    const double degrees = q->angle_exp ? EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(q->angle_exp)) : 0.0;
    // The test is negated so that a value that is not a number is refused as well. 89.9 passes; 90
    // and -90 do not.
    if (!(std::fabs(degrees) < 90.0)) return CPROJ_ERR_angle_out_of_range;
    data->angle = degrees * kDegreesToRadians;
  } else if (auto* q = As<Vorn::CPROJ_line_feature_parms>(p)) {
    data->projection_type = CPROJ_toward_line;
    data->proj_entity = q->proj_line;
  } else if (auto* q = As<Vorn::CPROJ_arclen_feature_parms>(p)) {
    data->projection_type = CPROJ_equal_arc_length;
    data->arcl_opt = q->arcl_opt;
    data->proj_entity = q->proj_pnt;
    data->proj_vector = q->proj_vector;
    CprojVectorOf(q->proj_vector, q->proj_vec, data->proj_vec);
    data->x_vector = q->x_vector;
    CprojVectorOf(q->x_vector, q->xvec, data->xvec);
  } else if (cproj_kit::IsHidden(p)) {
    data->projection_type = CPROJ_hidden_normal;
  } else {
    data->projection_type = CPROJ_along_face_normals;
  }
  return 0;
}

// The bounding-box prefilter of a vector projection with many targets: on
// when the search succeeds with a non-empty set.
bool CprojPrefilter(FEATURE_RECORD* frec, const CPROJ_data_s& data, const std::vector<tag_t>& inputs,
                    const std::vector<tag_t>& targets, CPROJ_tag_set* set) {
  if (data.projection_type != CPROJ_along_vector || static_cast<int>(targets.size()) <= kPrefilterTargets) return false;
  // Without a feature record the version counts as having the bit.
  const int version = frec ? FREC_ask_algorithm_version(frec) : kPrefilterVersionBit;
  if (!(version & kPrefilterVersionBit)) return false;
  // Zero tags are dropped for the search alone; the update walks the original list and skips them
  // itself.
  std::vector<tag_t> live;
  for (tag_t t : targets)
    if (t) live.push_back(t);
  // An empty result turns the filter off, so the targets are tried in full instead of being passed
  // over.
  return CPROJ_find_frefs_using_bbox(static_cast<int>(inputs.size()), inputs.data(), static_cast<int>(live.size()),
                                     live.data(), data.proj_vec, *set) == 0 &&
         !set->empty();
}

// One input projected onto one target into the set; 0 or the routine's code.
int CprojProjectInput(FEATURE_RECORD* frec, tag_t input, tag_t target, CPROJ_data_s* data, double t,
                      Vorn::OM::Set* set, int* count) {
  int code = 0;
  *count = 0;
  // An edge reference is projected through a curve obtained for it. That curve is temporary and is
  // logged for deletion once the projection has read it, whether or not the projection succeeded.
  if (auto* eref = AsTag<Vorn::EDGE_REFERENCE>(input)) {
    tag_t curve = 0;
    EREF_ask_good_cv_of_eref(eref, frec, true, &curve);
    // An edge that yields no curve counts as nothing projected, not as a failure.
    if (!curve) return 0;
    CPROJ_proj_curve(curve, target, data, t, set, count, &code);
    UPDATE_log_entity_to_delete(curve);
    return code;
  }
  // Points and curves take different routines; an input of another type leaves the count and the
  // code at 0.
  const int type = RM_ask_entity_type(input);
  if (type == 2) CPROJ_proj_point(input, target, data, set, count, &code);
  else if (type == 3 || type == 5 || type == 6 || type == 9) CPROJ_proj_curve(input, target, data, t, set, count, &code);
  return code;
}

}  // namespace cproj_kit

namespace {

using cproj_kit::CprojPrefilter;
using cproj_kit::CprojProjectInput;
using cproj_kit::CprojReadClass;
using cproj_kit::CprojReadFit;
using cproj_kit::OutputSet;
using cproj_kit::ReinterpolationScope;

void CprojStoreGapsOfUpdate(CPROJ_feature_parms* p, const CPROJ_data_s& data, const std::vector<tag_t>& trace,
                            const std::vector<CPROJ_project_curve_s>& nearest,
                            std::vector<CPROJ_project_curve_s>* result) {
  std::vector<CPROJ_gap_info_s> gaps;
  // The gap search takes settings it may change, so it works on a copy and the update's own stay
  // as they are.
  CPROJ_data_s settings = data;
  // If the search fails, the gaps already stored on the parameters are left alone.
  if (CPROJ_get_all_gaps_from_projected_curves(p->section, &settings, trace, nearest, gaps) != 0) return;
  if (data.gap_option) {
    // The general tolerance applies unless the parameters carry one of their own.
    double tolerance = srfc1[0];
    double own = 0.0;
    if (p->ask_distance_tolerance_if_exists(&own)) tolerance = own;
    std::vector<CPROJ_project_curve_s> bridges;
    CPROJ_fill_gaps(gaps, data.bridged_gap_size, tolerance, bridges);
    // Bridges join the result and are thus stored as outputs along with the projected curves.
    for (const CPROJ_project_curve_s& b : bridges) result->push_back(b);
  }
  // The gaps are recorded whether or not they were bridged.
  CPROJ_store_gaps(p, gaps);
}

// The update's steps after the settings; the code that ends it.
int CprojUpdate(CPROJ_feature_parms* parms, FEATURE_RECORD* frec, CPROJ_data_s* data, double t) {
  int n = 0;
  Vorn::PoolArray<tag_t> expanded;
  CPROJ_expand_curve_refs(frec, &n, expanded.out());
  const std::vector<tag_t> inputs(expanded.get(), expanded.get() + n);
  // The reference point comes from the expanded inputs, before the projections are handed the
  // data.
  CPROJ_evaluate_ref_point(inputs.data(), n, data);
  const std::vector<tag_t> targets = cproj_kit::Tags(parms, CPROJ_feature_parms::facesAttId);
  // An equal arc length projection runs once, with the first target; the others run once per
  // target. Three faces mean three rounds for a vector projection but one here.
  const int loops = data->projection_type == CPROJ_equal_arc_length ? (targets.empty() ? 0 : 1)
                                                                    : static_cast<int>(targets.size());
  CPROJ_tag_set prefilter;
  const bool filtered = CprojPrefilter(frec, *data, inputs, targets, &prefilter);
  data->distance_tolerance_factor = 0.0;
  data->angle_tolerance_factor = 0.0;
  // By now t may be the fit tolerance that CprojReadFit put in place of the feature's own.
  data->distance_tolerance = t;
  data->angular_tolerance = parms->m_angularTol;

  // Curves and points are kept apart because the nearest option handles them with different
  // routines and the gap search takes curves alone.
  std::vector<CPROJ_project_curve_s> curves, points;
  // Until the outputs are stored nothing else holds what the projections
  // made: a failure on the way, returned or raised, takes it along.
  struct Made {
    std::vector<tag_t> tags;
    bool stored = false;
    ~Made() {
      if (!stored)
        for (tag_t t : tags) UPDATE_log_entity_to_delete(t);
    }
  } made_here;
  int total = 0;
  for (int i = 0; i < loops; ++i) {
    const tag_t target = targets[i];
    if (!target) continue;
    // A copy of the set goes in, so the search result stays unchanged for the targets that follow.
    if (filtered && CPROJ_can_bypass_fref(CPROJ_tag_set(prefilter), target)) continue;
    for (tag_t input : inputs) {
      // A fresh set for each pair ties every new object to the target and input that made it.
      OutputSet out;
      int k = 0;
      int code = CprojProjectInput(frec, input, target, data, t, out.set, &k);
      const std::vector<tag_t> made = out.Tags();
      // Recorded before the code is checked, so that objects made by a projection that then failed
      // are logged for deletion too.
      made_here.tags.insert(made_here.tags.end(), made.begin(), made.end());
      // The first failure ends the update. A missed target gets its own code when there were
      // several targets to hit.
      if (code != 0) return code == CPROJ_ERR_no_pierce && loops > 1 ? CPROJ_ERR_no_pierce_on_targets : code;
      if (k > 0)
        for (tag_t m : made)
          (RM_ask_entity_type(m) == 2 ? points : curves).push_back(CPROJ_project_curve_s{target, input, m});
      // Counted before the nearest option thins out the curves; the check for no output further
      // down uses this number.
      total += k;
    }
  }

  std::vector<tag_t> trace;
  std::vector<CPROJ_project_curve_s> nearest;
  if (data->projection_type == CPROJ_along_vector && data->nearest_option) {
    // With a multiplicity of 2 curves on both sides are kept and only duplicates go; otherwise the
    // projection vector decides which side is dropped.
    if (data->multiplicity == 2) CPROJ_remove_duplicated_projected_curves(curves, true);
    else CPROJ_remove_curves_in_wrong_side(curves, data->proj_vec);
    // Collected from the curves that are left, before the nearest curves are made. The gap search
    // still needs them, so they are deleted only after the store.
    CPROJ_get_trace_curves(curves, trace);
    CPROJ_create_nearest_curves(curves, data, nearest);
  } else {
    // Without the nearest option the projected curves pass through unchanged and the trace list
    // stays empty.
    nearest = curves;
  }
  // A separate list, because bridges and points are added to the result while the gap search reads
  // the nearest curves.
  std::vector<CPROJ_project_curve_s> result = nearest;
  // Run before the points are added, so the result holds curves first, then bridges, then points.
  CprojStoreGapsOfUpdate(parms, *data, trace, nearest, &result);
  if (data->projection_type == CPROJ_along_vector && data->nearest_option) {
    std::vector<CPROJ_project_curve_s> nearest_points;
    CPROJ_create_nearest_points(points, data, nearest_points);
    for (const CPROJ_project_curve_s& p : nearest_points) result.push_back(p);
  } else {
    for (const CPROJ_project_curve_s& p : points) result.push_back(p);
  }
  // Entries are filed anew (the join of the last update emptied the table);
  // a hidden projection keeps its entries and gives their outputs the new
  // geometry. Outputs keep their tags through their labels.
  const bool first = OM_vask_array_length(parms, CPROJ_feature_parms::lookup_tableAttId) == 0;
  made_here.stored = true;  // the store files them (or the update's clean-up takes them)
  const int stored = CPROJ_store_output_curves(frec, FREC_ask_parms(frec), first, result);
  // The trace curves were helpers and must go even when the store failed, which is why its code is
  // looked at afterwards.
  for (tag_t curve : trace) UPDATE_log_entity_to_delete(curve);
  if (stored != 0) return stored;
  // Reached after the store, so an update that projected nothing has already filed its empty
  // result when it reports this code.
  if (total == 0) return CPROJ_ERR_no_output;
  // Mode 2 comes from a hidden projection alone. If the single spline fails, the display is
  // skipped.
  if (CPROJ_ask_output_type(frec) == 2)
    if (const int code = CPROJ_create_in_single_spline(frec)) return code;
  // Joining empties the lookup table, whose entries a hidden projection has to keep for its next
  // update.
  if (!cproj_kit::IsHidden(parms)) CPROJ_join_output_curves(frec);
  CPROJ_display_cproj_feature(frec);
  return 0;
}

// This and the next function ignore whatever the set passes them; CPROJ_create_b2tree_set installs
// them as its first and second callback.
int CprojAnswerZero() { return 0; }
int CprojAnswerOne() { return 1; }

// Plane data of a datum plane entity: its point and direction.
bool CprojDatumPlaneData(tag_t plane, double data[6]) {
  // The point fills the first three numbers and the direction the last three. A failure may leave
  // the array half written, so callers read into a local array and copy on success.
  return DPLANE_ask_point(plane, data) == 0 && DPLANE_ask_direction(plane, data + 3) == 0;
}

}  // namespace

extern "C" {

Vorn::OM::Set* CPROJ_create_b2tree_set(void) {
  const OM_set_callback_t first{reinterpret_cast<void*>(&CprojAnswerZero), nullptr};
  const OM_set_callback_t second{reinterpret_cast<void*>(&CprojAnswerOne), nullptr};
  return OM_create_b2tree_set(nullptr, &first, &second);
}

int CPROJ_get_proj_face(tag_t target, int* kernel_tag, tag_t* plane, double plane_data[6], int* ifail) {
  // Cleared first, so the caller can tell from a zero that the target had no kernel tag or no
  // plane. plane_data is written for planes alone and otherwise keeps the caller's values.
  if (kernel_tag) *kernel_tag = 0;
  if (plane) *plane = 0;
  if (ifail) *ifail = 0;
  OM_object_t* o = target ? TAG_ask_pointer_of_tag(target) : nullptr;
  if (!o) return kNoTarget;
  const int bref = OM_ask_class_id_of_name("Vorn::BREF");
  if (bref && OM_is_subclass(OM_ask_object_class(o), bref)) {
    if (kernel_tag) *kernel_tag = BREF_ask_kvtag_of_bref(o);
    return kBody;
  }
  if (auto* fref = As<Vorn::FACE_REFERENCE>(o)) {
    tag_t datum = 0;
    // A reference to a datum plane has to be sorted out before the kernel face is asked for, so
    // that it is projected onto as a plane.
    if (DATUM_is_a_datum_fref(fref, &datum) && datum && DPLANE_is_dplane(datum)) {
      double d[6];
      // Reported as a lost face, which lets the active sketch's plane stand in. A plane given
      // directly whose data cannot be read ends as kNoTarget below, without that replacement.
      if (!CprojDatumPlaneData(datum, d)) return kLostFace;
      if (plane) *plane = datum;
      if (plane_data)
        for (int i = 0; i < 6; ++i) plane_data[i] = d[i];
      return kDatumPlane;
    }
    int face = 0, body = 0;
    FREF_ask_face_on_top_target(fref, &face, &body);
    if (!face) return kLostFace;
    if (kernel_tag) *kernel_tag = face;
    return kFace;
  }
  if (cproj_kit::IsPlane(target) || DPLANE_is_dplane(target)) {
    double d[6];
    // The two kinds of plane have different queries, but both fill the point first and the
    // direction from the fourth number on.
    const bool known = DPLANE_is_dplane(target) ? CprojDatumPlaneData(target, d)
                                                : ES_ask_plane_data(target, d, d + 3) == 0;
    if (!known) return kNoTarget;
    if (plane) *plane = target;
    if (plane_data)
      for (int i = 0; i < 6; ++i) plane_data[i] = d[i];
    return DPLANE_is_dplane(target) ? kDatumPlane : kPlane;
  }
  return kNoTarget;
}

// The plane of the active sketch: its origin and normal (part units); false
// without an active sketch.
static bool CprojActiveSketchPlane(double plane_data[6]) {
  const tag_t sketch = SKET_ask_active_sketch();
  double m[16];
  if (!sketch || SKET_ask_sketch_matrix(sketch, m) != 0) return false;
  // Rows X, Y, Z with the origin as the fourth column.
  const double origin[3] = {m[3], m[7], m[11]}, normal[3] = {m[8], m[9], m[10]};
  for (int i = 0; i < 3; ++i) plane_data[i] = origin[i], plane_data[3 + i] = normal[i];
  return true;
}

// What the target is, for the projection of one input (counts and codes
// reset first); kNoTarget when there is nothing to project onto or the
// target failed. Without a target, or for a face reference that lost its
// face, the active sketch's plane stands in (nothing without one).
static int ProjectionTarget(tag_t target, int* k, tag_t* plane, double plane_data[6], int* count, int* ifail) {
  // Reset before the target is looked at, so that an early return still reports nothing made and
  // no error.
  if (count) *count = 0;
  if (ifail) *ifail = 0;
  const int kind = target ? CPROJ_get_proj_face(target, k, plane, plane_data, ifail) : kNoTarget;
  if (ifail && *ifail) return kNoTarget;
  if (!target || kind == kLostFace) return CprojActiveSketchPlane(plane_data) ? kSketchPlane : kNoTarget;
  return kind;
}

void CPROJ_proj_curve(tag_t curve, tag_t target, CPROJ_data_s* data, double tolerance, Vorn::OM::Set* output,
                      int* count, int* ifail) {
  int k = 0;
  tag_t plane = 0;
  // Starts as the XY plane through the origin, so the array is defined even if the target gives no
  // plane.
  double plane_data[6] = {0, 0, 0, 0, 0, 1};
  const int kind = ProjectionTarget(target, &k, &plane, plane_data, count, ifail);
  if (((kind == kPlane || kind == kDatumPlane) && plane) || kind == kSketchPlane) {
    CPROJ_create_curves_plane(&curve, plane_data, &tolerance, data, output, count);
  } else if (kind == kFace && data && data->projection_type == CPROJ_hidden_normal) {
    // A hidden projection treats the face as a plane. Where none can be found for it, nothing is
    // made and the code stays 0.
    if (cproj_hidden_face_plane(k, plane_data)) CPROJ_create_curves_plane(&curve, plane_data, &tolerance, data, output, count);
  } else if (kind == kFace) {
    // The routine wants an entity tag, not the kernel tag. If the kernel face has none, the face
    // reference is asked instead.
    tag_t face = pxlook(k);
    if (!face)
      if (auto* fref = AsTag<Vorn::FACE_REFERENCE>(target)) face = ASSO_ask_wb_eid_of_fref(fref);
    // The face and body routines return a code that is passed on; the plane routine returns none,
    // so there the code stays as ProjectionTarget left it.
    const int code = CPROJ_create_curves_face(&curve, &face, &tolerance, data, output, count);
    if (ifail) *ifail = code;
  } else if (kind == kBody && k) {
    const tag_t body = pxlook(k);
    const int code = CPROJ_create_curves_body(&curve, &body, &tolerance, data, output, count);
    if (ifail) *ifail = code;
  }
}

void CPROJ_proj_point(tag_t point, tag_t target, CPROJ_data_s* data, Vorn::OM::Set* output, int* count,
                      int* ifail) {
  int k = 0;
  tag_t plane = 0;
  double plane_data[6] = {0, 0, 0, 0, 0, 1};
  // Targets are sorted as for curves, but the creation routines give no code here, so ifail holds
  // what ProjectionTarget set. The face routine takes the kernel tag directly.
  const int kind = ProjectionTarget(target, &k, &plane, plane_data, count, ifail);
  if (((kind == kPlane || kind == kDatumPlane) && plane) || kind == kSketchPlane)
    CPROJ_create_points_plane(point, plane_data, data, output, count);
  else if (kind == kFace && data && data->projection_type == CPROJ_hidden_normal) {
    if (cproj_hidden_face_plane(k, plane_data)) CPROJ_create_points_plane(point, plane_data, data, output, count);
  } else if (kind == kFace) CPROJ_create_points_face(point, k, data, output, count);
  else if (kind == kBody) CPROJ_create_points_body(point, pxlook(k), data, output, count);
}

void CPROJ_expand_curve_refs(FEATURE_RECORD* frec, int* count, tag_t** curves) {
  std::vector<tag_t> out;
  CPROJ_feature_parms* p = cproj_kit::ParmsOf(frec);
  // Keeps the order of first appearance and drops repeats: 5, 8, 5 becomes 5, 8. Without it an
  // edge shared by two chosen faces would be projected twice.
  auto add = [&](tag_t t) {
    for (tag_t have : out)
      if (have == t) return;
    out.push_back(t);
  };
  if (p && p->section) {
    int n = 0;
    Vorn::PoolArray<tag_t> refs;
    CPROJ_ask_curve_refs(frec, &n, refs.out());
    // The section's curves are taken as they come, without the expansion and the check for repeats
    // of the stored list.
    out.assign(refs.get(), refs.get() + n);
  } else if (p) {
    for (tag_t t : cproj_kit::Tags(p, CPROJ_feature_parms::curvesAttId)) {
      if (!t) continue;
      // A face stands for its edges. Those without an existing edge reference are left out, as is
      // a face no longer found on the top target.
      if (auto* fref = AsTag<Vorn::FACE_REFERENCE>(t)) {
        int face = 0, body = 0;
        FREF_ask_face_on_top_target(fref, &face, &body);
        int n = 0;
        Vorn::KernelArray<int> edges;
        if (face && VX_FACE_ask_edges(face, &n, edges.out()) == 0)
          for (int k = 0; k < n; ++k)
            if (Vorn::EDGE_REFERENCE* eref = EREF_find_eref_of_edge(edges[k])) add(eref->GetTag());
      } else if (auto* eref = AsTag<Vorn::EDGE_REFERENCE>(t)) {
        int edge = 0, body = 0;
        EREF_ask_edge_on_top_target(eref, &edge, &body);
        // The reference itself is kept, not the edge; it is dropped if its edge is gone from the
        // top target.
        if (edge) add(t);
      } else {
        const int type = RM_ask_entity_type(t);
        if (type != 2 && type != 3 && type != 5 && type != 6 && type != 9 && type != 134 && type != 205) continue;
        FEATURE_RECORD* maker = nullptr;
        DCRV_ask_feature_of_dcurve(t, &maker);
        // Curves this feature made itself are skipped, otherwise an update would project its own
        // output.
        if (maker == frec) continue;
        int n = 0;
        Vorn::PoolArray<tag_t> expanded;
        // A curve whose expansion fails adds nothing, and the remaining references are still
        // expanded.
        if (DCRV_expand_curve_ref(t, true, &n, expanded.out()) == 0)
          for (int k = 0; k < n; ++k) add(expanded[k]);
      }
    }
  }
  cproj_kit::HandOut(out, count, curves);
}

void CPROJ_display_cproj_feature(FEATURE_RECORD* frec) {
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  CPROJ_ask_developed_curves(frec, &n, curves.out());
  for (int i = 0; i < n; ++i)
    if (curves[i]) DSS_REGEN_regen_object(curves[i]);
}

void CPROJ_create_cproj_feature(CPROJ_feature_parms* parms, FEATURE_RECORD* frec, int* ifail) {
  int code = 0;
  if (!parms) {
    if (ifail) *ifail = CPROJ_ERR_no_parms;
    return;
  }
  CPROJ_data_s data;
  // The defaults must come first: CprojReadFit and CprojReadClass fill in only the members that
  // their mode or class uses.
  CPROJ_init_data(&data);
  double t = parms->tol * pxsfac[1];
  data.algorithm_version = parms->algorithm_version;
  // Values outside 1 to 3 become 0: 2 is kept, 5 is not.
  data.join_type = parms->join_type >= 1 && parms->join_type <= 3 ? parms->join_type : 0;
  data.multiplicity = parms->multiplicity;
  data.out_quintic_type = parms->out_quintic_type;
  data.gap_option = parms->m_gapOption;
  data.bridged_gap_size = parms->m_bridgedGapSize;
  // Declared here rather than in CprojReadFit so that it outlives both the settings step and the
  // update.
  ReinterpolationScope reint;
  CprojReadFit(parms, &data, &t, &reint);
  code = CprojReadClass(parms, &data);
  // The update starts only when the class was read without error; a refused angle ends here before
  // anything is projected.
  if (code == 0) code = CprojUpdate(parms, frec, &data, t);
  if (ifail) *ifail = code;
}

}  // extern "C"

void CPROJ_store_gaps(CPROJ_feature_parms* parms, const std::vector<CPROJ_gap_info_s>& gaps) {
  if (!parms) return;
  const Vorn::OM::AttributeId list = CPROJ_feature_parms::m_gapsAttId;
  // The old gaps go with the list that owned them.
  std::vector<OM_object_t*> old;
  // The pointers are gathered while the list still holds them, and the objects are deleted after
  // it has been emptied, so the list never refers to a deleted gap.
  for (int i = 0, n = OM_vask_array_length(parms, list); i < n; ++i) old.push_back(OM_ask_pointer_elem(parms, list, i));
  if (!old.empty()) parms->SetGapsCount(0);
  for (OM_object_t* o : old)
    if (o) OM_delete_object(o);
  parms->SetGapsCount(static_cast<int>(gaps.size()));
  for (size_t i = 0; i < gaps.size(); ++i) {
    const CPROJ_gap_info_s& g = gaps[i];
    auto* gap = static_cast<Vorn::CPROJ_gap*>(OM_create_object(Vorn::CPROJ_gap::ThisClassId));
    // A gap that cannot be created leaves its place in the list unset; later gaps keep their own
    // positions.
    if (!gap) continue;
    double centre[3];
    gap->SetStartCurveIndex(g.start.index);
    // The centre is set when the curve gives a midpoint; otherwise the gap keeps the value it was
    // created with.
    if (CRV_get_midpoint_of_curve(g.start.curve.output_curve, centre) == 0)
      gap->SetStartCurveCenter(Vorn::Math::Point3{centre[0], centre[1], centre[2]});
    gap->SetEndCurveIndex(g.end.index);
    if (CRV_get_midpoint_of_curve(g.end.curve.output_curve, centre) == 0)
      gap->SetEndCurveCenter(Vorn::Math::Point3{centre[0], centre[1], centre[2]});
    gap->SetStartPoint(g.start_point);
    gap->SetEndPoint(g.end_point);
    gap->SetDistance(g.distance);
    // From here the list holds the gap, and the next call deletes it.
    parms->SetGap(static_cast<int>(i), gap);
  }
}
