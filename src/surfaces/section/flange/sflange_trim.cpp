// The bodies of the flange's base faces trimmed along a curve: the curve
// lengthened until it reaches the faces' edges, each body imprinted and cut,
// the side away from a reference curve kept. A failed trim leaves every body
// as it was.

#include "surfaces/section/flange/sflange_trim.h"

#include <algorithm>
#include <vector>

#include "docutil/px.h"
#include "featurebase/cmerr.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/foot_search.h"
#include "surfaces/section/flange/sflange_curve_ops.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "surfaces/section/flange/sflange_storage.h"
#include "visual/temp_display.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_owners.h"

using Vorn::Error::KernelCode;

namespace {

namespace M = Vorn::Math;

// A trial's temporary mark: rolled back and deleted unless kept.
class TrialMark {
 public:
  // Leaves m_mark at 0 when no mark could be set, so callers test set() before they change a body.
  explicit TrialMark(const char* name) : m_name(name) { CMERR_set_temp_undo_mark(&m_mark, name); }
  ~TrialMark() {
    // Each return without keep() ends here, which is how the early exits below undo an imprint or
    // a half-done set of bodies.
    if (m_mark) CMERR_undo_and_delete_mark(&m_mark, m_name);
  }
  TrialMark(const TrialMark&) = delete;
  TrialMark& operator=(const TrialMark&) = delete;
  bool set() const { return m_mark != 0; }
  void keep() {
    if (m_mark) CMERR_delete_to_mark(m_mark, m_name);
    m_mark = 0;
  }

 private:
  const char* m_name;
  int m_mark = 0;
};

// The gap ends of a trim the kernel refused for gaps, shown as temporary
// display; the kernel's last error is cleared.
void ShowTrimGaps(int body, int n, const int* edges, double kernel_tolerance) {
  VX_ERROR_s last{};
  VX_ERROR_ask_last(&last);
  if (last.code == VX_ERROR_trim_gaps || last.code == VX_ERROR_trim_body_gone) {
    int count = 0;
    Vorn::KernelArray<int> gaps;
    // Gaps are looked for up to 50 times the trim's tolerance: 1e-5 gives 5e-4.
    if (KernelCode([&] {
          return VX_BODY_trim_gap_analysis(body, n, edges, 50.0 * kernel_tolerance, &count, gaps.out());
        }) == 0 &&
        count > 0) {
      int list = 0;
      if (KI_crlist(KI_list_tag_c, &list) == 0) {
        if (KI_pttgli(list, 1, count, gaps.get()) == 0) {
          const DSS_TEMP_view_spec_t spec = DSS_TEMP_get_view_spec_from_opt(-1);
          DSS_TEMP_display_kernvex(&spec, list, 4, 1, 0);
        }
        KI_delist(list);
      }
    }
  }
  VX_ERROR_clear_last();
}

// The face of the two beside the edge that lies away from the reference
// curve: 0 when neither does, -1 when the edge has no curve.
int FaceAwayFrom(int edge, const int faces[2], const OZ_CURVE_struct_s* reference, double tolerance,
                 double kernel_tolerance) {
  int curve = 0, curve_class = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s interval{};
  logical sense = false;
  // A failed query and a missing curve both give -1, which stops the whole trim, while 0 only
  // sends the caller on to the next edge.
  if (KernelCode([&] { return VX_EDGE_ask_geometry(edge, true, &curve, &curve_class, ends, &interval, &sense); }) !=
          0 ||
      curve == 0)
    return -1;
  VX_VECTOR_s p{}, t{};
  if (KernelCode([&] {
        return VX_CURVE_eval_with_tangent(curve, 0.5 * (interval.low + interval.high), &p, &t);
      }) != 0)
    return -1;
  // The kernel works in its own units: pxsfac[1] brings the point into the part's, where the
  // reference curve lives. The tangent is a direction and needs no scaling.
  const double back = pxsfac[1];
  const double middle[3] = {p.x * back, p.y * back, p.z * back};
  const double tangent[3] = {t.x, t.y, t.z};
  double nearest[7];
  int index = -1;
  double closest[3], normal[3];
  if (em015c(reference, middle, nearest) != 0 ||
      SFLANGE_find_closest_point(middle, 1, faces, tolerance, &index, closest, normal) != 0)
    return 0;
  double side[3], towards[3];
  // Tangent cross normal lies in the face, square to the edge. With side (0, 1, 0) and the
  // reference's nearest point at (0, 3, 0) from the middle, the dot product is 3 and side turns to
  // (0, -1, 0), away from the reference.
  M::cross(tangent, normal, side);
  M::difference(nearest + 1, middle, towards);
  if (M::dot(side, towards) > 0.0) M::scale(side, -1.0, side);
  if (!M::unit(side, 1e-10, side)) return 0;
  double test[3];
  // The test point steps off the edge by two kernel tolerances in part units: 1e-5 with a factor
  // of 1000 gives 0.02. On the edge itself both faces could be hit and the first would win.
  M::add_scaled(middle, 2.0 * kernel_tolerance * back, side, test);
  for (int i = 0; i < 2; ++i) {
    const int at = SFLANGE_project_pt_on_faces(test, 1, faces + i, tolerance, 1e-5);
    if (at == 1 || at == 2) return faces[i];
  }
  return 0;
}

// 1 when the curve's end lies beyond the faces: the imprint is clipped to
// them, so the end needs no edge.
bool BeyondFaces(const int* faces, int count, const OZ_CURVE_struct_s* curve, bool at_end, double tolerance) {
  double limits[2], point[3];
  if (evcrvp(curve, limits) != 0 || evcrve(curve, 0, limits[at_end ? 1 : 0], point) != 0) return false;
  return SFLANGE_project_pt_on_faces(point, count, faces, tolerance, 1e-5) == 3;
}

}  // namespace

