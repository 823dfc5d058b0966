// Intersection curves of face, body and plane sets: every member of the
// first set against every member of the second, through the kernel or, for
// two planes, analytically. The kernel work of one pair runs inside a kernel
// mark that is gone back to, so the imprinted bodies are as they were; the
// fitted curves are kept as data through the roll-back and become curve
// entities of the part afterwards.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "curves/fit/curve_fitter_factories.h"
#include "curves/derived/intersection/icurves_internal.h"
#include "curves/derived/intersection/icurves_data.h"
#include "curves/fit/vx_curve_fitter.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/curve_entity.h"
#include "featureapp/optimize_curve_data.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/owned.h"
#include "ledger/ki.h"
#include "ledger/ki_imprint.h"
#include "ledger/tool_bodies.h"
#include "ledger/undo.h"
#include "numerics/plane_meet.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint.h"
#include "vxengine/vx_owners.h"
#include "vxplus/algorithm_version.h"

namespace icurves {

namespace {

constexpr int kKernelBase = 820000;
constexpr int kFaceRoadVersion = 8000;  // from this algorithm version faces go through the face-face road

using CurveData = Vorn::BCurveData;

// Place of the tag among the tags, -1 when absent.
int index_of(const std::vector<int>& tags, int tag) {
  for (size_t i = 0; i < tags.size(); ++i)
    if (tags[i] == tag) return static_cast<int>(i);
  return -1;
}

// Raises a kernel failure the way the host's handler does.
[[noreturn]] void raise_kernel(int code, const char* where) {
  ERROR_raise(__FILE__, __LINE__, kKernelBase + code, "%s: kernel error %d", where, code);
}

// Runs a kernel call and raises its failure.
template <class Call>
void kernel(const char* where, Call&& call) {
  const int code = Vorn::Error::KernelCode(std::forward<Call>(call));
  if (code != 0) raise_kernel(code, where);
}

// The imprint failures callers are told of by their own codes; a plane that
// misses the body is reported and the road goes on with nothing. Other
// failures are raised as they are.
void map_imprint_failure(int code, const char* where) {
  const bool mapped =
      code == VX_ERROR_target_is_tool || code == VX_ERROR_imprint_failed || code == VX_ERROR_no_intersection;
  if (mapped) Vorn::Error::report_code(kKernelBase + code, __FILE__, __LINE__, 0);
  switch (code) {
    case VX_ERROR_target_is_tool:
      ERROR_raise(__FILE__, __LINE__, ICURVES_ERR_same_body, "target body cannot also be a tool body");
    case VX_ERROR_imprint_failed:
      ERROR_raise(__FILE__, __LINE__, ICURVES_ERR_cannot_imprint, "Unable to imprint the selected objects");
    case VX_ERROR_no_intersection:
      return;
    default:
      raise_kernel(code, where);
  }
}

// A result record the kernel fills, freed with its own function at scope exit.
template <class R, void (*Free)(R*)>
struct KernelResult {
  R r{};
  KernelResult() = default;
  KernelResult(const KernelResult&) = delete;
  KernelResult& operator=(const KernelResult&) = delete;
  ~KernelResult() { Free(&r); }
};
using Tracking = KernelResult<VX_TOPOL_track_r_s, VX_TOPOL_track_r_f>;
using Imprint = KernelResult<VX_imprint_r_s, VX_imprint_r_f>;

// Kernel tag lists of a step, deleted at its end.
struct KernelLists {
  std::vector<int> lists;
  KernelLists() = default;
  KernelLists(const KernelLists&) = delete;
  KernelLists& operator=(const KernelLists&) = delete;
  ~KernelLists() {
    for (int l : lists) KI_delist(l);
  }
  int make(const std::vector<int>& tags, const char* where) {
    int list = 0;
    kernel(where, [&] { return KI_crlist(10003, &list); });
    lists.push_back(list);
    if (!tags.empty())
      kernel(where, [&] { return KI_pttgli(list, 1, static_cast<int>(tags.size()), tags.data()); });
    return list;
  }
  std::vector<int> read(int list, int n, const char* where) const {
    std::vector<int> tags(n > 0 ? n : 0);
    if (n > 0) kernel(where, [&] { return KI_gttgli(list, 1, n, tags.data()); });
    return tags;
  }
};

// The edges of the last imprint's report along which the inputs touch;
// the report is cleared. With body set, only the edges of that body.
std::vector<int> reported_edges(int body, const char* where) {
  int report = 0;
  kernel(where, [&] { return VX_REPORT_find(VX_REPORT_imprint_name, &report); });
  VX_REPORT_r_s items{};
  kernel(where, [&] { return VX_REPORT_ask(report, &items); });
  std::vector<int> edges;
  for (int i = 0; i < items.n_items; ++i) {
    if (items.items[i].kind != VX_REPORT_item_touching_c) continue;
    for (int k = 0; k < items.items[i].n_entities; ++k) {
      const int e = items.items[i].entities[k];
      if (e == 0) continue;
      int owner = 0;
      if (body != 0) {
        kernel(where, [&] { return VX_EDGE_ask_body(e, &owner); });
        if (owner != body) continue;
      }
      edges.push_back(e);
    }
  }
  VX_REPORT_r_f(&items);
  kernel(where, [&] { return VX_REPORT_clear(report); });
  return edges;
}

// The face reference of the edge's first face (kernel order) that has one.
Vorn::CM_reference* face_ref_of_edge(int edge, const char* where) {
  int n = 0;
  Vorn::PoolArray<int> faces;
  kernel(where, [&] { return VX_EDGE_ask_faces(edge, &n, faces.out()); });
  for (int i = 0; i < n; ++i)
    if (Vorn::FACE_REFERENCE* f = FREF_find_fref_of_face(faces.get()[i])) return f;
  return nullptr;
}

// The label edges of one reference are ordered under: a face reference's
// face label, an edge reference's first record and label numbers.
FREF_face_label_s_t label_of(Vorn::CM_reference* ref, bool edge) {
  FREF_face_label_s_t label{nullptr, 0, 0};
  if (!ref) return label;
  if (edge) {
    EREF_edge_label_s_t e{};
    EREF_ask_edge_label_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(ref), &e);
    return FREF_face_label_s_t{e.frec1, e.a, e.b};
  }
  FREF_ask_face_label_of_fref(static_cast<Vorn::FACE_REFERENCE*>(ref), &label);
  return label;
}

struct Source {
  Vorn::CM_reference* ref = nullptr;
  bool edge = false;
};

// Orders the edges of every group with both references equal (two or more)
// under the label of the group's first reference, in the group's places.
// True when an edge moved.
bool order_groups(std::vector<int>& edges, const std::vector<Source>& refs1, const std::vector<Source>& refs2) {
  const size_t n = edges.size();
  std::vector<bool> done(n, false);
  bool moved = false;
  for (size_t i = 0; i < n; ++i) {
    if (done[i]) continue;
    std::vector<size_t> places;
    for (size_t j = i; j < n; ++j)
      if (!done[j] && refs1[j].ref == refs1[i].ref && refs2[j].ref == refs2[i].ref) {
        places.push_back(j);
        done[j] = true;
      }
    if (places.size() < 2) continue;
    std::vector<int> group;
    for (size_t p : places) group.push_back(edges[p]);
    const FREF_face_label_s_t label = label_of(refs1[i].ref, refs1[i].edge);
    ASSO_sort_ref_tags(static_cast<int>(group.size()), group.data(), &label);
    for (size_t k = 0; k < places.size(); ++k) {
      moved = moved || edges[places[k]] != group[k];
      edges[places[k]] = group[k];
    }
  }
  return moved;
}

// A fitted curve waiting for the kernel to go back to the mark.
struct Pending {
  CurveData data;
  Vorn::CM_reference* ref1 = nullptr;
  Vorn::CM_reference* ref2 = nullptr;
  bool reported = false;
};

// Fits the edges (kernel tolerance) with the intersection curve fitter and
// keeps their data; what raises says the road in its text.
std::vector<Pending> fit_edges(const std::vector<int>& edges, const std::vector<Vorn::CM_reference*>& refs1,
                               const std::vector<Vorn::CM_reference*>& refs2, const std::vector<int>& reported,
                               double kv_tolerance, const char* road) {
  std::unique_ptr<Vorn::ModlCurve::VxCurveFitter> fitter(
      Vorn::ModlCurve::IntersectCurveFitterFactory::GetFactory()->BuildCurveFitter());
  std::vector<Pending> out;
  for (size_t i = 0; i < edges.size(); ++i) {
    int status = 0;
    const int curve = fitter->ApproximateEdge(edges[i], kv_tolerance, status);
    CurveData data;
    if (curve != 0) {
      const Vorn::CurveRecord record(evcrvu(static_cast<tag_t>(curve)));
      int error = 0;
      if (record) data.reset(em0960(record.get(), 1, &error));
    }
    if (!data) ERROR_raise(__FILE__, __LINE__, ICURVES_ERR_fit_failed, "%s: Curve fitter failed", road);
    Pending p;
    p.data = std::move(data);
    p.ref1 = refs1[i];
    p.ref2 = refs2[i];
    p.reported = index_of(reported, edges[i]) >= 0;
    out.push_back(std::move(p));
  }
  return out;
}

// Curve entities of the pending data, in order.
Results materialise(std::vector<Pending>& pending, const Settings& settings) {
  Results out;
  for (Pending& p : pending) {
    const tag_t curve = BC_generate_eid(nullptr, p.data.get(), 0);
    p.data.reset();
    if (!curve) ERROR_raise(__FILE__, __LINE__, ICURVES_ERR_fit_failed, "icurves: curve entity refused");
    out.add(curve, p.ref1, p.ref2);
    if (p.reported && settings.report_set) OM_insert_into_tag_set(settings.report_set, curve);
  }
  return out;
}

std::vector<int> faces_of_body(int body, const char* where) {
  int n = 0;
  Vorn::PoolArray<int> faces;
  kernel(where, [&] { return VX_BODY_ask_faces(body, &n, faces.out()); });
  return std::vector<int>(faces.get(), faces.get() + n);
}

std::vector<int> edges_of_body(int body, const char* where) {
  int n = 0;
  Vorn::PoolArray<int> edges;
  kernel(where, [&] { return VX_BODY_ask_edges(body, &n, edges.out()); });
  return std::vector<int>(edges.get(), edges.get() + n);
}

int body_of_face(int face, const char* where) {
  int body = 0;
  kernel(where, [&] { return VX_FACE_ask_body(face, &body); });
  return body;
}

bool is_plane_type(int type) { return type == ICURVES_datum_planes || type == ICURVES_planes; }


}  // namespace

