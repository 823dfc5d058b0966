// The styled blend's geometry: center curve, tubes, tangent-holding curves,
// blend surface, deviation check, depth curve and the update that drives
// them.

#include "surfaces/styled/blend/stybld_surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/derived/join/crv_join.h"
#include "docutil/bsurface.h"
#include "docutil/shortest_path_curves.h"
#include "document/es.h"
#include "document/rm.h"
#include "docutil/px.h"
#include "featurebase/bref.h"
#include "featurebase/cmerr.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/model_attributes.h"
#include "featurebase/references.h"
#include "document/update.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "ledger/ki.h"
#include "ledger/ki_imprint.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_of_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bridge_makers.h"
#include "reckon/bridge_surface.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/curve_chain.h"
#include "reckon/curve_part.h"
#include "reckon/entity.h"
#include "reckon/curve_reverse.h"
#include "reckon/law_extension.h"
#include "reckon/law_fit.h"
#include "reckon/spine_limits.h"
#include "reckon/section_surface.h"
#include "reckon/surface.h"
#include "shapes/scao.h"
#include "surfaces/styled/blend/stybld_adjacent.h"
#include "surfaces/styled/blend/stybld_adjacent_laws.h"
#include "surfaces/styled/blend/stybld_constrained.h"
#include "surfaces/styled/blend/stybld_laws.h"
#include "surfaces/styled/blend/stybld_parms_io.h"
#include "surfaces/styled/blend/stybld_shape_math.h"
#include "surfaces/styled/network/styled_surf.h"
#include "surfaces/styled/blend/stybld_trim.h"
#include "surfaces/styled/blend/stybld_tube.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vorn/STYBLD_proj_crv_opt_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_surf.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"

namespace {

namespace M = Vorn::Math;
using Vorn::CurveRecord;
using Vorn::Error::KernelCode;

// Smallest parameter range, and smallest length, for a center curve to be usable. The tangent
// curve alignment applies it as well before cutting a curve.
constexpr double kRangeMin = 1e-6;

// Sets the evaluator's curve-fit version for a scope and restores it.
class CurveFitVersion {
 public:
  // The fit version is state shared by the whole evaluator, so the old value is read before the
  // new one is set. The destructor puts it back when the scope is left by an exception too.
  explicit CurveFitVersion(int version) : saved_(BSRF_crvfit_qur_vers()) { BSRF_crvfit_version(version); }
  ~CurveFitVersion() { BSRF_crvfit_version(saved_); }
  // A copy would restore the saved version a second time, at a point where another scope may have
  // set its own.
  CurveFitVersion(const CurveFitVersion&) = delete;
  CurveFitVersion& operator=(const CurveFitVersion&) = delete;

 private:
  int saved_;
};

// Maps the algorithm version to a fit version: 3 gives 5, 12 gives 9, and from 40 on the number is
// passed through, so 60 stays 60.
int FitVersion(int version) { return version < 4 ? 5 : version < 40 ? 9 : version; }

// The fixed values stand in when the record carries no dialog block.
double DistanceTol(const STYBLD_data_s* data) { return data->dialog ? data->dialog->distance_tol : 0.0254; }
double AngleTol(const STYBLD_data_s* data) { return data->dialog ? data->dialog->angle_tol : 0.5; }

// Clears the pointer as well, so a second call does nothing and the slot can be filled again.
void FreeCurve(OZ_CURVE_struct_s** c) {
  if (*c) evcrvf(*c);
  *c = nullptr;
}

void FreeSurface(SURF** s) {
  if (*s) evsrff(*s);
  *s = nullptr;
}

bool Limits(const OZ_CURVE_struct_s* c, double out[2]) { return c && evcrvp(c, out) == 0; }

// Derivatives are requested when d is given. The outputs are written after the evaluation
// succeeds, so a failure leaves p and d unchanged.
bool PointAt(const OZ_CURVE_struct_s* c, double t, double p[3], double d[3] = nullptr) {
  double v[6];
  if (!c || evcrve(c, d ? 1 : 0, t, v) != 0) return false;
  for (int i = 0; i < 3; ++i) {
    p[i] = v[i];
    if (d) d[i] = v[3 + i];
  }
  return true;
}

// Zero also stands for a curve that is null or cannot be measured, so callers comparing lengths
// treat such a curve as the shortest.
double CurveLength(const OZ_CURVE_struct_s* c) {
  double lim[2], len = 0.0;
  if (!Limits(c, lim) || ev_crv_length(c, lim, &len) != 0) return 0.0;
  return len;
}

// A B-curve record of the basis record over the interval, running with the
// basis when sense is set.
OZ_CURVE_struct_s* PieceCurve(OZ_CURVE_struct_s* basis, const double interval[2], bool sense) {
  if (!basis) return nullptr;
  // Takes over the basis record: it is released when this function returns, whether or not a piece
  // was made. Callers must not use it afterwards, and they own the returned curve.
  CurveRecord held(basis);
  // The interval may come in either order; the direction of the result is settled by sense alone,
  // through the 1 or -1 passed to em0960.
  CurveRecord piece(kpart_cv(basis, std::min(interval[0], interval[1]), std::max(interval[0], interval[1])));
  if (!piece) return nullptr;
  int error = 0;
  BCURVE_DATA* bc = em0960(piece.get(), sense ? 1 : -1, &error);
  return bc ? ev09p1(bc) : nullptr;
}

// A B-curve record of a kernel edge over the edge, running with it.
OZ_CURVE_struct_s* EdgeCurve(int edge, const double tolerances[2]) {
  OZ_CURVE_struct_s* basis = nullptr;
  double interval[2] = {0.0, 0.0};
  int sense = 1;
  // A failed edge gives null rather than an error, and the basis record goes to PieceCurve, which
  // releases it.
  if (kfp_kv_edge_ev(edge, tolerances, &basis, interval, &sense) != 0 || !basis) return nullptr;
  return PieceCurve(basis, interval, sense != 0);
}

// The curves where the faces of the sheet meet the surface of the one-face
// cutter sheet, as curve records: the intersection curves alone, nothing
// imprinted. Returns 0, or 1 when the kernel fails.
int CutCurves(int sheet, int cutter, std::vector<CurveRecord>* out) {
  int n_faces = 0, n_cutter = 0, surface = 0;
  Vorn::KernelArray<int> faces, cutter_faces;
  // The cutter must have exactly one face, since its surface alone is intersected with each face
  // of the sheet.
  if (KernelCode([&] { return VX_BODY_ask_faces(sheet, &n_faces, faces.out()); }) != 0 ||
      KernelCode([&] { return VX_BODY_ask_faces(cutter, &n_cutter, cutter_faces.out()); }) != 0 || n_cutter != 1 ||
      KernelCode([&] { return VX_FACE_ask_surf(cutter_faces.get()[0], &surface); }) != 0)
    return 1;
  const VX_FACE_intersect_surf_o_s options = VX_FACE_intersect_surf_o_m;
  for (int i = 0; i < n_faces; ++i) {
    int n = 0;
    Vorn::KernelArray<int> curves;
    Vorn::KernelArray<VX_INTERVAL_s> intervals;
    if (KernelCode([&] {
          return VX_FACE_intersect_surf(faces.get()[i], surface, &options, &n, curves.out(), intervals.out());
        }) != 0)
      return 1;
    // The kernel's curves are handed to the scratch holder before any is converted, so that a
    // conversion that raises does not leave them behind.
    Vorn::ScratchEntities made;
    for (int k = 0; k < n; ++k) made.add(curves.get()[k]);
    for (int k = 0; k < n; ++k) {
      const double interval[2] = {intervals.get()[k].low, intervals.get()[k].high};
      // A curve that cannot be converted is left out and the rest are still returned.
      if (OZ_CURVE_struct_s* c = PieceCurve(EVC_curve_of_kernel_tag(curves.get()[k]), interval, true))
        out->emplace_back(c);
    }
  }
  return 0;
}

// The kernel edges where first meets second (datum plane: the plane
// imprinted on first), as curve records.
int IntersectionCurves(STYBLD_data_s* data, int first, int second, bool plane, const double tolerances[2],
                       std::vector<CurveRecord>* out) {
  std::vector<int> edges;
  if (plane) {
    int n = 0;
    int* list = nullptr;
    if (KernelCode([&] {
          // The kernel works in its own units, so the distance tolerance is scaled on the way in.
          return VX_BODY_imprint_plane(first, second, DistanceTol(data) * pxsfac[0], &n, &list);
        }) != 0)
      return 1;
    Vorn::PoolArray<int> held(list);
    edges.assign(list, list + n);
  } else {
    const int options[1] = {KI_IMPRINT_curves_c};
    // Up to version 74 the imprint is asked for with the curves option; from 75 on the option
    // count is 0 and the array is ignored.
    const int n_options = data->algorithm_version <= 74 ? 1 : 0;
    int n = 0, curves = 0, e1 = 0, e2 = 0;
    if (KernelCode([&] { return KI_imprnt(first, second, n_options, options, &n, &curves, &e1, &e2); }) != 0)
      return 1;
    edges.resize(static_cast<size_t>(n));
    const int got = n > 0 ? KernelCode([&] { return KI_gttgli(curves, 1, n, edges.data()); }) : 0;
    // The kernel lists are deleted before the result of reading them is tested, so the error
    // return does not leave them allocated.
    for (int list : {curves, e1, e2})
      if (list) KI_delist(list);
    if (got != 0) return 1;
  }
  // Edges that give no curve are skipped, so out can hold fewer curves than there are edges and
  // may even be empty on success.
  for (int e : edges)
    if (OZ_CURVE_struct_s* c = EdgeCurve(e, tolerances)) out->emplace_back(c);
  return 0;
}

// Makes a new kernel sheet body from a B-surface and returns its tag, or 0 for any other kind of
// surface. The caller must delete the body, as STYBLD__create_tangent_crv does.
tag_t KernelSheetOf(const SURF* s) {
  if (!s || s->kind != SURF_BSURF || !s->data) return 0;
  int warning = 0, status = 0;
  return static_cast<tag_t>(pxbsby_a(static_cast<const BSURF_DATA*>(s->data), 0, 0, &warning, &status));
}

// Wraps B-surface data in a surface record and copies its periodic flags, which the record holds
// separately.
SURF* SurfaceShell(BSURF_DATA* bs) {
  SURF* s = SURF_create_bsurf(bs);
  if (s) {
    s->periodic[0] = bs->periodic_u;
    s->periodic[1] = bs->periodic_v;
  }
  return s;
}

// The curve that sections and sorting follow. In spine mode the extended center curve comes first,
// otherwise the spine, with the extended center curve as fallback. The result still belongs to the
// record and can be null.
const OZ_CURVE_struct_s* Guide(const STYBLD_data_s* data) {
  const STYBLD_data_ui_t* d = data->dialog;
  if (d && d->spine_mode && data->ext_center_crv) return data->ext_center_crv;
  return data->spine_crv ? data->spine_crv : data->ext_center_crv;
}

// The run-time laws the record made, freed by their ids: the laws of other
// records (the adjacent blends') stay registered.
void ReleaseRecordLaws(STYBLD_data_s* data) {
  // Zeroing each id makes a repeated call harmless: STYBLD__create_bsurf releases them for
  // versions below 60 and UpdateBody releases them again at its end.
  for (int32_t* id : {&data->tube_law_id[0], &data->tube_law_id[1], &data->depth_law_id, &data->skew_law_id}) {
    if (*id) MODL_law_id_free(*id);
    *id = 0;
  }
}

// An adjacent edge at either end changes the route: tubes come from STYBLD_create_tube_by_law, and
// the tangent curves are not realigned to the center curve.
bool HasAdjacentEdge(const STYBLD_data_s* data) { return data->start_adjacent.edge || data->end_adjacent.edge; }

// Whether the candidate lies on the blend's side of the other wall.
bool OnBlendSide(STYBLD_data_s* data, int wall, const OZ_CURVE_struct_s* candidate) {
  const int other = wall == 1 ? 2 : 1;
  const double* normal = other == 1 ? data->wall1_normal : data->wall2_normal;
  double lim[2];
  if (!Limits(candidate, lim)) return false;
  // Tries up to eleven points along the candidate and decides on the first that can be evaluated
  // and projected. Later points matter only when earlier ones fail.
  for (int i = 0; i <= 10; ++i) {
    double p[3];
    if (!PointAt(candidate, lim[0] + (lim[1] - lim[0]) * i / 10.0, p)) continue;
    double foot[3], n[3];
    if (other == 2 && data->wall2_is_datum_plane) {
      double rel[3];
      M::difference(p, data->wall2_point, rel);
      // For a datum plane the signed distance follows from its point and normal, with no search. A
      // point behind the plane by up to the distance tolerance still counts as on the blend's
      // side.
      const double dist = M::dot(rel, data->wall2_normal);
      return dist >= -DistanceTol(data);
    }
    const tag_t sheet = other == 1 ? data->wall1_sheet : data->wall2_sheet;
    if (BSRF__get_near_nor(p, 1, &sheet, 0, foot, n, nullptr, nullptr, nullptr) != 0) continue;
    // The sheet's local normal may face either way, so it is turned to agree with the wall's
    // stored normal before the sign of the distance is read.
    if (M::dot(n, normal) < 0.0) M::scale(n, -1.0, n);
    double rel[3];
    M::difference(p, foot, rel);
    return M::dot(rel, n) >= -DistanceTol(data);
  }
  // With no usable sample there is no ground to reject the candidate, so it is kept.
  return true;
}

}  // namespace

