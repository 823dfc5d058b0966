// Lofts whose end sections are constrained to sheets or faces: a cubic
// B-surface through the sections (u along them, v across) whose cross
// derivatives at a constrained end lie in the sheet's tangent plane, along
// the line the end asks for, and, for curvature, give its normal curvature
// across the section.

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BSplCLib.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomFill_Profiler.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <math_Gauss.hxx>
#include <math_Matrix.hxx>

#include "kernel.h"
#include "skin_internal.h"
#include "vxengine/vx_skin.h"

namespace vx {

TopoDS_Shape constrained_loft(std::vector<Handle(Geom_BSplineCurve)> sections, const VX_SKIN_end_constraint_s ends[2],
                              double tolerance);

namespace {

// The state of a parameter point of the face to a micrometre of parameter
// length: from its outline when that decides it.
TopAbs_State face_state(const TopoDS_Face& face, const gp_Pnt2d& uv) {
  constexpr double kTolerance = 1e-6;
  const TopAbs_State state = outline_state(face, uv, kTolerance);
  return state != TopAbs_UNKNOWN ? state : BRepClass_FaceClassifier(face, uv, kTolerance).State();
}

}  // namespace

SheetPoint nearest_on_sheet(const TopoDS_Shape& sheet, const gp_Pnt& p) {
  SheetPoint best;
  for (TopExp_Explorer e(sheet, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face face = TopoDS::Face(e.Current());
    Handle(Geom_Surface) s = BRep_Tool::Surface(face);
    if (s.IsNull()) continue;
    GeomAPI_ProjectPointOnSurf proj(p, s);
    if (!proj.IsDone()) continue;
    for (int i = 1; i <= proj.NbPoints(); ++i) {
      double u = 0, v = 0;
      proj.Parameters(i, u, v);
      if (face_state(face, gp_Pnt2d(u, v)) == TopAbs_OUT) continue;
      const double d = proj.Distance(i);
      if (best.distance >= 0 && d >= best.distance) continue;
      GeomLProp_SLProps props(s, u, v, 2, kOccTol);
      gp_Vec n = props.D1U().Crossed(props.D1V());
      if (n.Magnitude() < 1e-14) continue;
      n.Normalize();
      if (face.Orientation() == TopAbs_REVERSED) n.Reverse();
      best = SheetPoint{d, face, gp_Pnt2d(u, v), n, props.D1U(), props.D1V(), props.D2U(), props.DUV(), props.D2V()};
    }
  }
  return best;
}

namespace {

// Whether q lies on the face (within its boundary and near its surface).
bool on_face(const TopoDS_Face& face, const gp_Pnt& q, double near) {
  Handle(Geom_Surface) s = BRep_Tool::Surface(face);
  GeomAPI_ProjectPointOnSurf proj(q, s);
  if (!proj.IsDone() || proj.NbPoints() == 0 || proj.LowerDistance() > near) return false;
  double u = 0, v = 0;
  proj.LowerDistanceParameters(u, v);
  return face_state(face, gp_Pnt2d(u, v)) == TopAbs_IN;
}

// Normal curvature of the sheet in the unit tangent direction d.
double normal_curvature(const SheetPoint& s, const gp_Vec& d) {
  const double e = s.su.Dot(s.su), f = s.su.Dot(s.sv), g = s.sv.Dot(s.sv);
  const double det = e * g - f * f;
  if (std::fabs(det) < 1e-30) return 0.0;
  const double du = d.Dot(s.su), dv = d.Dot(s.sv);
  const double a = (g * du - f * dv) / det, b = (e * dv - f * du) / det;
  return a * a * s.normal.Dot(s.suu) + 2 * a * b * s.normal.Dot(s.suv) + b * b * s.normal.Dot(s.svv);
}

// The line of the cross tangent at a point of a constrained section (t its
// tangent there, chord the way to the next section), as the direction asks;
// a zero vector when there is none.
gp_Vec cross_line(const SheetPoint& s, const gp_Vec& t, const gp_Vec& chord, int direction) {
  const gp_Vec normal_to_section = s.normal.Crossed(t);
  gp_Vec d = normal_to_section;
  if (direction == VX_SKIN_direction_isoparametric_c) {
    // Of the two parameter lines, the one the section runs least along.
    const double along_u = std::fabs(t.Dot(s.su)) / std::max(s.su.Magnitude(), 1e-300),
                 along_v = std::fabs(t.Dot(s.sv)) / std::max(s.sv.Magnitude(), 1e-300);
    d = along_u <= along_v ? s.su : s.sv;
  } else if (direction == VX_SKIN_direction_free_c) {
    d = chord - s.normal * chord.Dot(s.normal);
  }
  // A line along the section itself crosses nothing: the normal one instead.
  if (d.Magnitude() < 1e-14 || d.Crossed(t).Magnitude() < 1e-6 * d.Magnitude() * t.Magnitude())
    d = normal_to_section;
  return d;
}

// Rows of basis values (or derivatives of the order) of a B-spline basis at
// the parameters, written into the square system from row `first`.
void basis_rows(int degree, const TColStd_Array1OfReal& flat, double t, int order, math_Matrix& system, int row) {
  math_Matrix values(1, order + 1, 1, degree + 1);
  int first = 0;
  BSplCLib::EvalBsplineBasis(order, degree + 1, flat, t, first, values);
  for (int k = 1; k <= degree + 1; ++k) system(row, first + k - 1) = values(order + 1, k);
}

// Solves the square system for every column of 3-D right-hand sides.
std::vector<std::vector<gp_XYZ>> solve(const math_Matrix& system, const std::vector<std::vector<gp_XYZ>>& rhs) {
  math_Gauss gauss(system);
  if (!gauss.IsDone()) fail(VX_ERROR_general_failure);
  const int m = system.RowNumber();
  std::vector<std::vector<gp_XYZ>> out(rhs.size(), std::vector<gp_XYZ>(static_cast<size_t>(m)));
  for (size_t j = 0; j < rhs.size(); ++j)
    for (int c = 1; c <= 3; ++c) {
      math_Vector b(1, m), x(1, m);
      for (int i = 1; i <= m; ++i) b(i) = rhs[j][static_cast<size_t>(i - 1)].Coord(c);
      gauss.Solve(b, x);
      for (int i = 1; i <= m; ++i) out[j][static_cast<size_t>(i - 1)].SetCoord(c, x(i));
    }
  return out;
}

}  // namespace

TopoDS_Shape constrained_loft(std::vector<Handle(Geom_BSplineCurve)> sections, const VX_SKIN_end_constraint_s ends[2],
                              double tolerance) {
  const int n = static_cast<int>(sections.size());
  if (n < 2) fail(VX_ERROR_bad_value);
  TopoDS_Shape sheets[2];
  for (int e = 0; e < 2; ++e) {
    if (ends[e].continuity < 0 || ends[e].continuity > 2 || ends[e].direction < VX_SKIN_direction_normal_c ||
        ends[e].direction > VX_SKIN_direction_free_c)
      fail(VX_ERROR_bad_value);
    if (ends[e].continuity == 0) continue;
    // A sheet body, or a face of any body (as it lies in its body).
    const Record& r = get(ends[e].sheet);
    if (r.kind == Kind::Face) {
      sheets[e] = r.shape;
      continue;
    }
    if (r.kind != Kind::Body) fail(VX_ERROR_wrong_class);
    if (body_type(r.shape) != VX_BODY_type_sheet_c) fail(VX_ERROR_bad_value);
    sheets[e] = r.shape;
  }
  // Polynomial, open sections made compatible (one degree, one knot vector).
  GeomFill_Profiler profiler;
  for (Handle(Geom_BSplineCurve)& c : sections) {
    if (c->IsPeriodic()) {
      c = Handle(Geom_BSplineCurve)::DownCast(c->Copy());
      c->SetNotPeriodic();
    }
    if (c->IsRational()) {
      GeomConvert_ApproxCurve approx(c, tolerance, GeomAbs_C2, 100, 8);
      if (!approx.HasResult()) fail(VX_ERROR_general_failure);
      c = approx.Curve();
    }
    profiler.AddCurve(c);
  }
  profiler.Perform(Precision::PConfusion());
  const int pu = profiler.Degree(), nu = profiler.NbPoles();
  TColStd_Array1OfReal uknots(1, profiler.NbKnots());
  TColStd_Array1OfInteger umults(1, profiler.NbKnots());
  profiler.KnotsAndMults(uknots, umults);
  std::vector<TColgp_Array1OfPnt> poles;
  for (int k = 1; k <= n; ++k) {
    poles.emplace_back(1, nu);
    profiler.Poles(k, poles.back());
  }
  // Across: chord-length parameters over [0, 1].
  std::vector<double> v(static_cast<size_t>(n), 0.0);
  double total = 0.0;
  for (int k = 1; k < n; ++k) {
    double chord = 0.0;
    for (int j = 1; j <= nu; ++j) chord += poles[k](j).Distance(poles[k - 1](j));
    total += chord / nu;
    v[static_cast<size_t>(k)] = total;
  }
  if (total < kPrecision) fail(VX_ERROR_bad_value);
  for (double& t : v) t /= total;
  v.back() = 1.0;
  // Along: the cross derivatives at the Greville points of the sections'
  // basis, turned into control vectors by collocation.
  TColStd_Array1OfReal uflat(1, BSplCLib::KnotSequenceLength(umults, pu, false));
  BSplCLib::KnotSequence(uknots, umults, uflat);
  TColStd_Array1OfReal greville(1, nu);
  BSplCLib::BuildSchoenbergPoints(pu, uflat, greville);
  math_Matrix ubasis(1, nu, 1, nu, 0.0);
  for (int i = 1; i <= nu; ++i) basis_rows(pu, uflat, greville(i), 0, ubasis, i);
  std::vector<std::vector<gp_XYZ>> cross[2];  // per end: first, then second derivative control vectors
  for (int e = 0; e < 2; ++e) {
    if (ends[e].continuity == 0) continue;
    const int k = e == 0 ? 0 : n - 1;
    Handle(Geom_BSplineCurve) section = new Geom_BSplineCurve(poles[static_cast<size_t>(k)], uknots, umults, pu);
    Handle(Geom_BSplineCurve) next =
        new Geom_BSplineCurve(poles[static_cast<size_t>(e == 0 ? 1 : n - 2)], uknots, umults, pu);
    const double length = std::fabs(ends[e].factor) * total;
    std::vector<gp_XYZ> first(static_cast<size_t>(nu)), second(static_cast<size_t>(nu));
    std::vector<SheetPoint> at(static_cast<size_t>(nu));
    std::vector<gp_Vec> across(static_cast<size_t>(nu));
    for (int i = 1; i <= nu; ++i) {
      gp_Pnt p;
      gp_Vec t;
      section->D1(greville(i), p, t);
      SheetPoint s = nearest_on_sheet(sheets[e], p);
      if (s.distance < 0 || s.distance > std::max(100 * tolerance, 1e-3 * total)) fail(VX_ERROR_not_on_surf);
      gp_Vec d = cross_line(s, t, next->Value(greville(i)).XYZ() - p.XYZ(), ends[e].direction);
      if (d.Magnitude() < 1e-14) fail(VX_ERROR_general_failure);
      d.Normalize();
      at[static_cast<size_t>(i - 1)] = s;
      across[static_cast<size_t>(i - 1)] = d;
    }
    // Away from the sheet: decided at the middle, then kept continuous.
    const int mid = (nu + 1) / 2;
    {
      gp_Pnt p;
      section->D0(greville(mid), p);
      const gp_Vec& d = across[static_cast<size_t>(mid - 1)];
      const double h = 0.01 * total;
      if (on_face(at[static_cast<size_t>(mid - 1)].face, p.Translated(d * h), 0.1 * h))
        across[static_cast<size_t>(mid - 1)].Reverse();
    }
    for (int i = mid + 1; i <= nu; ++i)
      if (across[static_cast<size_t>(i - 1)].Dot(across[static_cast<size_t>(i - 2)]) < 0)
        across[static_cast<size_t>(i - 1)].Reverse();
    for (int i = mid - 1; i >= 1; --i)
      if (across[static_cast<size_t>(i - 1)].Dot(across[static_cast<size_t>(i)]) < 0)
        across[static_cast<size_t>(i - 1)].Reverse();
    // The end section is left along +v at the first end, reached along +v at the last.
    const double sign = e == 0 ? 1.0 : -1.0;
    for (int i = 0; i < nu; ++i) {
      const gp_Vec d = across[static_cast<size_t>(i)];
      first[static_cast<size_t>(i)] = (d * (sign * length)).XYZ();
      second[static_cast<size_t>(i)] = (at[static_cast<size_t>(i)].normal *
                                        (normal_curvature(at[static_cast<size_t>(i)], d) * length * length))
                                           .XYZ();
    }
    cross[e] = solve(ubasis, {first, second});
  }
  // Across: per pole column a cubic through the sections with the end
  // derivatives, on knots averaged from the parameters (the end parameters
  // counted once more for each derivative given there).
  const int c0 = ends[0].continuity, c1 = ends[1].continuity;
  const int m = n + c0 + c1;
  const int pv = std::min(3, m - 1);
  std::vector<double> t;
  for (int i = 0; i <= c0; ++i) t.push_back(0.0);
  for (int k = 1; k < n - 1; ++k) t.push_back(v[static_cast<size_t>(k)]);
  for (int i = 0; i <= c1; ++i) t.push_back(1.0);
  TColStd_Array1OfReal vflat(1, m + pv + 1);
  for (int i = 1; i <= pv + 1; ++i) {
    vflat(i) = 0.0;
    vflat(m + i) = 1.0;
  }
  for (int j = 1; j <= m - pv - 1; ++j) {
    double sum = 0.0;
    for (int i = j; i < j + pv; ++i) sum += t[static_cast<size_t>(i)];
    vflat(pv + 1 + j) = sum / pv;
  }
  math_Matrix vsystem(1, m, 1, m, 0.0);
  int row = 1;
  for (int k = 0; k < n; ++k) basis_rows(pv, vflat, v[static_cast<size_t>(k)], 0, vsystem, row++);
  for (int r = 1; r <= c0; ++r) basis_rows(pv, vflat, 0.0, r, vsystem, row++);
  for (int r = 1; r <= c1; ++r) basis_rows(pv, vflat, 1.0, r, vsystem, row++);
  std::vector<std::vector<gp_XYZ>> rhs(static_cast<size_t>(nu));
  for (int j = 1; j <= nu; ++j) {
    std::vector<gp_XYZ>& b = rhs[static_cast<size_t>(j - 1)];
    for (int k = 0; k < n; ++k) b.push_back(poles[static_cast<size_t>(k)](j).XYZ());
    for (int r = 0; r < c0; ++r) b.push_back(cross[0][static_cast<size_t>(r)][static_cast<size_t>(j - 1)]);
    for (int r = 0; r < c1; ++r) b.push_back(cross[1][static_cast<size_t>(r)][static_cast<size_t>(j - 1)]);
  }
  const std::vector<std::vector<gp_XYZ>> columns = solve(vsystem, rhs);
  TColgp_Array2OfPnt grid(1, nu, 1, m);
  for (int j = 1; j <= nu; ++j)
    for (int i = 1; i <= m; ++i) grid(j, i) = gp_Pnt(columns[static_cast<size_t>(j - 1)][static_cast<size_t>(i - 1)]);
  std::vector<double> vknots;
  std::vector<int> vmults;
  for (int i = 1; i <= m + pv + 1; ++i) {
    if (!vknots.empty() && std::fabs(vflat(i) - vknots.back()) < 1e-12) {
      ++vmults.back();
    } else {
      vknots.push_back(vflat(i));
      vmults.push_back(1);
    }
  }
  TColStd_Array1OfReal vk(1, static_cast<int>(vknots.size()));
  TColStd_Array1OfInteger vm(1, static_cast<int>(vknots.size()));
  for (size_t i = 0; i < vknots.size(); ++i) {
    vk(static_cast<int>(i) + 1) = vknots[i];
    vm(static_cast<int>(i) + 1) = vmults[i];
  }
  Handle(Geom_BSplineSurface) surface = new Geom_BSplineSurface(grid, uknots, vk, umults, vm, pu, pv);
  BRepBuilderAPI_MakeFace face(surface, std::max(tolerance, kOccTol));
  if (!face.IsDone()) fail(VX_ERROR_general_failure);
  TopoDS_Shell shell;
  BRep_Builder bb;
  bb.MakeShell(shell);
  bb.Add(shell, face.Face());
  return shell;
}

}  // namespace vx
