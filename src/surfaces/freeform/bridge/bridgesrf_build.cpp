// The bridge surface's sheet: one B-surface between two rectangular faces
// (types 1 to 4), a loft through two section curves (type 5, from version
// 90 through offset section curves inside the faces) or a curve mesh of two
// primary and two cross strings (type 6); engine statuses mapped to codes.

#include <utility>
#include <vector>

#include "docshape/refit.h"
#include "docshape/skin_engines.h"
#include "docshape/varoff_sheets.h"
#include "docutil/bsurface.h"
#include "docutil/curve_entity.h"
#include "document/exp.h"
#include "document/update.h"
#include "featureapp/bridge_bsurf.h"
#include "featurebase/bref.h"
#include "featurebase/cmp.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/profile_update.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/owned.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_face.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "surfaces/freeform/bridge/bridge.h"
#include "surfaces/freeform/bridge/bridge_internal.h"
#include "surfaces/freeform/skin.h"
#include "surfaces/freeform/skin_internal.h"
#include "vorn/BRIDGESRF_feature_parms.h"
#include "vorn/MODL_refit_data.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::FEATURE_RECORD;
using B = Vorn::BRIDGESRF_feature_parms;

namespace bridge_surf {

// Tests the class before the cast, so a null record, a record without parameters and one of
// another feature class each give null. Callers must test the result before reading a field.
B* ParmsOf(FEATURE_RECORD* frec) {
  Vorn::FEATURE_PARMS* p = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
  return p && OM_is_subclass(OM_ask_object_class(p), Vorn::BRIDGESRF_feature_parmsClassId)
             ? static_cast<B*>(static_cast<Vorn::OM::Object*>(p))
             : nullptr;
}

namespace construction {
namespace {

using Bsurf = Vorn::Owned<BSURF_DATA, ev4350>;
using Bcurve = Vorn::Owned<BCURVE_DATA, ev0952>;

// A record without bridge parameters counts as version 0, so EdgeCurve and StringCurve then take
// their paths for versions below 2.
int Version(FEATURE_RECORD* frec) {
  const B* p = ParmsOf(frec);
  return p ? p->algorithm_version : 0;
}

// The record's snapshot curve of an edge reference: plain below version 2,
// refreshed within half the distance tolerance from 2 on.
tag_t EdgeCurve(FEATURE_RECORD* frec, Vorn::EDGE_REFERENCE* eref, double tolerance, int* error) {
  *error = 0;
  // A missing reference is not an error: the curve is 0 and *error stays 0, and each caller
  // decides whether it can go on without a curve.
  if (!eref) return 0;
  const tag_t eid = CM_ask_eid_of_object(eref);
  if (Version(frec) < 2) return CMP_ask_curve_snapshot(eid, frec, false, 0.0, error);
  // Half the tolerance goes to the snapshot, leaving the rest for later fitting: a distance
  // tolerance of 0.02 refreshes within 0.01.
  const double tolerances[2] = {0.5 * tolerance, 0.0};
  return CMP_ask_updated_snapshot(eid, frec, tolerances, error);
}

// A side string as one evaluator curve within 0.1 x the tolerance.
OZ_CURVE_struct_s* StringCurve(FEATURE_RECORD* frec, Vorn::CM_profile* string, double tolerance, int* error) {
  // The profile is only a step on the way. It is converted by the version's own routine, joined
  // into one curve when that succeeded, and freed on success and failure alike. The joined curve
  // is the caller's to release.
  PROFILE_CURVES curves{};
  *error = 0;
  if (Version(frec) < 2) {
    SKIN_assign_skin_profile(frec, string, &curves, error);
  } else {
    const double tolerances[3] = {0.5 * tolerance, 0.0, 0.0};
    CMP_assign_skin_profile(frec, string, 2, tolerances, &curves, error);
  }
  // Joining is skipped after a conversion error, so that error reaches the caller and the result
  // is null. For a tolerance of 0.02 the join works within 0.002.
  OZ_CURVE_struct_s* joined = *error == 0 ? convert_profile_2_cv(&curves, 0.1 * tolerance, error) : nullptr;
  PROFILE_CURVES_free(&curves);
  return joined;
}

// The B-surface of a face reference and its edge's boundary index and
// sense on it.
int FaceSide(FEATURE_RECORD* frec, Vorn::FACE_REFERENCE* fref, Vorn::EDGE_REFERENCE* eref, int sense_in,
             double tolerance, Bsurf& surface, int* index, int* sense) {
  // Errors are reported from the face down: no part face gives the bad face code, no B-surface
  // gives kNoBsurf, a failed edge snapshot gives kNoType. The caller owns the surface through its
  // own holder, which may already be filled when a later step fails.
  int slot = 0, face = 0;
  if (!fref || ss_get_fref_part_face(fref, &slot, &face) != 0 || !face) return BRIDGESRF_ERR_bad_face;
  int error = 0;
  surface.reset(bs_from_rec_face(static_cast<tag_t>(face), 2, tolerance, &error));
  if (error || !surface) return kNoBsurf;
  const tag_t curve = EdgeCurve(frec, eref, tolerance, &error);
  if (error) return kNoType;
  *sense = sense_in;
  // Without a curve there is nothing to look up, so *index keeps the value the caller put there
  // and *sense stays sense_in.
  if (curve) BRIDGESRF_ask_edge_index(static_cast<tag_t>(face), 0, curve, tolerance, sense_in, sense, index);
  return 0;
}

// Codes outside the table pass through unchanged, unlike the loft and mesh maps, which turn an
// unlisted status into kNoType.
int MapBridgeCode(int code) {
  switch (code) {
    case 1: return 671120;
    case 2: return 671121;
    case 4: return 671122;
    case 3: case 5: case 6: return kNoType;
    default: return code;
  }
}

// Takes both the engine's statuses and the small numbers this code sets itself, such as 33 for an
// edge without a curve and 23 for a missing face, so both kinds end as the same feature codes. A
// range error passes through as it is.
int MapLoftCode(int code) {
  switch (code) {
    case 1: return 670944;
    case 2: return 670941;
    case 3: return 670942;
    case 5: return 670949;
    case 6: return 670952;
    case 7: return 670953;
    case 8: case 13: return kNoType;
    case 9: return 671051;
    case 10: return 670943;
    case 11: return 670938;
    case 19: return 670989;
    // Status 20 counts as no error although no body is handed out, so a caller must look at the
    // body as well as at the code.
    case 20: return 0;
    case 21: return kNoBody;
    case 22: return 670057;
    case 23: return BRIDGESRF_ERR_bad_face;
    case 24: return 670380;
    case 25: return 671072;
    case 26: return 671073;
    case 28: return 671055;
    case 33: return BRIDGESRF_ERR_bad_edge;
    case BRIDGESRF_ERR_bad_range: return BRIDGESRF_ERR_bad_range;
    default: return kNoType;
  }
}

// The numbering differs from the loft's: 1 is 670936 here but 670944 there, and 25 is 671051 here
// but 671072 there. A status must go through the map of the engine that gave it.
int MapMeshCode(int code) {
  switch (code) {
    case 1: return 670936;
    case 2: return 670937;
    case 3: return 670941;
    case 4: return 670944;
    case 5: return 670945;
    case 6: return 670946;
    case 7: case 25: return 671051;
    case 10: case 20: return 0;
    case 11: return 670985;
    case 12: return 670984;
    case 13: return 670952;
    case 21: return kNoBody;
    case 22: return 670057;
    case 23: return BRIDGESRF_ERR_bad_face;
    case 24: return 670380;
    case 26: return 671052;
    case 27: return 671053;
    case 28: return 671055;
    case 29: return 671072;
    case 30: return 671073;
    case 33: return BRIDGESRF_ERR_bad_edge;
    default: return kNoType;
  }
}

// A null entry reads as 0.0, the same as an expression whose value is zero.
double ExpValue(const B* p, const Vorn::OM::AttributeId& a, int i) {
  auto* exp = Vorn::OM::AskPointerElemAs<EXP_expression_t>(p, a, i);
  return exp ? EXP_ask_value_of_exp(exp) : 0.0;
}

// Two strings of one curve each for the engines, freed at scope exit; the
// entries past the strings stay empty.
struct Strings {
  std::vector<PROFILE_CURVES> entries;
  // Two entries more than asked for are kept, value-initialized: Strings(2) holds four, of which
  // the engines are told to use at most two.
  explicit Strings(int n) : entries(static_cast<size_t>(n) + 2) {}
  ~Strings() {
    for (PROFILE_CURVES& c : entries) PROFILE_CURVES_free(&c);
  }
  // A copy would hold the same curve arrays, and both destructors would free them.
  Strings(const Strings&) = delete;
  Strings& operator=(const Strings&) = delete;
  // Frees what the entry held first, so an entry can be set again. The loft relies on this when an
  // offset section takes the place of an edge snapshot.
  void Set(int i, tag_t curve, int direction) {
    PROFILE_CURVES& c = entries[static_cast<size_t>(i)];
    PROFILE_CURVES_free(&c);
    c.num_curves = 1;
    c.curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    c.curves[0] = curve;
    c.direction = direction;
  }
};

// The section curve of side i from version 90 on: the offset curve inside
// the face, reversed and trimmed as the parameters ask. 0 with *curve (0
// when none was made), or a code.
int OffsetSection(B* p, int i, const double range[4], tag_t* curve) {
  *curve = 0;
  int face = 0, edge = 0;
  // The face and edge are read from the parameters by index i, not from the references passed to
  // the build, so the caller first checks that both arrays have two entries.
  FREF_ask_face_of_fref_1(Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, B::frefAttId, i), 1, 0, &face);
  if (!face) return BRIDGESRF_ERR_bad_face;
  EREF_ask_edge_of_eref_1(Vorn::OM::AskPointerElemAs<Vorn::EDGE_REFERENCE>(p, B::erefAttId, i), 1, 0, &edge);
  if (!edge) return BRIDGESRF_ERR_bad_edge;
  // The expression holds a percentage: 15 becomes a ratio of 0.15, which bridgesrf_offset_distance
  // turns into a distance for this face and edge.
  const double ratio = 0.01 * ExpValue(p, B::m_offsetValueExpAttId, i);
  const double offset = bridgesrf_offset_distance(p->offset_to_right[i], ratio, static_cast<tag_t>(face),
                                                  static_cast<tag_t>(edge));
  int rc = 0;
  Bcurve data(CreateOffsetData(static_cast<tag_t>(face), static_cast<tag_t>(edge), offset, p->algorithm_version, &rc));
  // No offset curve is not a failure here: *curve stays 0, the code is 0, and the caller keeps the
  // edge's snapshot as the section.
  if (!data) return 0;
  // Option integers 4 and 5 reverse sides 0 and 1, and a shorter array means no reversal.
  // Reversing comes before trimming, so the range fractions count from the new start: 0 to 0.25
  // then keeps what was the last quarter.
  if (p->GetIDataCount() > 4 + i && p->GetIData(4 + i) == 1) bc_rev_dir(data.get());
  if (!p->end_to_end[i]) {
    // The valid parameter span lies between these two knots, not at the ends of the knot array:
    // with order 4 and 6 poles it runs from knots[3] to knots[6]. For a span from 0 to 2, a range
    // of 0.25 to 0.75 keeps 0.5 to 1.5.
    const double t0 = data->knots[data->order - 1], t1 = data->knots[data->num_poles], span = t1 - t0;
    const double a = range[2 * i], b = range[2 * i + 1];
    // A range of zero length passes the range check but is not trimmed here, so the section keeps
    // its full length. The same holds when trimming gives no curve.
    if (b > a) {
      Bcurve piece(a <= 0.0 && b >= 1.0 ? BCEV_copy(data.get()) : em0941(data.get(), t0 + a * span, t0 + b * span));
      if (piece) data = std::move(piece);
    }
  }
  *curve = BC_generate_eid(nullptr, data.get(), 0);
  return 0;
}

// Sheets of the mesh's faces, deleted at scope exit.
struct Sheets {
  int tags[4] = {0, 0, 0, 0};
  Sheets() = default;
  ~Sheets() {
    // Unused slots stay 0 and go through the same call as the filled ones.
    for (int t : tags) Vorn::DeleteScratchEntity(t);
  }
  Sheets(const Sheets&) = delete;
  Sheets& operator=(const Sheets&) = delete;
};

// The loft option from the two primary continuities.
int ContinuityOption(const int* c) {
  // The order of the sides does not matter. Pairs not listed, such as 1 with 1 or 0 with 2, give
  // 3, while 1 with 2 gives 4.
  if (c[0] == 0 && c[1] == 0) return 1;
  if (c[0] == 2 && c[1] == 2) return 5;
  if ((c[0] == 1 && c[1] == 2) || (c[0] == 2 && c[1] == 1)) return 4;
  return 3;
}

// The sections of the refitted loft: its iso curves along its first and
// last sections (constant v), as curve entities running as the sections
// did; false (nothing made) when the face gives no B-surface.
bool RefittedSections(int sheet, double tolerance, tag_t curves[2]) {
  curves[0] = curves[1] = 0;
  int n = 0;
  Vorn::KernelArray<int> faces;
  // Only the first face is used below, so the sections stand for the whole sheet only if the loft
  // is one face.
  if (Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(sheet, &n, faces.out()); }) != 0 || n < 1) return false;
  int error = 0;
  Vorn::Owned<BSURF_DATA, ev4350> bs;
  {
    // The inner block keeps the version guard's life to this one conversion.
    Vorn::CurveFitVersionGuard version;
    version.Set(90);
    *bs.out() = bs_from_rec_face(static_cast<tag_t>(faces[0]), 20, tolerance, &error);
  }
  if (!bs) return false;
  // The ends of the valid v span, taken from the knots by order and pole count, so the two iso
  // curves lie on the surface's v borders.
  const double ends[2] = {bs->knots_v[bs->order_v - 1], bs->knots_v[bs->num_poles_v]};
  for (int e = 0; e < 2; ++e) {
    Bcurve iso(em0918(bs.get(), 2, ends[e]));
    curves[e] = iso ? BC_generate_eid(nullptr, iso.get(), 0) : 0;
  }
  if (curves[0] && curves[1]) return true;
  // One curve alone is no use as a section pair. It is logged for deletion and its slot set to 0,
  // so the caller never sees half a result.
  for (int e = 0; e < 2; ++e)
    if (curves[e]) UPDATE_log_entity_to_delete(std::exchange(curves[e], 0));
  return false;
}

