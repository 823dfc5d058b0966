// The transition region of a sheet deformation as morphing data, and the
// damping of displacement vectors in a box region.

#include <algorithm>
#include <cstring>
#include <utility>

#include "arc_splines/arc_spline_curve_edits.h"
#include "arc_splines/arc_spline_planar_curves.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_tols.h"
#include "curve_samples/optcrv_turn.h"
#include "curve_samples/optcrv_utils_offset.h"
#include "docutil/bcurve_read.h"
#include "foundry/error_kit.h"
#include "curve_samples/optcrv_utils_entities.h"
#include "numerics/arcmove.h"
#include "numerics/layouts.h"
#include "numerics/mtx4.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "reckon/ffd_boxes.h"
#include "sheets/asc/asc.h"
#include "sheets/asc/asc_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace asc_morphing {

namespace M = Vorn::Math;
using asc_detail::AscFail;

// One planar boundary: the planar curve, its record and sample.
struct Boundary {
  // Owns all three. To keep the curve beyond this object, exchange the field for 0, as the last
  // function of this file does; otherwise it is deleted here.
  tag_t curve = 0;
  OZ_CURVE_struct_s* record = nullptr;
  curvsamp_s* sample = nullptr;
  ~Boundary() {
    OPTCRV_curvsamp_free(sample, 0);
    evcrvf(record);
    EVM_free_wb_curve(&curve);
  }
};

// The defaults describe the xy plane through the origin, the frame in which Orient reads the
// turning sense and Offset takes its normal.
const double kOrigin[3] = {0, 0, 0}, kReference[3] = {0, 1, 0}, kNormal[3] = {0, 0, 1};

// Closed and counter-clockwise, reversed when clockwise.
void Orient(const double* tolerances, Boundary* b, const char* open_text, const char* reverse_text) {
  // The turning query also fills in closed, so it has to run before the test. An open curve is an
  // error here, whatever its sense.
  int closed = 0;
  const bool ccw = OPTCRV_curvsamp_ask_is_ccw_xy(b->sample, 0, &closed);
  if (!closed) AscFail(__LINE__, open_text);
  if (ccw) return;
  // Record and sample go in by address and may be replaced, so pointers taken from the boundary
  // earlier must not be used afterwards. A missing sample counts as a failure even when the status
  // is good.
  if (ARC_SPLINE_reverse_curve_and_sample(1, tolerances, b->curve, &b->record, &b->sample) > 0 || !b->sample)
    AscFail(__LINE__, reverse_text);
}

void Planar(const double* tols5, tag_t curve, Boundary* b, const double* reference = kReference,
            const double* normal = kNormal, MTX4_s* to_abs = nullptr) {
  // The matrices land in these locals and are dropped unless the caller passes to_abs.
  MTX4_s abs{}, sec{};
  ARC_SPLINE_ask_discrete_curve_in_plane(curve, kOrigin, reference, normal, 3, 101, tols5, &b->sample, &b->record,
                                         &b->curve, to_abs ? to_abs : &abs, &sec);
  // Success is judged by the three results, all of which the later steps rely on.
  if (!b->sample || !b->record || !b->curve)
    AscFail(__LINE__, "The 1st call to ARC_SPLINE_ask_discrete_curve_in_plane failed.");
}

// The other boundary offset in the plane by the signed offset.
void Offset(const double* tolerances, const double* tols5, const Boundary& from, double offset, bool inner,
            Boundary* b) {
  // The sign of the offset has a meaning only if the source boundary has been through Orient
  // first, since a curve running the other way would swap inside and outside.
  const M::Vector3 normal{0, 0, 1};
  int failed = 0;
  // The offset reads five tolerance entries: the sampling vector, not the
  // caller's pair.
  OPTCRV_offset_curve_2d(0, from.curve, &normal, offset, tols5, &b->curve, &failed);
  if (failed || !b->curve) AscFail(__LINE__, "The call to OPTCRV_offset_curve_2d failed.");
  b->record = evcrvu(b->curve);
  // If no record could be read the sample stays null, so the test below covers both failures.
  if (b->record) OPTCRV_ask_discrete_curv_with_post_process(b->record, 0, 1, 1, 0, 1, tols5, &b->sample);
  if (!b->sample) AscFail(__LINE__, "The 2nd call to OPTCRV_ask_discrete_curv_with_post_process failed.");
  if (!OPTCRV_curvsamp_is_periodic(b->sample, 0, tols5)) {
    if (inner) AscFail(__LINE__, "The discretization polygon of c1 is not closed.");
    ERROR_raise("asc", __LINE__, asc_detail::kAscFailed, "%s", "");
  }
  // The offset curve's sense is checked anew rather than taken over from its source, so both
  // boundaries end up counter-clockwise.
  Orient(tolerances, b,
         inner ? "The c1 curve was found open and is expected closed." : "The c2 curve was found open and is expected closed.",
         inner ? "The 1st call to ARC_SPLINE_reverse_curve_and_sample failed."
               : "The 2nd call to ARC_SPLINE_reverse_curve_and_sample failed.");
}

