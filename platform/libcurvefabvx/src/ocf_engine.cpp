// The offset-in-face engine. Each curve of the string is sampled; every
// sample is carried across the sheet from the curve, at a right angle to it
// and tangent to the faces, until the distance is reached (measured along
// the geodesic, along the normal section, as a chord, along the tangent
// plane or in a projection plane); faces are crossed at their edges unless
// the offsets are held to their own faces; the points are fitted with
// B-curves, and consecutive offsets are trimmed where they cross or extended
// to a common corner. A closed chain on a plane takes the exact planar wire
// offset instead.

#include "curvefabvx/ocf_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "curvefab/geometry.h"
#include "curvefab/variable_distance.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace {

using csf::Vector3d;

// Kernel calls of the engine must succeed: a returned failure is raised as a
// kernel failure, as the host's handler raises it.
void ck(int code) {
  if (code) ERROR_raise(__FILE__, __LINE__, 820000 + code, "offset engine: kernel call failed with code %d", code);
}

Vector3d V(const VX_VECTOR_s& v) { return Vector3d(v.x, v.y, v.z); }
VX_VECTOR_s X(const Vector3d& v) { return VX_VECTOR_s{v.x, v.y, v.z}; }

template <class T>
T* pool_copy(const std::vector<T>& v) {
  auto* out = static_cast<T*>(SM_alloc((v.empty() ? 1 : v.size()) * sizeof(T)));
  if (!v.empty()) std::memcpy(out, v.data(), v.size() * sizeof(T));
  return out;
}

// A face of the sheet with its surface and sense.
struct FaceGeom {
  int face = 0;
  int surf = 0;
  bool same = true;  // the face has its surface's sense
  bool seam = false;  // the face covers a whole period of its surface
  bool u_periodic = false, v_periodic = false;
  VX_UVBOX_s box{{0.0, 0.0, 0.0, 0.0}};  // the surface's parameter box
  // Geodesics run straight in the parameters (a plane or a cylinder), and
  // the face's domain is its parameter box (so a straight run between two
  // points of it stays in it).
  bool straight = false;
  VX_UVBOX_s face_box{};
  double u_period = 0.0;  // a cylinder face all round: a run may wrap across its seam
};

struct SurfacePoint {
  Vector3d p, su, sv, suu, suv, svv, n;  // n: the face's unit normal
};

class Sheet {
 public:
  explicit Sheet(int body) : m_body(body) {
    int n = 0;
    Vorn::KernelArray<int> faces;
    ck(VX_BODY_ask_faces(body, &n, faces.out()));
    for (int i = 0; i < n; ++i) m_faces.push_back(faces[i]);
  }
  // Only the given faces of the body (each once, in their first order).
  Sheet(int body, const std::vector<int>& faces) : m_body(body) {
    for (int f : faces)
      if (std::find(m_faces.begin(), m_faces.end(), f) == m_faces.end()) m_faces.push_back(f);
  }
  int Body() const { return m_body; }
  const std::vector<int>& Faces() const { return m_faces; }

  const FaceGeom& Geom(int face) {
    auto it = m_geom.find(face);
    if (it != m_geom.end()) return it->second;
    FaceGeom g;
    g.face = face;
    logical same = true;
    ck(VX_FACE_ask_oriented_surf(face, &g.surf, &same));
    g.same = same;
    int u_periodic = 0, v_periodic = 0;
    ck(VX_FACE_is_periodic(face, &u_periodic, &v_periodic));
    g.seam = u_periodic == VX_PARAM_periodic_yes_c || v_periodic == VX_PARAM_periodic_yes_c;
    g.u_periodic = u_periodic == VX_PARAM_periodic_yes_c;
    g.v_periodic = v_periodic == VX_PARAM_periodic_yes_c;
    ck(VX_SURF_ask_uvbox(g.surf, &g.box));
    int cls = 0;
    ck(VX_ENTITY_ask_class(g.surf, &cls));
    if (cls == VX_CLASS_plane || cls == VX_CLASS_cyl) {
      logical is_box = false;
      ck(VX_FACE_is_uvbox(face, &is_box, &g.face_box));
      g.straight = is_box;
      const double round = 2.0 * M_PI;
      if (cls == VX_CLASS_cyl && g.u_periodic && std::fabs(g.face_box.param[2] - g.face_box.param[0] - round) <= 1e-9)
        g.u_period = round;
    }
    return m_geom[face] = g;
  }

  // The surface at (u, v), held to its parameter box along a direction that
  // does not wrap: a march's trial step past the edge of a bounded surface
  // sees the edge, and the face test stops it there.
  SurfacePoint Eval(int face, VX_UV_s uv, int derivs) {
    const FaceGeom& g = Geom(face);
    if (!g.u_periodic) uv.u = std::clamp(uv.u, g.box.param[0], g.box.param[2]);
    if (!g.v_periodic) uv.v = std::clamp(uv.v, g.box.param[1], g.box.param[3]);
    VX_VECTOR_s r[6];
    SurfacePoint s;
    if (derivs >= 2) {
      ck(VX_SURF_eval(g.surf, uv, 2, 2, true, r));
      s.p = V(r[0]);
      s.su = V(r[1]);
      s.suu = V(r[2]);
      s.sv = V(r[3]);
      s.suv = V(r[4]);
      s.svv = V(r[5]);
    } else {
      ck(VX_SURF_eval(g.surf, uv, 1, 1, false, r));
      s.p = V(r[0]);
      s.su = V(r[1]);
      s.sv = V(r[2]);
    }
    s.n = s.su.Cross(s.sv);
    s.n.Normalize(1e-300);
    if (!g.same) s.n = -s.n;
    return s;
  }

