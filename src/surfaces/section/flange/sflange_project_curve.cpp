// A curve projected onto a body by imprinting it and reading the new edges
// back as one B-curve; the imprint is always rolled back.

#include "surfaces/section/flange/sflange_projection.h"

#include "featurebase/cmerr.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/tracer.h"
#include "surfaces/section/flange/sflange_curve_ops.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_owners.h"

namespace {

// The projection's mark: rolled back and deleted on every way out.
struct ImprintMark {
  // Stays 0 when no mark could be set; the destructor then has nothing to roll back and the caller
  // refuses to imprint.
  int mark = 0;
  ImprintMark() { CMERR_set_temp_undo_mark(&mark, "Imprint Curves"); }
  ~ImprintMark() {
    if (mark) CMERR_undo_and_delete_mark(&mark, "Imprint curves");
  }
};

}  // namespace

extern "C" {

// ifail is 1 for missing input or a curve that does not convert, 2 when the mark or the imprint
// fails, and a named code when no edge or no joined curve comes out. A curve is returned only with
// ifail 0, and null only with a nonzero ifail.
BCURVE_DATA* SFLANGE_project_curve_to_body(int body, OZ_CURVE_struct_s* curve, OZ_CURVE_struct_s* curve2,
                                           bool along_vector, double* const vector, double* const point,
                                           double* tolerances, int* ifail) {
  *ifail = 0;
  int kernel = 0;
  if (!body || !curve || !tolerances || (along_vector && !vector) ||
      TraceConvertWBToKernvexCurve(curve, &kernel) != 0) {
    *ifail = 1;
    return nullptr;
  }
  // Declared outside the block below, so the mark's rollback runs before this owner's destructor.
  const Vorn::ScratchEntity kernel_curve(kernel);
  // From part units to kernel units; the direction vector is passed on unscaled.
  const double tolerance = tolerances[0] * pxsfac[0];
  BCURVE_DATA* result = nullptr;
  {
    ImprintMark mark;
    if (!mark.mark) {
      // No mark to take the imprint back: nothing is imprinted.
      *ifail = 2;
      return nullptr;
    }
    int n = 0, status = 0;
    Vorn::KernelArray<int> edges;
    const int raised = Vorn::Error::report_and_continue(
        __FILE__, __LINE__,
        [&] {
          if (along_vector) {
            VX_VECTOR_s d{vector[0], vector[1], vector[2]};
            status = VX_BODY_imprint_curves_vector(body, 1, &kernel, tolerance, &d, &n, edges.out());
            // The retry follows a call that succeeded without edges; a failed status goes straight
            // to the check below.
            if (status == 0 && n == 0) {
              // Nothing ahead of the curve: the other way.
              d = VX_VECTOR_s{-vector[0], -vector[1], -vector[2]};
              status = VX_BODY_imprint_curves_vector(body, 1, &kernel, tolerance, &d, &n, edges.out());
            }
          } else {
            status = VX_BODY_imprint_curves_normal(body, 1, &kernel, tolerance, &n, edges.out());
          }
        },
        {Vorn::Error::passes_unless_kernel});
    if (raised != 0 || status != 0) {
      *ifail = 2;
      return nullptr;
    }
    if (n == 0) {
      *ifail = SFLANGE_ERR_no_imprint;
      return nullptr;
    }
    // Without a given point the curve's start is the reference. If that cannot be evaluated,
    // reference stays null, the join is skipped and the result is reported as no joined curve.
    double start[3];
    const double* reference = point;
    if (!reference) {
      double limits[2];
      if (evcrvp(curve, limits) == 0 && evcrve(curve, 0, limits[0], start) == 0) reference = start;
    }
    // The edges last only until the mark is rolled back at the end of this block, so they must be
    // turned into a curve here.
    int error = 0;
    if (reference) result = SFLANGE_edges_to_bcurve(n, 0, edges.get(), curve2 ? curve2 : curve, reference,
                                                    tolerances, &error);
    if (!result || error) {
      ev0952(result);
      result = nullptr;
      *ifail = SFLANGE_ERR_no_joined_curve;
    }
  }
  return result;
}

}  // extern "C"
