// Intersections of the kernel interface, made with the kernel's own imprint:
// the face is copied into a sheet, the surface bounded into a second sheet
// around the face, and the edges the imprint leaves on the face copy are the
// intersection curves.

#include <algorithm>
#include <vector>

#include "ledger/ki.h"
#include "ledger_internal.h"
#include "lists.h"
#include "vxengine/vx.h"

namespace ledger {
namespace {

// Temporary kernel bodies, deleted however the call ends.
struct Scratch {
  std::vector<int> bodies;
  ~Scratch() {
    Quiet quiet;
    for (int b : bodies) VX_ENTITY_delete(1, &b);
  }
};

bool boxes_meet(const VX_BOX_s& a, const double* b, double tolerance) {
  for (int i = 0; i < 3; ++i) {
    if (a.coord[i] > b[3 + i] + tolerance || b[i] > a.coord[3 + i] + tolerance) return false;
  }
  return true;
}

// Parameter box of the surface that covers the face. A plane is bounded by
// the projections of the face's box corners, with a margin; other surfaces
// use their own box.
int surface_box_over(int surf, const VX_BOX_s& face_box, VX_UVBOX_s* uvbox) {
  int cls = 0;
  int code = VX_ENTITY_ask_class(surf, &cls);
  if (code) return code;
  if (cls != VX_CLASS_plane) return VX_SURF_ask_uvbox(surf, uvbox);
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (int corner = 0; corner < 8; ++corner) {
    VX_VECTOR_s p{face_box.coord[(corner & 1) ? 3 : 0], face_box.coord[(corner & 2) ? 4 : 1],
                  face_box.coord[(corner & 4) ? 5 : 2]};
    int result = 0;
    VX_range_1_r_s range{};
    code = VX_GEOM_range_vector(surf, &p, nullptr, &result, &range);
    if (code) return code;
    for (int k = 0; k < 2; ++k) {
      lo[k] = std::min(lo[k], range.end.parameters[k]);
      hi[k] = std::max(hi[k], range.end.parameters[k]);
    }
  }
  for (int k = 0; k < 2; ++k) {
    double margin = std::max(0.1 * (hi[k] - lo[k]), 1e-3);
    lo[k] -= margin;
    hi[k] += margin;
  }
  *uvbox = VX_UVBOX_s{{lo[0], lo[1], hi[0], hi[1]}};
  return 0;
}


// The intersection curves of the face with a tool sheet that make_tool
// builds around the face's box: the edges the tool imprints on a copy of
// the face, as free B-curves bounded to the edges, inside the box option's
// box when one is given.
template <typename MakeTool>
int intersect_with_face(int face, int n_options, const int* tokens, const int* values, int* n_points, int* points,
                        int* n_results, int* results, int* kinds, MakeTool make_tool) {
  if (!n_points || !points || !n_results || !results || !kinds) return KI_ERROR_bad_position;
  *n_points = *n_results = 0;
  *points = *results = *kinds = 0;
  const double* limit = nullptr;
  for (int i = 0; i < n_options && tokens && values; ++i) {
    if (tokens[i] != KI_OPTION_box_c) continue;
    List* l = find_list(values[i]);
    if (!l || l->type != KI_list_real_c || l->reals.size() < 6) return KI_ERROR_wrong_type;
    limit = l->reals.data();
  }
  VX_BOX_s face_box{};
  int code = VX_TOPOL_find_box(face, &face_box);
  if (code) return code;

  Scratch scratch;
  int target = 0, tool = 0;
  code = VX_FACE_make_sheet_body(1, &face, &target);
  if (code) return code;
  scratch.bodies.push_back(target);
  code = make_tool(face_box, &tool);
  if (code) return code;
  scratch.bodies.push_back(tool);
  VX_BODY_imprint_body_o_s options = VX_BODY_imprint_body_o_m;
  VX_imprint_r_s imprint{};
  code = VX_BODY_imprint_body(target, tool, &options, &imprint);
  if (code) return code;
  std::vector<int> edges(imprint.target_edges, imprint.target_edges + imprint.n_target_edges);
  VX_imprint_r_f(&imprint);

  double precision = 0.0;
  VX_SESSION_ask_precision(&precision);
  std::vector<int> curves;
  struct Keep {
    std::vector<int>* curves;
    bool done = false;
    ~Keep() {
      if (done) return;
      Quiet quiet;
      for (int c : *curves) VX_ENTITY_delete(1, &c);
    }
  } keep{&curves};
  for (int edge : edges) {
    if (limit) {
      VX_BOX_s box{};
      code = VX_TOPOL_find_box(edge, &box);
      if (code) return code;
      if (!boxes_meet(box, limit, precision)) continue;
    }
    int curve = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s interval{0, 0};
    logical sense = true;
    code = VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &interval, &sense);
    if (code) return code;
    // Free copies bounded to the edge: the scratch sheets and their geometry go.
    int bounded = 0;
    logical exact = false;
    code = VX_CURVE_make_bcurve(curve, interval, false, false, precision, &bounded, &exact);
    if (code) return code;
    curves.push_back(bounded);
  }
  keep.done = true;
  *n_results = static_cast<int>(curves.size());
  *results = new_ints(KI_list_tag_c, curves);
  *kinds = new_ints(KI_list_int_c, std::vector<int>(curves.size(), 1));
  *points = new_reals({});
  return 0;
}

}  // namespace
}  // namespace ledger

using namespace ledger;

extern "C" {

int KI_insufa(int surface, int face, int n_options, const int* tokens, const int* values, int* n_points,
              int* points, int* n_results, int* results, int* kinds) {
  KiCall call;
  return intersect_with_face(
      face, n_options, tokens, values, n_points, points, n_results, results, kinds,
      [surface](const VX_BOX_s& face_box, int* tool) {
        VX_UVBOX_s uvbox{};
        const int code = surface_box_over(surface, face_box, &uvbox);
        return code ? code : VX_SURF_make_sheet_body(surface, uvbox, tool);
      });
}

int KI_infafa(int face, int other, int n_options, const int* tokens, const int* values, int* n_points,
              int* points, int* n_results, int* results, int* kinds) {
  KiCall call;
  return intersect_with_face(face, n_options, tokens, values, n_points, points, n_results, results, kinds,
                             [other](const VX_BOX_s&, int* tool) { return VX_FACE_make_sheet_body(1, &other, tool); });
}

}  // extern "C"
