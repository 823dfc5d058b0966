// Costs of developable sheets: planarity by normals of a 200 x 200 mm
// B-spline sheet against a bare mesh of the same deflection, the point
// sample over resolution levels against the faceting at those levels, the
// cylinder fit to a sheet against its faceting and a plain Gauss-Newton fit
// of the same facets, and the largest distance of two sheets against
// BRepExtrema_DistShapeShape over the same vertices.

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/part.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/lsfit_developable.h"
#include "numerics/scale.h"
#include "sheets/developable/fit_dev.h"
#include "sheets/developable/fit_dev_module.h"
#include "tessel/facet.h"
#include "vxengine/vx.h"

namespace {

// Each benchmark makes one as its first local, so the error handler is installed and a millimetre
// work part is current before any sheet is built. The sheets' own coordinates are in metres all
// the same.
struct DevPart {
  tag_t part = 0;
  DevPart() {
    KI_install_error_handler();
    PART_create("developable bench", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    pxsfac_set_part_units(PART_units_millimetres);
  }
};

// The poles of a single bicubic patch size x size mm, the inner four raised
// by bump, in kernel units (metres).
std::vector<gp_Pnt> patch_poles(double size, double bump, double z) {
  // The poles are listed with iv running fastest, so pole (iu, iv) is entry 4 * iu + iv.
  // occt_patch picks them out by that rule, so a new loop order here has to be matched there.
  std::vector<gp_Pnt> poles;
  for (int iu = 0; iu < 4; ++iu)
    for (int iv = 0; iv < 4; ++iv) {
      // The surface rises less than its poles: at the middle the two inner cubic weights sum to
      // 0.75 in each direction, so a bump of 20 lifts the centre by 20 * 0.75 * 0.75 = 11.25 mm.
      // The rim stays flat at z because its poles are not raised.
      const bool inner = (iu == 1 || iu == 2) && (iv == 1 || iv == 2);
      poles.emplace_back(size * iu / 3 * 1e-3, size * iv / 3 * 1e-3, (z + (inner ? bump : 0)) * 1e-3);
    }
  return poles;
}

int kernel_patch(double size, double bump, double z) {
  std::vector<double> v;
  for (const gp_Pnt& p : patch_poles(size, bump, z)) v.insert(v.end(), {p.X(), p.Y(), p.Z()});
  int mult[2] = {4, 4};
  double knots[2] = {0.0, 1.0};
  // The struct holds pointers to v, mult and knots, so these locals have to live until
  // VX_BSURF_create returns. Both directions share one knot vector: 0 and 1, each fourfold, make 8
  // knots = 4 poles + degree 3 + 1, a single clamped span.
  VX_BSURF_sf_s sf{3, 3, 4, 4, 3, false, v.data(), VX_BSURF_form_unset_c, 2, 2, mult, mult, knots, knots,
                   VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                   VX_convexity_unset_c};
  int surf = 0, body = 0;
  VX_BSURF_create(&sf, &surf);
  VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0.0, 0.0, 1.0, 1.0}}, &body);
  VX_ENTITY_delete(1, &surf);
  return body;
}

TopoDS_Face occt_patch(double size, double bump, double z) {
  TColgp_Array2OfPnt poles(1, 4, 1, 4);
  const std::vector<gp_Pnt> p = patch_poles(size, bump, z);
  // The OCCT array was given bounds 1 to 4, hence the shift by one. Taking the poles from the same
  // list as kernel_patch gives both libraries the same shape to work on.
  for (int iu = 0; iu < 4; ++iu)
    for (int iv = 0; iv < 4; ++iv) poles(iu + 1, iv + 1) = p[static_cast<size_t>(4 * iu + iv)];
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0, knots(2) = 1;
  TColStd_Array1OfInteger mults(1, 2);
  mults(1) = mults(2) = 4;
  Handle(Geom_BSplineSurface) s = new Geom_BSplineSurface(poles, knots, knots, mults, mults, 3, 3);
  // 1e-7 is the tolerance for spotting degenerate edges; none of the four sides of this patch
  // collapses to a point.
  return BRepBuilderAPI_MakeFace(s, 1e-7);
}

void Planarity_ours(benchmark::State& state) {
  DevPart part;
  const int sheet = kernel_patch(200, 20, 0);
  double point[3], normal[3];
  int failed = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FIT_DEV_ask_is_sheet_planar_on_normals(static_cast<tag_t>(sheet), 0.5, point, normal,
                                                                    &failed));
    // Pending deletes are carried out inside the timed loop, so their cost is part of each
    // iteration.
    UPDATE_do_delete_no_update();
  }
  VX_ENTITY_delete(1, const_cast<int*>(&sheet));
}