namespace Vorn::Stybld {

// A curve of order 2 with two poles of weight 1 over the parameter range 0..1, so parameter 0.5 is
// the midpoint. points holds the start and then the end.
BCURVE_DATA* CreateLineBCurve(const double points[6]) {
  if (!points) return nullptr;
  const double knots[4] = {0.0, 0.0, 1.0, 1.0};
  const double poles[8] = {points[0], points[1], points[2], 1.0, points[3], points[4], points[5], 1.0};
  return curvenet_create_bcurve(2, 4, 0, 0, knots, poles);
}

// The same line as a curve record, which the caller owns; null when the points are null or the
// curve data cannot be made.
OZ_CURVE_struct_s* CreateLineCurve(const double points[6]) {
  BCURVE_DATA* bc = CreateLineBCurve(points);
  return bc ? ev09p1(bc) : nullptr;
}

}  // namespace Vorn::Stybld

extern "C" {

// The valid domain lies between the knots at order - 1 and at num_poles. For order 4, 6 poles and
// knots 0,0,0,0,1,2,3,3,3,3 these are knots[3] = 0 and knots[6] = 3, so t = 5 becomes 3. A null
// argument leaves t alone.
void STYBLD__clamp_to_bcurve_domain(const BCURVE_DATA* bc, double* t) {
  if (!bc || !t || !bc->knots) return;
  const double lo = bc->knots[bc->order - 1], hi = bc->knots[bc->num_poles];
  *t = std::clamp(*t, lo, hi);
}

// Finds the curve where the two walls meet and stores it as the center curve. Several pieces are
// joined, and if nothing usable results the stored copy of an earlier curve is taken. When the
// center curve is not automatic, the record's curve is left as it is.
int STYBLD__create_center_curve(STYBLD_data_s* data) {
  if (!data->auto_center) return 0;
  FreeCurve(&data->center_crv);
  if (!data->wall1_sheet) return STYBLD_ERR_no_wall1;
  if (!data->wall2_sheet) return STYBLD_ERR_no_wall2;
  const int version = data->algorithm_version;
  const double dtol = DistanceTol(data), atol = AngleTol(data);
  std::vector<CurveRecord> pieces;
  int code = 0;
  // A raised kernel or evaluator error ends here as a non-zero result, and any such result is
  // reported as STYBLD_ERR_center_one.
  const int raised = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&]() -> int {
    const int saved = BSRF_crvfit_qur_vers();
    if (version >= 40) BSRF_crvfit_version(version);
    const double tolerances[2] = {dtol, atol};
    const int failed = IntersectionCurves(data, static_cast<int>(data->wall1_sheet),
                                          static_cast<int>(data->wall2_sheet), data->wall2_is_datum_plane != 0,
                                          tolerances, &pieces);
    BSRF_crvfit_version(saved);
    return failed ? STYBLD_ERR_center_one : 0;
  });
  if (raised != 0) return STYBLD_ERR_center_one;
  OZ_CURVE_struct_s* result = nullptr;
  // A single piece is converted to a fresh B-curve record, because the pieces are freed when the
  // vector goes out of scope.
  if (pieces.size() == 1) {
    int error = 0;
    BCURVE_DATA* bc = em0960(pieces[0].get(), 1, &error);
    result = bc ? ev09p1(bc) : nullptr;
  } else if (pieces.size() > 1) {
    std::vector<tag_t> tags;
    for (const CurveRecord& c : pieces) {
      tag_t tag = 0;
      int error = 0;
      // kcrvev reports success by a non-zero return, so 0 is the failing case here.
      if (kcrvev(c.get(), &tag, &error) == 0 || error != 0) {
        for (tag_t t : tags) UPDATE_log_entity_to_delete(t);
        return STYBLD_ERR_center_one;
      }
      tags.push_back(tag);
      // The join works on model entities, so each piece is created as one and logged for deletion;
      // the joined curves are logged too, once they have been made.
      UPDATE_log_entity_to_delete(tag);
    }
    // The angular join tolerance is at least 30 whatever the dialog asks, so that pieces meeting
    // at a moderate corner still join.
    const double join_tol[2] = {dtol, std::max(atol, 30.0)};
    int count = 0;
    tag_t* joined = nullptr;
    const int saved = BSRF_crvfit_qur_vers();
    if (version < 40) BSRF_crvfit_version(7);
    const int jc = version < 4 ? CRV_JOIN_auto_v17_join_cvs(int(tags.size()), tags.data(), 0, join_tol, &count, &joined)
                               : CRV_JOIN_auto_join_curves(int(tags.size()), tags.data(), 0, join_tol, &count, &joined);
    BSRF_crvfit_version(saved);
    Vorn::PoolArray<tag_t> held(joined);
    for (int i = 0; i < count; ++i) UPDATE_log_entity_to_delete(joined[i]);
    if (jc == 0 && count == 1) {
      if (BCURVE_DATA* bc = ev091u(joined[0])) result = ev09p1(bc);
    } else if (jc == 0 && count > 1) {
      // Several separate chains are an error before version 52. From then on the longest one is
      // kept and the others are freed, the first winning a tie.
      if (version < 52) code = STYBLD_ERR_center_many;
      double best = -1.0;
      for (int i = 0; i < count && version >= 52; ++i) {
        BCURVE_DATA* bc = ev091u(joined[i]);
        OZ_CURVE_struct_s* c = bc ? ev09p1(bc) : nullptr;
        const double len = CurveLength(c);
        if (c && len > best) {
          FreeCurve(&result);
          result = c;
          best = len;
        } else if (c) {
          evcrvf(c);
        }
      }
      // In these versions the stored copy also competes: it replaces the best chain when it is
      // longer.
      if (result && data->center_copy && version >= 55 && version != 60) {
        BCURVE_DATA* bc = ev091u(data->center_copy);
        OZ_CURVE_struct_s* copy = bc ? ev09p1(bc) : nullptr;
        if (copy && CurveLength(copy) > best) {
          FreeCurve(&result);
          result = copy;
        } else if (copy) {
          evcrvf(copy);
        }
      }
    }
  }
  if (code != 0) {
    FreeCurve(&result);
    return code;
  }
  if (result && data->center_copy) {
    // A new center curve keeps the stored copy's direction.
    BCURVE_DATA* bc = ev091u(data->center_copy);
    CurveRecord copy(bc ? ev09p1(bc) : nullptr);
    double la[2], lb[2], p[3], ta[3], tb[3];
    // Compares the tangents at the middle of both parameter ranges. A negative product means the
    // new curve runs against the copy, and it is then replaced by its reverse.
    if (copy && Limits(result, la) && Limits(copy.get(), lb) && PointAt(result, 0.5 * (la[0] + la[1]), p, ta) &&
        PointAt(copy.get(), 0.5 * (lb[0] + lb[1]), p, tb) && M::dot(ta, tb) < 0.0) {
      OZ_CURVE_struct_s* reversed = ev_rev_dir(result);
      if (reversed) {
        evcrvf(result);
        result = reversed;
      }
    }
  }
  // With no intersection found, an earlier stored curve still lets the blend continue.
  if (!result && data->center_copy) {
    if (BCURVE_DATA* bc = ev091u(data->center_copy)) result = ev09p1(bc);
  }
  if (!result) {
    // The number of pieces is recorded on failure, which separates walls that do not meet (0) from
    // pieces that could not be made into one curve.
    data->num_center_crvs = static_cast<int>(pieces.size());
    return pieces.empty() ? STYBLD_ERR_no_center_found : STYBLD_ERR_center_one;
  }
  data->center_crv = result;
  data->num_center_crvs = 1;
  return 0;
}

