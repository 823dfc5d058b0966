// The geometry check of free curves and surfaces (VX_GEOM_check).

#include "kernel.h"
#include "numerics/bspline_basis.h"
#include "vxengine/vx_offset_in_face.h"

namespace vx {
namespace {

// Reports the faults of a free curve or surface as a list of state codes, which VX_GEOM_check
// copies out for the caller. A surface goes through surface_faults, which settles its parameter
// box, to check_surface, which samples normals on a grid, then tests weights, then compares
// normals on both sides of interior knots. Those tests share one Faults list; once it holds the
// limit nothing more is added, and a limit of 0 means no limit. A curve is tested inside the entry
// point, and its list is cut to the limit at the end.
struct Faults {
  std::vector<int> list;
  int limit = 0;
  bool full() const { return limit > 0 && static_cast<int>(list.size()) >= limit; }
  void add(int state) {
    if (!full()) list.push_back(state);
  }
};

// First derivatives of a non-periodic B-surface from the shared basis kit,
// the basis of each parameter computed once and the sum taken row by row:
// the check evaluates rows and columns of a grid. Other surfaces are
// evaluated by their own D1.
class CheckEvaluator {
 public:
  explicit CheckEvaluator(const Handle(Geom_Surface)& s) : s_(s), b_(Handle(Geom_BSplineSurface)::DownCast(s)) {
    // A null b_ sends evaluation to s_->D1, so a periodic surface is dropped here before order_,
    // knots_ and poles_ are filled.
    if (b_.IsNull() || b_->IsUPeriodic() || b_->IsVPeriodic()) {
      b_.Nullify();
      return;
    }
    order_[0] = b_->UDegree() + 1;
    order_[1] = b_->VDegree() + 1;
    for (int d = 0; d < 2; ++d) {
      const TColStd_Array1OfReal& k = d == 0 ? b_->UKnotSequence() : b_->VKnotSequence();
      knots_[d].assign(&k(k.Lower()), &k(k.Lower()) + k.Length());
    }
    const TColgp_Array2OfPnt& poles = b_->Poles();
    const TColStd_Array2OfReal* weights = b_->Weights();
    nv_ = poles.ColLength() > 0 ? poles.RowLength() : 0;
    // Homogeneous poles (x w, y w, z w, w), u major.
    for (int i = poles.LowerRow(); i <= poles.UpperRow(); ++i)
      for (int j = poles.LowerCol(); j <= poles.UpperCol(); ++j) {
        const double w = weights ? (*weights)(i, j) : 1.0;
        const gp_Pnt& q = poles(i, j);
        poles_.insert(poles_.end(), {q.X() * w, q.Y() * w, q.Z() * w, w});
      }
  }

  struct Basis {
    int first = 0;         // index of the first pole it weighs, from 0
    double ders[2][16]{};  // values, then first derivatives
  };

  // Basis holds 16 entries per row, so a surface of order above 16, that is degree above 15, must
  // be evaluated by s_->D1.
  bool fast() const { return !b_.IsNull() && order_[0] <= 16 && order_[1] <= 16; }

  // Call it only when fast() holds, since ders has room for 2 x 16 numbers. The pole count is flat
  // knots less order: a cubic with knots 0,0,0,0,1,1,1,1 has 8 - 4 = 4 poles, and t = 0.5 falls in
  // span 3, so the first pole weighed is 3 - 4 + 1 = 0.
  Basis basis(int d, double t) const {
    const std::vector<double>& k = knots_[d];
    const int order = order_[d], n = static_cast<int>(k.size()) - order;
    Basis b;
    const int span = NUM_bspline_find_span(n, order, k.data(), t, false);
    b.first = span - order + 1;
    double ders[32];
    NUM_bspline_basis_derivs(span, t, order, k.data(), 1, ders);
    for (int j = 0; j < order; ++j) b.ders[0][j] = ders[j], b.ders[1][j] = ders[order + j];
    return b;
  }

  void d1(const Basis& bu, const Basis& bv, gp_Pnt& p, gp_Vec& du, gp_Vec& dv) const {
    double a[3][4] = {};
    for (int i = 0; i < order_[0]; ++i) {
      double r[2][4] = {};
      // Four doubles per pole, v running fastest: with nv_ = 5, bu.first + i = 3 and bv.first = 1
      // the row starts at 4 * (3 * 5 + 1) = 64.
      const double* row = &poles_[static_cast<size_t>(4 * ((bu.first + i) * nv_ + bv.first))];
      for (int j = 0; j < order_[1]; ++j)
        for (int c = 0; c < 4; ++c) {
          r[0][c] += bv.ders[0][j] * row[4 * j + c];
          r[1][c] += bv.ders[1][j] * row[4 * j + c];
        }
      for (int c = 0; c < 4; ++c) {
        a[0][c] += bu.ders[0][i] * r[0][c];
        a[1][c] += bu.ders[1][i] * r[0][c];
        a[2][c] += bu.ders[0][i] * r[1][c];
      }
    }
    const gp_XYZ s(a[0][0] / a[0][3], a[0][1] / a[0][3], a[0][2] / a[0][3]);
    p = gp_Pnt(s);
    // Quotient rule for S = A / w: S' = (A' - w' S) / w. With A = 2, w = 2, A' = 3 and w' = 1, S
    // is 1 and S' is (3 - 1) / 2 = 1.
    du = gp_Vec((gp_XYZ(a[1][0], a[1][1], a[1][2]) - a[1][3] * s) / a[0][3]);
    dv = gp_Vec((gp_XYZ(a[2][0], a[2][1], a[2][2]) - a[2][3] * s) / a[0][3]);
  }