// The same sheet meshed at the deflection and angle the planarity test facets to.
void Planarity_mesh(benchmark::State& state) {
  DevPart part;
  const int sheet = kernel_patch(200, 20, 0);
  Vorn::Facet::Parameters p;
  // The tolerances are read once from the kernel sheet, which is then no longer needed: the loop
  // meshes the OCCT patch made from the same poles.
  FIT_DEV__ask_faceting_parms_of_body(static_cast<tag_t>(sheet), FIT_DEV_resolution_normal, &p);
  VX_ENTITY_delete(1, const_cast<int*>(&sheet));
  TopoDS_Face face = occt_patch(200, 20, 0);
  // The mesher takes an angle in radians whether or not the parameters use one, so 0.5 is passed
  // when the angle tolerance is off.
  const double angle = p.angleToleranceOn ? p.angleTolerance : 0.5;
  for (auto _ : state) {
    // The mesher stores its triangulation in the face and keeps one that already meets the
    // tolerances. Without the clean, iterations after the first would time little more than a
    // check.
    BRepTools::Clean(face);
    BRepMesh_IncrementalMesh mesh(face, p.distanceTolerance, false, angle);
    benchmark::DoNotOptimize(mesh.IsDone());
  }
}

// The vertex sample at a resolution level against the faceting at that level.
void Levels_ours(benchmark::State& state) {
  DevPart part;
  const int sheet = kernel_patch(200, 20, 0);
  for (auto _ : state) {
    bool product = false;
    int n = 0;
    Vorn::Math::Point3* points = nullptr;
    // The level comes from the registration, 1 to 5. The point array belongs to the caller and is
    // freed in the same iteration.
    FIT_DEV_ask_optimal_point_sample_of_sheet('u', static_cast<int>(state.range(0)), static_cast<tag_t>(sheet),
                                              &product, &n, &points);
    SM_free(points);
    UPDATE_do_delete_no_update();
    // Each iteration overwrites the counter, so the report shows the count of the last one, not a
    // sum.
    state.counters["points"] = n;
  }
  VX_ENTITY_delete(1, const_cast<int*>(&sheet));
}

void Levels_facets(benchmark::State& state) {
  DevPart part;
  const int sheet = kernel_patch(200, 20, 0);
  Vorn::Facet::Parameters p;
  // The level is turned into tolerances before the loop, so the timing covers the faceting, the
  // count and the deletion of the facets.
  FIT_DEV__ask_faceting_parms_of_body(static_cast<tag_t>(sheet), static_cast<int>(state.range(0)), &p);
  for (auto _ : state) {
    tag_t facets = 0;
    FACET_facet_kernvex_body(part.part, sheet, "", &p, &facets);
    state.counters["facets"] = FACET_ask_number_of_facets(facets);
    // The log has to come before the delete call, which works on what was logged; otherwise the
    // part would gain one facet model per iteration.
    UPDATE_log_entity_to_delete(facets);
    UPDATE_do_delete_no_update();
  }
  VX_ENTITY_delete(1, const_cast<int*>(&sheet));
}

// A quarter cylinder of radius 20 mm along x over 100 mm.
int cylinder_sheet() {
  // The init call comes first, since the fields not set below keep what it gives them. The box
  // runs over angle and length: pi / 2 at radius 20 mm is an arc of 31.4 mm, and 0.1 is the 100 mm
  // along the axis.
  LSFIT_simple_developable_geom_s g;
  LSFIT_init_simple_developable_geom(&g);
  g.type = 3;
  g.axis[0] = 1;
  g.ref_direction[2] = 1;
  g.radius = 0.02;
  g.uv_box[2] = M_PI / 2;
  g.uv_box[3] = 0.1;
  tag_t sheet = 0;
  FIT_DEV_cre_sheet_from_simple_developable_geom(&g, &sheet);
  return static_cast<int>(sheet);
}

void CylinderFit_ours(benchmark::State& state) {
  DevPart part;
  const int sheet = cylinder_sheet();
  const double tols[4] = {0.0254, 0.5, 0.0254, 0.0};
  for (auto _ : state) {
    int type = 0;
    tag_t made = 0;
    LSFIT_simple_developable_geom_s g;
    // The 3 is the same type value that cylinder_sheet puts into its geometry.
    FIT_DEV_simple_developable_to_lines(false, 3, tols, static_cast<tag_t>(sheet), &type, &made, &g);
    benchmark::DoNotOptimize(g.radius);
    UPDATE_do_delete_no_update();
  }
  VX_ENTITY_delete(1, const_cast<int*>(&sheet));
}

