// The bridge curve feature's parameters read into a construction record.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "curves/derived/bridge/brdgcrv_feature_support.h"
#include "curves/derived/bridge/brdgcrv_internal.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "docutil/bcurve_entity.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmcp_so_ui_parents.h"
#include "featurebase/cmerr.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "featurebase/so_parents.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "laws/modl_refit.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "presets/presets.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bridge_surface.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "reckon/law_fit.h"
#include "reckon/rebuild.h"
#include "vorn/BRIDGECRV_conic_parms.h"
#include "vorn/BRIDGECRV_curv_ends_parms.h"
#include "vorn/BRIDGECRV_curv_peak_parms.h"
#include "vorn/BRIDGECRV_feature_parms.h"
#include "vorn/BRIDGECRV_inherit_parms.h"
#include "vorn/BRIDGECRV_shape_parms.h"
#include "vorn/BRIDGECRV_tang_ends_parms.h"
#include "vorn/BRIDGECRV_tang_peak_parms.h"
#include "vorn/FEATURE_CURVE_PARMS.h"

using namespace brdgcrv;

extern "C" {

// Fills a construction record from a feature's parameter object, with two layouts split at version
// 50: older records take their ends from profiles and their kind from the class, newer ones from
// input tags and stored continuities. The order matters: ends and symmetry come first, because the
// end kinds asked afterwards decide which surfaces, curves, angles and match positions are loaded.
// Shape, symmetry curve and reference points follow, then the minimum radius, constraint faces and
// output options. Errors on the inputs or faces are kept as a result while reading goes on, so the
// record is filled even when a code is returned.
int BRDGCRV_read_parms(BRIDGECRV_feature_parms* p, bool flag, BRDGCRV_s* rec) {
  rec->version = p->version_mask;
  const bool before50 = rec->version < 50;
  int result = 0;
  rec->symmetry_kind = 0;
  rec->symmetry_object = 0;
  rec->reference_point[0] = rec->reference_point[1] = 0;
  if (before50) {
    // The kind comes from the class alone; the ends and the template from
    // the profiles.
    const int plain[2] = {1, 1};
    rec->method_type = kind_of_class(p, plain);
    const bool curvature = rec->method_type == BRDGCRV_CURV_ENDS || rec->method_type == BRDGCRV_CURV_PEAK;
    // No continuity is stored for these records, so it follows from the kind: 2 at both ends for
    // the two curvature kinds, 1 for all others, conic and inherit included.
    rec->end_continuity[0] = rec->end_continuity[1] = curvature ? 2 : 1;
    // The profiles are read on behalf of the feature, which is the owner of the parameter object.
    FEATURE_RECORD* owner = static_cast<FEATURE_RECORD*>(static_cast<Vorn::OM::Object*>(OM_ask_owner(p)));
    result = read_old_profiles(p, owner, flag, rec);
  } else {
    for (int i = 0; i < 2; ++i) {
      rec->end_continuity[i] = p->end_constr_type[i];
      rec->end_object[i] = p->input_obj[i];
    }
    // The continuities are copied first because the kind is told from the class together with
    // them.
    rec->method_type = kind_of_class(p, rec->end_continuity);
  }
  // A tag that is not a point entity is ignored and the reference point stays 0.
  if (p->reference_point1 && RM_ask_entity_type(p->reference_point1) == RM_type_point)
    rec->reference_point[0] = p->reference_point1;
  // The second reference slot has two uses. With no second end object it may hold the symmetry
  // plane or axis; otherwise it counts only as a point. The store keeps to this by clearing the
  // second input for a symmetric bridge.
  if (!rec->end_object[1] && symmetry_kind_of(p->reference_point2)) {
    rec->symmetry_object = p->reference_point2;
    rec->symmetry_kind = symmetry_kind_of(p->reference_point2);
  } else if (p->reference_point2 && RM_ask_entity_type(p->reference_point2) == RM_type_point) {
    rec->reference_point[1] = p->reference_point2;
  }
  // A lost input does not stop the reading; the code is returned at the end.
  if (!before50 && !inputs_alive(rec)) {
    reset_shape_texts(rec, rec->method_type);
    result = BRDGCRV_ERR_read;
  }
  rec->distance_tol = p->distance_tol;
  rec->angle_tol = p->angle_tol;
  rec->string_tol = p->string_tol;
  // Records below version 50 always count as associative, since the flag is stored only from that
  // version on.
  rec->associative = before50 || p->associativity ? 1 : 0;
  rec->face_count = 0;

  const AttributeId a_att[2] = {BRIDGECRV_feature_parms::angle1AttId, BRIDGECRV_feature_parms::angle2AttId};
  for (int end = 0; end < 2; ++end) {
    const int kind = BRDGCRV_get_object_type(end, rec);
    rec->end_dir_option[end] = before50 ? 0 : p->end_dir_option[end];
    if (before50) continue;  // curve ends, loaded with their profiles
    if (kind == kFace) {
      rec->end_surface[end] = load_surface(prototype_entity(rec->end_object[end]), rec->version);
      // Only direction option 0 on a face uses an angle expression; with another option the text
      // is a plain "0.0" and no expression is taken.
      if (rec->end_dir_option[end] == 0) {
        rec->angle[end] = read_exp(exp_at(p, a_att[end]), rec->angle_text[end]);
        rec->exp_angle[end] = exp_at(p, a_att[end]);
      } else {
        std::snprintf(rec->angle_text[end], BRDGCRV_TEXT_SIZE, "0.0");
      }
    } else if (kind == kCurve) {
      const tag_t curve = prototype_entity(rec->end_object[end]);
      rec->end_curve[end] = evcrvu_p(curve);
      // From version 64 the record carries a second curve of the same entity, read by evcrvu
      // beside the one from evcrvu_p.
      if (rec->version >= 64) rec->full_curve[end] = evcrvu(curve);
      if (rec->end_dir_option[end] == 1 && p->perp_face_tag[end]) {
        rec->perp_face[end] = p->perp_face_tag[end];
        rec->perp_surface[end] = load_surface(prototype_entity(rec->perp_face[end]), rec->version);
      }
    } else if (kind == kPoint && rec->end_continuity[end] != 0) {
      // A point end has a direction only when some continuity is asked for; at continuity 0 the
      // stored tag is not taken.
      rec->point_dir[end] = p->point_dir_tag[end];
    }
  }

  // Match positions in percent.
  const AttributeId u_att[2] = {BRIDGECRV_feature_parms::matchparm1_expAttId, BRIDGECRV_feature_parms::matchparm2_expAttId};
  const AttributeId v_att[2] = {BRIDGECRV_feature_parms::matchparm11_expAttId,
                                BRIDGECRV_feature_parms::matchparm21_expAttId};
  for (int end = 0; end < 2; ++end) {
    rec->curve_param[end] = 0.0;
    rec->face_uv[end][0] = rec->face_uv[end][1] = 0.0;
    // The texts stay in percent while the values become fractions: a text of 25 gives 0.25. The
    // store writes texts or expressions, not these fractions.
    const double u = read_exp(exp_at(p, u_att[end]), rec->match_u_text[end]) / 100.0;
    const double v = read_exp(exp_at(p, v_att[end]), rec->match_v_text[end]) / 100.0;
    // The old text is kept apart because the store uses it when such a record is edited. Its
    // expressions are not handed over, so the store goes through text.
    if (before50) {
      std::snprintf(rec->match_text_old[end], BRDGCRV_TEXT_SIZE, "%s", rec->match_u_text[end]);
    } else {
      rec->exp_match_u[end] = exp_at(p, u_att[end]);
      rec->exp_match_v[end] = exp_at(p, v_att[end]);
    }
    // A curve takes u alone. All other end kinds get the pair, so a face with 25 and 50 ends up at
    // (0.25, 0.5).
    if (BRDGCRV_get_object_type(end, rec) == kCurve) {
      rec->curve_param[end] = u;
    } else {
      rec->face_uv[end][0] = u;
      rec->face_uv[end][1] = v;
    }
  }

  // Shape.
  const BRDGCRV_type_t type = rec->method_type;
  if (type == BRDGCRV_INHERIT) {
    // An inherited shape has no controls of its own, so the texts are set as for the tangent ends
    // kind and both senses are forward.
    reset_shape_texts(rec, BRDGCRV_TANG_ENDS);
    rec->reverse[0] = rec->reverse[1] = 1;
    // Below version 50 the template's tag and curve were already set from the third profile and
    // must not be overwritten.
    if (!before50)
      rec->shape_curve_tag = static_cast<BRIDGECRV_inherit_parms*>(static_cast<Vorn::OM::Object*>(p))->shape_curve_tag;
    if (!before50 && rec->shape_curve_tag) {
      rec->shape_curve = evcrvu_p(prototype_entity(rec->shape_curve_tag));
      if (rec->version >= 64) rec->full_shape_curve = evcrvu(prototype_entity(rec->shape_curve_tag));
    }
  } else if (type == BRDGCRV_CONIC) {
    EXP_expression_t* rho = exp_at(p, BRIDGECRV_conic_parms::conic_rho_expAttId);
    rec->shape_value[0] = read_exp(rho, rec->shape_text[0]);
    if (!before50) rec->exp_rho = rho;
    // A conic has one control, rho; the second text is only filled with a fixed value.
    std::snprintf(rec->shape_text[1], BRDGCRV_TEXT_SIZE, "1.0");
    rec->reverse[0] = rec->reverse[1] = 1;
  } else {
    auto* s = static_cast<BRIDGECRV_shape_parms*>(static_cast<Vorn::OM::Object*>(p));
    // Peak controls are percentages and end controls plain factors: a peak text of 50 gives 0.5,
    // an end text of 1.0 stays 1.0. The texts themselves are not scaled.
    const double scale = is_peak_kind(type) ? 0.01 : 1.0;
    EXP_expression_t* e[2] = {exp_at(p, BRIDGECRV_shape_parms::shape_control1_expAttId),
                              exp_at(p, BRIDGECRV_shape_parms::shape_control2_expAttId)};
    for (int i = 0; i < 2; ++i) {
      rec->shape_value[i] = read_exp(e[i], rec->shape_text[i]) * scale;
      // The expressions go into the group that matches the kind, the same group the store picks
      // from.
      if (!before50) (is_peak_kind(type) ? rec->exp_shape_peak : rec->exp_shape_ends)[i] = e[i];
      // Stored senses are reduced to 1 or -1; zero counts as forward.
      rec->reverse[i] = s->reverse[i] < 0 ? -1 : 1;
    }
  }
  rec->bridge_curve_tag = p->bridge_curve;
  if (rec->symmetry_object) {
    int sym = 0, fail = 0;
    // The second end of a symmetric bridge is a curve made from the symmetry object. Any curve
    // already there is released first, and its parameter starts at 0.
    evcrvf(rec->end_curve[1]);
    rec->end_curve[1] = BRDGCRV_cnvt_sym_obj(rec->symmetry_object, &sym, &fail);
    rec->curve_param[1] = 0.0;
  }
  // Comes after the match positions and the symmetry curve are set, so that neither overwrites
  // what a reference point changes.
  apply_reference_point(rec, p, 0);
  apply_reference_point(rec, p, 1);
  rec->stiffness_method =
      before50 && is_class(p, Vorn::BRIDGECRV_curv_peak_parmsClassId)
          ? static_cast<Vorn::BRIDGECRV_curv_peak_parms*>(static_cast<Vorn::OM::Object*>(p))->stiffness_method
          : 0;
  // 1 stands for the peak kinds, 2 for conic, and 0 for both the ends kinds and inherit.
  rec->shape_method = is_peak_kind(type) ? 1 : type == BRDGCRV_CONIC ? 2 : 0;
  rec->result_curve = nullptr;
  rec->curve_entity = 0;
  rec->min_radius_type = before50 ? 0 : p->min_rad_type;
  if (rec->min_radius_type) {
    rec->min_radius = read_exp(exp_at(p, BRIDGECRV_feature_parms::min_radiusAttId), rec->min_radius_text);
    rec->exp_min_radius = exp_at(p, BRIDGECRV_feature_parms::min_radiusAttId);
  }
  rec->face_collector = p->face_collector;
  if (rec->face_collector) {
    const int faces = read_constraint_faces(rec);
    // An earlier input error takes precedence over the missing faces.
    if (faces == 0 && result == 0) result = BRDGCRV_ERR_no_faces;
  }
  rec->output_type = p->out_quintic_type;
  if (rec->output_type == 2) {
    // The record's own degree and segments are the starting values and remain when the parameters
    // give none.
    bc_rebuild_option_data_s options{rec->rebuild_degree, rec->rebuild_segments};
    if (bc_rebuild_ask_parm(&options, p) == 0) {
      rec->rebuild_degree = options.degree;
      rec->rebuild_segments = options.segments;
    }
  }
  return result;
}

// Gathers expressions only, for a kind chosen by the caller, which need not be the feature's own.
// A null feature leaves the record untouched; a feature without parameters leaves it freshly
// initialised.
void BRDGCRV_read_parms_expressions(FEATURE_RECORD* feature, BRDGCRV_type_t kind, BRDGCRV_s* rec) {
  if (!feature) return;
  BRDGCRV_init_brdg_data(rec);
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p) return;
  rec->exp_match_u[0] = exp_at(p, BRIDGECRV_feature_parms::matchparm1_expAttId);
  rec->exp_match_u[1] = exp_at(p, BRIDGECRV_feature_parms::matchparm2_expAttId);
  rec->exp_match_v[0] = exp_at(p, BRIDGECRV_feature_parms::matchparm11_expAttId);
  rec->exp_match_v[1] = exp_at(p, BRIDGECRV_feature_parms::matchparm21_expAttId);
  rec->exp_min_radius = exp_at(p, BRIDGECRV_feature_parms::min_radiusAttId);
  rec->exp_angle[0] = exp_at(p, BRIDGECRV_feature_parms::angle1AttId);
  rec->exp_angle[1] = exp_at(p, BRIDGECRV_feature_parms::angle2AttId);
  // The class must have the shape attributes, but the group follows the requested kind. Asking for
  // a peak kind on a feature stored with an ends kind puts its two controls into the peak group.
  if (is_shape_class(p) && (is_ends_kind(kind) || is_peak_kind(kind))) {
    Vorn::EXP_expression** group = is_ends_kind(kind) ? rec->exp_shape_ends : rec->exp_shape_peak;
    group[0] = exp_at(p, BRIDGECRV_shape_parms::shape_control1_expAttId);
    group[1] = exp_at(p, BRIDGECRV_shape_parms::shape_control2_expAttId);
  }
  if (kind == BRDGCRV_CONIC && is_class(p, Vorn::BRIDGECRV_conic_parmsClassId))
    rec->exp_rho = exp_at(p, BRIDGECRV_conic_parms::conic_rho_expAttId);
}


}  // extern "C"