// Makes the extended center curve, the rail of the tubes. Each end has a percentage: a positive
// one lengthens the curve in a straight line, a negative one cuts it back. The center curve must
// exist first and is not changed.
int STYBLD__extend_center_curve(STYBLD_data_s* data) {
  FreeCurve(&data->ext_center_crv);
  if (!data->center_crv) return STYBLD_ERR_no_center_found;
  const STYBLD_data_ui_t* d = data->dialog;
  const double dtol = DistanceTol(data);
  double lim[2], p0[3], p1[3];
  if (!Limits(data->center_crv, lim) || !PointAt(data->center_crv, lim[0], p0) ||
      !PointAt(data->center_crv, lim[1], p1))
    return STYBLD_ERR_no_center_found;
  const double length = CurveLength(data->center_crv);
  if (!(lim[1] - lim[0] > kRangeMin) || !(length > kRangeMin)) return STYBLD_ERR_no_center_found;
  // A curve also counts as closed when its ends meet within the distance tolerance. Such a curve
  // has no ends to lengthen, so without a cut-back it is copied as it is.
  const bool closed = data->center_crv->flag != 0 || M::distance(p0, p1) < dtol;
  const double e[2] = {d ? d->extension[0] : 0.0, d ? d->extension[1] : 0.0};
  int error = 0;
  Vorn::BCurveData bc(em0960(data->center_crv, 1, &error));
  if (!bc) return STYBLD_ERR_no_ext_center;
  if (closed && e[0] >= 0.0 && e[1] >= 0.0) {
    data->ext_center_crv = ev09p1(bc.release());
  } else {
    // Cut-backs: a share of the parameter range, or of the arc length from version 60.
    double range[2] = {lim[0], lim[1]};
    for (int end = 0; end < 2; ++end) {
      if (e[end] >= 0.0) continue;
      // An extension of -20 gives a share of 0.2. On the range 0..5 the start then moves to 1, and
      // the same value at the other end moves the end to 4.
      const double share = std::fabs(e[end]) * 0.01;
      double t = end == 0 ? lim[0] + share * (lim[1] - lim[0]) : lim[1] - share * (lim[1] - lim[0]);
      if (data->algorithm_version >= 60) {
        // The parameter at the given arc length, by bisection on the length.
        const double target = share * length;
        double lo = lim[0], hi = lim[1];
        for (int k = 0; k < 60; ++k) {
          // At the start the length measured from the lower limit grows with mid; at the end the
          // length measured up to the upper limit shrinks as mid grows. That is why the comparison
          // below is tied to which end is being cut.
          const double mid = 0.5 * (lo + hi);
          double len = 0.0;
          const double part[2] = {end == 0 ? lim[0] : mid, end == 0 ? mid : lim[1]};
          // If the length cannot be measured the search stops and the middle of the current
          // bracket is used.
          if (ev_crv_length(data->center_crv, part, &len) != 0) break;
          if ((len < target) == (end == 0))
            lo = mid;
          else
            hi = mid;
        }
        t = 0.5 * (lo + hi);
      }
      range[end] = t;
    }
    // Two cut-backs can meet or cross: -60 at both ends of the range 0..1 gives 0.6 and 0.4, and
    // nothing would remain.
    if (!(range[1] - range[0] > 1e-5)) return STYBLD_ERR_no_ext_center;
    Vorn::BCurveData cut(em0941(bc.get(), range[0], range[1]));
    if (!cut) return STYBLD_ERR_no_ext_center;
    double q0[3], q1[3];
    // A temporary record, made on a copy because the cut itself is still needed, shows whether the
    // ends are apart. Cutting back a closed curve opens it, and only an open curve can be
    // lengthened.
    OZ_CURVE_struct_s* cut_rec = ev09p1(BCEV_copy(cut.get()));
    const bool cut_open =
        cut_rec && PointAt(cut_rec, range[0], q0) && PointAt(cut_rec, range[1], q1) && M::distance(q0, q1) >= dtol;
    if (cut_rec) evcrvf(cut_rec);
    if (cut_open) {
      const double tolerances[2] = {0.001, 90.0};
      const int flag = data->algorithm_version < 50 ? 1 : 0;
      int status = 0;
      // Each extension is a percentage of the original length: 10 on a length of 50 adds 5.
      // Negative values count as 0 here, since that end has already been cut.
      BCURVE_DATA* ext = bc_by_linear_extension(cut.get(), std::max(e[0], 0.0) * 0.01 * length,
                                                std::max(e[1], 0.0) * 0.01 * length, tolerances, flag, &status);
      if (!ext || status != 0) {
        if (ext) ev0952(ext);
        return STYBLD_ERR_no_ext_center;
      }
      data->ext_center_crv = ev09p1(ext);
    } else {
      data->ext_center_crv = ev09p1(cut.release());
    }
  }
  if (!data->ext_center_crv) return STYBLD_ERR_no_ext_center;
  // Recorded for the later steps, as the tubes and the blend then run around a closed rail.
  if (data->ext_center_crv->flag) data->has_closed_section = 1;
  return 0;
}

// Builds the tube for one wall around the extended center curve and stores it in surfaces[wall].
// The tube is later cut with the wall sheet to give the tangent-holding curve. An existing tube is
// freed first, so after a failure the slot is empty.
int STYBLD__create_tube(STYBLD_data_s* data, int wall) {
  if (wall != 1 && wall != 2) return STYBLD_ERR_surface;
  FreeSurface(&data->surfaces[wall]);
  const int fail = wall == 1 ? STYBLD_ERR_no_tube1 : STYBLD_ERR_no_tube2;
  if (!data->ext_center_crv) return STYBLD_ERR_no_center_found;
  STYBLD_data_ui_t* d = data->dialog;
  const int version = data->algorithm_version;
  // When both walls share their settings the second tube is a copy of the first, so wall 1 has to
  // be built before wall 2. A copy is needed because each slot is freed separately.
  if (wall == 2 && d->both_walls && data->surfaces[1]) {
    BSURF_DATA* copy = em4341(data->surfaces[1], nullptr);
    if (!copy) return STYBLD_ERR_surface;
    data->surfaces[2] = SurfaceShell(copy);
    return data->surfaces[2] ? 0 : STYBLD_ERR_surface;
  }
  const OZ_CURVE_struct_s* rail = data->ext_center_crv;
  CurveRecord reversed_spine;
  // Below version 60 a spine, if there is one, guides the sections; from 60 on the extended center
  // curve does.
  const OZ_CURVE_struct_s* guide = version < 60 && data->spine_crv ? data->spine_crv : data->ext_center_crv;
  if (version >= 40 && version < 60 && guide == data->spine_crv && !HasAdjacentEdge(data) && !d->spine_mode) {
    double lim[2], p[3], tr[3], tg[3], t = 0.0, foot[3];
    if (Limits(rail, lim) && PointAt(rail, lim[0], p, tr) &&
        EVC_ask_closest_point(guide, p, 0, &t, foot) == 0 && PointAt(guide, t, foot, tg) && M::dot(tr, tg) < 0.0) {
      // In versions 40 to 59 a spine that runs against the rail at the rail's start is replaced by
      // its reverse. The holder is declared outside this block so the reversed curve lives until
      // the tube is made.
      reversed_spine.reset(ev_rev_dir(guide));
      if (reversed_spine) guide = reversed_spine.get();
    }
  }
  int law = 0;
  bool own_law = false;
  if (d->law_type[wall - 1] == 4 && version >= 60) {
    Vorn::MODL_law* stored = data->tube_law[wall - 1];
    // From version 60 a stored law of type 4 is turned into a fresh run-time law along the guide.
    // That law belongs to this call and is freed after the build.
    if (STYBLD_law_parms_to_ids(stored, const_cast<OZ_CURVE_struct_s*>(guide), &law) != 0 || law == 0) return fail;
    own_law = true;
  } else {
    const int code = STYBLD__tube_radius_law(data, wall, &law);
    if (code != 0) return code;
    // A type 4 law obtained here is not marked as this call's own, so it is not freed below. Other
    // types are made for this tube and are.
    own_law = d->law_type[wall - 1] != 4;
  }
  BSURF_DATA* tube = nullptr;
  int status = 0;
  const double tolerances[2] = {DistanceTol(data), AngleTol(data)};
  const int raised = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] {
    const CurveFitVersion fit(version >= 40 ? version : version < 4 ? 5 : 9);
    if (HasAdjacentEdge(data)) {
      const STYBLD_adjacent_end_s& end = wall == 1 ? data->start_adjacent : data->end_adjacent;
      // An adjacent end may bring its own rail, and the extended center curve is used when it does
      // not. The radius comes from the law curve stored for this wall.
      const OZ_CURVE_struct_s* tube_rail = end.tube_rail ? end.tube_rail : rail;
      status = STYBLD_create_tube_by_law(tube_rail, data->tube_radius_law_crv[wall - 1], tolerances[0], &tube);
      return 0;
    }
    const OZ_CURVE_struct_s* curves[6] = {rail, nullptr, nullptr, nullptr, nullptr, nullptr};
    double reals[BSRF_CONIC_REALS];
    for (double& r : reals) r = 0.5;
    reals[1] = 0.0;
    const int ints[BSRF_CONIC_INTS] = {0, law, 0, 0, FitVersion(version), 0, 0, 0, 0, 0};
    // The law services are registered before the surface maker runs, since its input refers to the
    // law by id.
    MODL_law_register_evaluator_services();
    BCURVE_DATA* bcurve = nullptr;
    tube = BSRF_cre_conic_bsurf(1, 15, 1, curves, 0, 0, guide, 1, tolerances, 0, 0, reals, ints, &status, &bcurve,
                                nullptr);
    if (bcurve) ev0952(bcurve);
    return 0;
  });
  // Placed after the guard so that the law is freed when the build raised as well.
  if (own_law) MODL_law_id_free(law);
  if (raised != 0 || status != 0 || !tube) {
    // A tube delivered together with a failing status is released here and not stored.
    ev4350(tube);
    return fail;
  }
  data->surfaces[wall] = SurfaceShell(tube);
  return data->surfaces[wall] ? 0 : fail;
}

