// Adjacent styled blends: their laws taken over as end conditions and the
// tangent-holding curves matched to the common edges.

#include "surfaces/styled/blend/stybld_adjacent_laws.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "foundry/errors.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/curve_chain.h"
#include "reckon/curve_reverse.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "stybld_adjacent_internal.h"
#include "surfaces/styled/blend/stybld_adjacent_laws_internal.h"
#include "surfaces/styled/blend/stybld_end_data.h"
#include "surfaces/styled/blend/stybld_laws.h"
#include "surfaces/styled/blend/stybld_shape_math.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"
#include "vxengine/vx.h"

namespace stybld_adjacent_laws {

STYBLD_adjacent_end_s& EndOf(STYBLD_data_s* data, bool start) { return start ? data->start_adjacent : data->end_adjacent; }

STYBLD_data_s* AdjacentOf(STYBLD_data_s* data, bool start) {
  return start ? data->start_adjacent_data : data->end_adjacent_data;
}

int EndIndex(bool start) { return start ? 0 : 1; }

bool Length(const OZ_CURVE_struct_s* c, const double range[2], double* out) {
  return c && ev_crv_length(c, range, out) == 0;
}

bool WholeLength(const OZ_CURVE_struct_s* c, double* out) {
  double lim[2];
  return Limits(c, lim) && Length(c, lim, out);
}

bool PointAndTangent(const OZ_CURVE_struct_s* c, double t, double out[6]) { return c && evcrve(c, 1, t, out) == 0; }

// Gives a B-curve that the caller owns and must free with ev0952 or hand to RecordOf, whatever the
// type of the curve: a B-curve is copied as it is, another type is converted by em0960.
BCURVE_DATA* BcurveCopy(const OZ_CURVE_struct_s* c) {
  if (!c) return nullptr;
  if (c->type == OZ_CURVE_BCURVE && c->data) return BCEV_copy(static_cast<const BCURVE_DATA*>(c->data));
  int error = 0;
  BCURVE_DATA* bc = em0960(c, 1, &error);
  if (error != 0 && bc) {
    ev0952(bc);
    return nullptr;
  }
  return bc;
}

// Takes ownership of bc in every case: it ends up in the new record, or is freed here when no
// record can be made. Callers can return the result directly and must not free bc afterwards.
OZ_CURVE_struct_s* RecordOf(BCURVE_DATA* bc) {
  if (!bc) return nullptr;
  OZ_CURVE_struct_s* c = ev09p1(bc);
  if (!c) ev0952(bc);
  return c;
}

void ReplaceCurve(OZ_CURVE_struct_s** slot, OZ_CURVE_struct_s* curve) {
  // The slot owns its curve, so the old one is freed before the pointer is overwritten. The
  // comparison keeps a curve that is stored into its own slot from being freed.
  if (*slot && *slot != curve) evcrvf(*slot);
  *slot = curve;
}

}  // namespace stybld_adjacent_laws

using namespace stybld_adjacent_laws;

