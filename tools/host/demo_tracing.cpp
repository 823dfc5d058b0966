// The host's job for traced surface lines: a geodesic on the top face of a
// 100 x 60 x 40 mm block, and the maximum- and minimum-curvature lines
// through a point of a cylinder of radius 10 mm (a circle and a ruling),
// the conic kinds of a few shoulder points, the Dupin indicatrix at the
// cylinder point and a planar offset of a block edge.

#include "demo_tracing.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "document/part.h"
#include "foundry/errors.h"
#include "numerics/scale.h"
#include "foundry/memory.h"
#include "ode_tracing/optcrv_ode_solver.h"
#include "curve_samples/optcrv_utils_offset.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace {

// Carries a failed step out of the job to runDemoTracing, which prints what and returns code as
// the result. The code has to be nonzero, because 0 means success there; steps that have no status
// of their own use 1.
struct TraceFailure {
  std::string what;
  int code;
};

// Lets status 0 pass and throws for the rest, so a later step can rely on the outputs of the
// earlier ones.
void must(const std::string& what, int code) {
  if (code != 0) throw TraceFailure{what, code};
}

// The face of the body whose middle point has the given unit normal (z
// component) and height.
int faceWhere(int body, double normal_z, double z, double to_kernel) {
  int n = 0, *faces = nullptr;
  must("the body's faces", VX_BODY_ask_faces(body, &n, &faces));
  int found = 0;
  for (int i = 0; i < n && !found; ++i) {
    int surf = 0;
    // The box holds low u, low v, high u, high v, so the middle pairs entries 0 with 2 and 1 with
    // 3. A face whose surface, box or middle point can't be had is passed over rather than ending
    // the search.
    VX_UVBOX_s b{};
    if (VX_FACE_ask_surf(faces[i], &surf) != 0 || VX_FACE_find_uvbox(faces[i], &b) != 0) continue;
    // Second derivatives in triangular form fill six vectors, the point and five derivatives,
    // which sets the size of r. Only r[0], the point, is used.
    VX_VECTOR_s r[6], nrm{};
    const VX_UV_s mid{0.5 * (b.param[0] + b.param[2]), 0.5 * (b.param[1] + b.param[3])};
    if (VX_SURF_eval_with_normal(surf, mid, 2, 2, true, r, &nrm) != 0) continue;
    // The sign of the normal is dropped, so 1.0 fits both the top and the bottom of the block and
    // the height has to tell them apart. The height comes in part units and is scaled before it is
    // compared with the kernel's point.
    if (std::fabs(std::fabs(nrm.z) - normal_z) < 1e-6 && std::fabs(r[0].z - z * to_kernel) < 1e-9) found = faces[i];
  }
  // Freed before the check below, so the throw leaves no array behind.
  VX_MEMORY_free(faces);
  if (!found) throw TraceFailure{"finding the face", 1};
  return found;
}

// A coordinate as printed to one decimal, without a negative zero.
double shown(double v) {
  // For -0.04 the rounding gives -0.0, which compares equal to 0.0, so the next line returns the
  // plain zero.
  const double r = std::round(v * 10.0) / 10.0;
  return r == 0.0 ? 0.0 : r;
}

// Ends and length are in part units, copied out of the curve so that they outlive it.
struct Traced {
  double start[3], end[3], length;
  bool closed;
};