// Makes the tube that runs about the extended center curve and passes through the projected curve,
// and gives it to both walls. Here the projected curve sets the size, so no radius law is
// involved.
int STYBLD_create_profile_tube(STYBLD_data_s* data) {
  FreeSurface(&data->surfaces[1]);
  FreeSurface(&data->surfaces[2]);
  const OZ_CURVE_struct_s* guide = Guide(data);
  if (!data->ext_center_crv || !data->project_crv || !guide) return STYBLD_ERR_surface;
  const int options[5] = {0, 1, 0, 0, 0};
  const double tolerances[2] = {DistanceTol(data), AngleTol(data)};
  int error = 0;
  BSURF_DATA* tube = BSRF_tube_by_2_cvs(data->ext_center_crv, data->project_crv, guide, options, 0.0, tolerances,
                                        &error);
  if (!tube) return STYBLD_ERR_surface;
  data->surfaces[1] = SurfaceShell(tube);
  // The second wall gets its own copy, because FreeSurface is applied to each slot separately.
  BSURF_DATA* copy = data->surfaces[1] ? em4341(data->surfaces[1], nullptr) : nullptr;
  data->surfaces[2] = copy ? SurfaceShell(copy) : nullptr;
  return data->surfaces[1] && data->surfaces[2] ? 0 : STYBLD_ERR_surface;
}

// Reorders the curves in place by where they begin along the spine, as the join that follows
// expects them in running order. Start values 0.6, 0.1 and 0.3 give the order second, third,
// first. error, if given, is set to 1 for unusable input.
int STYBLD__sort_bc_by_spine(int count, BCURVE_DATA** bcurves, OZ_CURVE_struct_s** curves,
                             const OZ_CURVE_struct_s* spine, int* error) {
  (void)bcurves;
  if (error) *error = 0;
  if (count < 1 || !curves || !spine) {
    if (error) *error = 1;
    return -1;
  }
  // A curve whose limits cannot be found keeps this huge value and so sorts to the end.
  std::vector<double> lower(static_cast<size_t>(count), 1e19);
  for (int i = 0; i < count; ++i) {
    double range[2];
    const OZ_CURVE_struct_s* one[1] = {curves[i]};
    // The two limits come in the direction the curve runs, so the smaller is taken as its
    // beginning.
    if (spine_limits_1(1, one, spine, 0, range) == 0) lower[size_t(i)] = std::min(range[0], range[1]);
  }
  std::vector<int> order(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) order[size_t(i)] = i;
  // Insertion by lower limit, ties kept in their order.
  for (size_t i = 1; i < order.size(); ++i)
    for (size_t j = i; j > 0 && lower[size_t(order[j])] < lower[size_t(order[j - 1])]; --j)
      std::swap(order[j], order[j - 1]);
  std::vector<OZ_CURVE_struct_s*> sorted;
  for (int i : order) sorted.push_back(curves[i]);
  std::copy(sorted.begin(), sorted.end(), curves);
  // The first entry has the lowest value. If even that is the placeholder, no curve could be
  // placed on the spine and -1 is returned.
  return lower[size_t(order[0])] > 1e6 ? -1 : 0;
}

// Makes a tangent curve cover the length of the extended center curve: it is cut at the feet of
// the center curve's ends and lengthened in a straight line. Returns a new curve that the caller
// owns, or null, in which case callers keep the curve they had.
OZ_CURVE_struct_s* STYBLD__align_tangent_crv(STYBLD_data_s* data, const OZ_CURVE_struct_s* spine,
                                             const OZ_CURVE_struct_s* tangent, BCURVE_DATA* bcurve,
                                             const double tolerances[2]) {
  (void)bcurve;
  if (!tangent) return nullptr;
  const int method = data->dialog ? data->dialog->tangent_method : 0;
  // Without a center curve to measure against, or with tangent_method 0, the curve is merely
  // refitted as a cubic.
  if (method == 0 || !data->ext_center_crv) return BSRF_crv_2_p_cub(tangent, tolerances);
  double lim[2], tl[2];
  if (!Limits(data->ext_center_crv, lim) || !Limits(tangent, tl)) return nullptr;
  double t[2], dist[2];
  for (int i = 0; i < 2; ++i) {
    double p[3], foot[3];
    if (!PointAt(data->ext_center_crv, lim[i], p) || EVC_ask_closest_point(tangent, p, 0, &t[i], foot) != 0)
      return nullptr;
    // The gap between each center curve end and its foot on the tangent curve sets how far the
    // curve is lengthened.
    dist[i] = M::distance(p, foot);
  }
  (void)spine;
  if (t[0] > t[1]) std::swap(t[0], t[1]);
  int error = 0;
  Vorn::BCurveData bc(em0960(tangent, 1, &error));
  if (!bc) return nullptr;
  // Cuts when the feet span a real range that is shorter than the whole curve. Otherwise a plain
  // copy goes on, so the extension below has its own data in both cases.
  Vorn::BCurveData cut(t[1] - t[0] > kRangeMin && (t[0] > tl[0] || t[1] < tl[1]) ? em0941(bc.get(), t[0], t[1])
                                                                                  : BCEV_copy(bc.get()));
  if (!cut) return nullptr;
  const double half = 0.5 * DistanceTol(data);
  int status = 0;
  const double ext_tol[2] = {0.001, 90.0};
  BCURVE_DATA* ext = bc_by_linear_extension(cut.get(), dist[0] + half, dist[1] + half, ext_tol, 1, &status);
  if (!ext) return nullptr;
  return ev09p1(ext);
}

// Cuts the wall sheet with the wall's tube and turns the result into a single tangent-holding
// curve running along the guide. The tube must have been made before. If the pieces do not join
// they are kept as a list, and the "many" code is returned.
int STYBLD__create_tangent_crv(STYBLD_data_s* data, int wall) {
  if (wall != 1 && wall != 2) return STYBLD_ERR_no_tangent_crv1;
  OZ_CURVE_struct_s*& out = wall == 1 ? data->tangent_crv1 : data->tangent_crv2;
  const int k = wall - 1;
  if (data->num_tangent_crvs[k] <= 1) FreeCurve(&out);
  if (OZ_CURVE_struct_s** list = data->tangent_crv_list[k]) {
    // An entry that is also the wall's current curve is passed over, so that it is not freed
    // through two pointers.
    for (int i = 0; i < data->num_tangent_crvs[k]; ++i)
      if (list[i] && list[i] != out) evcrvf(list[i]);
    SM_free(list);
    data->tangent_crv_list[k] = nullptr;
  }
  data->num_tangent_crvs[k] = 0;
  const uint32_t wall_sheet = wall == 1 ? data->wall1_sheet : data->wall2_sheet;
  if (!wall_sheet) return wall == 1 ? STYBLD_ERR_no_wall1 : STYBLD_ERR_no_wall2;
  STYBLD_data_ui_t* d = data->dialog;
  const bool plane = wall == 2 && data->wall2_is_datum_plane;
  // With a datum plane as wall 2 and shared settings no curve is made for it; the count stays 0
  // and the step counts as done.
  if (plane && d->both_walls) return 0;
  const OZ_CURVE_struct_s* guide = Guide(data);
  if (!guide) return STYBLD_ERR_no_center_found;
  const int tube_fail = wall == 1 ? STYBLD_ERR_no_tube1 : STYBLD_ERR_no_tube2;
  const int one = wall == 1 ? STYBLD_ERR_tangent_crv1_one : STYBLD_ERR_tangent_crv2_one;
  const int none = wall == 1 ? STYBLD_ERR_no_tangent_crv1_found : STYBLD_ERR_no_tangent_crv2_found;
  const int many = wall == 1 ? STYBLD_ERR_tangent_crv1_many : STYBLD_ERR_tangent_crv2_many;
  std::vector<CurveRecord> candidates;
  tag_t tube_sheet = 0;
  const double dtol = DistanceTol(data), atol = AngleTol(data);
  const int version = data->algorithm_version;
  const int raised = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&]() -> int {
    // The tube is turned into a temporary kernel sheet because the intersection works on bodies.
    // Its tag is kept outside the guarded block so that it can be deleted even when the cut
    // raises.
    tube_sheet = KernelSheetOf(data->surfaces[wall]);
    if (!tube_sheet) return tube_fail;
    if (CutCurves(static_cast<int>(wall_sheet), static_cast<int>(tube_sheet), &candidates) != 0) return one;
    return 0;
  });
  if (tube_sheet) {
    const int sheet = static_cast<int>(tube_sheet);
    KernelCode([&] { return VX_ENTITY_delete(1, &sheet); });
  }
  // The missing tube keeps its own code; a kernel failure or a raised error is reported as trouble
  // with the curve.
  if (raised != 0) return raised == tube_fail ? tube_fail : one;
  if (version >= 5) {
    std::vector<CurveRecord> kept;
    // From version 5 on, curves on the far side of the other wall are dropped. A tube meets a wall
    // on both sides of the center curve, and one side alone belongs to the blend.
    for (CurveRecord& c : candidates)
      if (OnBlendSide(data, wall, c.get())) kept.push_back(std::move(c));
    candidates.swap(kept);
  }
  OZ_CURVE_struct_s* result = nullptr;
  if (candidates.size() == 1) {
    double range[2];
    const OZ_CURVE_struct_s* c1[1] = {candidates[0].get()};
    // Limits in falling order mean that the curve runs against the guide, so its reverse is used.
    // The original then stays with the vector and is freed there.
    if (spine_limits_1(1, c1, guide, 0, range) == 0 && range[0] > range[1]) {
      result = ev_rev_dir(candidates[0].get());
    } else {
      result = candidates[0].release();
    }
  } else if (candidates.size() > 1) {
    std::vector<OZ_CURVE_struct_s*> list;
    // The list borrows the pointers while candidates still owns the curves, so sorting it does not
    // disturb ownership.
    for (CurveRecord& c : candidates) list.push_back(c.get());
    int error = 0;
    STYBLD__sort_bc_by_spine(int(list.size()), nullptr, list.data(), guide, &error);
    // The sorted pieces are joined directly first. If that fails, a second join is tried that is
    // told the guide's start point.
    result = bc_jnt_crv(list.data(), int(list.size()), dtol);
    if (!result) {
      double start[3], lim[2];
      OZ_CURVE_struct_s* joined = nullptr;
      if (Limits(guide, lim) && PointAt(guide, lim[0], start) &&
          BSRF_ck_all_cv_joinable(int(list.size()), list.data(), start, dtol, 0, &joined) == 0 && joined)
        result = joined;
    }
    if (result && version >= 4 && result->type == 9 && result->data) {
      BCURVE_DATA* bc = static_cast<BCURVE_DATA*>(result->data);
      double* first = bc->poles;
      double* last = bc->poles + 4 * (bc->num_poles - 1);
      // An almost closed curve is closed exactly by giving the last pole the first one's position
      // and weight. With a distance tolerance of 0.02 this happens for gaps below 0.01.
      if (M::distance(first, last) < 0.5 * dtol)
        for (int i = 0; i < 4; ++i) last[i] = first[i];
    }
    if (!result) {
      // Nothing joins: every candidate is kept.
      data->num_tangent_crvs[k] = static_cast<int>(candidates.size());
      // Each curve's ownership moves to this list, which the next call for the same wall frees at
      // its start.
      data->tangent_crv_list[k] = static_cast<OZ_CURVE_struct_s**>(
          SM_calloc(candidates.size(), sizeof(OZ_CURVE_struct_s*)));
      for (size_t i = 0; i < candidates.size(); ++i) data->tangent_crv_list[k][i] = candidates[i].release();
      return many;
    }
  }
  if (!result) return none;
  if (version >= 2) {
    const double tolerances[2] = {0.5 * dtol, std::max(atol, 30.0)};
    // The cubic replaces the joined curve only if the refit succeeds; otherwise the joined curve
    // goes on. The angular tolerance is again at least 30.
    if (OZ_CURVE_struct_s* cubic = BSRF_crv_2_p_cub(result, tolerances)) {
      evcrvf(result);
      result = cubic;
    }
  }
  // Versions 50 and 51 realign every time, later ones when the dialog asks for it. With an
  // adjacent edge it is skipped, since the curve ends are then matched to the common edges
  // instead.
  const bool realign = !HasAdjacentEdge(data) &&
                       (version == 50 || version == 51 || (version > 51 && d->use_spine_for_tangents));
  if (realign) {
    const double tolerances[2] = {0.001, 90.0};
    if (OZ_CURVE_struct_s* aligned = STYBLD__align_tangent_crv(data, guide, result, nullptr, tolerances)) {
      evcrvf(result);
      result = aligned;
    }
  }
  out = result;
  if (result->flag) data->has_closed_section = 1;
  data->num_tangent_crvs[k] = 1;
  return 0;
}

