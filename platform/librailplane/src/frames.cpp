// Coordinate-system evaluators: the plane's normal as z, an x axis by kind,
// y = z x x.

#include <algorithm>
#include <cmath>

#include "foundry/errors.h"
#include "planes_internal.h"
#include "railplane/errors.h"
#include "roots.h"

namespace Vorn {
namespace PGS {

// Turns a plane at t into a full frame. FrameEvaluator::Evaluate takes the plane, asks the derived
// kind's XAxis for a direction and projects that into the plane, so XAxis need not return a unit
// or perpendicular vector. The ribbon and fixed kinds answer afresh at each call, while
// PropagatedFrame carries its axis through samples once, in its constructor, and later corrects
// from the nearest one.
ICoordinateSystemEvaluator::~ICoordinateSystemEvaluator() = default;

namespace {

// x made perpendicular to n and unit; false when x lies along n.
bool InPlane(const csf::Vector3d& x, const csf::Vector3d& n, csf::Vector3d* out) {
  *out = x - n * x.Dot(n);
  // The limit grows with x: a length of 1000 must leave more than 1e-6 in the plane.
  return out->Normalize(1e-9 * std::max(1.0, x.Length()));
}

// v turned by the smallest rotation that takes unit a onto unit b.
csf::Vector3d Transport(const csf::Vector3d& v, const csf::Vector3d& a, const csf::Vector3d& b) {
  const csf::Vector3d k = a.Cross(b);
  const double s = k.Length(), c = a.Dot(b);
  // Parallel normals need no turn, and opposite ones have no unique axis; v stays perpendicular to
  // b in both cases.
  if (s <= 1e-15) return v;
  const csf::Vector3d axis = k / s;
  return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0 - c));
}

}  // namespace

Frame FrameEvaluator::Evaluate(double t) const {
  const csf::Plane plane = m_planes.Evaluate(t);
  Frame f;
  f.origin = plane.Origin();
  f.z = plane.Normal();
  if (!InPlane(XAxis(t, plane), f.z, &f.x))
    ERROR_raise(__FILE__, __LINE__, PGS_ERR_no_frame, "frame x axis lies along the plane normal at %g", t);
  f.y = f.z.Cross(f.x);
  return f;
}

csf::Vector3d RibbonFrame::XAxis(double t, const csf::Plane& plane) const { return m_axes.XAxis(t, plane.Normal()); }

csf::Vector3d FixedXFrame::XAxis(double, const csf::Plane&) const { return m_x; }

PropagatedFrame::PropagatedFrame(const IPlaneEvaluator& planes, const csf::Vector3d& x0, double t0, bool as_given)
    : FrameEvaluator(planes) {
  m_t = pgs_detail::SampleParameters(planes.GetCurve(), 32);
  const csf::Interval d = planes.GetInterval();
  m_t.erase(std::remove_if(m_t.begin(), m_t.end(), [&](double t) { return !d.Contains(t); }), m_t.end());
  t0 = d.Clamp(t0);
  // Keeps the samples sorted for the searches and never empty, which XAxis relies on. If t0 was a
  // sample already, the duplicate has an equal normal and passes x on unchanged.
  m_t.insert(std::lower_bound(m_t.begin(), m_t.end(), t0), t0);
  const size_t n = m_t.size();
  m_normal.resize(n);
  m_x.resize(n);
  for (size_t k = 0; k < n; ++k) m_normal[k] = planes.Evaluate(m_t[k]).Normal();
  const size_t start = std::lower_bound(m_t.begin(), m_t.end(), t0) - m_t.begin();
  csf::Vector3d x;
  if (!InPlane(x0, m_normal[start], &x)) {
    if (as_given) ERROR_raise(__FILE__, __LINE__, PGS_ERR_no_frame, "start x axis lies along the plane normal");
    x = planes.Evaluate(t0).defineArbitraryXaxis();
  }
  m_x[start] = x;
  for (size_t k = start + 1; k < n; ++k) {
    // Projecting again after each turn stops rounding errors from building up along the chain.
    InPlane(Transport(m_x[k - 1], m_normal[k - 1], m_normal[k]), m_normal[k], &m_x[k]);
  }
  for (size_t k = start; k-- > 0;) {
    InPlane(Transport(m_x[k + 1], m_normal[k + 1], m_normal[k]), m_normal[k], &m_x[k]);
  }
}

csf::Vector3d PropagatedFrame::XAxis(double t, const csf::Plane& plane) const {
  size_t k = std::upper_bound(m_t.begin(), m_t.end(), t) - m_t.begin();
  k = k == 0 ? 0 : k - 1;
  // With samples 0.1 and 0.2, t = 0.16 moves on to 0.2, the nearer one.
  if (k + 1 < m_t.size() && m_t[k + 1] - t < t - m_t[k]) ++k;
  return Transport(m_x[k], m_normal[k], plane.Normal());
}

}  // namespace PGS
}  // namespace Vorn
