// Section surface bodies: the inputs of a working record evaluated (curves
// of the profiles, seed sheets of the face sets, run-time laws), the
// B-surface of the kind through the evaluator's surface makers, and the
// sheet or solid body made of it.

#include <algorithm>
#include <utility>
#include <vector>

#include "docshape/knit.h"
#include "docshape/refit.h"
#include "docutil/bsurface.h"
#include "document/es.h"
#include "featurebase/diagnostic.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/profile_update.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "laws/modl_refit.h"
#include "ledger/ki.h"
#include "reckon/bsurface_ops.h"
#include "reckon/entity.h"
#include "reckon/section_surface.h"
#include "shapes/conic_bsurf.h"
#include "curve_samples/optcrv_utils_conversions.h"
#include "surfaces/freeform/skin.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_create.h"
#include "surfaces/section/secsrf_internal.h"
#include "surfaces/section/secsrf_law_ext.h"
#include "surfaces/section/secsrf_seed.h"
#include "surfaces/section/secsrf_sewing.h"
#include "surfaces/section/flange/sflange_body.h"
#include "curves/offset/varoff.h"
#include "vorn/MODL_law.h"
#include "vorn/SECSRF_feature_parms.h"
#include "vxengine/vx_owners.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;

namespace {

using Vorn::Error::KernelCode;

// One flag for the whole process, off at the start and reached only through the three secsrf
// functions below.
bool g_preview = false;

constexpr int kMessage800025 = 800025;

struct Maker {
  int family, method;
};
// Indexed by the kind itself, so entry 0 only fills the place before kind 1. Kind 11, for example,
// gives family 1 with method 9, and kind 13 gives family 2 with method 3. A new kind needs its
// entry at its own index.
constexpr Maker kMakers[27] = {{0, 0},  {1, 1}, {1, 2}, {1, 3},  {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8},
                               {2, 1},  {2, 2}, {1, 9}, {1, 10}, {2, 3}, {1, 11}, {1, 12}, {2, 4}, {2, 5},
                               {2, 6},  {2, 7}, {1, 15}, {2, 8}, {2, 9}, {3, 1}, {1, 16}, {2, 10}, {2, 11}};

bool RefitOn(const REBUILD_data_s* r) { return r && (r->u_method != 0 || r->v_method != 0); }

// The curve of a profile: its curves brought up to date and joined into one
// curve within half the tolerance, else the whole tolerance; the curves are
// kept in *kept when asked. Returns the code of the failing step.
int ProfileCurve(SECSRF_data_t* d, CM_profile* profile, int assign_failure, int convert_failure,
                 OZ_CURVE_struct_s** curve, secsrf::ProfileCurves* kept) {
  // With a tolerance of 0.02 the profile is updated and first joined within 0.01; 0.02 is tried
  // only when that join gives no curve.
  const double t = d->distance_tolerance, h = t / 2.0;
  const double tolerances[4] = {h, 0.0, h, h};
  const double section[3] = {t, 0.0, t};
  CMP_set_section_tolerances(profile, section);
  if (d->record) {
    int error = 0;
    CMP_update_frec_profile(true, 1, d->record, profile, 0, tolerances, 4, 0, 0, &error);
  }
  // The local set stands in when the caller wants no curves back, so the steps below work on one
  // reference either way.
  secsrf::ProfileCurves own;
  secsrf::ProfileCurves& curves = kept ? *kept : own;
  int error = 0;
  SKIN_assign_skin_profile_p(d->record, profile, &curves.curves, &error);
  // An assignment that reports no error but yields no curve is a failure too.
  if (error != 0 || curves.curves.num_curves < 1) return assign_failure;
  *curve = convert_profile_2_cv(&curves.curves, h, &error);
  if (!*curve) *curve = convert_profile_2_cv(&curves.curves, t, &error);
  return *curve ? 0 : convert_failure;
}

// Kernel faces of a face set's entity tags, once.
int MakeFaces(int count, const int* tags, int** faces, int missing) {
  // An array that is already there is kept, so a repeated call neither converts the tags again nor
  // loses the earlier allocation.
  if (*faces) return 0;
  std::vector<int> out;
  for (int i = 0; i < count; ++i) {
    int k = 0;
    if (tags) k = static_cast<int>(ES_solid_ask_kernvex_tag(static_cast<tag_t>(tags[i])));
    // Only the first tag has to lead to a face. A later one without a face is stored as 0, which
    // keeps the array in step with the tags.
    if (i == 0 && k == 0) return missing;
    out.push_back(k);
  }
  *faces = static_cast<int*>(SM_alloc(sizeof(int) * (out.size() + 1)));
  std::copy(out.begin(), out.end(), *faces);
  return 0;
}

// A missing law and a law that already has an id both count as success, so each law is registered
// at most once. The returned id decides about failure, not the error value.
int Register(SECSRF_data_t* d, Vorn::MODL_law* law, CM_profile* spine, int* id) {
  if (!law || *id) return 0;
  const double h = d->distance_tolerance / 2.0;
  double a = h, b = 0.0, c = h, e = h;
  // The tolerances, half the distance tolerance with 0 in second place, must be on the law before
  // it is registered.
  if (d->algorithm_version >= 62) MODL_law_set_tolerances(law, &a, &b, &c, &e);
  int error = 0;
  *id = MODL_law_sp_regist(law, spine, &error);
  return *id ? 0 : SECSRF_ERR_law;
}

// The parameter range of a law extension's curve-defined length law: from
// version 79, with smart spine points, the first and last parameter of its
// run-time data; else the first and last of its parameter list.
int LengthLawRange(SECSRF_data_t* d) {
  Vorn::MODL_law* law = d->radius_law;
  bool smart = false;
  // One smart spine point is enough, so the search stops at the first that is not null.
  if (d->algorithm_version >= 79)
    for (int i = 0; i < OM_vask_array_length(law, Vorn::MODL_law::m_smartSpinePointDataAttId) && !smart; ++i)
      smart = OM_ask_pointer_elem(law, Vorn::MODL_law::m_smartSpinePointDataAttId, i) != nullptr;
  if (smart) {
    int error = 0;
    MODL_law_r_data* run = MODL_law_pm_2_rd(law, &error);
    // Without points or parameters there is no first and last value to take; the range then stays
    // as it was and the law error is returned. The run-time data is freed in both cases, after the
    // values are copied.
    const bool read = run && error == 0 && run->n_points > 0 && run->params;
    if (read) {
      d->law_range[0] = run->params[0];
      d->law_range[1] = run->params[run->n_points - 1];
    }
    MODL_law_rd_free(run);
    return read ? 0 : SECSRF_ERR_law;
  }
  const int n = OM_vask_array_length(law, Vorn::MODL_law::sp_t_valsAttId);
  // Parameters 0.1, 0.4 and 0.9 give the range 0.1 to 0.9. An empty list leaves the range
  // unchanged and is no error.
  if (n > 0) {
    d->law_range[0] = OM_ask_real_elem(law, Vorn::MODL_law::sp_t_valsAttId, 0);
    d->law_range[1] = OM_ask_real_elem(law, Vorn::MODL_law::sp_t_valsAttId, n - 1);
  }
  return 0;
}

// A law extension's base curve and laws trimmed to the length law's range;
// the trimmed curve and run-time laws replace the old ones.
void TrimToLawRange(SECSRF_data_t* d, Vorn::SECSRF_feature_parms* p) {
  if (!p) return;
  // The ids are trimmed in a copy, so the record keeps its old curve and ids together when no
  // trimmed curve comes back.
  int ids[3] = {d->radius_law_id, d->angle_law_id, d->rho_law_id};
  OZ_CURVE_struct_s* trimmed = nullptr;
  int error = 0;
  // The spine takes part in the trimming only below version 60.
  SECSRF_trim_laws_to_range(p, d->law_range, ids, d->eval_curves, d->algorithm_version < 60 ? d->eval_spine : nullptr,
                            &trimmed, &error);
  if (!trimmed) return;
  // The old curve is freed before its slot is overwritten, as its pointer would be lost otherwise.
  evcrvf(d->eval_curves[0]);
  d->eval_curves[0] = trimmed;
  d->radius_law_id = ids[0];
  d->angle_law_id = ids[1];
  d->rho_law_id = ids[2];
}

// Tolerances come first, then curves, faces and sheets, and laws last, since each step uses what
// the earlier ones made. Results already present are kept, so a call after a failure goes on from
// what was reached. Only a full pass sets geometry_ready.
int PrepareInputs(SECSRF_data_t* d) {
  const int kind = d->create_method;
  if (!secsrf::IsKnownKind(kind)) return SECSRF_ERR_bad_input;
  Vorn::SECSRF_feature_parms* p = secsrf::ParmsOf(d->record);
  // The feature's expressions replace the tolerance and the constant rho given in the data, and
  // must do so before the first curve is made with that tolerance. Without feature parameters the
  // given values stand.
  if (p) {
    d->distance_tolerance = secsrf::ExpValue(p->tolerance_exp);
    if (secsrf::HasRhoKind(kind) && d->rho_method == 1 && p->const_rho_exp) d->rho = secsrf::ExpValue(p->const_rho_exp);
  }
  // There are six curve slots, so further profiles are not evaluated. A null profile leaves its
  // slot empty.
  for (int i = 0; i < d->curve_count && i < 6; ++i) {
    if (!d->profiles[i] || d->eval_curves[i]) continue;
    secsrf::ProfileCurves curves;
    // The single curves are kept only for the first profile of a law extension from version 90 on,
    // where they are converted to B-curves beside the joined curve.
    const bool bcurves = kind == SECSRF_KIND_law_extension && d->algorithm_version >= 90 && i == 0;
    if (const int code = ProfileCurve(d, d->profiles[i], 1395027, SECSRF_ERR_bad_input, &d->eval_curves[i],
                                      bcurves ? &curves : nullptr))
      return code;
    if (bcurves) {
      int status = 0;
      BCURVE_DATA** out = nullptr;
      OPTCRV_convert_wb_curves_to_bcurves(curves.curves.num_curves, curves.curves.curves, 1, d->eval_curves[0],
                                          d->distance_tolerance, &out, &status);
      if (out) {
        d->bcurves = out;
        d->bcurve_count = curves.curves.num_curves;
      }
    }
  }
  if (d->spine_profile && !d->eval_spine)
    if (const int code = ProfileCurve(d, d->spine_profile, 670952, 670952, &d->eval_spine, nullptr)) return code;
  const bool faces_kind = secsrf::IsFilletKind(kind) || secsrf::IsFlangeKind(kind) || secsrf::IsTangentKind(kind);
  if (d->face_count_1 < 1) {
    // The feature names faces but none arrived in the data, which is an error for the kinds that
    // build on faces; other kinds go on without them.
    if (p && faces_kind && secsrf::FaceCount(p, 1) > 0) return SECSRF_ERR_no_faces_1;
  } else {
    if (const int code = MakeFaces(d->face_count_1, d->face_tags_1, &d->faces_1, SECSRF_ERR_no_faces_1)) return code;
    // The first face alone supplies the surface that stands for the whole set.
    if (!d->surfaces[0]) d->surfaces[0] = ev70u0p(d->faces_1[0]);
    const int method = kMakers[kind].method;
    // Methods 6 and 7 of family 2 are kinds 18 and 19, which work from the face list. With kinds 6
    // and 7 they are the ones for which no sheet is sewn here.
    const bool sews = !(kMakers[kind].family == 2 && (method == 6 || method == 7)) && kind != 6 && kind != 7;
    if (!d->sheet_1 && sews) {
      int status = 0, flipped = 0;
      bool via_redefine = false;
      if (kind == SECSRF_KIND_law_extension && d->face_count_1 == 1 && d->record) {
        // The seed surface's normal follows the face and the help direction.
        SECSRF__update_smart_dir(d->record, 1, d->faces_1);
        int surface = 0, with_surface = 1;
        if (const int code = KernelCode([&] { return KI_idsoff(d->faces_1[0], &surface, &with_surface); }))
          return code;
        // Two senses are multiplied, so two reversals cancel: a face against its surface with
        // sense 1 gives -1 and turns the surface, while the same face with sense -1 gives 1 and
        // leaves it.
        if ((with_surface == 1 ? 1 : -1) * SECSRF__ask_smart_dir_sense(d->record) == -1 && d->surfaces[0])
          d->surfaces[0]->reversed = !d->surfaces[0]->reversed;
      }
      if (kind == SECSRF_KIND_law_extension && d->face_count_1 > 1) {
        // From version 90 the redefinition also delivers the sheet, so the sewing below is
        // skipped. Before that it works on the faces only and the sheet is still sewn from them.
        if (d->algorithm_version >= 90) {
          SECSRF_redefine_seed_face_2(3, d->eval_curves[0], d->face_count_1, d->faces_1, d->distance_tolerance,
                                      d->algorithm_version, 0, nullptr, &d->sheet_1, &status);
          via_redefine = true;
        } else {
          SECSRF__redefine_seed_face(d->eval_curves[0], d->face_count_1, d->faces_1, d->distance_tolerance,
                                     d->algorithm_version);
        }
        // The direction is brought up to date again because the redefinition was given the face
        // array to work on.
        if (d->record) SECSRF__update_smart_dir(d->record, d->face_count_1, d->faces_1);
      }
      if (!via_redefine) {
        // Reached by other kinds, by a law extension on a single face, and below version 90 by one
        // on several faces.
        if (d->algorithm_version >= 90) {
          SECSRF_redefine_seed_face_2(3, d->eval_curves[0], d->face_count_1, d->faces_1, d->distance_tolerance,
                                      d->algorithm_version, 0, nullptr, &d->sheet_1, &status);
          via_redefine = true;
        } else {
          status = SECSRF__mk_sewed_sheet(d->face_count_1, d->faces_1, d->distance_tolerance, &d->sheet_1, &flipped);
        }
      }
      // A zero status without a sheet is a failure as well.
      if (status != 0 || !d->sheet_1) return SECSRF_ERR_sew_1;
      if (kind == SECSRF_KIND_law_extension && d->record) {
        int sense = SECSRF__ask_smart_dir_sense(d->record);
        double point[3] = {0, 0, 0};
        bool have_point = false;
        // From version 75 the comparison point lies on the base curve, at the middle of its
        // parameters: limits 2 and 6 give 4. Otherwise a point on the first face's surface is
        // used.
        if (d->algorithm_version >= 75 && d->eval_curves[0]) {
          double limits[2] = {0, 1};
          evcrvp(d->eval_curves[0], limits);
          have_point = evcrve(d->eval_curves[0], 0, (limits[0] + limits[1]) / 2.0, point) == 0;
        } else if (d->surfaces[0]) {
          // The middle of the face's ranges.
          const SURF* s = d->surfaces[0];
          EVM_surf_eval_data_s e{};
          have_point = evsrfe(s, s->u_range[0] + (s->u_range[1] - s->u_range[0]) / 2.0,
                              s->v_range[0] + (s->v_range[1] - s->v_range[0]) / 2.0, 0, &e) == 0;
          for (int k = 0; k < 3; ++k) point[k] = e.point[k];
        }
        // Only a sewn sheet is compared with its faces. A sheet whose normal is opposite to theirs
        // at the point swaps the sense, so that the test below negates the sheet in the right
        // cases.
        if (!via_redefine && have_point && SECSRF_compare_nor_flip(point, d->face_count_1, d->faces_1, d->sheet_1))
          sense = -sense;
        if (sense == -1)
          if (const int code = KernelCode([&] { return KI_negent(d->sheet_1); })) return code;
      }
      // Only the sewing call sets flipped; on the redefinition path it stays 0 and the direction
      // is kept.
      if (kind == 17 && flipped) d->direction = -d->direction;
    }
  }
  if (d->face_count_2 > 0) {
    if (const int code = MakeFaces(d->face_count_2, d->face_tags_2, &d->faces_2, SECSRF_ERR_no_faces_2)) return code;
    if (!d->surfaces[1]) d->surfaces[1] = ev70u0p(d->faces_2[0]);
    // The second set is sewn in every version, without a redefinition and without regard to a
    // flip.
    if (!d->sheet_2) {
      int flipped = 0;
      if (SECSRF__mk_sewed_sheet(d->face_count_2, d->faces_2, d->distance_tolerance, &d->sheet_2, &flipped) != 0)
        return SECSRF_ERR_sew_2;
    }
  } else if (p && secsrf::IsFilletKind(kind) && secsrf::FaceCount(p, 2) > 0) {
    // Only fillet kinds insist on the second set when the feature names one.
    return SECSRF_ERR_no_faces_2;
  }
  CM_profile* law_spine = d->spine_profile;
  // A law extension without a spine runs its laws along its base curve profile.
  if (!law_spine && kind == SECSRF_KIND_law_extension) law_spine = d->profiles[0];
  if (const int code = Register(d, d->rho_law, law_spine, &d->rho_law_id)) return code;
  if (const int code = Register(d, d->radius_law, law_spine, &d->radius_law_id)) return code;
  if (kind == SECSRF_KIND_law_extension) {
    // The array must have room for i_count + 1 values, since this writes one past the counted
    // ones.
    if (d->i_values) d->i_values[d->i_count] = 0;  // the terminating slot
    // A length law of type 8 carries its own parameter range, to which the base curve and the
    // other laws are cut below.
    if (d->radius_law && secsrf::ReadLaw(d->radius_law).type == 8) {
      d->law_trimmed = 1;
      if (const int code = LengthLawRange(d)) return code;
    }
  }
  if (const int code = Register(d, d->angle_law, law_spine, &d->angle_law_id)) return code;
  // Trimming waits until all three laws are registered, because it exchanges their ids together.
  if (kind == SECSRF_KIND_law_extension && d->law_trimmed) TrimToLawRange(d, p);
  d->geometry_ready = 1;
  return 0;
}

// The B-surface of the kind from the prepared inputs, with the maker's status.
BSURF_DATA* CallMaker(SECSRF_data_t* d, double area[12], int* status) {
  const int kind = d->create_method;
  MODL_law_register_evaluator_services();  // the makers evaluate the run-time laws
  const Maker m = kMakers[kind];
  const double tolerances[2] = {d->distance_tolerance, 0.0};
  const OZ_CURVE_struct_s* curves[6];
  for (int i = 0; i < 6; ++i) curves[i] = d->eval_curves[i];
  // Values beyond the count, or from a missing array, read as 0: with i_count 2, iv(2) is 0. Short
  // arrays therefore need no checks at the places of use.
  auto iv = [&](int i) { return i < d->i_count && d->i_values ? d->i_values[i] : 0; };
  auto rv = [&](int i) { return i < d->r_count && d->r_values ? d->r_values[i] : 0.0; };
  int ints[BSRF_CONIC_INTS] = {d->rho_law_id, d->radius_law_id, d->angle_law_id, 0, d->algorithm_version,
                               iv(0),         iv(1),            iv(2),            iv(3), 0};
  // Slot 5 holds iv(0); an active refit overrides it with 0.
  if (RefitOn(d->refit)) ints[5] = 0;
  double reals[BSRF_CONIC_REALS] = {d->rho, 0.0};
  // The table puts kind 7 in family 1, but with a sheet and no third curve it is sent to the
  // family 2 maker, still as method 7.
  const bool face_arc = kind == 7 && d->sheet_1 && !d->eval_curves[2];
  if (m.family == 2 || face_arc) {
    if (kind == 16 || kind == 21) {
      // The 18 values fill reals 2 to 19, directly below the angle tolerance at 20.
      for (int i = 0; i < 18; ++i) reals[2 + i] = rv(i);
      reals[20] = d->angle_tolerance;
    } else if (kind == 22) {
      reals[20] = d->angle_tolerance;
    }
  } else if (m.family == 1) {
    reals[2] = rv(0);
    reals[3] = rv(1);
  }
  BCURVE_DATA* bcurve = nullptr;
  BSURF_DATA* bs = nullptr;
  if (kind == 18 || kind == 19) {
    // Without a face array both ends of the range are null and the list is empty, whatever the
    // count says.
    std::vector<tag_t> faces(d->faces_1, d->faces_1 + (d->faces_1 ? d->face_count_1 : 0));
    // Kind 18 gives mode 0; kind 19 gives 2 for direction -1 and 1 for every other direction.
    const int mode = kind == 18 ? 0 : d->direction == -1 ? 2 : 1;
    bs = BSRF_cre_tan_to_bsurf(curves[0], d->eval_spine, nullptr, static_cast<int>(faces.size()), faces.data(), mode,
                               d->section_type, ints, tolerances, status);
  } else if (kind == 24) {
    const double pair[2] = {d->distance_tolerance, d->angle_tolerance};
    bs = BSRF_cre_clay_sweeper(curves, d->eval_spine, ints, pair, status);
  } else if (kind == SECSRF_KIND_swoop) {
    // The two integers go in exchanged order, iv(1) before iv(0). The reals are one run of 39: 0
    // to 13 for the frame and 14 to 38 for the shape.
    const int swoop[5] = {0, d->algorithm_version, iv(1), iv(0), d->section_type};
    double frame[14], shape[25];
    for (int i = 0; i < 14; ++i) frame[i] = rv(i);
    for (int i = 0; i < 25; ++i) shape[i] = rv(14 + i);
    bs = BSRF_cre_swoop_sf(swoop, frame, shape, status);
  } else if (kind == SECSRF_KIND_law_extension) {
    *status = SECSRF_mk_law_ext_bs_of(d, &bs);
  } else if (face_arc) {
    bs = BSRF_cre_conic_bsurf(2, 7, d->section_type, curves, d->sheet_1, d->sheet_2, d->eval_spine, 0, tolerances, 0,
                              d->rho_method, reals, ints, status, &bcurve, area);
  } else if (m.family == 2) {
    bs = BSRF_cre_conic_bsurf(2, m.method, d->section_type, curves, d->sheet_1, d->sheet_2, d->eval_spine,
                              d->direction, tolerances, 0, d->rho_method, reals, ints, status, &bcurve, area);
  } else {
    // This maker gets the surfaces of the first faces where the family 2 maker gets the sheets,
    // and a fixed 0 where that one gets the direction.
    bs = conic_bsurf(1, m.method, d->section_type, curves, d->surfaces[0], d->surfaces[1], d->eval_spine, 0,
                     tolerances, 0, d->rho_method, reals, ints, status, &bcurve, area);
  }
  // The extra curve from the maker is not passed on, so it is freed here.
  if (bcurve) ev0952(bcurve);
  if ((kind == 16 || kind == 21) && bs && *status == 0) {
    const int kinds[2] = {kind == 16 ? -1 : iv(1), 3};
    // Direction 1 makes the first sign negative, 2 the second and 3 both; any other value leaves
    // both at 1.
    const int signs[2] = {d->direction == 1 || d->direction == 3 ? -1 : 1, d->direction == 2 || d->direction == 3 ? -1 : 1};
    double values[6];
    for (int i = 0; i < 6; ++i) values[i] = rv(i);
    BSURF_DATA* scaled = nullptr;
    // A scaled surface takes the place of the first one, which is freed. When scaling fails, the
    // unscaled surface is still returned and the maker's status stays 0.
    if (bs_scale_soft_c2(bs, 1, kinds, 1, signs, values, &scaled) == 0 && scaled) {
      ev4350(bs);
      bs = scaled;
      bs_pre_scale_soft(nullptr, 1, 0);
    } else {
      bs_pre_scale_soft(bs, 1, 0);
    }
  }
  return bs;
}

// The construction's own raised errors end at its catch as statuses; every
// other passes on.
bool PassesUnlessConstruction(int code) { return code != 1395010 && code != 1395083 && code != 1395084; }

// The surface rebuilt to the refit settings (the law extension with the u
// and v settings exchanged); a rebuilt surface replaces the given one. The
// status: 0, or below version 63 for a refit that missed its tolerance 101
// when either refit mode is 2, else 100.
int Refit(SECSRF_data_t* d, BSURF_DATA** bs) {
  if (d->create_method == SECSRF_KIND_law_extension) return secsrf::RefitLawExtension(d->refit, d->algorithm_version, bs);
  int status = 0;
  BSURF_DATA* rebuilt = MODL_refit_sec_bsurf(*bs, d->refit, 1, &status);
  // When no rebuilt surface comes back, the given one stays in place and remains the caller's.
  if (rebuilt) {
    ev4350(*bs);
    *bs = rebuilt;
  }
  // From version 63 on a nonzero refit status is dropped and the surface counts as good.
  if (d->algorithm_version < 63 && status != 0) return d->refit->u_method == 2 || d->refit->v_method == 2 ? 101 : 100;
  return 0;
}

}  // namespace

