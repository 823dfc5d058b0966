// The styled corner's small services: edge curves oriented along their
// edges, evaluator curves of edges, straight and point curves, the kernel
// body of a face, the vertex of an open vertex and the move of an open
// vertex along its curve; and the bookkeeping of the curves the record owns.

#include "surfaces/styled/corner/stycorner_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "document/es.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace M = Vorn::Math;
using Vorn::Error::KernelCode;

namespace stycorner {

// range holds a start and a length, not two ends: with range {2, 3}, t = 0.5 gives 2 + 0.5 * 3 =
// 3.5 and t = 1 gives 5.
double CurveParameter(const OZ_CURVE_struct_s* c, double t) { return c->range[0] + t * c->range[1]; }

// Inverse of CurveParameter: with range {2, 3}, p = 3.5 gives 0.5. A curve of zero parameter
// length yields 0 instead of a division by zero.
double NormalisedParameter(const OZ_CURVE_struct_s* c, double p) {
  return c->range[1] != 0.0 ? (p - c->range[0]) / c->range[1] : 0.0;
}

// Takes the normalised t. Either output may be null, and d1 is handed back as evcrve gives it, not
// multiplied by range[1].
bool CurveAt(const OZ_CURVE_struct_s* c, double t, double point[3], double d1[3]) {
  if (!c) return false;
  double out[6];
  if (evcrve(c, d1 ? 1 : 0, CurveParameter(c, t), out) != 0) return false;
  if (point) M::copy(out, point);
  if (d1) M::copy(out + 3, d1);
  return true;
}

// The search answers in the curve's own parameter, so the result is normalised before it is
// returned. foot may be null, t may not; on false neither is written.
bool ClosestOnCurve(const OZ_CURVE_struct_s* c, const double point[3], double* t, double foot[3]) {
  double p = 0.0, f[3];
  if (!c || EVC_ask_closest_point(c, point, 0, &p, f) != 0) return false;
  *t = NormalisedParameter(c, p);
  if (foot) M::copy(f, foot);
  return true;
}

OZ_CURVE_struct_s* BCurveCopy(const OZ_CURVE_struct_s* c, int direction) {
  int error = 0;
  BCURVE_DATA* b = c ? em0960(c, direction, &error) : nullptr;
  if (!b || error != 0) {
    ev0952(b);
    return nullptr;
  }
  return ev09p1(b);
}

// Returns 0 alike for no face, no kernel tag, a failed class query and an entity of another class,
// so callers need a single test.
int KernelFace(int face) {
  if (face == 0) return 0;
  const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(static_cast<tag_t>(face)));
  int cls = 0;
  if (kernel == 0 || KernelCode([&] { return VX_ENTITY_ask_class(kernel, &cls); }) != 0) return 0;
  return cls == VX_CLASS_face ? kernel : 0;
}

namespace {

// Every field of the record that names a curve.
std::vector<OZ_CURVE_struct_s**> CurveFields(STYCORNER_data_t* d) {
  // ReplaceCurve relies on this list to find aliases of a curve it frees. A curve field added to
  // the record must be added here too, or it would keep pointing at freed memory.
  std::vector<OZ_CURVE_struct_s**> f;
  auto vertex = [&](STYCORNER_VERTEX_s& v) {
    f.push_back(&v.curve_a);
    f.push_back(&v.curve_b);
  };
  for (STYCORNER_VERTEX_s& v : d->vertexes) vertex(v);
  for (STYCORNER_OPEN_VRTX_s& o : d->open_vertexes) f.push_back(&o.curve);
  for (STYCORNER_TRIMCURVE_s& t : d->trimcurves) {
    f.push_back(&t.ovrtx.curve);
    vertex(t.vertex);
    f.push_back(&t.curve);
  }
  f.push_back(&d->topcurve.start.curve);
  f.push_back(&d->topcurve.end.curve);
  f.push_back(&d->topcurve.option.template_curve);
  f.push_back(&d->topcurve.curve);
  vertex(d->bottomcurve.start);
  vertex(d->bottomcurve.end);
  f.push_back(&d->bottomcurve.option.template_curve);
  f.push_back(&d->bottomcurve.curve);
  for (STYCORNER_ISOCURVE_s& i : d->isocurves) {
    f.push_back(&i.start_curve);
    f.push_back(&i.end_curve);
    f.push_back(&i.option.template_curve);
    f.push_back(&i.curve);
  }
  for (STYCORNER_CURVE_OPTION_s& o : d->curve_options) f.push_back(&o.template_curve);
  return f;
}

}  // namespace

