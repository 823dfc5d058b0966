// Plane sections of solid bodies: the plane imprinted on the body under a
// kernel mark that is rolled back, the new edges' curves made part curves.

#include "curves/derived/section/intsec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "curves/derived/join/crv_join.h"
#include "curves/derived/section/intsec_body_curves.h"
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
#include "reckon/polyline.h"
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

using intsec_body::IntsecMadeCurves;
using intsec_body::IntsecRetireJoined;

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


// The cut in closed form when every face met is a plane bounded by straight
// edges and no edge end lies on the plane: on each face the line of the two
// planes between the points where it crosses the face's edges, taken in pairs
// along the line. The line runs along the face surface's normal x the plane's
// normal, its parameter the length from the foot of the mid-point of the two
// planes' locations (kernel units), as the kernel's cut of two planes gives it. False, with nothing
// given, for any other faces or a kernel failure.
bool intsec_cut_planar(int surface, const std::vector<int>& met, const double point[3], const double unit[3],
                       double kv_tol, std::vector<std::pair<int, Vorn::BCurveData>>* out) {
  const double margin = std::max(kv_tol, 0.0) + 1e-6;
  VX_PLANE_sf_s tool{};
  if (Vorn::Error::KernelCode([&] { return VX_PLANE_ask(surface, &tool); }) != 0) return false;
  const VX_VECTOR_s& at = tool.basis_set.location;
  std::vector<std::pair<int, Vorn::BCurveData>> cuts;
  std::vector<std::pair<double, std::array<double, 3>>> crossings;
  for (int i = 0; i < static_cast<int>(met.size()); ++i) {
    int surf = 0, cls = 0;
    VX_PLANE_sf_s plane{};
    if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_surf(met[i], &surf); }) != 0 ||
        Vorn::Error::KernelCode([&] { return VX_ENTITY_ask_class(surf, &cls); }) != 0 || cls != VX_CLASS_plane ||
        Vorn::Error::KernelCode([&] { return VX_PLANE_ask(surf, &plane); }) != 0)
      return false;
    const double normal[3] = {plane.basis_set.axis.x, plane.basis_set.axis.y, plane.basis_set.axis.z};
    double along[3];
    vm::cross(normal, unit, along);
    const double size = std::sqrt(vm::dot(along, along));
    if (!(size > 1e-9)) return false;
    for (double& a : along) a /= size;
    const VX_VECTOR_s& own = plane.basis_set.location;
    const double origin[3] = {0.5 * (at.x + own.x), 0.5 * (at.y + own.y), 0.5 * (at.z + own.z)};
    int n_edges = 0, *edges = nullptr;
    if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_edges(met[i], &n_edges, &edges); }) != 0) return false;
    Vorn::PoolArray<int> held(edges);
    crossings.clear();
    for (int e = 0; e < n_edges; ++e) {
      int curve = 0, edge_class = 0;
      VX_VECTOR_s ends[2];
      VX_INTERVAL_s interval{0, 0};
      logical edge_sense = true;
      if (Vorn::Error::KernelCode([&] {
            return VX_EDGE_ask_geometry(edges[e], true, &curve, &edge_class, ends, &interval, &edge_sense);
          }) != 0 ||
          !curve || edge_class != VX_CLASS_line)
        return false;
      double side[2];
      for (int k = 0; k < 2; ++k) {
        side[k] = (ends[k].x - point[0]) * unit[0] + (ends[k].y - point[1]) * unit[1] + (ends[k].z - point[2]) * unit[2];
        if (std::fabs(side[k]) <= margin) return false;
      }
      if ((side[0] < 0.0) == (side[1] < 0.0)) continue;
      const double f = side[0] / (side[0] - side[1]);
      const std::array<double, 3> x{ends[0].x + f * (ends[1].x - ends[0].x), ends[0].y + f * (ends[1].y - ends[0].y),
                                    ends[0].z + f * (ends[1].z - ends[0].z)};
      crossings.emplace_back(
          (x[0] - origin[0]) * along[0] + (x[1] - origin[1]) * along[1] + (x[2] - origin[2]) * along[2], x);
    }
    if (crossings.size() % 2 != 0) return false;
    std::sort(crossings.begin(), crossings.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      double ends[6];
      for (int j = 0; j < 3; ++j) {
        ends[j] = crossings[k].second[j] * pxsfac[1];
        ends[3 + j] = crossings[k + 1].second[j] * pxsfac[1];
      }
      Vorn::BCurveData d(BC_from_polyline(2, ends));
      if (!d) return false;
      d.get()->knots[0] = d.get()->knots[1] = crossings[k].first;
      d.get()->knots[2] = d.get()->knots[3] = crossings[k + 1].first;
      cuts.emplace_back(i, std::move(d));
    }
  }
  for (auto& c : cuts) out->push_back(std::move(c));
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
    const bool together = intsec_cut_planar(surface.get(), met, p, unit, kv_tol, &pieces) ||
                          intsec_cut_together(surface.get(), met, p, unit, kv_tol, &pieces);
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