// Builds the blend surface between the two tangent-holding curves: a conic surface first, then the
// depth and skew laws applied to it, then its directions exchanged. The result replaces
// surfaces[0]. STYBLD_ERR_loft_problem is returned with a surface in place, the other codes
// without a new one.
int STYBLD__create_bsurf(STYBLD_data_s* data) {
  STYBLD_data_ui_t* d = data->dialog;
  int num_sides = 1, section[4] = {0, 0, 0, 0}, bridge_sign[2] = {1, 1};
  STYBLD_law_ids laws{};
  double plane[6] = {0, 0, 0, 0, 0, 0};
  // The laws made for this surface alone go on every way out; the record's own stay.
  struct OwnLaws {
    const STYBLD_data_s* data;
    STYBLD_law_ids* laws;
    ~OwnLaws() {
      if (laws->depth_law_id && laws->depth_law_id != data->depth_law_id) MODL_law_id_free(laws->depth_law_id);
      if (laws->skew_law_id && laws->skew_law_id != data->skew_law_id) MODL_law_id_free(laws->skew_law_id);
    }
  } const own_laws{data, &laws};
  // This comes first because it fills in the section kind, the bridge signs, the law ids and the
  // plane that the calls below use.
  if (const int code = STYBLD__get_scale_data(data, &num_sides, section, bridge_sign, &laws, plane)) return code;
  int ready = 0;
  // When the check fails, ready holds the error code to return.
  if (!STYBLD__is_ready_to_create(data, &ready)) return ready;
  int version = data->algorithm_version;
  int v_section = d->v_degree == 3 ? 0 : 2;
  if (const REBUILD_data_s* rb = d->rebuild) {
    if (rb->v_method == 1 || rb->v_method == 2) {
      v_section = rb->v_method == 1 ? 11 : 12;
      // The two rebuild methods need at least version 40: with algorithm version 12 the fit
      // version becomes 40 instead of 9.
      version = std::max(version, 40);
    }
  }
  const int fit = FitVersion(version);
  const OZ_CURVE_struct_s* guide = data->spine_crv;
  // The extended center curve takes over as guide when it is closed or in spine mode, unless the
  // tangent curves were given directly.
  if (d->tangent_method != 0 && data->ext_center_crv && (data->ext_center_crv->flag || d->spine_mode))
    guide = data->ext_center_crv;
  // The dialog counts flow directions from 0 and the surface maker from 1, so 0 becomes 1. A datum
  // plane has no flow of its own and gets the separate value 6.
  const int flow1 = d->flow_direction[0] + 1;
  int flow2 = d->flow_direction[1] + 1;
  if (data->wall2_is_datum_plane) flow2 = 6;
  const int method = section[0] != -1 || section[3] != 0 ? 8 : 4;
  const OZ_CURVE_struct_s* curves[6] = {data->tangent_crv1, data->tangent_crv2, nullptr, nullptr, nullptr, nullptr};
  double reals[BSRF_CONIC_REALS];
  for (double& r : reals) r = 0.5;
  reals[1] = 0.0;
  for (int i = 0; i < 6; ++i) reals[14 + i] = plane[i];
  const int ints[BSRF_CONIC_INTS] = {0, 0, 0, 0, fit, v_section, section[0], flow1, flow2, section[3]};
  // Half the distance tolerance is spent here, which leaves room for the deviation of the steps
  // that follow.
  const double tolerances[2] = {DistanceTol(data) * 0.5, AngleTol(data)};
  int status = 0;
  BSURF_DATA* bs = nullptr;
  const int raised = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&]() -> int {
    const CurveFitVersion fitting(fit);
    MODL_law_register_evaluator_services();
    BCURVE_DATA* bcurve = nullptr;
    bs = BSRF_cre_conic_bsurf(2, method, num_sides, curves, static_cast<tag_t>(data->wall1_sheet),
                              data->wall2_is_datum_plane ? 0 : static_cast<tag_t>(data->wall2_sheet), guide, 1,
                              tolerances, 0, 0, reals, ints, &status, &bcurve, nullptr);
    if (bcurve) ev0952(bcurve);
    bs_pre_scale_soft(nullptr, 1, 0);
    // Status 7 is accepted as long as a surface came back. It is remembered and returned as the
    // loft problem at the end.
    if (!bs || (status != 0 && status != 7)) return STYBLD_ERR_surface;
    const int kinds[2] = {method == 4 ? -1 : section[0], d->v_degree == 5 ? 5 : 3};
    const int law_ids[2] = {laws.depth_law_id, laws.skew_law_id};
    const double values[6] = {0, 0, 0, 0, 0, 0};
    BSURF_DATA* scaled = nullptr;
    // Applies the depth and skew laws to the conic surface. The result is a separate surface.
    if (bs_scale_law_soft_c2(bs, 1, kinds, 1, bridge_sign, law_ids, values, &scaled) != 0 || !scaled)
      return STYBLD_ERR_surface;
    // Each replacement is made before the old surface is freed, so bs refers to a live surface
    // throughout and the cleanup after the guard can free it at any stage.
    ev4350(bs);
    bs = scaled;
    // The conic maker runs u along the guide; the blend surface keeps its
    // sections along u (wall 1 at u low) and the guide along v.
    BSURF_DATA* sections_first = bs_rev_dir(bs, 3);
    if (!sections_first) return STYBLD_ERR_surface;
    ev4350(bs);
    bs = sections_first;
    return 0;
  });
  if (raised != 0) {
    ev4350(bs);
    return STYBLD_ERR_surface;
  }
  // The old blend surface goes once the new one is complete, so an earlier failure leaves it in
  // place.
  FreeSurface(&data->surfaces[0]);
  data->surfaces[0] = SurfaceShell(bs);
  if (!data->surfaces[0]) return STYBLD_ERR_surface;
  // Before version 60 the record's laws last for one surface, so they have to be made again before
  // another build.
  if (data->algorithm_version < 60) ReleaseRecordLaws(data);
  return status == 7 ? STYBLD_ERR_loft_problem : 0;
}

// Builds the blend with both shape laws at a constant 50 and takes the drag chord curve from it,
// as the reference for laws edited dynamically. Returns 1 when this is done or not needed. The
// neutral surface stays in surfaces[0] until the next build replaces it.
int STYBLD_create_dynamic_law_curve(STYBLD_data_s* data) {
  STYBLD_data_ui_t* d = data->dialog;
  const int shape = STYBLD__effective_shape_control(d);
  // Law type 4 is the dynamic one. If the shape control in force uses none, or a current chord
  // curve exists already, there is nothing to build.
  if ((shape == 2 || shape == 3) && d->law_type[2] != 4 && d->law_type[3] != 4) return 1;
  if (shape == 4 && d->law_type[4] != 4) return 1;
  if (data->drag_chord_state == 0 && data->drag_chord_crv) return 1;
  const int option = d->shape_control_option, t2 = d->law_type[2], t3 = d->law_type[3];
  const double s2 = d->laws.law_start[2], s3 = d->laws.law_start[3];
  // The dialog is altered for this one build. Its values were saved above and are put back below
  // whatever the build returns.
  d->shape_control_option = 2;
  d->law_type[2] = d->law_type[3] = 0;
  d->laws.law_start[2] = d->laws.law_start[3] = 50.0;
  const int code = STYBLD__create_bsurf(data);
  // A loft problem still leaves a surface, so the chord curve is drawn in that case too, although
  // the function then returns 0.
  if (code != STYBLD_ERR_surface) {
    data->drag_chord_state = 0;
    STYBLD_create_drag_chord_curve(data);
  }
  d->shape_control_option = option;
  d->law_type[2] = t2;
  d->law_type[3] = t3;
  d->laws.law_start[2] = s2;
  d->laws.law_start[3] = s3;
  return code == 0 ? 1 : 0;
}

