// Section curves of the bridge surface inside its primary faces: the iso
// curve at a fraction of the surface's range when the edge lies on a
// boundary of the face's B-surface, otherwise an offset of the edge held to
// the face (built in the kernel under a mark that is always rolled back),
// and the handle path across a face whose length the percentages measure.

#include <cmath>
#include <vector>

#include "curvefab/diagnostics.h"
#include "curvefabvx/ocf_engine.h"
#include "curves/offset/ocf/ocf.h"
#include "docshape/knit.h"
#include "docutil/curve_entity.h"
#include "document/update.h"
#include "featureapp/matched_edge.h"
#include "featureapp/trim_curve_to_face.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/owned.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bridge_surface.h"
#include "reckon/bsurface_iso.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "surfaces/freeform/bridge/bridge.h"
#include "surfaces/freeform/bridge/bridge_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_surf.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"

namespace bridge_surf {

void DropCurve(tag_t curve) {
  if (!curve) return;
  if (TAG_ask_pointer_of_tag(curve)) UPDATE_log_entity_to_delete(curve);
  else Vorn::DeleteScratchEntity(static_cast<int>(curve));
}

namespace offsets {
namespace {

constexpr const char* kSource = "bridgesrf_offset.cpp";
constexpr const char* kMarkName = "Bridge method offset curve";

using Bcurve = Vorn::Owned<BCURVE_DATA, ev0952>;

double CurveLength(const BCURVE_DATA* bc) {
  constexpr int kSamples = 64;
  const double t0 = bc->knots[bc->order - 1], t1 = bc->knots[bc->num_poles];
  double length = 0, previous[3] = {0, 0, 0};
  for (int i = 0; i <= kSamples; ++i) {
    double p[3];
    if (BCEV_evaluate(bc, 0, t0 + (t1 - t0) * i / kSamples, p) != 0) return 0.0;
    if (i) length += Vorn::Math::distance(p, previous);
    Vorn::Math::copy(p, previous);
  }
  return length;
}

// B-curve data of a curve entity or kernel curve (part units).
BCURVE_DATA* DataOf(tag_t curve) {
  Vorn::CurveRecord record(curve ? evcrvu(curve) : nullptr);
  int error = 0;
  return record ? em0960(record.get(), 1, &error) : nullptr;
}

// The edge's fin on the face, or 0.
int FinOnFace(int edge, int face) {
  int n = 0;
  Vorn::KernelArray<int> fins;
  if (VX_EDGE_ask_fins(edge, &n, fins.out()) != 0) return 0;
  for (int i = 0; i < n; ++i) {
    int on = 0;
    if (VX_FIN_ask_face(fins.get()[i], &on) == 0 && on == face) return fins.get()[i];
  }
  return 0;
}

// The offset of the edge within the face, held to the face, in the kernel
// between the mark and its roll-back: 0 with the B-curve data of the one
// result curve kept, or a code.
int OffsetInFace(int face, int edge, double offset, int distance_flag, double tolerance, double angle, Bcurve& kept) {
  const int fin = FinOnFace(edge, face);
  if (!fin) return kNoOffsetCurve;
  int curve = 0, cls = 0, surf = 0, body = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s interval{};
  logical sense = true;
  if (Vorn::Error::KernelCode([&] {
        if (const int c = VX_FACE_ask_body(face, &body)) return c;
        return VX_FIN_ask_geometry(fin, true, &curve, &cls, ends, &interval, &sense);
      }) ||
      !curve)
    return kNoOffsetCurve;
  int n_sp = 0;
  Vorn::KernelArray<int> sp;
  const int sp_code = Vorn::Error::report_and_continue(kSource, __LINE__, [&] {
    if (const int c = VX_FACE_ask_surf(face, &surf)) return c;
    return VX_CURVE_make_spcurves(curve, interval, surf, tolerance, &n_sp, sp.out());
  });
  if (sp_code || n_sp < 1) return kNoOffsetCurve;
  int spcurve = sp.get()[0];
  int n_out = 0;
  int *out_curves = nullptr, *out_sources = nullptr;
  OCF_face_array_s* out_faces = nullptr;
  csf::DiagnosticData diagnostics;
  int code = 0;
  try {
    // Into the face: the side left of the fin's direction.
    const int into_face = sense ? 0 : 1;
    code = OCF_CreateOffsetCurvesInFaces(body, 1, &spcurve, &face, offset, into_face, distance_flag, 0, true, true,
                                         tolerance, &n_out, &out_curves, &out_sources, &out_faces, nullptr, nullptr,
                                         &diagnostics);
  } catch (Vorn::Error::Exception& e) {  // the engine's failure: a code the error system knows ends here (its
    // last failure code comes before the raised one, which the kit's catch does not ask)
    e.addSite(kSource, __LINE__, 8);
    code = ERROR_ask_last_failure_code();
    if (!code) code = e.askCode();
    if (!ERROR_decode(code)) throw;
    e.report();
    e.endHandling(8);
  }
  const Vorn::PoolArray<int> held_curves(out_curves), held_sources(out_sources);
  const OCF_FaceArrays held_faces(out_faces, n_out);
  std::vector<int> diagnostic_codes;
  diagnostics.GetAllErrorCode(diagnostic_codes);
  if (code) return code;
  if (n_out != 1) return kNoOffsetCurve;
  tag_t product = 0;
  OCF_create_wb_curve(out_curves[0], tolerance, false, false, &product);
  kept.reset(DataOf(product));
  return kept ? 0 : kNoOffsetCurve;
}

// A kernel curve cut to the face, as B-curve data of its first piece.
BCURVE_DATA* TrimmedToFace(int curve, int face) {
  int list = 0;
  if (KI_crlist(10003, &list) != 0) return nullptr;
  struct ListFree {
    int list;
    ~ListFree() {
      int n = 0;
      KI_colist(list, &n);
      for (int i = 1; i <= n; ++i) {
        int piece = 0;
        KI_gtinli(list, i, 1, &piece);
        Vorn::DeleteScratchEntity(piece);
      }
      KI_delist(list);
    }
  } held{list};
  if (SRFCRV_trim_curve_to_face(curve, face, 0, list, 90) != 0) return nullptr;
  int n = 0, first = 0;
  KI_colist(list, &n);
  if (n < 1) return nullptr;
  KI_gtinli(list, 1, 1, &first);
  return DataOf(static_cast<tag_t>(first));
}

// The iso section curve's B-curve data, or null (as
// BRIDGESRF_CreateIsoOffsetCurve).
BCURVE_DATA* IsoData(tag_t face, tag_t edge, int version, double t) {
  if (!face || !edge) return nullptr;
  int side = 0;
  if (!BRIDGESRF_IsIsoEdgeAvailable(edge, &side)) return nullptr;
  SURF* surface = evsrfu_ver(face, version);
  if (!surface) return nullptr;
  BCURVE_DATA* iso = nullptr;
  if (surface->kind == SURF_BSURF &&
      BRIDGESRF_ExtractIsoCurveFromBS(static_cast<const BSURF_DATA*>(surface->data), side, t, &iso) != 0)
    iso = nullptr;
  evsrff(surface);
  return iso;
}

}  // namespace
}  // namespace offsets
}  // namespace bridge_surf