// Puts curve in the slot and frees the one it held; a null curve just clears the slot. Other
// fields sharing the old pointer become null rather than taking the new curve, so after replacing
// an open vertex's curve the copies made by CopyOpenVertexes have to be renewed.
void ReplaceCurve(STYCORNER_data_t* d, OZ_CURVE_struct_s** slot, OZ_CURVE_struct_s* curve) {
  OZ_CURVE_struct_s* old = *slot;
  *slot = curve;
  // Setting a slot to the curve it already holds must stop here, since the sweep and the free
  // below would destroy the curve still in use.
  if (!old || old == curve) return;
  for (OZ_CURVE_struct_s** f : CurveFields(d))
    if (*f == old) *f = nullptr;
  evcrvf(old);
}

// Open vertex 0 is the start and 1 the end. The assignments copy the curve pointer, not the curve,
// so three fields then share one curve, which must be freed once.
void CopyOpenVertexes(STYCORNER_data_t* d) {
  d->trimcurves[0].ovrtx = d->open_vertexes[0];
  d->trimcurves[1].ovrtx = d->open_vertexes[1];
  d->topcurve.start = d->open_vertexes[0];
  d->topcurve.end = d->open_vertexes[1];
}

}  // namespace stycorner

namespace {

using namespace stycorner;

// A kernel copy of the curve over the interval running the other way; the
// interval on it is written back. 0 when the kernel refuses.
int ReversedCopy(int curve, double interval[2]) {
  int bc = 0;
  logical exact = false;
  const VX_INTERVAL_s iv{interval[0], interval[1]};
  if (KernelCode([&] { return VX_CURVE_make_bcurve(curve, iv, false, false, 1e-8, &bc, &exact); }) != 0) return 0;
  // The forward copy is just a source of data, and its holder disposes of it on each return below.
  // The reversed curve is a separate entity that passes to the caller.
  Vorn::ScratchEntity made(bc);
  VX_BCURVE_sf_s f{};
  if (KernelCode([&] { return VX_BCURVE_ask(bc, &f); }) != 0) return 0;
  Vorn::KernelArray<double> vertex(f.vertex), knot(f.knot);
  Vorn::KernelArray<int> mult(f.knot_mult);
  const int n = f.n_vertices, dim = f.vertex_dim, nk = f.n_knots;
  if (n < 2 || nk < 2) return 0;
  // Whole vertices of dim doubles are swapped, so any weight stays with its point. With an odd
  // count the middle vertex keeps its place.
  for (int i = 0; i < n / 2; ++i)
    for (int c = 0; c < dim; ++c) std::swap(f.vertex[i * dim + c], f.vertex[(n - 1 - i) * dim + c]);
  const double lo = f.knot[0], hi = f.knot[nk - 1];
  // The loop below overwrites the arrays from the front while reading from the back, so it needs
  // untouched copies.
  const std::vector<double> k(f.knot, f.knot + nk);
  const std::vector<int> m(f.knot_mult, f.knot_mult + nk);
  for (int i = 0; i < nk; ++i) {
    // Mirrors the knots within the same range: 0, 1, 2, 5 with multiplicities 4, 1, 2, 4 become 0,
    // 3, 4, 5 with 4, 2, 1, 4. A point at p is then found at lo + hi - p.
    f.knot[i] = lo + hi - k[nk - 1 - i];
    f.knot_mult[i] = m[nk - 1 - i];
  }
  int reversed = 0;
  if (KernelCode([&] { return VX_BCURVE_create(&f, &reversed); }) != 0) return 0;
  interval[0] = lo;
  interval[1] = hi;
  return reversed;
}

}  // namespace