// Measures how well the blend's two long edges meet the wall faces and returns the first warning
// found, or 0. A missing surface, missing tangent curves or an edge that cannot be measured count
// as no deviation.
int STYBLD_blend_face_check_deviations(STYBLD_data_s* data, int samples) {
  const SURF* s = data->surfaces[0];
  if (!s || s->kind != SURF_BSURF || !s->data || !data->tangent_crv1 || !data->tangent_crv2) return 0;
  const BSURF_DATA* bs = static_cast<const BSURF_DATA*>(s->data);
  const STYBLD_data_ui_t* d = data->dialog;
  const double dtol = DistanceTol(data), atol = AngleTol(data);
  // The edge on wall 1 lies at the low end of u and the edge on wall 2 at the high end, as
  // STYBLD__create_bsurf arranges them.
  const double u_limits[2] = {bs->knots_u[bs->order_u - 1], bs->knots_u[bs->num_poles_u]};
  for (int wall = 1; wall <= 2; ++wall) {
    const int count = wall == 1 ? data->num_wall1_faces : data->num_wall2_faces;
    const uint32_t* entities = wall == 1 ? data->wall1_faces : data->wall2_faces;
    if (count < 1 || !entities || (wall == 2 && data->wall2_is_datum_plane)) continue;
    std::vector<tag_t> faces;
    for (int i = 0; i < count; ++i) faces.push_back(static_cast<tag_t>(ES_solid_ask_kernvex_tag(entities[i])));
    BCURVE_DATA* iso = em0918(bs, 1, u_limits[wall - 1]);
    CurveRecord boundary(iso ? ev09p1(iso) : nullptr);
    if (!boundary) continue;
    BSRF_seg_data_t* seg = nullptr;
    // Splits the edge into stretches that each lie on a single wall face, so that every stretch is
    // compared with the right one.
    if (BSRF_seg_prof_on_faces(boundary.get(), int(faces.size()), faces.data(), dtol, &seg) != 0 || !seg) continue;
    int warning = 0;
    for (int i = 0; i < seg->num_segments && warning == 0; ++i) {
      // The faces array starts with the input faces, followed by one face for each segment. With 3
      // input faces, segment 0 finds its face at index 3.
      const tag_t face = seg->faces[seg->num_input_faces + i];
      const double t0 = seg->breaks[i], t1 = seg->breaks[i + 1];
      const double range[2] = {t0, t1};
      double len = 0.0;
      // Stretches without a face or no longer than the distance tolerance are skipped.
      if (!face || ev_crv_length(boundary.get(), range, &len) != 0 || !(len > dtol)) continue;
      // Curvature is compared where the wall asks for it; a failing
      // comparison counts as no deviation.
      const int continuity = d ? d->continuity[wall - 1] : 0;
      double dev[3];
      if (SCAO_find_max_deviations_2edges_or_edge_face(boundary.get(), range, s, face, continuity != 0 ? 2 : 1,
                                                       std::max(samples, 2), dev) != 0)
        continue;
      // Tested from position to curvature, so a gap is reported ahead of an angle. The loop ends
      // at the first warning.
      if (dev[0] > dtol)
        warning = STYBLD_WARN_distance;
      else if (continuity != 0 && dev[1] > atol)
        warning = STYBLD_WARN_angle;
      else if (continuity == STYBLD_CONT_curvature && dev[2] > atol)
        warning = STYBLD_WARN_curvature;
    }
    // The segment data is released before the early return.
    BSRF_seg_prof_free_data(seg);
    if (warning) return warning;
  }
  return 0;
}

// Traces the crest of the blend: at each distinct v knot it finds the section's point farthest
// from the chord between its ends, then fits a curve through these points. out receives a curve
// record and tag the model entity; either may be null. Returns -2 on failure.
int STYBLD_make_depth_curve(STYBLD_data_s* data, OZ_CURVE_struct_s** out, uint32_t* tag) {
  if (out) *out = nullptr;
  if (tag) *tag = 0;
  const SURF* s = data->surfaces[0];
  if (!s || s->kind != SURF_BSURF || !s->data) return -2;
  const BSURF_DATA* bs = static_cast<const BSURF_DATA*>(s->data);
  const double lo = bs->knots_v[bs->order_v - 1], hi = bs->knots_v[bs->num_poles_v];
  std::vector<double> params;
  for (int i = bs->order_v - 1; i <= bs->num_poles_v; ++i) {
    const double k = bs->knots_v[i];
    // Repeated knots would give the same section twice and two points at one parameter, so
    // near-equal knots are taken once.
    if (params.empty() || k - params.back() > 1e-6 * (hi - lo)) params.push_back(k);
  }
  std::vector<M::Point3> points;
  double previous = -1.0;
  for (double v : params) {
    CurveRecord section(ev09p1(em0918(bs, 2, v)));
    double lim[2], a[3], b[3];
    if (!section || !Limits(section.get(), lim) || !PointAt(section.get(), lim[0], a) ||
        !PointAt(section.get(), lim[1], b))
      return -2;
    double chord[3];
    M::difference(b, a, chord);
    const double c2 = M::dot(chord, chord);
    // Squared distance from the chord line: the vector from a loses its part along the chord. With
    // a = (0,0,0), b = (4,0,0) and p = (1,2,0), along is 4 / 16 = 0.25, what remains is (0,2,0)
    // and the value is 4.
    auto depth = [&](double t) {
      double p[3];
      if (!PointAt(section.get(), t, p)) return 0.0;
      double ap[3];
      M::difference(p, a, ap);
      const double along = M::dot(ap, chord) / c2;
      double q[3];
      M::add_scaled(ap, -along, chord, q);
      return M::dot(q, q);
    };
    M::Point3 point{};
    // The ends coincide, so there is no chord to measure from and dividing by c2 would fail. Their
    // midpoint is used.
    if (c2 < 1e-20) {
      double m[3];
      M::sum(a, b, m);
      M::scale(m, 0.5, m);
      point = M::Point3{m[0], m[1], m[2]};
    } else {
      std::vector<double> maxima;
      double f[101];
      for (int i = 0; i <= 100; ++i) f[i] = depth(lim[0] + (lim[1] - lim[0]) * i / 100.0);
      // Collects up to 20 interior peaks of the sampled depth. The uneven comparisons count a flat
      // top once, at its right end. If there is no peak, for instance on a straight section, the
      // middle of the range serves.
      for (int i = 1; i < 100 && maxima.size() < 20; ++i)
        if (f[i] >= f[i - 1] && f[i] > f[i + 1]) maxima.push_back(lim[0] + (lim[1] - lim[0]) * i / 100.0);
      if (maxima.empty()) maxima.push_back(0.5 * (lim[0] + lim[1]));
      double t = maxima[0];
      // Among several peaks the one nearest the previous section's parameter is taken, so the
      // curve does not jump from one hump to another. The starting value -1 means that there is no
      // previous section yet.
      if (previous >= 0.0)
        for (double m : maxima)
          if (std::fabs(m - previous) < std::fabs(t - previous)) t = m;
      // Newton steps on the derivative of the distance.
      const double h = 1e-6 * (lim[1] - lim[0]);
      // Slope and second derivative come from central differences with step h. The iteration stops
      // when the slope is negligible or the second derivative too small to divide by, and each
      // step is held inside the section.
      for (int k = 0; k < 20; ++k) {
        const double g = (depth(t + h) - depth(t - h)) / (2 * h);
        const double gg = (depth(t + h) - 2 * depth(t) + depth(t - h)) / (h * h);
        if (std::fabs(g) < 1e-8 * (lim[1] - lim[0]) || std::fabs(gg) < 1e-10) break;
        t = std::clamp(t - g / gg, lim[0], lim[1]);
      }
      previous = t;
      double p[3];
      if (!PointAt(section.get(), t, p)) return -2;
      point = M::Point3{p[0], p[1], p[2]};
    }
    points.push_back(point);
  }
  if (points.size() < 2) return -2;
  // Fewer than five points are joined with degree 1, more with degree 3.
  const int sizes[3] = {points.size() < 5 ? 1 : 3, 0, static_cast<int>(points.size())};
  const int options[2] = {0, 0};
  tag_t curve = 0;
  int fail = 1;
  // The v knots serve as the fit's parameters, so a point of the curve and its section of the
  // blend share the same parameter. fail starts as 1, so a call that does not set it counts as
  // failed.
  BCRVFIT_thru_pts(sizes, options, &points[0].x, params.data(), &curve, &fail);
  if (fail || !curve) return -2;
  if (out) {
    BCURVE_DATA* bc = ev091u(curve);
    *out = bc ? ev09p1(bc) : nullptr;
  }
  if (tag) {
    *tag = static_cast<uint32_t>(curve);
  } else {
    const int entity = static_cast<int>(curve);
    // The entity was needed just to read the curve data back. Without a tag to return it in, it is
    // deleted.
    KernelCode([&] { return VX_ENTITY_delete(1, &entity); });
  }
  return out && !*out ? -2 : 0;
}

}  // extern "C"

