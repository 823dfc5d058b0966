// The quilt sheet: a driver network projected onto target faces and a
// surface fitted through the projected grid (GeomAPI_PointsToBSplineSurface).

#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/nside.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "kernel_util.h"

namespace reparam_face {

// Builds a sheet body by sampling the driver curves or driver face into a grid, projecting each
// point onto the target faces and fitting a B-surface through the result. The fit is then measured
// against the targets, scaled to kernel units and handed to the kernel. Points are held in part
// units: pxsfac[0] converts on the way into a kernel call and pxsfac[1] on the way back. The
// helpers report trouble either by returning false or by throwing Refused, which the entry
// function turns into its status.
constexpr int kColumns = 17;

// Carries the status out of any depth: 1 for unusable input, 2 for a failed or folded projection,
// 4 for a failed fit or sheet.
struct Refused {
  int status;
};

// Nearest point (part units) of the targets to p; false beyond the limit
// (limit <= 0: none).
bool Nearest(int n, const int* targets, const gp_Pnt& p, double limit, gp_Pnt* foot, double* distance) {
  const VX_VECTOR_s at{p.X() * pxsfac[0], p.Y() * pxsfac[0], p.Z() * pxsfac[0]};
  bool found = false;
  for (int i = 0; i < n; ++i) {
    VX_range_o_s options = VX_range_o_m;
    int result = 0;
    VX_range_1_r_s r{};
    // A target that cannot be measured is passed over; the others may still give a foot.
    if (KQ(VX_TOPOL_range_vector(targets[i], &at, &options, &result, &r)) != 0 ||
        result != VX_range_result_found_c)
      continue;
    const double d = r.distance * pxsfac[1];
    // The stored distance is read only once something has been found, so the caller need not
    // initialise it. On a tie the earlier target wins.
    if (found && d >= *distance) continue;
    found = true;
    *distance = d;
    *foot = gp_Pnt(r.end.vector.x * pxsfac[1], r.end.vector.y * pxsfac[1], r.end.vector.z * pxsfac[1]);
  }
  // Foot and distance may already be written when the limit makes this false.
  return found && (limit <= 0.0 || *distance <= limit);
}

// The targets' nearest crossing of the line through p along d.
bool AlongVector(int n, const int* targets, const gp_Pnt& p, const double d[3], gp_Pnt* hit) {
  double u[3];
  // A direction without usable length cannot define a line.
  if (!Vorn::Math::unit(d, 1e-12, u)) return false;
  VX_LINE_sf_s sf{{p.X() * pxsfac[0], p.Y() * pxsfac[0], p.Z() * pxsfac[0]}, {u[0], u[1], u[2]}};
  Vorn::ScratchEntity line;
  if (KQ(VX_LINE_create(&sf, line.out())) != 0) return false;
  double best = 1e300;
  for (int i = 0; i < n; ++i) {
    int k = 0;
    Vorn::KernelArray<VX_VECTOR_s> pts;
    // The interval is symmetric about zero, so crossings behind p, against the direction, count as
    // well.
    const VX_INTERVAL_s span{-1e3, 1e3};
    if (KQ(VX_FACE_intersect_curve(targets[i], line.get(), &span, &k, pts.out())) != 0) continue;
    for (int j = 0; j < k; ++j) {
      const gp_Pnt q(pts[j].x * pxsfac[1], pts[j].y * pxsfac[1], pts[j].z * pxsfac[1]);
      if (q.Distance(p) < best) best = q.Distance(p), *hit = q;
    }
  }
  // The starting value survives only when no target was crossed, and hit is then unchanged.
  return best < 1e300;
}

// The driver grid: rows along the primary curves (or the driver face's u
// isos), kColumns points each.
std::vector<std::vector<gp_Pnt>> DriverGrid(int driver_type, int n_primary, OZ_CURVE_struct_s* const* primaries,
                                            int n_cross, int driver_face) {
  std::vector<std::vector<gp_Pnt>> grid;
  // Cross curves matter only by their number: 5 of them raise the columns from 17 to 21.
  const int columns = std::max(kColumns, 4 * n_cross + 1);
  if (driver_type == 0) {
    if (n_primary < 2 || !primaries) throw Refused{1};
    for (int i = 0; i < n_primary; ++i) {
      double lim[2];
      if (!primaries[i] || EVC_ask_curve_limits(primaries[i], lim) != 0) throw Refused{1};
      std::vector<gp_Pnt> row;
      for (int j = 0; j < columns; ++j) {
        double p[3];
        // Rows are sampled evenly in parameter, not in length, and both limits are included. All
        // rows get the same number of points, as the rectangular array for the fit requires.
        if (evcrve(primaries[i], 0, lim[0] + (lim[1] - lim[0]) * j / (columns - 1), p) != 0) throw Refused{1};
        row.emplace_back(p[0], p[1], p[2]);
      }
      grid.push_back(row);
    }
    return grid;
  }
  int surf = 0;
  VX_UVBOX_s box{};
  if (!driver_face || KQ(VX_FACE_ask_surf(driver_face, &surf)) != 0 || KQ(VX_FACE_find_uvbox(driver_face, &box)) != 0)
    throw Refused{1};
  for (int i = 0; i < columns; ++i) {
    std::vector<gp_Pnt> row;
    for (int j = 0; j < columns; ++j) {
      // The box holds the low u and v first, then the high ones; i runs along u and j along v.
      const VX_UV_s uv{box.param[0] + (box.param[2] - box.param[0]) * i / (columns - 1),
                       box.param[1] + (box.param[3] - box.param[1]) * j / (columns - 1)};
      VX_VECTOR_s v[1];
      if (KQ(VX_SURF_eval(surf, uv, 0, 0, false, v)) != 0) throw Refused{1};
      row.emplace_back(v[0].x * pxsfac[1], v[0].y * pxsfac[1], v[0].z * pxsfac[1]);
    }
    grid.push_back(row);
  }
  return grid;
}

// A row whose projected points turn back on themselves.
bool Folds(const std::vector<gp_Pnt>& before, const std::vector<gp_Pnt>& after) {
  for (size_t j = 1; j < before.size(); ++j) {
    const gp_Vec a(before[j - 1], before[j]), b(after[j - 1], after[j]);
    // A negative product means the step was turned by more than 90 degrees. Steps of zero length
    // are ignored, so points that collapse onto one another do not count as a fold.
    if (a.Magnitude() > 0 && b.Magnitude() > 0 && a.Dot(b) < 0.0) return true;
  }
  return false;
}

}  // namespace reparam_face