// The loft of version 90 on, its ends held to the primary faces themselves.
// With refit options the loft is first made free and refitted; its first
// and last iso curves then become the sections of the loft made again, held
// to the faces (the new curves join the made ones).
int LoftV90(FEATURE_RECORD* frec, B* p, LOFT& loft, const int* continuities, const double factors[2], SKIN_OUT& out,
            std::vector<tag_t>& made) {
  loft.fit = 1;
  loft.algorithm_version = p->algorithm_version;
  int faces[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    // The engine takes face tags here, not references. A face that cannot be resolved gives 23,
    // which MapLoftCode turns into the bad face code.
    faces[i] = ASSO_ask_kv_tag_of_fref(Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, B::frefAttId, i));
    if (!faces[i]) return 23;
  }
  REBUILD_data_s* rebuild = nullptr;
  if (p->do_refit) MODL_refit_populate_parm(static_cast<Vorn::MODL_refit_data*>(p->do_refit), &rebuild);
  // Holds the record by reference and releases it on each way out, including the early returns
  // after the first loft.
  struct Rebuild {
    REBUILD_data_s*& record;
    ~Rebuild() {
      if (record) REBUILD_init_api_data(1, &record);
    }
  } held{rebuild};
  // Refit parameters alone are not enough: with u_method 0 the loft runs once, with the real
  // continuities, and its result is returned.
  const bool refit = rebuild && rebuild->u_method != 0;
  if (refit) loft.rebuild = rebuild;
  const int zeros[4] = {0, 0, 0, 0};
  // Zero continuities for both sides make ContinuityOption return 1, so the first loft of a refit
  // is not bound to the faces' tangency or curvature. The real values come in only with the second
  // loft.
  const int* given = refit ? zeros : continuities;
  loft.option3 = ContinuityOption(given);
  int status = skin::RunEngine(
      [&](int* s) { k43tcurve_top2(&loft, faces, given, p->flow_direction, factors, 2, &out, s); });
  // Cleared at once, so the second loft is not refitted again and the loft keeps no pointer to a
  // record that is released on return.
  loft.rebuild = nullptr;
  (void)frec;
  if (!refit || status != 0 || !out.body) return status;
  tag_t sections[2] = {0, 0};
  const bool again = RefittedSections(out.body, loft.tolerances[0], sections);
  // If no sections can be taken from the refitted sheet, that first sheet stays in out and is the
  // result.
  if (!again) return status;
  // The first sheet has served its purpose once its iso curves exist. It is deleted and the output
  // emptied before the engine writes to the same output a second time.
  Vorn::DeleteScratchEntity(out.body);
  SKIN_OUT_free(&out);
  out.body = 0;
  for (int e = 0; e < 2; ++e) {
    if (loft.sections[e].curves) UPDATE_log_entity_to_delete(loft.sections[e].curves[0]);
    // loft.sections points into the caller's Strings, so the entries are changed in place and are
    // still freed there. Only the tags go to the made list, for the caller to drop.
    PROFILE_CURVES_free(&loft.sections[e]);
    loft.sections[e].num_curves = 1;
    loft.sections[e].curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    loft.sections[e].curves[0] = sections[e];
    loft.sections[e].direction = 1;  // the iso curves run as the sections did
    made.push_back(sections[e]);
  }
  // The option must be worked out again here, as it still holds the value for zero continuities.
  loft.option3 = ContinuityOption(continuities);
  status = skin::RunEngine(
      [&](int* s) { k43tcurve_top2(&loft, faces, continuities, p->flow_direction, factors, 2, &out, s); });
  return status;
}

}  // namespace
}  // namespace construction
}  // namespace bridge_surf

