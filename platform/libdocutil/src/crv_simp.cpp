// Line and arc recogniser: a curve followed by arcs from its start tangent,
// each arc continuing the previous one's end tangent and reaching as far
// along the curve as the tolerance allows.

#include "docutil/crv_simp.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

constexpr int kSimpSamples = 400;

// Points and vectors of the simplification: the core's vectors.
using SimpV = Vorn::Math::Vector3;
using Vorn::Math::cross;
using Vorn::Math::dot;
using Vorn::Math::length;

// Unit copy; the zero vector for one without a direction.
SimpV simp_unit(SimpV a) {
  SimpV u{0, 0, 0};
  Vorn::Math::unit(a, 0.0, &u);
  return u;
}

struct SimpPiece {
  bool line = true;
  SimpV p, q, t, centre{0, 0, 0}, n{0, 0, 1};
  double radius = 0, sweep = 0;
  SimpV end_tangent() const {
    if (line) return t;
    const SimpV x = simp_unit(p - centre), y = cross(n, x);
    const double c = std::cos(sweep), s = std::sin(sweep);
    return simp_unit(cross(n, c * x + s * y));
  }
};

SimpPiece simp_piece(SimpV p, SimpV t, SimpV q, double tol) {
  SimpPiece piece;
  piece.p = p, piece.q = q, piece.t = t;
  const SimpV c = q - p;
  const double len = length(c);
  const SimpV axis = cross(t, c);
  const double h = length(axis);
  // Nearly straight ahead: a straight (its sagitta is far below tol).
  if (len <= 0 || h <= 1e-12 * len || (len * len / (2 * h) > 1e6 * len && h / len * len < 1e-3 * tol)) return piece;
  piece.line = false;
  piece.n = (1.0 / h) * axis;
  const SimpV m = cross(piece.n, t);
  piece.radius = len * len / (2.0 * dot(c, m));
  piece.centre = p + piece.radius * m;
  const SimpV x = simp_unit(p - piece.centre), y = cross(piece.n, x), u = simp_unit(q - piece.centre);
  piece.sweep = std::atan2(dot(u, y), dot(u, x));
  if (piece.sweep < 0) piece.sweep += 2.0 * 3.14159265358979323846;
  return piece;
}

double simp_distance(const SimpPiece& piece, SimpV x) {
  if (piece.line) {
    const SimpV d = piece.q - piece.p;
    const double l2 = dot(d, d);
    const double s = l2 > 0 ? std::clamp(dot(x - piece.p, d) / l2, 0.0, 1.0) : 0.0;
    return length(x - (piece.p + s * d));
  }
  const SimpV w = x - piece.centre;
  const double off = dot(w, piece.n);
  const SimpV in = w - off * piece.n;
  return std::hypot(length(in) - piece.radius, off);
}

bool simp_fits(const SimpPiece& piece, const std::vector<SimpV>& pts, int i, int j, double tol) {
  for (int k = i + 1; k < j; ++k)
    if (simp_distance(piece, pts[k]) > tol) return false;
  return true;
}

tag_t simp_entity(tag_t part, const SimpPiece& piece) {
  tag_t entity = 0;
  if (piece.line) {
    const double ends[6] = {piece.p.x, piece.p.y, piece.p.z, piece.q.x, piece.q.y, piece.q.z};
    return ES_create_line_in_part(part, ends, &entity) == 0 ? entity : 0;
  }
  const SimpV X = simp_unit(piece.p - piece.centre), Z = piece.n, Y = cross(Z, X);
  // Entity convention: the columns are the axes.
  const double m[9] = {X.x, Y.x, Z.x, X.y, Y.y, Z.y, X.z, Y.z, Z.z};
  tag_t matrix = 0;
  if (ES_create_matrix_in_part(part, m, &matrix) != 0) return 0;
  const double arc[6] = {0.0, piece.sweep, dot(piece.centre, X), dot(piece.centre, Y),
                         dot(piece.centre, Z), piece.radius};
  const int rc = ES_create_arc_in_part(part, arc, matrix, &entity);
  UPDATE_delete_objects_immediately(1, &matrix);  // the arc keeps its own copy
  return rc == 0 ? entity : 0;
}

}  // namespace

extern "C" {

int CRV_SIMP_simplify_single_curve(tag_t curve, double tol, int* count, tag_t** tags) {
  *count = 0;
  *tags = nullptr;
  if (!(tol > 0.0)) return 1;
  OZ_CURVE_struct_s* record = evcrvu(curve);
  double limits[2];
  if (!record || evcrvp(record, limits) != 0) {
    evcrvf(record);
    return 1;
  }
  std::vector<SimpV> pts(kSimpSamples + 1);
  double first[6];
  evcrve(record, 1, limits[0], first);
  for (int i = 0; i <= kSimpSamples; ++i) {
    double p[3];
    evcrve(record, 0, limits[0] + (limits[1] - limits[0]) * i / kSimpSamples, p);
    pts[i] = {p[0], p[1], p[2]};
  }
  evcrvf(record);
  SimpV t = simp_unit({first[3], first[4], first[5]});
  std::vector<SimpPiece> pieces;
  int i = 0;
  while (i < kSimpSamples) {
    // The farthest sample the piece reaches within tol: try the end, then
    // search between the last fit and the first miss.
    int good = i + 1, bad = kSimpSamples + 1;
    if (simp_fits(simp_piece(pts[i], t, pts[kSimpSamples], tol), pts, i, kSimpSamples, tol)) good = kSimpSamples;
    else bad = kSimpSamples;
    while (bad - good > 1) {
      const int mid = (good + bad) / 2;
      if (simp_fits(simp_piece(pts[i], t, pts[mid], tol), pts, i, mid, tol)) good = mid;
      else bad = mid;
    }
    SimpPiece piece = simp_piece(pts[i], t, pts[good], tol);
    t = piece.end_tangent();
    pieces.push_back(piece);
    i = good;
  }
  const tag_t part = CONTEXT_ask_work_part();
  auto* out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * std::max<size_t>(pieces.size(), 1)));
  int n = 0;
  for (const SimpPiece& piece : pieces) {
    const tag_t e = simp_entity(part, piece);
    if (!e) {
      UPDATE_delete_objects_immediately(n, out);
      SM_free(out);
      return 1;
    }
    out[n++] = e;
  }
  *count = n;
  *tags = out;
  return 0;
}

}  // extern "C"