// --- the kernel mark ----------------------------------------------------------

KernelWorkMark::KernelWorkMark(const char* name) : m_name(name) {
  FR_KVMARK_can_move_ram_mark_to_disk(false);
  m_error = Vorn::Error::KernelCode([&] { return VX_MARK_create(&m_mark); });
  if (m_error != 0 || m_mark == 0) {
    m_mark = 0;
    FR_KVMARK_can_move_ram_mark_to_disk(true);
  }
}

KernelWorkMark::~KernelWorkMark() {
  if (m_mark == 0) return;
  // An error is passing: what fails here is reported and ends here.
  const Vorn::Error::CatchPolicy ends_here{Vorn::Error::passes_nothing};
  // A roll-back or removal the kernel refuses once is tried again.
  Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    if (Vorn::Error::KernelCode([&] { return VX_MARK_goto(m_mark); }) != 0) kernel(m_name, [&] { return VX_MARK_goto(m_mark); });
  }, ends_here);
  Vorn::Error::report_and_continue(
      __FILE__, __LINE__, [&] { kernel(m_name, [&] { return FR_KVMARK_delete_mark(m_mark); }); }, ends_here);
  FR_KVMARK_can_move_ram_mark_to_disk(true);
}

void KernelWorkMark::finish() {
  if (m_mark == 0) return;
  // A mark the kernel could not go back to stays held: the scope exit tries
  // once more while the failure passes.
  const int back = Vorn::Error::KernelCode([&] { return VX_MARK_goto(m_mark); });
  if (back != 0) raise_kernel(back, m_name);
  const int mark = m_mark;
  m_mark = 0;
  const int removed = Vorn::Error::KernelCode([&] { return FR_KVMARK_delete_mark(mark); });
  FR_KVMARK_can_move_ram_mark_to_disk(true);
  if (removed != 0) raise_kernel(removed, m_name);
}