// The sample's points as a new pool array.
M::Point3* TakePoints(const curvsamp_s* s, int* count) {
  *count = s->last + 1;
  // The boundary frees its sample when it goes out of scope, so the points have to be copied. The
  // field last is an index: a last of 100 means 101 points. The array belongs to the caller.
  auto* pts = static_cast<M::Point3*>(SM_alloc(sizeof(M::Point3) * *count));
  std::copy(s->points, s->points + *count, pts);
  return pts;
}

// Fills the record in one of two forms. Without curves the region lies between the two boxes and
// region_kind is 0. With at least one curve it lies between two closed planar curves, region_kind
// is 1 and the boxes are not read. The offset matters only when exactly one curve is given.
void Fill(const double* tolerances, const double inner_box[6], const double outer_box[6], tag_t inner,
          tag_t outer, double offset, EVM_trivariate_local_morphing_data_s* data) {
  if (!inner && !outer) {
    data->region_kind = 0;
    std::copy(inner_box, inner_box + 6, data->inner_box);
    std::copy(outer_box, outer_box + 6, data->outer_box);
    // This call produces the vertices and vectors that the edge call below reads, so the two
    // cannot change places.
    if (FFD_ask_vertices_of_box_ordered_wrt_x(tolerances[0], inner_box, outer_box, data->vertices, data->vectors))
      AscFail(__LINE__, "The offset distance for the transition region definition is too small.");
    FFD_ask_edges_of_box_ordered_wrt_x(inner_box, data->vertices, data->vectors, data->edge_start, data->edge_end,
                                       data->edge_dirs, data->edge_lengths);
    return;
  }
  // The first two entries are set here and OPTCRV_ask_tols fills in the rest, so it must run
  // before the vector is used.
  double tols5[5] = {tolerances[0], 2.4, 0, 0, 0};
  OPTCRV_ask_tols(5, tols5);
  Boundary b1, b2;
  if (inner) {
    Planar(tols5, inner, &b1);
    Orient(tolerances, &b1, "The c1 curve was found open and is expected closed.",
           "The 2nd call to ARC_SPLINE_reverse_curve_and_sample failed.");
  }
  if (outer) {
    Planar(tols5, outer, &b2);
    Orient(tolerances, &b2, "The c2 curve was found open and is expected closed.",
           "The 2nd call to ARC_SPLINE_reverse_curve_and_sample failed.");
  }
  // The missing boundary is derived from the one given, which is why both given curves are read
  // and oriented first. With an offset of 10, the inner curve is the outer one offset by +10, and
  // the outer curve is the inner one offset by -10. The early return above ensures that one of
  // them exists.
  if (!inner) Offset(tolerances, tols5, b2, offset, true, &b1);
  if (!outer) Offset(tolerances, tols5, b1, -offset, false, &b2);
  int failure = 0;
  // The new tags are written straight into the record, so Release can find the first one if the
  // second conversion fails.
  pxcutc(b1.curve, &data->inner_curve, &failure);
  if (failure) AscFail(__LINE__, "The 1st call to pxcutc failed.");
  pxcutc(b2.curve, &data->outer_curve, &failure);
  if (failure) AscFail(__LINE__, "The 2nd call to pxcutc failed.");
  data->region_kind = 1;
  data->inner_points = TakePoints(b1.sample, &data->inner_count);
  data->outer_points = TakePoints(b2.sample, &data->outer_count);
}

// Releases the record and the kernel curves it names.
void Release(EVM_trivariate_local_morphing_data_s* data) {
  // The tags are read from the record, so the curves have to be deleted before the record itself
  // is freed.
  Vorn::DeleteScratchEntity(data->inner_curve);
  Vorn::DeleteScratchEntity(data->outer_curve);
  EVM_free_trivariate_local_morphing_data(data);
}

}  // namespace asc_morphing

