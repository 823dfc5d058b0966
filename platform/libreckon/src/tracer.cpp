// The curve tracer and the kernel curves of curve records.

#include "reckon/tracer.h"

#include <math_FunctionSetRoot.hxx>
#include <math_FunctionSetWithDerivatives.hxx>
#include <math_Matrix.hxx>
#include <math_Vector.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "kernel_util.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "vxengine/vx.h"

// One input of a trace: either a curve or a face, the other member staying null or 0.
struct BSRF_TraceBspline_s {
  OZ_CURVE_struct_s* curve = nullptr;  // owned
  int face = 0;
  ~BSRF_TraceBspline_s() { evcrvf(curve); }
};

// Holds bare pointers; the splines are deleted by BSRF_TraceListFree and not by a destructor here.
struct BSRF_TraceList_s {
  std::vector<BSRF_TraceBspline_t*> items;
};

// State of one tracer. It owns the points and traced curves it hands out, while the lists and data
// are only referred to and must outlive its use of them.
struct BSRF_Trace_s {
  std::vector<BSRF_TraceList_t*> lists;
  BSRF_TracePoint_f point_cb = nullptr;
  BSRF_TraceCorrect_f correct_cb = nullptr;
  BSRF_TraceStart_f start = nullptr;
  void* data = nullptr;
  BSRF_TraceParms_t parms{};
  // Held by pointer so that the addresses given to callers stay valid when the vector grows.
  std::vector<std::unique_ptr<BSRF_TracePoint_t>> points;
  struct Traced {
    BSRF_TraceCurve_t curve{};
    std::vector<BSRF_TracePoint_t> points;
  };
  std::vector<std::unique_ptr<Traced>> traced;
};

namespace {

namespace M = Vorn::Math;

// The face's surface at uv: S, Su, Sv, Suu, Suv, Svv (kernel units).
bool SurfaceAt(int face, const double uv[2], double s[6][3]) {
  int surf = 0;
  logical same = true;
  VX_VECTOR_s r[9];
  // A failing evaluation stops the step; a raised kernel error counts as
  // one (KQ), so that it does not unwind through the solver.
  if (KQ(VX_FACE_ask_oriented_surf(face, &surf, &same)) != 0 ||
      KQ(VX_SURF_eval(surf, VX_UV_s{uv[0], uv[1]}, 2, 2, false, r)) != 0)
    return false;
  // The kernel fills a 3 by 3 grid with the u order running fastest: r[1] is Su, r[2] Suu, r[3]
  // Sv, r[4] Suv and r[6] Svv. The table reorders these to S, Su, Sv, Suu, Suv, Svv.
  const int index[6] = {0, 1, 3, 2, 4, 6};
  for (int k = 0; k < 6; ++k) s[k][0] = r[index[k]].x, s[k][1] = r[index[k]].y, s[k][2] = r[index[k]].z;
  return true;
}

bool Inside(int face, const double uv[2]) {
  int topol = 0;
  const VX_UV_s p{uv[0], uv[1]};
  // A failed query counts as outside, so it refuses a start and sends a march into its boundary
  // search.
  return KQ(VX_FACE_contains_vectors(face, nullptr, 1, &p, &topol)) == 0 && topol != 0;
}

// The face's point nearest to the point: (S - P) . Su = (S - P) . Sv = 0.
class FootOnFace : public math_FunctionSetWithDerivatives {
 public:
  FootOnFace(int face, const double p[3]) : m_face(face) { M::copy(p, m_p); }
  Standard_Integer NbVariables() const override { return 2; }
  Standard_Integer NbEquations() const override { return 2; }
  Standard_Boolean Value(const math_Vector& x, math_Vector& f) override {
    // Scratch matrix: Values computes residuals and derivatives together, and the derivatives are
    // dropped here.
    math_Matrix d(1, 2, 1, 2);
    return Values(x, f, d);
  }
  Standard_Boolean Derivatives(const math_Vector& x, math_Matrix& d) override {
    math_Vector f(1, 2);
    return Values(x, f, d);
  }
  Standard_Boolean Values(const math_Vector& x, math_Vector& f, math_Matrix& d) override {
    const double uv[2] = {x(1), x(2)};
    double s[6][3];
    // Reports the failed evaluation to the solver instead of handing it stale numbers.
    if (!SurfaceAt(m_face, uv, s)) return Standard_False;
    double r[3];
    M::difference(s[0], m_p, r);
    f(1) = M::dot(r, s[1]);
    f(2) = M::dot(r, s[2]);
    // Product rule on r . Su, where r = S - P and so r's own u derivative is Su. The second term
    // carries the surface's curvature.
    d(1, 1) = M::dot(s[1], s[1]) + M::dot(r, s[3]);
    d(1, 2) = M::dot(s[1], s[2]) + M::dot(r, s[4]);
    // Symmetric, since both mixed terms are Su . Sv + r . Suv.
    d(2, 1) = d(1, 2);
    d(2, 2) = M::dot(s[2], s[2]) + M::dot(r, s[5]);
    return Standard_True;
  }