  void d1(double u, double v, gp_Pnt& p, gp_Vec& du, gp_Vec& dv) const {
    if (fast())
      d1(basis(0, u), basis(1, v), p, du, dv);
    else
      s_->D1(u, v, p, du, dv);
  }

 private:
  Handle(Geom_Surface) s_;
  Handle(Geom_BSplineSurface) b_;
  int order_[2] = {0, 0}, nv_ = 0;
  std::vector<double> knots_[2];
  std::vector<double> poles_;
};

// A surface with vanishing normals inside its box is at fault (the full
// check samples it more densely); so is a B-surface with a weight not
// positive or an interior knot where the normal turns sharply (not G1).
void check_surface(const Handle(Geom_Surface)& s, const double bound[4], bool full, Faults& faults) {
  const double u0 = bound[0], v0 = bound[1], u1 = bound[2], v1 = bound[3];
  // Written as a negation so that a NaN bound is refused as well as an empty or reversed range.
  if (!(u1 > u0) || !(v1 > v0)) {
    faults.add(VX_check_fault_bad_data_c);
    return;
  }
  const int n = full ? 12 : 6;
  CheckEvaluator e(s);
  double scale = 0;
  std::vector<CheckEvaluator::Basis> across;
  // Samples run from 5% to 95% of the range, so a normal that vanishes just on the boundary, as at
  // a sphere's pole, is not reported. These v bases serve all rows: a full check needs 13 + 13 of
  // them for its 169 points.
  for (int j = 0; j <= n && e.fast(); ++j) across.push_back(e.basis(1, v0 + (v1 - v0) * (0.05 + 0.9 * j / n)));
  for (int i = 0; i <= n && !faults.full(); ++i) {
    const double u = u0 + (u1 - u0) * (0.05 + 0.9 * i / n);
    const CheckEvaluator::Basis along = e.fast() ? e.basis(0, u) : CheckEvaluator::Basis{};
    for (int j = 0; j <= n && !faults.full(); ++j) {
      const double v = v0 + (v1 - v0) * (0.05 + 0.9 * j / n);
      gp_Pnt p;
      gp_Vec du, dv;
      if (e.fast())
        e.d1(along, across[static_cast<size_t>(j)], p, du, dv);
      else
        e.d1(u, v, p, du, dv);
      scale = std::max(scale, du.Magnitude() * dv.Magnitude());
      const gp_Vec nv = du.Crossed(dv);
      // The negated comparison also catches a NaN normal, and the floor keeps the threshold above
      // zero when the derivatives are all zero.
      if (!(nv.Magnitude() > 1e-12 * std::max(scale, 1e-300)) || !std::isfinite(p.X() + p.Y() + p.Z()))
        faults.add(VX_check_fault_degenerate_c);
    }
  }
  // Cast again from s, since the evaluator lets go of periodic B-surfaces while the tests below
  // cover them too.
  Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(s);
  if (!b.IsNull()) {
    for (int i = 1; i <= b->NbUPoles() && !faults.full(); ++i)
      for (int j = 1; j <= b->NbVPoles(); ++j)
        if (!(b->Weight(i, j) > 0)) {
          faults.add(VX_check_fault_bad_data_c);
          break;
        }
    // Across interior knots the normal may not jump.
    for (int d = 0; d < 2 && !faults.full(); ++d) {
      const int nk = d == 0 ? b->NbUKnots() : b->NbVKnots();
      for (int k = 2; k < nk && !faults.full(); ++k) {
        const double t = d == 0 ? b->UKnot(k) : b->VKnot(k);
        for (int m = 0; m <= 4; ++m) {
          const double other = d == 0 ? v0 + (v1 - v0) * (0.1 + 0.2 * m) : u0 + (u1 - u0) * (0.1 + 0.2 * m);
          // A step of 1e-7 of the range puts the two points on either side of the knot; on a range
          // of 10 it is 1e-6.
          const double h = 1e-7 * ((d == 0 ? u1 - u0 : v1 - v0));
          gp_Pnt p, q;
          gp_Vec a1, a2, b1, b2;
          if (d == 0) {
            e.d1(t - h, other, p, a1, a2);
            e.d1(t + h, other, q, b1, b2);
          } else {
            e.d1(other, t - h, p, a1, a2);
            e.d1(other, t + h, q, b1, b2);
          }
          const gp_Vec na = a1.Crossed(a2), nb = b1.Crossed(b2);
          // gp_Vec::Angle raises on a null vector, so both lengths are tested first. The threshold
          // of 0.1 radian is about 5.7 degrees; one station past it reports the knot and ends its
          // scan.
          if (na.Magnitude() > 0 && nb.Magnitude() > 0 && na.Angle(nb) > 0.1) {
            faults.add(VX_check_fault_discontinuous_c);
            break;
          }
        }
      }
    }
  }
}

}  // namespace

std::vector<int> surface_faults(int geom, bool full, int limit) {
  const Record& r = get(geom, Kind::Surface);
  double b[4];
  // Bounds returns both u limits, then both v limits; the indices store them as u0, v0, u1, v1,
  // the order check_surface reads.
  r.surf->Bounds(b[0], b[2], b[1], b[3]);
  for (int i = 0; i < 4; ++i)
    if (Precision::IsInfinite(b[i])) b[i] = r.bound[i];
  Faults found;
  found.limit = limit;
  check_surface(r.surf, b, full, found);
  return found.list;
}

}  // namespace vx

