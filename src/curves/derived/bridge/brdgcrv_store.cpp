// The bridge curve feature's parameters stored from a construction record.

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

namespace brdgcrv {

// Writes a construction record back into a feature's parameter object, the counterpart of the
// reading. In mode 2, an edit, it first checks the symmetry object's order and exchanges the
// parameter object when its class no longer fits the kind. Profiles or input tags, tolerances,
// match positions, shape and options follow; for most values a ready expression is preferred and
// the record's text is used otherwise. Records below version 50 go through profiles and texts and
// return before the attributes that only newer records use. A failing step returns its code at
// once, leaving the attributes already written as they are.
int store_parms(FEATURE_RECORD* feature, BRDGCRV_s* rec, int mode) {
  const bool before50 = rec->version < 50;
  if (before50) {
    const bool curvature = rec->method_type == BRDGCRV_CURV_ENDS || rec->method_type == BRDGCRV_CURV_PEAK;
    rec->end_continuity[0] = rec->end_continuity[1] = curvature ? 2 : 1;
  }
  // An edit may not make the bridge depend on a symmetry object made after
  // it; checked before anything is changed.
  if (mode == 2 && rec->symmetry_kind && rec->symmetry_object)
    if (FEATURE_RECORD* later = symmetry_feature(rec->symmetry_object, rec->symmetry_kind, feature))
      if (FREC_sort_frecs(feature, later) == -1) return BRDGCRV_ERR_order;
  // The shape attributes differ from class to class, so the class must fit the method type before
  // any of them is set below.
  if (mode == 2 && !is_class(FREC_ask_parms(feature), class_of_method_type(rec->method_type)))
    replace_parms_class(feature, class_of_method_type(rec->method_type));
  // Fetched only after the possible exchange, because a pointer taken earlier could refer to the
  // replaced object.
  BRIDGECRV_feature_parms* p = parms_of(feature);
  if (!p) return BRDGCRV_ERR_read;
  int kinds[2] = {BRDGCRV_get_object_type(0, rec), BRDGCRV_get_object_type(1, rec)};
  if (before50) {
    // Both ends are curves of the profiles.
    for (int end = 0; end < 2; ++end)
      if (kinds[end] != kSymPlane && kinds[end] != kSymAxis) kinds[end] = kCurve;
    // Run before the attributes are set, so a profile that cannot be made leaves them as they
    // were.
    if (int code = store_old_profiles(feature, p, rec)) return code;
  } else {
    OM_set_logical(p, BRIDGECRV_feature_parms::associativityAttId, rec->associative != 0);
  }
  // The version is held in one byte, so only 0 to 255 survive the trip; 256 would be stored as 0.
  OM_set_byte(p, BRIDGECRV_feature_parms::version_maskAttId, static_cast<unsigned char>(rec->version & 0xff));
  if (!before50)
    for (int i = 0; i < 2; ++i)
      OM_set_int_elem(p, BRIDGECRV_feature_parms::end_constr_typeAttId, i, rec->end_continuity[i]);
  OM_set_real(p, BRIDGECRV_feature_parms::distance_tolAttId, rec->distance_tol);
  OM_set_real(p, BRIDGECRV_feature_parms::angle_tolAttId, rec->angle_tol);
  OM_set_real(p, BRIDGECRV_feature_parms::string_tolAttId, rec->string_tol);
  OM_set_tag(p, BRIDGECRV_feature_parms::reference_point1AttId, rec->reference_point[0]);
  // One attribute serves two purposes: the symmetry object when there is a symmetry kind, else the
  // second reference point. The reader tells them apart by the entity and the empty second input.
  OM_set_tag(p, BRIDGECRV_feature_parms::reference_point2AttId,
             rec->symmetry_kind ? rec->symmetry_object : rec->reference_point[1]);
  OM_set_tag(p, BRIDGECRV_feature_parms::bridge_curveAttId, rec->bridge_curve_tag);

  // Match positions.
  const AttributeId u_att[2] = {BRIDGECRV_feature_parms::matchparm1_expAttId, BRIDGECRV_feature_parms::matchparm2_expAttId};
  const AttributeId v_att[2] = {BRIDGECRV_feature_parms::matchparm11_expAttId,
                                BRIDGECRV_feature_parms::matchparm21_expAttId};
  for (int end = 0; end < 2; ++end) {
    const bool placed = kinds[end] == kCurve || kinds[end] == kFace;
    // Points and symmetry objects have no position to match, so expressions left from an earlier
    // kind of end are taken off.
    if (!placed) {
      replace_exp(p, u_att[end], nullptr);
      replace_exp(p, v_att[end], nullptr);
      continue;
    }
    // An edit below version 50 takes the old texts; there are no v positions.
    const char* u_text = before50 && mode == 2 ? rec->match_text_old[end] : rec->match_u_text[end];
    // An expression in the record wins over the text, but only from version 50; older records are
    // stored by text.
    if (rec->exp_match_u[end] && !before50) {
      replace_exp(p, u_att[end], rec->exp_match_u[end]);
    } else if (int code = text_exp(p, u_att[end], u_text, mode)) {
      return code;
    }
    if (before50) continue;
    // Only a face has a second direction. A curve end drops any v expression that a former face
    // end left behind.
    if (kinds[end] != kFace) {
      replace_exp(p, v_att[end], nullptr);
    } else if (rec->exp_match_v[end]) {
      replace_exp(p, v_att[end], rec->exp_match_v[end]);
    } else if (int code = text_exp(p, v_att[end], rec->match_v_text[end], mode)) {
      return code;
    }
  }

  // Shape.
  if (is_class(p, Vorn::BRIDGECRV_inherit_parmsClassId)) {
    // Below version 50 the template went with the profiles.
    if (!before50) OM_set_tag(p, BRIDGECRV_inherit_parms::shape_curve_tagAttId, rec->shape_curve_tag);
  } else if (is_class(p, Vorn::BRIDGECRV_conic_parmsClassId)) {
    // Without a ready expression, rho is stored from the first shape text; the second text has no
    // attribute in a conic.
    if (rec->exp_rho)
      replace_exp(p, BRIDGECRV_conic_parms::conic_rho_expAttId, rec->exp_rho);
    else if (int code = text_exp(p, BRIDGECRV_conic_parms::conic_rho_expAttId, rec->shape_text[0], mode))
      return code;
  } else {
    for (int i = 0; i < 2; ++i) OM_set_int_elem(p, BRIDGECRV_shape_parms::reverseAttId, i, rec->reverse[i]);
    const bool peak = is_peak_kind(rec->method_type);
    // The group follows the kind, as in reading, so expressions collected for the other group are
    // not used.
    Vorn::EXP_expression* const* group = peak ? rec->exp_shape_peak : rec->exp_shape_ends;
    const AttributeId s_att[2] = {BRIDGECRV_shape_parms::shape_control1_expAttId,
                                  BRIDGECRV_shape_parms::shape_control2_expAttId};
    for (int i = 0; i < 2; ++i) {
      if (group[0]) {
        replace_exp(p, s_att[i], group[i]);
      } else if (int code = text_exp(p, s_att[i], rec->shape_text[i], mode)) {
        return code;
      }
    }
  }

  // Options and the remaining inputs.
  if (before50 && is_class(p, Vorn::BRIDGECRV_curv_peak_parmsClassId))
    OM_set_int(p, Vorn::BRIDGECRV_curv_peak_parms::stiffness_methodAttId, rec->stiffness_method);
  for (int i = 0; i < 2; ++i) {
    if (before50) break;
    // The direction is cleared unless the end is a point with some continuity, the same condition
    // under which it is read.
    OM_set_tag_elem(p, BRIDGECRV_feature_parms::point_dir_tagAttId, i,
                    kinds[i] == kPoint && rec->end_continuity[i] != 0 ? rec->point_dir[i] : 0);
    // The second input is emptied for a symmetric bridge, because the reader looks for a symmetry
    // object only when that input is 0.
    OM_set_tag_elem(p, BRIDGECRV_feature_parms::input_objAttId, i, i == 1 && rec->symmetry_kind ? 0 : rec->end_object[i]);
    OM_set_int_elem(p, BRIDGECRV_feature_parms::end_dir_optionAttId, i, rec->end_dir_option[i]);
    OM_set_tag_elem(p, BRIDGECRV_feature_parms::perp_face_tagAttId, i, rec->perp_face[i]);
  }
  OM_set_tag(p, BRIDGECRV_feature_parms::face_collectorAttId, rec->face_collector);
  OM_set_int(p, BRIDGECRV_feature_parms::out_quintic_typeAttId, rec->output_type);
  // Degree and segments belong to output type 2 alone; for other types the stored rebuild options
  // are left as they are.
  if (rec->output_type == 2) {
    Vorn::FEATURE_CURVE_PARMS* base = p;
    bc_rebuild_set_parm(bc_rebuild_option_data_s{rec->rebuild_degree, rec->rebuild_segments}, &base);
  }
  // Minimum radius and angles are not written for these records, and the reader does not look for
  // them there either.
  if (before50) return 0;
  // From version 50 the ends are the input objects: profiles of an older
  // record go once the inputs are alive.
  if (inputs_alive(rec)) {
    // While an input is not alive the profiles stay, so the older description of the ends is not
    // lost. An attribute that holds no profile is passed over.
    remove_profile(p, BRIDGECRV_feature_parms::curve1AttId, feature);
    remove_profile(p, BRIDGECRV_feature_parms::curve2AttId, feature);
  }
  OM_set_int(p, BRIDGECRV_feature_parms::min_rad_typeAttId, rec->min_radius_type);
  // With type 0 the radius expression is neither written nor removed; the reader ignores it by the
  // same test.
  if (rec->min_radius_type) {
    if (rec->exp_min_radius)
      replace_exp(p, BRIDGECRV_feature_parms::min_radiusAttId, rec->exp_min_radius);
    else if (int code = text_exp(p, BRIDGECRV_feature_parms::min_radiusAttId, rec->min_radius_text, mode))
      return code;
  }
  const AttributeId a_att[2] = {BRIDGECRV_feature_parms::angle1AttId, BRIDGECRV_feature_parms::angle2AttId};
  for (int i = 0; i < 2; ++i) {
    // Only a face end with direction option 0 is steered by an angle, as in reading. For other
    // ends the stored angle expression stays untouched.
    if (kinds[i] != kFace || rec->end_dir_option[i] != 0) continue;
    if (rec->exp_angle[i])
      replace_exp(p, a_att[i], rec->exp_angle[i]);
    else if (int code = text_exp(p, a_att[i], rec->angle_text[i], mode))
      return code;
  }
  return 0;
}


}  // namespace brdgcrv
