// Adjacent styled blends: the common edge located on the adjacent blend's
// face, its end points with the nearest wall points of both blends, the
// face derivatives there and the curve parameters (the trim-edge records),
// the settings taken over from the adjacent blends and their compatibility.

#include "surfaces/styled/blend/stybld_adjacent.h"

#include <cmath>
#include <cstring>

#include "document/rm.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/foot_search.h"
#include "surfaces/styled/network/styled_surf.h"
#include "surfaces/styled/blend/stybld_shape_math.h"
#include "stybld_adjacent_internal.h"
#include "vxengine/vx.h"

namespace Vorn::ModlSurface::Styled {

using Vorn::Error::KernelCode;

// Derivatives can go through the same conversion as points, because it is a pure scaling without
// an offset.
void ToPart(const VX_VECTOR_s& v, double out[3]) {
  const double s = pxsfac[1];
  out[0] = v.x * s;
  out[1] = v.y * s;
  out[2] = v.z * s;
}

bool AdjacentSurface(const STYBLD_adjacent_end_s& end, int* surface, VX_UVBOX_s* box) {
  const int face = static_cast<int>(end.blend_face);
  // The box is asked only if the surface was obtained; on failure neither output should be used.
  return KernelCode([&] { return VX_FACE_ask_surf(face, surface); }) == 0 &&
         KernelCode([&] { return VX_SURF_ask_uvbox(*surface, box); }) == 0;
}

// Decides which u boundary of the adjacent face each trim-edge record stands for: 1 is the low end
// and 2 the high end, and the two records take opposite ends. Later steps read these values, so
// this has to run before them.
int LocateCommonEdge(STYBLD_adjacent_end_s& end) {
  // Both ends already known means the search was done before, and the earlier answer is kept.
  if (end.trim_edge[0].u_end != 0 && end.trim_edge[1].u_end != 0) return 0;
  int curve = 0, curve_class = 0, surface = 0;
  VX_VECTOR_s ends[2]{};
  VX_INTERVAL_s interval{};
  logical sense = false;
  const int edge = static_cast<int>(end.edge);
  if (KernelCode([&] { return VX_EDGE_ask_geometry(edge, true, &curve, &curve_class, ends, &interval, &sense); }) != 0)
    return -2;
  VX_VECTOR_s first{}, last{};
  if (KernelCode([&] { return VX_CURVE_eval(curve, interval.low, 0, &first); }) != 0 ||
      KernelCode([&] { return VX_CURVE_eval(curve, interval.high, 0, &last); }) != 0)
    return -2;
  double start_point[3];
  ToPart(first, start_point);
  VX_UVBOX_s box{};
  if (!AdjacentSurface(end, &surface, &box)) return -2;
  // The start point was converted to part units and is scaled back here, since the kernel
  // projection expects its own units.
  const double kernel_point[3] = {start_point[0] * pxsfac[0], start_point[1] * pxsfac[0], start_point[2] * pxsfac[0]};
  double u = 0.0, v = 0.0;
  if (KernelCode([&] { return KI_enpaps(surface, kernel_point, &u, &v); }) != 0) return -2;
  // The box holds low u, low v, high u, high v. With u from 0 to 1 and the edge starting at u 0.9,
  // the distances are 0.9 and 0.1, so record 0 gets 2 and record 1 gets 1. The high end wins a
  // tie.
  const bool nearer_high = std::fabs(u - box.param[0]) >= std::fabs(box.param[2] - u);
  end.trim_edge[0].u_end = nearer_high ? 2 : 1;
  end.trim_edge[1].u_end = nearer_high ? 1 : 2;
  return 0;
}

double SectionParameter(const STYBLD_adjacent_end_s& end, const VX_UVBOX_s& box) {
  // The transition is a fraction measured from the end where the edge lies. With v from 0 to 2 and
  // a transition of 0.25, the section is at 0.5 for an edge at the start and at 1.5 otherwise.
  const double x = end.edge_at_start ? end.transition : 1.0 - end.transition;
  return box.param[1] + (box.param[3] - box.param[1]) * x;
}

// Any value other than 2 reads as the low end, including 0 for a record not yet located, so
// LocateCommonEdge must have succeeded first.
double BoundaryU(const VX_UVBOX_s& box, int u_end) { return u_end == 2 ? box.param[2] : box.param[0]; }

int EdgeEndPoints(const STYBLD_adjacent_end_s& end, double points[2][3]) {
  int surface = 0;
  VX_UVBOX_s box{};
  if (!AdjacentSurface(end, &surface, &box)) return -2;
  // Both end points share one v and differ only in u, so they lie on the same section of the
  // adjacent face.
  const double v = SectionParameter(end, box);
  for (int i = 0; i < 2; ++i) {
    VX_VECTOR_s p{};
    const VX_UV_s uv{BoundaryU(box, end.trim_edge[i].u_end), v};
    if (KernelCode([&] { return VX_SURF_eval(surface, uv, 0, 0, false, &p); }) != 0) return -2;
    ToPart(p, points[i]);
  }
  return 0;
}

int ProjectOnCurve(const OZ_CURVE_struct_s* curve, const double point[3], double* param) {
  int status = 0;
  const double start = curve->range[0] + 0.5 * curve->range[1];
  // The search can fail through its return value or through a status of -1, and both become one
  // failure code.
  if (em015a(curve, point, start, param, nullptr, nullptr, &status) != 0 || status == -1) return -2;
  return 0;
}

}  // namespace Vorn::ModlSurface::Styled

