// Trivariate deformation of a sheet so that source points reach targets.

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "numerics/arcvec.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "reckon/ffd_boxes.h"
#include "reckon/ffd_volume.h"
#include "sheets/asc/asc.h"
#include "sheets/asc/asc_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace asc_trivariate {

namespace M = Vorn::Math;

// A failed step: its code and text.
struct Step {
  int code;
  const char* text;
};

constexpr const char* kNotAdmissible =
    "Transition region curves are not admissible. They should be either concentric boxes or smooth.";

// What the operation made, released on every return.
struct Made {
  // Initialised by the operation before its first return, because the destructor reads the curve
  // tags from it on every path.
  EVM_trivariate_local_morphing_data_s data{};
  EVM_trivariate_def_s* definition = nullptr;
  tag_t inner = 0, outer = 0;
  int local_sheet = 0;
  int body = 0;
  ~Made() {
    EVM_free_trivariate_def(definition);
    // The morphing data's kernel curves are this operation's.
    Vorn::DeleteScratchEntity(data.inner_curve);
    // Both curves go before the struct that holds their tags is freed.
    Vorn::DeleteScratchEntity(data.outer_curve);
    EVM_free_trivariate_local_morphing_data(&data);
    EVM_free_wb_curve(&inner);
    EVM_free_wb_curve(&outer);
    Vorn::DeleteScratchEntity(local_sheet);
    // On success the body has been exchanged for 0 by then, so this removes a body only when a
    // later step failed.
    Vorn::DeleteScratchEntity(body);
  }
};

// Runs a step: a raised error or a failure gets the step's code and text.
template <class Body>
void RunStep(const Step& step, Body&& body) {
  // Starts false, so a body that is cut short by an error before it returns a value counts as
  // failed.
  bool ok = false;
  Vorn::Error::with_site("asc", __LINE__, [&] { ok = body(); });
  if (!ok) ERROR_raise("asc", __LINE__, asc_detail::kAscFailed, "%s", step.text);
}

}  // namespace asc_trivariate

