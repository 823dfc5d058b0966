// The guide line of a flange cross-section, the joining of a section's
// pieces (the radius arc cut back near its ends and bridged into the base
// faces and into the flange line, tangent or keeping the curvature and its
// rate) and the section callback of the surface sweep.

#include <algorithm>
#include <cmath>

#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bridge_makers.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "reckon/law_extension.h"
#include "reckon/law_fit.h"
#include "reckon/rho_sections.h"
#include "reckon/section_curves.h"
#include "reckon/spine_limits.h"
#include "surfaces/section/flange/sflange_sections.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;

namespace sflange_guide {
namespace {

constexpr double kDegree = Vorn::Math::kRadiansPerDegree;

// The first crossing of the curve with the plane {normal, normal . point}
// from start, else from the curve's start.
bool GuideCut(const OZ_CURVE_struct_s* curve, const double normal[3], const double point[3], double start,
              double out[3], double* t = nullptr) {
  if (!curve) return false;
  const double plane[4] = {normal[0], normal[1], normal[2], M::dot(normal, point)};
  double hit[4];
  double limits[2] = {0.0, 1.0};
  if (evcrvp(curve, limits) != 0) return false;
  if (em7011(curve, plane, start, hit) != 0 && em7011(curve, plane, limits[0], hit) != 0) return false;
  // The crossing polished by Newton steps on the plane's equation: the
  // intersector's root is only good to its own tolerance, and its scatter
  // from station to station would make the sweep's sections jitter.
  double w = hit[0], e[6];
  for (int it = 0; it < 8; ++it) {
    if (evcrve(curve, 1, w, e) != 0) break;
    const double f = M::dot(normal, e) - plane[3], g = M::dot(normal, e + 3);
    if (!(std::fabs(g) > 1e-12)) break;
    const double next = w - f / g;
    if (!(next >= limits[0] && next <= limits[1])) break;
    const bool done = std::fabs(next - w) <= 1e-14 * (1.0 + std::fabs(w));
    w = next;
    if (done) break;
  }
  if (evcrve(curve, 0, w, e) == 0) {
    hit[0] = w;
    M::copy(e, hit + 1);
  }
  M::copy(hit + 1, out);
  if (t) *t = hit[0];
  return true;
}

// Point and unit tangent of the B-curve at t.
bool PointAndTangent(const BCURVE_DATA* c, double t, double p[3], double tangent[3]) {
  double e[12];
  if (BCEV_evaluate(c, 1, t, e) != 0) return false;
  M::copy(e, p);
  return M::unit(e + 3, 1e-10, tangent);
}

// The pieces of one section the callback has not handed out.
struct SectionPieces {
  BCURVE_DATA* pieces[4] = {nullptr, nullptr, nullptr, nullptr};
  OZ_CURVE_struct_s* face_section = nullptr;
  SectionPieces() = default;
  SectionPieces(const SectionPieces&) = delete;
  SectionPieces& operator=(const SectionPieces&) = delete;
  ~SectionPieces() {
    for (BCURVE_DATA* piece : pieces) ev0952(piece);
    evcrvf(face_section);
  }
};

// The unit tangent of the B-curve at its point nearest to point.
bool NearestTangent(BCURVE_DATA* c, const double point[3], double tangent[3]) {
  if (!c) return false;
  OZ_CURVE_struct_s* record = ev09p1(c);
  double foot[7];
  const bool found = record && em015c(record, point, foot) == 0 && M::unit(foot + 4, 1e-10, tangent);
  ev0951(record);
  return found;
}

// The flange line's direction on the reference side (ref_dir 2 or 3): from
// the flange angle a (degrees) about the reference vector, turned to the
// side away from the tube. False when a direction degenerates.
bool ReferenceDirection(SFLANGE_data_t* d, double x, const double* Q, double a, int orientation, double D[3]) {
  double D0[3], Ti[3], A[3], V[3], W[3], Y[3], t[3];
  M::difference(Q + 6, Q, t);
  if (!M::unit(t, 1e-10, D0)) return false;
  double N[3];
  if (SFLANGE_tube_normal_near(d, Q + 6, x, N) == 0) M::scale(N, M::dot(N, D0) > 0.0 ? 1.0 : -1.0, D0);
  if (!NearestTangent(d->ref_end_curve, Q + 6, Ti)) return false;
  if (orientation)
    M::cross(D0, Ti, t);
  else
    M::cross(Ti, D0, t);
  if (!M::unit(t, 1e-10, A)) return false;
  M::scale(d->ref_vector, d->flip_dir ? -1.0 : 1.0, V);
  if (orientation)
    M::cross(Ti, V, W);
  else
    M::cross(V, Ti, W);
  M::cross(W, V, t);
  M::cross(V, t, W);
  if (!M::unit(W, 1e-10, Y)) return false;
  const double r = a * kDegree;
  M::scale(V, std::cos(r), t);
  M::add_scaled(t, -std::sin(r), Y, t);
  if (!(M::dot(t, A) > 0.0)) M::scale(t, -1.0, t);
  return M::unit(t, 1e-10, D);
}

}  // namespace
}  // namespace sflange_guide