namespace secsrf {
void ClearPreviewMode() { g_preview = false; }
bool PreviewMode() { return g_preview; }
void SetPreviewMode(bool on) { g_preview = on; }
}  // namespace secsrf

extern "C" {

void SECSRF__log_diagnostic(int code, const char* text) { Vorn::Diagnostic::LogDiagnostic(code, text, 0, nullptr, 0, 1); }

void SECSRF__prepare_inputs(SECSRF_data_t* d, int* status) {
  *status = 0;
  // Once the inputs are ready, later changes to profiles, faces or laws in the data are not picked
  // up by this call.
  if (d->geometry_ready) return;
  *status = PrepareInputs(d);
}

// Prepares the inputs if that has not been done, runs the maker and perhaps the refit, and turns
// the result into an error code. The caller owns the returned surface and must look at the status
// as well, since a surface can come back with a nonzero one.
BSURF_DATA* SECSRF__create_bsurf(SECSRF_data_t* d, double area[12], int* status) {
  *status = 0;
  std::fill(area, area + 12, 0.0);
  // The object lives until the return, so preparation, maker and refit all run within its scope.
  secsrf::CurveFitVersion raised(d->algorithm_version);
  if (!d->geometry_ready) {
    SECSRF__prepare_inputs(d, status);
    if (*status) return nullptr;
  }
  // From version 60 a law extension's spine must be tangent continuous within the angle tolerance;
  // a kink gives the same code as a spine curve that could not be made.
  if (d->create_method == SECSRF_KIND_law_extension && d->algorithm_version >= 60 && d->eval_spine &&
      !ev_crv_is_g1_continous(d->eval_spine, d->angle_tolerance)) {
    *status = 670952;
    return nullptr;
  }
  // The surface goes when an error passes on.
  struct Held {
    BSURF_DATA* bs = nullptr;
    ~Held() { ev4350(bs); }
  } held;
  int maker = 0;
  const Vorn::Error::CatchPolicy policy{PassesUnlessConstruction};
  const int ended = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    held.bs = CallMaker(d, area, &maker);
    // The refit runs only on a surface made with status 0, and its status then takes the place of
    // the maker's.
    if (held.bs && maker == 0 && d->refit && d->refit->v_method != 0) maker = Refit(d, &held.bs);
  }, policy);
  // The policy lets only three codes end at the catch, so the last value, 17, belongs to 1395084.
  if (ended) maker = ended == 1395010 ? 98 : ended == 1395083 ? 16 : 17;
  // Taking the surface out leaves null for the destructor, which would otherwise free what is
  // being returned.
  BSURF_DATA* bs = std::exchange(held.bs, nullptr);
  *status = SECSRF_status_to_error(maker);
  return bs;
}