  // Inside the face (boundary included; which edge or vertex a boundary
  // point lies on is not asked).
  bool Inside(int face, VX_UV_s uv) {
    int topol = 0;
    VX_FACE_contains_vectors_o_s o VX_FACE_contains_vectors_o_m;
    o.report_boundary = false;
    ck(VX_FACE_contains_vectors(face, &o, 1, &uv, &topol));
    return topol != 0;
  }

  // The foot of p on the face's surface when it lies in the face: the
  // face's nearest point, found without ranging the face's topology. Not
  // taken on a face with a seam, where a point of the seam has two
  // parameters.
  bool FootInFace(int face, const Vector3d& p, VX_UV_s* uv, double* distance) {
    if (Geom(face).seam) return false;
    int result = 0;
    VX_range_1_r_s r{};
    const VX_VECTOR_s q = X(p);
    ck(VX_GEOM_range_vector(Geom(face).surf, &q, nullptr, &result, &r));
    if (result != VX_range_result_found_c) return false;
    const VX_UV_s at{r.end.parameters[0], r.end.parameters[1]};
    if (!Inside(face, at)) return false;
    *uv = at;
    *distance = r.distance;
    return true;
  }

  // The nearest point of the face (or of the sheet when face is 0) to p:
  // false when none is found.
  bool Nearest(int face, const Vector3d& p, int* found_face, VX_UV_s* uv, double* distance, bool* on_boundary) {
    int result = 0;
    VX_range_1_r_s r{};
    const VX_VECTOR_s q = X(p);
    if (face) {
      ck(VX_TOPOL_range_vector(face, &q, nullptr, &result, &r));
    } else {
      ck(VX_TOPOL_range_array_vector(static_cast<int>(m_faces.size()), m_faces.data(), &q, nullptr, &result, &r));
    }
    if (result != VX_range_result_found_c) return false;
    *found_face = face ? face : r.end.entity;
    if (std::find(m_faces.begin(), m_faces.end(), *found_face) == m_faces.end()) {
      // A boundary entity was reported: the face is the one that holds it.
      *found_face = face ? face : r.end.entity;
    }
    *uv = VX_UV_s{r.end.parameters[0], r.end.parameters[1]};
    *distance = r.distance;
    if (on_boundary) *on_boundary = r.end.entity_2 != 0 && r.end.entity_2 != *found_face;
    return true;
  }

  // (u, v) of a point of the face's surface near it.
  bool Param(int face, const Vector3d& p, VX_UV_s* uv) {
    int f = 0;
    double d = 0.0;
    return Nearest(face, p, &f, uv, &d, nullptr);
  }

 private:
  int m_body;
  std::vector<int> m_faces;
  std::map<int, FaceGeom> m_geom;
};

// Solves [su sv] (a, b) = w in the least-squares sense.
bool Components(const SurfacePoint& s, const Vector3d& w, double* a, double* b) {
  const double e = s.su.Dot(s.su), f = s.su.Dot(s.sv), g = s.sv.Dot(s.sv);
  const double det = e * g - f * f;
  if (!(det > 1e-300)) return false;
  const double pu = w.Dot(s.su), pv = w.Dot(s.sv);
  *a = (g * pu - f * pv) / det;
  *b = (e * pv - f * pu) / det;
  return true;
}

// One trajectory across the sheet.
struct March {
  int face = 0;
  VX_UV_s uv{0, 0};
  Vector3d p;       // current point
  Vector3d w;       // current unit direction, tangent to the face
  double du = 0.0, dv = 0.0;  // geodesic: velocity in (u, v)
  std::vector<int> faces;     // faces met
};

class Marcher {
 public:
  Marcher(Sheet& sheet, int method, bool restrict_to_face, const Vector3d& tangent, double tolerance,
          const Vector3d& projection)
      : m_sheet(sheet),
        m_method(method),
        m_restrict(restrict_to_face),
        m_t0(tangent),
        m_tol(tolerance),
        m_proj(projection) {}

  // Carries the march m by the distance d; false when it stops at a
  // boundary it may not cross before the distance is reached.
  bool Run(March& m, double d) {
    const Vector3d start = m.p;
    if (d <= 0.0) return true;
    if (m_method == csf::AOCS_METHOD_TANGENTIAL) return Tangential(m, start, d);
    // Runge-Kutta steps of at most a sixteenth of the distance (fourth order:
    // far inside the tolerance on faces of modelling curvature).
    const int steps = std::clamp(static_cast<int>(std::ceil(d / std::max(m_tol * 50.0, d / 16.0))), 8, 400);
    const double h = d / steps;
    if (m_method == csf::AOCS_METHOD_GEODESIC && Straight(m, d)) return true;
    if (m_method == csf::AOCS_METHOD_GEODESIC || m_method == csf::AOCS_METHOD_ARC_LENGTH) {
      for (int i = 0; i < steps; ++i)
        if (!Step(m, h)) return false;
      return true;
    }
    // Chordal and projected distance: march the normal section until the
    // measure reaches d, then solve for the arc length within the last step.
    const double limit = 4.0 * d;
    double s = 0.0;
    for (int guard = 0; s < limit && guard < 4 * steps; ++guard) {
      March before = m;
      const double below = Measure(start, m.p) - d;
      if (!Step(m, h)) return false;
      s += h;
      const double above = Measure(start, m.p) - d;
      if (above >= 0.0) {
        m = WithinStep(before, start, d, h, below, above, m);
        return true;
      }
    }
    return false;
  }