using namespace vx;

extern "C" {

// Null options mean the coarser grid and no limit. A curve's codes come in the order degenerate,
// self-intersecting, discontinuous, so the final cut drops the later ones.
int VX_GEOM_check(int geom, const VX_GEOM_check_o_s* options, int* n_faults, int** faults) {
  VX_READ({
    need(n_faults);
    need(faults);
    *n_faults = 0;
    *faults = nullptr;
    if (get(geom).kind == Kind::Surface) {
      const std::vector<int> out = surface_faults(geom, options && options->level == VX_check_geom_full_c,
                                                  options ? options->max_faults : 0);
      *n_faults = static_cast<int>(out.size());
      *faults = copy_array(out);
      return;
    }
    const Record& r = get(geom, Kind::Curve);
    const VX_INTERVAL_s iv = curve_interval(geom);
    std::vector<int> out;
    GeomAdaptor_Curve a(r.curve, iv.low, iv.high);
    double length = 0.0;
    const std::vector<gp_Pnt> pts = curve_samples(r.curve, iv.low, iv.high, 64);
    for (size_t i = 1; i < pts.size(); ++i) length += pts[i - 1].Distance(pts[i]);
    if (length < kPrecision) out.push_back(VX_check_fault_degenerate_c);
    // Crossing of non-neighbouring segments of a fine polyline.
    const std::vector<gp_Pnt> fine = curve_samples(r.curve, iv.low, iv.high, 256);
    const double closed_gap = fine.front().Distance(fine.back());
    bool crossing = false;
    for (size_t i = 0; i + 1 < fine.size() && !crossing; ++i) {
      for (size_t j = i + 2; j + 1 < fine.size(); ++j) {
        // On a closed curve the first and last segments meet at the seam, which is no crossing.
        if (i == 0 && j + 2 == fine.size() && closed_gap < kOccTol) continue;
        const gp_Vec u(fine[i], fine[i + 1]), v(fine[j], fine[j + 1]), w(fine[i], fine[j]);
        const gp_Vec n = u.Crossed(v);
        const double nn = n.SquareMagnitude();
        if (nn < 1e-30) continue;
        if (std::fabs(w.Dot(n)) / std::sqrt(nn) > kOccTol) continue;
        // Solves fine[i] + s u = fine[j] + t v. With u = (2,0,0), v = (0,2,0) and w = (1,-1,0), n
        // is (0,0,4), nn is 16, and s and t are both 8 / 16 = 0.5, a crossing at mid-segment.
        const double s = w.Crossed(v).Dot(n) / nn, t = w.Crossed(u).Dot(n) / nn;
        if (s >= 0.0 && s < 1.0 && t >= 0.0 && t < 1.0) {
          crossing = true;
          break;
        }
      }
    }
    if (crossing) out.push_back(VX_check_fault_self_intersecting_c);
    if (Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(r.curve); !b.IsNull()) {
      for (int i = 2; i < b->NbKnots(); ++i)
        if (b->Multiplicity(i) > b->Degree()) out.push_back(VX_check_fault_discontinuous_c);
    }
    if (options && options->max_faults > 0 && static_cast<int>(out.size()) > options->max_faults)
      out.resize(options->max_faults);
    *n_faults = static_cast<int>(out.size());
    *faults = copy_array(out);
  });
}

}  // extern "C"