 private:
  int m_face;
  double m_p[3];
};

// Used when the caller gave no correct callback. Projects p->point onto the face of the third
// seed, starting from uv; answers 1 without a face and 2 without convergence, and uv is changed
// only on success.
int DefaultCorrect(const BSRF_Trace_t* tracer, BSRF_TracePoint_t* p, double uv[2]) {
  const int face = p->seeds[2] ? p->seeds[2]->face : 0;
  if (!face) return 1;
  FootOnFace f(face, p->point);
  math_Vector start(1, 2), tol(1, 2);
  start(1) = uv[0];
  start(2) = uv[1];
  tol(1) = tol(2) = std::max(tracer->parms.solve_tolerance, 1e-12);
  math_FunctionSetRoot root(f, tol, 50);
  root.Perform(f, start);
  if (!root.IsDone()) return 2;
  uv[0] = root.Root()(1);
  uv[1] = root.Root()(2);
  return 0;
}

// The point at t corrected from the predicted uv; 0 or the callbacks' code.
int Place(BSRF_Trace_t* tracer, BSRF_TracePoint_t* p, double t) {
  // Both parameters get the same driving value.
  p->t[0] = p->t[1] = t;
  // The point callback has to run first, because the default correction projects the p->point it
  // leaves behind.
  if (const int code = tracer->point_cb(tracer->data, p)) return code;
  return tracer->correct_cb ? tracer->correct_cb(tracer->data, p, p->uv) : DefaultCorrect(tracer, p, p->uv);
}

// The turn of the trace at the middle of three face points (radians).
double Turn(int face, const BSRF_TracePoint_t& a, const BSRF_TracePoint_t& b, const BSRF_TracePoint_t& c) {
  double sa[6][3], sb[6][3], sc[6][3];
  // An angle of 0 also stands for a failed evaluation or coinciding points, which March then
  // treats as a straight trace.
  if (!SurfaceAt(face, a.uv, sa) || !SurfaceAt(face, b.uv, sb) || !SurfaceAt(face, c.uv, sc)) return 0.0;
  double u[3], w[3], un[3], wn[3];
  M::difference(sb[0], sa[0], u);
  M::difference(sc[0], sb[0], w);
  if (!M::unit(u, 1e-14, un) || !M::unit(w, 1e-14, wn)) return 0.0;
  // Rounding can push the dot product just past 1, where acos would give NaN; hence the clamp.
  return std::acos(std::clamp(M::dot(un, wn), -1.0, 1.0));
}

// Points marched from the start one way (dir +1 or -1) until the curve's
// end, the face's boundary, a stall or the point limit.
std::vector<BSRF_TracePoint_t> March(BSRF_Trace_t* tracer, const BSRF_TracePoint_t& start, int dir,
                                     const double range[2]) {
  const BSRF_TraceParms_t& pm = tracer->parms;
  const int face = start.seeds[2]->face;
  const double span = range[1] - range[0];
  // Step sizes are fractions of the driving range: with the default parameters and a span of 10,
  // steps start at 0.1 and stay at or below 0.2, and halving stops at 0.00001.
  const double max_dt = pm.max_step * span, min_dt = pm.min_step * span;
  double dt = std::min(pm.start_step * span, max_dt);
  // Ordered outward from the start, which itself is not included.
  std::vector<BSRF_TracePoint_t> out;
  BSRF_TracePoint_t last = start, before = start;
  bool have_before = false;
  while (static_cast<int>(out.size()) < pm.max_points) {
    const double end = dir > 0 ? range[1] : range[0];
    if (std::fabs(end - last.t[0]) <= 1e-12 * std::max(1.0, std::fabs(span))) break;
    double t = last.t[0] + dir * dt;
    // Lands the last step exactly on the range's end, so the arrival test above can stop the loop.
    if ((dir > 0 && t > end) || (dir < 0 && t < end)) t = end;
    // Predictor: linear in the driving parameter from the last two points.
    BSRF_TracePoint_t next = last;
    if (have_before && std::fabs(last.t[0] - before.t[0]) > 0.0) {
      const double k = (t - last.t[0]) / (last.t[0] - before.t[0]);
      // For example, u going from 0.2 to 0.4 over a step of 0.1, followed by a step of 0.15, gives
      // k = 1.5 and a predicted u of 0.7. The first step has no earlier point and starts from the
      // last uv unchanged.
      next.uv[0] = last.uv[0] + k * (last.uv[0] - before.uv[0]);
      next.uv[1] = last.uv[1] + k * (last.uv[1] - before.uv[1]);
    }
    if (Place(tracer, &next, t) != 0) {
      if (std::fabs(t - last.t[0]) <= min_dt) break;  // stalled
      // Halves the step really tried, which may be shorter than dt after the cut at the range's
      // end.
      dt = 0.5 * std::fabs(t - last.t[0]);
      continue;
    }
    if (!Inside(face, next.uv)) {
      // Past the face's boundary: the last point inside, found by bisection,
      // ends the trace.
      double in = last.t[0], out_t = t;
      BSRF_TracePoint_t edge = last;
      bool have_edge = false;
      // The interval from in to out_t keeps an inside parameter at one side and a refused one at
      // the other. It halves until no longer than min_dt, or 40 times.
      for (int k = 0; k < 40 && std::fabs(out_t - in) > min_dt; ++k) {
        BSRF_TracePoint_t probe = last;
        probe.uv[0] = 0.5 * (last.uv[0] + next.uv[0]);
        probe.uv[1] = 0.5 * (last.uv[1] + next.uv[1]);
        const double mid = 0.5 * (in + out_t);
        // A probe that cannot be placed is treated like one outside, so the search moves back
        // towards the last good point.
        if (Place(tracer, &probe, mid) == 0 && Inside(face, probe.uv)) {
          in = mid;
          edge = probe;
          have_edge = true;
        } else {
          out_t = mid;
        }
      }
      // An edge point within min_dt of the last one is dropped, to avoid a near duplicate at the
      // trace's end.
      if (have_edge && std::fabs(edge.t[0] - last.t[0]) > min_dt) out.push_back(edge);
      break;
    }
    // The turn at the last point, asked once: it refuses a step that turns
    // too far and lengthens the next one where the trace is straight.
    const double turn = have_before ? Turn(face, before, last, next) : 0.0;
    // A step already down to min_dt is accepted whatever its turn, so a sharp corner cannot hold
    // the march for ever.
    if (turn > pm.step_angle && std::fabs(t - last.t[0]) > min_dt) {
      dt = 0.5 * std::fabs(t - last.t[0]);
      continue;
    }
    out.push_back(next);
    before = last;
    last = next;
    have_before = true;
    // With the default angle of 0.1, a turn above 0.1 is retried at half the step, one below 0.025
    // lengthens the next step by half, and those between keep it.
    if (turn < 0.25 * pm.step_angle) dt = std::min(1.5 * dt, max_dt);
  }
  return out;
}

}  // namespace

