// Plane sections of bodies as curve entities, and kernel curves into part
// curves.

#include "curves/intsec.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "docutil/px.h"
#include "featureapp/optimize_curve_data.h"
#include "foundry/errors.h"
#include "foundry/owned.h"
#include "reckon/curve.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

// B-curve data, freed at scope exit unless handed on.
using IntsecRecord = Vorn::BCurveData;
using IntsecData = std::vector<IntsecRecord>;

// B-curve data of a kernel curve in part units; null when it has none.
IntsecRecord intsec_data_of(int kernel_curve) {
  const Vorn::CurveRecord c(evcrvu(static_cast<tag_t>(kernel_curve)));
  if (!c) return IntsecRecord();
  int error = 0;
  return IntsecRecord(em0960(c.get(), 1, &error));
}

// Entities of the data in the set; the data are freed.
int intsec_emit(IntsecData& data, Vorn::OM::Set* set) {
  int made = 0;
  for (IntsecRecord& d : data) {
    const tag_t t = BC_generate_eid(nullptr, d.get(), 0);
    d.reset();
    if (!t) continue;
    OM_insert_into_tag_set(set, t);
    ++made;
  }
  data.clear();
  return made;
}

// What one call of INTSEC_output_curves outputs to: the limits mode, the
// start, through and end points (kernel units), the tolerance, the set and
// the curves put into it.
struct IntsecOutputState {
  int mode = 0;
  double limits[3][3] = {};
  double tolerance = 0.0;
  Vorn::OM::Set* set = nullptr;
  int count = 0;
};

// A curve entity (part units) of the kernel curve into the state's set,
// handed to the curve optimiser when one runs. A curve that cannot be read
// is skipped.
void INTSEC_output_one_curve(IntsecOutputState& state, int kernel_curve) {
  IntsecRecord d = intsec_data_of(kernel_curve);
  if (!d) return;
  const tag_t t = BC_generate_eid(nullptr, d.get(), 0);
  if (!t) return;
  if (OptimizeCurveDataHolder* holder = OptimizeCurveDataHolder::GetInstance())
    holder->GetOptimizeCurveData()->InsertCurve(t, 0);
  OM_insert_into_tag_set(state.set, t);
  ++state.count;
}

// A trimmed curve of the basis over [t0, t1]; a failure raises its code.
int intsec_trim(int basis, double t0, double t1) {
  int trimmed = 0;
  KI_error_vset_hit_list(1057, 120, 1056, 0);
  if (const int code = KI_crtrcu(basis, t0, t1, &trimmed))
    ERROR_raise(__FILE__, __LINE__, code, "KI_crtrcu failed in process_input_limits");
  return trimmed;
}

// Whether the trimmed curve passes within the search tolerance of the
// through point at a parameter inside [t0, t1].
bool intsec_passes_through(const IntsecOutputState& state, int trimmed, int tolerance_list, double t0, double t1) {
  const int option = KI_CLPTEN_tolerance_c;
  double foot[3], distance = 0.0;
  int found = 0, params = 0, tokens = 0;
  const int code = KI_clpten(trimmed, state.limits[1], 1, &option, &tolerance_list, foot, &distance, &found, &params,
                             &tokens);
  double t = 0.0;
  const bool hit = code == 0 && found != 0 && params != 0 && KI_gtrlli(params, 1, 1, &t) == 0;
  for (int list : {found, params, tokens})
    if (list) KI_delist(list);
  // A nearest point beyond the search tolerance is no hit.
  double search = 0.0;
  KI_gtrlli(tolerance_list, 1, 1, &search);
  return hit && distance <= search && t >= t0 && t <= t1;
}

// The part of the kernel curve between the limit points (mode 1: from the
// start point; mode 2: from start to end, the piece through the through
// point, for a periodic curve the other piece when the first misses it).
void process_input_limits(IntsecOutputState& state, int kernel_curve) {
  int reals = 0;
  KI_crlist(KI_list_real_c, &reals);
  struct ListGone {
    int list;
    ~ListGone() {
      if (list) KI_delist(list);
    }
  } const reals_gone{reals};
  double ts = 0.0, te = 0.0;
  KI_error_vset_hit_list(KI_ERROR_bad_position, 0);
  KI_enpapc(kernel_curve, state.limits[0], &ts);
  te = ts;
  if (state.mode == 2) {
    KI_error_vset_hit_list(KI_ERROR_bad_position, 0);
    KI_enpapc(kernel_curve, state.limits[2], &te);
  }
  int basis = 0;
  double r0 = 0.0, r1 = 0.0;
  KI_outrcu(kernel_curve, &basis, &r0, &r1);
  double interval[2] = {0.0, 0.0};
  int tokens = 0;
  bool periodic = false;
  if (KI_encupa(basis, interval, &tokens) == 0 && tokens) {
    int ends[2] = {0, 0};
    periodic = KI_gtinli(tokens, 1, 2, ends) == 0 && ends[0] == KI_PARAM_periodic_c && ends[1] == KI_PARAM_periodic_c;
    KI_delist(tokens);
  }
  const double period = r1 - r0;
  if (te < ts) std::swap(ts, te);
  int trimmed = intsec_trim(basis, ts, te);
  if (state.mode == 1) {
    INTSEC_output_one_curve(state, trimmed);
    KI_delent(trimmed);
    return;
  }
  const double d[3] = {state.limits[1][0] - state.limits[0][0], state.limits[1][1] - state.limits[0][1],
                       state.limits[1][2] - state.limits[0][2]};
  const double search = 0.1 * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  KI_ptrlli(reals, 0, 1, &search);
  if (intsec_passes_through(state, trimmed, reals, ts, te)) {
    INTSEC_output_one_curve(state, trimmed);
    KI_delent(trimmed);
    return;
  }
  KI_delent(trimmed);
  if (!periodic) return;
  // The complementary piece of a periodic curve.
  const double from = te, to = period + ts;
  trimmed = intsec_trim(basis, from, to);
  if (intsec_passes_through(state, trimmed, reals, from, to)) INTSEC_output_one_curve(state, trimmed);
  KI_delent(trimmed);
}

