// Sweeps that place one section station by station: the frame at each
// station follows the guide (or a spine), turned as the orientation asks
// (toward a face's normal, a curve, a point, by angles), the section scaled
// as the scaling asks, and the stations lofted into the swept faces.

#include <BRepAdaptor_CompCurve.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <Extrema_ExtPC.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>
#include <gp.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "kernel.h"
#include "skin_internal.h"

namespace vx {
namespace {

// Both ends of the guide are stations, which makes 32 equal steps of length: station 8 sits at 8 /
// 32 = 0.25 of the way.
constexpr int kStations = 33;

// A chain walked by its length.
class Walk {
 public:
  // The negated test also rejects a NaN length, so the other methods can rely on a positive one.
  explicit Walk(const TopoDS_Wire& w) : m_curve(w) {
    m_length = GCPnts_AbscissaPoint::Length(m_curve);
    if (!(m_length > kPrecision)) fail(VX_ERROR_bad_value);
  }
  // Turns a share of the length into a curve parameter: at 0.25 of a chain 8 long it looks for the
  // point 2 from the start. Fractions at or beyond the ends skip the search and give the exact end
  // parameters.
  double parameter(double fraction) const {
    if (fraction <= 0.0) return m_curve.FirstParameter();
    if (fraction >= 1.0) return m_curve.LastParameter();
    GCPnts_AbscissaPoint at(m_curve, fraction * m_length, m_curve.FirstParameter());
    if (!at.IsDone()) fail(VX_ERROR_general_failure);
    return at.Parameter();
  }
  gp_Pnt point(double fraction) const { return m_curve.Value(parameter(fraction)); }
  // The point and unit tangent at a parameter.
  void at(double t, gp_Pnt& p, gp_Vec& tangent) const {
    m_curve.D1(t, p, tangent);
    if (tangent.Magnitude() < kPrecision) fail(VX_ERROR_general_failure);
    tangent.Normalize();
  }
  // Unit tangent where the chain comes nearest to p.
  gp_Vec tangent_nearest(const gp_Pnt& p) const {
    Extrema_ExtPC ext(p, m_curve);
    double t = m_curve.FirstParameter();
    if (ext.IsDone() && ext.NbExt() > 0) {
      int best = 1;
      for (int i = 2; i <= ext.NbExt(); ++i)
        if (ext.SquareDistance(i) < ext.SquareDistance(best)) best = i;
      // The extrema are feet of perpendiculars, so there may be none. In that case the nearer end
      // of the chain is used, the first one on a tie.
      t = ext.Point(best).Parameter();
    } else if (p.Distance(m_curve.Value(m_curve.LastParameter())) < p.Distance(m_curve.Value(t))) {
      t = m_curve.LastParameter();
    }
    gp_Pnt q;
    gp_Vec d;
    at(t, q, d);
    return d;
  }

 private:
  BRepAdaptor_CompCurve m_curve;
  double m_length = 0.0;
};

// The part of v normal to the unit tangent, made unit; fails when v runs
// along the tangent.
gp_Vec normal_part(const gp_Vec& v, const gp_Vec& tangent) {
  // For the tangent (0, 0, 1) and v = (3, 0, 4) this leaves (3, 0, 0), returned as (1, 0, 0).
  gp_Vec n = v - tangent * v.Dot(tangent);
  if (n.Magnitude() < 1e-9 * std::max(1.0, v.Magnitude())) fail(VX_ERROR_general_failure);
  return n.Normalized();
}

// A unit vector normal to the tangent, steady for a fixed tangent.
gp_Vec any_normal(const gp_Vec& tangent) {
  // The x axis serves unless the tangent runs close to it. From 0.9 on, the tangent's y component
  // is at most about 0.436, so normal_part has enough left to work with either way.
  const gp_Vec axis = std::abs(tangent.X()) < 0.9 ? gp_Vec(1, 0, 0) : gp_Vec(0, 1, 0);
  return normal_part(axis, tangent);
}

// The value of evenly spaced samples at a fraction, linearly between.
double sampled(int n, const double* values, double fraction) {
  if (n < 1 || !values) fail(VX_ERROR_bad_value);
  if (n == 1) return values[0];
  const double x = std::clamp(fraction, 0.0, 1.0) * (n - 1);
  // The cap keeps i + 1 inside the array at fraction 1, where the last value is reached with a
  // remainder of 1. Values {1, 2, 4} at 0.75 give x = 1.5, i = 1 and 2 + 2 * 0.5 = 3.
  const int i = std::min(static_cast<int>(x), n - 2);
  return values[i] + (values[i + 1] - values[i]) * (x - i);
}

// Area and length of the section (the area only for a closed planar one).
double section_area(const TopoDS_Wire& w) {
  BRepBuilderAPI_MakeFace face(w, true);
  if (!face.IsDone()) fail(VX_ERROR_general_failure);
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face.Face(), props);
  // The sign of the mass depends on the face's orientation; only the size is wanted.
  return std::abs(props.Mass());
}
double section_length(const TopoDS_Wire& w) {
  GProp_GProps props;
  BRepGProp::LinearProperties(w, props);
  return props.Mass();
}

}  // namespace

