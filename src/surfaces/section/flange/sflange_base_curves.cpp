// The base curves of a flange beside a parent or on a spine, for constant
// radii: the centre curve from a tube imprinted on the offset base sheet,
// and its projection onto the base sheet.

#include "surfaces/section/flange/sflange_base_curves.h"

#include <cmath>
#include <vector>

#include "docutil/bsurface.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "laws/modl_law_rd_ini.h"
#include "ledger/ki.h"
#include "ledger/ki_imprint.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "surfaces/section/flange/sflange_curve_ops.h"
#include "surfaces/section/flange/sflange_projection.h"
#include "surfaces/section/flange/sflange_queries.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::Error::KernelCode;

namespace {

namespace M = Vorn::Math;

bool AtFraction(const OZ_CURVE_struct_s* curve, double x, double point[3]) {
  double l[2];
  return curve && evcrvp(curve, l) == 0 && evcrve(curve, 0, l[0] + x * (l[1] - l[0]), point) == 0;
}

double LawOr(int law, double s, double value) {
  if (!law) return value;
  double v[2] = {value, 0.0};
  MODL_law_ev_e(law, 0, s, v);
  return v[0];
}

// A kernel-interface list deleted at scope exit.
struct ListHolder {
  int list = 0;
  ~ListHolder() {
    if (list) KernelCode([&] { return KI_delist(list); });
  }
};

// The record's B-curve as a curve record (a copy the caller frees).
OZ_CURVE_struct_s* RecordOf(const BCURVE_DATA* data) { return data ? ev09p1(BCEV_copy(data)) : nullptr; }

// Replaces a B-curve slot of the record.
void Put(BCURVE_DATA*& slot, BCURVE_DATA* value) {
  ev0952(slot);
  slot = value;
}

// The imprint's edges that chain, through shared vertices, with the edge
// nearest to the reference point (part units; s the kernel factor). The
// tube meets the offset sheet on both sides of the parent's curve wherever
// the sheet reaches that far: only the flange's own side is its centre
// curve. False for a kernel failure.
bool OwnSide(int n, int list, const double reference[3], double s, std::vector<int>* out) {
  struct Edge {
    int tag = 0, vertices[2] = {0, 0};
    bool taken = false;
  };
  std::vector<Edge> edges(static_cast<size_t>(n));
  const VX_VECTOR_s p{reference[0] * s, reference[1] * s, reference[2] * s};
  size_t nearest = 0;
  double best = 0.0;
  for (size_t i = 0; i < edges.size(); ++i) {
    Edge& e = edges[i];
    VX_range_o_s options = VX_range_o_m;
    int result = 0;
    VX_range_1_r_s range{};
    if (KernelCode([&] { return KI_gttgli(list, static_cast<int>(i) + 1, 1, &e.tag); }) != 0 ||
        KernelCode([&] { return VX_EDGE_ask_vertices(e.tag, e.vertices); }) != 0 ||
        KernelCode([&] { return VX_TOPOL_range_vector(e.tag, &p, &options, &result, &range); }) != 0 ||
        result != VX_range_result_found_c)
      return false;
    if (i == 0 || range.distance < best) {
      best = range.distance;
      nearest = i;
    }
  }
  edges[nearest].taken = true;
  for (bool grown = true; grown;) {
    grown = false;
    for (Edge& e : edges) {
      if (e.taken) continue;
      for (const Edge& t : edges) {
        if (!t.taken) continue;
        for (int a : e.vertices)
          for (int b : t.vertices)
            if (a && a == b) e.taken = grown = true;
      }
    }
  }
  for (const Edge& e : edges)
    if (e.taken) out->push_back(e.tag);
  return true;
}

// The centre curve where the tube sheet meets the base sheet's copy offset
// by the radius; 0 or a code.
int CentreCurve(SFLANGE_data_t* d, int tube_sheet, const double reference[3], BCURVE_DATA** centre) {
  *centre = nullptr;
  const OZ_CURVE_struct_s* c = d->curves[0];
  int flip = 0, section_side = 0, offset_side = 0;
  SFLANGE_side_test(d, c, &flip, &section_side, &offset_side);
  const double s = pxsfac[0];
  int copy = 0;
  if (KernelCode([&] { return KI_copyen(d->base_sheet, &copy); }) != 0 || !copy)
    return SFLANGE_BASE_ERR_no_offset;
  const Vorn::ScratchEntity copy_owner(copy);
  const double distance = (offset_side == 1 ? -d->radius : d->radius) * s;
  int status = 0;
  const int raised = Vorn::Error::report_and_continue(
      __FILE__, __LINE__, [&] { status = VX_BODY_offset(copy, distance, d->distance_tol * s, 0); },
      {Vorn::Error::passes_unless_kernel});
  if (raised || status) return SFLANGE_BASE_ERR_no_offset;
  const int options[1] = {KI_IMPRINT_curves_c};
  int n = 0;
  ListHolder curves, edges_1, edges_2;
  if (KernelCode([&] {
        return KI_imprnt(tube_sheet, copy, 1, options, &n, &curves.list, &edges_1.list, &edges_2.list);
      }) != 0 ||
      n < 1)
    return SFLANGE_ERR_no_parent_edge;
  std::vector<int> edges;
  if (!OwnSide(n, curves.list, reference, s, &edges)) return SFLANGE_ERR_no_parent_edge;
  int error = 0;
  *centre = SFLANGE_edges_to_bcurve(static_cast<int>(edges.size()), 0, edges.data(), c, reference, &d->distance_tol,
                                    &error);
  if (!*centre && !error) error = SFLANGE_ERR_no_parent_edge;
  return error;
}

}  // namespace