// Kernel marks for the mark holder: a mark gone back to (and deleted) at
// scope exit, also when an error passes.
struct IntsecKernelMarks {
  static int set(const char*, int* error) {
    int mark = 0;
    *error = VX_MARK_create(&mark);
    return mark;
  }
  static void roll_back(int mark, const char*) { VX_MARK_goto(mark); }
  static void remove(int mark, const char*) { VX_MARK_delete(mark); }
};
using IntsecMark = Vorn::MarkHolder<IntsecKernelMarks>;

// False when the face's box lies wholly on one side of the plane (kernel
// units, unit normal), farther than the tolerance and a margin.
bool intsec_plane_may_meet(int face, const double point[3], const double unit[3], double kv_tol) {
  VX_BOX_s box;
  if (VX_TOPOL_find_box(face, &box) != 0) return true;
  double low = 0.0, high = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double a = unit[k] * (box.coord[k] - point[k]), b = unit[k] * (box.coord[3 + k] - point[k]);
    low += std::min(a, b);
    high += std::max(a, b);
  }
  const double margin = std::max(kv_tol, 0.0) + 1e-6;
  return low <= margin && high >= -margin;
}

// Parameter box of the plane surface over a box: the corners' projections
// with a margin.
bool intsec_plane_box(int surface, const double box[6], VX_UVBOX_s* uvbox) {
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (int corner = 0; corner < 8; ++corner) {
    const VX_VECTOR_s p{box[(corner & 1) ? 3 : 0], box[(corner & 2) ? 4 : 1], box[(corner & 4) ? 5 : 2]};
    int result = 0;
    VX_range_1_r_s range{};
    if (Vorn::Error::KernelCode([&] { return VX_GEOM_range_vector(surface, &p, nullptr, &result, &range); }) != 0)
      return false;
    for (int k = 0; k < 2; ++k) {
      lo[k] = std::min(lo[k], range.end.parameters[k]);
      hi[k] = std::max(hi[k], range.end.parameters[k]);
    }
  }
  for (int k = 0; k < 2; ++k) {
    const double margin = std::max(0.1 * (hi[k] - lo[k]), 1e-3);
    lo[k] -= margin;
    hi[k] += margin;
  }
  *uvbox = VX_UVBOX_s{{lo[0], lo[1], hi[0], hi[1]}};
  return true;
}

// The cut of the faces the plane meets in one imprint of the plane on a sheet
// of them, the curves in the order of their faces as face by face cuts give
// them. False, with nothing given, when the faces are not one connected set
// or a vertex lies on the plane (where face by face cuts give an edge of two
// faces twice): the caller then cuts face by face.
bool intsec_cut_together(int surface, const std::vector<int>& met, const double point[3], const double unit[3],
                         double kv_tol, IntsecData* out) {
  const int n = static_cast<int>(met.size());
  if (n < 2) return false;
  const double margin = std::max(kv_tol, 0.0) + 1e-6;
  double box[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
  std::vector<VX_BOX_s> boxes(n);
  for (int i = 0; i < n; ++i) {
    if (Vorn::Error::KernelCode([&] { return VX_TOPOL_find_box(met[i], &boxes[i]); }) != 0) return false;
    for (int k = 0; k < 3; ++k) {
      box[k] = std::min(box[k], boxes[i].coord[k]);
      box[3 + k] = std::max(box[3 + k], boxes[i].coord[3 + k]);
    }
    int n_edges = 0, *edges = nullptr;
    if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_edges(met[i], &n_edges, &edges); }) != 0) return false;
    Vorn::PoolArray<int> held(edges);
    for (int e = 0; e < n_edges; ++e) {
      int curve = 0, cls = 0;
      VX_VECTOR_s ends[2];
      VX_INTERVAL_s interval{0, 0};
      logical sense = true;
      if (Vorn::Error::KernelCode(
              [&] { return VX_EDGE_ask_geometry(edges[e], true, &curve, &cls, ends, &interval, &sense); }) != 0)
        return false;
      for (const VX_VECTOR_s& v : ends) {
        const double side = (v.x - point[0]) * unit[0] + (v.y - point[1]) * unit[1] + (v.z - point[2]) * unit[2];
        if (std::fabs(side) <= margin) return false;
      }
    }
  }
  Vorn::ScratchEntities scratch;
  int target = 0, tool = 0;
  if (Vorn::Error::KernelCode([&] { return VX_FACE_make_sheet_body(n, met.data(), &target); }) != 0) return false;
  scratch.add(target);
  // The sheet's faces stand in the order given: the face of a curve is its
  // place among them.
  int n_copies = 0, *copies = nullptr;
  if (Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(target, &n_copies, &copies); }) != 0) return false;
  Vorn::PoolArray<int> copy_array(copies);
  if (n_copies != n) return false;
  for (int i = 0; i < n; ++i) {
    VX_BOX_s b;
    if (Vorn::Error::KernelCode([&] { return VX_TOPOL_find_box(copies[i], &b); }) != 0) return false;
    for (int k = 0; k < 6; ++k)
      if (std::fabs(b.coord[k] - boxes[i].coord[k]) > 1e-9) return false;
  }
  VX_UVBOX_s uvbox{};
  if (!intsec_plane_box(surface, box, &uvbox)) return false;
  if (Vorn::Error::KernelCode([&] { return VX_SURF_make_sheet_body(surface, uvbox, &tool); }) != 0) return false;
  scratch.add(tool);
  VX_BODY_imprint_body_o_s options = VX_BODY_imprint_body_o_m;
  VX_imprint_r_s imprint{};
  if (Vorn::Error::KernelCode([&] { return VX_BODY_imprint_body(target, tool, &options, &imprint); }) != 0) return false;
  std::vector<int> edges(imprint.target_edges, imprint.target_edges + imprint.n_target_edges);
  VX_imprint_r_f(&imprint);
  double precision = 0.0;
  VX_SESSION_ask_precision(&precision);
  struct Cut {
    int face;
    IntsecRecord data;
  };
  std::vector<Cut> cuts;
  for (int edge : edges) {
    int n_adjacent = 0, *adjacent = nullptr;
    if (Vorn::Error::KernelCode([&] { return VX_EDGE_ask_faces(edge, &n_adjacent, &adjacent); }) != 0) return false;
    Vorn::PoolArray<int> adjacent_array(adjacent);
    int face = -1;
    for (int a = 0; a < n_adjacent && face < 0; ++a)
      for (int i = 0; i < n; ++i)
        if (copies[i] == adjacent[a]) face = i;
    if (face < 0) return false;
    int curve = 0, cls = 0, bounded = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s interval{0, 0};
    logical sense = true, exact = false;
    if (Vorn::Error::KernelCode(
            [&] { return VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &interval, &sense); }) != 0 ||
        Vorn::Error::KernelCode(
            [&] { return VX_CURVE_make_bcurve(curve, interval, false, false, precision, &bounded, &exact); }) != 0)
      return false;
    if (IntsecRecord d = intsec_data_of(bounded)) cuts.push_back({face, std::move(d)});
    Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &bounded); });
  }
  std::stable_sort(cuts.data(), cuts.data() + cuts.size(), [](const Cut& a, const Cut& b) { return a.face < b.face; });
  for (Cut& c : cuts) out->push_back(std::move(c.data));
  return true;
}

}  // namespace

