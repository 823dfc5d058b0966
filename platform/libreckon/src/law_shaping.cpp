// Faces shaped by a law: the displacement of each pole from the region's
// boundary, the reference point or the base and control surfaces, applied
// to the faces' B-surfaces and refined until it is met.

#include "reckon/law_shaping.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "kernel_util.h"
#include "sheet_moves.h"

namespace law_shaping {

namespace {

namespace M = Vorn::Math;
using sheet_moves::Check;
using sheet_moves::Failed;

constexpr int kEdgeSamples = 16;

double Smooth(double s) {
  s = std::clamp(s, 0.0, 1.0);
  return s * s * (3.0 - 2.0 * s);
}

// The part of v across the unit direction d.
void Across(const double v[3], const double d[3], double out[3]) { M::add_scaled(v, -M::dot(v, d), d, out); }

// Distance across the direction from p to the segment a-b.
double SegmentGap(const double p[3], const double a[3], const double b[3], const double d[3]) {
  double ap[3], ab[3], pa[3], ba[3];
  M::difference(p, a, pa);
  M::difference(b, a, ba);
  Across(pa, d, ap);
  Across(ba, d, ab);
  const double l2 = M::dot(ab, ab);
  const double t = l2 > 0.0 ? std::clamp(M::dot(ap, ab) / l2, 0.0, 1.0) : 0.0;
  double foot[3];
  M::add_scaled(ap, -t, ab, foot);
  return M::length(foot);
}

// Whether p lies inside the closed polygon seen along the direction.
bool Inside(const double p[3], const std::vector<double>& poly, const double d[3]) {
  double x[3] = {1, 0, 0}, y[3];
  if (std::fabs(d[0]) > 0.9) x[0] = 0, x[1] = 1;
  double t[3];
  Across(x, d, t);
  M::unit(t, 1e-12, x);
  M::cross(d, x, y);
  const size_t n = poly.size() / 3;
  bool in = false;
  const double px = M::dot(p, x), py = M::dot(p, y);
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = M::dot(&poly[3 * i], x), yi = M::dot(&poly[3 * i], y);
    const double xj = M::dot(&poly[3 * j], x), yj = M::dot(&poly[3 * j], y);
    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// Samples of the faces' edges (part units).
std::vector<double> EdgeSamples(int n_faces, const int* faces) {
  std::vector<double> out;
  for (int f = 0; f < n_faces; ++f) {
    int n = 0;
    Vorn::KernelArray<int> edges;
    Check(KQ(VX_FACE_ask_edges(faces[f], &n, edges.out())));
    for (int e = 0; e < n; ++e) {
      int curve = 0;
      VX_INTERVAL_s range{};
      if (KQ(VX_EDGE_ask_curve(edges[e], &curve)) != 0 || !curve) continue;
      Check(KQ(VX_EDGE_find_interval(edges[e], &range)));
      for (int k = 0; k <= kEdgeSamples; ++k) {
        VX_VECTOR_s p{};
        Check(KQ(VX_CURVE_eval(curve, range.low + (range.high - range.low) * k / kEdgeSamples, 0, &p)));
        for (double c : {p.x, p.y, p.z}) out.push_back(c * pxsfac[1]);
      }
    }
  }
  return out;
}

// The displacement the law gives a point (part units in and out); the
// face's base gives the normal for offsets.
class Law {
 public:
  Law(const RECKON_law_shape_s& law, int n_faces, const int* faces) : m_law(law) {
    if (law.kind == 3) {
      const std::vector<double> samples = EdgeSamples(n_faces, faces);
      for (size_t i = 0; i + 2 < samples.size(); i += 3) {
        double v[3], a[3];
        M::difference(&samples[i], law.reference, v);
        Across(v, law.direction, a);
        m_reach = std::max(m_reach, M::length(a));
      }
      if (!(m_reach > 0.0)) throw Failed{RECKON_ERR_law_shape_input};
    } else if (law.kind == 0) {
      if (law.n_boundary < 3 || !law.boundary) throw Failed{RECKON_ERR_law_shape_input};
      m_poly.assign(law.boundary, law.boundary + 3 * law.n_boundary);
      // The depth of the region: the largest boundary distance of its samples.
      double centre[3] = {0, 0, 0};
      for (int i = 0; i < law.n_boundary; ++i) M::add_scaled(centre, 1.0 / law.n_boundary, &m_poly[3 * i], centre);
      m_reach = Gap(centre);
      if (!(m_reach > 0.0)) throw Failed{RECKON_ERR_law_shape_input};
    } else if (law.kind == 1) {
      m_base = sheet_moves::SurfaceOf(law.base_face, law.distance_tol);
      m_control = sheet_moves::SurfaceOf(law.control_face, law.distance_tol);
      m_on_base.Init(m_base.base, m_base.box.param[0], m_base.box.param[2], m_base.box.param[1], m_base.box.param[3],
                     Extrema_ExtAlgo_Tree);
      m_on_control.Init(m_control.base, m_control.box.param[0], m_control.box.param[2], m_control.box.param[1],
                        m_control.box.param[3], Extrema_ExtAlgo_Tree);
    } else {
      throw Failed{RECKON_ERR_law_shape_input};
    }
  }

  bool Offsets() const { return m_law.operation == 2; }

  // Displacement of p, with n the unit normal there (for offsets).
  void Displacement(const double p[3], const double n[3], double out[3]) const {
    double along[3] = {0, 0, 0};
    double amount = 0.0;
    if (m_law.kind == 1) {
      double b[3], c[3];
      if (!Project(m_on_base, p, b) || !Project(m_on_control, b, c)) {
        M::copy(along, out);
        return;
      }
      M::difference(c, b, along);
      amount = M::length(along);
      if (m_law.operation == 0) {
        M::copy(along, out);
        return;
      }
      if (m_law.operation == 2 && M::dot(along, n) < 0) amount = -amount;
    } else if (m_law.kind == 3) {
      double v[3], a[3];
      M::difference(p, m_law.reference, v);
      Across(v, m_law.direction, a);
      amount = m_law.height * Smooth(1.0 - M::length(a) / m_reach);
    } else {
      amount = Inside(p, m_poly, m_law.direction) ? m_law.height * Smooth(Gap(p) / m_reach) : 0.0;
    }
    const double* way = m_law.operation == 1 ? m_law.stretch_direction
                        : m_law.operation == 2 ? n
                                               : m_law.direction;
    const double sign = m_law.operation == 2 && m_law.reverse_normal ? -1.0 : 1.0;
    M::scale(way, sign * amount, out);
  }

 private:
  double Gap(const double p[3]) const {
    double best = 1e300;
    const size_t n = m_poly.size() / 3;
    for (size_t i = 0; i < n; ++i)
      best = std::min(best, SegmentGap(p, &m_poly[3 * i], &m_poly[3 * ((i + 1) % n)], m_law.direction));
    return best;
  }
  static bool Project(GeomAPI_ProjectPointOnSurf& proj, const double p[3], double out[3]) {
    const gp_Pnt q(p[0] * pxsfac[0], p[1] * pxsfac[0], p[2] * pxsfac[0]);
    proj.Perform(q);
    if (!proj.IsDone() || proj.NbPoints() == 0) return false;
    const gp_Pnt f = proj.NearestPoint();
    out[0] = f.X() * pxsfac[1], out[1] = f.Y() * pxsfac[1], out[2] = f.Z() * pxsfac[1];
    return true;
  }

  RECKON_law_shape_s m_law;
  double m_reach = 0.0;
  std::vector<double> m_poly;
  sheet_moves::FaceSurface m_base, m_control;
  // Projectors onto the base and control surfaces, their sampling made once.
  mutable GeomAPI_ProjectPointOnSurf m_on_base, m_on_control;
};

// The face shaped by the law as a sheet of its own; offsets follow the
// normals of the face's surface.
int ShapeFace(const Law& law, int face, double tol) {
  const auto map_of = [&law](const sheet_moves::FaceSurface& fs) {
    Handle(Geom_BSplineSurface) base = fs.base;
    const VX_UVBOX_s box = fs.box;
    const bool sense = fs.sense;
    // Only offsets need the normal: a projector made once for them.
    auto proj = std::make_shared<GeomAPI_ProjectPointOnSurf>();
    if (law.Offsets()) proj->Init(base, box.param[0], box.param[2], box.param[1], box.param[3], Extrema_ExtAlgo_Tree);
    return sheet_moves::PointMap([&law, base, sense, proj](const gp_Pnt& q) {
      const double p[3] = {q.X() * pxsfac[1], q.Y() * pxsfac[1], q.Z() * pxsfac[1]};
      double n[3] = {0, 0, 1};
      if (law.Offsets()) proj->Perform(q);
      if (law.Offsets() && proj->IsDone() && proj->NbPoints() > 0) {
        GeomAPI_ProjectPointOnSurf& projected = *proj;
        double u = 0, v = 0;
        projected.LowerDistanceParameters(u, v);
        GeomLProp_SLProps props(base, u, v, 1, 1e-9);
        if (props.IsNormalDefined()) {
          const gp_Dir d = props.Normal();
          const double s = sense ? 1.0 : -1.0;
          n[0] = s * d.X(), n[1] = s * d.Y(), n[2] = s * d.Z();
        }
      }
      double d[3];
      law.Displacement(p, n, d);
      return gp_Pnt((p[0] + d[0]) * pxsfac[0], (p[1] + d[1]) * pxsfac[0], (p[2] + d[2]) * pxsfac[0]);
    });
  };
  const auto none = [](const sheet_moves::FaceSurface&) { return std::vector<std::pair<double, double>>(); };
  return sheet_moves::MoveFace(face, tol, map_of, none);
}

}  // namespace

}  // namespace law_shaping

extern "C" int RECKON_shape_faces_by_law(int n_faces, const int* faces, const RECKON_law_shape_s* law, int* body,
                                         int outcome[3]) {
  using namespace law_shaping;
  if (body) *body = 0;
  if (outcome) outcome[0] = outcome[1] = outcome[2] = 0;
  if (!body || !outcome || !law || n_faces < 1 || !faces) return RECKON_ERR_law_shape_input;
  const double tol = law->distance_tol > 0.0 ? law->distance_tol : srfc1[0];
  try {
    const Law shape(*law, n_faces, faces);
    Vorn::ScratchEntities sheets;
    int shaped = 0;
    for (int i = 0; i < n_faces; ++i) {
      int sheet = 0;
      try {
        sheet = ShapeFace(shape, faces[i], tol);
        ++shaped;
      } catch (const Failed& f) {
        // A face the law cannot shape stays as it was; a kernel failure
        // ends the shaping.
        if (f.status == RECKON_ERR_law_shape_kernel) throw;
        Check(KQ(VX_FACE_make_sheet_body(1, &faces[i], &sheet)));
        outcome[0] = outcome[2] = 1;
      }
      sheets.add(sheet);
    }
    if (shaped == 0) outcome[1] = 1;
    *body = sheet_moves::Sew(sheets, 10.0 * tol * pxsfac[0]);
    return 0;
  } catch (const Failed& f) {
    // The sheets made so far went with their list.
    return f.status == RECKON_ERR_law_shape_input ? RECKON_ERR_law_shape_input : RECKON_ERR_law_shape_kernel;
  }
}
