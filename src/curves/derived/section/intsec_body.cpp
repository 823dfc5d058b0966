// Plane sections of solid bodies: the plane imprinted on the body under a
// kernel mark that is rolled back, the new edges' curves made part curves;
// the body steps of a sectioning run; small curve helpers.

#include "curves/derived/section/intsec.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "curves/derived/join/crv_join.h"
#include "curves/derived/section/intsec_lists.h"
#include "docutil/curve_entity.h"
#include "docutil/plane_sections.h"
#include "docutil/px.h"
#include "docutil/px_bodies.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/work_lists.h"
#include "ledger/ki.h"
#include "ledger/ki_imprint.h"
#include "numerics/layouts.h"
#include "numerics/plane.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

namespace vm = Vorn::Math;

// Kernel marks for the mark holder: a mark gone back to (and deleted) at
// scope exit, also when an error passes. A roll-back or removal the kernel
// refuses once is tried again, so that the body is not left cut.
struct IntsecKernelMarks {
  static int set(const char*, int* error) {
    int mark = 0;
    *error = VX_MARK_create(&mark);
    return mark;
  }
  static void roll_back(int mark, const char*) {
    if (Vorn::Error::KernelCode([&] { return VX_MARK_goto(mark); }) != 0) VX_MARK_goto(mark);
  }
  static void remove(int mark, const char*) {
    if (Vorn::Error::KernelCode([&] { return VX_MARK_delete(mark); }) != 0) VX_MARK_delete(mark);
  }
};
using IntsecMark = Vorn::MarkHolder<IntsecKernelMarks>;

// A curve made here deleted: an entity with its kernel curve, or a bare
// kernel curve.
void IntsecDeleteCurve(tag_t curve) {
  if (RM_ask_entity_type(curve) >= 0)
    UPDATE_delete_objects_immediately(1, &curve);
  else
    EVM_free_wb_curve(&curve);
}

// Curves a join took: an entity sleeps until the update ends; a curve that
// is no entity, which nothing else knows, goes now.
void IntsecRetireJoined(const std::vector<tag_t>& taken) {
  for (tag_t t : taken) {
    if (RM_ask_entity_type(t) < 0) {
      IntsecDeleteCurve(t);
      continue;
    }
    RM_set_sleep_state(t, true);
    UPDATE_log_entity_to_delete(t);
  }
}

// Curve entities made by a step, deleted when it ends by an error; kept
// once handed on.
class IntsecMadeCurves {
 public:
  IntsecMadeCurves() = default;
  ~IntsecMadeCurves() {
    for (tag_t t : m_curves) IntsecDeleteCurve(t);
  }
  IntsecMadeCurves(const IntsecMadeCurves&) = delete;
  IntsecMadeCurves& operator=(const IntsecMadeCurves&) = delete;
  void add(tag_t t) {
    if (t) m_curves.push_back(t);
  }
  const std::vector<tag_t>& curves() const { return m_curves; }
  std::vector<tag_t> release() { return std::exchange(m_curves, {}); }

 private:
  std::vector<tag_t> m_curves;
};

// The plane surface through the point (kernel units): a point the kernel
// refuses as too far out (911) is replaced by the plane's point nearest the
// origin.
int IntsecPlaneSurface(const double point[3], const double normal[3]) {
  int surface = 0;
  const int far_out = 911;
  KI_error_set_hit_list(1, &far_out);
  int code = KI_crplsu(point, normal, &surface);
  if (code == far_out) {
    const double origin[3] = {0.0, 0.0, 0.0};
    double foot[3] = {0.0, 0.0, 0.0};
    int answer = 0;
    h635(origin, normal, point, normal, &answer, foot);
    if (answer == 3) vm::copy(origin, foot);
    code = KI_crplsu(foot, normal, &surface);
  }
  if (code) ERROR_raise(__FILE__, __LINE__, code, "The plane of a body section could not be made");
  return surface;
}

// B-curve data (part units) of a kernel curve; null when it has none.
Vorn::BCurveData IntsecDataOf(int kernel_curve) {
  const Vorn::CurveRecord c(evcrvu(static_cast<tag_t>(kernel_curve)));
  if (!c) return Vorn::BCurveData();
  int error = 0;
  return Vorn::BCurveData(em0960(c.get(), 1, &error));
}