extern "C" {

int INTSEC_output_curves(int n, int results, double tol, int limits, const double* p1, const double* p2,
                         const double* p3, Vorn::OM::Set* set, int* count) {
  *count = 0;
  if (!set || limits < 0 || limits > 2) return 1;
  if (n <= 0) return 0;
  IntsecOutputState state;
  state.mode = limits;
  state.tolerance = tol;
  state.set = set;
  if (limits != 0) {
    // Limit points in kernel units: start, through, end.
    const double* given[3] = {p1, p2, p3};
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) state.limits[k][i] = given[k] ? given[k][i] * pxsfac[0] : 0.0;
  }
  std::vector<int> curves(n);
  if (KI_gttgli(results, 1, n, curves.data()) != 0) return 1;
  if (limits == 0) {
    for (int c : curves) INTSEC_output_one_curve(state, c);
    *count = state.count;
    return 0;
  }
  // With limits the inputs are used up: each is deleted once processed, and
  // those not reached when a trim raises are deleted too.
  struct InputsGone {
    const std::vector<int>& curves;
    size_t next = 0;
    ~InputsGone() {
      for (; next < curves.size(); ++next) KI_delent(curves[next]);
    }
  } inputs{curves};
  for (; inputs.next < curves.size(); ++inputs.next) {
    const int c = curves[inputs.next];
    process_input_limits(state, c);
    KI_delent(c);
  }
  *count = state.count;
  return 0;
}

int INTSEC_body_plane(int face_refs, int body, const double point[3], const double normal[3], int transform_flag,
                      const double* transform, double kv_tol, double tol, int output_kind, Vorn::OM::Set* set,
                      int* count) {
  (void)tol, (void)transform;
  *count = 0;
  if (face_refs != 0 || transform_flag != 0 || output_kind != 0 || !set) return 1;
  if (!(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2] > 0.0)) return 1;
  int n_faces = 0;
  Vorn::PoolArray<int> faces;
  if (VX_BODY_ask_faces(body, &n_faces, faces.out()) != 0 || n_faces < 1) return 1;
  // The cut happens inside a mark that is rolled back; the curves are kept
  // as data and become entities afterwards.
  IntsecData data;
  {
  IntsecMark mark("INTSEC_body_plane");
  const double part_point[3] = {point[0] * pxsfac[1], point[1] * pxsfac[1], point[2] * pxsfac[1]};
  int surface = 0;
  if (pxplsu(part_point, normal, &surface) == 0 && surface) {
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    const double unit[3] = {normal[0] / length, normal[1] / length, normal[2] / length};
    std::vector<int> met;
    for (int i = 0; i < n_faces; ++i)
      if (intsec_plane_may_meet(faces[i], point, unit, kv_tol)) met.push_back(faces[i]);
    const bool together = intsec_cut_together(surface, met, point, unit, kv_tol, &data);
    for (size_t i = 0; i < met.size() && !together; ++i) {
      int n_points = 0, points = 0, n_results = 0, results = 0, kinds = 0;
      if (KI_insufa(surface, met[i], 0, nullptr, nullptr, &n_points, &points, &n_results, &results, &kinds) != 0)
        continue;
      std::vector<int> curves(n_results > 0 ? n_results : 0);
      if (n_results > 0) KI_gttgli(results, 1, n_results, curves.data());
      for (int c : curves)
        if (IntsecRecord d = intsec_data_of(c)) data.push_back(std::move(d));
      KI_delist(points);
      KI_delist(results);
      KI_delist(kinds);
    }
  }
  }
  *count = intsec_emit(data, set);
  return 0;
}

}  // extern "C"

