// The tube between two rails, swept by the section surface maker.

#include "surfaces/styled/blend/stybld_tube.h"

#include <cmath>

#include "laws/modl_law_rd_ini.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve_part.h"
#include "reckon/rho_sections.h"
#include "reckon/section_surface.h"
#include "reckon/sweep_frames.h"

namespace {

using namespace Vorn::Math;

// A shorter chord gives no usable direction, because the section divides by this length.
constexpr double kMinChord = 1e-9;

// What the section callback reads; set for the one sweep in progress.
struct TubeParameters {
  int mode = 0;
  int option = 0;
  int law = 0;
  double radius = 0.0;
  double tolerances[2] = {0.0, 0.0};
};
// The sweep passes a null context to the callback, so the parameters reach it here. One sweep at a
// time may use them.
TubeParameters g_tube;

// Clears the parameters when the sweep ends, also by a raised error.
struct TubeScope {
  explicit TubeScope(const TubeParameters& parameters) { g_tube = parameters; }
  ~TubeScope() { g_tube = TubeParameters{}; }
  TubeScope(const TubeScope&) = delete;
  TubeScope& operator=(const TubeScope&) = delete;
};

// The error is set to failure first and cleared just before the finished arc is returned, so each
// early return reports it. The points are two xyz triples, one per rail.
BCURVE_DATA* TubeSection(void*, double x, const double*, const double tangent[3], int count,
                         const double* points, int* error) {
  *error = STYBLD_ERR_tube;
  if (count != 2 || !points) return nullptr;
  const double* p1 = points;
  const double* p2 = points + 3;
  const double chord[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  const double r = length(chord);
  // The negated comparison also turns away a NaN length, which a plain "less than" would let
  // through.
  if (!(r >= kMinChord)) return nullptr;
  double value = 0.0;
  // Mode 0 takes the rail distance itself, so rails 10 apart give 10; mode 1 takes the fixed
  // radius; mode 2 evaluates the law at this sweep position.
  if (g_tube.mode == 0) {
    value = r;
  } else if (g_tube.mode == 1) {
    value = g_tube.radius;
  } else {
    MODL_law_ev_e(g_tube.law, 0, x, &value);
  }
  double frame[9] = {chord[0] / r, chord[1] / r, chord[2] / r, 0, 0, 0, tangent[0], tangent[1], tangent[2]};
  if (BSRF_get_a_mtx(frame) != 0) return nullptr;
  const double values[2] = {value, value};
  int status = -1;
  BCURVE_DATA* arc = BSRF_crv_by_rho_pts(BSRF_RHO_circle, 1, g_tube.option, tangent, p1, p2, p2, values,
                                         g_tube.tolerances[0], &status);
  if (status != BSRF_RHO_ok || !arc) {
    ev0952(arc);
    return nullptr;
  }
  *error = 0;
  return arc;
}

}  // namespace

// Error stays 2 until the sweep reports its own status, so 2 also covers bad arguments and a spine
// that could not be made.
extern "C" BSURF_DATA* BSRF_tube_by_2_cvs(const OZ_CURVE_struct_s* rail1, const OZ_CURVE_struct_s* rail2,
                                          const OZ_CURVE_struct_s* spine, const int options[5], double radius,
                                          const double tolerances[2], int* error) {
  if (!error) return nullptr;
  *error = 2;
  if (!rail1 || !rail2 || !options || !tolerances || options[0] < 0 || options[0] > 2) return nullptr;
  // Declared outside the branch because the spine pointer borrows it until the sweep has finished.
  Vorn::CurveRecord own_spine;
  // Without a spine, a part of the first rail over its full limits guides the sweep.
  if (!spine) {
    double limits[2];
    if (evcrvp(rail1, limits) != 0) return nullptr;
    own_spine.reset(kpart_cv(rail1, limits[0], limits[1]));
    if (!own_spine) return nullptr;
    spine = own_spine.get();
  }
  TubeParameters parameters;
  parameters.mode = options[0];
  parameters.option = options[1];
  parameters.law = options[3];
  parameters.radius = radius;
  parameters.tolerances[0] = tolerances[0];
  parameters.tolerances[1] = tolerances[1];
  // Must come before the sweep, since the callback reads these values during the call.
  const TubeScope scope(parameters);
  const OZ_CURVE_struct_s* const rails[2] = {rail1, rail2};
  const double sweep_tolerances[3] = {tolerances[0], tolerances[1], tolerances[1]};
  const BSRF_sec_options_t sweep_options{{0, 0}, 0, 0, options[2], options[4]};
  const int pair[2] = {0, 0};
  double range[2] = {1.0, 1.0};
  int status = -1;
  BSURF_DATA* surface = BSRF_cre_sec_bsurf(nullptr, TubeSection, spine, 2, rails, sweep_tolerances, &sweep_options,
                                           pair, range, &status);
  *error = status;
  // Status 6 still hands back the surface, with the 6 left in error for the caller. With other
  // nonzero statuses the surface is freed.
  if (status != 0 && status != 6) {
    ev4350(surface);
    return nullptr;
  }
  return surface;
}