// The data moved by a transform of kernel space: homogeneous poles w p go to
// A (w p) + w t.
void IntsecMoveData(BCURVE_DATA* d, const vm::Placement& transform) {
  for (int i = 0; i < d->num_poles; ++i) {
    double* pole = d->poles + 4 * i;
    const double w = pole[3];
    double p[3] = {pole[0] * pxsfac[0], pole[1] * pxsfac[0], pole[2] * pxsfac[0]}, out[3];
    if (w != 0.0)
      for (double& v : p) v /= w;
    transform.apply_point(p, out);
    for (int k = 0; k < 3; ++k) pole[k] = out[k] * pxsfac[1] * w;
  }
}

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
                         double kv_tol, std::vector<std::pair<int, Vorn::BCurveData>>* out) {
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
    Vorn::BCurveData data;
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
    if (Vorn::BCurveData d = IntsecDataOf(bounded)) cuts.push_back({face, std::move(d)});
    Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &bounded); });
  }
  std::stable_sort(cuts.data(), cuts.data() + cuts.size(), [](const Cut& a, const Cut& b) { return a.face < b.face; });
  for (Cut& c : cuts) out->emplace_back(c.face, std::move(c.data));
  return true;
}


// One cut of a body: each section curve's data and the solid entity of the
// face it lies on (0 when none). The faces the plane meets are cut as one
// sheet where they can be, else one by one, inside a kernel mark that is
// rolled back; the body stays as it was.
struct IntsecBodyCut {
  std::vector<Vorn::BCurveData> data;
  std::vector<tag_t> faces;
};

IntsecBodyCut IntsecCutBody(int body, const double point[3], const double normal[3], double kv_tol,
                            const vm::Placement* transform, const vm::Placement* inverse) {
  IntsecBodyCut cut;
  double p[3], n[3];
  vm::copy(point, p);
  vm::copy(normal, n);
  if (inverse) {
    inverse->apply_point(point, p);
    inverse->apply_vector(normal, n);
  }
  int n_faces = 0;
  Vorn::PoolArray<int> faces;
  VX_BODY_ask_faces(body, &n_faces, faces.out());
  const double length = std::sqrt(vm::dot(n, n));
  const double unit[3] = {n[0] / length, n[1] / length, n[2] / length};
  std::vector<int> met;
  for (int i = 0; i < n_faces; ++i)
    if (intsec_plane_may_meet(faces[i], p, unit, kv_tol)) met.push_back(faces[i]);
  std::vector<std::pair<int, Vorn::BCurveData>> pieces;
  {
    IntsecMark mark("INTSEC_body_plane");
    Vorn::ScratchEntity surface(IntsecPlaneSurface(p, n));
    const bool together = intsec_cut_together(surface.get(), met, p, unit, kv_tol, &pieces);
    for (size_t i = 0; i < met.size() && !together; ++i) {
      int n_points = 0, points = 0, n_results = 0, results = 0, kinds = 0;
      if (KI_insufa(surface.get(), met[i], 0, nullptr, nullptr, &n_points, &points, &n_results, &results,
                    &kinds) != 0)
        continue;
      std::vector<int> curves(n_results > 0 ? n_results : 0);
      if (n_results > 0) KI_gttgli(results, 1, n_results, curves.data());
      Vorn::ScratchEntities held;
      for (int c : curves) held.add(c);
      for (int list : {points, results, kinds})
        if (list) KI_delist(list);
      for (int c : curves)
        if (Vorn::BCurveData d = IntsecDataOf(c)) pieces.emplace_back(static_cast<int>(i), std::move(d));
    }
  }
  for (auto& [face, data] : pieces) {
    if (transform) IntsecMoveData(data.get(), *transform);
    cut.faces.push_back(pxlook(met[face]));
    cut.data.push_back(std::move(data));
  }
  return cut;
}