extern "C" {

void SFLANGE_offset_point(const SFLANGE_data_t* d, double x, double point[3]) {
  double p0[3] = {0, 0, 0}, p1[3];
  if (!AtFraction(d->curves[0], x, p0) || !AtFraction(d->curves[1], x, p1)) {
    M::copy(p0, point);
    return;
  }
  double v[3];
  M::difference(p1, p0, v);
  const double gap = M::length(v);
  if (gap < 1e-10) {
    M::copy(p0, point);
    return;
  }
  const double u = (1.0 - x) * d->used_range[0] + x * d->used_range[1];
  const double f = LawOr(d->parent_radius_law_id, x, d->parent_radius) + LawOr(d->radius_law_id, u, d->radius) +
                   d->gap;
  M::add_scaled(p0, (d->flip_side ? -f : f) / gap, v, point);
}

int SFLANGE_compute_base_curves(SFLANGE_data_t* d, int* error) {
  *error = 0;
  if (d->flange_type == 0) return 0;
  const double tol = d->distance_tol;
  const bool constant_radius = !d->radius_law_id || SFLANGE_law_is_constant(d->radius_law_id, tol);
  const bool constant_parent = !d->parent_radius_law_id || SFLANGE_law_is_constant(d->parent_radius_law_id, tol);
  int h = 0;
  double l = 0.0;
  if (!constant_radius) {
    // A varying radius beside a parent is traced over the base faces.
    if (d->flange_type == 1) {
      d->parent_radius_law_id = SFLANGE_transfer_parent_law(d, 1, error);
      if (*error) return *error;
      // A parent radius without a law is traced as a constant law of it.
      int own = 0;
      if (!d->parent_radius_law_id) {
        const double values[2] = {d->parent_radius, d->parent_radius};
        own = d->parent_radius_law_id = SFLANGE_register_constant_law(1, values, error);
        if (*error) return *error;
      }
      *error = SFLANGE_trace_base_curve(d);
      if (own) {
        MODL_law_id_free(own);
        d->parent_radius_law_id = 0;
      }
      return *error;
    }
  } else if (constant_parent) {
    l = d->gap + d->radius + d->parent_radius;
  } else {
    h = SFLANGE_transfer_parent_law(d, 0, error);
    if (*error) return *error;
  }
  double p[3];
  SFLANGE_offset_point(d, 0.0, p);
  const OZ_CURVE_struct_s* c = d->curves[0];
  BCURVE_DATA* result = nullptr;
  bool flange_side = false;
  if (d->flange_type == 2 && d->spine_curve) {
    int failed = 0;
    result = em0960(d->spine_curve, 1, &failed);
    flange_side = true;
  } else {
    const double tolerances[2] = {tol, d->angle_tol};
    int status = 0;
    BSURF_DATA* tube = SFLANGE_conic_tube(c, c, h ? nullptr : d->curves[1], h, l, tolerances,
                                          d->algorithm_version, &status);
    if (h && h != d->parent_radius_law_id) MODL_law_id_free(h);
    if (!tube || status) {
      ev4350(tube);
      return *error = SFLANGE_BASE_ERR_no_tube;
    }
    int warning = 0, made = 0, sheet = 0;
    KernelCode([&] {
      sheet = pxbsby_a(tube, 0, 0, &warning, &made);
      return made;
    });
    ev4350(tube);
    if (!sheet) return *error = SFLANGE_BASE_ERR_no_tube_sheet;
    const Vorn::ScratchEntity tube_sheet(sheet);
    *error = CentreCurve(d, sheet, p, &result);
    if (*error) return *error;
    Put(d->start_curve, result);
  }
  if (!result) return *error = flange_side ? static_cast<int>(SFLANGE_ERR_no_flange_curve) : SFLANGE_BASE_ERR_no_apex;
  if (flange_side && d->algorithm_version >= 40) {
    // The spine itself, without projection.
    if (d->extend) SFLANGE_extend_curve_both_ends(d, &result);
    Put(d->end_curve, result);
    return 0;
  }
  OZ_CURVE_struct_s* record = RecordOf(result);
  if (flange_side) ev0952(result);
  double tolerances[2] = {tol, d->angle_tol};
  double direction[3];
  M::copy(d->ref_vector, direction);
  int failed = 0;
  BCURVE_DATA* projected =
      record ? SFLANGE_project_curve_to_body(d->base_sheet, record, const_cast<OZ_CURVE_struct_s*>(c), flange_side,
                                             direction, p, tolerances, &failed)
             : nullptr;
  evcrvf(record);
  if (!projected) return *error = flange_side ? static_cast<int>(SFLANGE_ERR_no_flange_curve) : SFLANGE_BASE_ERR_no_apex;
  if (flange_side) {
    if (d->algorithm_version >= 40 && d->extend) SFLANGE_extend_curve_both_ends(d, &projected);
    Put(d->end_curve, projected);
    return 0;
  }
  Put(d->apex_curve, projected);
  if (d->algorithm_version >= 40 && d->extend && d->ref_dir == 1) SFLANGE_extend_curve_both_ends(d, &d->start_curve);
  return 0;
}

}  // extern "C"