extern "C" {

// Steps are fractions of the driving curve's range and step_angle is in radians. Clearing first
// leaves any field not set below at zero.
void BSRF_TraceSetDefaultParms(BSRF_TraceParms_t* p) {
  std::memset(p, 0, sizeof *p);
  p->max_points = 2000;
  p->max_step = 0.02;
  p->min_step = 1e-6;
  p->step_angle = 0.1;
  p->start_step = 0.01;
  p->solve_tolerance = 1e-9;
  p->point_tolerance = 1e-8;
}

int BSRF_TraceMakeBsplineFromWBedge(const OZ_CURVE_struct_s* curve, BSRF_TraceBspline_t** spline) {
  *spline = nullptr;
  // The spline keeps its own copy, released by its destructor, so the caller's curve stays the
  // caller's.
  OZ_CURVE_struct_s* copy = curve ? ev_copy_curve(curve) : nullptr;
  if (!copy) return 1;
  *spline = new BSRF_TraceBspline_s;
  (*spline)->curve = copy;
  return 0;
}

int BSRF_TraceMakeBsplineFromWBface(int face, int option, BSRF_TraceBspline_t** spline) {
  (void)option;
  *spline = nullptr;
  int cls = 0;
  // The class is asked first so that a tag of another kind is refused here and not later in a face
  // evaluation.
  if (KQ(VX_ENTITY_ask_class(face, &cls)) != 0 || cls != VX_CLASS_face) return 1;
  *spline = new BSRF_TraceBspline_s;
  (*spline)->face = face;
  return 0;
}

// Appends to the list, making one when list is null. BSRF_TraceListFree will delete the spline, so
// it must not be freed separately or put in a second list.
BSRF_TraceList_t* BSRF_TraceMakeBsplineList(BSRF_TraceBspline_t* spline, BSRF_TraceList_t* list) {
  if (!spline) return nullptr;
  if (!list) list = new BSRF_TraceList_s;
  list->items.push_back(spline);
  return list;
}

int BSRF_TraceListCount(const BSRF_TraceList_t* list) { return list ? static_cast<int>(list->items.size()) : 0; }

BSRF_TraceBspline_t* BSRF_TraceListItem(const BSRF_TraceList_t* list, int index) {
  return list && index >= 0 && index < BSRF_TraceListCount(list) ? list->items[static_cast<size_t>(index)] : nullptr;
}

const OZ_CURVE_struct_s* BSRF_TraceBsplineCurve(const BSRF_TraceBspline_t* spline) {
  return spline ? spline->curve : nullptr;
}
int BSRF_TraceBsplineFace(const BSRF_TraceBspline_t* spline) { return spline ? spline->face : 0; }

// Fills nine evenly spaced parameters with both ends included, so limits 0 and 4 give 0, 0.5, 1
// and so on up to 4. Answers 0 for a face spline, which has no curve.
int BSRF_TraceBsplineSeeds(const BSRF_TraceBspline_t* spline, double params[9]) {
  double l[2];
  if (!spline || !spline->curve || evcrvp(spline->curve, l) != 0) return 0;
  for (int i = 0; i < 9; ++i) params[i] = l[0] + (l[1] - l[0]) * i / 8.0;
  return 9;
}

void BSRF_TraceBsplineFree(BSRF_TraceBspline_t* spline) { delete spline; }

void BSRF_TraceListFree(BSRF_TraceList_t* list) {
  if (!list) return;
  for (BSRF_TraceBspline_t* s : list->items) delete s;
  delete list;
}

BSRF_Trace_t* BSRF_TraceInit(BSRF_TraceList_t* const* lists, int n, BSRF_TracePoint_f point_cb,
                             BSRF_TraceCorrect_f correct_cb, void* reserved, BSRF_TraceStart_f start, void* data,
                             const BSRF_TraceParms_t* parms) {
  (void)reserved;
  // At least three lists are required. A null correct_cb is allowed and selects the default
  // projection onto the face.
  if (!lists || n < 3 || !point_cb || !parms) return nullptr;
  for (int i = 0; i < n; ++i)
    if (!lists[i]) return nullptr;
  auto* t = new BSRF_Trace_s;
  // Copies the pointers only; the caller still frees the lists.
  t->lists.assign(lists, lists + n);
  t->point_cb = point_cb;
  t->correct_cb = correct_cb;
  t->start = start;
  t->data = data;
  t->parms = *parms;
  return t;
}

void* BSRF_TraceData(const BSRF_Trace_t* tracer) { return tracer ? tracer->data : nullptr; }
BSRF_TraceList_t* BSRF_TraceList(const BSRF_Trace_t* tracer, int index) {
  return tracer && index >= 0 && index < static_cast<int>(tracer->lists.size())
             ? tracer->lists[static_cast<size_t>(index)]
             : nullptr;
}
BSRF_TraceStart_f BSRF_TraceStartFunction(const BSRF_Trace_t* tracer) { return tracer ? tracer->start : nullptr; }

// The tracer owns the point, until BSRF_TraceFreePoint or BSRF_TraceFree. For BSRF_TraceFromPoint,
// seeds[0] must carry the driving curve and seeds[2] the face; t and uv must each hold two values.
BSRF_TracePoint_t* BSRF_TraceMakePoint(BSRF_Trace_t* tracer, BSRF_TraceBspline_t* const seeds[3], int option,
                                       const double t[2], const double uv[2]) {
  if (!tracer || !seeds) return nullptr;
  auto p = std::make_unique<BSRF_TracePoint_t>();
  std::memset(p.get(), 0, sizeof(BSRF_TracePoint_t));
  std::copy(seeds, seeds + 3, p->seeds);
  p->option = option;
  std::copy(t, t + 2, p->t);
  std::copy(uv, uv + 2, p->uv);
  tracer->points.push_back(std::move(p));
  return tracer->points.back().get();
}

BSRF_TracePoint_t* BSRF_TraceDuplicatePoint(BSRF_Trace_t* tracer, const BSRF_TracePoint_t* point) {
  if (!tracer || !point) return nullptr;
  tracer->points.push_back(std::make_unique<BSRF_TracePoint_t>(*point));
  return tracer->points.back().get();
}

void BSRF_TraceFreePoint(BSRF_Trace_t* tracer, BSRF_TracePoint_t* point) {
  if (!tracer) return;
  auto& v = tracer->points;
  // Erasing the owning pointer destroys the point; one the tracer does not own matches nothing and
  // is left alone.
  v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == point; }), v.end());
}

