// The points where a curve crosses a face, within the face's loops.

#include <GeomAdaptor_Curve.hxx>
#include <IntCurvesFace_Intersector.hxx>

#include "kernel.h"

using namespace vx;

// Both outputs are cleared before the lookups, so a failure there leaves a count of 0 and a null
// array. A given interval is clipped to the curve's own range: [-1, 5] on a curve over [0, 2]
// searches [0, 2], while [3, 5] leaves low 3 above high 2 and returns with no points and no error.
// Hits are put in order of curve parameter before the parameters are dropped.
extern "C" int VX_FACE_intersect_curve(int face, int curve, const VX_INTERVAL_s* interval, int* n_points,
                                       VX_VECTOR_s** points) {
  VX_READ({
    need(n_points);
    need(points);
    *n_points = 0;
    *points = nullptr;
    const Record& f = get(face, Kind::Face);
    const Handle(Geom_Curve) c = curve_of(curve);
    if (c.IsNull()) fail(VX_ERROR_wrong_class);
    const VX_INTERVAL_s own = curve_interval(curve);
    const double low = interval ? std::max(interval->low, c->FirstParameter()) : own.low;
    const double high = interval ? std::min(interval->high, c->LastParameter()) : own.high;
    if (!(high > low)) return;
    // The face's kept intersector: its boundary classifier is built once.
    if (!f.intersector || !f.intersected.IsEqual(f.shape)) {
      f.intersector = std::make_shared<IntCurvesFace_Intersector>(TopoDS::Face(f.shape), kOccTol);
      // IsEqual compares underlying shape, location and orientation, so a face given a new shape
      // no longer matches this copy and gets a new intersector.
      f.intersected = f.shape;
    }
    IntCurvesFace_Intersector& meet = *f.intersector;
    const Handle(GeomAdaptor_Curve) adaptor = new GeomAdaptor_Curve(c, low, high);
    meet.Perform(adaptor, low, high);
    if (!meet.IsDone()) fail(VX_ERROR_general_failure);
    std::vector<std::pair<double, VX_VECTOR_s>> along;
    for (int i = 1; i <= meet.NbPnt(); ++i) along.emplace_back(meet.WParameter(i), out(meet.Pnt(i)));
    std::sort(along.begin(), along.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<VX_VECTOR_s> found;
    for (const auto& a : along) found.push_back(a.second);
    *points = copy_array(found);
    *n_points = static_cast<int>(found.size());
  });
}