// --- planes -------------------------------------------------------------------

void plane_of(tag_t plane, double point[3], double normal[3]) {
  if (DPLANE_is_dplane(plane) && DPLANE_ask_point(plane, point) == 0 && DPLANE_ask_direction(plane, normal) == 0)
    return;
  if (TAG_ask_pointer_of_tag_of_class(plane, Vorn::PLANEClassId) && PLANE_ask_point(plane, point) == 0 &&
      PLANE_ask_direction(plane, normal) == 0)
    return;
  // A member that is gone (a deleted datum plane) fails the road rather than
  // standing in as the plane x = 0; a live member of another class is that
  // plane.
  if (!TAG_ask_pointer_of_tag_checked(plane))
    ERROR_raise(__FILE__, __LINE__, ICURVES_ERR_no_usable_input, "icurves: plane %u is gone", plane);
  point[0] = point[1] = point[2] = 0.0;
  normal[0] = 1.0;
  normal[1] = normal[2] = 0.0;
}

Vorn::FACE_REFERENCE* plane_fref(tag_t plane) { return DPLANE_is_dplane(plane) ? FREF_ask_fref_of_dplane(plane) : nullptr; }

// --- roads --------------------------------------------------------------------

Results icurves_dplane_body(tag_t plane, int body, const Settings& settings) {
  static const char* const where = "icurves_dplane_body";
  Vorn::FACE_REFERENCE* fref = plane_fref(plane);
  std::vector<Pending> pending;
  {
    KernelWorkMark mark(where);
    if (!mark.is_set()) raise_kernel(mark.error(), where);
    double point[3], normal[3];
    plane_of(plane, point, normal);
    double kv_point[3];
    Vorn::Math::scale(point, pxsfac[0], kv_point);
    int surface = 0;
    kernel(where, [&] { return KI_crplsu(kv_point, normal, &surface); });
    const double tolerance = settings.use_tolerance_for_imprint ? settings.distance_tolerance * pxsfac[0] : 0.0;
    VX_BODY_imprint_plane_o_s options = VX_BODY_imprint_plane_o_m;
    if (std::fabs(tolerance) > 1e-10) {
      options.have_tolerance = true;
      options.tolerance = tolerance;
    }
    Tracking tracking;
    const int code = Vorn::Error::KernelCode([&] { return VX_BODY_imprint_plane_2(body, surface, &options, &tracking.r); });
    if (code != 0) {
      map_imprint_failure(code, where);
      mark.finish();
      return Results();
    }
    std::vector<int> edges;
    for (int i = 0; i < tracking.r.n_track_records; ++i) {
      const VX_TOPOL_track_s& t = tracking.r.track_records[i];
      for (int k = 0; k < t.n_product_topols; ++k) {
        const int e = t.product_topols[k];
        logical alive = false;
        int cls = 0;
        kernel(where, [&] { return VX_ENTITY_is(e, &alive); });
        if (alive) kernel(where, [&] { return VX_ENTITY_ask_class(e, &cls); });
        if (alive && cls == VX_CLASS_edge) edges.push_back(e);
      }
    }
    const std::vector<int> reported =
        AlgorithmVersionGet() >= kFaceRoadVersion ? reported_edges(0, where) : std::vector<int>();
    if (edges.size() > 1 && fref) {
      FREF_face_label_s_t label{};
      FREF_ask_face_label_of_fref(fref, &label);
      ASSO_sort_ref_tags(static_cast<int>(edges.size()), edges.data(), &label);
    }
    std::vector<Vorn::CM_reference*> refs1, refs2;
    for (int e : edges) {
      Vorn::CM_reference* face_ref = face_ref_of_edge(e, where);
      refs1.push_back(face_ref ? fref : nullptr);
      refs2.push_back(face_ref);
    }
    pending = fit_edges(edges, refs1, refs2, reported, settings.distance_tolerance * pxsfac[0], where);
    mark.finish();
  }
  return materialise(pending, settings);
}