// The surface is broken into faces, the resulting sheets are reduced to one, and that one is
// labelled for the record. *sheet is nonzero only when *status is 0.
void SECSRF__sheet_from_bsurf(const BSURF_DATA* bs, FEATURE_RECORD* record, const double* tolerance, int version,
                              int* sheet, int* status) {
  *status = 0;
  *sheet = 0;
  secsrf::TagList sheets, labels;
  if (KernelCode([&] { return KI_crlist(10003, &sheets.list); }) != 0 ||
      KernelCode([&] { return KI_crlist(10003, &labels.list); }) != 0) {
    *status = SECSRF_ERR_body;
    return;
  }
  secsrf::TempMark mark("temp secsrf mark");
  if (!mark.is_set()) {
    *status = SECSRF_ERR_body;
    return;
  }
  SKIN_OUT out{};
  out.owner = record;
  int code = 0;
  if (KernelCode([&] { skin_break_bs_to_face(bs, 0, 1, &out, sheets.list, labels.list, version, *tolerance, &code); }) != 0 ||
      code != 0) {
    *status = SECSRF_ERR_body;
    return;
  }
  int n = 0;
  KernelCode([&] { return KI_colist(sheets.list, &n); });
  std::vector<int> pieces(static_cast<size_t>(n));
  if (n > 0) KernelCode([&] { return KI_gttgli(sheets.list, 1, n, pieces.data()); });
  // A body made by the break itself is preferred, then a single piece; only otherwise are the
  // sheets in the list knitted.
  if (out.body) {
    *sheet = out.body;
  } else if (n == 1) {
    *sheet = pieces[0];
  } else {
    int further = 0, n_further = 0, unused = 0;
    // The call must succeed, report code 0 and deliver a sheet; failing any of these gives 670458.
    if (KernelCode([&] { knit_sheets(sheets.list, *tolerance, 1, 1, sheet, &further, &n_further, &unused, &code); }) != 0 ||
        code != 0 || !*sheet) {
      *status = 670458;
      *sheet = 0;
      if (further) KI_delist(further);
      return;
    }
    if (further) {
      // From version 75 the bodies that did not join are deleted, except the result should it be
      // among them. Older versions delete only the list.
      if (version >= 75) {
        std::vector<int> rest(static_cast<size_t>(n_further));
        if (n_further > 0 && KernelCode([&] { return KI_gttgli(further, 1, n_further, rest.data()); }) == 0)
          for (int b : rest)
            if (b != *sheet) Vorn::DeleteScratchEntity(b);
      }
      KI_delist(further);
    }
  }
  if (*sheet && record) {
    // An error covered by this policy ends here and becomes a status, so a failed labelling
    // discards the sheet below.
    const Vorn::Error::CatchPolicy ends_here{Vorn::Error::passes_house};
    int labelled = 0;
    if (Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] { labelled = VAROFF_label_body(*sheet, record, 0, 0); },
                                         ends_here) != 0)
      *status = SECSRF_ERR_no_fref;
  }
  if (*status != 0) {
    *sheet = 0;
    return;
  }
  // Reached only with status 0; every failure returns before the mark is kept.
  mark.keep();
}

