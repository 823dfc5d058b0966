// The guide line of a flange cross-section, the joining of a section's
// pieces into one curve, and the section callback of the surface sweep.

#include <algorithm>
#include <cmath>

#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "reckon/law_extension.h"
#include "reckon/law_fit.h"
#include "reckon/rho_sections.h"
#include "reckon/section_curves.h"
#include "reckon/spine_limits.h"
#include "surfaces/sflange_sections.h"

namespace M = Vorn::Math;

namespace sflange_guide {
namespace {

constexpr double kDegree = 0.01745329251994328;

// The first crossing of the curve with the plane {normal, normal . point}
// from start, else from the curve's start.
bool GuideCut(const OZ_CURVE_struct_s* curve, const double normal[3], const double point[3], double start,
              double out[3], double* t = nullptr) {
  if (!curve) return false;
  const double plane[4] = {normal[0], normal[1], normal[2], M::dot(normal, point)};
  double hit[4];
  double limits[2] = {0.0, 1.0};
  if (em7011(curve, plane, start, hit) != 0) {
    if (evcrvp(curve, limits) != 0 || em7011(curve, plane, limits[0], hit) != 0) return false;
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

// Length of the B-curve between t0 and t1 (chords of 64 steps).
double Length(const BCURVE_DATA* c, double t0, double t1) {
  double total = 0.0, prev[12], cur[12];
  if (BCEV_evaluate(c, 0, t0, prev) != 0) return 0.0;
  for (int i = 1; i <= 64; ++i) {
    if (BCEV_evaluate(c, 0, t0 + (t1 - t0) * i / 64.0, cur) != 0) return 0.0;
    total += M::distance(prev, cur);
    M::copy(cur, prev);
  }
  return total;
}

// The G1 flange blend: the arc kept up to its parameter fraction last, a
// bridge from its end to the flange line's point nearest to the arc's point
// l2 further along its end tangent, and the line from there. Replaces (and
// frees) the arc and the line; false when a step fails.
bool FlangeBlend(BCURVE_DATA* pieces[4], double first, double last, double l2_fraction) {
  BCURVE_DATA* arc = pieces[0];
  BCURVE_DATA* line = pieces[1];
  const double a0 = arc->knots[arc->order - 1], a1 = arc->knots[arc->num_poles];
  const double te = a0 + last * (a1 - a0);
  double E[3], tangent[3], Y[3];
  if (!PointAndTangent(arc, te, E, tangent)) return false;
  M::add_scaled(E, l2_fraction * Length(arc, a0, a1), tangent, Y);
  OZ_CURVE_struct_s* record = ev09p1(line);
  double foot[7];
  const bool found = record && em015c(record, Y, foot) == 0;
  ev0951(record);
  double direction[3];
  if (!found || !M::unit(foot + 4, 1e-10, direction)) return false;
  const double l1 = line->knots[line->num_poles];
  BCURVE_DATA* kept = em0941(arc, a0 + first * (a1 - a0), te);
  if (!kept) return false;
  const int senses[2] = {1, -1};
  BCURVE_DATA* bridge = bc_bridge_pts(E, tangent, foot + 1, direction, senses, 1);
  BCURVE_DATA* rest = bridge ? em0941(line, foot[0], l1) : nullptr;
  if (!bridge || !rest) {
    ev0952(kept);
    ev0952(bridge);
    return false;
  }
  ev0952(arc);
  ev0952(line);
  pieces[0] = kept;
  pieces[1] = bridge;
  pieces[2] = rest;
  return true;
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

using sflange_guide::FlangeBlend;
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

BCURVE_DATA* SFLANGE_join_section(SFLANGE_data_t* d, const OZ_CURVE_struct_s* face_section, BCURVE_DATA* pieces[4],
                                  const double xt[6], const double values[2], const double record[SFLANGE_SEC_size],
                                  int orientation, int* error) {
  (void)face_section;
  (void)values;
  (void)record;
  (void)orientation;
  *error = 0;
  if (!pieces || !pieces[0]) {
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
    const double k = d->flange_scale * 0.01 * 0.95;
    const double first = base ? d->base_scale * 0.01 * 0.95 * s : 0.0;
    const double last = flange ? 1.0 - (1.0 - s) * k : 1.0;
    if ((base || flange) && last - first > 0.01) {
      // The bridge into the base faces and the soft (curvature) bridges are
      // not made here.
      if (base || d->flange_cont >= 2 || !FlangeBlend(pieces, first, last, k * (1.0 - s))) {
        *error = 1;
        return nullptr;
      }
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