using namespace bridge_surf;
using namespace bridge_surf::construction;

// Labels run from 1 in the order the kernel lists the faces: three faces get 1, 2 and 3. A face's
// label therefore depends on that order.
void bridgesrf_label_faces(int body, FEATURE_RECORD* frec) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  VX_BODY_ask_faces(body, &n, faces.out());
  if (MACH__checking_level > 0 && n == 0) ERROR_assertion_failed("bridgesrf_build", __LINE__, "num_faces != 0");
  for (int k = 0; k < n; ++k) {
    const FREF_face_label_s_t label{frec, k + 1, 0};
    FREF_set_face_label_of_face(faces.get()[k], &label);
  }
}

// Collects the two primary surfaces, adds side curves (type 3) or side surfaces (type 4), makes
// the bridge, scales it by the shape factors and turns it into a labelled sheet. Each step's data
// sits in an owning holder, so an early return frees what was made so far and leaves *body at 0.
int bridgesrf_build_bsurf_body(FEATURE_RECORD* frec, int type, Vorn::FACE_REFERENCE** frefs,
                               Vorn::EDGE_REFERENCE** erefs, const int* senses, Vorn::CM_profile** strings,
                               const double tolerances[2], const double shape_factors[2], int* body) {
  k43_error_init();
  *body = 0;
  Bsurf primary[2], side[2];
  int index[2] = {0, 0}, sense[2] = {1, 1}, side_index[2] = {0, 0}, side_sense[2] = {1, 1};
  for (int i = 0; i < 2; ++i)
    if (const int code = FaceSide(frec, frefs[i], erefs[i], senses[i], tolerances[0], primary[i], &index[i], &sense[i]))
      return code;
  Vorn::CurveRecord side_curves[2];
  if (type == 3)
    for (int i = 0; i < 2; ++i) {
      // A side string may be missing. Its curve stays null and the engine is still called with the
      // other side.
      if (!strings || !strings[i]) continue;
      int error = 0;
      side_curves[i].reset(StringCurve(frec, strings[i], tolerances[0], &error));
      if (error) return kNoType;
    }
  if (type == 4)
    for (int i = 0; i < 2; ++i) {
      // Side references follow the primary ones, so side i is at index 2 + i. A missing side face
      // leaves its surface null and is not an error.
      if (!frefs[2 + i]) continue;
      if (const int code = FaceSide(frec, frefs[2 + i], erefs[2 + i], senses[2 + i], tolerances[0], side[i],
                                    &side_index[i], &side_sense[i]))
        return code;
    }
  BSURF_DATA* const primaries[2] = {primary[0].get(), primary[1].get()};
  BSURF_DATA* const sides[2] = {side[0].get(), side[1].get()};
  OZ_CURVE_struct_s* const curves[2] = {side_curves[0].get(), side_curves[1].get()};
  Bsurf made;
  const int code = bridge_bsurf(type, primaries, index, sense, sides, side_index, curves, tolerances, made.out());
  if (code) return MapBridgeCode(code);
  // The engine may report no error and still make nothing: the result is then 0 with *body 0.
  if (!made) return 0;
  Bsurf scaled;
  if (bs_scale_bridge(made.get(), type, 1, shape_factors, scaled.out()) != 0 || !scaled) return kNoType;
  made.reset();
  // Done before pxbsby_a creates the sheet, and only for a record that already has a BREF.
  if (Vorn::BREF* bref = BREF_ask_bref_of_frec(frec)) UNDO_CM_set_bref_partition(OM_ask_object_tag(bref));
  int warning = 0, status = 0;
  Vorn::ScratchEntity sheet;
  // A failure can show as a kernel error, a returned status or a missing sheet. The first two come
  // back through KernelCode and the last is tested on its own, while the warning is not looked at.
  const int kernel = Vorn::Error::KernelCode([&] {
    sheet.reset(pxbsby_a(scaled.get(), 0, 0, &warning, &status));
    return status;
  });
  if (kernel || !sheet.get()) {
    k43_error_write_ifail(kernel ? kernel : status);
    return kNoType;
  }
  // The faces are labelled while the scratch holder still owns the sheet. release() then hands it
  // to the caller, who owns it from there on.
  bridgesrf_label_faces(sheet.get(), frec);
  *body = sheet.release();
  return 0;
}