namespace {

// The center copy's tag written to the parameters of the law or projected option.
void StoreCenterCopy(STYBLD_data_s* data) {
  // A record without a feature, or with parameters of another class, has nowhere to keep the tag
  // and is passed over.
  Vorn::OM::Object* p = data->frec ? FREC_ask_parms(data->frec) : nullptr;
  if (!p) return;
  const int c = OM_ask_object_class(p);
  if (OM_is_subclass(c, Vorn::STYBLD_law_opt_parmsClassId))
    OM_set_tag(p, Vorn::STYBLD_law_opt_parms::center_copyAttId, data->center_copy);
  else if (OM_is_subclass(c, Vorn::STYBLD_proj_crv_opt_parmsClassId))
    OM_set_tag(p, Vorn::STYBLD_proj_crv_opt_parms::center_copyAttId, data->center_copy);
}

// Computes and (inside an update) stores the center curve, reverses it when
// asked and extends it: the center-curve steps an update and the adjacent
// geometry share.
int CenterCurveSteps(STYBLD_data_s* data) {
  if (const int code = STYBLD__create_center_curve(data)) return code;
  STYBLD_data_ui_t* d = data->dialog;
  // The model is written to only during an update; elsewhere the curve is computed without
  // touching the stored copy.
  if (data->in_update && data->center_crv) {
    int error = 0;
    if (data->center_copy) {
      if (BCURVE_DATA* bc = em0960(data->center_crv, 1, &error)) {
        CurveRecord rec(ev09p1(bc));
        tag_t replaced = 0;
        // The old copy is given up only after its replacement has been created, so a failed
        // creation keeps the earlier one.
        if (rec && kcrvev(rec.get(), &replaced, &error) != 0 && error == 0 && replaced) {
          // The stored copy takes the new geometry: the old entity goes, the new one is kept asleep.
          UPDATE_log_entity_to_delete(data->center_copy);
          data->center_copy = replaced;
          RM_set_sleep_state(replaced, true);
        }
      }
    } else {
      tag_t tag = 0;
      // The first stored copy is made directly from the center curve and put to sleep like its
      // later replacements.
      if (kcrvev(data->center_crv, &tag, &error) != 0 && error == 0 && tag) {
        RM_set_sleep_state(tag, true);
        data->center_copy = tag;
        data->has_center_copy = 1;
      }
    }
    StoreCenterCopy(data);
  }
  // The reversal comes after the copy is stored. STYBLD__create_center_curve turns a new curve to
  // match that copy, so a reversed copy would make the direction flip from one update to the next.
  if (d && d->reverse_center && (data->auto_center || data->algorithm_version >= 60) && data->center_crv) {
    int error = 0;
    BCURVE_DATA* reversed = em0960(data->center_crv, -1, &error);
    if (!reversed) return STYBLD_ERR_center_one;
    evcrvf(data->center_crv);
    data->center_crv = ev09p1(reversed);
  }
  return STYBLD__extend_center_curve(data);
}

// The longer of the surface's two u-boundary iso-curves (along the guide).
OZ_CURVE_struct_s* LongerBoundary(const SURF* surface, double* length) {
  // Works on its own copy of the surface data, which is freed at the end. Returns null when
  // neither boundary has a measurable length; otherwise the caller owns the curve.
  BSURF_DATA* bs = surface ? em4341(surface, nullptr) : nullptr;
  if (!bs) return nullptr;
  OZ_CURVE_struct_s* best = nullptr;
  *length = 0.0;
  for (int end = 0; end < 2; ++end) {
    const double u = end == 0 ? bs->knots_u[bs->order_u - 1] : bs->knots_u[bs->num_poles_u];
    BCURVE_DATA* iso = em0918(bs, 1, u);
    OZ_CURVE_struct_s* c = iso ? ev09p1(iso) : nullptr;
    const double len = CurveLength(c);
    if (c && len > *length) {
      if (best) evcrvf(best);
      best = c;
      *length = len;
    } else if (c) {
      evcrvf(c);
    }
  }
  ev4350(bs);
  return best;
}

void CleanAdjacent(STYBLD_data_s* adjacent) {
  // The record's contents are cleaned first, while its dialog still exists; then the dialog and
  // the record itself are freed.
  STYBLD__clean_data(adjacent, 1);
  SM_free(adjacent->dialog);
  SM_free(adjacent);
}

void DeleteSheet(uint32_t* sheet) {
  if (!*sheet) return;
  // The sheet may already be gone by this time, so the kernel is asked before deletion. The tag is
  // cleared in either case.
  logical alive = false;
  const int entity = static_cast<int>(*sheet);
  if (KernelCode([&] { return VX_ENTITY_is(entity, &alive); }) == 0 && alive)
    KernelCode([&] { return VX_ENTITY_delete(1, &entity); });
  *sheet = 0;
}

// The codes that let an update succeed with a message. UpdateBody turns them into warnings rather
// than undoing the work.
bool IsWarning(int code) {
  return code == STYBLD_WARN_refit || code == STYBLD_WARN_curvature || code == STYBLD_WARN_distance ||
         code == STYBLD_WARN_angle;
}

// With this rebuild method a deviation is reported as the refit warning in place of the particular
// one measured.
bool RefitMethod2(const STYBLD_data_s* data) {
  const STYBLD_data_ui_t* d = data->dialog;
  return d && d->rebuild && d->rebuild->v_method == 2;
}

// The curve steps of an update: the tangent-holding curves given, or made
// from the center curve and the tubes, with the adjacent blends' radius laws
// and their ends snapped onto the common edges.
int CurveSteps(STYBLD_data_s* data) {
  STYBLD_data_ui_t* d = data->dialog;
  const int version = data->algorithm_version;
  if (d->tangent_method == 0) {
    // Both ends' trim edges are set before the curves are made; on this branch the tangent curves
    // are already in the record.
    STYBLD_set_trim_edge_to_curves(data, 1);
    STYBLD_set_trim_edge_to_curves(data, 0);
    const OZ_CURVE_struct_s* guide = d->spine_mode ? data->ext_center_crv : data->spine_crv;
    if (!HasAdjacentEdge(data) && guide &&
        (version == 50 || version == 51 || (version > 51 && d->use_spine_for_tangents))) {
      const double tolerances[2] = {0.001, 90.0};
      for (OZ_CURVE_struct_s** c : {&data->tangent_crv1, &data->tangent_crv2}) {
        if (!*c) continue;
        // With tangent_method 0 the alignment comes down to a cubic refit of the given curve. A
        // null result keeps the curve as it was.
        if (OZ_CURVE_struct_s* aligned = STYBLD__align_tangent_crv(data, guide, *c, nullptr, tolerances)) {
          evcrvf(*c);
          *c = aligned;
        }
      }
    }
  } else {
    // The center curve comes first: the tubes run along it, and the tangent curves are cut by the
    // tubes.
    if (const int code = CenterCurveSteps(data)) return code;
    STYBLD_set_trim_edge_to_curves(data, 1);
    STYBLD_set_trim_edge_to_curves(data, 0);
    if (d->tangent_method == 1) {
      if (const int code = STYBLD_set_adjacent_radius_law(data)) return code;
      // A dynamic law must exist in its run-time form before the tube that uses it. Wall 1 comes
      // before wall 2, whose tube may be a copy of the first.
      if (d->law_type[0] == 4 && !STYBLD_make_dynamic_runtime_radius_law(data, 1)) return STYBLD_ERR_law_not_made;
      if (const int code = STYBLD__create_tube(data, 1)) return code;
      if (d->law_type[1] == 4 && !STYBLD_make_dynamic_runtime_radius_law(data, 2)) return STYBLD_ERR_law_not_made;
      if (const int code = STYBLD__create_tube(data, 2)) return code;
    } else {
      if (const int code = STYBLD_create_profile_tube(data)) return code;
    }
    if (const int code = STYBLD__create_tangent_crv(data, 1)) return code;
    if (const int code = STYBLD__create_tangent_crv(data, 2)) return code;
    // Both curves must be complete before their ends are matched.
    if (const int code = STYBLD_match_tangent_curve_ends(data)) return code;
  }
  return 0;
}

// Steps 2 to 12 of the update, inside its undo mark.
int UpdateSteps(STYBLD_data_s* data, int* body, int* warning) {
  STYBLD_data_ui_t* d = data->dialog;
  // The wall sheets come first, because the center curve and the tangent curves return an error
  // without them.
  if (const int code = STYBLD__make_sewed_sheet(data, 1, true)) return code;
  if (const int code = STYBLD__make_sewed_sheet(data, 2, true)) return code;
  // An incompatible adjacent blend skips the curves: its continuity is
  // still reported before the update ends with that code.
  const int adjacent = STYBLD__check_adjacent_blends(data);
  if (adjacent != 0 && adjacent != STYBLD_ERR_adjacent_incompatible) return adjacent;
  if (adjacent == 0) {
    if (const int code = CurveSteps(data)) return code;
  }
  STYBLD__report_adjacent_continuity(data);
  if (adjacent != 0) return adjacent;
  int ready = 0;
  if (!STYBLD__is_ready_to_create(data, &ready)) return ready;
  // The radius report is started before the surface is built, since it is read after the build.
  if (d->min_radius_mode) bc_min_radius_init_report();
  STYBLD__laws_to_dialog(data);
  // The order matters: this call runs STYBLD__create_bsurf, which below version 60 releases the
  // record's laws. The run-time laws are therefore made on the next line, after it.
  STYBLD_create_dynamic_law_curve(data);
  STYBLD_make_dynamic_runtime_laws(data);
  if (const int code = STYBLD_set_adjacent_shape_law(data)) return code;
  int code = STYBLD__create_bsurf(data);
  // A loft problem has still produced a surface, so the work goes on with it and its deviation is
  // measured too.
  if (code == 0 || code == STYBLD_ERR_loft_problem) {
    const int deviation = STYBLD_blend_face_check_deviations(data, 20);
    if (deviation) *warning = RefitMethod2(data) ? STYBLD_WARN_refit : deviation;
  }
  if (code != 0 && code != STYBLD_ERR_loft_problem) return code;
  if (d->min_radius_mode) {
    double r = 0.0;
    if (bc_min_radius_ask_report(&r) != 0) return STYBLD_ERR_min_radius;
    // Mode 1 asks for at least the given radius, less the distance tolerance. Mode 2 asks for the
    // radius itself within 3 percent: for 10, results from 9.7 to 10.3 pass.
    if (d->min_radius_mode == 1 && r < d->min_radius - d->distance_tol) return STYBLD_ERR_min_radius;
    if (d->min_radius_mode == 2 && std::fabs(r - d->min_radius) > 0.03 * d->min_radius) return STYBLD_ERR_min_radius;
  }
  code = STYBLD_make_constrained_blend(data);
  if (HasAdjacentEdge(data) && (code == 0 || code == STYBLD_ERR_loft_problem)) {
    // With an adjacent blend the constrained surface differs from the one measured before, so the
    // deviation is taken again and replaces the earlier warning, even with none.
    const int deviation = STYBLD_blend_face_check_deviations(data, 20);
    *warning = deviation ? (RefitMethod2(data) ? STYBLD_WARN_refit : deviation) : 0;
    code = 0;
  }
  if (code != 0) return code;
  bs_pre_scale_soft(nullptr, 1, 0);
  SURF* blend = data->surfaces[0];
  if (!blend || blend->kind != SURF_BSURF || !blend->data) return STYBLD_ERR_surface;
  const BSURF_DATA* bs = static_cast<const BSURF_DATA*>(blend->data);
  // The walls or the adjacent blends are trimmed before the new sheet is made, and a failure there
  // ends the update.
  if (d->trim == 3 && STYBLD__trim_adj_blends_of_feature(data) != 0) return STYBLD_ERR_adjacent_trim;
  if (d->trim == 2 && STYBLD__trim_walls_of_feature(data) != 0) return STYBLD_ERR_walls_not_trimmed;
  if (d->trim >= 1 && d->trim <= 3) {
    int kernel_warning = 0, status = 0;
    // For trim settings 1 to 3 the result is a separate sheet body, returned through body.
    const int sheet = pxbsby_a(bs, 0, 0, &kernel_warning, &status);
    if (!sheet) return STYBLD_ERR_no_kernel_surface;
    *body = sheet;
    return 0;
  }
  int made_surface = 0, errors = 0;
  // For the other settings a bare kernel surface is made, and STYBLD__trim_n_attach turns it into
  // a face of the result.
  if (KernelCode([&] { return pxbss1(bs, &made_surface, &errors); }) != 0 || !made_surface)
    return STYBLD_ERR_no_kernel_surface;
  const Vorn::ScratchEntity surface(made_surface);  // the attach copies what it keeps
  uint32_t result = 0;
  int face = 0;
  if (const int trim = STYBLD__trim_n_attach(data, static_cast<uint32_t>(surface.get()), &result, &face))
    return trim;
  if (data->frec && face) {
    const FREF_face_label_s_t label{data->frec, 1, 0};
    // The label ties the face to this feature so that it can be identified again later.
    FREF_set_face_label_of_face(face, &label);
  }
  int n = 0;
  Vorn::BREF** brefs = nullptr;
  if (data->frec) FREC_ask_brefs(data->frec, &n, &brefs);
  Vorn::PoolArray<Vorn::BREF*> held(brefs);
  *body = n > 0 ? BREF_ask_kvtag_of_bref(brefs[0]) : static_cast<int>(result);
  // The feature tag holds the blend face, in the body the face now lies in.
  if (data->frec && face) {
    int face_body = 0;
    if (KernelCode([&] { return VX_FACE_ask_body(face, &face_body); }) != 0 ||
        FREC_create_empty_feature_tag(data->frec, face_body) != 0 ||
        FREC_add_entities_to_feature_tag(data->frec, 1, &face) != 0 || CM_merge_attributes(face_body) != 0)
      return STYBLD_ERR_blend_failed;
  }
  return 0;
}

}  // namespace