// --- one body or faceted body by one plane ---------------------------------

#include "docutil/px_sections.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/error_kit.h"
#include "foundry/services.h"
#include "instances/occ.h"
#include "ledger/ki_imprint.h"
#include "ledger/undo.h"
#include "numerics/plane.h"
#include "visual/facet.h"
#include "visual/facet_section.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_surface_lines.h"

namespace {

constexpr int kIntsecKernelBase = 820000;
constexpr int kIntsecFarPlane = 911;       // the kernel refuses a plane point this far out
constexpr int kIntsecNotEntity = 68;       // deleting what is gone already

// Raises a kernel failure the way the host's handler does.
[[noreturn]] void intsec_raise_kernel(int code, const char* where) {
  ERROR_raise(__FILE__, __LINE__, kIntsecKernelBase + code, "%s: kernel error %d", where, code);
}

template <class Call>
void intsec_kernel(const char* where, Call&& call) {
  const int code = Vorn::Error::KernelCode(std::forward<Call>(call));
  if (code != 0) intsec_raise_kernel(code, where);
}

// The plane surface through the point (kernel units) with the normal; a
// point the kernel refuses as too far out is replaced by the foot of the
// perpendicular from the origin.
int intsec_plane_surface(const double point[3], const double normal[3]) {
  int plane = 0;
  int code = Vorn::Error::KernelCode([&] {
    KI_error_vset_hit_list(kIntsecFarPlane, 0);
    return KI_crplsu(point, normal, &plane);
  });
  if (code == kIntsecFarPlane) {
    const double origin[3] = {0.0, 0.0, 0.0};
    double foot[3] = {0.0, 0.0, 0.0};
    int answer = 0;
    h635(origin, normal, point, normal, &answer, foot);
    if (answer == 3) foot[0] = foot[1] = foot[2] = 0.0;
    code = Vorn::Error::KernelCode([&] { return KI_crplsu(foot, normal, &plane); });
  }
  if (code != 0) intsec_raise_kernel(code, "KI_crplsu");
  return plane;
}

// False when the body's box lies wholly on one side of the plane
// n . x + d = 0 (kernel units, any normal length) beyond the tolerance.
bool intsec_plane_clashes_box(int body, const double normal[3], double d, double tol) {
  VX_BOX_s box;
  intsec_kernel("VX_TOPOL_find_box", [&] { return VX_TOPOL_find_box(body, &box); });
  double low = d, high = d;
  for (int k = 0; k < 3; ++k) {
    const double a = normal[k] * box.coord[k], b = normal[k] * box.coord[3 + k];
    low += std::min(a, b);
    high += std::max(a, b);
  }
  return low <= tol && high >= -tol;
}

// Curve entities made so far: deleted when the section fails without an
// undo mark to take them back.
struct IntsecMadeCurves {
  std::vector<tag_t> tags;
  bool keep = false;
  ~IntsecMadeCurves() {
    if (keep) return;
    for (size_t i = tags.size(); i-- > 0;)
      if (OM_object_t* o = TAG_ask_pointer_of_tag(tags[i])) OM_delete_object(o);
  }
};

// A mark the section runs under: the visible "section body" one when asked
// for, else an invisible one; both are rolled back when the section fails.
// A removal the kernel refuses once is tried again, so that no mark stays.
class IntsecSectionMark {
 public:
  IntsecSectionMark(bool with_undo, const char* name) : m_name(name) {
    int error = 0;
    m_mark = UNDO_WB_set_mark(with_undo ? UNDO_WB_visible : UNDO_WB_invisible, name, &error);
    if (error != 0) m_mark = 0;
    if (m_mark != 0 && with_undo) UNDO_WB_set_mark_importance(m_mark, name);
  }
  ~IntsecSectionMark() {
    if (m_mark == 0) return;
    const Vorn::Error::CatchPolicy ends_here{Vorn::Error::passes_nothing};
    if (!m_keep)
      Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] { return UNDO_WB_undo_to_mark(m_mark, m_name); },
                                       ends_here);
    for (int attempt = 0; attempt < 2 && UNDO_WB_ask_mark_exist(m_mark); ++attempt)
      Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] { return UNDO_WB_delete_mark(m_mark, m_name); },
                                       ends_here);
  }
  IntsecSectionMark(const IntsecSectionMark&) = delete;
  IntsecSectionMark& operator=(const IntsecSectionMark&) = delete;
  void keep() { m_keep = true; }

 private:
  const char* m_name;
  int m_mark = 0;
  bool m_keep = false;
};

// The trimmed copy of an edge's curve over the edge (a free kernel curve).
int intsec_edge_curve(int edge) {
  int curve = 0, cls = 0, sense = 0;
  double start[3], end[3], params[2];
  intsec_kernel("KI_ougeef", [&] { return KI_ougeef(edge, 1, &curve, &cls, start, end, params, &sense); });
  int basis = 0;
  intsec_kernel("VX_ENTITY_copy", [&] { return VX_ENTITY_copy(curve, &basis); });
  Vorn::ScratchEntity basis_gone(basis);
  const double t0 = std::min(params[0], params[1]), t1 = std::max(params[0], params[1]);
  int trimmed = 0;
  intsec_kernel("KI_crtrcu", [&] {
    KI_error_vset_hit_list(1057, 120, 1056, 0);
    return KI_crtrcu(basis, t0, t1, &trimmed);
  });
  return trimmed;
}