// Curve entities of the cut's data through the output of kernel curves
// (limits mode 0, the tolerance); the made curves in order.
void IntsecOutput(IntsecBodyCut& cut, const std::vector<size_t>& which, double tol, IntsecMadeCurves* made) {
  if (which.empty()) return;
  Vorn::ScratchEntities kernel;
  int n = 0;
  const IntsecKernelList held(KI_list_tag_c);
  const int list = held.get();
  for (size_t i : which) {
    int curve = 0;
    const int code = kfp_bcurve_to_kernel(cut.data[i].get(), &curve);
    kernel.add(curve);
    if (code != 0 || !curve) continue;
    KI_pttgli(list, 0, 1, &curve);
    ++n;
  }
  // The set's curves go to the holder however the output ends, so that an
  // error part way leaves none.
  struct Collected {
    Vorn::TagSetHolder set;
    IntsecMadeCurves* made;
    ~Collected() {
      int size = 0;
      Vorn::PoolArray<tag_t> flat;
      OM_flatten_tag_set(set.get(), &size, flat.out());
      for (int i = 0; i < size; ++i) made->add(flat[i]);
    }
  } collected{Vorn::TagSetHolder(), made};
  int count = 0;
  INTSEC_output_curves(n, list, tol, 0, nullptr, nullptr, nullptr, collected.set.get(), &count);
}

}  // namespace

extern "C" {

int INTSEC_body_plane(int filter, int body, const double point[3], const double normal[3],
                      const Vorn::Math::Placement* transform, const Vorn::Math::Placement* inverse, double kv_tol,
                      double tol, int join_type, Vorn::OM::Set* set, int* count) {
  *count = 0;
  if (!set || !point || !normal) return 1;
  if (!(vm::dot(normal, normal) > 0.0)) return 1;
  int n_faces = 0;
  Vorn::PoolArray<int> faces;
  if (VX_BODY_ask_faces(body, &n_faces, faces.out()) != 0 || n_faces < 1) return 1;
  IntsecBodyCut cut = IntsecCutBody(body, point, normal, kv_tol, transform, inverse);
  std::vector<size_t> which;
  for (size_t i = 0; i < cut.data.size(); ++i)
    if (!filter || cut.faces[i]) which.push_back(i);
  IntsecMadeCurves made;
  IntsecOutput(cut, which, tol, &made);
  std::vector<tag_t> out = made.curves();
  IntsecMadeCurves joined;
  if (join_type >= 1 && join_type <= 3 && !out.empty()) {
    const double tolerances[2] = {tol, srfc1[1]};
    int n_joined = 0;
    Vorn::PoolArray<tag_t> curves;
    CRV_JOIN_auto_join_curves(static_cast<int>(out.size()), out.data(), join_type, tolerances, &n_joined,
                              curves.out());
    for (int i = 0; i < n_joined; ++i) joined.add(curves[i]);
    if (n_joined > 0) {
      IntsecRetireJoined(out);
      made.release();
      out = joined.curves();
    }
  }
  for (tag_t t : out) OM_insert_into_tag_set(set, t);
  *count = static_cast<int>(out.size());
  joined.release();
  made.release();
  return 0;
}

}  // extern "C"

namespace {

// Start, end and middle of a curve; false when it cannot be evaluated.
bool intsec_ends_of(int curve, double start[3], double end[3], double middle[3]) {
  const Vorn::CurveRecord c(evcrvu(static_cast<tag_t>(curve)));
  double limits[2] = {0, 0};
  if (!c || EVC_ask_curve_limits(c.get(), limits) != 0) return false;
  return evcrve(c.get(), 0, limits[0], start) == 0 && evcrve(c.get(), 0, limits[1], end) == 0 &&
         evcrve(c.get(), 0, 0.5 * (limits[0] + limits[1]), middle) == 0;
}

bool intsec_coincide(const double a[3], const double b[3]) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz <= 1e-20;
}

}  // namespace

extern "C" int INTSEC_same_curve(int curve_a, int curve_b, int* same) {
  *same = 0;
  double sa[3], ea[3], ma[3], sb[3], eb[3], mb[3];
  if (!intsec_ends_of(curve_a, sa, ea, ma) || !intsec_ends_of(curve_b, sb, eb, mb)) return 0;
  if (!intsec_coincide(ma, mb)) return 0;
  if (intsec_coincide(sa, sb) && intsec_coincide(ea, eb)) {
    *same = 1;
  } else if (intsec_coincide(sa, eb) && intsec_coincide(ea, sb)) {
    *same = 1;
    return CURVE_reverse(static_cast<tag_t>(curve_b));
  }
  return 0;
}