using sflange_guide::GuideCut;
using sflange_guide::PointAndTangent;
using sflange_guide::ReferenceDirection;
using sflange_guide::SectionPieces;

extern "C" {

OZ_CURVE_struct_s* SFLANGE_guide_line(const OZ_CURVE_struct_s* section, int kind, int flip_side, int flip_dir,
                                      const double T[3], double N[3], const double U[3], double h, double offset,
                                      double sides[3], double point[3], int* error) {
  (void)kind;
  (void)offset;
  *error = 0;
  M::copy(U, point);
  Vorn::Math::Orientation frame{};
  M::copy(N, frame.x());
  M::copy(T, frame.z());
  double rows[9];
  frame.store(rows);
  if (BSRF_get_a_mtx(rows) != 0) {
    *error = 1;
    return nullptr;
  }
  frame = Vorn::Math::Orientation::of(rows);
  M::copy(frame.x(), N);
  const double* R = frame.y();
  sides[1] = flip_side == 1 ? 1.0 : -1.0;
  const double s = sides[1];
  double B[3], X[3], G[3];
  M::add_scaled(U, -h * s, R, B);
  const double lift = flip_dir ? -h : h;
  if (GuideCut(section, R, B, 0.5, X)) {
    M::add_scaled(X, lift, N, point);
    M::add_scaled(X, h * s, R, G);
  } else {
    M::add_scaled(B, lift, N, point);
    M::add_scaled(B, h * s, R, G);
  }
  double D[3];
  M::scale(N, 4.0 * h, D);
  if (flip_dir) M::add_scaled(G, -1.0, D, G);
  return kfp_c03(G, D, 1.0);
}

BCURVE_DATA* SFLANGE_section_cb(void* record, double x, const double point[3], const double tangent[3], int count,
                                const double* points, int* error) {
  auto* d = static_cast<SFLANGE_data_t*>(record);
  *error = 0;
  if (!d || !point || !tangent || count < 0 || count > 4 || (count > 0 && !points)) {
    *error = 1;
    return nullptr;
  }
  double Q[12] = {};
  if (count > 0)
    std::copy(points, points + 3 * count, Q);
  else
    M::copy(point, Q);
  const int n = count > 0 ? count : 1;
  double sec[SFLANGE_SEC_size];
  int orientation = 0;
  SectionPieces own;
  SFLANGE_section_points(d, x, tangent, point, Q, n, d->distance_tol, sec, &orientation, &own.face_section, error);
  if (*error) return nullptr;
  const double h = sec[SFLANGE_SEC_radius], a = sec[SFLANGE_SEC_angle], g = sec[SFLANGE_SEC_length];
  const double values[2] = {h, h};
  // The arc from P1 about P0 to P3; P2 is kept for the joiner.
  double xt[6];
  M::copy(sec + SFLANGE_SEC_side, xt);
  M::copy(tangent, xt + 3);
  M::copy(sec + SFLANGE_SEC_start, sec + SFLANGE_SEC_side);
  int status = 0;
  own.pieces[0] = BSRF_crv_by_rho_pts(BSRF_RHO_arc, 1, orientation, tangent, sec + SFLANGE_SEC_centre,
                                      sec + SFLANGE_SEC_touch, sec + SFLANGE_SEC_side, values, d->distance_tol,
                                      &status);
  if (!own.pieces[0]) {
    *error = status ? status : 1;
    return nullptr;
  }
  BCURVE_DATA* result = nullptr;
  if (d->length > 1e-10 || g > 1e-10) {
    double E[3], D[3];
    if (!PointAndTangent(own.pieces[0], 1.0, E, D) ||
        (d->surface_pass && (d->ref_dir == 2 || d->ref_dir == 3) &&
         (n < 3 || !ReferenceDirection(d, x, Q, a, orientation, D)))) {
      *error = 1;
      return nullptr;
    }
    double F[3];
    M::add_scaled(E, g > 1e-10 ? g : d->distance_tol, D, F);
    own.pieces[1] = BSRF_crv_by_rho_pts(BSRF_RHO_line, 1, 0, nullptr, E, F, nullptr, nullptr, d->distance_tol, &status);
    if (!own.pieces[1]) {
      *error = status ? status : 1;
      return nullptr;
    }
    if (!(g > 1e-10)) {
      // A line of no length that keeps the section's pole structure.
      BCURVE_DATA* line = own.pieces[1];
      for (int i = 1; i < line->num_poles; ++i) std::copy(line->poles, line->poles + 4, line->poles + 4 * i);
    }
    if (d->surface_pass && d->output_type == 2) {
      result = own.pieces[1];
      own.pieces[1] = nullptr;
    } else {
      result = SFLANGE_join_section(d, own.face_section, own.pieces, xt, values, sec, orientation, error);
    }
  } else if (d->surface_pass) {
    result = SFLANGE_join_section(d, own.face_section, own.pieces, xt, values, sec, orientation, error);
  } else {
    result = own.pieces[0];
    own.pieces[0] = nullptr;
  }
  if (*error) {
    ev0952(result);
    return nullptr;
  }
  return result;
}

}  // extern "C"