// Traces one line from a point on the face and measures it by evaluation alone, so the same code
// serves a straight line and a circle. The traced curve is temporary: both its record and its
// entity are released before the return.
Traced traced(decltype(&OPTCRV_ode_trajectory_on_surface_2) trace, int type, int face, const double at[3],
              const double dir[3]) {
  const double tols[3] = {0.01, 0.5, 1e-10}, uv[2] = {0, 0};
  tag_t curve = 0;
  must("tracing", trace(tols, type, static_cast<tag_t>(face), nullptr, 2.0, 3, at, dir, uv, &curve));
  // A zero status does not prove that a curve was made, so the tag is tested by itself before a
  // record is asked for.
  if (curve == 0) throw TraceFailure{"tracing gave no curve", 1};
  OZ_CURVE_struct_s* c = evcrvu(curve);
  Traced t{};
  double lim[2], p[3], q[3];
  evcrvp(c, lim);
  evcrve(c, 0, lim[0], t.start);
  evcrve(c, 0, lim[1], t.end);
  evcrve(c, 0, lim[0], p);
  // Sums 400 chords at even parameter steps, which comes out slightly short on a curved line. A
  // circle of radius 10 divided evenly gives 8000 * sin(pi / 400) = 62.8312 instead of 62.8319,
  // which still prints as 62.83.
  for (int i = 1; i <= 400; ++i) {
    evcrve(c, 0, lim[0] + (lim[1] - lim[0]) * i / 400.0, q);
    t.length += std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]));
    for (int k = 0; k < 3; ++k) p[k] = q[k];
  }
  // Closed is judged by the gap between the ends, under 0.05 mm, and not by a property of the
  // curve. A full circle passes, while a straight line passes only if it is shorter than the gap.
  t.closed = std::sqrt((t.end[0] - t.start[0]) * (t.end[0] - t.start[0]) + (t.end[1] - t.start[1]) * (t.end[1] - t.start[1]) +
                       (t.end[2] - t.start[2]) * (t.end[2] - t.start[2])) < 0.05;
  evcrvf(c);
  EVM_free_wb_curve(&curve);
  return t;
}

