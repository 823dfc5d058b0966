// Sweeps of wires: each edge's B-curve and its moved copy are the two rows
// of a ruled B-surface bounded into a sheet; the sheets are sewn into one.

#include <cmath>
#include <vector>

#include "ledger/ki.h"
#include "ledger/ki_sweep.h"
#include "ledger_internal.h"
#include "lists.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace ledger;

namespace {

// The ruled surface from the B-curve to its copy moved by the vector.
int sweep_surface(int bcurve, const double vector[3], int* surface) {
  VX_BCURVE_sf_s sf{};
  int code = VX_BCURVE_ask(bcurve, &sf);
  if (code) return code;
  // These hold the arrays that the query filled in. They must last until the surface has been
  // created, because the creation data below points straight at the knots and multiplicities.
  const Vorn::KernelArray<double> vertex(sf.vertex), knot(sf.knot);
  const Vorn::KernelArray<int> mult(sf.knot_mult);
  const int dim = sf.vertex_dim, n = sf.n_vertices;
  // Two rows of n vertices stored in pairs: vertex i is at place 2i and its moved copy at 2i + 1.
  // With n = 3 and dim = 3 that is 18 doubles, and the copy of vertex 1 starts at offset 9.
  std::vector<double> rows(size_t(2 * n * dim));
  for (int i = 0; i < n; ++i) {
    const double* v = sf.vertex + i * dim;
    // Four-component vertices carry their coordinates already multiplied by the weight. With
    // weight 0.5 and a move of 10, the stored coordinate grows by 5, and 5 / 0.5 gives the full
    // 10. The weight itself is not changed.
    const double w = dim == 4 ? v[3] : 1.0;
    for (int j = 0; j < 2; ++j) {
      double* out = rows.data() + (2 * i + j) * dim;
      for (int k = 0; k < dim; ++k) out[k] = v[k];
      // Homogeneous vertices move by the weighted vector.
      if (j == 1)
        for (int k = 0; k < 3; ++k) out[k] += w * vector[k];
    }
  }
  // Degree 1 across the sweep with two vertices needs 2 + 1 + 1 = 4 knots, hence two end knots of
  // multiplicity 2. The original curve lies at v = 0 and the moved copy at v = 1.
  int v_mult[2] = {2, 2};
  double v_knot[2] = {0.0, 1.0};
  const VX_BSURF_sf_s surf{sf.degree,       1,           n,          2,
                           dim,             sf.is_rational, rows.data(), VX_BSURF_form_unset_c,
                           sf.n_knots,      2,           sf.knot_mult, v_mult,
                           sf.knot,         v_knot,      VX_knot_unset_c, VX_knot_unset_c,
                           false,           false,       false,      false,
                           VX_self_int_unset_c, VX_convexity_unset_c};
  return VX_BSURF_create(&surf, surface);
}

}  // namespace