namespace sflange_join {
namespace {

using Piece = Vorn::BCurveData;

double StartOf(const BCURVE_DATA* c) { return c->knots[c->order - 1]; }
double EndOf(const BCURVE_DATA* c) { return c->knots[c->num_poles]; }

// Point and derivatives to the third order of the B-curve at t (12 doubles)
// and its unit tangent there.
bool Derivatives(const BCURVE_DATA* c, double t, double e[12], double tangent[3]) {
  return BCEV_evaluate(c, 3, t, e) == 0 && M::unit(e + 3, 1e-10, tangent);
}

// Arc length of the B-curve between t0 and t1, 0 when it cannot be measured.
double Length(const BCURVE_DATA* c, double t0, double t1) {
  // A curve record over the B-curve's own range, borrowing its data.
  const OZ_CURVE_struct_s curve{const_cast<BCURVE_DATA*>(c), OZ_CURVE_BCURVE, {StartOf(c), EndOf(c) - StartOf(c)},
                                c->periodic ? 1 : 0};
  const double range[2] = {t0, t1};
  double length = 0.0;
  return ev_crv_length(&curve, range, &length) == 0 ? length : 0.0;
}

// The bridge between two ends: G1 (bc_bridge_pts, legs of a third of the
// chord) below continuity 2, else the soft bridge in curvature form keeping
// the curvature (2) and its rate (3). a and b are points with their first
// three derivatives, each end's tangent turned by its sense: the bridge
// leaves a along sense_a times a's tangent and arrives at b along b's.
BCURVE_DATA* Bridge(int continuity, const double a[12], int sense_a, const double b[12], const double T[3]) {
  if (continuity < 2) {
    double ta[3], tb[3];
    if (!M::unit(a + 3, 1e-10, ta) || !M::unit(b + 3, 1e-10, tb)) return nullptr;
    const int senses[2] = {sense_a, -1};
    return bc_bridge_pts(a, ta, b, tb, senses, 1);
  }
  double ga[13], gb[13];
  if (bc_soft_geometry(a, ga) != 0 || bc_soft_geometry(b, gb) != 0) return nullptr;
  const int senses[2] = {sense_a, 1};
  const int options[4] = {continuity >= 3 ? 3 : 2, 1, 2, 0};
  const double shape[6] = {0.5, 0.5, T[0], T[1], T[2], 0.0};
  int status = 0;
  BCURVE_DATA* bridge = bc_soft_bridge(ga, gb, senses, options, shape, nullptr, &status);
  if (status != 0) {
    ev0952(bridge);
    return nullptr;
  }
  return bridge;
}

// The point of the base faces where the line through B0 along dir meets
// them nearest to B0, and the section there of the face's surface by the
// plane normal to T (part units). False for a kernel failure, no meeting
// point or a plane tangent to the face.
bool BaseSection(const SFLANGE_data_t* d, const double B0[3], const double dir[3], const double T[3],
                 double section[12]) {
  if (d->base_face_count < 1 || !d->base_faces) return false;
  const double s = pxsfac[0], back = pxsfac[1];
  const VX_LINE_sf_s sf{{B0[0] * s, B0[1] * s, B0[2] * s}, {dir[0], dir[1], dir[2]}};
  int made = 0;
  if (KernelCode([&] { return VX_LINE_create(&sf, &made); }) != 0 || !made) return false;
  Vorn::ScratchEntity line(made);
  const VX_INTERVAL_s bounds{-10000.0, 10000.0};
  const double kernel_b0[3] = {sf.position.x, sf.position.y, sf.position.z};
  double best = HUGE_VAL, foot[3] = {0, 0, 0};
  int face = 0;
  for (int i = 0; i < d->base_face_count; ++i) {
    int n = 0;
    Vorn::KernelArray<VX_VECTOR_s> hits;
    if (KernelCode([&] { return VX_FACE_intersect_curve(d->base_faces[i], line.get(), &bounds, &n, hits.out()); }) !=
        0)
      return false;
    for (int k = 0; k < n; ++k) {
      const double h[3] = {hits.get()[k].x, hits.get()[k].y, hits.get()[k].z};
      const double dist = M::distance(h, kernel_b0);
      if (dist < best) best = dist, M::copy(h, foot), face = d->base_faces[i];
    }
  }
  // Deleted here, not by the owner, so that a user abort in the deletion
  // reaches the caller.
  Vorn::DeleteEntity(line.release(), Vorn::Error::passes_house);
  if (!face) return false;
  int surf = 0;
  logical orientation = 1;
  VX_UV_s uv{};
  VX_VECTOR_s r[10];
  const VX_VECTOR_s at{foot[0], foot[1], foot[2]};
  if (KernelCode([&] { return VX_FACE_ask_oriented_surf(face, &surf, &orientation); }) != 0 ||
      KernelCode([&] { return VX_SURF_parameterise_vector(surf, &at, &uv); }) != 0 ||
      KernelCode([&] { return VX_SURF_eval(surf, uv, 3, 3, 1, r); }) != 0)
    return false;
  // Lengths and their parameter derivatives alike come back to part units.
  double partials[30];
  for (int i = 0; i < 10; ++i) {
    partials[3 * i] = r[i].x * back;
    partials[3 * i + 1] = r[i].y * back;
    partials[3 * i + 2] = r[i].z * back;
  }
  return bc_soft_section(partials, T, section) == 0;
}

// The blends of one section, made aside: the pieces the caller gave are
// replaced only when every wanted blend is made.
struct Blends {
  Piece base_bridge, arc, flange_bridge, line;
};

// The base bridge from the base faces' section point to the kept arc's
// start: from the given arc's start stepped back by l1 along its tangent,
// the line across the arc's start tangent (T x tangent) finds the faces.
bool BaseBlend(const SFLANGE_data_t* d, const BCURVE_DATA* given, const BCURVE_DATA* kept, double l1,
               const double T[3], Piece* bridge) {
  double e[12], ta[3], B0[3], across[3], dir[3];
  if (!Derivatives(given, StartOf(given), e, ta)) return false;
  M::add_scaled(e, -l1, ta, B0);
  M::cross(T, ta, across);
  if (!M::unit(across, 1e-10, dir)) return false;
  double section[12], start[12], tk[3];
  if (!BaseSection(d, B0, dir, T, section) || !Derivatives(kept, StartOf(kept), start, tk)) return false;
  double to_arc[3];
  M::difference(start, section, to_arc);
  const int sense = M::dot(to_arc, section + 3) >= 0.0 ? 1 : -1;
  bridge->reset(Bridge(d->base_cont, section, sense, start, T));
  return static_cast<bool>(*bridge);
}

// The flange bridge from the kept arc's end to the flange line's point
// nearest to the arc's end point moved on by l2 along its tangent, and the
// line from that point to its end.
bool FlangeBlend(const SFLANGE_data_t* d, const BCURVE_DATA* kept, BCURVE_DATA* line, double l2,
                 const double T[3], Piece* bridge, Piece* rest) {
  double end[12], tangent[3], Y[3];
  if (!Derivatives(kept, EndOf(kept), end, tangent)) return false;
  M::add_scaled(end, l2, tangent, Y);
  OZ_CURVE_struct_s* record = ev09p1(line);
  double foot[7];
  const bool found = record && em015c(record, Y, foot) == 0;
  ev0951(record);
  double at[12], direction[3];
  if (!found || !Derivatives(line, foot[0], at, direction)) return false;
  bridge->reset(Bridge(d->flange_cont, end, 1, at, T));
  if (!*bridge) return false;
  rest->reset(em0941(line, foot[0], EndOf(line)));
  return static_cast<bool>(*rest);
}

// The blends wanted with the arc parameter fraction s of X: the arc kept
// from first to last (fractions of its range) and remade about the
// section's centre, then each bridge. False when a step fails.
bool MakeBlends(const SFLANGE_data_t* d, BCURVE_DATA* const pieces[4], bool base, bool flange, double first,
                double last, const double T[3], const double values[2], const double record[SFLANGE_SEC_size],
                int orientation, Blends* out) {
  const BCURVE_DATA* given = pieces[0];
  const double a0 = StartOf(given), a1 = EndOf(given), length = Length(given, a0, a1);
  double p0[3], p1[3];
  if (BCEV_evaluate(given, 0, a0 + first * (a1 - a0), p0) != 0 || BCEV_evaluate(given, 0, a0 + last * (a1 - a0), p1))
    return false;
  int status = 0;
  out->arc.reset(BSRF_crv_by_rho_pts(BSRF_RHO_arc, 1, orientation, T, record + SFLANGE_SEC_centre, p0, p1, values,
                                     d->distance_tol, &status));
  if (!out->arc || status != 0) return false;
  if (base && !BaseBlend(d, given, out->arc.get(), first * length, T, &out->base_bridge)) return false;
  if (flange &&
      !FlangeBlend(d, out->arc.get(), pieces[1], (1.0 - last) * length, T, &out->flange_bridge, &out->line))
    return false;
  return true;
}

}  // namespace
}  // namespace sflange_join