void job(void* library) {
  // The function is looked up by name at run time; its declaration in the header supplies only the
  // pointer type, so name and type must be kept in step by hand.
  auto* trace = reinterpret_cast<decltype(&OPTCRV_ode_trajectory_on_surface_2)>(
      dlsym(library, "OPTCRV_ode_trajectory_on_surface_2"));
  if (!trace) throw TraceFailure{"the library exports no OPTCRV_ode_trajectory_on_surface_2", 1};
  tag_t part = 0;
  must("creating the part", PART_create("brenfold tracing", PART_units_millimetres, &part));
  must("making the part the work part", CONTEXT_set_work_part(part));
  must("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  // toKernel turns the part's millimetres into kernel lengths. Bodies are built with it, while the
  // tracing functions below get their points in part units.
  double toPart = 0, toKernel = 0;
  must("part unit factors", PART_ask_kv_scale_factors(part, &toPart, &toKernel));
  VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int block = 0, cylinder = 0;
  must("kernel block", VX_BODY_create_solid_block(100 * toKernel, 60 * toKernel, 40 * toKernel, &basis, &block));
  // The same basis is used again with only its location changed. The axis now stands at x = 200,
  // so a radius of 10 puts (210, 0, 15) on the side face.
  basis.location = {200 * toKernel, 0, 0};
  must("kernel cylinder", VX_BODY_create_solid_cyl(10 * toKernel, 30 * toKernel, &basis, &cylinder));

  // The direction has no z component and so lies in the top plane. A geodesic on a flat face is
  // straight: 50 mm further in x it is 25 mm further in y.
  const double onTop[3] = {50, 30, 40}, along[3] = {1, 0.5, 0};
  const Traced g = traced(trace, OPTCRV_TRAJ_GEODESIC, faceWhere(block, 1.0, 40, toKernel), onTop, along);
  // The side is 30 mm high, so its middle is at 15 and its normal is horizontal. The end caps have
  // vertical normals and drop out.
  const int side = faceWhere(cylinder, 0.0, 15, toKernel);
  const double onSide[3] = {210, 0, 15}, up[3] = {0, 0, 1};
  const Traced circle = traced(trace, OPTCRV_TRAJ_MAX_CURVATURE, side, onSide, up);
  // Only the trajectory type differs from the call before. The ruling may be traced up or down, so
  // its lower and upper z are sorted for printing.
  const Traced ruling = traced(trace, OPTCRV_TRAJ_MIN_CURVATURE, side, onSide, up);
  // No "-0.0" for a coordinate within rounding of zero.
  std::printf("tracing: geodesic on the block's top face through (50, 30, 40): (%.1f, %.1f) to (%.1f, %.1f), "
              "%.1f mm\n  through (210, 0, 15) on a cylinder of radius 10 mm: maximum-curvature line %s, %.2f mm\n"
              "  through (210, 0, 15) on the cylinder: minimum-curvature line from z %.1f to z %.1f\n",
              shown(g.start[0]), shown(g.start[1]), shown(g.end[0]), shown(g.end[1]), g.length, circle.closed ? "closed" : "open",
              circle.length, shown(std::fmin(ruling.start[2], ruling.end[2])),
              shown(std::fmax(ruling.start[2], ruling.end[2])));

  // Conic kinds over the chord (-1, 0) to (1, 0) with end tangents meeting at (0, 1).
  auto* conic = reinterpret_cast<decltype(&OPTCRV_create_conic_from_3_pts_and_2_tans_2d)>(
      dlsym(library, "OPTCRV_create_conic_from_3_pts_and_2_tans_2d"));
  if (!conic) throw TraceFailure{"the library exports no OPTCRV_create_conic_from_3_pts_and_2_tans_2d", 1};
  std::string kinds;
  // Indexed by the curve type, 1 to 6; entry 0 only fills the place, and a type outside the range
  // prints as "?".
  const char* names[] = {"", "point", "line", "circle", "ellipse", "parabola", "hyperbola"};
  // With the tangents meeting at height 1, a shoulder at 0.5 gives a parabola, a lower one an
  // ellipse and a higher one a hyperbola. The circle touching both tangents has its centre at (0,
  // -1) and radius sqrt(2), so its top lies at sqrt(2) - 1 = 0.414.
  for (double h : {0.3, std::sqrt(2.0) - 1.0, 0.5, 0.7}) {
    const Vorn::Math::Point2 p0{-1, 0}, p2{1, 0}, p{0, h};
    // Both tangents point along the direction of travel: t0 rises from (-1, 0) towards (0, 1), and
    // t2 comes down from there through (1, 0).
    const Vorn::Math::Vector2 t0{1, 1}, t2{1, -1};
    const double tols[2] = {1e-6, 0.5};
    OZ_CURVE_struct_s* c = nullptr;
    BCURVE_DATA* b = nullptr;
    MTX3_s csys{};
    int status = 0;
    must("the conic", conic(&p0, &t0, &p2, &t2, &p, tols, &c, &b, &csys, &status));
    const int type = EVC_ask_curve_type(c);
    char item[48];
    std::snprintf(item, sizeof item, "%s%.2f %s", kinds.empty() ? "" : ", ", h, type > 0 && type <= 6 ? names[type] : "?");
    kinds += item;
    // The conic comes back in two forms, and both are released in each pass before the pointers
    // are declared anew.
    evcrvf(c);
    ev0952(b);
  }

  // The Dupin indicatrix at the cylinder point: a parabolic point, one line.
  auto* dupin = reinterpret_cast<decltype(&OPTCRV_create_dupin)>(dlsym(library, "OPTCRV_create_dupin"));
  if (!dupin) throw TraceFailure{"the library exports no OPTCRV_create_dupin", 1};
  const double dtols[4] = {0.01, 0.5, 1e-8, 2.0};
  const Vorn::Math::Point3 at{210, 0, 15};
  // Starts at a value that prints as "other", since only 1 is reported as parabolic.
  int kind = -1;
  MTX4_s frame, inverse;
  OPTCRV_dupin_output_s out{};
  OZ_CURVE_struct_s *first = nullptr, *second = nullptr;
  must("the Dupin indicatrix", dupin(dtols, &at, static_cast<tag_t>(side), &kind, &frame, &inverse, &out, &first,
                                     &second));
  // Zeros stand in for the ends if no first curve comes back, so the report below always has
  // values to print.
  double lim[2] = {0, 0}, a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
  if (first) {
    evcrvp(first, lim);
    evcrve(first, 0, lim[0], a);
    evcrve(first, 0, lim[1], b);
  }
  evcrvf(first);
  evcrvf(second);

  // The top front edge of the block offset by 5 mm in the plane of the top.
  auto* offset = reinterpret_cast<decltype(&OPTCRV_offset_curve_2d)>(dlsym(library, "OPTCRV_offset_curve_2d"));
  if (!offset) throw TraceFailure{"the library exports no OPTCRV_offset_curve_2d", 1};
  // Both arrays are handed to BCEV_from_nurb and are not freed here; only the curve data made from
  // them is released.
  auto* knots = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  // A straight edge as a curve of order 2 with two poles, hence 2 + 2 = 4 knots. A pole is x, y, z
  // and weight, so the line runs from (0, 0, 40) to (100, 0, 40), and parameter 0.25 is x = 25.
  const double k[4] = {0, 0, 1, 1}, pl[8] = {0, 0, 40, 1, 100, 0, 40, 1};
  for (int i = 0; i < 4; ++i) knots[i] = k[i];
  for (int i = 0; i < 8; ++i) poles[i] = pl[i];
  BCURVE_DATA* edgeData = BCEV_from_nurb(2, 2, knots, poles);
  tag_t edge = BC_generate_eid(nullptr, edgeData, 0), moved = 0;
  ev0952(edgeData);
  const Vorn::Math::Vector3 normal{0, 0, 1};
  const double otols[5] = {0.01, 0.5, 40.0, 0.05, 0.012};
  int failed = 0;
  // Success is read from the two outputs. The edge runs along x and the plane normal is z, so the
  // offset should change only y.
  offset(0, edge, &normal, 5.0, otols, &moved, &failed);
  if (moved == 0 || failed) throw TraceFailure{"the planar offset", 1};
  OZ_CURVE_struct_s* m = evcrvu(moved);
  double o0[3], o1[3];
  evcrvp(m, lim);
  evcrve(m, 0, lim[0], o0);
  evcrve(m, 0, lim[1], o1);
  evcrvf(m);
  EVM_free_wb_curve(&moved);
  EVM_free_wb_curve(&edge);
  // Curvature signs depend on which way the normal points, so absolute values are printed: 1 / 10
  // = 0.10 around the cylinder and 0.00 along it.
  std::printf("  conic kinds by shoulder height over the chord (-1, 0) to (1, 0), tangents meeting at (0, 1): %s\n"
              "  Dupin indicatrix at (210, 0, 15): %s point, principal curvatures %.2f and %.2f per mm, line from "
              "(%.1f, %.1f, %.1f) to (%.1f, %.1f, %.1f)\n"
              "  the block's top front edge offset by 5 mm in its top plane: (%.1f, %.1f, %.1f) to (%.1f, %.1f, %.1f)\n",
              kinds.c_str(), kind == 1 ? "parabolic" : "other", std::fabs(out.principal_curv_1),
              std::fabs(out.principal_curv_2), shown(a[0]), shown(a[1]), shown(a[2]), shown(b[0]), shown(b[1]),
              shown(b[2]), shown(o0[0]), shown(o0[1]), shown(o0[2]), shown(o1[0]), shown(o1[1]), shown(o1[2]));
  // Deleted last, because the face tags used above belong to these bodies.
  int bodies[2] = {block, cylinder};
  VX_ENTITY_delete(2, bodies);
}

}  // namespace

// Turns the failures caught here into a message and a nonzero result, so they don't travel on into
// the caller.
int runDemoTracing(void* library) {
  try {
    job(library);
    return 0;
  } catch (const TraceFailure& f) {
    std::fprintf(stderr, "brenfold_host: failed: %s, code %d\n", f.what.c_str(), f.code);
    return f.code;
  } catch (const Vorn::Error::Exception& e) {
    e.endHandling();
    std::fprintf(stderr, "brenfold_host: the tracing job raised code %d: %s\n", e.askCode(), e.what());
    // An exception may carry code 0, which the caller would read as success, so it becomes 1.
    return e.askCode() ? e.askCode() : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brenfold_host: the tracing job failed: %s\n", e.what());
    return 1;
  }
}