 private:
  // The march from before by the arc length in [0, h] whose measure from
  // start first reaches d (below and above: the measure less d at both
  // ends; at_h: the march at h), to a thousandth of the tolerance in arc
  // length: false position with the Illinois weighting while the steps
  // succeed, halving once a step stops at a boundary.
  March WithinStep(const March& before, const Vector3d& start, double d, double h, double below, double above,
                   const March& at_h) {
    const double resolution = 1e-3 * m_tol;
    double lo = 0.0, hi = h;
    double f_lo = below, f_hi = above;  // weighted ends of the false position
    double g_hi = above;                // the measure less d at hi
    bool interpolate = f_hi > f_lo;
    int kept = 0;  // the end kept by the last two steps: -1 lo, +1 hi
    March best = at_h;
    for (int k = 0; k < 40 && hi - lo > resolution; ++k) {
      // Done when the measure's slope puts the root within the resolution.
      if (interpolate && hi > lo && g_hi <= resolution * (g_hi - below) / hi) break;
      double x = 0.5 * (lo + hi);
      if (interpolate && f_hi > f_lo) {
        x = lo + (hi - lo) * (-f_lo) / (f_hi - f_lo);
        x = std::clamp(x, lo + 1e-3 * (hi - lo), hi - 1e-3 * (hi - lo));
      }
      March trial = before;
      if (!Step(trial, x)) {
        hi = x;
        interpolate = false;
        continue;
      }
      const double g = Measure(start, trial.p) - d;
      if (g >= 0.0) {
        hi = x;
        f_hi = g_hi = g;
        best = trial;
        if (kept == 1) f_lo *= 0.5;
        kept = 1;
      } else {
        lo = x;
        f_lo = g;
        if (kept == -1) f_hi *= 0.5;
        kept = -1;
      }
    }
    return best;
  }

  // On a face whose geodesics run straight in its parameters at a steady
  // rate (no Christoffel terms), a run ending inside its parameter box is
  // the straight run: what the steps would reach.
  bool Straight(March& m, double d) {
    const FaceGeom& g = m_sheet.Geom(m.face);
    if (!g.straight) return false;
    VX_UV_s uv{m.uv.u + m.du * d, m.uv.v + m.dv * d};
    const double* b = g.face_box.param;
    if (g.u_period > 0.0) uv.u = b[0] + std::fmod(std::fmod(uv.u - b[0], g.u_period) + g.u_period, g.u_period);
    if (!(uv.u >= b[0] && uv.u <= b[2] && uv.v >= b[1] && uv.v <= b[3])) return false;
    if (!m_sheet.Inside(m.face, uv)) return false;
    Accept(m, m.face, uv, m.du, m.dv);
    return true;
  }

  double Measure(const Vector3d& a, const Vector3d& b) const {
    Vector3d c = b - a;
    if (m_method == csf::AOCS_METHOD_PROJECTED && m_proj.SquareLength() > 0.0) c = c - m_proj * c.Dot(m_proj);
    return c.Length();
  }

  bool Tangential(March& m, const Vector3d& start, double d) {
    const Vector3d target = start + m.w * d;
    int face = 0;
    VX_UV_s uv{0, 0};
    // The foot on the surface of the march's face, when it lies in the face;
    // else (crossing allowed) the nearest point of the sheet.
    int result = 0;
    VX_range_1_r_s r{};
    const VX_VECTOR_s q = X(target);
    ck(VX_GEOM_range_vector(m_sheet.Geom(m.face).surf, &q, nullptr, &result, &r));
    if (result == VX_range_result_found_c && m_sheet.Inside(m.face, VX_UV_s{r.end.parameters[0], r.end.parameters[1]})) {
      face = m.face;
      uv = VX_UV_s{r.end.parameters[0], r.end.parameters[1]};
    } else {
      double dist = 0.0;
      bool boundary = false;
      if (m_restrict || !m_sheet.Nearest(0, target, &face, &uv, &dist, &boundary)) return false;
    }
    const SurfacePoint s = m_sheet.Eval(face, uv, 1);
    m.face = face;
    m.uv = uv;
    m.p = s.p;
    Vector3d w = m.w - s.n * m.w.Dot(s.n);
    if (w.Normalize(1e-300)) m.w = w;
    if (std::find(m.faces.begin(), m.faces.end(), face) == m.faces.end()) m.faces.push_back(face);
    return true;
  }

  // Direction field of the normal section: unit N x T0, along the march.
  Vector3d SectionDirection(const SurfacePoint& s, const Vector3d& along) const {
    Vector3d w = s.n.Cross(m_t0);
    if (!w.Normalize(1e-300)) return along;
    return w.Dot(along) < 0.0 ? -w : w;
  }

  // Derivative of the state (u, v[, u', v']) at a point.
  bool Rate(int face, double u, double v, double du, double dv, const Vector3d& along, double out[4]) {
    const SurfacePoint s = m_sheet.Eval(face, VX_UV_s{u, v}, m_method == csf::AOCS_METHOD_GEODESIC ? 2 : 1);
    if (m_method == csf::AOCS_METHOD_GEODESIC) {
      // u'' = -G^-1 (S_ij . S_l) u'^i u'^j.
      const double e = s.su.Dot(s.su), f = s.su.Dot(s.sv), g = s.sv.Dot(s.sv);
      const double det = e * g - f * f;
      if (!(det > 1e-300)) return false;
      const double ru = s.suu.Dot(s.su) * du * du + 2.0 * s.suv.Dot(s.su) * du * dv + s.svv.Dot(s.su) * dv * dv;
      const double rv = s.suu.Dot(s.sv) * du * du + 2.0 * s.suv.Dot(s.sv) * du * dv + s.svv.Dot(s.sv) * dv * dv;
      out[0] = du;
      out[1] = dv;
      out[2] = -(g * ru - f * rv) / det;
      out[3] = -(e * rv - f * ru) / det;
      return true;
    }
    const Vector3d w = SectionDirection(s, along);
    if (!Components(s, w, &out[0], &out[1])) return false;
    out[2] = out[3] = 0.0;
    return true;
  }