int BSRF_TraceFromPoint(BSRF_Trace_t* tracer, BSRF_TracePoint_t* point, void* reserved_1, void* reserved_2,
                        BSRF_TraceCurve_t** traced) {
  (void)reserved_1, (void)reserved_2;
  *traced = nullptr;
  double range[2];
  if (!tracer || !point || !point->seeds[0] || !point->seeds[0]->curve || !point->seeds[2] ||
      !point->seeds[2]->face || evcrvp(point->seeds[0]->curve, range) != 0 || !(range[1] > range[0]))
    return BSRF_TRACE_bad_input;
  // Works on a copy, so the caller's point keeps its own uv while the start is corrected.
  BSRF_TracePoint_t start = *point;
  if (Place(tracer, &start, point->t[0]) != 0 || !Inside(start.seeds[2]->face, start.uv)) return BSRF_TRACE_no_start;
  // Both marches leave from the same corrected start, one to each end of the range.
  std::vector<BSRF_TracePoint_t> back = March(tracer, start, -1, range);
  std::vector<BSRF_TracePoint_t> ahead = March(tracer, start, 1, range);
  if (back.empty() && ahead.empty()) return BSRF_TRACE_stalled;
  auto made = std::make_unique<BSRF_Trace_s::Traced>();
  // The backward points are reversed to make the parameter rise throughout: back 0.4, 0.3 with
  // start 0.5 and ahead 0.6 becomes 0.3, 0.4, 0.5, 0.6.
  made->points.assign(back.rbegin(), back.rend());
  made->points.push_back(start);
  made->points.insert(made->points.end(), ahead.begin(), ahead.end());
  made->curve.n_points = static_cast<int>(made->points.size());
  // Taken only after the last insertion, since growth of the vector would move its storage.
  made->curve.points = made->points.data();
  *traced = &made->curve;
  // Moves the owner and not the curve itself, so *traced stays valid until BSRF_TraceFree.
  tracer->traced.push_back(std::move(made));
  return 0;
}