extern "C" {

// Prepares an adjacent blend's record for use by this blend: its wall sheets, its center curve
// where one is used, which end the common edge lies at, the face's surface and that surface's
// longer boundary. Returns 0 or an error code. surface and boundary pass to the caller, and
// surface can be set even when the boundary fails.
int STYBLD__update_body_geometry(STYBLD_data_s* adjacent, uint32_t face, int edge, uint32_t* face_eid, SURF** surface,
                                 OZ_CURVE_struct_s** boundary, double* length, int* edge_at_start) {
  adjacent->has_center_copy = 1;
  STYBLD_init_face_normal_point(adjacent);
  STYBLD__make_sewed_sheet(adjacent, 1, true);
  STYBLD__make_sewed_sheet(adjacent, 2, true);
  if (adjacent->dialog && adjacent->dialog->tangent_method != 0)
    if (const int code = CenterCurveSteps(adjacent)) return code;
  *edge_at_start = STYBLD_is_start_adjacent_blend(face, static_cast<uint32_t>(edge));
  *face_eid = pxlook(static_cast<int>(face));
  *surface = adjacent->algorithm_version >= 40 ? evsrfu_ver(face, adjacent->algorithm_version) : evsrfu(face);
  if (!*surface) return -2;
  *boundary = LongerBoundary(*surface, length);
  return *boundary ? 0 : -2;
}

// Reads the adjacent blends' own records and rebuilds the geometry this blend needs from them. An
// end whose blend face no longer exists is cleared. Returns 1 when exactly one end was lost; when
// both were lost it returns 0 and the blend goes on without neighbours.
int STYBLD_retrieve_adjacent_blends(STYBLD_data_s* data) {
  struct End {
    Vorn::FEATURE_RECORD** frec;
    STYBLD_adjacent_end_s* end;
    STYBLD_data_s** record;
  } ends[2] = {{&data->start_adjacent_frec, &data->start_adjacent, &data->start_adjacent_data},
               {&data->end_adjacent_frec, &data->end_adjacent, &data->end_adjacent_data}};
  int with_record = 0, lost = 0;
  for (End& e : ends) {
    if (!*e.frec) continue;
    ++with_record;
    logical alive = false;
    const int face = static_cast<int>(e.end->blend_face);
    // The saved face tag may refer to an entity that has since been deleted, so the kernel is
    // asked before anything is read through it.
    if (!face || KernelCode([&] { return VX_ENTITY_is(face, &alive); }) != 0 || !alive) {
      *e.frec = nullptr;
      e.end->edge = 0;
      e.end->blend_face = 0;
      ++lost;
      continue;
    }
    // The adjacent blend gets a full record and dialog of its own, zeroed before they are
    // initialised, so reading its parameters does not touch this blend's.
    auto* adjacent = static_cast<STYBLD_data_s*>(SM_calloc(1, sizeof(STYBLD_data_s)));
    adjacent->dialog = static_cast<STYBLD_data_ui_t*>(SM_calloc(1, sizeof(STYBLD_data_ui_t)));
    STYBLD__init_data(adjacent, true);
    adjacent->frec = *e.frec;
    adjacent->in_update = data->in_update;
    int code = STYBLD_read_parms(*e.frec, adjacent);
    if (code == 0) {
      // The previous surface and boundary are freed before the call below overwrites their
      // pointers.
      FreeSurface(&e.end->surface);
      FreeCurve(&e.end->boundary_crv);
      code = STYBLD__update_body_geometry(adjacent, e.end->blend_face, static_cast<int>(e.end->edge),
                                          &e.end->edge_eid_2, &e.end->surface, &e.end->boundary_crv,
                                          &e.end->boundary_length, &e.end->edge_at_start);
    }
    if (code != 0) {
      // The half-built record is discarded and the end keeps the one it had.
      CleanAdjacent(adjacent);
      return code;
    }
    // The old record is dropped only after the new one has been completed.
    if (*e.record) CleanAdjacent(*e.record);
    *e.record = adjacent;
  }
  if (lost == 1 && with_record != lost) return 1;
  if (lost == 1 && with_record == 1) return 1;
  return 0;
}

namespace {

int UpdateBody(STYBLD_data_s* data, int* body) {
  if (!data || !data->dialog || !data->frec) return STYBLD_ERR_not_a_blend;
  // A suppressed feature is a successful update with nothing made; body keeps the 0 set by the
  // caller.
  if (SUP_is_feature_suppressed(data->frec) && !SUP_is_edu_suppressed_frec(data->frec)) return 0;
  if (const int code = STYBLD_read_parms(data->frec, data)) return code;
  if (STYBLD_retrieve_adjacent_blends(data) != 0) return STYBLD_ERR_adjacent_not_read;
  STYBLD_init_face_normal_point(data);
  int mark = 0;
  // From this mark on the model may change. Both ways out below close it: a failure undoes to it,
  // a success deletes it and keeps the changes.
  if (const int code = CMERR_set_temp_undo_mark(&mark, "STYBLD__update_body")) return code;
  STYBLD__save_pristine_walls(data);
  int warning = 0, made = 0;
  // Errors raised in the steps come back as a code, so the cleanup below is reached in that case
  // too.
  int code = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] { return UpdateSteps(data, &made, &warning); });
  if (IsWarning(code)) {
    warning = code;
    code = 0;
  }
  if (code == 0 && warning) {
    // Before version 63 the warning goes to the update's log; from 63 on it is recorded on the
    // feature as a diagnostic with its text.
    if (data->algorithm_version < 63)
      UPDATE_log_update_warning(data->frec, warning);
    else
      FREC_log_diagnostic(data->frec, warning, ERROR_decode(warning), false, 0);
  }
  // Run on success and failure alike, before the code is looked at: the laws and the sewn wall
  // sheets serve just this one update.
  ReleaseRecordLaws(data);
  DeleteSheet(&data->wall1_sheet);
  DeleteSheet(&data->wall2_sheet);
  if (code != 0) {
    // A sheet made before the failure is deleted on its own before the undo.
    if (made) {
      const int sheet = made;
      KernelCode([&] { return VX_ENTITY_delete(1, &sheet); });
    }
    CMERR_undo_and_delete_mark(&mark, "STYBLD__update_body");
    return code;
  }
  UNDO_WB_delete_mark(mark, "STYBLD__update_body");
  *body = made;
  return 0;
}

}  // namespace

int STYBLD__update_body(STYBLD_data_s* data, int* body) {
  *body = 0;
  // A raised failure before the undo mark is set (reading the parameters,
  // the adjacent blends) ends here as its code, the part unchanged.
  const Vorn::Error::CatchPolicy policy{Vorn::Error::passes_severe};
  return Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] { return UpdateBody(data, body); }, policy);
}

}  // extern "C"