void INTSEC_body_faces_plane(INTSEC_data_s* data, int body, int plane_number, const double point[3],
                             const double normal[3], const Vorn::Math::Placement* transform,
                             const Vorn::Math::Placement* inverse, double kv_tol, double tol, int* result_number) {
  (void)tol;
  IntsecBodyCut cut = IntsecCutBody(body, point, normal, kv_tol, transform, inverse);
  const double origin[3] = {point[0] * pxsfac[1], point[1] * pxsfac[1], point[2] * pxsfac[1]};
  IntsecMadeCurves made;
  std::vector<PS_result_t> records;
  for (size_t i = 0; i < cut.data.size(); ++i) {
    const tag_t curve = k0990c(cut.data[i].get());
    if (!curve) continue;
    made.add(curve);
    records.push_back(PS_result_t{*result_number + static_cast<int>(records.size()) + 1, cut.faces[i],
                                  PS_result_curve, plane_number, curve,
                                  {origin[0], origin[1], origin[2], origin[0], origin[1], origin[2]}});
  }
  for (const PS_result_t& r : records)
    if (const int code = ps019(data->result_list, &r))
      ERROR_raise(__FILE__, __LINE__, code, "A section result could not be written");
  *result_number += static_cast<int>(records.size());
  made.release();
}

void INTSEC_bodies_planes(INTSEC_data_s* data, int result_number, int* object_count, int* added) {
  *added = 0;
  // The planes, origin and normal each.
  std::vector<double> planes;
  wf243(data->plane_list);
  for (int i = 0; i < data->num_plane_records; ++i) {
    double record[12];
    if (wf213(data->plane_list, 12, record) != 0) break;
    if (!data->associative && CONTEXT_ask_in_context() && CONTEXT_ask_work_occ() && data->in_occurrence) {
      CONTEXT_adjust_point(3, record, 4, record);
      CONTEXT_adjust_vector(3, record + 9, 4, record + 9);
    }
    for (int k : {0, 1, 2, 9, 10, 11}) planes.push_back(record[k]);
  }
  const int n_planes = static_cast<int>(planes.size() / 6);
  std::vector<tag_t> objects, bodies;
  wf243(data->object_list);
  for (int i = 0; i < *object_count; ++i) {
    tag_t object = 0;
    if (wf215(data->object_list, 1, &object) != 0) break;
    objects.push_back(object);
  }
  // In a plain run a sheet body gives way to its faces, which the face step
  // cuts: the first takes the body's slot, the others follow the objects.
  const size_t visited = objects.size();
  bool exploded = false;
  for (size_t i = 0; i < visited; ++i) {
    const tag_t object = objects[i];
    if (RM_ask_entity_type(object) != RM_type_solid || !ES_solid_is_a_body(object)) continue;
    if (!data->associative && PX_body_ask_type(object) == PX_body_type_sheet) {
      int n_faces = 0;
      Vorn::PoolArray<tag_t> faces;
      if (const int code = PX_body_ask_faces_sm(object, &n_faces, faces.out()))
        ERROR_raise(__FILE__, __LINE__, code, "The faces of a sheet body could not be had");
      if (n_faces > 0) {
        objects[i] = faces[0];
        for (int k = 1; k < n_faces; ++k) objects.push_back(faces[k]);
        exploded = true;
        continue;
      }
    }
    bodies.push_back(object);
  }
  if (exploded) {
    wf243(data->object_list);
    for (tag_t object : objects) {
      const int value = static_cast<int>(object);
      if (const int code = wf222(data->object_list, 1, &value))
        ERROR_raise(__FILE__, __LINE__, code, "An object could not be written");
    }
    *object_count = static_cast<int>(objects.size());
  }
  double to_part = 1.0, to_kernel = 1.0;
  PART_ask_kv_scale_factors(PART_ask_part_of_object(bodies.empty() ? 0 : bodies[0]), &to_part, &to_kernel);
  int number = result_number;
  for (tag_t object : bodies) {
    const int body = static_cast<int>(ES_solid_ask_kernvex_tag(object));
    if (!body) continue;
    PART_ask_kv_scale_factors(PART_ask_part_of_object(object), &to_part, &to_kernel);
    for (int i = 0; i < n_planes; ++i) {
      const double* origin = &planes[6 * i];
      const double* normal = origin + 3;
      const double at[3] = {origin[0] * to_kernel, origin[1] * to_kernel, origin[2] * to_kernel};
      if (data->associative && data->join_type == 0) {
        INTSEC_body_faces_plane(data, body, i + 1, at, normal, nullptr, nullptr, data->tol * to_kernel, data->tol,
                                &number);
        continue;
      }
      Vorn::TagSetHolder set;
      int made = 0;
      INTSEC_body_plane(data->associative, body, at, normal, nullptr, nullptr, data->tol * to_kernel, data->tol,
                        data->join_type, set.get(), &made);
      int size = 0;
      Vorn::PoolArray<tag_t> curves;
      OM_flatten_tag_set(set.get(), &size, curves.out());
      for (int k = 0; k < size; ++k) {
        const PS_result_t r{++number, object, PS_result_curve, i + 1, curves[k],
                            {origin[0], origin[1], origin[2], origin[0], origin[1], origin[2]}};
        if (const int code = ps019(data->result_list, &r))
          ERROR_raise(__FILE__, __LINE__, code, "A section result could not be written");
      }
    }
  }
  *added = number - result_number;
}