constexpr const char* kIntsecOrigFaceAttribute = "IntsecBodyOrigFaceTag";
constexpr const char* kIntsecDebugFlag = "BRENFOLD_IntersectionCurves";

// Tracking records of a copy, released on every exit.
struct IntsecCopyTracking {
  VX_TOPOL_track_r_s r{0, nullptr};
  IntsecCopyTracking() = default;
  IntsecCopyTracking(const IntsecCopyTracking&) = delete;
  IntsecCopyTracking& operator=(const IntsecCopyTracking&) = delete;
  ~IntsecCopyTracking() { VX_ENTITY_track_r_f(&r); }
};

// The definition of the attribute naming a copied face's source face: found,
// or made once (faces, one integer).
int intsec_orig_face_definition() {
  int attdef = 0;
  intsec_kernel("VX_ATTDEF_find", [&] { return VX_ATTDEF_find(kIntsecOrigFaceAttribute, &attdef); });
  if (attdef != 0) return attdef;
  const int owner = VX_CLASS_face, field = VX_ATTRIB_field_int_c;
  const VX_ATTDEF_sf_s sf{kIntsecOrigFaceAttribute, VX_ATTDEF_class_simple_c, 1, &owner, 1, &field};
  intsec_kernel("VX_ATTDEF_create", [&] { return VX_ATTDEF_create(&sf, &attdef); });
  return attdef;
}

// A copy of the body whose faces each carry the tag of the face they were
// copied from.
int intsec_tracked_copy(int body, int attdef) {
  VX_ENTITY_copy_2_o_s options = VX_ENTITY_copy_2_o_m;
  options.tracking = true;
  options.tracked_class = VX_CLASS_face;
  IntsecCopyTracking tracking;
  int copy = 0;
  intsec_kernel("VX_ENTITY_copy_2", [&] { return VX_ENTITY_copy_2(1, &body, &options, &copy, &tracking.r); });
  Vorn::ScratchEntity copy_gone(copy);
  for (int i = 0; i < tracking.r.n_track_records; ++i) {
    const VX_TOPOL_track_s& t = tracking.r.track_records[i];
    if (t.n_original_topols < 1) continue;
    for (int k = 0; k < t.n_product_topols; ++k) {
      int attrib = 0;
      intsec_kernel("VX_ATTRIB_create_empty",
                    [&] { return VX_ATTRIB_create_empty(t.product_topols[k], attdef, &attrib); });
      intsec_kernel("VX_ATTRIB_set_ints", [&] { return VX_ATTRIB_set_ints(attrib, 0, 1, t.original_topols); });
    }
  }
  return copy_gone.release();
}

// The faces of the topology (edge or vertex) that lie on the body.
std::vector<int> intsec_faces_on(int topology, bool vertex, int body) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (vertex)
    intsec_kernel("VX_VERTEX_ask_faces", [&] { return VX_VERTEX_ask_faces(topology, &n, faces.out()); });
  else
    intsec_kernel("VX_EDGE_ask_faces", [&] { return VX_EDGE_ask_faces(topology, &n, faces.out()); });
  std::vector<int> on;
  for (int i = 0; i < n; ++i) {
    int owner = 0;
    intsec_kernel("VX_FACE_ask_body", [&] { return VX_FACE_ask_body(faces.get()[i], &owner); });
    if (owner == body) on.push_back(faces.get()[i]);
  }
  return on;
}

// The part faces the copied kernel faces came from, each once, in order.
std::vector<tag_t> intsec_source_faces(const std::vector<int>& faces, int attdef) {
  std::vector<tag_t> out;
  for (int face : faces) {
    logical alive = false;
    intsec_kernel("VX_ENTITY_is", [&] { return VX_ENTITY_is(face, &alive); });
    if (!alive) continue;
    int n = 0;
    Vorn::KernelArray<int> attribs;
    intsec_kernel("VX_ENTITY_ask_attribs", [&] { return VX_ENTITY_ask_attribs(face, attdef, &n, attribs.out()); });
    if (n < 1) continue;
    int n_values = 0;
    Vorn::KernelArray<int> values;
    intsec_kernel("VX_ATTRIB_ask_ints",
                  [&] { return VX_ATTRIB_ask_ints(attribs.get()[0], 0, &n_values, values.out()); });
    if (n_values < 1) continue;
    const tag_t part_face = PX_look_checking(values.get()[0]);
    bool known = part_face == 0;
    for (tag_t t : out) known = known || t == part_face;
    if (!known) out.push_back(part_face);
  }
  return out;
}

