// The die-design, ship-design, sheet-metal and routing module roots of a part,
// looked up in the module registry, and the die module's ray query.

#include "document/module_roots.h"

#include <cmath>
#include <vector>

#include "foundry/services.h"
#include "numerics/lsfit.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx_pick.h"

namespace Vorn::Part {

namespace {
// Looks up the interface named "module_root" under the given module name. The result is untyped,
// so each caller must cast it to the root type that belongs to the name it passed; nothing here
// checks that the two agree.
void* Root(const char* module) {
  return Vorn::System::LibraryCallbackRegistrant::GetInterfaceInternal(module, "module_root");
}
}  // namespace

DieModuleRoot* AskDieModuleRoot(tag_t) { return static_cast<DieModuleRoot*>(Root("die")); }
ShipModuleRoot* AskShipModuleRoot(tag_t) { return static_cast<ShipModuleRoot*>(Root("ship")); }
AerosmModuleRoot* AskAerosmModuleRoot(tag_t) { return static_cast<AerosmModuleRoot*>(Root("aerosm")); }
RoutingModuleRoot* AskRoutingModuleRoot(tag_t) { return static_cast<RoutingModuleRoot*>(Root("routing")); }

}  // namespace Vorn::Part

// The operations every die module root has: the ray query is the kernel's
// pick; the others are the module's own.

namespace Vorn::Part {

// Sends one ray at one sheet body and writes five doubles: the distance, the face's tag as a
// double, then x, y and z of the hit. Returns 0 on a hit and 1 when the kernel fails or finds no
// face; result is then left untouched.
int DieModuleRoot::AskRayHit(const double start[3], const double direction[3], tag_t sheet, int, double result[5]) {
  const VX_AXIS1_sf_s ray{{start[0], start[1], start[2]}, {direction[0], direction[1], direction[2]}};
  VX_BODY_pick_topols_o_s options = VX_BODY_pick_topols_o_m;
  options.max_faces = 1;
  VX_BODY_pick_topols_r_s picked{};
  const int body = static_cast<int>(sheet);
  const int code = VX_BODY_pick_topols(1, &body, nullptr, &ray, &options, &picked);
  const bool hit = code == 0 && picked.n_faces == 1;
  if (hit) {
    result[0] = picked.face_distances[0];
    result[1] = picked.faces[0];
    result[2] = picked.face_points[0].x;
    result[3] = picked.face_points[0].y;
    result[4] = picked.face_points[0].z;
  }
  // Runs on a hit and on a miss alike, so everything wanted from picked has to be copied out
  // before this call.
  VX_BODY_pick_topols_r_f(&picked);
  return hit ? 0 : 1;
}

// Returns 0 when a curve can't be sampled or the points don't lie in a plane within the tolerance,
// 1 for a closed loop and 2 for an open chain. On 0 neither point nor direction has been written.
int DieModuleRoot::AskRegionCentre(int n_curves, const tag_t* curves, double tolerance, double point[3],
                                   double direction[3]) {
  namespace M = Vorn::Math;
  // Each curve's samples, chained in the order given, each curve turned to
  // start where the chain ends.
  std::vector<double> pts;
  for (int c = 0; c < n_curves; ++c) {
    CurveRecord record(evcrvu(curves[c]));
    double lim[2];
    if (!record.get() || EVC_ask_curve_limits(record.get(), lim) != 0) return 0;
    std::vector<double> own;
    constexpr int kSteps = 32;
    // Both ends are included, so a curve gives 33 samples, evenly spaced in its parameter and not
    // in length.
    for (int i = 0; i <= kSteps; ++i) {
      double p[3];
      if (evcrve(record.get(), 0, lim[0] + (lim[1] - lim[0]) * i / kSteps, p) != 0) return 0;
      own.insert(own.end(), p, p + 3);
    }
    if (!pts.empty()) {
      // Points into pts, so it is good only until the insert below, which may move the storage.
      const double* end = &pts[pts.size() - 3];
      if (M::distance(end, &own[own.size() - 3]) < M::distance(end, &own[0]))
        for (size_t a = 0, b = own.size() - 3; a < b; a += 3, b -= 3)
          for (int k = 0; k < 3; ++k) std::swap(own[a + k], own[b + k]);
      own.erase(own.begin(), own.begin() + 3);  // the joint once
    }
    pts.insert(pts.end(), own.begin(), own.end());
  }
  const int n = static_cast<int>(pts.size() / 3);
  double centroid[3], normal[3], deviations[3];
  int status = 1;
  LSFIT_plane_to_points(pts.data(), n, centroid, normal, &status, deviations);
  if (status != 0 || deviations[0] > tolerance) return 0;
  const bool closed = n > 3 && M::distance(&pts[0], &pts[pts.size() - 3]) <= tolerance;
  M::copy(normal, direction);
  if (!closed) {
    M::copy(centroid, point);
    return 2;
  }
  // The area centroid of the loop's polygon in its plane.
  double area = 0.0, moment[3] = {0, 0, 0};
  // Fans triangles out from the first point. Each area is signed against the normal, so on a
  // concave loop the parts counted outside cancel. A unit square gives two areas of 0.5 and a
  // moment of (0.5, 0.5), hence the centre (0.5, 0.5). A reversed normal flips area and moment
  // together and leaves the quotient alone.
  for (int i = 1; i + 1 < n; ++i) {
    double a[3], b[3], cr[3];
    M::difference(&pts[3 * i], &pts[0], a);
    M::difference(&pts[3 * (i + 1)], &pts[0], b);
    M::cross(a, b, cr);
    const double w = 0.5 * M::dot(cr, normal);
    area += w;
    for (int k = 0; k < 3; ++k) moment[k] += w * (pts[k] + pts[3 * i + k] + pts[3 * (i + 1) + k]) / 3.0;
  }
  // A loop that encloses almost nothing would divide by nearly zero, so it takes the fitted
  // centroid instead and still counts as closed.
  if (std::fabs(area) <= 1e-12) {
    M::copy(centroid, point);
  } else {
    for (int k = 0; k < 3; ++k) point[k] = moment[k] / area;
  }
  return 1;
}

int DieModuleRoot::BuildUserDefinedMidsurface(OM::Object*, int, const tag_t*) { return DIE_ERR_no_operation; }

int DieModuleRoot::DeformByLawSurface(int, const tag_t*, void*, const double*, int, int, int*, tag_t*) {
  return DIE_ERR_no_operation;
}

}  // namespace Vorn::Part