  // One Runge-Kutta step of arc length h; crosses into the next face at a
  // boundary (or wraps across a seam).
  bool Step(March& m, double h) {
    double k[4][4];
    const double y0[4] = {m.uv.u, m.uv.v, m.du, m.dv};
    const double c[4] = {0.0, 0.5, 0.5, 1.0};
    for (int i = 0; i < 4; ++i) {
      double y[4];
      for (int j = 0; j < 4; ++j) y[j] = y0[j] + (i ? c[i] * h * k[i - 1][j] : 0.0);
      if (!Rate(m.face, y[0], y[1], y[2], y[3], m.w, k[i])) return false;
    }
    double y[4];
    for (int j = 0; j < 4; ++j) y[j] = y0[j] + h / 6.0 * (k[0][j] + 2 * k[1][j] + 2 * k[2][j] + k[3][j]);
    VX_UV_s uv{y[0], y[1]};
    if (m_sheet.Inside(m.face, uv)) {
      Accept(m, m.face, uv, y[2], y[3]);
      return true;
    }
    // Outside the face's parameters: the same point may lie on the face across
    // a seam, or on the next face.
    const SurfacePoint out = m_sheet.Eval(m.face, uv, 1);
    int face = 0;
    VX_UV_s other{0, 0};
    double dist = 0.0;
    bool boundary = false;
    if (m_sheet.Nearest(m.face, out.p, &face, &other, &dist, &boundary) && dist <= m_tol && !boundary) {
      Accept(m, m.face, other, 0.0, 0.0, true);
      return true;
    }
    if (m_restrict) return false;
    if (!m_sheet.Nearest(0, out.p, &face, &other, &dist, &boundary) || face == m.face || dist > 10.0 * m_tol + 1e-6)
      return false;
    Accept(m, face, other, 0.0, 0.0, true);
    return true;
  }

  void Accept(March& m, int face, VX_UV_s uv, double du, double dv, bool fresh = false) {
    const SurfacePoint s = m_sheet.Eval(face, uv, 1);
    Vector3d w;
    if (!fresh && m_method == csf::AOCS_METHOD_GEODESIC) {
      w = s.su * du + s.sv * dv;
    } else if (m_method == csf::AOCS_METHOD_GEODESIC) {
      w = m.w - s.n * m.w.Dot(s.n);
    } else {
      w = SectionDirection(s, m.w);
    }
    if (!w.Normalize(1e-300)) w = m.w;
    m.face = face;
    m.uv = uv;
    m.p = s.p;
    m.w = w;
    if (m_method == csf::AOCS_METHOD_GEODESIC) {
      if (fresh || !(std::isfinite(du) && std::isfinite(dv))) {
        Components(s, w, &m.du, &m.dv);
      } else {
        m.du = du;
        m.dv = dv;
      }
    }
    if (std::find(m.faces.begin(), m.faces.end(), face) == m.faces.end()) m.faces.push_back(face);
  }

  Sheet& m_sheet;
  int m_method;
  bool m_restrict;
  Vector3d m_t0;
  double m_tol;
  Vector3d m_proj;
};

// Starts a march at the curve point p with tangent t on the face (0: the
// sheet's nearest face); side -1 reverses the direction.
bool Begin(Sheet& sheet, int face, const Vector3d& p, const Vector3d& t, int side, double tol, March* m) {
  int f = 0;
  VX_UV_s uv{0, 0};
  double dist = 0.0;
  if (face && sheet.FootInFace(face, p, &uv, &dist) && dist <= 100.0 * tol + 1e-6) {
    f = face;
  } else if (!sheet.Nearest(face, p, &f, &uv, &dist, nullptr) || dist > 100.0 * tol + 1e-6) {
    if (face && sheet.Nearest(0, p, &f, &uv, &dist, nullptr) && dist <= 100.0 * tol + 1e-6) {
      // the point lies on a neighbouring face
    } else {
      return false;
    }
  }
  const SurfacePoint s = sheet.Eval(f, uv, 1);
  Vector3d w = s.n.Cross(t);
  if (!w.Normalize(1e-300)) return false;
  if (side < 0) w = -w;
  m->face = f;
  m->uv = uv;
  m->p = s.p;
  m->w = w;
  Components(s, w, &m->du, &m->dv);
  m->faces = {f};
  return true;
}

struct Offset {
  int curve = 0;  // kernel B-curve
  int source = 0;
  std::vector<int> faces;
  csf::TransitionType next = csf::TRANSITION_NONE;
};

// Parameters of a curve's samples (length: its length over its interval):
// enough for the fit within the tolerance.
std::vector<double> SampleParameters(int curve, double length, double tol) {
  VX_INTERVAL_s iv{0, 1};
  ck(VX_CURVE_ask_interval(curve, &iv));
  VX_CURVE_output_vectors_o_s o = VX_CURVE_output_vectors_o_m;
  o.chord_tol = std::max(tol, 1e-8);
  o.angle_tol = 5.0;
  o.max_chord = length / 24.0;
  int n = 0;
  Vorn::KernelArray<VX_VECTOR_s> pts;
  Vorn::KernelArray<double> params;
  ck(VX_CURVE_output_vectors(curve, iv, &o, &n, pts.out(), params.out()));
  return std::vector<double>(params.get(), params.get() + n);
}

// Whether the points run along the chord of the first and the last in
// order, each within a millionth of the tolerance of it.
bool Straight(const std::vector<VX_VECTOR_s>& pts, double tol) {
  const Vector3d a = V(pts.front()), chord = V(pts.back()) - a;
  const double length = chord.Length();
  if (!(length > tol)) return false;
  const Vector3d d = chord / length;
  double along = 0.0;
  for (const VX_VECTOR_s& q : pts) {
    const Vector3d w = V(q) - a;
    const double s = w.Dot(d);
    if (s < along || s > length || (w - d * s).Length() > 1e-6 * tol) return false;
    along = s;
  }
  return true;
}