// Starts with the edge snapshots as sections and, from version 90, replaces each by its offset
// curve where one is made. Until the engine has run, code holds mostly engine-style numbers, so
// that one MapLoftCode call at the end serves all of them.
int bridgesrf_build_tcurve_body(FEATURE_RECORD* frec, Vorn::FACE_REFERENCE** frefs, Vorn::EDGE_REFERENCE** erefs,
                                const int* senses, const double tolerances[2], const int* continuities,
                                const double shape_factors[2], int* body) {
  *body = 0;
  B* p = ParmsOf(frec);
  if (!p) return kNoType;
  const int version = p->algorithm_version;
  Strings sections(2);
  int code = 0;
  for (int i = 0; i < 2 && code == 0; ++i) {
    int error = 0;
    const tag_t curve = EdgeCurve(frec, erefs[i], tolerances[0], &error);
    // An error counts only if no curve came back with it. The loop then stops before the other
    // side is tried.
    if (!curve && error) code = 33;
    sections.Set(i, curve, senses[i]);
  }
  std::vector<tag_t> made;
  if (code == 0 && version >= 90) {
    double range[4];
    // Percentages become fractions, two for each side: 25 and 75 turn into 0.25 and 0.75.
    // OffsetSection reads side i at 2 * i and 2 * i + 1.
    for (int k = 0; k < 4; ++k) range[k] = 0.01 * ExpValue(p, B::m_rangeExpAttId, k);
    if (BRIDGESRF_validate_edge_range(range) != 0) code = BRIDGESRF_ERR_bad_range;
    else if (OM_vask_array_length(p, B::erefAttId) < 2) code = 33;
    else if (OM_vask_array_length(p, B::frefAttId) < 2) code = 23;
    for (int i = 0; i < 2 && code == 0; ++i) {
      tag_t section = 0;
      code = OffsetSection(p, i, range, &section);
      if (code == 0 && section) {
        made.push_back(section);
        // Replaces the snapshot but keeps the side's sense. The tag is also put in made, so the
        // curve is dropped after the loft.
        sections.Set(i, section, senses[i]);
      }
    }
  }
  skin::Output output(frec);
  if (code == 0) {
    // Settings for both engines. LoftV90 later overrides fit and option3. The third tolerance and
    // the distance tolerance are a hundredth of the first: 0.02 gives 0.0002.
    LOFT loft{};
    loft.num_sections = 2;
    loft.sections = sections.entries.data();
    loft.alignment = 1;
    loft.option1 = 2;
    loft.fit = 2;
    loft.option3 = 3;
    loft.tolerances[0] = tolerances[0];
    loft.tolerances[1] = tolerances[1];
    loft.tolerances[2] = 0.01 * tolerances[0];
    loft.distance_tolerance = 0.01 * tolerances[0];
    loft.new_labelling = 1;
    loft.simplified = 1;
    // A local copy, because the signs may be flipped below and the caller's array is const.
    double factors[2] = {shape_factors[0], shape_factors[1]};
    int status = 0;
    if (version < 90) {
      status = skin::RunEngine([&](int* s) {
        k43tcurve_top(&loft, frefs, continuities, factors, &output.out, s);
      });
    } else {
      // Entries 2 and 3 are read only when both exist. A value of 1 negates that side's factor, so
      // 0.5 goes to the engine as -0.5.
      if (p->GetIDataCount() > 3) {
        if (p->GetIData(2) == 1) factors[0] = -factors[0];
        if (p->GetIData(3) == 1) factors[1] = -factors[1];
      }
      status = LoftV90(frec, p, loft, continuities, factors, output.out, made);
    }
    // The entries belong to sections, which frees them at scope exit, so the loft lets go of them
    // here.
    loft.sections = nullptr;
    if (status == 0) {
      // The sheet moves from the output to the scratch holder and the output's field is cleared,
      // so that it has one owner. If the edge labelling below fails, the sheet is not released and
      // *body stays 0.
      Vorn::ScratchEntity sheet(output.out.body);
      output.out.body = 0;
      if (version >= 90 && sheet.get()) {
        int r = 0;
        SKIN_label_tcurve_edges(&loft, sheet.get(), tolerances[0], &r);
        if (r > 0) code = BRIDGESRF_ERR_bad_edge;
      }
      if (code == 0) *body = sheet.release();
    } else {
      code = MapLoftCode(status);
    }
  } else {
    code = MapLoftCode(code);
  }
  // Runs after success and failure alike, once the engine no longer needs the curves. Below
  // version 90 the list is empty.
  if (version >= 90)
    for (tag_t t : made) DropCurve(t);
  return code;
}

