// Face blend utilities on curves: lines with the identity parameter map, a
// spine with its corners rounded, curve ends matched by straight pieces, one
// curve from an edge chain, the miter curve between two segments, a straight
// spine along a direction and the plane's section with a face or a curve.

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "curves/derived/join/crv_join.h"
#include "docutil/shortest_path_curves.h"
#include "document/rm.h"
#include "document/update.h"
#include "faceblend/afb_utility.h"
#include "faceblend/sheet/afb_helper.h"
#include "faceblend/utility/afb_kernel_checks.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/curve_chain.h"
#include "reckon/curve_part.h"
#include "reckon/entity.h"
#include "shapes/dirr.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_rectangle_nabox.h"
#include "vxengine/vx_surface_lines.h"

namespace Vorn::ModlSurface {

namespace afb_curves {

// Turns the angle tolerance given to RefitSpineCurve in degrees into the radians the cubic fit
// gets.
constexpr double kDegree = Vorn::Math::kRadiansPerDegree;

// Records of the edges over the edges (part lengths), lines with the
// identity map; edges that give none are skipped.
std::vector<OZ_CURVE_struct_s*> EdgeRecords(const std::vector<int>& edges, const double tolerances[2], bool stopAtFirst) {
  // Owned until handed out: a kernel failure behind an edge's record stops
  // the caller and frees those made.
  std::vector<CurveRecord> owned;
  for (int edge : edges) {
    OZ_CURVE_struct_s* record = nullptr;
    double interval[2];
    int sense = 0;
    const int made = afb_kernel::Checked([&] {
      const int code = kfp_kv_edge_ev(edge, tolerances, &record, interval, &sense);
      // Taken into ownership before the code is returned, so a record made by a call that then
      // fails is still freed.
      if (record) owned.emplace_back(record);
      return code;
    });
    if (made != 0 || !record) {
      if (record) owned.pop_back();
      // Stopping leaves fewer records than edges, which is how CreateMiterCurve notices the
      // failure. Without the flag the edge is just left out.
      if (stopAtFirst) break;
      continue;
    }
    AFBUtility::ReparametrizeLine(record);
  }
  std::vector<OZ_CURVE_struct_s*> records;
  // Ownership passes to the caller here, who frees the records with FreeAll.
  for (CurveRecord& r : owned) records.push_back(r.release());
  return records;
}

// The curve entities made to join records and the joined ones, deleted at
// once with their kernel curves: logged for the end of an update, they would
// outlive a call made outside one.
void DeleteEntities(std::vector<tag_t>& entities, int n, const tag_t* joined) {
  // The joined curves go into the same list, so one call deletes both kinds. With n still 0,
  // because no join was made, only the entities made from the records go.
  for (int i = 0; i < n && joined; ++i) entities.push_back(joined[i]);
  if (!entities.empty()) UPDATE_delete_objects_immediately(int(entities.size()), entities.data());
  entities.clear();
}

void FreeAll(std::vector<OZ_CURVE_struct_s*>& records) {
  // Emptying the list afterwards leaves no pointers to freed records behind.
  for (OZ_CURVE_struct_s* r : records) evcrvf(r);
  records.clear();
}

// The B-curve copy of a record; null when it gives none.
OZ_CURVE_struct_s* BCurveCopy(const OZ_CURVE_struct_s* record) {
  int error = 0;
  BCURVE_DATA* data = record ? em0960(record, 1, &error) : nullptr;
  return data && error == 0 ? ev09p1(data) : nullptr;
}

double LengthOf(const OZ_CURVE_struct_s* record) {
  double limits[2], length = -1;
  // The failure value of -1 is below any real length, so the search for the longest curve never
  // picks a record that can't be measured.
  if (!record || evcrvp(record, limits) != 0 || ev_crv_length(record, limits, &length) != 0) return -1;
  return length;
}

// The parameter at arc length s from t0 towards t1 (by halving).
double ParameterAtLength(const OZ_CURVE_struct_s* record, double t0, double t1, double s) {
  double lo = t0, hi = t1;
  // Length is measured from t0 each time, so s counts from t0 too. On a line of length 10 over 0
  // to 1 with s = 9, the middles 0.5, 0.75 and 0.875 give 5, 7.5 and 8.75 and raise lo; 0.9375
  // gives 9.375 and lowers hi. A failed measurement ends the search at the current middle.
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (mid == lo || mid == hi) break;  // no number left between: halving changes nothing
    const double range[2] = {t0, mid};
    double length = 0;
    if (ev_crv_length(record, range, &length) != 0) break;
    (length < s ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// The cubic from the end of one piece to the start of the next, leaving
// and arriving along their tangents, each tangent a third of the gap long.
BCURVE_DATA* Bridge(const OZ_CURVE_struct_s* from, const OZ_CURVE_struct_s* to) {
  double a[2], b[2], p[6], q[6];
  // Each evaluation fills six numbers, the point and then the first derivative, so p + 3 and q + 3
  // are the tangents.
  if (evcrvp(from, a) != 0 || evcrvp(to, b) != 0 || evcrve(from, 1, a[1], p) != 0 || evcrve(to, 1, b[0], q) != 0)
    return nullptr;
  double ta[3], tb[3];
  const double gap = Math::distance(p, q);
  // Without a gap or a usable tangent there is no cubic to build. Written as a negated test, it
  // also turns away a gap that is not a number.
  if (!(gap > 0) || !Math::unit(p + 3, 1e-14, ta) || !Math::unit(q + 3, 1e-14, tb)) return nullptr;
  double pts[12];
  Math::copy(p, pts);
  // The inner poles lie on the end tangents, which makes the cubic leave and arrive along them.
  // For ends 3 apart on a straight line the poles fall at 0, 1, 2 and 3.
  Math::add_scaled(p, gap / 3, ta, pts + 3);
  Math::add_scaled(q, -gap / 3, tb, pts + 6);
  Math::copy(q, pts + 9);
  auto* knots = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(16 * sizeof(double)));
  // Four knots at 0 and four at 1 make a single cubic span that starts at the first pole and ends
  // at the last. Four poles of order 4 need exactly these eight knots.
  for (int i = 0; i < 8; ++i) knots[i] = i < 4 ? 0.0 : 1.0;
  for (int i = 0; i < 4; ++i) {
    Math::copy(pts + 3 * i, poles + 4 * i);
    // Poles are stored as four numbers; a weight of 1 throughout keeps the curve non-rational.
    poles[4 * i + 3] = 1.0;
  }
  const int header[3] = {4, 4, 0};
  BCURVE_DATA* data = ev091p(header, knots, poles);
  // The arrays belong to the curve data once it is made, so they are freed here only when it was
  // not.
  if (!data) {
    SM_free(knots);
    SM_free(poles);
  }
  return data;
}

}  // namespace afb_curves

using namespace afb_curves;

// Folds the record's offset and scale into the line itself, so that the same parameter still gives
// the same point. Null records and other curve types are left as they are.
void AFBUtility::ReparametrizeLine(OZ_CURVE_struct_s* record) {
  if (!record || record->type != OZ_CURVE_LINE_2 || !record->data) return;
  auto* line = static_cast<EVC_line_s*>(record->data);
  const double offset = record->range[0], scale = record->range[1];
  for (int i = 0; i < 3; ++i) {
    // The start must move before delta is scaled. With start 0, delta 1, offset 2 and scale 3 the
    // line becomes start 2, delta 3, and parameter 1 gives 5 both before and after.
    line->start[i] += offset * line->delta[i];
    line->delta[i] *= scale;
  }
  record->range[0] = 0;
  record->range[1] = 1;
}

// Cuts the curve back on both sides of each corner, bridges the gaps with cubics, joins the pieces
// and refits them as one cubic. The result is a new record for the caller to own. Null means
// either that there was no corner to round or that a step failed.
OZ_CURVE_struct_s* AFBUtility::RefitSpineCurve(OZ_CURVE_struct_s* curve, double tolerances[2]) {
  if (!curve) return nullptr;
  int error = 0;
  BCurveData data(em0960(curve, 1, &error));
  if (!data.get() || error != 0) return nullptr;
  std::vector<double> breaks(size_t(data.get()->num_poles + data.get()->order) + 2);
  const int n = find_c0_breaks(data.get(), breaks.data());
  // The breaks include both ends of the curve, so two or fewer mean there is no corner between
  // them.
  if (n <= 2) return nullptr;
  // The record takes over the B-curve data, hence the release; keeping both owners would free it
  // twice.
  CurveRecord whole(ev09p1(data.release()));
  auto spanLength = [&](double t0, double t1) {
    const double range[2] = {t0, t1};
    double length = 0;
    return ev_crv_length(whole.get(), range, &length) == 0 ? length : 0.0;
  };
  std::vector<CurveRecord> pieces;
  // Holds where the next kept piece begins: first the start of the curve, then the far side of the
  // latest bridge.
  double start = breaks[0];
  for (int i = 1; i + 1 < n; ++i) {
    const double leftLength = spanLength(breaks[size_t(i - 1)], breaks[size_t(i)]);
    const double rightLength = spanLength(breaks[size_t(i)], breaks[size_t(i + 1)]);
    // A tenth of the shorter neighbour goes on each side of the corner. Spans of 10 and 4 give
    // 0.4, so the left piece ends at length 9.6 and the right begins at 0.4. A span cut at both
    // ends keeps at least eight tenths of its length.
    const double d = 0.1 * std::min(leftLength, rightLength);
    const double leftEnd = ParameterAtLength(whole.get(), breaks[size_t(i - 1)], breaks[size_t(i)], leftLength - d);
    const double rightStart = ParameterAtLength(whole.get(), breaks[size_t(i)], breaks[size_t(i + 1)], d);
    CurveRecord left(kpart_cv(whole.get(), start, leftEnd));
    // Serves only to give the bridge its end point and tangent. The piece that is kept is cut in
    // the next turn, or after the loop, once its far end is known.
    CurveRecord right(kpart_cv(whole.get(), rightStart, breaks[size_t(i + 1)]));
    BCURVE_DATA* bridge = left.get() && right.get() ? Bridge(left.get(), right.get()) : nullptr;
    if (!bridge) return nullptr;
    // Pieces are stored in order along the curve, each kept piece followed by its bridge; one
    // corner thus gives three pieces, counting the last one below.
    pieces.push_back(std::move(left));
    pieces.emplace_back(ev09p1(bridge));
    start = rightStart;
  }
  pieces.emplace_back(kpart_cv(whole.get(), start, breaks[size_t(n - 1)]));
  std::vector<BCurveData> bcurves;
  std::vector<BCURVE_DATA*> list;
  for (CurveRecord& piece : pieces) {
    if (!piece.get()) return nullptr;
    ReparametrizeLine(piece.get());
    bcurves.emplace_back(em0960(piece.get(), 1, &error));
    if (!bcurves.back().get() || error != 0) return nullptr;
    // The list only borrows the pointers; bcurves owns the data and must live until the join is
    // done.
    list.push_back(bcurves.back().get());
  }
  BCURVE_DATA* joined = bc_jnt_bcs(int(list.size()), list.data(), 1, 0, tolerances[0]);
  if (!joined) return nullptr;
  CurveRecord joinedRecord(ev09p1(joined));
  const double cubicTolerances[2] = {tolerances[0], tolerances[1] * kDegree};
  return BSRF_crv_2_p_cub(joinedRecord.get(), cubicTolerances);
}

// Extends *other by a straight piece so that it meets the given curve: from the curve's end to the
// start of *other when atStart is set, else from the end of *other to the curve's start. Every
// early return leaves *other unchanged.
void AFBUtility::MatchCurveEnds(int curve, int* other, bool atStart) {
  if (!curve || !other || !*other) return;
  VX_VECTOR_s a{}, b{};
  VX_INTERVAL_s c{}, o{};
  if (VX_CURVE_ask_interval(curve, &c) != 0 || VX_CURVE_ask_interval(*other, &o) != 0) return;
  // The gap runs from the end of the first curve to the start of the second.
  const int first = atStart ? curve : *other, second = atStart ? *other : curve;
  const VX_INTERVAL_s& fi = atStart ? c : o;
  const VX_INTERVAL_s& si = atStart ? o : c;
  if (VX_CURVE_eval(first, fi.high, 0, &a) != 0 || VX_CURVE_eval(second, si.low, 0, &b) != 0) return;
  const double p[3] = {a.x, a.y, a.z}, q[3] = {b.x, b.y, b.z};
  ScratchEntity gap(ModlMath::AfbHelper::CreateLineBCurve(p, q, 3));
  if (!gap.get()) return;
  // The two parts are listed in the direction of travel, so the end of one meets the start of the
  // next.
  const int order[2] = {atStart ? gap.get() : *other, atStart ? *other : gap.get()};
  const VX_BCURVE_combine_o_s options = VX_BCURVE_combine_o_m;
  int combined = 0;
  if (VX_BCURVE_combine(2, order, &options, &combined) != 0 || !combined) return;
  // Deleted only once the combined curve exists, so a failure leaves the caller its old curve.
  // After success any other copy of the old tag is dead.
  DeleteVXEntity(*other);
  *other = combined;
}

void AFBUtility::CreateCurveEdgeMap(std::map<int, int>& map, int count, VX_EDGE_array_s* arrays) {
  map.clear();
  for (int i = 0; i < count && arrays; ++i)
    for (int j = 0; j < arrays[i].n_edges; ++j) {
      const int edge = arrays[i].edges[j];
      int curve = 0, fin = 0;
      // An edge may have no curve of its own and carry one on its fins instead; the first fin's
      // curve then stands for it.
      if ((VX_EDGE_ask_curve(edge, &curve) != 0 || !curve) && VX_EDGE_ask_first_fin(edge, &fin) == 0 && fin)
        VX_FIN_ask_curve(fin, &curve);
      // When several edges share a curve, the first one met keeps the entry, as emplace does not
      // overwrite.
      if (curve) map.emplace(curve, edge);
    }
}

OZ_CURVE_struct_s* AFBUtility::CreateCurveFromEdges(const std::vector<int>& edges, bool joinThroughPoint,
                                                    const Math::Point3& point, double distanceTolerance,
                                                    double angleTolerance) {
  if (edges.empty()) return nullptr;
  // The records use lengths scaled by pxsfac[1], so the distance tolerance is scaled as well, and
  // the reference point below too; the angle is not.
  const double tolerances[2] = {distanceTolerance * pxsfac[1], angleTolerance};
  std::vector<OZ_CURVE_struct_s*> records = EdgeRecords(edges, tolerances, false);
  OZ_CURVE_struct_s* result = nullptr;
  if (records.size() == 1) {
    result = BCurveCopy(records[0]);
  } else if (records.size() > 1 && joinThroughPoint) {
    const double reference[3] = {point.x * pxsfac[1], point.y * pxsfac[1], point.z * pxsfac[1]};
    BSRF_ck_all_cv_joinable(int(records.size()), records.data(), reference, tolerances[0], 10, &result);
  } else if (records.size() > 1) {
    std::vector<tag_t> entities;
    for (OZ_CURVE_struct_s* r : records) {
      tag_t tag = 0;
      int error = 0;
      kcrvev(r, &tag, &error);
      if (tag) entities.push_back(tag);
    }
    int n = 0;
    PoolArray<tag_t> joined;
    if (!entities.empty() &&
        CRV_JOIN_auto_join_curves(int(entities.size()), entities.data(), 1, tolerances, &n, joined.out()) == 0) {
      double longest = -1;
      for (int i = 0; i < n; ++i) {
        OZ_CURVE_struct_s* candidate = evcrvu(joined.get()[i]);
        const double length = LengthOf(candidate);
        // The join can give several curves, of which the longest is kept; on a tie the earlier one
        // stays. The curve that loses is freed at once.
        if (length > longest) {
          longest = length;
          if (result) evcrvf(result);
          result = candidate;
        } else if (candidate) {
          evcrvf(candidate);
        }
      }
    }
    // Must come after the loop, which still reads the joined entities.
    DeleteEntities(entities, n, joined.get());
  }
  FreeAll(records);
  return result;
}

// The return value is 0 on every path, so success shows only in *curve. For more than one edge the
// caller must set *curve to null beforehand, or no candidate is looked at.
int AFBUtility::CreateMiterCurve(const std::vector<int>& edges, double P[3], double Q[3], double* tolerances,
                                 OZ_CURVE_struct_s** curve) {
  if (edges.empty() || !curve) return 0;
  // Two versions of the distance tolerance are kept: this unscaled one for IsMiterValid, which
  // also gets P and Q as given, and the scaled one in pair for records and joining.
  const double given = tolerances ? tolerances[0] : srfc1[0] * pxsfac[0];
  const double pair[2] = {tolerances ? tolerances[0] * pxsfac[1] : srfc1[0], tolerances ? tolerances[1] : srfc1[1]};
  std::vector<OZ_CURVE_struct_s*> records = EdgeRecords(edges, pair, true);
  // All or nothing: a miter built from only some of the edges would have a gap.
  if (records.size() != edges.size()) {
    FreeAll(records);
    return 0;
  }
  if (records.size() == 1) {
    *curve = BCurveCopy(records[0]);
    FreeAll(records);
    return 0;
  }
  std::vector<tag_t> entities;
  for (OZ_CURVE_struct_s* r : records) {
    tag_t tag = 0;
    int error = 0;
    kcrvev(r, &tag, &error);
    // Stopping early leaves fewer entities than records, so the join below is skipped and only the
    // cleanup runs.
    if (error != 0 || !tag) break;
    entities.push_back(tag);
  }
  int n = 0;
  PoolArray<tag_t> joined;
  if (entities.size() == records.size() &&
      CRV_JOIN_auto_join_curves(int(entities.size()), entities.data(), 1, pair, &n, joined.out()) == 0) {
    // The first candidate that passes IsMiterValid is taken and ends the loop; those turned down
    // are freed.
    for (int i = 0; i < n && !*curve; ++i) {
      OZ_CURVE_struct_s* candidate = evcrvu(joined.get()[i]);
      if (candidate && IsMiterValid(candidate, P, Q, given))
        *curve = candidate;
      else if (candidate)
        evcrvf(candidate);
    }
  }
  DeleteEntities(entities, n, joined.get());
  FreeAll(records);
  return 0;
}

OZ_CURVE_struct_s* AFBUtility::CreateLinearSpineFromVector(const std::vector<int>& faces, unsigned direction) {
  double along[3];
  if (!direction || RM_ask_entity_type(direction) != RM_type_direction || DIRR_ask_direction(direction, along) != 0 ||
      !Math::unit(along, 1e-12, along))
    return nullptr;
  // Starting inside out lets the first corner set both bounds.
  double low[3] = {1e19, 1e19, 1e19}, high[3] = {-1e19, -1e19, -1e19};
  // A floor for the spine's length, so that tiny faces still give a line well above the distance
  // tolerance.
  double length = 100 * srfc1[0] * pxsfac[0];
  bool any = false;
  for (int face : faces) {
    int surface = 0;
    VX_NABOX_sf_s box{};
    if (!face || VX_FACE_ask_surf(face, &surface) != 0 || !surface || VX_TOPOL_find_nabox(1, &face, &box) != 0)
      continue;
    const VX_AXIS2_sf_s& f = box.basis_set;
    const double z[3] = {f.axis.x, f.axis.y, f.axis.z}, x[3] = {f.ref_direction.x, f.ref_direction.y,
                                                                f.ref_direction.z};
    double y[3];
    // The box comes with only its axis and reference direction; the third direction is their cross
    // product.
    Math::cross(z, x, y);
    const double* axes[3] = {x, y, z};
    double corner[2][3];
    double diagonal = 0;
    for (int k = 0; k < 2; ++k) {
      corner[k][0] = f.location.x, corner[k][1] = f.location.y, corner[k][2] = f.location.z;
      // The box limits are measured along its own axes, three low and then three high, so each
      // corner is walked out from the box's location.
      for (int i = 0; i < 3; ++i) Math::add_scaled(corner[k], box.box[3 * k + i], axes[i], corner[k]);
    }
    for (int i = 0; i < 3; ++i) {
      diagonal += (box.box[3 + i] - box.box[i]) * (box.box[3 + i] - box.box[i]);
      low[i] = std::min({low[i], corner[0][i], corner[1][i]});
      high[i] = std::max({high[i], corner[0][i], corner[1][i]});
    }
    // The length is the longest single diagonal, not the extent of all faces together: a box of 3
    // by 4 by 12 gives 13.
    length = std::max(length, std::sqrt(diagonal));
    any = true;
  }
  if (!any) return nullptr;
  double centre[3], extent[3];
  for (int i = 0; i < 3; ++i) centre[i] = 0.5 * (low[i] + high[i]);
  Math::difference(high, low, extent);
  // Makes the line run with the low to high extent, even against the given direction. For the
  // direction (-1, 0, 0) and the extent (10, 2, 2) the dot product is -10, so the spine runs
  // towards +x.
  const double sense = Math::dot(extent, along) > 0 ? 1.0 : -1.0;
  double points[6];
  Math::add_scaled(centre, -0.5 * length * sense, along, points);
  Math::add_scaled(centre, 0.5 * length * sense, along, points + 3);
  // Everything so far was in the kernel's lengths; the records need them scaled by pxsfac[1].
  for (double& c : points) c *= pxsfac[1];
  // The straight B-curve through the two points, as a record of its own.
  CurveRecord line(EVC_create_line(points, points + 3));
  return line.get() ? BCurveCopy(line.get()) : nullptr;
}

void AFBUtility::PlaneFaceIntersection(int face, int plane, double tolerance, int* count, int** curves) {
  if (!face || !plane || !count || !curves) return;
  *count = 0;
  *curves = nullptr;
  ScratchEntity sheet;
  // The imprint adds edges to the body it works on, so it is made on a sheet of the face, which
  // ScratchEntity deletes on return.
  if (VX_FACE_make_sheet_body(1, &face, sheet.out()) != 0 || !sheet.get()) return;
  int n = 0;
  KernelArray<int> edges;
  // The imprint tolerance is capped at 1e-5, however loose the caller's is. A failure is reported
  // and the method goes on with whatever edges there are.
  VORN_REPORT_AND_CONTINUE({ return VX_BODY_imprint_plane(sheet.get(), plane, std::min(tolerance, 1e-5), &n, edges.out()); });
  // The sheet goes: the curves handed out are B-curves of its new edges'
  // curves over the edges.
  std::vector<int> copies;
  for (int i = 0; i < n && edges.get(); ++i) {
    const int curve = ModlMath::AfbHelper::GetVXCurveFromVXEdge(edges.get()[i]);
    VX_INTERVAL_s range{};
    // An edge without a curve or an interval is passed over, so there may be fewer curves than
    // edges.
    if (!curve || VX_EDGE_find_interval(edges.get()[i], &range) != 0) continue;
    if (const int copy = ModlMath::AfbHelper::GetSubBCurve(curve, range, tolerance)) copies.push_back(copy);
  }
  if (copies.empty()) return;
  *curves = static_cast<int*>(SM_alloc(copies.size() * sizeof(int)));
  // The array comes from SM_alloc and passes to the caller together with the curves in it. If
  // nothing was copied, the count stays 0 and the pointer null.
  std::copy(copies.begin(), copies.end(), *curves);
  *count = int(copies.size());
}

void AFBUtility::PlaneCurveIntersection(int plane, int curve, VX_INTERVAL_s* interval, int* count,
                                        VX_VECTOR_s** points) {
  if (!plane || !curve || !interval || !count || !points) return;
  *count = 0;
  *points = nullptr;
  // Owns all the kernel's hit arrays and frees them on every way out; only the points are copied
  // for the caller.
  SurfaceCurveHits hits;
  if (VX_SURF_intersect_curve(plane, curve, *interval, &hits.n, hits.points.out(), hits.uvs.out(), hits.params.out(),
                              hits.types.out()) != 0 ||
      hits.n <= 0 || !hits.points.get())
    return;
  *points = static_cast<VX_VECTOR_s*>(SM_alloc(size_t(hits.n) * sizeof(VX_VECTOR_s)));
  // The caller gets an SM_alloc array of its own, because the kernel's array goes with hits.
  std::copy(hits.points.get(), hits.points.get() + hits.n, *points);
  *count = hits.n;
}

}  // namespace Vorn::ModlSurface