int Fit(const std::vector<Vector3d>& points, double tol) {
  std::vector<VX_VECTOR_s> pts;
  for (const Vector3d& p : points) {
    if (!pts.empty() && (V(pts.back()) - p).Length() < 1e-3 * tol) continue;
    pts.push_back(X(p));
  }
  if (pts.size() < 2) return 0;
  if (Straight(pts, tol)) {
    // The line itself, over [0, 1] as the chord-length fit would run.
    double vertices[6] = {pts.front().x, pts.front().y, pts.front().z, pts.back().x, pts.back().y, pts.back().z};
    int mults[2] = {2, 2};
    double knots[2] = {0.0, 1.0};
    VX_BCURVE_sf_s sf{};
    sf.degree = 1;
    sf.n_vertices = 2;
    sf.vertex_dim = 3;
    sf.vertex = vertices;
    sf.n_knots = 2;
    sf.knot_mult = mults;
    sf.knot = knots;
    int curve = 0;
    ck(VX_BCURVE_create(&sf, &curve));
    return curve;
  }
  VX_BCURVE_create_fitted_o_s o = VX_BCURVE_create_fitted_o_m;
  o.fit_kind = VX_fit_kind_points_c;
  o.tolerance = tol;
  o.n_points = static_cast<int>(pts.size());
  o.points = pts.data();
  int curve = 0;
  ck(VX_BCURVE_create_fitted(&o, &curve, nullptr));
  return curve;
}

Vector3d CurvePoint(int curve, double t, Vector3d* tangent) {
  VX_VECTOR_s p, d;
  ck(VX_CURVE_eval_with_tangent(curve, t, &p, &d));
  if (tangent) {
    *tangent = V(d);
    tangent->Normalize(1e-300);
  }
  return V(p);
}

VX_INTERVAL_s IntervalOf(int curve) {
  VX_INTERVAL_s iv{0, 1};
  ck(VX_CURVE_ask_interval(curve, &iv));
  return iv;
}

// The piece of a curve over [a, b] as a new B-curve.
int Piece(int curve, double a, double b) {
  int piece = 0;
  logical exact = false;
  ck(VX_CURVE_make_bcurve(curve, VX_INTERVAL_s{a, b}, false, false, 1e-7, &piece, &exact));
  return piece;
}

// Where two offsets cross: the parameters on each, false when they do not.
bool Crossing(int a, int b, double tol, double* sa, double* sb) {
  int result = 0;
  VX_range_r_s r{};
  ck(VX_GEOM_range(a, b, nullptr, &result, &r));
  if (result != VX_range_result_found_c || r.distance > tol) return false;
  *sa = r.end[0].parameters[0];
  *sb = r.end[1].parameters[0];
  return true;
}

// Signed distances along the end tangent of a and back along the start
// tangent of b to the corner where those tangents meet; false when they are
// parallel.
bool TangentCorner(int a, int b, double* along_a, double* along_b) {
  Vector3d ta, tb;
  const Vector3d pa = CurvePoint(a, IntervalOf(a).high, &ta);
  const Vector3d pb = CurvePoint(b, IntervalOf(b).low, &tb);
  const Vector3d n = ta.Cross(tb);
  const double nn = n.SquareLength();
  if (nn < 1e-20) return false;
  const Vector3d w = pb - pa;
  *along_a = w.Cross(tb).Dot(n) / nn;
  *along_b = w.Cross(ta).Dot(n) / nn;
  return true;
}

// Offsets trimmed away whole: an offset whose corner with the next one comes
// before its corner with the one before lies outside the others and goes,
// so that its neighbours meet (a short side of a polygon offset inward).
// The corners are the crossings of the curves, else those of their end
// tangents (as far along the curve as its length).
void DropVanishedOffsets(bool closed, std::vector<Offset>* outputs, double tol) {
  for (bool dropped = true; dropped && outputs->size() > 2;) {
    dropped = false;
    const size_t n = outputs->size();
    for (size_t k = closed ? 0 : 1; k < (closed ? n : n - 1); ++k) {
      const int a = (*outputs)[(k + n - 1) % n].curve, b = (*outputs)[k].curve, c = (*outputs)[(k + 1) % n].curve;
      double s_ab = 0.0, from_a = 0.0, to_c = 0.0, s_c = 0.0;
      bool vanished = false;
      if (Crossing(a, b, tol, &s_ab, &from_a) && Crossing(b, c, tol, &to_c, &s_c)) {
        vanished = to_c < from_a;
      } else {
        // Along b from its start: where a's corner lies and where c's does.
        double along_a = 0.0, into_b = 0.0, past_b = 0.0, into_c = 0.0, length = 0.0;
        if (!TangentCorner(a, b, &along_a, &into_b) || !TangentCorner(b, c, &past_b, &into_c)) continue;
        ck(VX_CURVE_find_length(b, IntervalOf(b), &length));
        vanished = length + past_b < into_b;
      }
      if (!vanished) continue;
      outputs->erase(outputs->begin() + static_cast<std::ptrdiff_t>(k));
      dropped = true;
      break;
    }
  }
}