Results icurves_face_face(const std::vector<int>& faces_1, const std::vector<int>& faces_2, const Settings& settings) {
  static const char* const where = "icurves_face_face";
  if (faces_1.empty() || faces_2.empty()) return Results();
  std::vector<Pending> pending;
  {
    KernelWorkMark mark(where);
    if (!mark.is_set()) raise_kernel(mark.error(), where);
    const int body_1 = body_of_face(faces_1[0], where), body_2 = body_of_face(faces_2[0], where);
    if (body_1 == body_2)
      ERROR_raise(__FILE__, __LINE__, ICURVES_ERR_same_body, "Error code %d from ICurvesFaceFace",
                  ICURVES_ERR_same_body);
    // The copy keeps the kernel order of the body's faces and edges: the
    // tool faces are the copy's faces in the places of set 2's faces.
    const std::vector<int> originals = faces_of_body(body_2, where);
    const std::vector<int> original_edges = edges_of_body(body_2, where);
    int copy = 0;
    kernel(where, [&] { return VX_ENTITY_copy(body_2, &copy); });
    Vorn::ScratchEntity copy_held(copy);
    kernel(where, [&] { return UNDO_CM_tool_body(body_1, copy); });
    const std::vector<int> copies = faces_of_body(copy, where);
    const std::vector<int> copy_edges = edges_of_body(copy, where);
    std::vector<int> tools;
    for (int f : faces_2) {
      const int at = index_of(originals, f);
      if (at < 0 || at >= static_cast<int>(copies.size()))
        raise_kernel(VX_ERROR_not_connected, where);
      tools.push_back(copies[at]);
    }
    const VX_FACE_imprint_faces_o_s options = VX_FACE_imprint_faces_o_m;
    Imprint result;
    Tracking tracking;
    kernel(where, [&] {
      return VX_FACE_imprint_faces_2(static_cast<int>(faces_1.size()), faces_1.data(), static_cast<int>(tools.size()),
                                     tools.data(), &options, &result.r, &tracking.r);
    });
    const std::vector<int> reported = reported_edges(body_1, where);
    std::vector<int> edges(result.r.target_edges, result.r.target_edges + result.r.n_target_edges);
    // The copy's entities stand for their originals in the references.
    auto source_of = [&](int entity) {
      Source s;
      int cls = 0;
      if (entity == 0) return s;
      kernel(where, [&] { return VX_ENTITY_ask_class(entity, &cls); });
      if (cls == VX_CLASS_face) {
        const int at = index_of(copies, entity);
        s.ref = FREF_find_fref_of_face(at >= 0 ? originals[at] : entity);
      } else if (cls == VX_CLASS_edge) {
        const int at = index_of(copy_edges, entity);
        s.ref = EREF_find_eref_of_edge(at >= 0 && at < static_cast<int>(original_edges.size()) ? original_edges[at]
                                                                                              : entity);
        s.edge = true;
      }
      return s;
    };
    std::vector<Source> s1(edges.size()), s2(edges.size());
    for (size_t k = 0; k < edges.size() && k < static_cast<size_t>(tracking.r.n_track_records); ++k) {
      const VX_TOPOL_track_s& t = tracking.r.track_records[k];
      if (t.n_product_topols != 1) continue;
      int owner = 0;
      kernel(where, [&] { return VX_EDGE_ask_body(t.product_topols[0], &owner); });
      if (owner != body_1) continue;
      if (t.n_original_topols > 0) s1[k] = source_of(t.original_topols[0]);
      if (t.n_original_topols > 1) s2[k] = source_of(t.original_topols[1]);
    }
    order_groups(edges, s1, s2);
    std::vector<Vorn::CM_reference*> refs1, refs2;
    for (size_t k = 0; k < edges.size(); ++k) {
      refs1.push_back(s1[k].ref);
      refs2.push_back(s2[k].ref);
    }
    pending = fit_edges(edges, refs1, refs2, reported, settings.distance_tolerance * pxsfac[0], where);
    mark.finish();
  }
  return materialise(pending, settings);
}