namespace {

using Vorn::Error::KernelCode;
using Vorn::ModlSurface::Styled::AdjacentSurface;
using Vorn::ModlSurface::Styled::BoundaryU;
using Vorn::ModlSurface::Styled::EdgeEndPoints;
using Vorn::ModlSurface::Styled::LocateCommonEdge;
using Vorn::ModlSurface::Styled::ProjectOnCurve;
using Vorn::ModlSurface::Styled::SectionParameter;
using Vorn::ModlSurface::Styled::ToPart;

constexpr int kAdjacentFailed = -2;

STYBLD_adjacent_end_s& EndOf(STYBLD_data_s* data, int start) { return start ? data->start_adjacent : data->end_adjacent; }
STYBLD_data_s* AdjacentOf(STYBLD_data_s* data, int start) {
  return start ? data->start_adjacent_data : data->end_adjacent_data;
}

// An end takes part only when the adjacent blend's data, its face and the common edge are all
// present. Other ends are skipped as a success.
bool EndIsActive(STYBLD_data_s* data, int start) {
  const STYBLD_adjacent_end_s& end = EndOf(data, start);
  return AdjacentOf(data, start) && end.blend_face != 0 && end.edge != 0;
}

// Point and second-parameter derivatives of the adjacent face at a record's
// end, turned to run away from the common edge.
int FaceDerivatives(STYBLD_adjacent_end_s& end, int record) {
  int surface = 0;
  VX_UVBOX_s box{};
  if (!AdjacentSurface(end, &surface, &box)) return kAdjacentFailed;
  STYBLD_trim_edge_s& t = end.trim_edge[record];
  // Uses the same boundary and section as EdgeEndPoints, so the derivatives belong to the very
  // point the walls were measured from.
  const VX_UV_s uv{BoundaryU(box, t.u_end), SectionParameter(end, box)};
  VX_VECTOR_s r[3]{};
  // Asks for no u derivative and two in v, so r holds the point, the first and the second v
  // derivative in that order.
  if (KernelCode([&] { return VX_SURF_eval(surface, uv, 0, 2, false, r); }) != 0) return kAdjacentFailed;
  ToPart(r[0], t.face_point);
  ToPart(r[1], t.face_d1);
  ToPart(r[2], t.face_d2);
  if (!end.edge_at_start)
    for (int k = 0; k < 3; ++k) t.face_d1[k] = -t.face_d1[k], t.face_d2[k] = -t.face_d2[k];
  return 0;
}

// Closest point on a wall: third-order derivatives on a wall sheet body,
// first-order ones and the normal turned over on a datum plane's surface.
int WallPoint(const double point[3], uint32_t wall, bool plane, STYBLD_wall_point_s* out) {
  // Clearing comes first because a datum plane gets only first-order derivatives, and the higher
  // ones should read as zero.
  std::memset(out, 0, sizeof(*out));
  int failed = 0;
  const Vorn::Error::CatchPolicy policy{Vorn::Error::passes_unless_kernel, Vorn::Error::reports_none};
  const int code = Vorn::Error::firewall(
      __FILE__, __LINE__,
      [&] { STYBLD_closest_wall_point(plane ? 1 : 0, point, wall, plane ? 1 : 3, out->point, out->normal, out->derivs, &failed); },
      policy);
  // A raised error and a failure reported by the search itself are treated alike.
  return code != 0 || failed ? kAdjacentFailed : 0;
}

bool WallTwoIsDatumPlane(const STYBLD_data_s* rec) {
  // The flag alone is not enough: there must be exactly one wall face, and its entity type must
  // confirm the datum plane.
  if (!rec->wall2_is_datum_plane || rec->num_wall2_faces != 1 || !rec->wall2_faces) return false;
  int type = 0, subtype = 0;
  return RM_ask_entity_type_and_subtype(rec->wall2_faces[0], &type, &subtype) == 0 && type == RM_type_datum_plane;
}

// The nearer of the record's two wall sheets to the point (wall 2 at equal
// distance) with its wall number.
int NearestWallPoint(const double point[3], const STYBLD_data_s* rec, STYBLD_wall_point_s* out, int32_t* wall) {
  // Both sheets are required, since the choice is made by comparing two distances. The output is
  // written only after both searches succeed.
  if (!rec->wall1_sheet || !rec->wall2_sheet) return kAdjacentFailed;
  STYBLD_wall_point_s one{}, two{};
  if (WallPoint(point, rec->wall1_sheet, false, &one) != 0) return kAdjacentFailed;
  if (WallPoint(point, rec->wall2_sheet, WallTwoIsDatumPlane(rec), &two) != 0) return kAdjacentFailed;
  const bool first = Vorn::Math::distance(point, one.point) < Vorn::Math::distance(point, two.point);
  *out = first ? one : two;
  *wall = first ? 1 : 2;
  return 0;
}

// This blend's or the adjacent blend's center and spine parameters of a point.
int CurveParameters(const STYBLD_data_s* rec, const double point[3], double* center, double* spine) {
  // A missing curve is not a failure; its parameter simply keeps the value it had.
  if (rec->ext_center_crv && ProjectOnCurve(rec->ext_center_crv, point, center) != 0) return kAdjacentFailed;
  // When the spine is the same curve as the center curve, it is not projected again and the spine
  // parameter is left unset here.
  if (rec->spine_crv && rec->spine_crv != rec->ext_center_crv && ProjectOnCurve(rec->spine_crv, point, spine) != 0)
    return kAdjacentFailed;
  return 0;
}

// Walls are numbered 1 and 2 while the continuity settings are stored at 0 and 1.
int ContinuityIndex(int wall) { return wall == 1 ? 0 : 1; }

// Fills both trim-edge records of an active end, each from its end point of
// the common edge: fill(point, record) answers 0 or -2.
template <class Fill>
int ForEachEndPoint(STYBLD_data_s* data, int start, Fill&& fill) {
  STYBLD_adjacent_end_s& end = EndOf(data, start);
  double points[2][3];
  // The order matters, as the end points are evaluated at the boundaries that the first call
  // determines.
  if (LocateCommonEdge(end) != 0 || EdgeEndPoints(end, points) != 0) return kAdjacentFailed;
  // Stops at the first failure, so record 0 may already be filled when record 1 fails.
  for (int i = 0; i < 2; ++i)
    if (fill(points[i], end.trim_edge[i]) != 0) return kAdjacentFailed;
  return 0;
}

}  // namespace