// Returns the status, which is also stored through the pointer; body is nonzero only with status
// 0. The flags in achieved are set once the fit has been measured, so a refusal before that leaves
// them untouched.
extern "C" int BSRF_reparam_face(int projection_type, int driver_type, bool show_points, bool overlap_checking,
                                 int n_primary, OZ_CURVE_struct_s* const* primaries, int n_cross,
                                 OZ_CURVE_struct_s* const*, int driver_face, const double vector[3], int n_targets,
                                 const int* targets, const double tolerances[5], int* body, int achieved[3],
                                 int* status) {
  using namespace reparam_face;
  *body = 0;
  *status = 0;
  // This host shows no temporary points.
  (void)show_points;
  try {
    // Entry 0 limits the distance inside, entry 1 the angle in degrees, entry 2 the distance at
    // the border, and entry 4 the reach of the nearest-point projection.
    if (n_targets < 1 || !targets || !tolerances) throw Refused{1};
    const auto grid = DriverGrid(driver_type, n_primary, primaries, n_cross, driver_face);
    const int rows = static_cast<int>(grid.size()), cols = static_cast<int>(grid[0].size());
    TColgp_Array2OfPnt pts(1, rows, 1, cols);
    for (int i = 0; i < rows; ++i) {
      std::vector<gp_Pnt> projected;
      for (int j = 0; j < cols; ++j) {
        gp_Pnt q;
        double d = 0.0;
        // The vector is used only for projection type 0; without one, that type also falls back to
        // the nearest point.
        const bool ok = projection_type == 0 && vector
                            ? AlongVector(n_targets, targets, grid[i][j], vector, &q)
                            : Nearest(n_targets, targets, grid[i][j], tolerances[4], &q, &d);
        // The fit needs a full grid, so a single point without a projection refuses the whole
        // sheet.
        if (!ok) throw Refused{2};
        projected.push_back(q);
        pts.SetValue(i + 1, j + 1, q);
      }
      // Folding is tested along each row, not from one row to the next.
      if (overlap_checking && Folds(grid[i], projected)) throw Refused{2};
    }
    // Degrees 3 to 8 are allowed. The fit gets half the inside tolerance, which leaves the other
    // half for what happens between the grid points.
    GeomAPI_PointsToBSplineSurface fit(pts, 3, 8, GeomAbs_C2, 0.5 * tolerances[0]);
    if (!fit.IsDone()) throw Refused{4};
    const Handle(Geom_BSplineSurface) s = fit.Surface();
    // What the fit achieved: between the grid points inside, at the border.
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    double inside = 0.0, edge = 0.0, turn = 0.0;
    constexpr int kChecks = 12;
    for (int i = 0; i <= kChecks; ++i)
      for (int j = 0; j <= kChecks; ++j) {
        const double u = u0 + (u1 - u0) * (i + 0.5 * (i < kChecks)) / kChecks;
        const double v = v0 + (v1 - v0) * (j + 0.5 * (j < kChecks)) / kChecks;
        gp_Pnt p, foot;
        gp_Vec du, dv;
        s->D1(std::min(u, u1), std::min(v, v1), p, du, dv);
        double d = 1e300;
        // The limit of 0 switches the distance check off; a point for which no target answers is
        // left out of the measurement.
        if (!Nearest(n_targets, targets, p, 0.0, &foot, &d)) continue;
        const bool border = i == 0 || j == 0 || i == kChecks || j == kChecks;
        (border ? edge : inside) = std::max(border ? edge : inside, d);
        if (border) continue;
        // The surface's normal against the direction to the next target point.
        gp_Pnt p2, foot2;
        double d2 = 0.0;
        // A second point 1 percent further along u, held at the upper bound, shows which way the
        // targets run.
        s->D0(std::min(u + 0.01 * (u1 - u0), u1), v, p2);
        if (Nearest(n_targets, targets, p2, 0.0, &foot2, &d2) && du.Crossed(dv).Magnitude() > 0) {
          const gp_Vec along(foot, foot2);
          // The fitted normal should be square to the step along the targets: an angle of 87
          // degrees counts as a turn of 3.
          if (along.Magnitude() > 0) turn = std::max(turn, std::fabs(90.0 - du.Crossed(dv).Angle(along) * 180.0 / M_PI));
        }
      }
    // These flags only inform; a sheet is still made when a tolerance is missed.
    achieved[0] = inside <= tolerances[0] ? 1 : 0;
    achieved[1] = turn <= tolerances[1] ? 1 : 0;
    achieved[2] = edge <= tolerances[2] ? 1 : 0;
    // The sheet in kernel units.
    Handle(Geom_BSplineSurface) k = Handle(Geom_BSplineSurface)::DownCast(s->Copy());
    // Scaling the poles scales the whole surface and leaves the knots alone, so the bounds read
    // earlier still hold for the sheet.
    for (int i = 1; i <= k->NbUPoles(); ++i)
      for (int j = 1; j <= k->NbVPoles(); ++j) {
        const gp_Pnt p = k->Pole(i, j);
        k->SetPole(i, j, gp_Pnt(p.X() * pxsfac[0], p.Y() * pxsfac[0], p.Z() * pxsfac[0]));
      }
    std::vector<double> vtx;
    // The poles are written with v running fastest, three coordinates each.
    for (int i = 1; i <= k->NbUPoles(); ++i)
      for (int j = 1; j <= k->NbVPoles(); ++j) {
        const gp_Pnt p = k->Pole(i, j);
        vtx.insert(vtx.end(), {p.X(), p.Y(), p.Z()});
      }
    std::vector<double> uk(k->NbUKnots()), vk(k->NbVKnots());
    std::vector<int> um(k->NbUKnots()), vm(k->NbVKnots());
    for (int i = 1; i <= k->NbUKnots(); ++i) uk[i - 1] = k->UKnot(i), um[i - 1] = k->UMultiplicity(i);
    for (int i = 1; i <= k->NbVKnots(); ++i) vk[i - 1] = k->VKnot(i), vm[i - 1] = k->VMultiplicity(i);
    // The structure points into the vectors above, so they must live until the surface has been
    // created.
    VX_BSURF_sf_s f{k->UDegree(), k->VDegree(), k->NbUPoles(), k->NbVPoles(), 3, false, vtx.data(),
                    VX_BSURF_form_unset_c, static_cast<int>(uk.size()), static_cast<int>(vk.size()), um.data(),
                    vm.data(), uk.data(), vk.data(), VX_knot_unset_c, VX_knot_unset_c, false, false, false, false,
                    VX_self_int_unset_c, VX_convexity_unset_c};
    Vorn::ScratchEntity bsurf;
    if (KQ(VX_BSURF_create(&f, bsurf.out())) != 0) throw Refused{4};
    const VX_UVBOX_s box{{u0, v0, u1, v1}};
    if (KQ(VX_SURF_make_sheet_body(bsurf.get(), box, body)) != 0) throw Refused{4};
  } catch (const Refused& r) {  // the construction's refusal
    *status = r.status;
  } catch (const Standard_Failure&) {  // the modelling library gave up on the fit
    *status = 4;
  }
  // Clears whatever the sheet call may have written before it was refused.
  if (*status != 0) *body = 0;
  return *status;
}