using namespace bridge_surf;
using namespace bridge_surf::offsets;

namespace bridge_surf {

BCURVE_DATA* CreateOffsetData(tag_t face, tag_t edge, double offset, int version, int* rc) {
  *rc = 0;
  if (!face || !edge) return nullptr;
  if (BCURVE_DATA* iso = IsoData(face, edge, version, offset)) return iso;
  const double tolerance = TOLER_ask_distance_tol() * pxsfac[0], angle = TOLER_ask_angular_tol();
  const int distance_flag = std::fabs(offset) <= 1e-4 ? 0 : 1;
  int mark_error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, kMarkName, &mark_error);
  if (mark_error) {
    *rc = mark_error;
    return nullptr;
  }
  Bcurve kept;
  {
    // Every kernel change of the offset goes back to the mark, also when an
    // error passes.
    struct Rollback {
      UNDO_WB_mark_t mark;
      int partition;
      ~Rollback() {
        UNDO_KV_set_current_partition(partition);
        UNDO_WB_undo_to_mark(mark, kMarkName);
        UNDO_WB_delete_mark(mark, kMarkName);
      }
    } rollback{mark, UNDO_KV_ask_current_partition()};
    int edge_partition = 0;
    if (VX_ENTITY_ask_partition(static_cast<int>(edge), &edge_partition) == 0 && edge_partition &&
        edge_partition != rollback.partition)
      UNDO_KV_set_current_partition(edge_partition);
    *rc = OffsetInFace(static_cast<int>(face), static_cast<int>(edge), offset, distance_flag, tolerance, angle, kept);
  }
  return kept.release();
}

}  // namespace bridge_surf