extern "C" {

int STYBLD_set_trim_edge_to_walls(STYBLD_data_s* data, int start) {
  if (!data || !EndIsActive(data, start)) return 0;
  const STYBLD_data_s* adjacent = AdjacentOf(data, start);
  // Each end point is measured against the walls of this blend and those of the adjacent one,
  // which is how the walls of the two blends get paired.
  const int code = ForEachEndPoint(data, start, [&](const double* point, STYBLD_trim_edge_s& t) {
    return NearestWallPoint(point, data, &t.wall_point, &t.wall) != 0 ||
                   NearestWallPoint(point, adjacent, &t.adj_wall_point, &t.adj_wall) != 0
               ? kAdjacentFailed
               : 0;
  });
  if (code != 0) return code;
  // Runs after the walls because it needs the located u ends.
  for (int i = 0; i < 2; ++i)
    if (FaceDerivatives(EndOf(data, start), i) != 0) return kAdjacentFailed;
  return 0;
}

// Projects the same two end points on the center and spine curves of both blends. It does not
// depend on the wall search, as it locates the common edge itself when needed.
int STYBLD_set_trim_edge_to_curves(STYBLD_data_s* data, int start) {
  if (!data || !EndIsActive(data, start)) return 0;
  const STYBLD_data_s* adjacent = AdjacentOf(data, start);
  return ForEachEndPoint(data, start, [&](const double* point, STYBLD_trim_edge_s& t) {
    return CurveParameters(data, point, &t.center_param, &t.spine_param) != 0 ||
                   CurveParameters(adjacent, point, &t.adj_center_param, &t.adj_spine_param) != 0
               ? kAdjacentFailed
               : 0;
  });
}

int STYBLD_set_compatible_by_adjacent(STYBLD_data_s* data) {
  if (!data || !data->dialog) return 0;
  // The start end is preferred when both have an edge; -1 means neither has one and there is
  // nothing to take over.
  const int start = data->start_adjacent.edge != 0 ? 1 : data->end_adjacent.edge != 0 ? 0 : -1;
  if (start < 0) return 0;
  const STYBLD_data_s* adjacent = AdjacentOf(data, start);
  if (!adjacent || !adjacent->dialog) return kAdjacentFailed;
  STYBLD_data_ui_t* d = data->dialog;
  const STYBLD_data_ui_t* a = adjacent->dialog;
  d->both_walls = 0;
  // Reads the wall pairing, so the trim-edge records must have been set to the walls before.
  const STYBLD_trim_edge_s& first = EndOf(data, start).trim_edge[0];
  const bool straight = first.wall == first.adj_wall;
  // The settings are crossed when the walls are. If this blend's wall 1 meets the neighbour's wall
  // 2, continuity[0] is taken from the neighbour's continuity[1] and the other way round.
  d->continuity[0] = a->continuity[straight ? 0 : 1];
  d->continuity[1] = a->continuity[straight ? 1 : 0];
  const STYBLD_data_s* other = data->start_adjacent_data && data->end_adjacent_data ? AdjacentOf(data, !start) : nullptr;
  if (other && other->dialog) {
    const STYBLD_data_ui_t* b = other->dialog;
    // With neighbours at both ends, a minimum radius mode is taken over only when they agree on a
    // nonzero one. If not, it is switched off and the shape control becomes 2 when either
    // neighbour uses 2, otherwise 4.
    if (a->min_radius_mode == b->min_radius_mode && a->min_radius_mode != 0) {
      d->min_radius_mode = a->min_radius_mode;
      d->shape_control = d->shape_control_option = 2;
    } else {
      d->min_radius_mode = 0;
      d->shape_control = d->shape_control_option = a->shape_control_option == 2 || b->shape_control_option == 2 ? 2 : 4;
    }
    return 0;
  }
  // With one neighbour, its radius settings replace this blend's only if the mode is already in
  // use here. Mode, value and text are copied together so they stay consistent.
  if (d->min_radius_mode != 0) {
    d->min_radius_mode = a->min_radius_mode;
    d->min_radius = a->min_radius;
    std::memcpy(d->min_radius_text, a->min_radius_text, sizeof(d->min_radius_text));
  }
  return 0;
}

int STYBLD_check_adjacent_compatibility(STYBLD_data_s* data) {
  if (!data || data->start_adjacent.edge == 0 || data->end_adjacent.edge == 0) return 0;
  const STYBLD_data_s* sa = data->start_adjacent_data;
  const STYBLD_data_s* ea = data->end_adjacent_data;
  // The neighbours can be compared only when both are known with their settings; anything less
  // counts as compatible.
  if (!sa || !ea || !sa->dialog || !ea->dialog) return 0;
  const STYBLD_data_ui_t* A = sa->dialog;
  const STYBLD_data_ui_t* B = ea->dialog;
  const STYBLD_trim_edge_s& s0 = data->start_adjacent.trim_edge[0];
  const STYBLD_trim_edge_s& e0 = data->end_adjacent.trim_edge[0];
  const int k_a = s0.adj_wall;
  int k_b = e0.adj_wall;
  // Brings both neighbours to the same wall of this blend. If the start record pairs wall 1 with
  // neighbour wall 1 and the end record pairs wall 2 with neighbour wall 2, k_b turns from 2 to 1,
  // and both then describe wall 1.
  if (s0.wall != e0.wall) k_b = k_b == 1 ? 2 : 1;
  const int ia = ContinuityIndex(k_a), ib = ContinuityIndex(k_b);
  if (A->continuity[ia] != B->continuity[ib]) return STYBLD_ERR_adjacent_continuity_wall1;
  if (A->continuity[1 - ia] != B->continuity[1 - ib]) return STYBLD_ERR_adjacent_continuity_wall2;
  // Shape control matters only when neither neighbour uses a minimum radius mode.
  if (A->min_radius_mode == 0 && B->min_radius_mode == 0 && A->shape_control_option != B->shape_control_option)
    return STYBLD_ERR_adjacent_shape_control;
  return 0;
}

int STYBLD__check_adjacent_blends(STYBLD_data_s* data) {
  // The walls come first because the two later steps read the pairing stored in the trim-edge
  // records. A failure at either end is reported as incompatible blends.
  if (STYBLD_set_trim_edge_to_walls(data, 1) != 0 || STYBLD_set_trim_edge_to_walls(data, 0) != 0)
    return STYBLD_ERR_adjacent_incompatible;
  const int code = STYBLD_set_compatible_by_adjacent(data);
  // A failure while taking over settings is returned as it is, and the comparison of the
  // neighbours is then skipped.
  return code != 0 ? code : STYBLD_check_adjacent_compatibility(data);
}

}  // extern "C"