// The recipe of a precise section curve: its main faces (the edge's), and
// for an open curve the faces at its start and end vertices that are not
// main ones, as the part faces the copy's faces came from. Only a smart
// object curve can hold a recipe: the section's curves are plain entities,
// so the sets are reported (debug flag) and nothing is attached.
void getCurveRecipe(int edge, int copy, tag_t curve, tag_t part_occurrence, int attdef) {
  (void)part_occurrence;
  const std::vector<int> main = intsec_faces_on(edge, false, copy);
  int vertices[2] = {0, 0};
  intsec_kernel("VX_EDGE_ask_vertices", [&] { return VX_EDGE_ask_vertices(edge, vertices); });
  const bool open = vertices[0] != 0 && vertices[1] != 0;
  std::vector<int> ends[2];
  for (int k = 0; k < 2 && open; ++k)
    for (int face : intsec_faces_on(vertices[k], true, copy)) {
      bool is_main = false;
      for (int m : main) is_main = is_main || m == face;
      if (!is_main) ends[k].push_back(face);
    }
  const std::vector<tag_t> main_faces = intsec_source_faces(main, attdef);
  const std::vector<tag_t> start_faces = intsec_source_faces(ends[0], attdef);
  const std::vector<tag_t> end_faces = intsec_source_faces(ends[1], attdef);
  if (RDEBUG_ask_flag(kIntsecDebugFlag, 0)) {
    ERROR_lprintf("In getCurveRecipe\n");
    ERROR_lprintf("***For LW Section View curve whose Tag = %d \n", static_cast<int>(curve));
    ERROR_lprintf(open ? "Curve is OPEN \n" : "Curve is CLOSED \n");
    for (size_t i = 0; i < main_faces.size(); ++i)
      ERROR_lprintf("---MAIN face %d : TQ Face Tag = %d \n", static_cast<int>(i + 1), static_cast<int>(main_faces[i]));
    for (size_t i = 0; i < start_faces.size(); ++i)
      ERROR_lprintf("---START VERT face %d : TQ Face Tag = %d \n", static_cast<int>(i + 1),
                    static_cast<int>(start_faces[i]));
    for (size_t i = 0; i < end_faces.size(); ++i)
      ERROR_lprintf("---END VERT face %d : TQ Face Tag = %d \n", static_cast<int>(i + 1), static_cast<int>(end_faces[i]));
  }
}

// The section of one body: mode 0 curve tags, 1 curve tags (recipe mode),
// 2 product curve records.
void intsec_section_body(tag_t body, int mode, const double plane[6], double tolerance, bool with_undo, int* count,
                         tag_t** tags, OZ_CURVE_struct_s** records) {
  *count = 0;
  if (tags) *tags = nullptr;
  if (records) *records = nullptr;
  IntsecSectionMark mark(with_undo, "section body");
  IntsecMadeCurves made;
  IntsecData made_records;

  // Recipes remember the part occurrence of a body occurrence (parts here
  // have none).
  const tag_t part_occurrence = 0;
  double first = 1.0, f = 1.0;
  PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), &first, &f);
  int kernel_body = 0;
  es7010_occ(body, &kernel_body);
  if (kernel_body == 0) {
    mark.keep();
    return;
  }
  const double* point = plane;
  const double* normal = plane + 3;
  const double constant = -f * (point[0] * normal[0] + point[1] * normal[1] + point[2] * normal[2]);
  if (!intsec_plane_clashes_box(kernel_body, normal, constant, 1e-10)) {
    mark.keep();
    return;
  }
  const double kernel_point[3] = {point[0] * f, point[1] * f, point[2] * f};
  Vorn::ScratchEntities scratch;
  const int surface = intsec_plane_surface(kernel_point, normal);
  scratch.add(surface);
  int copy = 0, attdef = 0;
  if (mode == 1) {
    attdef = intsec_orig_face_definition();
    copy = intsec_tracked_copy(kernel_body, attdef);
  } else {
    intsec_kernel("VX_ENTITY_copy", [&] { return VX_ENTITY_copy(kernel_body, &copy); });
  }
  scratch.add(copy);
  int n_edges = 0;
  Vorn::KernelArray<int> edges;
  intsec_kernel("VX_BODY_imprint_plane",
                [&] { return VX_BODY_imprint_plane(copy, surface, 0.0, &n_edges, edges.out()); });
  for (int i = 0; i < n_edges; ++i) {
    if (mode == 2) {
      // A record over the edge itself: no kernel curve is made for it.
      const Vorn::CurveRecord r(pxtccu_new(edges.get()[i], nullptr, nullptr, 1));
      int error = 0;
      if (r)
        if (IntsecRecord d{em0960(r.get(), 1, &error)}) made_records.push_back(std::move(d));
      continue;
    }
    const int trimmed = intsec_edge_curve(edges.get()[i]);
    Vorn::ScratchEntity trimmed_gone(trimmed);
    tag_t curve = 0;
    int status = 0;
    pxtccu(trimmed, tolerance, &curve, &status);
    if (curve == 0) continue;
    made.tags.push_back(curve);
    if (mode == 1) getCurveRecipe(edges.get()[i], copy, curve, part_occurrence, attdef);
    // A spline entity keeps the trimmed curve as its geometry.
    const Vorn::RM_entity* entity = RM_ask_entity_of_tag(curve, 0);
    if (entity && entity->kernelTag == static_cast<tag_t>(trimmed)) trimmed_gone.release();
  }
  if (mode == 2) {
    const int n = static_cast<int>(made_records.size());
    if (n > 0) {
      // B-curve records by value: each takes its data over.
      auto* out = static_cast<OZ_CURVE_struct_s*>(SM_alloc(sizeof(OZ_CURVE_struct_s) * n));
      for (int i = 0; i < n; ++i) {
        OZ_CURVE_struct_s* wrapped = ev09p1(made_records[static_cast<size_t>(i)].release());
        out[i] = *wrapped;
        ev0951(wrapped);
      }
      made_records.clear();
      *records = out;
      *count = n;
    }
  } else {
    const int n = static_cast<int>(made.tags.size());
    if (n > 0) {
      auto* out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n));
      for (int i = 0; i < n; ++i) out[i] = made.tags[static_cast<size_t>(i)];
      *tags = out;
      *count = n;
    }
  }
  made.keep = true;
  mark.keep();
}

}  // namespace