// Gauss-Newton on (axis point p in the plane normal to d, direction d, r):
// residuals |(x - p) x d| - r, the direction started from the smallest
// spread of the normals, the rest from the points' mean.
double gauss_newton_cylinder(int n, const Vorn::Math::Point3* x, const Vorn::Math::Vector3* nrm) {
  double d[3] = {0, 0, 0};
  // The axis is normal to every facet normal: the least-covariance direction
  // of the normals, by inverse iteration from the first normals' cross.
  double c[9] = {};
  for (int i = 0; i < n; ++i) {
    const double v[3] = {nrm[i].x, nrm[i].y, nrm[i].z};
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) c[3 * a + b] += v[a] * v[b];
  }
  // On a cylinder both normals are perpendicular to the axis, so their cross product points along
  // it. The first and last facets are taken, and their normals must not be parallel, as the length
  // of the cross divides d below.
  const double a0[3] = {nrm[0].x, nrm[0].y, nrm[0].z}, a1[3] = {nrm[n - 1].x, nrm[n - 1].y, nrm[n - 1].z};
  d[0] = a0[1] * a1[2] - a0[2] * a1[1], d[1] = a0[2] * a1[0] - a0[0] * a1[2], d[2] = a0[0] * a1[1] - a0[1] * a1[0];
  double p[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i) p[0] += x[i].x / n, p[1] += x[i].y / n, p[2] += x[i].z / n;
  double r = 0;
  for (int iter = 0; iter < 20; ++iter) {
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& v : d) v /= len;
    // Linearised in (p moves along two normals to d, d tilts along them, r).
    double e1[3] = {1, 0, 0};
    // e1 starts from the x axis unless d is within about 26 degrees of it (cosine above 0.9), and
    // then from y. This keeps the part left after removing the component along d long enough to
    // normalise. For the sheet along x, y is used.
    if (std::fabs(d[0]) > 0.9) e1[0] = 0, e1[1] = 1;
    const double dot = e1[0] * d[0] + e1[1] * d[1] + e1[2] * d[2];
    for (int k = 0; k < 3; ++k) e1[k] -= dot * d[k];
    const double l1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
    for (double& v : e1) v /= l1;
    const double e2[3] = {d[1] * e1[2] - d[2] * e1[1], d[2] * e1[0] - d[0] * e1[2], d[0] * e1[1] - d[1] * e1[0]};
    double jtj[25] = {}, jtr[5] = {}, sum = 0;
    for (int i = 0; i < n; ++i) {
      const double w[3] = {x[i].x - p[0], x[i].y - p[1], x[i].z - p[2]};
      const double along = w[0] * d[0] + w[1] * d[1] + w[2] * d[2];
      // q is the offset from the axis with the part along it removed, so its length is the point's
      // distance from the axis.
      const double q[3] = {w[0] - along * d[0], w[1] - along * d[1], w[2] - along * d[2]};
      const double dist = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
      sum += dist;
      // A point on the axis has no radial direction to divide out; it counts in the mean distance
      // but adds no equation.
      if (dist < 1e-15) continue;
      const double u[3] = {q[0] / dist, q[1] / dist, q[2] / dist};
      const double ue1 = u[0] * e1[0] + u[1] * e1[1] + u[2] * e1[2], ue2 = u[0] * e2[0] + u[1] * e2[1] + u[2] * e2[2];
      // Moving p along e1 shortens the distance by ue1 per unit. Tilting d along e1 moves the axis
      // by "along" times as much at the point's height, hence the extra factor. A larger r lowers
      // the residual one for one.
      const double j[5] = {-ue1, -ue2, -along * ue1, -along * ue2, -1};
      const double res = dist - r;
      for (int a = 0; a < 5; ++a) {
        jtr[a] += j[a] * res;
        for (int b = 0; b < 5; ++b) jtj[5 * a + b] += j[a] * j[b];
      }
    }
    // The first pass only measures: r is still 0, so its equations are dropped and r becomes the
    // mean distance. Of the 20 passes, at most 19 therefore take a step.
    if (iter == 0) {
      r = sum / n;
      continue;
    }
    // Solve jtj s = -jtr by Gaussian elimination with partial pivoting.
    double s[5];
    for (int a = 0; a < 5; ++a) s[a] = -jtr[a];
    for (int k = 0; k < 5; ++k) {
      int piv = k;
      for (int a = k + 1; a < 5; ++a)
        if (std::fabs(jtj[5 * a + k]) > std::fabs(jtj[5 * piv + k])) piv = a;
      // Without a usable pivot the points do not settle all five unknowns, and the radius reached
      // so far is returned.
      if (std::fabs(jtj[5 * piv + k]) < 1e-300) return r;
      for (int b = 0; b < 5; ++b) std::swap(jtj[5 * k + b], jtj[5 * piv + b]);
      std::swap(s[k], s[piv]);
      for (int a = k + 1; a < 5; ++a) {
        const double f = jtj[5 * a + k] / jtj[5 * k + k];
        for (int b = k; b < 5; ++b) jtj[5 * a + b] -= f * jtj[5 * k + b];
        s[a] -= f * s[k];
      }
    }
    // Back substitution runs from the last unknown, since each row needs the ones after it already
    // solved.
    for (int k = 4; k >= 0; --k) {
      for (int b = k + 1; b < 5; ++b) s[k] -= jtj[5 * k + b] * s[b];
      s[k] /= jtj[5 * k + k];
    }
    // p moves only along e1 and e2, because sliding it along the axis changes no residual and
    // would make the system singular. The tilt takes d off unit length; the next pass normalises
    // it before use.
    for (int k = 0; k < 3; ++k) {
      p[k] += s[0] * e1[k] + s[1] * e2[k];
      d[k] += s[2] * e1[k] + s[3] * e2[k];
    }
    r += s[4];
    if (std::fabs(s[0]) + std::fabs(s[1]) + std::fabs(s[4]) < 1e-12 && std::fabs(s[2]) + std::fabs(s[3]) < 1e-12)
      break;
  }
  return r;
}