// Ends the points and traced curves handed out as well, but not the lists or data.
void BSRF_TraceFree(BSRF_Trace_t* tracer) { delete tracer; }

// Cramer's rule on the rows c[0] x + c[1] y = c[2] and c[3] x + c[4] y = c[5]. For 2x + y = 5 and
// x + 3y = 10, det is 5, x is 1 and y is 3.
int BSRF_TraceSolveLinearSystem2(const double c[6], double x[2]) {
  const double det = c[0] * c[4] - c[1] * c[3];
  // Judges det against its own two products, so scaling the equations does not change the verdict;
  // the floor keeps the scale above zero for an all-zero matrix, which is refused.
  const double scale = std::max({std::fabs(c[0] * c[4]), std::fabs(c[1] * c[3]), 1e-300});
  if (!(std::fabs(det) > 1e-14 * scale)) return 1;
  x[0] = (c[2] * c[4] - c[1] * c[5]) / det;
  x[1] = (c[0] * c[5] - c[2] * c[3]) / det;
  return 0;
}

int TraceConvertWBToKernvexCurve(const OZ_CURVE_struct_s* curve, int* kernel_curve) {
  *kernel_curve = 0;
  int error = 0;
  const Vorn::BCurveData data(curve ? em0960(curve, 1, &error) : nullptr);
  // Covers a null curve as well as a failed conversion; *kernel_curve is then 0.
  if (!data) return 1;
  *kernel_curve = static_cast<int>(BC_generate_eid(nullptr, data.get(), 0));
  return *kernel_curve ? 0 : 1;
}

}  // extern "C"
