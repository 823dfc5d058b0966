// The sizes of a blend: which of the options' sizes and laws the tokens
// select, their values along the spine, and the weight of a conic section.

#include <Geom_BSplineCurve.hxx>

#include <algorithm>
#include <cmath>

#include "face_blend_internal.h"
#include "vxengine/vx_face_blend.h"

namespace vx {
Handle(Geom_BSplineCurve) bcurve_from_form(const VX_BCURVE_sf_s& f);
}

namespace vx::fblend {
namespace face_blend_sizes {

bool HasLaw(const VX_LAW_sf_s& law) { return law.n_vertices > 0 && law.vertex; }

// A law of the options as a curve whose x is its value; VX_ERROR_bad_value
// when it is not a one-dimensional B-curve.
SizeLaw LawOf(const VX_LAW_sf_s& law) {
  if (law.vertex_dim != 1 + (law.is_rational ? 1 : 0)) fail(VX_ERROR_bad_value);
  const VX_BCURVE_sf_s form{law.degree,    law.n_vertices, law.vertex_dim, law.is_rational != 0, law.vertex,
                            0,             law.n_knots,    law.knot_mult,  law.knot,        law.knot_type,
                            law.is_periodic, law.is_closed, 0};
  SizeLaw out;
  out.law = bcurve_from_form(form);
  return out;
}

SizeLaw Constant(double value) {
  SizeLaw out;
  out.constant = value;
  return out;
}

// The shoulder (middle) radius of curvature of the conic f0, a, f1 with
// middle weight w.
double ShoulderRadius(const gp_Pnt& f0, const gp_Pnt& a, const gp_Pnt& f1, double w) {
  // At t = 1/2 of the rational quadratic: with A(t) the weighted points and
  // W(t) the weights, C = A / W; derivatives by the quotient rule.
  const gp_XYZ P0 = f0.XYZ(), P1 = a.XYZ(), P2 = f1.XYZ();
  const double t = 0.5, b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t), b2 = t * t;
  const gp_XYZ A = P0 * b0 + P1 * (w * b1) + P2 * b2;
  const gp_XYZ dA = (P1 * w - P0) * (2 * (1 - t)) + (P2 - P1 * w) * (2 * t);
  const gp_XYZ ddA = (P0 - P1 * (2 * w) + P2) * 2.0;
  const double W = b0 + w * b1 + b2, dW = 2 * (1 - t) * (w - 1) + 2 * t * (1 - w), ddW = 2 * (1 - 2 * w + 1);
  const gp_XYZ C = A / W;
  const gp_XYZ dC = (dA - C * dW) / W;
  const gp_XYZ ddC = (ddA - dC * (2 * dW) - C * ddW) / W;
  const double speed = dC.Modulus();
  const double bend = dC.Crossed(ddC).Modulus();
  return bend > 1e-300 ? speed * speed * speed / bend : 1e300;
}

}  // namespace face_blend_sizes

using namespace face_blend_sizes;

double SizeLaw::At(double s) const {
  if (law.IsNull()) return constant;
  const double lo = law->FirstParameter(), hi = law->LastParameter();
  return law->Value(lo + std::clamp(s, 0.0, 1.0) * (hi - lo)).X();
}

double SizeLaw::Largest() const {
  if (law.IsNull()) return constant;
  double out = -1e300;
  for (int i = 1; i <= law->NbPoles(); ++i) out = std::max(out, law->Pole(i).X());
  return out;
}

bool Sizes::plain() const {
  return kind == SizeKind::Radius && section == SectionKind::Circle && left.law.IsNull() && right.law.IsNull() &&
         left.constant == right.constant;
}