namespace {

// --- the adjacent blend's laws at the common edge --------------------------

// Value and slope of a run-time law at s; false for an id that names no live
// law.
bool EvaluateLaw(int id, double s, double out[2]) {
  out[0] = out[1] = 0.0;
  if (id == 0 || MODL_law_id_type(id) <= 0) return false;
  MODL_law_ev_e(id, 1, s, out);
  return true;
}

// Frees the run-time laws made while D's laws were asked for, and only them:
// D's own ids from before come back.
struct BorrowedLaws {
  STYBLD_data_s* d;
  int32_t depth, skew, tube[2];
  OZ_CURVE_struct_s* drag_chord;
  int32_t stiffness, law_type_5;
  std::vector<int> made;
  explicit BorrowedLaws(STYBLD_data_s* adjacent)
      : d(adjacent),
        depth(adjacent->depth_law_id),
        skew(adjacent->skew_law_id),
        tube{adjacent->tube_law_id[0], adjacent->tube_law_id[1]},
        drag_chord(adjacent->drag_chord_crv),
        stiffness(adjacent->dialog->stiffness),
        law_type_5(adjacent->dialog->law_type[5]) {
    // With the ids at zero, a nonzero id found at the end was made in between and can be freed
    // without touching D's own laws. The constructor reads adjacent->dialog, so callers must check
    // it for null first.
    d->depth_law_id = d->skew_law_id = d->tube_law_id[0] = d->tube_law_id[1] = 0;
  }
  void Made(int id) {
    // One id can turn up both in a returned result and in D's fields; listing it once keeps it
    // from being freed twice.
    if (id != 0 && std::find(made.begin(), made.end(), id) == made.end()) made.push_back(id);
  }
  ~BorrowedLaws() {
    // The ids must be collected before the fields are restored, or the new laws would be lost and
    // D's own ones freed instead.
    for (int id : {d->depth_law_id, d->skew_law_id, d->tube_law_id[0], d->tube_law_id[1]}) Made(id);
    for (int id : made) MODL_law_id_free(id);
    d->depth_law_id = depth;
    d->skew_law_id = skew;
    d->tube_law_id[0] = tube[0];
    d->tube_law_id[1] = tube[1];
    d->drag_chord_crv = drag_chord;
    d->dialog->stiffness = stiffness;
    d->dialog->law_type[5] = law_type_5;
  }
};

// Depth and skew (value, slope) of the adjacent blend D at the common edge.
int AdjacentShapeAtEdge(const STYBLD_adjacent_end_s& end, STYBLD_data_s* D, double depth[2], double skew[2]) {
  if (!D->dialog || !end.boundary_crv) return kFailed;
  double lim[2];
  if (!Limits(end.boundary_crv, lim)) return kFailed;
  BorrowedLaws borrowed(D);
  // The laws are made with the end's boundary curve as drag chord, which is why t below is a
  // parameter of that curve. D's own chord comes back when borrowed is destroyed.
  D->drag_chord_crv = end.boundary_crv;
  STYBLD_make_dynamic_runtime_laws(D);
  int sides = 0, section[4] = {}, signs[2] = {};
  double plane[6] = {};
  STYBLD_law_ids ids{};
  const int code = STYBLD__get_scale_data(D, &sides, section, signs, &ids, plane);
  // Registered before the result code is looked at, so that a failure frees them too.
  borrowed.Made(ids.depth_law_id);
  borrowed.Made(ids.skew_law_id);
  if (code != 0) return kFailed;
  // The transition counts from the start of the boundary curve when edge_at_start is set, else
  // from its end. A transition of 0.2 on limits 0 to 10 gives t = 2 in the first case and 8 in the
  // second.
  const double x = end.edge_at_start ? end.transition : 1.0 - end.transition;
  const double t = lim[0] + (lim[1] - lim[0]) * x;
  // In this mode the constant radius stands in for the depth, with slope 0; only the skew still
  // comes from a law.
  if (D->dialog->min_radius_mode != 0) {
    depth[0] = D->dialog->min_radius;
    depth[1] = 0.0;
  } else if (!EvaluateLaw(ids.depth_law_id, t, depth)) {
    return kFailed;
  }
  return EvaluateLaw(ids.skew_law_id, t, skew) ? 0 : kFailed;
}

// Does this blend run against the adjacent face's direction at the record?
bool RunsAgainst(const STYBLD_data_s* data, const STYBLD_trim_edge_s& r) {
  double e[6];
  bool have = false;
  // The first curve present decides, in the order spine, extended center curve, tangent curve 1;
  // the later ones are not tried when its evaluation fails. Without a direction the answer is
  // false, as it is for a perpendicular one.
  if (data->spine_crv) {
    have = PointAndTangent(data->spine_crv, r.spine_param, e);
  } else if (data->dialog->spine_mode != 0 && data->ext_center_crv) {
    have = PointAndTangent(data->ext_center_crv, r.center_param, e);
  } else if (data->tangent_crv1) {
    double t = 0.0;
    have = styled::ProjectOnCurve(data->tangent_crv1, r.wall_point.point, &t) == 0 &&
           PointAndTangent(data->tangent_crv1, t, e);
  }
  return have && dot(e + 3, r.face_d1) < 0.0;
}

// The values of one end: depth then skew, each (value, slope).
struct EndShape {
  double depth[2] = {50.0, 0.0};
  double skew[2] = {50.0, 0.0};
};

// --- tube radius laws -------------------------------------------------------

// The record of an end on the tube's wall: 0 or 1, -2 for none.
int RecordOnWall(const STYBLD_adjacent_end_s& end, int tube) {
  if (end.trim_edge[0].wall == tube) return 0;
  if (end.trim_edge[1].wall == tube) return 1;
  return kFailed;
}

// The slope of D's radius law of tube k by the arc-length fraction of its
// center curve at p, over the curve's arc length.
int AdjacentRadiusSlope(STYBLD_data_s* D, int k, double p, double* slope) {
  const OZ_CURVE_struct_s* c = D->ext_center_crv;
  double lim[2], b = 0.0, a = 0.0;
  if (!Limits(c, lim) || !Length(c, lim, &b) || !(b >= kSmall)) return kFailed;
  const double part[2] = {lim[0], p};
  if (!Length(c, part, &a)) return kFailed;
  if (!D->dialog) return kFailed;
  const int tube = D->dialog->both_walls && D->dialog->law_type[0] == 4 && k == 2 ? 1 : k;
  if (tube != 1 && tube != 2) return kFailed;
  BorrowedLaws borrowed(D);
  if (D->dialog->law_type[tube - 1] == 4) STYBLD_make_dynamic_runtime_radius_law(D, tube);
  int id = 0;
  if (STYBLD__tube_radius_law(D, tube, &id) != 0) return kFailed;
  borrowed.Made(id);
  double v[2];
  // The law runs over the arc-length fraction, so its slope is divided by the length to give a
  // change per unit of length: with b = 200 and a = 50 it is read at 0.25, and a slope of 10
  // becomes 0.05. The evaluation has to happen while borrowed is alive, because its destructor
  // frees the law.
  if (!EvaluateLaw(id, a / b, v)) return kFailed;
  *slope = v[1] / b;
  return 0;
}

// (r', r'') of the tube radius at the rail's end nearer the record.
int RadiusEndDerivs(STYBLD_data_s* data, bool start, const STYBLD_trim_edge_s& r, const OZ_CURVE_struct_s* rail,
                    double out[2]) {
  const STYBLD_adjacent_end_s& end = EndOf(data, start);
  STYBLD_data_s* D = AdjacentOf(data, start);
  if (!end.blend_face || !D) return kFailed;
  double lim[2], ps[3], pe[3];
  if (!Limits(rail, lim) || evcrve(rail, 0, lim[0], ps) != 0 || evcrve(rail, 0, lim[1], pe) != 0) return kFailed;
  // 1 when the rail starts at the record, 0 when it ends there or both ends are equally far. The
  // tangent test further down picks the rail's limit by the same value.
  const int e = distance(ps, r.wall_point.point) < distance(pe, r.wall_point.point) ? 1 : 0;
  double record[12] = {};
  Vorn::Math::copy(r.face_point, record);
  Vorn::Math::copy(r.face_d1, record + 3);
  Vorn::Math::copy(r.face_d2, record + 6);
  double boundary[9];
  if (STYBLD_unit_tangent_derivs(record, 2, boundary) != 0) return kFailed;
  double n[3];
  cross(r.face_d1, r.face_d2, n);
  // Where face_d1 and face_d2 span a plane, the second derivative is taken from the wall's section
  // by that plane, and the earlier value stays if the section fails. Where they are parallel the
  // boundary does not bend at this point, so the second derivative is set to zero.
  if (Vorn::Math::unit(n, kSmall, n)) {
    double section[9];
    if (STYBLD_section_derivs(&r.wall_point, r.wall_point.normal, n, 2, section) == 0)
      Vorn::Math::copy(section + 6, boundary + 6);
  } else {
    boundary[6] = boundary[7] = boundary[8] = 0.0;
  }
  double kappa = 0.0;
  if (STYBLD_normal_curvature(&r.wall_point, r.wall_point.normal, boundary + 3, &kappa) != 0) return kFailed;
  double rr[2];
  if (STYBLD_radius_derivs_along_curve(rail, r.wall_point.normal, kappa, e, boundary, rr) != 0) return kFailed;
  const int control = data->dialog->adjacent_control[EndIndex(start)];
  // Above version 50 the adjacent control limits what is carried over: 1 keeps r' and drops r'', 0
  // drops both and leaves the radius level. Up to version 50 both are kept whatever the control.
  if (data->algorithm_version > 50 && control < 2) {
    rr[1] = 0.0;
    if (control <= 0) rr[0] = 0.0;
  }
  if (D->dialog && D->dialog->tangent_method == 1) {
    double s = 0.0, l = 0.0;
    if (AdjacentRadiusSlope(D, r.adj_wall, r.adj_center_param, &s) != 0) return kFailed;
    if (!Length(rail, lim, &l) || !(l >= kSmall)) return kFailed;
    // The slope per unit of length times the rail's length gives the slope over the whole rail,
    // which can be compared with rr: 0.05 on a rail of 40 gives 2.
    double m = s * l;
    double ce[6], de[6];
    if (!PointAndTangent(rail, e ? lim[0] : lim[1], ce) || !PointAndTangent(D->ext_center_crv, r.adj_center_param, de))
      return kFailed;
    // The adjacent slope follows the direction of D's center curve, so its sign turns when the
    // rail runs the other way at the edge.
    if (dot(ce + 3, de + 3) < 0.0) m = -m;
    // The adjacent slope replaces the computed one only where the two are more than 10000 apart;
    // with a smaller difference rr stays.
    if (std::fabs(rr[0] - m) > 10000.0) {
      rr[0] = m;
      rr[1] = 0.0;
    }
  }
  out[0] = rr[0];
  out[1] = rr[1];
  return 0;
}

// The rail interval of one tube on the extended center curve and whether the
// law runs from the end end to the start end.
int RailInterval(STYBLD_data_s* data, const STYBLD_trim_edge_s* rs, const STYBLD_trim_edge_s* re, double range[2],
                 bool* swapped) {
  const OZ_CURVE_struct_s* c = data->ext_center_crv;
  double lim[2];
  if (!Limits(c, lim)) return kFailed;
  auto against = [&](const STYBLD_trim_edge_s& r, bool* out) {
    double e[6];
    if (!PointAndTangent(c, r.center_param, e)) return false;
    *out = dot(e + 3, r.face_d1) < 0.0;
    return true;
  };
  bool runs_against = false;
  // With a record at both ends the rail is the piece between them. A start at 70 and an end at 20
  // give the range 20 to 70, and swapped is true because the law then begins at the second end.
  if (rs && re) {
    range[0] = std::min(rs->center_param, re->center_param);
    range[1] = std::max(rs->center_param, re->center_param);
    *swapped = re->center_param < rs->center_param;
  } else if (rs) {
    // With one record the rail runs from the edge to a limit of the center curve. If the curve
    // runs along face_d1, a start at 30 on limits 0 to 100 gives the range 0 to 30; the start then
    // lies at its high end, hence swapped. If it runs against face_d1, the range is 30 to 100 with
    // the start at its low end.
    if (!against(*rs, &runs_against)) return kFailed;
    range[0] = runs_against ? rs->center_param : lim[0];
    range[1] = runs_against ? lim[1] : rs->center_param;
    *swapped = !runs_against;
  } else if (re) {
    if (!against(*re, &runs_against)) return kFailed;
    range[0] = runs_against ? re->center_param : lim[0];
    range[1] = runs_against ? lim[1] : re->center_param;
    *swapped = runs_against;
  } else {
    return kFailed;
  }
  return 0;
}

// The piece of the curve over the range as a new record.
OZ_CURVE_struct_s* Piece(const OZ_CURVE_struct_s* c, double t0, double t1) {
  BCURVE_DATA* whole = BcurveCopy(c);
  if (!whole) return nullptr;
  BCURVE_DATA* piece = em0941(whole, t0, t1);
  ev0952(whole);
  return RecordOf(piece);
}

int RadiusLawOfTube(STYBLD_data_s* data, int tube) {
  const bool active[2] = {data->start_adjacent.edge != 0, data->end_adjacent.edge != 0};
  const STYBLD_trim_edge_s* records[2] = {nullptr, nullptr};
  double radius[2] = {0.0, 0.0};
  for (int e = 0; e < 2; ++e) {
    if (!active[e]) continue;
    const bool start = e == 0;
    const STYBLD_adjacent_end_s& end = EndOf(data, start);
    const int i = RecordOnWall(end, tube);
    // Each end that has a common edge needs a trim record on this wall, because the radius there
    // is measured from that record's wall point to the center curve.
    if (i < 0 || !data->ext_center_crv || !AdjacentOf(data, start)) return kFailed;
    records[e] = &end.trim_edge[i];
    double p[3];
    if (evcrve(data->ext_center_crv, 0, records[e]->center_param, p) != 0) return kFailed;
    radius[e] = distance(records[e]->wall_point.point, p);
  }
  double range[2];
  bool swapped = false;
  if (RailInterval(data, records[0], records[1], range, &swapped) != 0) return kFailed;
  if (!(range[1] - range[0] >= 1e-6)) return kFailed;
  OZ_CURVE_struct_s* rail = Piece(data->ext_center_crv, range[0], range[1]);
  if (!rail) return kFailed;
  // The rail of tube 1 is kept in start_adjacent and that of tube 2 in end_adjacent, whichever end
  // it was derived from. The blend owns it from here on, so the error returns below must not free
  // it.
  ReplaceCurve(tube == 1 ? &data->start_adjacent.tube_rail : &data->end_adjacent.tube_rail, rail);
  // An end without adjacent blend keeps the other end's radius, level.
  double triple[2][3] = {};
  for (int e = 0; e < 2; ++e) {
    if (!records[e]) continue;
    double d[2];
    if (RadiusEndDerivs(data, e == 0, *records[e], rail, d) != 0) return kFailed;
    triple[e][0] = radius[e];
    triple[e][1] = d[0];
    triple[e][2] = d[1];
  }
  for (int e = 0; e < 2; ++e)
    if (!records[e]) triple[e][0] = triple[1 - e][0];
  double* ends[2] = {data->tube_radius_ends[0], data->tube_radius_ends[1]};
  // The first triple belongs to the low end of the rail. With radius 5 at the start and 8 at the
  // other end, a swapped rail stores 8 first and then 5.
  std::copy(triple[swapped ? 1 : 0], triple[swapped ? 1 : 0] + 3, ends[0]);
  std::copy(triple[swapped ? 0 : 1], triple[swapped ? 0 : 1] + 3, ends[1]);
  OZ_CURVE_struct_s* law = nullptr;
  if (STYBLD_end_condition_law_crv(ends[0], ends[1], &law) != 0 || !law) return kFailed;
  ReplaceCurve(&data->tube_radius_law_crv[tube - 1], law);
  return 0;
}

// --- tangent-holding curves -------------------------------------------------

// The trim point of an end nearer the point (the second at equal distance).
const double* NearerTrimPoint(const STYBLD_adjacent_end_s& end, const double* p) {
  const double* a = end.trim_edge[0].wall_point.point;
  const double* b = end.trim_edge[1].wall_point.point;
  return distance(p, b) <= distance(p, a) ? b : a;
}

void SetPole(BCURVE_DATA* bc, int i, const double* p) {
  // A pole is four doubles with the weight last and the coordinates multiplied by it. The weight
  // is kept and the new point scaled: weight 2 and point (1, 2, 3) give (2, 4, 6, 2).
  double* pole = bc->poles + 4 * i;
  const double w = pole[3];
  for (int k = 0; k < 3; ++k) pole[k] = w * p[k];
}

// A copy of the curve with its end poles on the trim points; null when it
// cannot be snapped.
OZ_CURVE_struct_s* Snapped(STYBLD_data_s* data, const OZ_CURVE_struct_s* curve) {
  // The snap distance has a floor: distance_tol 0.001 gives 0.05, which is raised to 0.1, while
  // 0.01 gives 0.5.
  const double tol = std::max(50.0 * data->dialog->distance_tol, 0.1);
  BCURVE_DATA* bc = BcurveCopy(curve);
  if (!bc) return nullptr;
  double s[3], e[3];
  if (BCEV_evaluate(bc, 0, bc->knots[bc->order - 1], s) != 0 || BCEV_evaluate(bc, 0, bc->knots[bc->num_poles], e) != 0) {
    ev0952(bc);
    return nullptr;
  }
  const bool both = data->start_adjacent.edge != 0 && data->end_adjacent.edge != 0;
  bool ok = true;
  // With a single adjacent blend only the curve end nearer to its trim points is moved, the last
  // pole at equal distance. The other end stays where it is and may be farther away than the
  // tolerance.
  if (!both) {
    const STYBLD_adjacent_end_s& end = data->start_adjacent.edge != 0 ? data->start_adjacent : data->end_adjacent;
    const double* ts = NearerTrimPoint(end, s);
    const double* te = NearerTrimPoint(end, e);
    const double ds = distance(s, ts), de = distance(e, te);
    if (std::min(ds, de) > tol)
      ok = false;
    else if (de <= ds)
      SetPole(bc, bc->num_poles - 1, te);
    else
      SetPole(bc, 0, ts);
  } else {
    auto candidate = [&](const double* p) {
      const double* a = NearerTrimPoint(data->start_adjacent, p);
      const double* b = NearerTrimPoint(data->end_adjacent, p);
      return distance(p, b) <= distance(p, a) ? b : a;
    };
    const double* ts = candidate(s);
    const double* te = candidate(e);
    // Both ends are tested before a pole is moved, since with blends on both sides one end out of
    // reach rejects the whole curve.
    if (distance(s, ts) > tol || distance(e, te) > tol) {
      ok = false;
    } else {
      SetPole(bc, 0, ts);
      SetPole(bc, bc->num_poles - 1, te);
    }
  }
  if (!ok) {
    ev0952(bc);
    return nullptr;
  }
  return RecordOf(bc);
}

// Parameter of the nearest point of a curve: a global foot, since a local
// search from the middle of a closed curve can settle on its farthest point.
bool NearestParameter(const OZ_CURVE_struct_s* c, const double* point, double* t) {
  double foot[7];
  if (em015c(c, point, foot) != 0) return false;
  *t = foot[0];
  return true;
}

bool IsClosed(const OZ_CURVE_struct_s* c, double tol) {
  if (c->flag) return true;
  double lim[2], a[3], b[3];
  return Limits(c, lim) && evcrve(c, 0, lim[0], a) == 0 && evcrve(c, 0, lim[1], b) == 0 && distance(a, b) < tol;
}

// The closed law-tube curves: both turned along the center curve, and the
// second re-seamed at the first's start. Whatever cannot be done is left.
void MatchClosedCurves(STYBLD_data_s* data) {
  const STYBLD_data_ui_t* d = data->dialog;
  if (!data->center_crv || !data->tangent_crv1 || !data->tangent_crv2) return;
  for (OZ_CURVE_struct_s** slot : {&data->tangent_crv1, &data->tangent_crv2}) {
    double lim[2], mid[6], t = 0.0, c[6];
    if (!Limits(*slot, lim) || !PointAndTangent(*slot, 0.5 * (lim[0] + lim[1]), mid)) continue;
    if (!NearestParameter(data->center_crv, mid, &t) || !PointAndTangent(data->center_crv, t, c)) continue;
    if (dot(mid + 3, c + 3) < 0.0)
      if (OZ_CURVE_struct_s* reversed = ev_rev_dir(*slot)) ReplaceCurve(slot, reversed);
  }
  if (!IsClosed(data->tangent_crv1, d->distance_tol) || !IsClosed(data->tangent_crv2, d->distance_tol)) return;
  double lim1[2], lim2[2], start[3], p = 0.0;
  // Limits and start point are read only now because the loop above may have replaced both curves.
  if (!Limits(data->tangent_crv1, lim1) || evcrve(data->tangent_crv1, 0, lim1[0], start) != 0) return;
  if (!Limits(data->tangent_crv2, lim2) || !NearestParameter(data->tangent_crv2, start, &p)) return;
  // A nearest point within 1 percent of either limit is taken as a seam that already fits: on the
  // range 0 to 1, p = 0.005 leaves the curve alone. This also avoids cutting off a very short
  // piece.
  const double margin = 0.01 * std::fabs(lim2[1] - lim2[0]);
  if (!(lim2[0] + margin < p && p < lim2[1] - margin)) return;
  BCURVE_DATA* whole = BcurveCopy(data->tangent_crv2);
  if (!whole) return;
  // Joining the piece from p to the high limit with the one from the low limit to p moves the
  // curve's start to p and keeps its direction.
  BCURVE_DATA* pieces[2] = {em0941(whole, p, lim2[1]), em0941(whole, lim2[0], p)};
  ev0952(whole);
  BCURVE_DATA* joined = pieces[0] && pieces[1] ? bc_jnt_bcs(2, pieces, 1, 0, d->distance_tol) : nullptr;
  ev0952(pieces[0]);
  ev0952(pieces[1]);
  if (!joined) return;
  const double tolerances[2] = {0.5 * d->distance_tol, std::max(d->angle_tol, 30.0)};
  if (BCURVE_DATA* smooth = BSRF_bc_2_p_cub(joined, tolerances)) {
    ev0952(joined);
    joined = smooth;
  }
  OZ_CURVE_struct_s* seamed = RecordOf(joined);
  if (!seamed) return;
  // Has to be copied before ReplaceCurve frees the old record.
  seamed->flag = data->tangent_crv2->flag;
  ReplaceCurve(&data->tangent_crv2, seamed);
}

}  // namespace