Results icurves_body_body(const std::vector<int>& entities_1, const std::vector<int>& entities_2,
                          const Settings& settings) {
  static const char* const where = "icurves_body_body";
  std::vector<int> set_1, set_2;
  for (int e : entities_1)
    if (e) set_1.push_back(e);
  for (int e : entities_2)
    if (e) set_2.push_back(e);
  if (set_1.empty() || set_2.empty()) return Results();
  std::vector<Pending> pending;
  {
    KernelWorkMark mark(where);
    if (!mark.is_set()) raise_kernel(mark.error(), where);
    KernelLists lists;
    const int first = lists.make(set_1, where), second = lists.make(set_2, where);
    const int option = KI_IMPRINT_edge_pairs_c;
    int n = 0, curves = 0, edges_1 = 0, edges_2 = 0;
    kernel(where, [&] { return KI_imprnt(first, second, 1, &option, &n, &curves, &edges_1, &edges_2); });
    for (int made : {curves, edges_1, edges_2}) lists.lists.push_back(made);
    std::vector<int> side_1 = lists.read(edges_1, n, where);
    const std::vector<int> side_2 = lists.read(edges_2, n, where);
    std::vector<Source> s1(n), s2(n);
    for (int k = 0; k < n; ++k) {
      s1[k].ref = face_ref_of_edge(side_1[k], where);
      s2[k].ref = face_ref_of_edge(side_2[k], where);
    }
    if (order_groups(side_1, s1, s2)) {
      kernel(where, [&] { return KI_delivl(edges_1, 1, n); });
      kernel(where, [&] { return KI_pttgli(edges_1, 1, n, side_1.data()); });
    }
    std::vector<Vorn::CM_reference*> refs1, refs2;
    for (int k = 0; k < n; ++k) {
      refs1.push_back(s1[k].ref);
      refs2.push_back(s2[k].ref);
    }
    pending = fit_edges(side_1, refs1, refs2, {}, settings.distance_tolerance * pxsfac[0], where);
    mark.finish();
  }
  return materialise(pending, settings);
}

