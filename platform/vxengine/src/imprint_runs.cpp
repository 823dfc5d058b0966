// The stretches of a curve that lie over the faces of a shape, for a normal
// projection that cannot take the whole curve at once.

#include "imprint_runs.h"

#include <BRepExtrema_DistShapeShape.hxx>

namespace vx {
namespace {

constexpr int kSamples = 64;
constexpr int kHalvings = 20;

bool over_a_face(const Handle(Geom_Curve) & curve, double t, const TopoDS_Shape& shape) {
  const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(curve->Value(t)).Vertex();
  BRepExtrema_DistShapeShape d(v, shape);
  if (!d.IsDone() || d.NbSolution() == 0) return false;
  for (int i = 1; i <= d.NbSolution(); ++i)
    if (d.SupportTypeShape2(i) == BRepExtrema_IsInFace) return true;
  return false;
}

// The parameter between inside and outside where the curve leaves the faces.
double boundary(const Handle(Geom_Curve) & curve, double inside, double outside, const TopoDS_Shape& shape) {
  for (int i = 0; i < kHalvings; ++i) {
    const double m = 0.5 * (inside + outside);
    (over_a_face(curve, m, shape) ? inside : outside) = m;
  }
  return inside;
}

}  // namespace

std::vector<std::pair<double, double>> runs_over_faces(const TopoDS_Edge& edge, const TopoDS_Shape& shape) {
  double t0 = 0.0, t1 = 0.0;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, t0, t1);
  std::vector<std::pair<double, double>> runs;
  if (curve.IsNull() || !(t1 > t0)) return runs;
  std::vector<double> ts(kSamples + 1);
  std::vector<bool> in(kSamples + 1);
  for (int i = 0; i <= kSamples; ++i) {
    ts[i] = t0 + (t1 - t0) * i / kSamples;
    in[i] = over_a_face(curve, ts[i], shape);
  }
  for (int i = 0; i <= kSamples; ++i) {
    if (!in[i]) continue;
    int j = i;
    while (j < kSamples && in[j + 1]) ++j;
    const double a = i == 0 ? t0 : boundary(curve, ts[i], ts[i - 1], shape);
    const double b = j == kSamples ? t1 : boundary(curve, ts[j], ts[j + 1], shape);
    if (b > a) runs.emplace_back(a, b);
    i = j;
  }
  return runs;
}

}  // namespace vx