void CylinderFit_facets_gauss_newton(benchmark::State& state) {
  DevPart part;
  const int sheet = cylinder_sheet();
  const double size = 0.0254;
  for (auto _ : state) {
    int n = 0;
    Vorn::Math::Point3* centroids = nullptr;
    Vorn::Math::Vector3* normals = nullptr;
    double* weights = nullptr;
    FIT_DEV_triangulate_kernvex_3d_body(static_cast<tag_t>(sheet), false, &size, &n, &centroids, &normals, &weights);
    // The starting axis needs two normals, and with n = 0 the fit would read before the array, so
    // fewer than two facets give 0 instead.
    benchmark::DoNotOptimize(n > 1 ? gauss_newton_cylinder(n, centroids, normals) : 0.0);
    SM_free(centroids);
    SM_free(normals);
    SM_free(weights);
    UPDATE_do_delete_no_update();
  }
  VX_ENTITY_delete(1, const_cast<int*>(&sheet));
}

// Sheet A's vertex sample against sheet B 5 mm above it.
void MaxDist_ours(benchmark::State& state) {
  DevPart part;
  // With w the weight of the inner poles, 0 on the rim and 0.5625 at the centre, the height gap is
  // 5 - 10 * w mm: 5 mm on the rim, -0.625 mm at the centre. The sheets therefore cross, and the
  // largest distance lies out at the rim.
  const int a = kernel_patch(200, 20, 0), b = kernel_patch(200, 10, 5);
  for (auto _ : state) {
    double distance = 0, point[3];
    FIT_DEV_ask_approx_max_dist_of_two_sheets(FIT_DEV_resolution_normal, 0, 0.0254, static_cast<tag_t>(a),
                                              static_cast<tag_t>(b), &distance, point);
    benchmark::DoNotOptimize(distance);
    UPDATE_do_delete_no_update();
  }
  int both[2] = {a, b};
  VX_ENTITY_delete(2, both);
}

void MaxDist_extrema(benchmark::State& state) {
  DevPart part;
  const int a = kernel_patch(200, 20, 0);
  bool product = false;
  int n = 0;
  Vorn::Math::Point3* points = nullptr;
  FIT_DEV_ask_optimal_point_sample_of_sheet('p', FIT_DEV_resolution_normal, static_cast<tag_t>(a), &product, &n,
                                            &points);
  // The points are copied so that the array and the kernel sheet can go before the timing starts;
  // the loop times distances alone, not the sampling.
  std::vector<gp_Pnt> sample;
  for (int i = 0; i < n; ++i) sample.emplace_back(points[i].x, points[i].y, points[i].z);
  SM_free(points);
  UPDATE_do_delete_no_update();
  VX_ENTITY_delete(1, const_cast<int*>(&a));
  const TopoDS_Face b = occt_patch(200, 10, 5);
  for (auto _ : state) {
    double worst = 0;
    // Each Value() is the shortest distance from one vertex to the face, and the largest of these
    // is kept. It is one-sided, from sheet A to B, and vertices whose search fails are passed
    // over.
    for (const gp_Pnt& p : sample) {
      BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(p).Vertex(), b);
      if (d.IsDone()) worst = std::max(worst, d.Value());
    }
    benchmark::DoNotOptimize(worst);
  }
  state.counters["vertices"] = static_cast<double>(sample.size());
}

}  // namespace

BENCHMARK(Planarity_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Planarity_mesh)->Unit(benchmark::kMillisecond);
// DenseRange runs the benchmark once for each level from 1 to 5, and both level benchmarks use the
// same range so that their rows pair up.
BENCHMARK(Levels_ours)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(Levels_facets)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(CylinderFit_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(CylinderFit_facets_gauss_newton)->Unit(benchmark::kMillisecond);
BENCHMARK(MaxDist_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(MaxDist_extrema)->Unit(benchmark::kMillisecond);
// This defines main, so only one source file of a program can hold it.
BENCHMARK_MAIN();