extern "C" {

// On success faces and edges are parallel lists: entry i of edges is the wire edge matched to
// entry i of faces. The outputs stay 0 on any failure after they are cleared.
int KI_sweent(int wire, const double vector[3], int* faces, int* edges, int* n_faces, int* sheets) {
  KiCall call;
  if (!vector || !faces || !edges || !n_faces || !sheets) return KI_ERROR_bad_position;
  *faces = *edges = *n_faces = *sheets = 0;
  // Written as a negated comparison so that a NaN component is refused along with the zero vector.
  if (!(std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]) > 0.0))
    return VX_ERROR_bad_value;
  int n_edges = 0;
  Vorn::KernelArray<int> wire_edges;
  int code = VX_BODY_ask_edges(wire, &n_edges, wire_edges.out());
  if (code) return code;
  if (n_edges < 1) return VX_ERROR_bad_value;
  double precision = 0.0;
  VX_SESSION_ask_precision(&precision);
  // Two holders with different ends: the curves and surfaces in scratch are held until return,
  // while bodies is released once the result is known to be good. An early return therefore also
  // disposes of the sheets made so far.
  Vorn::ScratchEntities scratch, bodies;
  for (int e = 0; e < n_edges; ++e) {
    int curve = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s interval{0, 0};
    logical sense = true;
    code = VX_EDGE_ask_geometry(wire_edges.get()[e], true, &curve, &cls, ends, &interval, &sense);
    if (code) return code;
    int bcurve = 0, surface = 0, sheet = 0;
    logical exact = false;
    code = VX_CURVE_make_bcurve(curve, interval, false, false, precision, &bcurve, &exact);
    if (code) return code;
    scratch.add(bcurve);
    code = sweep_surface(bcurve, vector, &surface);
    if (code) return code;
    scratch.add(surface);
    VX_UVBOX_s box{};
    code = VX_SURF_ask_uvbox(surface, &box);
    if (code) return code;
    code = VX_SURF_make_sheet_body(surface, box, &sheet);
    if (code) return code;
    bodies.add(sheet);
  }
  // A single edge gives a single sheet, which needs no sewing.
  int body = bodies.entities().front();
  if (n_edges > 1) {
    std::vector<int> pieces = bodies.entities();
    int n_sewn = 0, n_unsewn = 0, n_problems = 0;
    Vorn::KernelArray<int> sewn, unsewn;
    Vorn::KernelArray<VX_TOPOL_array_s> problems;
    VX_BODY_sew_bodies_o_s options = VX_BODY_sew_bodies_o_m;
    options.allow_disjoint_result = true;
    code = VX_BODY_sew_bodies(n_edges, pieces.data(), 10.0 * precision, &options, &n_sewn, sewn.out(), &n_unsewn,
                              unsewn.out(), &n_problems, problems.out());
    // Each problem record has an array of its own, freed here ahead of the code check so that a
    // failed sewing frees them too.
    for (int i = 0; i < n_problems; ++i) VX_MEMORY_free(problems.get()[i].topols);
    if (code) return code;
    // Success means one body with nothing left over. Two separate sheets, which the disjoint
    // option allows the sewing to hand back, are refused here.
    if (n_sewn != 1 || n_unsewn != 0) {
      // Held again for deletion: what the sewing gave back.
      bodies.release();
      for (int i = 0; i < n_sewn; ++i) bodies.add(sewn.get()[i]);
      for (int i = 0; i < n_unsewn; ++i) bodies.add(unsewn.get()[i]);
      return VX_ERROR_general_failure;
    }
    // The pieces went into the sewing, so their tags are dropped and the sewn body is held
    // instead; a failure further down then deletes that body.
    bodies.release();
    body = bodies.add(sewn.get()[0]);
  }
  // Each face of the sheet and the wire edge it was swept from: the edge's
  // middle lies on it.
  int n = 0;
  Vorn::KernelArray<int> sheet_faces;
  code = VX_BODY_ask_faces(body, &n, sheet_faces.out());
  if (code) return code;
  std::vector<int> face_list, edge_list;
  for (int e = 0; e < n_edges; ++e) {
    VX_INTERVAL_s interval{0, 0};
    code = VX_EDGE_find_interval(wire_edges.get()[e], &interval);
    if (code) return code;
    int curve = 0, cls = 0;
    VX_VECTOR_s ends[2];
    logical sense = true;
    code = VX_EDGE_ask_geometry(wire_edges.get()[e], true, &curve, &cls, ends, &interval, &sense);
    if (code) return code;
    VX_VECTOR_s middle{};
    // The parameter is the mean of the interval's ends, 4 for an interval from 2 to 6, and the 0
    // asks for the position without derivatives.
    code = VX_CURVE_eval(curve, 0.5 * (interval.low + interval.high), 0, &middle);
    if (code) return code;
    for (int f = 0; f < n; ++f) {
      int result = 0;
      VX_range_1_r_s range{};
      code = VX_TOPOL_range_vector(sheet_faces.get()[f], &middle, nullptr, &result, &range);
      if (code) return code;
      // The tolerance equals the one used for sewing. The first face close enough is taken, so an
      // edge adds at most one pair to the lists.
      if (result == VX_range_result_found_c && range.distance <= 10.0 * precision) {
        face_list.push_back(sheet_faces.get()[f]);
        edge_list.push_back(wire_edges.get()[e]);
        break;
      }
    }
  }
  // The number of matches has to equal the number of faces. The sheet is still held at this point,
  // so a mismatch deletes it.
  if (static_cast<int>(face_list.size()) != n) return VX_ERROR_general_failure;
  // From here on the sheet belongs to the caller.
  bodies.release();
  *faces = new_ints(KI_list_tag_c, face_list);
  *edges = new_ints(KI_list_tag_c, edge_list);
  *n_faces = n;
  *sheets = new_ints(KI_list_tag_c, std::vector<int>(1, body));
  return 0;
}

}  // extern "C"