// Checks the inputs the options call for, then builds a frame at each station, moves and scales a
// copy of the section there, and lofts the copies. The section is taken as lying in place at the
// guide's start, since each move is measured from the first frame. first and last are written only
// once the loft has succeeded.
TopoDS_Shape sweep_by_frames(const SweepFrameInputs& in, const VX_BODY_make_swept_o_s& o, TopoDS_Shape* first,
                             TopoDS_Shape* last) {
  const Walk guide(in.guide);
  std::unique_ptr<Walk> spine, orient_curve, scale_curve;
  if (!in.spine.IsNull()) spine = std::make_unique<Walk>(in.spine);
  if (o.orientation == VX_SWEEP_orient_curve_c) {
    if (in.orient_curve.IsNull()) fail(VX_ERROR_bad_value);
    orient_curve = std::make_unique<Walk>(in.orient_curve);
  }
  if (o.scaling == VX_SWEEP_scale_curve_c) {
    if (in.scale_curve.IsNull()) fail(VX_ERROR_bad_value);
    scale_curve = std::make_unique<Walk>(in.scale_curve);
  }
  if (o.orientation == VX_SWEEP_orient_face_c && in.support.IsNull()) fail(VX_ERROR_bad_value);
  double base_size = 1.0;
  if (o.scaling == VX_SWEEP_scale_area_c) base_size = section_area(in.section);
  if (o.scaling == VX_SWEEP_scale_perimeter_c) base_size = section_length(in.section);
  if (!(base_size > kPrecision * kPrecision)) fail(VX_ERROR_general_failure);

  BRepOffsetAPI_ThruSections loft(o.solid, false, std::max(o.tolerance, kOccTol));
  // The stations are copies of one section with the same edges in the same order, so the loft need
  // not rework them to match.
  loft.CheckCompatibility(false);
  gp_Ax3 start;
  gp_Vec twist_free;  // the minimal-twist normal carried from station to station
  gp_Vec last_tangent;
  double start_distance = 0.0;
  for (int i = 0; i < kStations; ++i) {
    const double f = static_cast<double>(i) / (kStations - 1);
    gp_Pnt p;
    gp_Vec t;
    guide.at(guide.parameter(f), p, t);
    if (spine) {
      const gp_Vec s = spine->tangent_nearest(p);
      // The spine may run against the guide near this point; flipping its tangent keeps the frames
      // facing along the guide.
      t = s.Dot(t) < 0.0 ? -s : s;
    }
    // The minimal-twist normal by reflection of the last one.
    if (i == 0) {
      twist_free = any_normal(t);
    } else {
      // The half turn about the sum of both tangents carries the old tangent to the new one, and
      // the negation makes it the smallest rotation of the normal. From tangent x to tangent y,
      // the normal y turns to x and is negated to -x, while z stays z. Opposite tangents have no
      // usable sum and keep the old normal.
      const gp_Vec sum = last_tangent + t;
      twist_free = sum.SquareMagnitude() > 1e-18 ? -twist_free.Mirrored(gp_Ax1(gp::Origin(), gp_Dir(sum))) : twist_free;
      twist_free = normal_part(twist_free, t);
    }
    last_tangent = t;
    gp_Vec x;
    switch (o.orientation) {
      case VX_SWEEP_orient_face_c: {
        const SheetPoint s = nearest_on_sheet(in.support, p);
        if (s.distance < 0.0) fail(VX_ERROR_general_failure);
        // The x axis is square to both the tangent and the face normal, so it lies along the face.
        x = t.Crossed(normal_part(s.normal, t));
        break;
      }
      case VX_SWEEP_orient_curve_c:
        x = normal_part(gp_Vec(p, orient_curve->point(f)), t);
        break;
      case VX_SWEEP_orient_point_c:
        x = normal_part(gp_Vec(p, pnt(o.orient_point)), t);
        break;
      case VX_SWEEP_orient_binormal_c:
        x = t.Crossed(normal_part(vec(o.direction), t));
        break;
      case VX_SWEEP_orient_fixed_c:
        // start is not set until the end of the first pass, so station 0 uses the minimal-twist
        // normal instead.
        x = normal_part(i == 0 ? twist_free : gp_Vec(start.XDirection()), t);
        break;
      case VX_SWEEP_orient_law_c:
        // The turn starts from the minimal-twist normal, and the sampled angles are in radians.
        x = twist_free.Rotated(gp_Ax1(gp::Origin(), gp_Dir(t)), sampled(o.n_angles, o.angles, f));
        break;
      default:
        x = twist_free;
        break;
    }
    const gp_Ax3 frame(p, gp_Dir(t), gp_Dir(x));
    if (i == 0) start = frame;
    double scale = 1.0;
    switch (o.scaling) {
      case VX_SWEEP_scale_constant_c:
        scale = o.scale[0];
        break;
      case VX_SWEEP_scale_linear_c:
        scale = o.scale[0] + (o.scale[1] - o.scale[0]) * f;
        break;
      case VX_SWEEP_scale_cubic_c:
        // Eases in and out with no slope at either end. From 1 to 3 at f = 0.25 the factor is
        // 0.0625 * 2.5 = 0.15625, which gives 1.3125.
        scale = o.scale[0] + (o.scale[1] - o.scale[0]) * f * f * (3.0 - 2.0 * f);
        break;
      case VX_SWEEP_scale_curve_c:
      case VX_SWEEP_scale_point_c: {
        const gp_Pnt q = scale_curve ? scale_curve->point(f) : pnt(o.scale_point);
        const double d = p.Distance(q);
        // The first station sets the reference distance, so the scale there is 1.
        if (i == 0) start_distance = d;
        if (!(start_distance > kPrecision)) fail(VX_ERROR_general_failure);
        scale = d / start_distance;
        break;
      }
      case VX_SWEEP_scale_law_c:
        scale = sampled(o.n_scales, o.scales, f);
        break;
      case VX_SWEEP_scale_area_c:
        // Area grows with the square of the scale: a base of 4 and a wanted 9 give 1.5. Negative
        // samples become 0 and fail the check after the switch.
        scale = std::sqrt(std::max(sampled(o.n_scales, o.scales, f), 0.0) / base_size);
        break;
      case VX_SWEEP_scale_perimeter_c:
        scale = sampled(o.n_scales, o.scales, f) / base_size;
        break;
      default:
        break;
    }
    if (!(scale > 0.0) || !std::isfinite(scale)) fail(VX_ERROR_general_failure);
    gp_Trsf move, size;
    move.SetDisplacement(start, frame);
    size.SetScale(p, scale);
    // The move is applied first and the scaling second, about the station point p. The other way
    // round, the section would be scaled about p while still at the start and so land off the
    // guide.
    BRepBuilderAPI_Transform placed(in.section, size.Multiplied(move), true);
    if (!placed.IsDone()) fail(VX_ERROR_general_failure);
    loft.AddWire(TopoDS::Wire(placed.Shape()));
  }
  loft.Build();
  if (!loft.IsDone() || loft.Shape().IsNull()) fail(VX_ERROR_general_failure);
  *first = loft.FirstShape();
  *last = loft.LastShape();
  return loft.Shape();
}

}  // namespace vx