void IntsecJoinFaceResults(INTSEC_data_s* data, int from, int first_number, int* added) {
  if (data->associative || data->join_type < 1 || data->join_type > 3 || *added < 2) return;
  if (const int code = wf241(data->result_list, from))
    ERROR_raise(__FILE__, __LINE__, code, "The section results could not be read");
  std::vector<PS_result_t> rows(static_cast<size_t>(*added));
  for (PS_result_t& r : rows)
    if (const int code = ps018(data->result_list, &r))
      ERROR_raise(__FILE__, __LINE__, code, "The section results could not be read");
  std::vector<int> planes;
  for (const PS_result_t& r : rows)
    if (std::find(planes.begin(), planes.end(), r.plane) == planes.end()) planes.push_back(r.plane);
  std::vector<PS_result_t> out;
  IntsecMadeCurves joined;
  std::vector<tag_t> taken;
  const double tolerances[2] = {data->tol, srfc1[1]};
  for (int plane : planes) {
    std::vector<PS_result_t> own;
    std::vector<tag_t> curves;
    for (const PS_result_t& r : rows)
      if (r.plane == plane) {
        own.push_back(r);
        if (r.kind == PS_result_curve) curves.push_back(r.result);
      }
    int n_joined = 0;
    Vorn::PoolArray<tag_t> made;
    if (curves.size() > 1)
      CRV_JOIN_auto_join_curves(static_cast<int>(curves.size()), curves.data(), data->join_type, tolerances,
                                &n_joined, made.out());
    if (n_joined <= 0) {
      for (const PS_result_t& r : own) out.push_back(r);
      continue;
    }
    for (int j = 0; j < n_joined; ++j) {
      joined.add(made[j]);
      PS_result_t r = own.front();
      r.result = made[j];
      out.push_back(r);
    }
    for (const PS_result_t& r : own)
      if (r.kind != PS_result_curve) out.push_back(r);
    for (tag_t t : curves) taken.push_back(t);
  }
  if (taken.empty()) return;
  if (const int code = wf241(data->result_list, from))
    ERROR_raise(__FILE__, __LINE__, code, "The section results could not be written");
  int number = first_number;
  for (PS_result_t& r : out) {
    r.number = ++number;
    if (const int code = ps019(data->result_list, &r))
      ERROR_raise(__FILE__, __LINE__, code, "A section result could not be written");
  }
  // The joined curves stand in the run's result tags for those taken.
  IntsecRetireJoined(taken);
  std::vector<tag_t> tags;
  for (tag_t t : data->result_tags)
    if (std::find(taken.begin(), taken.end(), t) == taken.end()) tags.push_back(t);
  for (tag_t t : joined.release()) tags.push_back(t);
  data->result_tags.assign(tags.begin(), tags.end());
  *added = static_cast<int>(out.size());
}

// --- small curve helpers -------------------------------------------------------

void INTSEC_ask_curve_limits(const OZ_CURVE_struct_s* curve, double* start, double* end) {
  double limits[2] = {0.0, 0.0};
  EVC_ask_curve_limits(curve, limits);
  *start = limits[0];
  *end = limits[1];
}

logical INTSEC_curve_is_open(tag_t curve, double start[3], double end[3], double t) {
  const Vorn::CurveRecord record(evcrvu(curve));
  if (!record) return false;
  double s = 0.0, e = 0.0, d[6];
  INTSEC_ask_curve_limits(record.get(), &s, &e);
  evcrve(record.get(), 0, s, d);
  vm::copy(d, start);
  evcrve(record.get(), 0, e, d);
  vm::copy(d, end);
  double gap[3];
  vm::difference(end, start, gap);
  return vm::dot(gap, gap) > t * t;
}