void INTSEC_section_body_by_plane(tag_t body, int mode, const double plane[6], double tolerance, logical undo,
                                  int* count, tag_t** tags, OZ_CURVE_struct_s** records) {
  int n = 0;
  tag_t* t = nullptr;
  OZ_CURVE_struct_s* r = nullptr;
  if (count) *count = 0;
  if (tags) *tags = nullptr;
  if (records) *records = nullptr;
  intsec_section_body(body, mode, plane, tolerance, undo != 0, &n, tags ? &t : nullptr, records ? &r : nullptr);
  if (count) *count = n;
  if (tags) *tags = t;
  if (records) *records = r;
}

void INTSEC_plane_body(tag_t body, const double plane[6], double tolerance, int* count, tag_t** curves) {
  INTSEC_section_body_by_plane(body, 0, plane, tolerance, true, count, curves, nullptr);
}

void INTSEC_plane_body_no_undo(tag_t body, const double plane[6], double tolerance, int* count, tag_t** curves) {
  INTSEC_section_body_by_plane(body, 0, plane, tolerance, false, count, curves, nullptr);
}

void INTSEC_plane_body(tag_t body, const double plane[6], double tolerance, int* count, OZ_CURVE_struct_s** curves) {
  INTSEC_section_body_by_plane(body, 2, plane, tolerance, true, count, nullptr, curves);
}

void INTSEC_plane_body_no_undo(tag_t body, const double plane[6], double tolerance, int* count,
                               OZ_CURVE_struct_s** curves) {
  INTSEC_section_body_by_plane(body, 2, plane, tolerance, false, count, nullptr, curves);
}

void INTSEC_free_curve_records(int count, OZ_CURVE_struct_s* records) {
  if (!records) return;
  for (int i = 0; i < count; ++i)
    if (records[i].type == OZ_CURVE_BCURVE) ev0952(static_cast<BCURVE_DATA*>(records[i].data));
  SM_free(records);
}

void INTSEC_plane_body_with_recipes(tag_t body, const double plane[6], double tolerance, logical undo,
                                    Vorn::Display::CurveTagVector& curves) {
  int n = 0;
  Vorn::PoolArray<tag_t> made;
  INTSEC_section_body_by_plane(body, 1, plane, tolerance, undo, &n, made.out(), nullptr);
  for (int i = 0; i < n; ++i) curves.push_back(made.get()[i]);
}

tag_t INTSEC_face_occurrence(tag_t part_occurrence, tag_t face) {
  if (part_occurrence == 0 || face == 0) return face;
  return OCC_find_occurrence(part_occurrence, face);
}

// --- faceted bodies ----------------------------------------------------------

namespace {

constexpr const char* kIntsecBadContext = "Invalid body occurrence context specified. Resetting the context and proceeding..\n";
constexpr const char* kIntsecNoFacetBody = "Unable to get facet body to create curve geometries\n";

// The options as the faceted body gets them: the caller's or the defaults,
// a context that is no occurrence reset, the body's own occurrence as the
// context when none is given.
Vorn::Facet::SectioningOptions intsec_facet_options(tag_t body, const Vorn::Facet::SectioningOptions* given) {
  Vorn::Facet::SectioningOptions options = given ? *given : Vorn::Facet::SectioningOptions{};
  if (options.context != 0 && !OCC_is_occurrence(options.context)) {
    if (MACH__checking_level >= 1) ERROR_note(__FILE__, __LINE__, "%s", kIntsecBadContext);
    options.context = 0;
  }
  if (options.context == 0 && OCC_is_occurrence(body)) options.context = body;
  return options;
}

// The faceted body entity (type 139) of a faceted body or its occurrence;
// 0 for anything else.
tag_t intsec_facet_body_of(tag_t body) {
  const tag_t prototype = OCC_is_occurrence(body) ? OCC_ask_prototype_of_occ(body) : body;
  int type = 0, subtype = 0;
  if (RM_ask_entity_type_and_subtype(prototype, &type, &subtype) != 0 || type != RM_type_facet) return 0;
  return FACET_is_tq_body(prototype) ? prototype : 0;
}

// End points of a curve entity (part units); false when it has none.
bool intsec_curve_ends(tag_t curve, double start[3], double end[3]) {
  const Vorn::CurveRecord c(evcrvu(curve));
  double limits[2];
  if (!c || EVC_ask_curve_limits(c.get(), limits) != 0) return false;
  double p[3];
  if (evcrve(c.get(), 0, limits[0], p) != 0) return false;
  start[0] = p[0], start[1] = p[1], start[2] = p[2];
  if (evcrve(c.get(), 0, limits[1], p) != 0) return false;
  end[0] = p[0], end[1] = p[1], end[2] = p[2];
  return true;
}

double intsec_distance2(const double a[3], const double b[3]) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

}  // namespace

void INTSEC_find_facet_curve_neighbours(int n, const tag_t* curves, const tag_t* faces, double tolerance,
                                        tag_t* start_faces, tag_t* end_faces) {
  struct Ends {
    bool open = false;
    double start[3] = {}, end[3] = {};
  };
  std::vector<Ends> ends(static_cast<size_t>(n));
  const double t2 = tolerance * tolerance;
  for (int i = 0; i < n; ++i) {
    Ends& e = ends[static_cast<size_t>(i)];
    e.open = intsec_curve_ends(curves[i], e.start, e.end) && intsec_distance2(e.start, e.end) > t2;
  }
  for (int i = 0; i < n; ++i) {
    start_faces[i] = end_faces[i] = 0;
    const Ends& a = ends[static_cast<size_t>(i)];
    if (!a.open) continue;
    for (int j = 0; j < n; ++j) {
      const Ends& b = ends[static_cast<size_t>(j)];
      if (j == i || !b.open) continue;
      const bool at_start = intsec_distance2(a.start, b.start) <= t2 || intsec_distance2(a.start, b.end) <= t2;
      const bool at_end = intsec_distance2(a.end, b.start) <= t2 || intsec_distance2(a.end, b.end) <= t2;
      if (at_start && start_faces[i] == 0) start_faces[i] = faces[j];
      if (at_end && end_faces[i] == 0) end_faces[i] = faces[j];
    }
  }
}