// The engine over all faces of the sheet, or (faces_only) over the faces
// given per curve, of a body of any kind.
int Offsets(bool faces_only, int sheet_body, int n_curves, const int* curves, const int* faces, double offset,
            int side_flag, int restrict_to_side, int offset_method, int trim, int extend, double distance_tolerance,
            int* n_out, int** out_curves, int** out_sources, OCF_face_array_s** out_faces,
            csf::TransitionType** transitions, const csf::AOCSOptions* options, csf::DiagnosticData* diagnostics) {
  if (n_out) *n_out = 0;
  if (out_curves) *out_curves = nullptr;
  if (out_sources) *out_sources = nullptr;
  if (out_faces) *out_faces = nullptr;
  if (transitions) *transitions = nullptr;
  if (!n_out || !out_curves || !out_sources || !out_faces || n_curves < 1 || !curves || !(offset >= 0.0) ||
      !(distance_tolerance > 0.0) || (faces_only && !faces))
    return OCF_ENGINE_ERR_bad_input;
  std::vector<int> given;
  if (faces_only) {
    for (int i = 0; i < n_curves; ++i) {
      int body = 0;
      if (faces[i]) ck(VX_FACE_ask_body(faces[i], &body));
      if (!faces[i] || body != sheet_body) return OCF_ENGINE_ERR_bad_input;
      given.push_back(faces[i]);
    }
  }
  const csf::AOCSOptions defaults;
  const csf::AOCSOptions& o = options ? *options : defaults;
  const double tol = distance_tolerance;
  const int side = side_flag ? -1 : 1;
  const int method = offset_method < 0 || offset_method > 4 ? csf::AOCS_METHOD_ARC_LENGTH : offset_method;
  Sheet sheet = faces_only ? Sheet(sheet_body, given) : Sheet(sheet_body);
  Vorn::ScratchEntities made;
  std::vector<Offset> outputs;

  // The string: each curve's parameters, and its share of the string's length
  // (for law distances).
  std::vector<double> lengths(n_curves, 0.0);
  double total = 0.0;
  for (int i = 0; i < n_curves; ++i) {
    ck(VX_CURVE_find_length(curves[i], IntervalOf(curves[i]), &lengths[i]));
    total += lengths[i];
  }
  const bool law = o.m_distanceType == 1 && o.m_distanceFunction;
  auto distance_at = [&](double along) {
    if (!law) return offset;
    const double a = o.m_distanceFunction->startParameter(), b = o.m_distanceFunction->endParameter();
    return std::fabs(o.m_distanceFunction->value(a + (b - a) * along));
  };

  // A closed chain on one plane: the exact planar offset.
  bool planar = !law && offset > 0.0 && trim && extend;
  int plane_face = 0;
  if (planar) {
    for (int i = 0; i < n_curves && planar; ++i) {
      const int f = faces ? faces[i] : 0;
      if (!f) planar = false;
      else if (plane_face && f != plane_face) planar = false;
      else plane_face = f;
    }
    if (planar) {
      int cls = 0;
      ck(VX_ENTITY_ask_class(sheet.Geom(plane_face).surf, &cls));
      planar = cls == VX_CLASS_plane;
    }
    if (planar) {
      const Vector3d a = CurvePoint(curves[0], IntervalOf(curves[0]).low, nullptr);
      const Vector3d b = CurvePoint(curves[n_curves - 1], IntervalOf(curves[n_curves - 1]).high, nullptr);
      planar = (a - b).Length() <= tol;
    }
  }
  if (planar) {
    const FaceGeom& g = sheet.Geom(plane_face);
    VX_PLANE_sf_s pl{};
    ck(VX_PLANE_ask(g.surf, &pl));
    Vector3d normal = V(pl.basis_set.axis);
    if (!g.same) normal = -normal;
    int n = 0;
    Vorn::KernelArray<int> made_curves, sources;
    const VX_VECTOR_s nv = X(normal);
    const int code = Vorn::Error::KernelCode([&] {
      return VX_CURVE_offset_in_plane(n_curves, curves, &pl.basis_set.location, &nv, side * offset, false,
                                      o.m_datumPlane ? 0 : plane_face, &n, made_curves.out(), sources.out());
    });
    // A closed string on a plane has its exact offset or none: the march
    // could not close the loop either.
    if (code == VX_ERROR_general_failure) return OCF_ENGINE_ERR_no_offset;
    ck(code);
    {
      int last = 0;
      for (int k = 0; k < n; ++k) {
        made.add(made_curves[k]);
        Offset out;
        out.curve = made_curves[k];
        const int s = sources[k] >= 0 ? sources[k] : last;
        out.source = curves[s];
        last = s;
        out.faces = {plane_face};
        outputs.push_back(out);
      }
      for (size_t k = 0; k + 1 < outputs.size() || (k < outputs.size() && outputs.size() > 1); ++k) {
        Offset& a = outputs[k];
        const Offset& b = outputs[(k + 1) % outputs.size()];
        Vector3d ta, tb;
        const Vector3d pa = CurvePoint(a.curve, IntervalOf(a.curve).high, &ta);
        const Vector3d pb = CurvePoint(b.curve, IntervalOf(b.curve).low, &tb);
        if ((pa - pb).Length() > tol) a.next = csf::TRANSITION_GAP;  // cut by the face, or a loop apart
        else a.next = ta.IsParallel(tb, 1e-3) && ta.Dot(tb) > 0.0 ? csf::TRANSITION_NONE : csf::TRANSITION_SHARP;
      }
    }
  }

  if (!planar) {
    const Vector3d projection = o.m_projectionNormal;
    double before = 0.0;
    bool whole = true;  // every sample of every curve was offset
    int tried = 0;
    for (int i = 0; i < n_curves; ++i) {
      const int face = faces ? faces[i] : 0;
      const VX_INTERVAL_s iv = IntervalOf(curves[i]);
      std::vector<Vector3d> points;
      std::vector<int> met;
      bool truncated = false;
      ++tried;
      for (double t : SampleParameters(curves[i], lengths[i], tol)) {
        Vector3d tangent;
        const Vector3d p = CurvePoint(curves[i], t, &tangent);
        March m;
        if (!Begin(sheet, face, p, tangent, side, tol, &m)) {
          if (diagnostics) diagnostics->Add(OCF_ENGINE_ERR_not_on_faces, std::vector<Vector3d>{p});
          continue;
        }
        const double along = total > 0.0 ? (before + lengths[i] * (t - iv.low) / (iv.high - iv.low)) / total : 0.0;
        Marcher marcher(sheet, method, restrict_to_side != 0, tangent, tol, projection);
        if (!marcher.Run(m, distance_at(along))) {
          truncated = true;
          continue;
        }
        points.push_back(m.p);
        for (int f : m.faces)
          if (std::find(met.begin(), met.end(), f) == met.end()) met.push_back(f);
      }
      before += lengths[i];
      if (truncated && diagnostics) diagnostics->Add(OCF_ENGINE_DIAG_truncated, curves[i]);
      if (truncated) whole = false;
      if (points.size() < 2) continue;
      const int fitted = made.add(Fit(points, tol));
      if (!fitted) return OCF_ENGINE_ERR_fit_failed;
      Offset out;
      out.curve = fitted;
      out.source = curves[i];
      out.faces = met;
      outputs.push_back(out);
    }

    // Corners: consecutive offsets of consecutive string curves that cross
    // are trimmed there; those that miss are extended to a common corner.
    const bool closed = n_curves > 0 && (CurvePoint(curves[0], IntervalOf(curves[0]).low, nullptr) -
                                         CurvePoint(curves[n_curves - 1], IntervalOf(curves[n_curves - 1]).high,
                                                    nullptr))
                                                .Length() <= tol;
    if (trim && whole) DropVanishedOffsets(closed, &outputs, tol);
    const size_t n_joints = outputs.size() < 2 ? 0 : (closed ? outputs.size() : outputs.size() - 1);
    for (size_t k = 0; k < n_joints; ++k) {
      Offset& a = outputs[k];
      Offset& b = outputs[(k + 1) % outputs.size()];
      const VX_INTERVAL_s ia = IntervalOf(a.curve), ib = IntervalOf(b.curve);
      Vector3d ta, tb;
      const Vector3d pa = CurvePoint(a.curve, ia.high, &ta);
      const Vector3d pb = CurvePoint(b.curve, ib.low, &tb);
      if ((pa - pb).Length() <= tol) {
        a.next = ta.IsParallel(tb, 1e-3) && ta.Dot(tb) > 0.0 ? csf::TRANSITION_NONE : csf::TRANSITION_SHARP;
        continue;
      }
      a.next = csf::TRANSITION_GAP;
      if (!trim && !extend) continue;
      double ca = 0.0, cb = 0.0;
      if (trim && Crossing(a.curve, b.curve, tol, &ca, &cb)) {
        // Wherever the crossing lies, as long as a piece of each is left.
        const double margin = 1e-9 * std::max(ia.high - ia.low, ib.high - ib.low);
        if (ca > ia.low + margin && cb < ib.high - margin) {
          const int na = made.add(Piece(a.curve, ia.low, ca));
          const int nb = made.add(Piece(b.curve, cb, ib.high));
          a.curve = na;
          b.curve = nb;
          a.next = csf::TRANSITION_SHARP;
          continue;
        }
      }
      if (!extend) continue;
      // Extended tangents: the corner where the two end tangents meet in the
      // plane of both, taken back onto the sheet; each curve is extended to
      // it, or (the two running just past each other) cut back to it.
      double sa = 0.0, sb = 0.0;
      if (!TangentCorner(a.curve, b.curve, &sa, &sb)) continue;
      const double reach = 10.0 * (pa - pb).Length() + 10.0 * tol;
      if (std::fabs(sa) > reach || std::fabs(sb) > reach || (sa < 0.0) != (sb > 0.0)) continue;
      Vector3d corner = (pa + ta * sa + pb + tb * sb) * 0.5;
      int cf = 0;
      VX_UV_s cuv{0, 0};
      double cd = 0.0;
      if (!sheet.Nearest(0, corner, &cf, &cuv, &cd, nullptr)) continue;
      corner = sheet.Eval(cf, cuv, 1).p;
      // Refit each curve up to the corner: sampled up to its point nearest
      // the corner, then on to the corner on the sheet.
      auto to_corner = [&](int curve, bool at_end, const Vector3d& to) {
        const VX_INTERVAL_s iv = IntervalOf(curve);
        double t = at_end ? iv.high : iv.low;
        int result = 0;
        VX_range_1_r_s r{};
        const VX_VECTOR_s q = X(to);
        ck(VX_GEOM_range_vector(curve, &q, nullptr, &result, &r));
        if (result == VX_range_result_found_c) t = std::clamp(r.end.parameters[0], iv.low, iv.high);
        const double lo = at_end ? iv.low : t, hi = at_end ? t : iv.high;
        if (!(hi > lo)) return 0;
        std::vector<Vector3d> pts;
        for (int j = 0; j <= 32; ++j) pts.push_back(CurvePoint(curve, lo + (hi - lo) * j / 32.0, nullptr));
        const Vector3d from = at_end ? pts.back() : pts.front();
        std::vector<Vector3d> ext;
        if ((to - from).Length() > 1e-3 * tol) {
          for (int j = 1; j <= 8; ++j) {
            const Vector3d e = from + (to - from) * (j / 8.0);
            int f = 0;
            VX_UV_s uv{0, 0};
            double d = 0.0;
            ext.push_back(sheet.Nearest(0, e, &f, &uv, &d, nullptr) ? sheet.Eval(f, uv, 1).p : e);
          }
        }
        if (at_end) {
          pts.insert(pts.end(), ext.begin(), ext.end());
        } else {
          std::reverse(ext.begin(), ext.end());
          pts.insert(pts.begin(), ext.begin(), ext.end());
        }
        return made.add(Fit(pts, tol));
      };
      const int na = to_corner(a.curve, true, corner);
      const int nb = to_corner(b.curve, false, corner);
      if (na && nb) {
        a.curve = na;
        b.curve = nb;
        a.next = csf::TRANSITION_SHARP;
      }
    }
    // The offsets of a closed string met wherever they were asked to meet:
    // a loop that stays open is no offset.
    if (closed && trim && extend && whole && tried == n_curves && static_cast<int>(outputs.size()) > 1)
      for (size_t k = 0; k < n_joints; ++k)
        if (outputs[k].next == csf::TRANSITION_GAP) return OCF_ENGINE_ERR_open_loop;
  }

  if (outputs.empty()) return OCF_ENGINE_ERR_no_offset;
  // Hand out: the curves kept, every other curve made is deleted.
  std::vector<int> keep;
  for (const Offset& out : outputs) keep.push_back(out.curve);
  std::vector<int> all = made.release();
  for (int t : all)
    if (std::find(keep.begin(), keep.end(), t) == keep.end()) Vorn::DeleteScratchEntity(t);
  std::vector<int> sources;
  std::vector<csf::TransitionType> kinds;
  auto* face_arrays = static_cast<OCF_face_array_s*>(SM_alloc(outputs.size() * sizeof(OCF_face_array_s)));
  for (size_t k = 0; k < outputs.size(); ++k) {
    sources.push_back(outputs[k].source);
    csf::TransitionType t = outputs[k].next;
    if (k + 1 < outputs.size() && outputs[k + 1].source == outputs[k].source) t = csf::TRANSITION_SMOOTH;
    kinds.push_back(k + 1 == outputs.size() && t == csf::TRANSITION_GAP ? csf::TRANSITION_NONE : t);
    face_arrays[k].count = static_cast<int>(outputs[k].faces.size());
    face_arrays[k].faces = pool_copy(outputs[k].faces);
  }
  *n_out = static_cast<int>(outputs.size());
  *out_curves = pool_copy(keep);
  *out_sources = pool_copy(sources);
  *out_faces = face_arrays;
  if (transitions) *transitions = pool_copy(kinds);
  return 0;
}

}  // namespace