// A law extension with v method 3 is first tried as a body of several patches and falls back to
// the single surface that all other kinds use. The return is the body or 0.
int SECSRF_cre_secsrf_body(SECSRF_data_t* d, double area[12], int* status) {
  *status = 0;
  std::fill(area, area + 12, 0.0);
  if (!d) {
    *status = SECSRF_ERR_bad_input;
    return 0;
  }
  d->law_ext_status = 0;
  const char* message = ERROR_decode(kMessage800025);
  const bool multi_patch = d->create_method == SECSRF_KIND_law_extension && d->refit && d->refit->v_method == 3;
  if (multi_patch) {
    int law_status = 0;
    const int body = SECSRF__cre_law_ext_body(d, &law_status);
    // Status 0 is a full success, and -1 with a body is accepted with a logged message. Anything
    // else is remembered in law_ext_status and leads to the single surface.
    if (body && law_status == 0) return body;
    if (body && law_status == -1) {
      SECSRF__log_diagnostic(0, message);
      return body;
    }
    d->law_ext_status = law_status;
  }
  BSURF_DATA* bs = SECSRF__create_bsurf(d, area, status);
  if (!bs) return 0;
  int body = 0;
  // With a record, a surface of nonzero status is thrown away. Without one the body is still made
  // and the status goes back beside it.
  if (d->record && *status != 0) {
    ev4350(bs);
    if (multi_patch && d->law_ext_status > 0) SECSRF__log_diagnostic(d->law_ext_status, message);
    return 0;
  }
  int made = 0;
  // Only a law extension that is not to be solid takes the patch route; every other case goes
  // through the general body maker.
  if (d->make_solid || d->create_method != SECSRF_KIND_law_extension) {
    int warning = 0;
    // The call inside the condition sets body before the last operand reads it, so a success keeps
    // the new body and a kernel error gives 0.
    body = KernelCode([&] { body = pxbsby_a(bs, 0, d->make_solid, &warning, &made); }) != 0 ? 0 : body;
  } else {
    made = SECSRF__law_ext_patch_to_sheet(bs, d, &body);
  }
  // Neither route needs the surface any longer, whether or not a body came out.
  ev4350(bs);
  if (made != 0 || !body) {
    Vorn::DeleteScratchEntity(body);
    body = 0;
    // The maker's own status stays; a body that could not be made is 670961.
    if (*status == 0) *status = SECSRF_ERR_body;
  }
  // Reports that the several-patch attempt failed although the single surface was then tried; a
  // status of 0 or below logs nothing here.
  if (multi_patch && d->law_ext_status > 0) SECSRF__log_diagnostic(d->law_ext_status, message);
  return body;
}

}  // extern "C"