extern "C" {

// When reversed comes back true, the curve is a new kernel entity the caller must delete;
// otherwise it is the edge's or fin's own and must be left alone. The interval is meaningful only
// when 0 is returned.
int STYCORNER_ask_edge_curve(int edge, int* curve, double interval[2], bool* reversed) {
  *curve = 0;
  *reversed = false;
  int c = 0, cls = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s iv{};
  logical sense = true;
  if (KernelCode([&] { return VX_EDGE_ask_geometry(edge, true, &c, &cls, ends, &iv, &sense); }) != 0)
    return STYCORNER_LOCAL_edge_geometry;
  if (c == 0) {
    // An edge without a curve of its own takes its first fin's.
    int fin = 0;
    // The order of the tests matters: the fin must be known before its geometry is asked, and that
    // query replaces the curve, interval and sense together.
    if (KernelCode([&] { return VX_EDGE_ask_first_fin(edge, &fin); }) != 0 || fin == 0 ||
        KernelCode([&] { return VX_FIN_ask_geometry(fin, true, &c, &cls, ends, &iv, &sense); }) != 0 || c == 0)
      return STYCORNER_LOCAL_edge_geometry;
  }
  interval[0] = iv.low;
  interval[1] = iv.high;
  if (!sense) {
    c = ReversedCopy(c, interval);
    if (c == 0) return STYCORNER_LOCAL_edge_geometry;
    *reversed = true;
  }
  *curve = c;
  return 0;
}

// All or nothing: the arrays are handed over only after the last edge succeeds. Edge i has its
// interval at entries 2i and 2i + 1. With n <= 0 the outputs are null and the result is 0.
int STYCORNER_ask_edge_curves(int n, const int* edges, int** curves, double** intervals, bool** reversed) {
  *curves = nullptr;
  *intervals = nullptr;
  *reversed = nullptr;
  if (n <= 0) return 0;
  Vorn::PoolArray<int> c(static_cast<int*>(SM_calloc(n, sizeof(int))));
  Vorn::PoolArray<double> iv(static_cast<double*>(SM_calloc(2 * n, sizeof(double))));
  Vorn::PoolArray<bool> rev(static_cast<bool*>(SM_calloc(n, sizeof(bool))));
  for (int i = 0; i < n; ++i) {
    if (const int code = STYCORNER_ask_edge_curve(edges[i], &c[i], &iv.get()[2 * i], &rev[i])) {
      // Only the reversed copies made so far are deleted; the other curves belong to the model,
      // and the failing edge left none behind.
      for (int k = 0; k < i; ++k)
        if (rev[k]) Vorn::DeleteScratchEntity(c[k]);
      return code;
    }
  }
  *curves = c.release();
  *intervals = iv.release();
  *reversed = rev.release();
  return 0;
}

OZ_CURVE_struct_s* STYCORNER_edge_to_curve(int edge, double tolerance) {
  double tol[2] = {tolerance, srfc1[1]};
  // The first tolerance loosens tenfold per attempt, so a request of 1e-5 may end up met at 1e-1;
  // the second stays fixed. A failed conversion by evcrvu also moves on to the next attempt.
  for (int attempt = 0; attempt < 5; ++attempt, tol[0] *= 10.0) {
    tag_t made = 0;
    if (kfp_kv_edge(edge, tol, &made) != 0 || made == 0) continue;
    // The record holds its own copy of the curve, so the entity goes now.
    const Vorn::ScratchEntity entity(static_cast<int>(made));
    if (OZ_CURVE_struct_s* curve = evcrvu(made)) return curve;
  }
  return nullptr;
}

OZ_CURVE_struct_s* STYCORNER_thru_2_pts(const double* points) {
  const int sizes[3] = {1, 0, 2}, options[3] = {1, 0, 1};
  tag_t line = 0;
  int fail = 0;
  BCRVFIT_thru_pts(sizes, options, points, nullptr, &line, &fail);
  if (fail || !line) ERROR_internal(__FILE__, __LINE__, "Error finding a line from 2 points.");
  const Vorn::ScratchEntity entity(static_cast<int>(line));
  OZ_CURVE_struct_s* curve = evcrvu(line);
  if (!curve) ERROR_internal(__FILE__, __LINE__, "Error finding a line from 2 points.");
  return curve;
}

// Builds the evaluator curve by hand in two blocks, each freed under the tag it was allocated
// with. The range {0, 1} makes normalised and own parameters equal.
OZ_CURVE_struct_s* STYCORNER_point_curve(const double point[3]) {
  auto* curve = static_cast<OZ_CURVE_struct_s*>(evallo(sizeof(OZ_CURVE_struct_s), "evcrvu:1"));
  auto* data = static_cast<double*>(evallo(3 * sizeof(double), "ev02u0"));
  if (!curve || !data) {
    evfree(curve, "evcrvu:1");
    evfree(data, "ev02u0");
    return nullptr;
  }
  std::memset(curve, 0, sizeof *curve);
  M::copy(point, data);
  curve->data = data;
  curve->type = OZ_CURVE_POINT;
  curve->range[0] = 0.0;
  curve->range[1] = 1.0;
  return curve;
}

// Face 0 counts as success with body 0, so callers must look at the body as well as the code.
int STYCORNER_find_kv_body(int face, int* body) {
  *body = 0;
  if (face == 0) return 0;
  const int kernel = KernelFace(face);
  if (kernel == 0) return STYCORNER_LOCAL_no_kernel_tag;
  int b = 0;
  if (KernelCode([&] { return VX_FACE_ask_body(kernel, &b); }) != 0 || b == 0) return STYCORNER_LOCAL_no_body;
  *body = b;
  return 0;
}

// vertexes must hold three entries. The first one not marked as base corner with a blend on the
// open vertex's face wins, and its copy shares the curves of the original.
int STYCORNER_find_openvertex_vertex(const STYCORNER_OPEN_VRTX_s* open_vertex, const STYCORNER_VERTEX_s* vertexes,
                                     STYCORNER_VERTEX_s* vertex) {
  if (!open_vertex || !vertexes || !vertex) return STYCORNER_LOCAL_no_vertex_of_open_vertex;
  for (int i = 0; i < 3; ++i) {
    const STYCORNER_VERTEX_s& v = vertexes[i];
    if (v.is_base_corner != 0) continue;
    if (SameFace(v.blend_a.face, open_vertex->face) || SameFace(v.blend_b.face, open_vertex->face)) {
      *vertex = v;
      return 0;
    }
  }
  return STYCORNER_LOCAL_no_vertex_of_open_vertex;
}

int STYCORNER_move_openvertex_to_point(STYCORNER_OPEN_VRTX_s* ov, const double point[3], double tangent[3]) {
  if (!ov || !ov->curve) return STYCORNER_LOCAL_failed;
  double t = 0.0, foot[3], d1[3];
  int status = -1;
  if (em015a(ov->curve, point, CurveParameter(ov->curve, ov->param), &t, foot, d1, &status) != 0 || status != 1)
    return STYCORNER_LOCAL_failed;
  // The foot search works in the curve's own parameter, while param is stored normalised, hence
  // the conversion both ways.
  ov->param = NormalisedParameter(ov->curve, t);
  M::copy(foot, ov->point);
  double motion[3];
  M::difference(foot, ov->default_point, motion);
  if (!M::unit(d1, 1e-15, tangent)) return STYCORNER_LOCAL_failed;
  // The tangent is made to point along the move away from default_point: a curve direction (1, 0,
  // 0) with a motion of (-2, 0, 0) gives -2 and is flipped. Without motion the curve's own
  // direction stays.
  if (M::dot(tangent, motion) < 0.0) M::scale(tangent, -1.0, tangent);
  return 0;
}

OZ_CURVE_struct_s* STYCORNER_convert_edge_to_curve(unsigned edge) {
  const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(static_cast<tag_t>(edge)));
  if (kernel == 0) return nullptr;
  return STYCORNER_edge_to_curve(kernel, srfc1[0]);
}

}  // extern "C"
