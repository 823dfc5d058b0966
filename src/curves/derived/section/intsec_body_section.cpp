// One body or faceted body by one plane: the section of a tracked copy, its
// curves' recipes.

#include "curves/derived/section/intsec.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "curves/derived/join/crv_join.h"
#include "curves/derived/section/intsec_body_curves.h"
#include "curves/derived/section/intsec_lists.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/curve_entity.h"
#include "docutil/plane_sections.h"
#include "docutil/px.h"
#include "docutil/px_bodies.h"
#include "docutil/px_sections.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "foundry/work_lists.h"
#include "instances/occ.h"
#include "ledger/ki.h"
#include "ledger/ki_imprint.h"
#include "ledger/undo.h"
#include "numerics/layouts.h"
#include "numerics/plane.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "shapes/curve_entities.h"
#include "tessel/facet.h"
#include "tessel/facet_section.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"

using intsec_body::IntsecMadeCurves;
using intsec_body::IntsecRetireJoined;
using intsec_body::IntsecSectionCurves;
using intsec_body::IntsecSectionMark;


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

