// Ribs of a blend mitered across sharp edges: the stretches' centre lines,
// each where the middle of its section is kept and on to its miters'
// planes, joined in chain order make one run, and the ribs are spread along
// its length. A rib's centre is where the surface normals at its two feet meet,
// its section the blend surface's curve across at that place.

#include <BRepTopAdaptor_FClass2d.hxx>
#include <Geom_TrimmedCurve.hxx>

#include <cmath>
#include <memory>

#include "face_blend_internal.h"
#include "vxengine/vx_face_blend.h"

namespace vx::fblend {
namespace face_blend_miter_ribs {

// A point of the surface at (across, along) of the run.
gp_Pnt At(const StretchRun& r, double across, double along) {
  return r.along == 1 ? r.surface->Value(across, along) : r.surface->Value(along, across);
}

gp_Vec NormalAt(const StretchRun& r, double across, double along) {
  gp_Pnt p;
  gp_Vec du, dv;
  r.along == 1 ? r.surface->D1(across, along, p, du, dv) : r.surface->D1(along, across, p, du, dv);
  return du ^ dv;
}

// The ball's centre at `along`: nearest the two lines along the normals at
// the feet (they meet there), else midway between the feet.
gp_Pnt CentreAt(const StretchRun& r, double along) {
  const int across = 1 - r.along;
  const double lo = r.box[across], hi = r.box[across + 2];
  const gp_Pnt p0 = At(r, lo, along), p1 = At(r, hi, along);
  const gp_Vec n0 = NormalAt(r, lo, along), n1 = NormalAt(r, hi, along);
  const gp_Vec w(p1, p0);
  const double a = n0.Dot(n0), b = n0.Dot(n1), c = n1.Dot(n1), d = n0.Dot(w), e = n1.Dot(w);
  const double den = a * c - b * b;
  if (!(a > 1e-300 && c > 1e-300) || den <= 1e-12 * a * c)
    return gp_Pnt(0.5 * (p0.XYZ() + p1.XYZ()));
  const double s = (b * e - c * d) / den, t = (a * e - b * d) / den;
  return gp_Pnt(0.5 * (p0.XYZ() + n0.XYZ() * s + p1.XYZ() + n1.XYZ() * t));
}

// Classifiers of a stretch's faces in its surface's parameters.
using Classifiers = std::vector<std::unique_ptr<BRepTopAdaptor_FClass2d>>;

// Whether the middle of the section at `along` lies in one of the faces.
bool MiddleKept(const StretchRun& r, const Classifiers& faces, double along) {
  const int across = 1 - r.along;
  const double mid = 0.5 * (r.box[across] + r.box[across + 2]);
  const gp_Pnt2d uv = r.along == 1 ? gp_Pnt2d(mid, along) : gp_Pnt2d(along, mid);
  for (const auto& f : faces) {
    const TopAbs_State st = f->Perform(uv);
    if (st == TopAbs_IN || st == TopAbs_ON) return true;
  }
  return false;
}

// The stretch of `along` over which the section's middle is kept; false
// when there is none.
bool KeptRun(const StretchRun& r, const Classifiers& faces, double run[2]) {
  constexpr int kSamples = 65;
  const double lo = r.box[r.along], hi = r.box[r.along + 2];
  auto t_of = [&](int i) { return lo + (hi - lo) * i / (kSamples - 1); };
  int first = -1, last = -1;
  for (int i = 0; i < kSamples; ++i)
    if (MiddleKept(r, faces, t_of(i))) {
      if (first < 0) first = i;
      last = i;
    }
  if (first < 0 || first == last) return false;
  auto edge_of = [&](double in, double out) {
    for (int i = 0; i < 40; ++i) {
      const double m = 0.5 * (in + out);
      (MiddleKept(r, faces, m) ? in : out) = m;
    }
    return in;
  };
  run[0] = first > 0 ? edge_of(t_of(first), t_of(first - 1)) : lo;
  run[1] = last < kSamples - 1 ? edge_of(t_of(last), t_of(last + 1)) : hi;
  return run[1] > run[0];
}

// A kept run's end at a miter moved to where the centre line meets the
// miter's plane (the nearest to it, when within `reach`): the root of the
// centre's distance to the plane nearest the end, over the box.
double CentreEnd(const StretchRun& r, const std::vector<std::pair<int, gp_Pln>>& miters, double end, double reach) {
  const gp_Pnt c = CentreAt(r, end);
  const gp_Pln* plane = nullptr;
  for (const auto& [edge, p] : miters)
    if (p.Location().Distance(c) <= reach && (!plane || p.Distance(c) < plane->Distance(c))) plane = &p;
  if (!plane) return end;
  const gp_Pnt o = plane->Location();
  const gp_Vec n(plane->Axis().Direction());
  auto f = [&](double t) { return gp_Vec(o, CentreAt(r, t)).Dot(n); };
  const double lo = r.box[r.along], hi = r.box[r.along + 2];
  constexpr int kSamples = 65;
  double best = end, nearest = 1e300;
  double t0 = lo, f0 = f(lo);
  for (int i = 1; i < kSamples; ++i) {
    const double t1 = lo + (hi - lo) * i / (kSamples - 1), f1 = f(t1);
    if ((f0 <= 0) != (f1 <= 0)) {
      double a = t0, b = t1, fa = f0;
      for (int k = 0; k < 50; ++k) {
        const double m = 0.5 * (a + b), fm = f(m);
        if ((fa <= 0) == (fm <= 0))
          a = m, fa = fm;
        else
          b = m;
      }
      const double root = 0.5 * (a + b);
      if (std::fabs(root - end) < nearest) nearest = std::fabs(root - end), best = root;
    }
    t0 = t1, f0 = f1;
  }
  return best;
}

struct Sample {
  size_t run;
  double along, length;  // the length of the centre line up to here
};

}  // namespace face_blend_miter_ribs

using namespace face_blend_miter_ribs;

std::vector<gp_Pnt> StretchCentres(const Made& made, double reach) {
  std::vector<gp_Pnt> out;
  for (const StretchRun& r : made.runs) {
    Classifiers faces;
    for (const TopoDS_Face& f : made.faces)
      if (BRep_Tool::Surface(f) == r.surface) faces.push_back(std::make_unique<BRepTopAdaptor_FClass2d>(f, kOccTol));
    double run[2];
    if (faces.empty() || !KeptRun(r, faces, run)) throw Fault{VX_fxf_fault_unknown_c, {}};
    for (double& end : run) end = CentreEnd(r, made.miters, end, reach);
    out.push_back(CentreAt(r, 0.5 * (run[0] + run[1])));
  }
  return out;
}

void MiterRibs(const Made& made, const RibAsk& ask, double reach, RibsMade* out) {
  constexpr int kSteps = 32;
  std::vector<Sample> line;
  gp_Pnt last;
  double length = 0.0;
  for (size_t i = 0; i < made.runs.size(); ++i) {
    const StretchRun& r = made.runs[i];
    Classifiers faces;
    for (const TopoDS_Face& f : made.faces)
      if (BRep_Tool::Surface(f) == r.surface) faces.push_back(std::make_unique<BRepTopAdaptor_FClass2d>(f, kOccTol));
    double run[2];
    if (faces.empty() || !KeptRun(r, faces, run)) throw Fault{VX_fxf_fault_bad_ribs_c, {}};
    for (double& end : run) end = CentreEnd(r, made.miters, end, reach);
    if (!(run[1] > run[0])) throw Fault{VX_fxf_fault_bad_ribs_c, {}};
    for (int j = 0; j <= kSteps; ++j) {
      const double t = run[0] + (run[1] - run[0]) * j / kSteps;
      const gp_Pnt c = CentreAt(r, t);
      if (!line.empty()) length += last.Distance(c);
      line.push_back({i, t, length});
      last = c;
    }
  }
  if (line.size() < 2 || !(length > kOccTol)) throw Fault{VX_fxf_fault_bad_ribs_c, {}};
  std::vector<double> at;  // fractions of the length
  if (ask.kind == VX_blend_rib_count_c) {
    for (int j = 0; j < ask.count; ++j) at.push_back(ask.ends ? j / (ask.count - 1.0) : (j + 1.0) / (ask.count + 1.0));
  } else {
    const int n = static_cast<int>(std::floor(length / ask.spacing + 1e-9)) + 1;
    if (n > 1000) throw Fault{VX_fxf_fault_bad_ribs_c, {}};
    for (int j = 0; j < n; ++j) {
      const double f = j * ask.spacing / length;
      if (ask.ends || (f > 1e-9 && f < 1.0 - 1e-9)) at.push_back(f);
    }
  }
  for (const double f : at) {
    const double want = f * length;
    size_t k = 1;
    while (k + 1 < line.size() && line[k].length < want) ++k;
    const Sample &a = line[k - 1], &b = line[k];
    // Between two samples of one stretch, else at the nearer.
    double along = want - a.length < b.length - want ? a.along : b.along;
    size_t run = want - a.length < b.length - want ? a.run : b.run;
    if (a.run == b.run && b.length > a.length) {
      along = a.along + (b.along - a.along) * (want - a.length) / (b.length - a.length);
      run = a.run;
    }
    const StretchRun& r = made.runs[run];
    out->parameters.push_back(f);
    out->centres.push_back(CentreAt(r, along));
    Handle(Geom_Curve) curve;
    if (ask.curves) {
      const int across = 1 - r.along;
      const Handle(Geom_Curve) iso = r.along == 1 ? r.surface->VIso(along) : r.surface->UIso(along);
      curve = new Geom_TrimmedCurve(iso, r.box[across], r.box[across + 2]);
    }
    out->curves.push_back(curve);
  }
}

}  // namespace vx::fblend