void INTSEC_section_facet_body_by_plane(tag_t body, logical undo, const double plane[6],
                                        const Vorn::Facet::SectioningOptions* given, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  IntsecSectionMark mark(undo != 0, "section faceted body");
  IntsecMadeCurves made;
  const Vorn::Facet::SectioningOptions options = intsec_facet_options(body, given);
  const tag_t facet_body = intsec_facet_body_of(body);
  if (facet_body == 0) {
    mark.keep();
    return;
  }
  const double* point = plane;
  const double* normal = plane + 3;
  const double d = -(point[0] * normal[0] + point[1] * normal[1] + point[2] * normal[2]);
  std::vector<tag_t> faces;
  const int code = FACET_section_body(facet_body, d, normal, &options, &made.tags, &faces);
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "The faceted body could not be sectioned");
  const int n = static_cast<int>(made.tags.size());
  if (n > 0 && options.recipes) {
    if (faces.size() != made.tags.size())
      ERROR_raise(__FILE__, __LINE__, INTSEC_ERR_no_facet_data, "Unable to find valid TQ data for intersection curves");
    double first = 1.0, second = 1.0;
    PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), &first, &second);
    const double tolerance = FACET_ask_facet_tolerance(facet_body) * 2.0 * (options.wideNeighbours ? 10.0 : 1.0) * first;
    std::vector<tag_t> starts(static_cast<size_t>(n)), ends(static_cast<size_t>(n));
    INTSEC_find_facet_curve_neighbours(n, made.tags.data(), faces.data(), tolerance, starts.data(), ends.data());
    for (int i = 0; i < n; ++i) {
      const tag_t used[3] = {faces[static_cast<size_t>(i)], starts[static_cast<size_t>(i)], ends[static_cast<size_t>(i)]};
      for (tag_t f : used)
        if (f != 0 && OM_is_stub(TAG_ask_pointer_of_tag(f)))
          ERROR_raise(__FILE__, __LINE__, INTSEC_ERR_solid_not_loaded, "The solid needed to perform this operation was not loaded");
    }
  }
  if (n > 0) {
    auto* out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n));
    for (int i = 0; i < n; ++i) out[i] = made.tags[static_cast<size_t>(i)];
    *curves = out;
    *count = n;
  }
  made.keep = true;
  mark.keep();
}

void INTSEC_plane_facet_body(tag_t body, const double plane[6], const Vorn::Facet::SectioningOptions* options,
                             int* count, tag_t** curves) {
  INTSEC_section_facet_body_by_plane(body, true, plane, options, count, curves);
}

void INTSEC_plane_facet_body_no_undo(tag_t body, const double plane[6], const Vorn::Facet::SectioningOptions* options,
                                     int* count, tag_t** curves) {
  INTSEC_section_facet_body_by_plane(body, false, plane, options, count, curves);
}

void INTSEC_plane_facet_body_to_vector(tag_t body, logical undo, const double plane[6],
                                       const Vorn::Facet::SectioningOptions* options,
                                       Vorn::Display::CurveTagVector& curves) {
  int n = 0;
  Vorn::PoolArray<tag_t> made;
  INTSEC_section_facet_body_by_plane(body, undo, plane, options, &n, made.out());
  for (int i = 0; i < n; ++i) curves.push_back(made.get()[i]);
}

void INTSEC_quick_section_facet_body_no_undo(tag_t body, const double plane[6],
                                             const Vorn::Facet::SectioningOptions* given,
                                             Vorn::Facet::QuickSectionResultList* results) {
  int type = 0, subtype = 0;
  tag_t facet_body = 0;
  if (RM_ask_entity_type_and_subtype(body, &type, &subtype) == 0) {
    if (type == RM_type_solid)
      facet_body = Vorn::Facet::SolidToFacetQuery(body).DemandPrototypeFacetBody(Vorn::Facet::DemandOptions());
    else if (type == RM_type_facet)
      facet_body = intsec_facet_body_of(body);
  }
  if (facet_body == 0) {
    if (MACH__checking_level > 0) ERROR_note(__FILE__, __LINE__, "%s", kIntsecNoFacetBody);
    return;
  }
  const Vorn::Facet::SectioningOptions options = intsec_facet_options(body, given);
  const double* point = plane;
  const double* normal = plane + 3;
  const double d = -(point[0] * normal[0] + point[1] * normal[1] + point[2] * normal[2]);
  std::vector<tag_t> scratch;
  const int code = FACET_quick_section_body(facet_body, d, normal, &options, results, &scratch);
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "The faceted body could not be sectioned");
}

void INTSEC_quick_section_facet_body(tag_t body, const double plane[6], const Vorn::Facet::SectioningOptions* options,
                                     Vorn::Facet::QuickSectionResultList* results) {
  IntsecSectionMark mark(true, "Quick Section Of Faceted Body");
  INTSEC_quick_section_facet_body_no_undo(body, plane, options, results);
  mark.keep();
}