// Cross strings come first from the side faces' edges and then, if fewer than two were found, from
// the side strings. All of them go into crosses in that order, and n_cross counts the filled
// entries.
int bridgesrf_build_mesh_body(FEATURE_RECORD* frec, Vorn::FACE_REFERENCE** frefs, Vorn::EDGE_REFERENCE** erefs,
                              const int* senses, int n_faces, Vorn::CM_profile** strings, int n_strings,
                              const double tolerances[2], const int* continuities, int* body) {
  *body = 0;
  B* p = ParmsOf(frec);
  if (!p) return kNoType;
  Strings primaries(2), crosses(2);
  int code = 0;
  for (int i = 0; i < 2 && code == 0; ++i) {
    int error = 0;
    const tag_t curve = EdgeCurve(frec, erefs[i], tolerances[0], &error);
    if (!curve && error) code = 33;
    primaries.Set(i, curve, senses[i]);
  }
  // The first primary's curve orients the cross strings.
  CMP_profile_s first{};
  CMP_create_cmp_profile(&first);
  struct FreeSelection {
    CMP_profile_s& s;
    ~FreeSelection() { CMP_free_cmp_profile(&s); }
  } free_first{first};
  if (code == 0) {
    // The read is valid because code is still 0 only if the loop above has set both primaries.
    const tag_t tags[1] = {primaries.entries[0].curves[0]};
    const int flags[1] = {1};
    CMP_set_cmp_from_tags(1, tags, flags, &first);
  }
  int n_cross = 0;
  // References from index 2 on belong to side faces: three faces give one cross string, four give
  // two. Here a missing curve is an error even if none was reported.
  for (int i = 2; i < n_faces && i < 4 && code == 0; ++i) {
    int error = 0;
    const tag_t curve = EdgeCurve(frec, erefs[i], tolerances[0], &error);
    if (!curve) {
      code = 33;
      break;
    }
    CMP_profile_s cross{};
    CMP_create_cmp_profile(&cross);
    const tag_t tags[1] = {curve};
    const int flags[1] = {1};
    CMP_set_cmp_from_tags(1, tags, flags, &cross);
    SKIN_toward_first_profile(tolerances[0], &first, frec, &cross);
    // The flag left by turning the string toward the first primary becomes the direction, -1 or 1.
    // It must be read before the profile is freed on the next line.
    const bool reversed = cross.num_strings > 0 && (cross.strings[0].flags & CMP_STRING_reversed);
    CMP_free_cmp_profile(&cross);
    crosses.Set(n_cross++, curve, reversed ? -1 : 1);
  }
  (void)n_strings;  // the present strings are counted by their pointers
  // Strings only fill the places left over. With one side face and two strings, the first string
  // takes the last place and the second is not used.
  for (int i = 0; i < 2 && code == 0 && n_cross < 2; ++i) {
    if (!strings || !strings[i]) continue;
    PROFILE_CURVES converted{};
    int error = 0;
    if (p->algorithm_version < 2) {
      SKIN_assign_skin_profile(frec, strings[i], &converted, &error);
    } else {
      const double t[3] = {0.5 * tolerances[0], 0.0, 0.0};
      CMP_assign_skin_profile(frec, strings[i], 2, t, &converted, &error);
    }
    if (error) {
      PROFILE_CURVES_free(&converted);
      code = 33;
      break;
    }
    PROFILE_CURVES& entry = crosses.entries[static_cast<size_t>(n_cross++)];
    PROFILE_CURVES_free(&entry);
    // The entry takes over the converted arrays by plain assignment, so converted must not be
    // freed after this. On the error path above it is freed, as nothing has taken it.
    entry = converted;
  }
  skin::Output output(frec);
  if (code == 0) {
    CVMESH mesh{};
    mesh.num_primaries = 2;
    mesh.primaries = primaries.entries.data();
    mesh.num_crosses = n_cross;
    mesh.crosses = crosses.entries.data();
    mesh.option1 = 1;
    mesh.tolerances[0] = tolerances[0];
    mesh.tolerances[1] = tolerances[1];
    mesh.tolerances[2] = 0.01 * tolerances[0];
    mesh.distance_tolerance = 0.01 * tolerances[0];
    mesh.new_labelling = 1;
    mesh.simplified = 1;
    // The engine sees just two levels: version 0 stays 0, and any other version, such as 2 or 90,
    // becomes 3.
    mesh.algorithm_version = p->algorithm_version != 0 ? 3 : 0;
    int status = 0;
    if (p->algorithm_version == 0) {
      status = skin::RunEngine([&](int* s) { k43cvmesh_top(&mesh, frefs, continuities, &output.out, s); });
    } else {
      // The newer engine works on sheet bodies made from the faces instead of on references. They
      // are needed only during the call and are deleted when this block ends, also if a later face
      // fails.
      Sheets sheets;
      for (int i = 0; i < n_faces && i < 4 && status == 0; ++i) {
        const int face = frefs[i] ? ASSO_ask_kv_tag_of_fref(frefs[i]) : 0;
        // Each of the first four faces counted must resolve. One missing gives 23, and the engine
        // is not run.
        if (!face) {
          status = 23;
          break;
        }
        status = Vorn::Error::KernelCode([&] { return VX_FACE_make_sheet_body(1, &face, &sheets.tags[i]); });
        if (status) status = 23;
      }
      if (status == 0)
        status = skin::RunEngine(
            [&](int* s) { k43cvmesh_top2(&mesh, sheets.tags, continuities, 0, 4, &output.out, s); });
    }
    mesh.primaries = mesh.crosses = nullptr;
    // A negative status still counts as success and its body is kept. Only positive ones are
    // mapped to codes.
    if (status <= 0) {
      *body = output.out.body;
      output.out.body = 0;
    } else {
      code = MapMeshCode(status);
    }
  } else {
    code = MapMeshCode(code);
  }
  return code;
}

// Picks the construction by type alone. Any value outside 1 to 5 goes to the mesh, without a range
// check. The B-surface path does not get the continuities and the mesh does not get the shape
// factors, so a change to those arguments has no effect there.
int bridgesrf_build_body(FEATURE_RECORD* frec, int type, Vorn::FACE_REFERENCE** frefs, Vorn::EDGE_REFERENCE** erefs,
                         const int* senses, int n_faces, Vorn::CM_profile** strings, int n_strings,
                         const double tolerances[2], const int* continuities, const double shape_factors[2],
                         int* body) {
  if (type >= 1 && type <= 4)
    return bridgesrf_build_bsurf_body(frec, type, frefs, erefs, senses, strings, tolerances, shape_factors, body);
  if (type == 5)
    return bridgesrf_build_tcurve_body(frec, frefs, erefs, senses, tolerances, continuities, shape_factors, body);
  return bridgesrf_build_mesh_body(frec, frefs, erefs, senses, n_faces, strings, n_strings, tolerances, continuities,
                                   body);
}