extern "C" {

int STYBLD_set_adjacent_shape_law(STYBLD_data_s* data) {
  if (!data || !data->dialog) return kFailed;
  if (!data->start_adjacent.blend_face && !data->end_adjacent.blend_face) return 0;
  if (!data->tangent_crv1 || !data->tangent_crv2) return kFailed;
  STYBLD_data_ui_t* d = data->dialog;
  EndShape ends[2];
  STYBLD_data_s* D[2] = {data->start_adjacent_data, data->end_adjacent_data};
  for (int e = 0; e < 2; ++e)
    if (D[e] && AdjacentShapeAtEdge(EndOf(data, e == 0), D[e], ends[e].depth, ends[e].skew) != 0) return kFailed;
  const int own = STYBLD__effective_shape_control(d);
  for (int e = 0; e < 2; ++e) {
    const STYBLD_adjacent_end_s& end = EndOf(data, e == 0);
    // Depth and skew are measured from the edge itself only where the adjacent blend is in
    // minimum-radius mode and this one is not. Just the values are replaced; the slopes stay as
    // AdjacentShapeAtEdge set them.
    if (!end.edge || !D[e] || !D[e]->dialog || d->min_radius_mode != 0 || D[e]->dialog->min_radius_mode == 0) continue;
    const int order = d->continuity[0] != 0 || d->continuity[1] != 0 ? 2 : 1;
    double shape[2], magnitudes[2];
    if (STYBLD_edge_end_shape_params(end.edge, end.trim_edge[0].wall != 1, order, shape, magnitudes) != 0)
      return kFailed;
    const double* values = own == 4 ? magnitudes : shape;
    ends[e].depth[0] = values[0];
    ends[e].skew[0] = values[1];
  }
  double m = 0.0, l1 = 0.0, l2 = 0.0;
  if (!WholeLength(data->tangent_crv1, &l1) || !WholeLength(data->tangent_crv2, &l2)) return kFailed;
  m = std::max(l1, l2);
  double L[2] = {data->start_adjacent.boundary_length, data->end_adjacent.boundary_length};
  int t = 0;
  bool flip = false;
  auto shape_of = [&](const STYBLD_data_s* a) {
    return a->dialog->min_radius_mode == 0 ? STYBLD__effective_shape_control(a->dialog) : own;
  };
  if (!D[0] && !D[1]) return 0;
  if ((D[0] && !D[0]->dialog) || (D[1] && !D[1]->dialog)) return kFailed;
  // An end without adjacent data takes the other end's values with slope 0, and its length is set
  // to m so that its scale factor is 1.
  if (!D[0]) {
    t = shape_of(D[1]);
    flip = RunsAgainst(data, data->end_adjacent.trim_edge[0]);
    ends[0].depth[0] = ends[1].depth[0];
    ends[0].skew[0] = ends[1].skew[0];
    L[0] = m;
  } else if (!D[1]) {
    t = shape_of(D[0]);
    flip = !RunsAgainst(data, data->start_adjacent.trim_edge[0]);
    ends[1].depth[0] = ends[0].depth[0];
    ends[1].skew[0] = ends[0].skew[0];
    L[1] = m;
  } else {
    // Two neighbours outside minimum-radius mode must share one shape control, because a single
    // control has to serve both ends of the law. If either is in that mode, this blend's own
    // control is used.
    if (D[0]->dialog->min_radius_mode == 0 && D[1]->dialog->min_radius_mode == 0) {
      t = STYBLD__effective_shape_control(D[0]->dialog);
      if (STYBLD__effective_shape_control(D[1]->dialog) != t) return kFailed;
    } else {
      t = own;
    }
    flip = !RunsAgainst(data, data->start_adjacent.trim_edge[0]);
  }
  int skew_slot = 3;
  // Shape control 3 is treated as 2. Depth and skew therefore use law slots 2 and 3, or 4 and 5
  // when the control is 4.
  if (t == 3) t = 2;
  if (t == 4) skew_slot = 5;
  if (t != 2 && t != 4) return kFailed;  // no depth slot of that shape control
  // Comes before the first write to the dialog, so this return leaves the blend unchanged.
  if (L[0] < kSmall || L[1] < kSmall) return 0;
  if (d->shape_control_option == 0 || d->shape_control_option == 1)
    d->shape_control = t;
  else
    d->shape_control_option = t;
  d->law_type[t] = d->law_type[skew_slot] = 5;
  const double sigma[2] = {static_cast<double>(data->start_adjacent.edge_at_start),
                           static_cast<double>(data->end_adjacent.edge_at_start)};
  // The slope of end e carried to the law, its sign by where the law's end
  // lies on the adjacent blend.
  auto slope = [&](int e, double g, bool minus) {
    if (!(L[e] > kSmall)) return 0.0;
    // Rescales the slope from the end's boundary length to the longer tangent curve: 0.4 with m =
    // 100 and a boundary length of 80 becomes 0.5.
    const double v = g * m / L[e];
    return minus ? -v : v;
  };
  // With flip set the law begins at the second end. The first end's slope is negated when its
  // edge_at_start is set, the second one's when it is not, so swapping the ends without their
  // signs would turn the slopes around.
  const int first = flip ? 1 : 0, second = flip ? 0 : 1;
  data->depth_ends[0][0] = ends[first].depth[0];
  data->depth_ends[0][1] = slope(first, ends[first].depth[1], sigma[first] != 0);
  data->depth_ends[1][0] = ends[second].depth[0];
  data->depth_ends[1][1] = slope(second, ends[second].depth[1], sigma[second] == 0);
  data->skew_ends[0][0] = ends[first].skew[0];
  data->skew_ends[0][1] = slope(first, ends[first].skew[1], sigma[first] != 0);
  data->skew_ends[1][0] = ends[second].skew[0];
  data->skew_ends[1][1] = slope(second, ends[second].skew[1], sigma[second] == 0);
  data->depth_ends[0][2] = data->depth_ends[1][2] = data->skew_ends[0][2] = data->skew_ends[1][2] = 0.0;
  return 0;
}

int STYBLD_set_adjacent_radius_law(STYBLD_data_s* data) {
  if (!data || !data->dialog) return kFailed;
  if (!data->start_adjacent.edge && !data->end_adjacent.edge) return 0;
  // Set before the laws are built, so a failed return leaves both types at 5 and, if tube 2
  // failed, the new law of tube 1 in place.
  data->dialog->law_type[0] = data->dialog->law_type[1] = 5;
  for (int tube = 1; tube <= 2; ++tube)
    if (RadiusLawOfTube(data, tube) != 0) return kFailed;
  return 0;
}

int STYBLD_match_tangent_curve_ends(STYBLD_data_s* data) {
  if (!data || !data->dialog) return kFailed;
  const STYBLD_data_ui_t* d = data->dialog;
  // In this case the curves are only turned and re-seamed, not snapped to trim points, and the
  // result is 0 even when MatchClosedCurves had to leave them as they were.
  if (data->algorithm_version > 75 && d->tangent_method == 1 && d->spine_mode == 0) {
    MatchClosedCurves(data);
    return 0;
  }
  if (!data->start_adjacent.edge && !data->end_adjacent.edge) return 0;
  if (!data->tangent_crv1 || !data->tangent_crv2) return kFailed;
  // Both curves are snapped before either is stored, so a curve that cannot be snapped leaves the
  // blend's curves as they were. The wrapper frees the first one on an early return.
  Vorn::CurveRecord one(Snapped(data, data->tangent_crv1));
  if (!one) return STYBLD_ERR_tangent_not_snapped;
  Vorn::CurveRecord two(Snapped(data, data->tangent_crv2));
  if (!two) return STYBLD_ERR_tangent_not_snapped;
  if (d->tangent_method != 0) {
    // The candidate lists hold copies of their own.
    OZ_CURVE_struct_s* copies[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; ++k)
      if (data->tangent_crv_list[k] && data->num_tangent_crvs[k] > 0) {
        copies[k] = ev_copy_curve(k == 0 ? one.get() : two.get());
        if (!copies[k]) {
          if (copies[0]) evcrvf(copies[0]);
          return kFailed;
        }
      }
    // Reached only when the needed copies exist, so a failed copy leaves both lists untouched.
    for (int k = 0; k < 2; ++k)
      if (copies[k]) ReplaceCurve(&data->tangent_crv_list[k][0], copies[k]);
  }
  ReplaceCurve(&data->tangent_crv1, one.release());
  ReplaceCurve(&data->tangent_crv2, two.release());
  return 0;
}

}  // extern "C"