extern "C" {

bool BRIDGESRF_IsIsoEdgeAvailable(tag_t edge, int* iso_side) {
  int side = 0;
  const bool iso = edge && MATCHEDGE_valid_matched_edge(static_cast<int>(edge), &side) == 0;
  if (iso_side) *iso_side = iso ? side : 0;
  return iso;
}

int BRIDGESRF_ExtractIsoCurveFromBS(const BSURF_DATA* surface, int iso_side, double t, BCURVE_DATA** curve) {
  if (curve) *curve = nullptr;
  if (!surface || !curve || iso_side < 1 || iso_side > 4) return 1;
  const bool high = iso_side == 2 || iso_side == 4;
  // t is normalised over the fixed direction's range.
  const int direction = iso_side <= 2 ? 1 : 2;
  const int n = direction == 1 ? surface->num_poles_u : surface->num_poles_v;
  const int k = direction == 1 ? surface->order_u : surface->order_v;
  const double* knots = direction == 1 ? surface->knots_u : surface->knots_v;
  const double s = high ? 1.0 - t : t;
  Bcurve iso(em0918(surface, direction, knots[k - 1] + s * (knots[n] - knots[k - 1])));
  if (!iso || CurveLength(iso.get()) <= 1e-10) return 1;
  if (high) bc_rev_dir(iso.get());
  *curve = iso.release();
  return 0;
}

void BRIDGESRF_CreateIsoOffsetCurve(tag_t face, tag_t edge, int version, double t, tag_t* curve) {
  *curve = 0;
  const Bcurve iso(IsoData(face, edge, version, t));
  if (iso) *curve = k0990c(iso.get());
}

void BRIDGESRF_create_OCF(tag_t face, tag_t edge, double offset, int side, int version, tag_t* curve, int* rc) {
  (void)side;  // accepted as the callers pass it
  *curve = 0;
  const Bcurve data(bridge_surf::CreateOffsetData(face, edge, offset, version, rc));
  if (data) *curve = k0990c(data.get());
}

tag_t BRIDGESRF_CreateOffsetHandlePath(int side, tag_t curve, tag_t edge, tag_t face) {
  if (!face) return 0;
  tag_t near_curve = curve;
  if (!near_curve) {
    int rc = 0;
    BRIDGESRF_create_OCF(face, edge, 0.1 * pxsfac[0], side, 90, &near_curve, &rc);
    if (!near_curve && edge) {
      int error = 0;
      near_curve = kfp_edge(edge, TOLER_ask_distance_tol(), &error);
    }
    if (!near_curve) return 0;
  }
  struct Made {
    tag_t curve;
    ~Made() { DropCurve(curve); }
  } made{curve ? 0 : near_curve};
  Vorn::CurveRecord near_record(evcrvu(near_curve));
  if (!near_record) return 0;
  double limits[2] = {0, 1}, at[6];
  evcrvp(near_record.get(), limits);
  if (evcrve(near_record.get(), 1, 0.5 * (limits[0] + limits[1]), at) != 0) return 0;
  double d[3], p[3], ref[3], length = 0;
  if (VEC3_unitize(at + 3, 1e-10, &length, d) != 0) return 0;
  VEC3_ask_perpendicular(d, p);
  Vorn::Math::cross(d, p, ref);
  Vorn::ScratchEntities scratch;
  VX_PLANE_sf_s plane_sf{};
  plane_sf.basis_set.location = VX_VECTOR_s{at[0] * pxsfac[0], at[1] * pxsfac[0], at[2] * pxsfac[0]};
  plane_sf.basis_set.axis = VX_VECTOR_s{d[0], d[1], d[2]};
  plane_sf.basis_set.ref_direction = VX_VECTOR_s{ref[0], ref[1], ref[2]};
  int plane = 0;
  if (Vorn::Error::KernelCode([&] { return VX_PLANE_create(&plane_sf, &plane); }) || !plane) return 0;
  scratch.add(plane);
  int cut_face = static_cast<int>(face);
  const int face_in = static_cast<int>(face), option = 0;
  const double tolerance = TOLER_ask_distance_tol();
  int copy = 0, status = 0;
  k4355(&face_in, &option, &tolerance, &copy, &status);
  if (copy) {
    scratch.add(copy);
    int n = 0;
    Vorn::KernelArray<int> faces;
    if (status == 0 && VX_BODY_ask_faces(copy, &n, faces.out()) == 0 && n > 0) cut_face = faces.get()[0];
  }
  int n_cuts = 0;
  Vorn::KernelArray<int> cuts;
  Vorn::KernelArray<VX_INTERVAL_s> intervals;
  const VX_FACE_intersect_surf_o_s cut_options = VX_FACE_intersect_surf_o_m;
  if (VX_FACE_intersect_surf(cut_face, plane, &cut_options, &n_cuts, cuts.out(), intervals.out()) != 0) return 0;
  for (int i = 0; i < n_cuts; ++i) scratch.add(cuts.get()[i]);
  if (n_cuts < 1) return 0;
  Bcurve path(TrimmedToFace(cuts.get()[0], cut_face));
  if (!path && n_cuts > 1) path.reset(TrimmedToFace(cuts.get()[1], cut_face));
  if (!path) path.reset(DataOf(static_cast<tag_t>(cuts.get()[0])));
  if (!path) return 0;
  // The path runs away from the section curve.
  double start[3], end[3], foot[3], tangent[3], t = 0;
  BCEV_evaluate(path.get(), 0, path->knots[path->order - 1], start);
  BCEV_evaluate(path.get(), 0, path->knots[path->num_poles], end);
  int found = 0;
  em015a(near_record.get(), start, limits[0], &t, foot, tangent, &found);
  const double to_start = Vorn::Math::distance(start, foot);
  em015a(near_record.get(), end, limits[0], &t, foot, tangent, &found);
  const double to_end = Vorn::Math::distance(end, foot);
  if (to_end < to_start) bc_rev_dir(path.get());
  return BC_generate_eid(nullptr, path.get(), 0);
}

}  // extern "C"

double bridgesrf_offset_distance(int side, double ratio, tag_t face, tag_t edge) {
  if (!edge) return 0.0;
  // No share: the same zero on an iso edge and on a path, whose length is
  // not needed.
  if (ratio == 0.0) return ratio;
  if (BRIDGESRF_IsIsoEdgeAvailable(edge, nullptr)) return ratio;
  const tag_t path = BRIDGESRF_CreateOffsetHandlePath(side, 0, edge, face);
  if (!path) return 0.0;
  Vorn::CurveRecord record(evcrvu(path));
  double limits[2] = {0, 1}, length = 0;
  if (record) {
    evcrvp(record.get(), limits);
    ev_crv_length(record.get(), limits, &length);
  }
  DropCurve(path);
  return length * ratio * pxsfac[0];
}
