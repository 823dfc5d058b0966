// Checks of bodies and faces by the modelling library's analyser: each
// faulty sub-shape gives one fault, its first status deciding the state.

#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include "kernel.h"
#include "vxengine/vx_check.h"

namespace vx {
namespace {

// Folds the analyser's many statuses into a few fault states, so different causes can look alike
// to the caller: a missing 3D curve and a curve lying off its surface both come out as
// VX_check_fault_curve_off_c.
int state_of(BRepCheck_Status s) {
  switch (s) {
    case BRepCheck_InvalidPointOnCurve:
    case BRepCheck_InvalidPointOnCurveOnSurface:
    case BRepCheck_InvalidPointOnSurface:
      return VX_check_fault_vertex_off_c;
    case BRepCheck_InvalidCurveOnSurface:
    case BRepCheck_InvalidCurveOnClosedSurface:
    case BRepCheck_InvalidSameRangeFlag:
    case BRepCheck_InvalidSameParameterFlag:
    case BRepCheck_No3DCurve:
    case BRepCheck_NoCurveOnSurface:
    case BRepCheck_Multiple3DCurve:
      return VX_check_fault_curve_off_c;
    case BRepCheck_NotClosed:
    case BRepCheck_EmptyWire:
    case BRepCheck_EmptyShell:
      return VX_check_fault_not_closed_c;
    case BRepCheck_SelfIntersectingWire:
    case BRepCheck_IntersectingWires:
      return VX_check_fault_self_int_c;
    case BRepCheck_BadOrientation:
    case BRepCheck_BadOrientationOfSubshape:
    case BRepCheck_InvalidImbricationOfShells:
      return VX_check_fault_orientation_c;
    case BRepCheck_InvalidDegeneratedFlag:
    case BRepCheck_FreeEdge:
    case BRepCheck_InvalidMultiConnexity:
    case BRepCheck_InvalidRange:
    case BRepCheck_RedundantEdge:
    case BRepCheck_RedundantWire:
    case BRepCheck_RedundantFace:
    case BRepCheck_InvalidToleranceValue:
    case BRepCheck_InvalidPolygonOnTriangulation:
      return VX_check_fault_invalid_c;
    // BRepCheck_NoError would land here too and be reported as a fault, so collect filters it out
    // before calling.
    default:
      return VX_check_fault_other_c;
  }
}

// Faults of the shape; the owner names the fault when its sub-shape has no tag.
void collect(const TopoDS_Shape& shape, int owner, int limit, std::vector<VX_check_fault_s>& out) {
  // The true flag adds the geometric checks to the topological ones. A valid shape returns early
  // and leaves out as it was.
  BRepCheck_Analyzer analyser(shape, Standard_True);
  if (analyser.IsValid()) return;
  TopTools_IndexedMapOfShape subs;
  // The order of kinds fixes the order of the faults, vertices first and solids last. With a limit
  // of 1, a faulty vertex is therefore reported and a faulty shell is not.
  for (TopAbs_ShapeEnum kind : {TopAbs_VERTEX, TopAbs_EDGE, TopAbs_WIRE, TopAbs_FACE, TopAbs_SHELL, TopAbs_SOLID})
    TopExp::MapShapes(shape, kind, subs);
  // Brings in a shape of another kind, such as a compound. If the shape is already mapped, the map
  // keeps its one entry and it is not examined twice.
  subs.Add(shape);
  for (int i = 1; i <= subs.Extent(); ++i) {
    // The count includes what earlier calls put into out, so the limit holds over all the faces of
    // VX_FACE_check together. A limit of 0 means no limit.
    if (limit > 0 && static_cast<int>(out.size()) >= limit) return;
    const Handle(BRepCheck_Result)& result = analyser.Result(subs(i));
    if (result.IsNull()) continue;
    const BRepCheck_ListOfStatus& statuses = result->Status();
    // Statuses of NoError, NotClosed, BadOrientation give a single not-closed fault: the first is
    // skipped, the second is recorded and the break drops the third.
    for (BRepCheck_ListOfStatus::Iterator it(statuses); it.More(); it.Next()) {
      if (it.Value() == BRepCheck_NoError) continue;
      const int tag = tag_of_shape(subs(i));
      out.push_back(VX_check_fault_s{state_of(it.Value()), tag ? tag : owner, 0});
      break;
    }
  }
  // An invalid shape may show no status on the sub-shapes looked at. One general fault on the
  // owner then keeps an invalid body from being reported with zero faults.
  if (out.empty()) out.push_back(VX_check_fault_s{VX_check_fault_invalid_c, owner, 0});
}

// Null options and a zero or negative max_faults all give 0, which the callers treat as no limit.
int limit_of(const VX_TOPOL_check_o_s* options) {
  if (options && options->o_t_version != 1) fail(VX_ERROR_bad_value);
  return options && options->max_faults > 0 ? options->max_faults : 0;
}

// The count is taken after the trim, so it matches the array handed out. No faults give a null
// array.
void put(std::vector<VX_check_fault_s>& found, int limit, int* n_faults, VX_check_fault_s** faults) {
  if (limit > 0 && static_cast<int>(found.size()) > limit) found.resize(static_cast<size_t>(limit));
  *n_faults = static_cast<int>(found.size());
  *faults = found.empty() ? nullptr : copy_array(found);
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

// Both outputs are cleared before the options and the body tag are looked at, so a call refused
// there still leaves zero faults and a null array.
int VX_BODY_check(int body, const VX_TOPOL_check_o_s* options, int* n_faults, VX_check_fault_s** faults) {
  VX_READ({
    need(n_faults);
    need(faults);
    *n_faults = 0;
    *faults = nullptr;
    const int limit = limit_of(options);
    const Record& r = get(body, Kind::Body);
    std::vector<VX_check_fault_s> found;
    collect(r.shape, body, limit, found);
    put(found, limit, n_faults, faults);
  });
}

// Zero faces are accepted even with a null array and give no faults.
int VX_FACE_check(int n_faces, const int* faces, const VX_TOPOL_check_o_s* options, int* n_faults,
                  VX_check_fault_s** faults) {
  VX_READ({
    need(n_faults);
    need(faults);
    *n_faults = 0;
    *faults = nullptr;
    if (n_faces < 0 || (n_faces && !faces)) fail(VX_ERROR_bad_value);
    const int limit = limit_of(options);
    std::vector<VX_check_fault_s> found;
    for (int i = 0; i < n_faces; ++i) {
      const Record& r = get(faces[i], Kind::Face);
      collect(r.shape, faces[i], limit, found);
      // Once the limit is reached the remaining faces are neither looked up nor analysed, so a bad
      // tag among them goes unnoticed.
      if (limit > 0 && static_cast<int>(found.size()) >= limit) break;
    }
    put(found, limit, n_faults, faults);
  });
}

}  // extern "C"