Sizes SizesOf(const VX_FACE_make_blend_o_s& o) {
  Sizes out;
  if (o.shape != VX_blend_shape_default_c && o.shape != VX_blend_shape_law_c && o.shape != VX_blend_shape_constant_c)
    fail(VX_ERROR_bad_value);
  if (o.size == VX_blend_size_radius_c) {
    out.left = out.right = Constant(o.radius);
  } else if (o.size != VX_blend_size_set_c) {
    fail(VX_ERROR_bad_value);
  } else {
    const bool chord_law = HasLaw(o.tangent_line_law), chord = o.tangent_line_size != 0.0;
    const bool laws = HasLaw(o.size_laws[0]) || HasLaw(o.size_laws[1]);
    const bool sided = o.left_size != 0.0 || o.right_size != 0.0;
    auto take_chord = [&] {
      out.kind = SizeKind::Chord;
      out.left = out.right = chord_law ? LawOf(o.tangent_line_law) : Constant(o.tangent_line_size);
    };
    auto take_laws = [&] {
      // One law given serves both sides.
      out.left = LawOf(HasLaw(o.size_laws[0]) ? o.size_laws[0] : o.size_laws[1]);
      out.right = LawOf(HasLaw(o.size_laws[1]) ? o.size_laws[1] : o.size_laws[0]);
    };
    switch (o.shape) {
      case VX_blend_shape_constant_c:
        out.left = out.right = Constant(o.constant_size);
        break;
      case VX_blend_shape_law_c:
        if (chord_law || chord) {
          take_chord();
        } else if (laws) {
          take_laws();
        } else {
          fail(VX_ERROR_bad_value);
        }
        break;
      case VX_blend_shape_default_c:
        if (chord_law || chord) {
          take_chord();
        } else if (laws) {
          take_laws();
        } else if (sided) {
          // One side given: the other alike.
          out.left = Constant(o.left_size != 0.0 ? o.left_size : o.right_size);
          out.right = Constant(o.right_size != 0.0 ? o.right_size : o.left_size);
        } else {
          out.left = out.right = Constant(o.constant_size != 0.0 ? o.constant_size : o.radius);
        }
        break;
      default:
        fail(VX_ERROR_bad_value);
    }
  }
  // Conic sections: by a middle radius law, a rho or end tangent magnitudes.
  if (o.centre_radius == VX_blend_centre_radius_law_c) {
    if (!HasLaw(o.centre_radius_law)) fail(VX_ERROR_bad_value);
    out.section = SectionKind::CentreRadius;
    out.conic = LawOf(o.centre_radius_law);
  } else if (o.centre_radius != VX_blend_centre_radius_none_c) {
    fail(VX_ERROR_bad_value);
  } else if (o.rho != 0.0) {
    out.section = SectionKind::Rho;
    out.conic = Constant(o.rho);
  } else if (o.tangent_magnitudes[0] != 0.0 || o.tangent_magnitudes[1] != 0.0) {
    if (!(o.tangent_magnitudes[0] > 0.0) || !(o.tangent_magnitudes[1] > 0.0)) fail(VX_ERROR_bad_value);
    out.section = SectionKind::Magnitudes;
    out.magnitudes[0] = o.tangent_magnitudes[0];
    out.magnitudes[1] = o.tangent_magnitudes[1];
  }
  return out;
}

double SectionWeight(const Sizes& sizes, double s, const gp_Pnt& f0, const gp_Pnt& a, const gp_Pnt& f1,
                     double sweep) {
  switch (sizes.section) {
    case SectionKind::Circle:
      // The circle's weight; with unequal sides its image under the affine
      // map that takes one to the other.
      return std::cos(0.5 * sweep);
    case SectionKind::Rho: {
      const double rho = sizes.conic.At(s);
      if (!(rho > 0.0 && rho < 1.0)) throw Fault{VX_fxf_fault_rho_value_c, {}};
      return rho / (1.0 - rho);
    }
    case SectionKind::Magnitudes:
      // The end derivatives of the section are 2w times its end legs.
      return 0.5 * std::sqrt(sizes.magnitudes[0] * sizes.magnitudes[1]);
    case SectionKind::CentreRadius: {
      const double radius = sizes.conic.At(s);
      if (!(radius > 0.0)) throw Fault{VX_fxf_fault_range_c, {}};
      // The middle radius falls as the weight grows: halve on log w.
      double lo = std::log(1e-8), hi = std::log(1e8);
      for (int i = 0; i < 200 && hi - lo > 1e-13; ++i) {
        const double mid = 0.5 * (lo + hi);
        (ShoulderRadius(f0, a, f1, std::exp(mid)) > radius ? lo : hi) = mid;
      }
      return std::exp(0.5 * (lo + hi));
    }
  }
  return 1.0;
}

}  // namespace vx::fblend