logical INTSEC_curve_mid_point(tag_t curve, double point[3]) {
  const Vorn::CurveRecord record(evcrvu(curve));
  if (!record) return false;
  double s = 0.0, e = 0.0, d[6];
  INTSEC_ask_curve_limits(record.get(), &s, &e);
  evcrve(record.get(), 0, 0.5 * (s + e), d);
  vm::copy(d, point);
  return true;
}

tag_t INTSEC_polyline_from_curve(tag_t curve) {
  if (RM_ask_entity_type(curve) != RM_type_spline) return curve;
  const Vorn::CurveRecord record(evcrvu(curve));
  if (!record) return curve;
  int error = 0;
  const Vorn::BCurveData data(em0960(record.get(), 1, &error));
  if (!data) return curve;
  const BCURVE_DATA* d = data.get();
  std::vector<double> at;
  for (int i = d->order - 1; i <= d->num_poles; ++i) {
    const double k = d->knots[i];
    if (at.empty() || k > at.back() + 1e-10) at.push_back(k);
  }
  const int n = static_cast<int>(at.size());
  if (n < 2) return curve;
  // Points on the curve at its distinct knots, through the curve record's
  // own parameters.
  double limits[2] = {0.0, 0.0};
  EVC_ask_curve_limits(record.get(), limits);
  const double k0 = at.front(), k1 = at.back();
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * (n + 2)));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  for (int i = 0; i < n; ++i) {
    const double u = k1 > k0 ? (at[i] - k0) / (k1 - k0) : 0.0;
    double p[6];
    evcrve(record.get(), 0, limits[0] + u * (limits[1] - limits[0]), p);
    for (int k = 0; k < 3; ++k) poles[4 * i + k] = p[k];
    poles[4 * i + 3] = 1.0;
    knots[i + 1] = static_cast<double>(i);
  }
  knots[0] = 0.0;
  knots[n + 1] = static_cast<double>(n - 1);
  const Vorn::BCurveData polyline(BCEV_from_nurb(2, n, knots, poles));
  if (!polyline) return curve;
  const tag_t made = k0990c(polyline.get());
  return made ? made : curve;
}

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
#include "tessel/facet.h"
#include "tessel/facet_section.h"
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

using IntsecRecord = Vorn::BCurveData;
using IntsecData = std::vector<IntsecRecord>;

// Curve entities made so far: deleted when the section fails without an
// undo mark to take them back.
struct IntsecSectionCurves {
  std::vector<tag_t> tags;
  bool keep = false;
  ~IntsecSectionCurves() {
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

}  // namespace

// The recipe of a precise section curve: its main faces (the edge's), and
// for an open curve the faces at its start and end vertices that are not
// main ones, as the part faces the copy's faces came from. Only a smart
// object curve can hold a recipe: the section's curves are plain entities,
// so the sets are reported (debug flag) and nothing is attached.
static void getCurveRecipe(int edge, int copy, tag_t curve, tag_t part_occurrence, int attdef) {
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

namespace {

// The section of one body: mode 0 curve tags, 1 curve tags (recipe mode),
// 2 product curve records.
void intsec_section_body(tag_t body, int mode, const double plane[6], double tolerance, bool with_undo, int* count,
                         tag_t** tags, OZ_CURVE_struct_s** records) {
  *count = 0;
  if (tags) *tags = nullptr;
  if (records) *records = nullptr;
  IntsecSectionMark mark(with_undo, "section body");
  IntsecSectionCurves made;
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

// The recipes of a faceted body's section curves: each curve's face, and
// the faces of the open curves its ends meet within the tolerance, must be
// loaded; the curves go to the output array in order. A recipe is kept only
// by a curve that is a smart object, which these curves are not.
static void INTSEC_set_facet_curve_recipes(const std::vector<tag_t>& curves, const std::vector<tag_t>& faces,
                                           double tolerance, tag_t* out) {
  const int n = static_cast<int>(curves.size());
  std::vector<tag_t> starts(curves.size()), ends(curves.size());
  INTSEC_find_facet_curve_neighbours(n, curves.data(), faces.data(), tolerance, starts.data(), ends.data());
  for (size_t i = 0; i < curves.size(); ++i) {
    const tag_t used[3] = {faces[i], starts[i], ends[i]};
    for (tag_t f : used)
      if (f != 0 && OM_is_stub(TAG_ask_pointer_of_tag(f)))
        ERROR_raise(__FILE__, __LINE__, INTSEC_ERR_solid_not_loaded,
                    "The solid needed to perform this operation was not loaded");
    out[i] = curves[i];
  }
}

void INTSEC_section_facet_body_by_plane(tag_t body, logical undo, const double plane[6],
                                        const Vorn::Facet::SectioningOptions* given, int* count, tag_t** curves) {
  *count = 0;
  *curves = nullptr;
  IntsecSectionMark mark(undo != 0, "section faceted body");
  IntsecSectionCurves made;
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
    // The array is freed if a recipe's face is not loaded.
    Vorn::PoolArray<tag_t> out(static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n)));
    INTSEC_set_facet_curve_recipes(made.tags, faces, tolerance, out.get());
    *curves = out.release();
  } else if (n > 0) {
    *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n));
    for (int i = 0; i < n; ++i) (*curves)[i] = made.tags[static_cast<size_t>(i)];
  }
  *count = n;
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