Results plane_plane(tag_t plane_1, tag_t plane_2) {
  double p1[3], n1[3], p2[3], n2[3], point[3], direction[3];
  plane_of(plane_1, p1, n1);
  plane_of(plane_2, p2, n2);
  int status = 0;
  h634(p1, n1, p2, n2, &status, point, direction);
  Results out;
  if (status != 2) return out;
  double ends[6];
  Vorn::Math::copy(point, ends);
  Vorn::Math::sum(point, direction, ends + 3);
  tag_t line = 0;
  kernel("icurves_plane_plane", [&] { return ES_create_line_in_part(CONTEXT_ask_work_part(), ends, &line); });
  out.add(line, plane_fref(plane_1), plane_fref(plane_2));
  return out;
}

Results plane_faces(tag_t plane, const std::vector<int>& faces, const Settings& settings) {
  Results out;
  for (int face : faces) {
    Vorn::ScratchEntity sheet;
    kernel("icurves_plane_faces", [&] { return KI_crshfa(face, sheet.out()); });
    Results cut = icurves_dplane_body(plane, sheet.get(), settings);
    // The sheet's faces have no references: the plane's and the face's stand.
    Vorn::CM_reference* own = FREF_find_fref_of_face(face);
    for (int i = 0; i < cut.count(); ++i) {
      cut.set_ref1(i, plane_fref(plane));
      cut.set_ref2(i, own);
    }
    out.append(std::move(cut));
  }
  return out;
}