extern "C" {

// Returns 0 both for a finished trim and for a curve that leaves no edge on the body, which then
// stays as it was. The caller reads anything else as failure.
int SFLANGE_trim_body_by_curve(int body, const OZ_CURVE_struct_s* trim, const OZ_CURVE_struct_s* reference,
                               double tolerance) {
  // A tolerance of 0.001 with a factor of 0.001 would be 1e-6; the floor makes it 1e-5.
  const double kernel_tolerance = std::max(tolerance * pxsfac[0], 1e-5);
  int curve = 0, status = 1;
  pxcub1(trim, &curve, nullptr, &status);
  if (status != 0 || curve == 0) return SFLANGE_TRIM_no_geometry;
  // Declared before the mark, so on the way out the rollback comes first and the kernel curve is
  // released after it.
  const Vorn::ScratchEntity kernel_curve(curve);
  TrialMark mark("Trim base faces");
  if (!mark.set()) return SFLANGE_TRIM_refused;
  int n = 0, imprint_status = 0;
  Vorn::KernelArray<int> edges;
  const int raised = Vorn::Error::report_and_continue(
      __FILE__, __LINE__,
      [&] {
        imprint_status = VX_BODY_imprint_curves_normal(body, 1, &curve, kernel_tolerance, &n, edges.out());
      },
      {Vorn::Error::passes_unless_kernel});
  if (raised != 0) return SFLANGE_TRIM_refused;
  if (imprint_status != 0 || n == 0) return 0;
  int keep = 0;
  // One deciding edge is enough. Edges without exactly two faces are passed over, since
  // FaceAwayFrom compares a pair.
  for (int i = 0; i < n && keep == 0; ++i) {
    int count = 0;
    Vorn::KernelArray<int> faces;
    if (KernelCode([&] { return VX_EDGE_ask_faces(edges.get()[i], &count, faces.out()); }) != 0 || count != 2)
      continue;
    keep = FaceAwayFrom(edges.get()[i], faces.get(), reference, tolerance, kernel_tolerance);
    if (keep < 0) return SFLANGE_TRIM_no_geometry;
  }
  if (keep == 0) return SFLANGE_TRIM_no_face;
  int trim_status = 0;
  const int trim_raised = Vorn::Error::report_and_continue(
      __FILE__, __LINE__, [&] { trim_status = VX_BODY_trim(body, n, edges.get(), 1, &keep, true); },
      {Vorn::Error::passes_unless_kernel});
  if (trim_raised != 0 || trim_status != 0) {
    // Must run before the return: the mark's rollback takes away the imprinted edges that the gap
    // analysis needs.
    ShowTrimGaps(body, n, edges.get(), kernel_tolerance);
    return SFLANGE_TRIM_refused;
  }
  mark.keep();
  return 0;
}

// On success the caller owns *bodies, which holds *n entries: the trimmed copies when copy is set,
// else the faces' own bodies. On failure the outputs stay null and 0.
int SFLANGE_trim_base_faces(const int* faces, int count, const OZ_CURVE_struct_s* trim,
                            const OZ_CURVE_struct_s* reference, int copy, int extend, const double* tolerance,
                            int** bodies, int* n) {
  *bodies = nullptr;
  *n = 0;
  if (!faces || count < 1 || !trim || !reference || !tolerance) return SFLANGE_TRIM_short_curve;
  const double t = *tolerance;
  // The curve reaches the faces' edges at both ends, lengthened when asked.
  Vorn::CurveRecord extended;
  const OZ_CURVE_struct_s* curve = trim;
  int on[2] = {0, 0};
  double distance[2] = {0.0, 0.0};
  // An end counts as reached when it is on a face edge or beyond the faces. The lambda reads curve
  // at the time of the call, so it measures whichever curve is current.
  auto measure = [&] {
    SFLANGE_ends_on_face_edges(faces, count, curve, t, &on[0], &on[1], &distance[0], &distance[1]);
    for (int e = 0; e < 2; ++e)
      if (!on[e] && BeyondFaces(faces, count, curve, e == 1, t)) on[e] = 1;
  };
  measure();
  for (int pass = 0; extend && !(on[0] && on[1]) && pass < 5; ++pass) {
    OZ_CURVE_struct_s* fresh = ev_copy_curve(trim);
    if (!fresh || SFLANGE_extend_curve_linear(&fresh, on[0] ? 0.0 : distance[0], on[1] ? 0.0 : distance[1],
                                              tolerance) != 0) {
      evcrvf(fresh);
      break;
    }
    // extended owns the lengthened curve and curve only borrows it, so extended must live until
    // the last body is trimmed.
    extended.reset(fresh);
    curve = fresh;
    measure();
  }
  if (!(on[0] && on[1])) return SFLANGE_TRIM_short_curve;
  int found = 0;
  Vorn::PoolArray<int> owners;
  SFLANGE_bodies_of_faces(faces, count, owners.out(), &found);
  if (found == 0) return SFLANGE_TRIM_failed;
  // This mark spans all bodies, while the one in SFLANGE_trim_body_by_curve covers a single body:
  // if the second of two fails, the first, already trimmed and kept, is undone here too.
  TrialMark mark("Trim base faces");
  if (!mark.set()) return SFLANGE_TRIM_failed;
  Vorn::ScratchEntities copies;
  for (int i = 0; i < found && copy; ++i) {
    // The kernel's copy is a new body that carries no feature data.
    int made = 0;
    if (KernelCode([&] { return VX_ENTITY_copy(owners.get()[i], &made); }) != 0 || made == 0)
      return SFLANGE_TRIM_failed;
    copies.add(made);
    // From here the list names the copies, so the loop below does not cut the originals.
    owners.get()[i] = made;
  }
  for (int i = 0; i < found; ++i) {
    int code = 0;
    const int raised = Vorn::Error::report_and_continue(
        __FILE__, __LINE__, [&] { code = SFLANGE_trim_body_by_curve(owners.get()[i], curve, reference, t); },
        {Vorn::Error::passes_unless_kernel});
    if (raised != 0 || code != 0) return SFLANGE_TRIM_failed;
  }
  mark.keep();
  copies.release();
  *bodies = owners.release();
  *n = found;
  return 0;
}

}  // extern "C"