extern "C" BCURVE_DATA* SFLANGE_join_section(SFLANGE_data_t* d, const OZ_CURVE_struct_s* face_section,
                                             BCURVE_DATA* pieces[4], const double xt[6], const double values[2],
                                             const double record[SFLANGE_SEC_size], int orientation, int* error) {
  (void)face_section;
  *error = 0;
  if (!d || !pieces || !pieces[0] || !xt || !values || !record) {
    *error = 1;
    return nullptr;
  }
  // Room for the bridges.
  pieces[2] = pieces[3] = nullptr;
  bool base = d->base_cont >= 1 && d->base_scale >= 1 && d->output_type == 0;
  bool flange = d->flange_cont >= 1 && d->flange_scale >= 1 && pieces[1] && d->output_type == 0;
  if (base || flange) {
    // The arc parameter of X, over the arc's range taken as [0, 1].
    OZ_CURVE_struct_s* arc = ev09p1(pieces[0]);
    double limits[2] = {0.0, 1.0}, res[7];
    const bool found = arc && evcrvp(arc, limits) == 0 && em015c(arc, xt, res) == 0;
    ev0951(arc);
    if (!found) {
      *error = 1;
      return nullptr;
    }
    const double s = (res[0] - limits[0]) / (limits[1] - limits[0]);
    if (s > 0.95) flange = false;
    if (s < 0.05) base = false;
    const double first = base ? d->base_scale * 0.01 * 0.95 * s : 0.0;
    const double last = flange ? 1.0 - (1.0 - s) * d->flange_scale * 0.01 * 0.95 : 1.0;
    if ((base || flange) && last - first > 0.01) {
      sflange_join::Blends made;
      if (!sflange_join::MakeBlends(d, pieces, base, flange, first, last, xt + 3, values, record, orientation,
                                    &made)) {
        *error = 1;
        return nullptr;
      }
      // Every blend made: the pieces become base bridge, arc, flange bridge
      // and line, in order.
      BCURVE_DATA* line = pieces[1];
      BCURVE_DATA* replaced[4] = {made.base_bridge.release(), made.arc.release(), made.flange_bridge.release(),
                                  flange ? made.line.release() : line};
      ev0952(pieces[0]);
      if (flange) ev0952(line);
      int n = 0;
      for (BCURVE_DATA* piece : replaced)
        if (piece) pieces[n++] = piece;
      while (n < 4) pieces[n++] = nullptr;
    }
  }
  int n = 0;
  while (n < 4 && pieces[n]) ++n;
  BCURVE_DATA* result = nullptr;
  if (n == 1) {
    result = pieces[0];
    pieces[0] = nullptr;
  } else if (d->output_type == 2 && d->surface_pass) {
    result = pieces[n - 1];
    pieces[n - 1] = nullptr;
  } else {
    result = bc_jnt_bcs(n, pieces, 0, 0, d->distance_tol);
    if (!result) *error = 1;
  }
  return result;
}