// The faceted bodies among the run's objects, each plane's curves of all of
// them gathered and (with a join type) joined into polylines, written to
// "CSDATA" under the body they came from (a joined curve under the first
// body cut).
void INTSEC_faceted_bodies(INTSEC_data_s* data, int result_number, int object_count, int* faceted_met, int* added) {
  *faceted_met = 0;
  *added = 0;
  std::vector<tag_t> faceted;
  wf243(data->object_list);
  for (int i = 0; i < object_count; ++i) {
    tag_t object = 0;
    if (wf215(data->object_list, 1, &object) != 0) break;
    if (RM_ask_entity_type(object) == RM_type_facet) faceted.push_back(object);
  }
  if (faceted.empty()) return;
  *faceted_met = static_cast<int>(faceted.size());
  std::vector<double> planes;
  wf243(data->plane_list);
  for (int i = 0; i < data->num_plane_records; ++i) {
    double record[12];
    if (wf213(data->plane_list, 12, record) != 0) break;
    for (int k : {0, 1, 2, 9, 10, 11}) planes.push_back(record[k]);
  }
  int number = result_number;
  for (size_t i = 0; i < planes.size() / 6; ++i) {
    const double* plane = &planes[6 * i];
    IntsecMadeCurves made;
    std::vector<tag_t> gathered, bodies;
    for (tag_t body : faceted) {
      int n = 0;
      Vorn::PoolArray<tag_t> curves;
      INTSEC_plane_facet_body(body, plane, nullptr, &n, curves.out());
      for (int k = 0; k < n; ++k) {
        made.add(curves[k]);
        gathered.push_back(curves[k]);
        bodies.push_back(body);
      }
    }
    std::vector<tag_t> out = gathered;
    if (data->join_type != 0 && gathered.size() > 1) {
      const double tolerances[2] = {data->tol, 90.0};
      int n_joined = 0;
      Vorn::PoolArray<tag_t> joined;
      CRV_JOIN_auto_join_curves(static_cast<int>(gathered.size()), gathered.data(), 2, tolerances, &n_joined,
                                joined.out());
      if (n_joined > 0) {
        IntsecMadeCurves polylines;
        out.clear();
        for (int j = 0; j < n_joined; ++j) {
          polylines.add(joined[j]);
          const tag_t polyline = INTSEC_polyline_from_curve(joined[j]);
          if (polyline != joined[j]) {
            polylines.add(polyline);
            UPDATE_log_entity_to_delete(joined[j]);
          }
          out.push_back(polyline);
        }
        // The gathered curves sleep until the update ends.
        for (tag_t t : made.release()) {
          RM_set_sleep_state(t, true);
          UPDATE_log_entity_to_delete(t);
        }
        bodies.assign(out.size(), faceted.front());
        polylines.release();
        for (tag_t t : out) made.add(t);
      }
    }
    for (size_t k = 0; k < out.size(); ++k) {
      const PS_result_t r{++number, bodies[k], PS_result_curve, static_cast<int>(i) + 1, out[k],
                          {plane[0], plane[1], plane[2], plane[0], plane[1], plane[2]}};
      if (const int code = ps019(data->result_list, &r))
        ERROR_raise(__FILE__, __LINE__, code, "A section result could not be written");
    }
    made.release();
  }
  *added = number - result_number;
}
