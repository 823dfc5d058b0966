// Face intersections: the faces are copied into sheets and imprinted on each
// other; the edges the imprint leaves on the first copy are the curves.

#include <vector>

#include "docutil/px.h"
#include "document/es.h"
#include "kernel_class.h"
#include "ledger/ki.h"
#include "vxengine/vx.h"

namespace {

// Scratch bodies and curves, deleted however the call ends unless kept.
struct Scratch {
  std::vector<int> entities;
  ~Scratch() {
    for (int e : entities) VX_ENTITY_delete(1, &e);
  }
};

// Kernel face of a solid face entity, or the tag itself when it is a kernel face.
int kernel_face(tag_t tag) {
  if (tag_t k = ES_solid_ask_kernvex_tag(tag); k != 0 && ES_solid_is_a_face(tag)) return static_cast<int>(k);
  if (tag >= (1u << 30)) return 0;
  return docutil_detail::live_kernel_class(static_cast<int>(tag)) == VX_CLASS_face ? static_cast<int>(tag) : 0;
}

// Free B-curves of the edges, bounded by them, as a new tag list.
int curves_of_edges(const std::vector<int>& edges, int* n_curves, int* list) {
  double precision = 0.0;
  VX_SESSION_ask_precision(&precision);
  Scratch made;
  for (int edge : edges) {
    int curve = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s interval{0, 0};
    logical sense = true;
    if (int code = VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &interval, &sense)) return code;
    int bounded = 0;
    logical exact = false;
    if (int code = VX_CURVE_make_bcurve(curve, interval, false, false, precision, &bounded, &exact)) return code;
    made.entities.push_back(bounded);
  }
  int handle = 0;
  if (int code = KI_crlist(KI_list_tag_c, &handle)) return code;
  if (!made.entities.empty()) {
    if (int code = KI_pttgli(handle, 0, static_cast<int>(made.entities.size()), made.entities.data())) {
      KI_delist(handle);
      return code;
    }
  }
  *n_curves = static_cast<int>(made.entities.size());
  *list = handle;
  made.entities.clear();
  return 0;
}

// Imprints the tool sheet on the target sheet; the new edges of the target.
int imprint_edges(int target, int tool, std::vector<int>* edges) {
  VX_BODY_imprint_body_o_s options = VX_BODY_imprint_body_o_m;
  VX_imprint_r_s imprint{};
  if (int code = VX_BODY_imprint_body(target, tool, &options, &imprint)) return code;
  edges->assign(imprint.target_edges, imprint.target_edges + imprint.n_target_edges);
  VX_imprint_r_f(&imprint);
  return 0;
}

}  // namespace

extern "C" {

int PX_int_face_and_face(tag_t first, tag_t second, int n_options, const int* options, int* n_curves,
                         int* curves) {
  if (!n_curves || !curves || n_options != 0) return VX_ERROR_bad_value;
  *n_curves = 0;
  *curves = 0;
  const int a = kernel_face(first), b = kernel_face(second);
  if (a == 0 || b == 0) return VX_ERROR_wrong_class;
  Scratch sheets;
  int target = 0, tool = 0;
  if (int code = VX_FACE_make_sheet_body(1, &a, &target)) return code;
  sheets.entities.push_back(target);
  if (int code = VX_FACE_make_sheet_body(1, &b, &tool)) return code;
  sheets.entities.push_back(tool);
  std::vector<int> edges;
  if (int code = imprint_edges(target, tool, &edges)) return code;
  return curves_of_edges(edges, n_curves, curves);
}

int PX_int_face_and_surf(tag_t face, int surface, int n_options, const int* options, int* n_curves, int* curves) {
  if (!n_curves || !curves || n_options != 0) return VX_ERROR_bad_value;
  *n_curves = 0;
  *curves = 0;
  const int f = kernel_face(face);
  if (f == 0) return VX_ERROR_wrong_class;
  int n_points = 0, points = 0, kinds = 0;
  if (int code = KI_insufa(surface, f, 0, nullptr, nullptr, &n_points, &points, n_curves, curves, &kinds)) return code;
  KI_delist(points);
  KI_delist(kinds);
  return 0;
}

}  // extern "C"