extern "C" {

// Deforms a sheet in a local coordinate system and moves the result back. It returns 0 on success,
// 1 without a sheet, and otherwise the number of the step that failed, 2 to 9. On success sources
// and targets are overwritten with local coordinates, while the body is in world coordinates.
// After a failure both arrays are unchanged and body is 0.
int ASC_deform_sheet_by_trivariate_volume(int control_1, int* index_pair, bool exclude_outliers, int sheet,
                                          PLN3_s* plane, int control_2, int control_3, double* tolerances,
                                          Vorn::Math::Vector3* direction, char mode, double scale, double relaxation,
                                          int n, Vorn::Math::Point3* sources, Vorn::Math::Point3* targets, int,
                                          double transition_parameter, tag_t inner_curve, tag_t outer_curve,
                                          double transition_offset, int* body, double* max_deviation,
                                          int* max_index) {
  namespace M = Vorn::Math;
  using namespace asc_trivariate;
  *body = 0;
  *max_index = -1;
  *max_deviation = 0.0;
  Made made;
  EVM_init_trivariate_local_morphing_data(&made.data);
  if (!sheet) return 1;
  // Set ahead of each stage, because it becomes the return value when the firewall ends the run. A
  // new stage has to set it before its first call that can fail.
  int failed_step = 0;
  // Work on copies: the caller's arrays take the local points on success.
  std::vector<M::Point3> src(sources, sources + std::max(n, 0)), tgt(targets, targets + std::max(n, 0));
  // The working number of points, which the outlier exclusion may change. The calls after that
  // step must use it and not n.
  int count = n;
  const int ended = Vorn::Error::firewall("asc", __LINE__, [&]() -> int {
    double d[3] = {direction->x, direction->y, direction->z};
    double h[3] = {0, 1, 0};
    // A relaxation of 0.3 gives 0.7; a negative one, such as -0.2, would give 1.2 and is held at
    // 1.
    const double blend = std::min(1.0 - relaxation, 1.0);
    bool boxes_mode = false;
    double inner_box[6] = {}, outer_box[6] = {}, frame_centre[3] = {};
    M::Vector3 frame_axes[3] = {};
    // Transition region analysis.
    failed_step = 2;
    if (!inner_curve && !outer_curve) {
      const double down[3] = {0, 0, -1};
      // A direction practically equal to (0, 0, -1) is set to exactly that and keeps the default h
      // of (0, 1, 0). Other directions get a computed perpendicular of unit length.
      if (M::distance2(d, down) <= 1e-20) {
        M::copy(down, d);
      } else {
        double minus[3];
        M::scale(d, -1.0, minus);
        VEC3_ask_perpendicular(minus, h);
        M::unit(h, 1e-10, h);
      }
    } else {
      // Limits for the curve analysis in the order it expects: the deviation limit is 12 times the
      // length tolerance, and the last entry is 15 degrees.
      const double tols4[4] = {tolerances[0], tolerances[1], 12.0 * tolerances[0], 15.0};
      bool inner_is_box = false, outer_is_box = false;
      int status = 1;
      const M::Vector3 dv{d[0], d[1], d[2]};
      RunStep({2, kNotAdmissible}, [&] {
        ASC_ask_are_transition_region_curves_reducible_to_boxes(tols4, &dv, inner_curve, outer_curve,
                                                                transition_offset, &inner_is_box, &outer_is_box,
                                                                inner_box, outer_box, frame_centre, frame_axes,
                                                                &status);
        // Status 0, two boxes whose centres differ, is accepted here; -1 to -4 end the run with
        // the text about admissible curves.
        return status >= 0;
      });
      if (inner_is_box || outer_is_box) {
        boxes_mode = true;
        // With a box the region's third axis replaces the caller's direction, so that the local
        // system lines up with the box. Without one the given direction stays, and h still comes
        // from the frame.
        M::copy(M::xyz(frame_axes[2]), d);
      }
      M::copy(M::xyz(frame_axes[1]), h);
      ARC_SPLINE_adjust_vec_on_pln(1, d, h);
    }
    // True when exactly one curve is given. The other boundary then depends on the offset, which
    // is why its size is tested in step 5.
    const bool offset_check = (inner_curve != 0) != (outer_curve != 0);
    // Local coordinate system.
    failed_step = 3;
    MTX4_s l2w{}, w2l{};
    M::Point3 centre{};
    M::Vector3 local_dir{};
    double region_box[6];
    RunStep({3, "Unable to find local CSYS of input data."}, [&] {
      const M::Vector3 dv{d[0], d[1], d[2]}, hv{h[0], h[1], h[2]};
      return ASC_ask_local_csys_of_sheet_deformation(tolerances, sheet, plane, &dv, &hv, transition_offset,
                                                     inner_curve, outer_curve, &made.inner, &made.outer,
                                                     &made.local_sheet, &l2w, &w2l, &centre, &local_dir,
                                                     region_box) <= 0;
    });
    // Displacements.
    failed_step = 4;
    // Mode 's' keeps the sign and any other mode reverses it. With scale 1, a source x of 2 and a
    // target x of 5 give 3 in mode 's' and -3 otherwise.
    const double factor = mode == 's' ? scale : -scale;
    // At least one element is requested, so an empty point list does not lead to an allocation of
    // zero bytes.
    Vorn::PoolArray<M::Vector3> vectors(
        static_cast<M::Vector3*>(SM_alloc(sizeof(M::Vector3) * std::max(count, 1))));
    for (int i = 0; i < count; ++i) {
      src[i] = asc_detail::AscMapPoint(w2l, src[i]);
      tgt[i] = asc_detail::AscMapPoint(w2l, tgt[i]);
      vectors.get()[i] = {factor * (tgt[i].x - src[i].x), factor * (tgt[i].y - src[i].y),
                          factor * (tgt[i].z - src[i].z)};
      // The local system has to put the sources into the non-negative octant. Targets are not held
      // to this.
      if (src[i].x < 0.0 || src[i].y < 0.0 || src[i].z < 0.0)
        asc_detail::AscFail(__LINE__, "A vertex has negative coordinates in the local csys.");
    }
    failed_step = 5;
    // The tolerance is subtracted so that an offset of 1 mm with a small rounding error passes:
    // with a tolerance of 0.01 the limit is 0.99 in a millimetre part.
    if (offset_check && transition_offset < EVM_convert_mm_to_part_units(1.0) - tolerances[0])
      asc_detail::AscFail(__LINE__, "The offset distance for the transition region definition is rather small.");
    if (exclude_outliers) {
      failed_step = 6;
      RunStep({6, "The call to ASC_exclude_outliers_displacement_vecs failed."}, [&] {
        const M::Vector3 up{0, 0, 1};
        double mean = 0, dev = 0, lo = 0, hi = 0;
        // The three arrays and the count go in together, since sources, vectors and targets belong
        // together by index.
        return ASC_exclude_outliers_displacement_vecs(tolerances, 3.5, false, &up, 15.0, &count, src.data(),
                                                      vectors.get(), tgt.data(), &mean, &dev, &lo, &hi) <= 0;
      });
    }
    // Morphing data.
    bool with_data = false;
    if (made.inner || made.outer) {
      failed_step = 7;
      double li[6] = {}, lo[6] = {};
      // The region is described either by boxes or by curves. In box mode the curve arguments
      // below are 0; otherwise the boxes stay zero and the local curves are passed.
      if (boxes_mode) ASC_ask_transition_region_boxes_from_non_aligned(frame_centre, inner_box, outer_box, &w2l,
                                                                        region_box, li, lo);
      RunStep({7, kNotAdmissible}, [&] {
        return ASC_prepare_trivariate_local_morphing_data(tolerances, 0, transition_parameter, li, lo,
                                                          boxes_mode ? 0 : made.inner, boxes_mode ? 0 : made.outer,
                                                          transition_offset, &made.data) == 0;
      });
      with_data = true;
    }
    failed_step = 8;
    RunStep({8, "Unable to deform sheet."}, [&] {
      const int rc = FFD_deform_sheet(control_1, -1, control_2 + 1, control_3, blend, 0.5, &l2w, &w2l,
                                      made.local_sheet, with_data ? &made.data : nullptr, count, src.data(),
                                      vectors.get(), &made.body, &made.definition);
      // A good return code is not enough: without a body there is nothing to move back.
      return rc < 1 && made.body != 0;
    });
    // A negative index in the pair skips the measurement and leaves the deviation at 0 and the
    // index at -1. The upper index is held to the remaining points: a pair of 0 and 9 with 8
    // points left is measured from 0 to 7.
    if (index_pair[0] >= 0 && index_pair[1] >= 0) {
      failed_step = 9;
      RunStep({9, "FFD_ask_max_dev_of_trivariate_deformation_over_pts failed."}, [&] {
        const double origin[3] = {0, 0, 0};
        return FFD_ask_max_dev_of_trivariate_deformation_over_pts_2(
                   index_pair[0], std::min(index_pair[1], count - 1), src.data(), tgt.data(), made.definition,
                   mode != 's', nullptr, max_deviation, max_index, boxes_mode ? M::xyz(centre) : origin) <= 0;
      });
    }
    // Moving the body back counts as part of step 8, so the number has to be reset after the
    // optional step 9.
    failed_step = 8;
    if (EVM_transform_body('u', tolerances[0], &l2w, made.body) != 0)
      asc_detail::AscFail(__LINE__, "The call to EVM_transform_body failed.");
    return 0;
  });
  // Step 9 may already have written the deviation and its index before the move failed, so both
  // are reset.
  if (ended != 0) {
    *max_deviation = 0.0;
    *max_index = -1;
    return failed_step;
  }
  // Done only after all steps have succeeded, which keeps the caller's points intact on failure.
  std::copy(src.begin(), src.end(), sources);
  std::copy(tgt.begin(), tgt.end(), targets);
  *body = std::exchange(made.body, 0);
  return 0;
}

}  // extern "C"
