// Wire bodies of curve entities for sweeping, planar sheets bounded by loops
// of curves, and a stable order of kernel edges.

#include "docshape/sweep_scribe.h"

#include <vector>

#include "foundry/errors.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_wire.h"

namespace {

// A new tag list holding the tags; 0 when the kernel refuses it.
int sweep_scribe_list(const std::vector<int>& tags) {
  int list = 0;
  if (KI_crlist(10003, &list) != 0) return 0;
  if (!tags.empty() && KI_pttgli(list, 1, static_cast<int>(tags.size()), tags.data()) != 0) {
    // A list that could not be filled is deleted, so callers get either a complete list or 0.
    KI_delist(list);
    return 0;
  }
  return list;
}

// Middle point and ends of an edge; false when it cannot be read.
bool sweep_edge_points(int edge, double out[9]) {
  // A zero curve tag counts as unreadable even when the kernel call succeeds, since there is
  // nothing to evaluate for the middle point.
  int curve = 0, curve_class = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s interval{};
  logical sense = true;
  if (VX_EDGE_ask_geometry(edge, true, &curve, &curve_class, ends, &interval, &sense) != 0 || !curve) return false;
  VX_VECTOR_s mid{};
  if (VX_CURVE_eval(curve, 0.5 * (interval.low + interval.high), 0, &mid) != 0) return false;
  // The middle comes first because MODL_SortVXEdges compares the values in this order. Two edges
  // with the same ends, such as the halves of a circle, are then told apart at once.
  const double values[9] = {mid.x, mid.y, mid.z, ends[0].x, ends[0].y, ends[0].z, ends[1].x, ends[1].y, ends[1].z};
  for (int i = 0; i < 9; ++i) out[i] = values[i];
  return true;
}

// Kernel B-curves of the curve entities; false when one has no geometry.
bool sweep_kernel_curves(int count, const tag_t* curves, Vorn::ScratchEntities& kernel_curves) {
  for (int i = 0; i < count; ++i) {
    const Vorn::CurveRecord record(evcrvu(curves[i]));
    // Starts as failed, so a curve without a record is refused along with one whose conversion
    // reports an error.
    int failed = 1;
    const Vorn::BCurveData data(record ? em0960(record.get(), 1, &failed) : nullptr);
    int bcurve = 0;
    if (!data || failed != 0 || kfp_bcurve_to_kernel(data.get(), &bcurve) != 0 || !bcurve) return false;
    kernel_curves.add(bcurve);
  }
  return true;
}

// Loop starts of a chain: a new loop at each curve sharing no end with the
// one before.
std::vector<int> sweep_chain_loops(int count, const tag_t* curves, double tolerance) {
  // Holds the first curve of each loop and then the count, so it has one more entry than there are
  // loops. Five curves with a break before curve 3 give {0, 3, 5}: curves 0 to 2 and curves 3 to
  // 4.
  std::vector<int> starts{0};
  double previous[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < count; ++i) {
    double ends[6] = {0, 0, 0, 0, 0, 0};
    em20(curves[i], ends, ends + 3);
    if (i > 0) {
      bool shared = false;
      // Tries both ends of each curve against both ends of the other, since neighbours may run in
      // opposite directions. Squared distances are compared with the squared tolerance, which
      // saves the root.
      for (int a = 0; a < 2 && !shared; ++a)
        for (int b = 0; b < 2 && !shared; ++b) {
          double d = 0.0;
          for (int k = 0; k < 3; ++k) d += (previous[3 * a + k] - ends[3 * b + k]) * (previous[3 * a + k] - ends[3 * b + k]);
          shared = d <= tolerance * tolerance;
        }
      if (!shared) starts.push_back(i);
    }
    for (int k = 0; k < 6; ++k) previous[k] = ends[k];
  }
  starts.push_back(count);
  return starts;
}

}  // namespace

extern "C" {

// Makes one planar sheet bounded by the curves and hands back its body, its face and a tag list of
// the face's edges. The outputs are zeroed first and set only at the very end, so a failure leaves
// them 0. The status is both returned and stored in *error.
int SWEEP_scribe_curves_01(logical, logical, int count, const tag_t* curves, int loop_count, const int* starts,
                           int* body, int* face, int* edge_list, int* error) {
  int dummy = 0;
  // A null error pointer is replaced by a local one, so the returns below can assign through it
  // without a check.
  if (!error) error = &dummy;
  *error = 0;
  for (int* out : {body, face, edge_list})
    if (out) *out = 0;
  if (count < 1 || !curves || !body || !face || !edge_list) return *error = SWEEP_SCRIBE_bad_input;
  std::vector<int> loops;
  // The caller's starts must hold loop_count + 1 entries that begin at 0, end at count and rise
  // strictly. For five curves {0, 3, 5} is accepted, while {0, 3, 3, 5} is refused for its empty
  // loop.
  if (loop_count >= 1 && starts) {
    loops.assign(starts, starts + loop_count + 1);
    if (loops.front() != 0 || loops.back() != count) return *error = SWEEP_SCRIBE_bad_input;
    for (int k = 0; k < loop_count; ++k)
      if (loops[static_cast<size_t>(k) + 1] <= loops[static_cast<size_t>(k)]) return *error = SWEEP_SCRIBE_bad_input;
  } else {
    // This tolerance is not scaled, because the ends are compared in the entities' own units; the
    // kernel call below takes it multiplied by pxsfac[0].
    loops = sweep_chain_loops(count, curves, srfc1[0]);
  }
  Vorn::ScratchEntities kernel_curves;
  if (!sweep_kernel_curves(count, curves, kernel_curves)) return *error = SWEEP_SCRIBE_bad_curve;
  Vorn::ScratchEntity sheet;
  int made_face = 0;
  const int code = Vorn::Error::KernelCode([&] {
    return VX_CURVE_make_sheet_planar(count, kernel_curves.entities().data(), nullptr,
                                      static_cast<int>(loops.size()) - 1, loops.data(), srfc1[0] * pxsfac[0],
                                      sheet.out(), &made_face);
  });
  // The two causes with a status of their own are tested before the general check, which would
  // otherwise take them in.
  if (code == VX_ERROR_open_loop) return *error = SWEEP_SCRIBE_open_loop;
  if (code == VX_ERROR_not_planar) return *error = SWEEP_SCRIBE_not_planar;
  if (code != 0 || !sheet || !made_face) return *error = SWEEP_SCRIBE_no_sheet;
  int n_edges = 0;
  Vorn::KernelArray<int> edges;
  if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_edges(made_face, &n_edges, edges.out()); }) != 0)
    return *error = SWEEP_SCRIBE_no_sheet;
  const int list = sweep_scribe_list(std::vector<int>(edges.get(), edges.get() + n_edges));
  if (!list) return *error = SWEEP_SCRIBE_no_sheet;
  *edge_list = list;
  *face = made_face;
  *body = sheet.release();
  return 0;
}