Results entity_road(int type_1, const std::vector<int>& entities_1, int type_2, const std::vector<int>& entities_2,
                    const Settings& settings) {
  static const char* const where = "icurves_entities";
  const bool face_road = AlgorithmVersionGet() >= kFaceRoadVersion;
  // Per body of a set: the body itself (once), or its faces of the set in
  // input order.
  auto group = [&](int type, const std::vector<int>& entities) {
    std::vector<int> bodies;
    std::vector<std::vector<int>> groups;
    for (int e : entities) {
      if (e == 0) continue;
      const int body = type == ICURVES_faces ? body_of_face(e, where) : e;
      const int at = index_of(bodies, body);
      if (at < 0) {
        bodies.push_back(body);
        groups.push_back({e});
      } else if (type == ICURVES_faces) {
        groups[at].push_back(e);
      }
    }
    return groups;
  };
  auto faces_for = [&](int type, const std::vector<int>& list) {
    return type == ICURVES_bodies && list.size() == 1 ? faces_of_body(list[0], where) : list;
  };
  const std::vector<std::vector<int>> groups_1 = group(type_1, entities_1), groups_2 = group(type_2, entities_2);
  Results out;
  bool failed = false;
  for (const std::vector<int>& a : groups_1) {
    for (const std::vector<int>& b : groups_2) {
      const int code = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
        Results pair = face_road ? icurves_face_face(faces_for(type_1, a), faces_for(type_2, b), settings)
                                 : icurves_body_body(a, b, settings);
        out.append(std::move(pair));
      });
      failed = failed || code != 0;
    }
  }
  if (failed && out.count() == 0 && !groups_1.empty() && !groups_2.empty()) {
    // Every pair failed: the first pair once more, its failure told through
    // the imprint codes. What it makes is not kept.
    const int first_1 = groups_1[0][0], first_2 = groups_2[0][0];
    const int code = Vorn::Error::KernelCode([&] {
      if (face_road) {
        const int f1 = type_1 == ICURVES_bodies ? faces_of_body(first_1, where).at(0) : first_1;
        const int f2 = type_2 == ICURVES_bodies ? faces_of_body(first_2, where).at(0) : first_2;
        Results retry = icurves_face_face({f1}, {f2}, settings);
      } else {
        Results retry = icurves_body_body({first_1}, {first_2}, settings);
      }
    });
    if (code != 0) map_imprint_failure(code, where);
  }
  return out;
}

// The defaults both records share: the modelling tolerances, maximum degree
// 7, maximum segments 1, minimum degree 3, degree 7, segments 1, all else 0.
template <class Record>
void init_record(Record* data) {
  *data = Record{};
  data->distance_tolerance = srfc1[0];
  data->angle_tolerance = srfc1[1];
  data->maximum_degree = 7;
  data->maximum_segments = 1;
  data->minimum_degree = 3;
  data->degree = 7;
  data->segments = 1;
}

}  // namespace icurves

namespace icurves {

tag_t part_curve(tag_t curve) {
  if (RM_is_entity(curve)) return curve;
  int error = 0;
  Vorn::CurveRecord record(evcrvu(curve));
  CurveData data(record ? em0960(record.get(), 1, &error) : nullptr);
  const tag_t entity = data ? k0990c(data.get()) : 0;
  if (!entity) ERROR_raise(__FILE__, __LINE__, ICURVES_ERR_fit_failed, "icurves: curve entity refused");
  // A free curve is a kernel curve of the same tag: one that outlives its
  // deletion fails the update, so nothing is left behind.
  const int kernel = static_cast<int>(curve);
  EVM_free_wb_curve(&curve);
  logical alive = true;
  if (VX_ENTITY_is(kernel, &alive) != 0 || alive) {
    UPDATE_log_entity_to_delete(entity);
    ERROR_raise(__FILE__, __LINE__, ICURVES_ERR_fit_failed, "icurves: free curve not deleted");
  }
  return entity;
}

}  // namespace icurves

extern "C" {

void ICURVES_init_update_data(ICURVES_update_data_t* data) { icurves::init_record(data); }

void ICURVES_init_data(ICURVES_data_t* data) { icurves::init_record(data); }

void ICURVES_create_icurves(ICURVES_update_data_t* data, int* count, Vorn::CM_reference*** refs1,
                            Vorn::CM_reference*** refs2, unsigned** curves, Vorn::OM::Set* report_set) {
  using icurves::Results;
  *count = 0;
  *refs1 = *refs2 = nullptr;
  *curves = nullptr;
  Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    const icurves::Settings settings{data->distance_tolerance, data->use_tolerance_for_imprint != 0, report_set};
    auto ints = [](const int* a, int n) { return a && n > 0 ? std::vector<int>(a, a + n) : std::vector<int>(); };
    auto tags = [](const tag_t* a, int n) { return a && n > 0 ? std::vector<tag_t>(a, a + n) : std::vector<tag_t>(); };
    const bool planes_1 = icurves::is_plane_type(data->type_1), planes_2 = icurves::is_plane_type(data->type_2);
    Results out;
    if (!planes_1 && !planes_2) {
      out = icurves::entity_road(data->type_1, ints(data->entities_1, data->count_1), data->type_2,
                                 ints(data->entities_2, data->count_2), settings);
    } else if (planes_1 && planes_2) {
      for (tag_t a : tags(data->planes_1, data->count_1))
        for (tag_t b : tags(data->planes_2, data->count_2)) out.append(icurves::plane_plane(a, b));
    } else {
      const bool first_planes = planes_1;
      const std::vector<tag_t> planes =
          first_planes ? tags(data->planes_1, data->count_1) : tags(data->planes_2, data->count_2);
      const std::vector<int> others =
          first_planes ? ints(data->entities_2, data->count_2) : ints(data->entities_1, data->count_1);
      const int other_type = first_planes ? data->type_2 : data->type_1;
      if (other_type == ICURVES_bodies) {
        for (int body : others)
          for (tag_t plane : planes) out.append(icurves::icurves_dplane_body(plane, body, settings));
      } else if (other_type == ICURVES_faces) {
        for (tag_t plane : planes) out.append(icurves::plane_faces(plane, others, settings));
      }
    }
    out.publish(count, refs1, refs2, curves);
  });
}