extern "C" {

// Returns 0 with the record filled and owned by the caller, or 1 with everything in it released.
// Passing 0 for both curves selects the box form.
int ASC_prepare_trivariate_local_morphing_data(const double* tolerances, int kind, double parameter,
                                               const double inner_box[6], const double outer_box[6],
                                               tag_t inner_curve, tag_t outer_curve, double offset,
                                               EVM_trivariate_local_morphing_data_s* data) {
  using namespace asc_morphing;
  // Done before anything can fail, because the failure path below hands the record to Release
  // whatever state it is in.
  EVM_init_trivariate_local_morphing_data(data);
  const int rc = Vorn::Error::firewall("asc", __LINE__, [&]() -> int {
    data->distance_tol = tolerances[0];
    data->second_tol = tolerances[1];
    // A looser companion to the distance tolerance: 0.01 gives 0.012.
    data->coarse_tol = 1.2 * tolerances[0];
    // The inner catch reports the exact cause raised in Fill. The outer body then raises its own
    // text, so both the cause and the failed step are reported.
    const int step = Vorn::Error::firewall("asc", __LINE__, [&]() -> int {
      Fill(tolerances, inner_box, outer_box, inner_curve, outer_curve, offset, data);
      return 0;
    });
    if (step > 0) AscFail(__LINE__, "The call to  ASC__prepare_trivariate_local_morphing_data failed.");
    data->function_kind = kind;
    data->function_parameter = parameter;
    return 0;
  });
  if (rc != 0) {
    Release(data);
    return 1;
  }
  return 0;
}

// Scales the displacement vectors in place by the transition function of each point's distance
// between the boxes. Returns 2 for boxes that are not concentric, and 1 both for an inner box not
// inside the outer one and for a failure during the work. After such a failure at one point, the
// vectors before it are already scaled.
int ASC_extrapolate_displacement_vecs_with_boxes(const double* tolerances, const double inner_box[6],
                                                 const double outer_box[6], int kind, double parameter, int n,
                                                 const Vorn::Math::Point3* points, Vorn::Math::Vector3* vectors) {
  using namespace asc_morphing;
  // Nothing to work on counts as success and leaves the vectors unchanged.
  if (n < 1 || !points || !vectors || !inner_box || !outer_box) return 0;
  if (!FFD_ask_is_box_inside_other_3d(tolerances[0], outer_box, inner_box)) return 1;
  if (!FFD_ask_are_two_boxes_concentric(tolerances[0], inner_box, outer_box)) return 2;
  EVM_trivariate_local_morphing_data_s data{};
  const int rc = Vorn::Error::firewall("asc", __LINE__, [&]() -> int {
    // The two zero tags select the box form, in which the offset of 0.0 is not read.
    if (ASC_prepare_trivariate_local_morphing_data(tolerances, kind, parameter, inner_box, outer_box, 0, 0, 0.0,
                                                   &data) != 0)
      AscFail(__LINE__, "The call to ASC_prepare_trivariate_local_morphing_data failed.");
    // The search state lives outside the loop, so what the query for one point leaves in it is
    // there for the next.
    FFD_region_search_s state{{3, 3}, {-1, -1, -1}};
    for (int i = 0; i < n; ++i) {
      double d = 0.0;
      const double p[3] = {points[i].x, points[i].y, points[i].z};
      if (FFD_reduce_to_normalized_dist_pt_3d_with_boxes(&data, p, &state, &d) != 0)
        AscFail(__LINE__, "The call to FFD_reduce_to_normalized_dist_pt_3d_with_boxes failed.");
      // A normalized distance of practically zero means no damping, so the vector keeps its full
      // length and the function is not evaluated.
      if (d <= 1e-10) continue;
      double f = 0.0, f1 = 0.0, f2 = 0.0;
      if (FFD_eval_transition_function(kind, parameter, d, 0, &f, &f1, &f2) != 0)
        AscFail(__LINE__, "The call to FFD_eval_transition_function failed.");
      // With f at 0.25 the vector (4, 0, 8) becomes (1, 0, 2): the direction stays and only the
      // length changes.
      vectors[i] = {vectors[i].x * f, vectors[i].y * f, vectors[i].z * f};
    }
    return 0;
  });
  Release(&data);
  return rc != 0 ? 1 : 0;
}

// Builds both planar boundaries, deriving a missing one by the offset, then asks whether they can
// be replaced by boxes. Returns 1 when neither curve is given. On success the caller owns the two
// planar curves.
int ASC_cre_offset_boundary_of_transition_region(const double* tolerances, int body,
                                                  const Vorn::Math::Vector3* direction, tag_t inner_curve,
                                                  tag_t outer_curve, double offset, tag_t* planar_inner,
                                                  tag_t* planar_outer, bool* inner_is_box, bool* outer_is_box,
                                                  double inner_box[6], double outer_box[6], double centre[3],
                                                  Vorn::Math::Vector3 axes[3], MTX4_s* matrix, int* status) {
  namespace M = Vorn::Math;
  using namespace asc_morphing;
  *planar_inner = *planar_outer = 0;
  *inner_is_box = *outer_is_box = false;
  // All outputs are cleared before the curves are tested, so an early return leaves nothing
  // undefined.
  std::fill(inner_box, inner_box + 6, 0.0);
  std::fill(outer_box, outer_box + 6, 0.0);
  std::fill(centre, centre + 3, 0.0);
  for (int i = 0; i < 3; ++i) axes[i] = {0, 0, 0};
  M::RowMotion::identity().store(matrix->m);
  *status = 1;
  if (!inner_curve && !outer_curve) return 1;
  Boundary b1, b2;
  const int rc = Vorn::Error::firewall("asc", __LINE__, [&]() -> int {
    double tols5[5] = {tolerances[0], 2.4, 0, 0, 0};
    OPTCRV_ask_tols(5, tols5);
    const double up[3] = {0, 0, 1};
    double normal[3] = {0, 0, 1}, reference[3] = {0, 1, 0};
    // The squared distance is compared, so 1e-20 stands for a difference of 1e-10. A direction
    // such as (0, 0, 2) also counts as different from up. The y reference is then zeroed, since it
    // need not lie across the new normal.
    if (direction && M::distance2(M::xyz(*direction), up) > 1e-20) {
      M::copy(M::xyz(*direction), normal);
      reference[1] = 0.0;
    }
    MTX4_s to_abs{};
    M::RowMotion::identity().store(to_abs.m);
    const double pair[2] = {tolerances[0], 0.5};
    int former = 0;
    // The given curves themselves are handed to the conversion, before either one is sampled.
    for (tag_t c : {inner_curve, outer_curve})
      if (c && ARC_SPLINE_convert_to_bcurve(pair, c, &former) != 0)
        ERROR_raise("asc", __LINE__, asc_detail::kAscFailed, "%s", "");
    if (inner_curve) {
      Planar(tols5, inner_curve, &b1, reference, normal, &to_abs);
      Orient(tolerances, &b1, "The c1 curve was found open and is expected closed.",
             "The 2nd call to ARC_SPLINE_reverse_curve_and_sample failed.");
    }
    if (outer_curve) {
      Planar(tols5, outer_curve, &b2, reference, normal, &to_abs);
      Orient(tolerances, &b2, "The c2 curve was found open and is expected closed.",
             "The 2nd call to ARC_SPLINE_reverse_curve_and_sample failed.");
    }
    if (!inner_curve) Offset(tolerances, tols5, b2, offset, true, &b1);
    if (!outer_curve) Offset(tolerances, tols5, b1, -offset, false, &b2);
    // Orienting and offsetting both assume the xy plane, so the curves return to their place in
    // space only once both boundaries exist. Moving them earlier would make the z normal used in
    // Offset wrong for a tilted plane.
    if (!MTX4_is_identity(to_abs.m)) {
      OPTCRV_transform_curve_tag_wb(to_abs.m, 'r', &b1.curve);
      OPTCRV_transform_curve_tag_wb(to_abs.m, 'r', &b2.curve);
    }
    double box[6];
    EVM_ask_kv_entity_box_in_req_units(body, 'u', box);
    const double c[3] = {0.5 * (box[0] + box[3]), 0.5 * (box[1] + box[4]), 0.5 * (box[2] + box[5])};
    // Finds how far the middle of the body's box lies along the normal. For the unit normal (0, 0,
    // 1) and a middle of (10, 20, 5), s is 5 and the matrix translates by (0, 0, 5). The planar
    // curves are not moved here; the matrix is handed back for the caller to apply.
    const double s = M::dot(c, normal) / M::length(normal);
    double to[3];
    M::add_scaled(kOrigin, s, normal, to);
    ARC_SPLINE_ask_translation_matrix(kOrigin, to, matrix);
    // Gets the curves as given, so either tag may be 0, together with the offset that stands in
    // for the missing one.
    if (ASC_ask_are_transition_region_curves_reducible_to_boxes(tolerances, direction, inner_curve, outer_curve,
                                                                offset, inner_is_box, outer_is_box, inner_box,
                                                                outer_box, centre, axes, status) > 0)
      AscFail(__LINE__, "The 1st call to ASC_ask_are_transition_region_curves_reducible_to_boxes failed.");
    return 0;
  });
  // On failure the planar tags are still 0 and the boundaries delete their own curves.
  if (rc != 0) return rc;
  *planar_inner = std::exchange(b1.curve, 0);
  *planar_outer = std::exchange(b2.curve, 0);
  return 0;
}

}  // extern "C"