extern "C" {

int OCF_CreateOffsetCurvesOnFace(int sheet_body, int n_curves, const int* curves, const int* /*spcurves*/,
                                 const int* faces, int /*n_offsets*/, double offset, int side_flag,
                                 int restrict_to_side, int offset_method, int trim, int extend, int /*spanning*/,
                                 int /*quintic*/, double distance_tolerance, double /*angle_tolerance*/,
                                 int /*legacy_a*/, int /*legacy_b*/, int* n_out, int** out_curves, int** out_sources,
                                 OCF_face_array_s** out_faces, csf::TransitionType** transitions,
                                 const csf::AOCSOptions* options, csf::DiagnosticData* diagnostics) {
  return Offsets(false, sheet_body, n_curves, curves, faces, offset, side_flag, restrict_to_side, offset_method, trim,
                 extend, distance_tolerance, n_out, out_curves, out_sources, out_faces, transitions, options,
                 diagnostics);
}

int OCF_CreateOffsetCurvesInFaces(int body, int n_curves, const int* curves, const int* faces, double offset,
                                  int side_flag, int restrict_to_side, int offset_method, int trim, int extend,
                                  double distance_tolerance, int* n_out, int** out_curves, int** out_sources,
                                  OCF_face_array_s** out_faces, csf::TransitionType** transitions,
                                  const csf::AOCSOptions* options, csf::DiagnosticData* diagnostics) {
  return Offsets(true, body, n_curves, curves, faces, offset, side_flag, restrict_to_side, offset_method, trim, extend,
                 distance_tolerance, n_out, out_curves, out_sources, out_faces, transitions, options, diagnostics);
}

int OCF_CreateOffsetPointOnQuilt(int sheet_body, int curve, int spcurve, double t, int face, double offset,
                                 int side_flag, int /*reserved*/, int offset_method, double distance_tolerance,
                                 double angle_tolerance, double point[3], double direction[3],
                                 const csf::AOCSOptions* options) {
  if (!point || !direction || !(offset >= 0.0) || !(distance_tolerance > 0.0) || !(angle_tolerance > 0.0) ||
      (!curve && !spcurve))
    return OCF_ENGINE_ERR_bad_input;
  const csf::AOCSOptions defaults;
  const csf::AOCSOptions& o = options ? *options : defaults;
  Sheet sheet(sheet_body);
  // The string point: the foot on the curve of the point given, else the
  // SP-curve's point at t.
  int on = spcurve ? spcurve : curve;
  double at = t;
  if (curve) {
    int result = 0;
    VX_range_1_r_s r{};
    const VX_VECTOR_s q{point[0], point[1], point[2]};
    ck(VX_GEOM_range_vector(curve, &q, nullptr, &result, &r));
    if (result == VX_range_result_found_c) {
      on = curve;
      at = r.end.parameters[0];
    }
  }
  Vector3d tangent;
  const Vector3d p = CurvePoint(on, at, &tangent);
  March m;
  if (!Begin(sheet, face, p, tangent, side_flag ? -1 : 1, distance_tolerance, &m)) return OCF_ENGINE_ERR_not_on_faces;
  // The string runs in the face there: its tangent leaves the face's tangent
  // plane by no more than the angle tolerance (degrees).
  const Vector3d normal = sheet.Eval(m.face, m.uv, 1).n;
  if (std::fabs(tangent.Dot(normal)) > std::sin(std::min(angle_tolerance, 90.0) * M_PI / 180.0))
    return OCF_ENGINE_ERR_not_on_faces;
  const int method = offset_method < 0 || offset_method > 4 ? csf::AOCS_METHOD_ARC_LENGTH : offset_method;
  Marcher marcher(sheet, method, false, tangent, distance_tolerance, o.m_projectionNormal);
  if (!marcher.Run(m, offset)) return OCF_ENGINE_ERR_no_offset;
  m.p.CopyTo(point);
  m.w.CopyTo(direction);
  return 0;
}

}  // extern "C"