void ICURVES_create_optimized_icurves(ICURVES_update_data_t* data, int* count, Vorn::CM_reference*** refs1,
                                      Vorn::CM_reference*** refs2, unsigned** curves, Vorn::OM::Set* report_set) {
  Vorn::ModlCurve::IntersectCurveFitterFactory::GetFactory()->SetICURVESUpdateDataParms(data);
  const bool optimise = std::fabs(data->distance_tolerance_factor) > 1e-10 &&
                        std::fabs(data->angle_tolerance_factor) > 1e-10;
  OptimizeCurveDataHolder* holder =
      optimise ? OptimizeCurveDataHolder::CreateInstance(data->distance_tolerance, data->distance_tolerance_factor,
                                                         data->angle_tolerance, data->angle_tolerance_factor)
               : nullptr;
  // The optimiser lives for this computation only, however it ends.
  struct HolderGone {
    bool made;
    ~HolderGone() {
      if (made) OptimizeCurveDataHolder::DeleteInstance();
    }
  } const gone{holder != nullptr};
  Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    ICURVES_create_icurves(data, count, refs1, refs2, curves, report_set);
    if (!holder || *count == 0) return;
    // A raise below leaves the arrays with the caller, who disposes of the curves.
    Vorn::ModlUtils::OptimizeCurveData* optimiser = holder->GetOptimizeCurveData();
    // The optimiser merges curve entities: the free curves become entities
    // first, reported under their new tags.
    for (int i = 0; i < *count; ++i) {
      const tag_t made = (*curves)[i] ? icurves::part_curve((*curves)[i]) : 0;
      if (report_set && made != (*curves)[i] && OM_is_member_of_set(report_set, (*curves)[i]))
        OM_insert_into_tag_set(report_set, made);
      (*curves)[i] = made;
    }
    // Curves a road handed over already are not inserted twice.
    const std::vector<tag_t> inserted = optimiser->Curves();
    for (int i = 0; i < *count; ++i)
      if ((*curves)[i] && std::find(inserted.begin(), inserted.end(), (*curves)[i]) == inserted.end())
        optimiser->InsertCurve((*curves)[i], 0);
    optimiser->OptimizeCurve();
    // Walked, not searched: the set's search members would be exported from here.
    std::vector<tag_t> retired;
    for (tag_t t : optimiser->RetiredCurves()) retired.push_back(t);
    int kept = 0;
    for (int i = 0; i < *count; ++i) {
      if (std::find(retired.begin(), retired.end(), (*curves)[i]) != retired.end()) {
        UPDATE_log_entity_to_delete((*curves)[i]);
        continue;
      }
      (*curves)[kept] = (*curves)[i];
      (*refs1)[kept] = (*refs1)[i];
      (*refs2)[kept] = (*refs2)[i];
      ++kept;
    }
    *count = kept;
  });
}

void ICURVES_body_body_simple(int body1, int body2, double tolerance, int* count, unsigned** curves) {
  *count = 0;
  *curves = nullptr;
  Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    icurves::Settings settings;
    settings.distance_tolerance = tolerance;
    icurves::Results out = icurves::icurves_body_body({body1}, {body2}, settings);
    Vorn::CM_reference **r1 = nullptr, **r2 = nullptr;
    out.publish(count, &r1, &r2, curves);
    SM_free(r1);
    SM_free(r2);
  });
}

}  // extern "C"