// The four construction failures share one code. SWEEP_SCRIBE_bad_input and SWEEP_SCRIBE_bad_curve
// have no case and get the default, and the last two arguments are not read.
int SWEEP_ask_cm_error(int status, int, int) {
  switch (status) {
    case 0: return 0;
    case SWEEP_SCRIBE_open_loop:
    case SWEEP_SCRIBE_not_planar:
    case SWEEP_SCRIBE_no_sheet:
    case SWEEP_SCRIBE_no_wire: return 1070013;
    default: return 670057;
  }
}

// Makes a wire body and three tag lists: its edges, the source curves and its vertices. A request
// for a sheet is refused as bad input.
int SWEEP_scribe_curves(logical, logical sheet, int count, const tag_t* curves, int* body, int* edge_list,
                        int* curve_list, int* vertex_list, int* error) {
  int dummy = 0;
  if (!error) error = &dummy;
  *error = 0;
  for (int* out : {body, edge_list, curve_list, vertex_list})
    if (out) *out = 0;
  if (sheet || count < 1 || !curves || !body || !edge_list || !curve_list || !vertex_list)
    return *error = SWEEP_SCRIBE_bad_input;
  Vorn::ScratchEntities kernel_curves;
  if (!sweep_kernel_curves(count, curves, kernel_curves)) return *error = SWEEP_SCRIBE_bad_curve;
  Vorn::ScratchEntity wire;
  Vorn::KernelArray<int> edges;
  const double tolerance = srfc1[0] * pxsfac[0];
  if (VX_CURVE_make_wire_body_2(count, kernel_curves.entities().data(), nullptr, tolerance, wire.out(),
                                edges.out()) != 0 ||
      !wire)
    return *error = SWEEP_SCRIBE_no_wire;
  int n_vertices = 0;
  Vorn::KernelArray<int> vertices;
  if (VX_BODY_ask_vertices(wire.get(), &n_vertices, vertices.out()) != 0) return *error = SWEEP_SCRIBE_no_wire;
  // Reads count tags from the edge array, one for each input curve, so that entry i of the edge
  // list goes with entry i of the curve list.
  const std::vector<int> edge_tags(edges.get(), edges.get() + count);
  // These are the caller's entity tags, not the temporary kernel curves the wire was made from.
  const std::vector<int> curve_tags(curves, curves + count);
  const std::vector<int> vertex_tags(vertices.get(), vertices.get() + n_vertices);
  const int lists[3] = {sweep_scribe_list(edge_tags), sweep_scribe_list(curve_tags), sweep_scribe_list(vertex_tags)};
  // All three lists or none: if one failed, those already made are deleted before returning.
  if (!lists[0] || !lists[1] || !lists[2]) {
    for (int list : lists)
      if (list) KI_delist(list);
    return *error = SWEEP_SCRIBE_no_wire;
  }
  *edge_list = lists[0];
  *curve_list = lists[1];
  *vertex_list = lists[2];
  *body = wire.release();
  return 0;
}

// Comparison function in the form qsort takes, ordering edges by position rather than by tag.
int MODL_SortVXEdges(const void* a, const void* b) {
  const auto* pa = static_cast<const MODL_vx_edge_pair_s*>(a);
  const auto* pb = static_cast<const MODL_vx_edge_pair_s*>(b);
  double va[9], vb[9];
  const bool ra = sweep_edge_points(pa->edge, va), rb = sweep_edge_points(pb->edge, vb);
  // An edge that can be read sorts before one that cannot.
  if (ra != rb) return ra ? -1 : 1;
  if (ra)
    for (int i = 0; i < 9; ++i) {
      // Coordinates within 1e-9 count as equal and the next one decides: 0.5 against 0.5 + 1e-10
      // moves on from x to y.
      if (va[i] < vb[i] - 1e-9) return -1;
      if (va[i] > vb[i] + 1e-9) return 1;
    }
  // Tags decide between edges that coincide, or that both cannot be read; only equal tags give 0.
  return pa->edge < pb->edge ? -1 : (pa->edge > pb->edge ? 1 : 0);
}

}  // extern "C"
