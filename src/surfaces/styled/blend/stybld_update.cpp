// The styled blend's update: the center curve's and curves' steps, the body
// made, its adjacent blends retrieved, and the body update that drives them.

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
#include "surfaces/styled/blend/stybld_surface_internal.h"
#include "surfaces/styled/network/styled_surf.h"
#include "surfaces/styled/blend/stybld_trim.h"
#include "surfaces/styled/blend/stybld_tube.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vorn/STYBLD_proj_crv_opt_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_face_surf.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"

using namespace stybld_surface;

namespace {

// The center copy's tag written to the parameters of the law or projected option.
void StoreCenterCopy(STYBLD_data_s* data) {
  // Does nothing without a feature record or its parameters, and parameters of other classes are
  // left untouched.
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
  // The order matters: the copy is stored before the reversal and the extension, so it holds the
  // curve as created, while the record goes on with the reversed and extended one.
  if (const int code = STYBLD__create_center_curve(data)) return code;
  STYBLD_data_ui_t* d = data->dialog;
  // Outside an update no entity is made or replaced; the curve then lives in the record alone.
  if (data->in_update && data->center_crv) {
    int error = 0;
    if (data->center_copy) {
      // The new entity is made from a B-curve form of the center curve. If any step fails, the
      // earlier copy and its tag stay in use.
      if (BCURVE_DATA* bc = em0960(data->center_crv, 1, &error)) {
        CurveRecord rec(ev09p1(bc));
        tag_t replaced = 0;
        if (rec && kcrvev(rec.get(), &replaced, &error) != 0 && error == 0 && replaced) {
          // The stored copy takes the new geometry: the old entity goes, the new one is kept asleep.
          UPDATE_log_entity_to_delete(data->center_copy);
          data->center_copy = replaced;
          RM_set_sleep_state(replaced, true);
        }
      }
    } else {
      // First time through there is no copy to replace, so the curve itself is turned into an
      // entity and the record is flagged as having one.
      tag_t tag = 0;
      if (kcrvev(data->center_crv, &tag, &error) != 0 && error == 0 && tag) {
        RM_set_sleep_state(tag, true);
        data->center_copy = tag;
        data->has_center_copy = 1;
      }
    }
    StoreCenterCopy(data);
  }
  // A center curve that was not made automatically is reversed from version 60 on; at version 59
  // the same request leaves its direction as it is.
  if (d && d->reverse_center && (data->auto_center || data->algorithm_version >= 60) && data->center_crv) {
    int error = 0;
    // The reversed curve is made before the old one is freed, so a failure here leaves the record
    // with a valid center curve.
    BCURVE_DATA* reversed = em0960(data->center_crv, -1, &error);
    if (!reversed) return STYBLD_ERR_center_one;
    evcrvf(data->center_crv);
    data->center_crv = ev09p1(reversed);
  }
  return STYBLD__extend_center_curve(data);
}

// The longer of the surface's two u-boundary iso-curves (along the guide).
OZ_CURVE_struct_s* LongerBoundary(const SURF* surface, double* length) {
  // The caller owns the returned curve. Null comes back when the surface has no B-surface form or
  // neither boundary has a positive length.
  BSURF_DATA* bs = surface ? em4341(surface, nullptr) : nullptr;
  if (!bs) return nullptr;
  OZ_CURVE_struct_s* best = nullptr;
  *length = 0.0;
  for (int end = 0; end < 2; ++end) {
    // These two knots bound the valid u range of a B-spline. With order 4 and 6 poles there are 10
    // knots, and the range runs from index 3 to index 6.
    const double u = end == 0 ? bs->knots_u[bs->order_u - 1] : bs->knots_u[bs->num_poles_u];
    BCURVE_DATA* iso = em0918(bs, 1, u);
    OZ_CURVE_struct_s* c = iso ? ev09p1(iso) : nullptr;
    const double len = CurveLength(c);
    // The comparison is strict, so at equal lengths the first boundary is kept. The loser is freed
    // at once, leaving one curve to hand over.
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

// Undoes the two allocations made when an adjacent blend is retrieved. The contents go first,
// since they are reached through the record.
void CleanAdjacent(STYBLD_data_s* adjacent) {
  STYBLD__clean_data(adjacent, 1);
  SM_free(adjacent->dialog);
  SM_free(adjacent);
}

void DeleteSheet(uint32_t* sheet) {
  // Zeroing the tag at the end makes a second call harmless. The entity is asked for first,
  // because an earlier step may already have consumed or deleted the sheet.
  if (!*sheet) return;
  logical alive = false;
  const int entity = static_cast<int>(*sheet);
  if (KernelCode([&] { return VX_ENTITY_is(entity, &alive); }) == 0 && alive)
    KernelCode([&] { return VX_ENTITY_delete(1, &entity); });
  *sheet = 0;
}

// The codes that let an update succeed with a message; UpdateBody treats every other nonzero code
// as a failure that rolls the model back.
bool IsWarning(int code) {
  return code == STYBLD_WARN_refit || code == STYBLD_WARN_curvature || code == STYBLD_WARN_distance ||
         code == STYBLD_WARN_angle;
}

// With this rebuild method a deviation is reported as the refit warning instead of the specific
// deviation found.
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
  // Method 0 works on the tangent curves already in the record; the other methods build them from
  // the center curve, through tubes.
  if (d->tangent_method == 0) {
    STYBLD_set_trim_edge_to_curves(data, 1);
    STYBLD_set_trim_edge_to_curves(data, 0);
    const OZ_CURVE_struct_s* guide = d->spine_mode ? data->ext_center_crv : data->spine_crv;
    // Versions 50 and 51 align without being asked, later ones only with the dialog flag, and 49
    // or lower never. An adjacent edge rules alignment out.
    if (!HasAdjacentEdge(data) && guide &&
        (version == 50 || version == 51 || (version > 51 && d->use_spine_for_tangents))) {
      const double tolerances[2] = {0.001, 90.0};
      for (OZ_CURVE_struct_s** c : {&data->tangent_crv1, &data->tangent_crv2}) {
        if (!*c) continue;
        // A null result means no aligned curve was made, and the given one stays in place.
        if (OZ_CURVE_struct_s* aligned = STYBLD__align_tangent_crv(data, guide, *c, nullptr, tolerances)) {
          evcrvf(*c);
          *c = aligned;
        }
      }
    }
  } else {
    // The center curve comes first because the later steps of this branch build on it.
    if (const int code = CenterCurveSteps(data)) return code;
    STYBLD_set_trim_edge_to_curves(data, 1);
    STYBLD_set_trim_edge_to_curves(data, 0);
    if (d->tangent_method == 1) {
      // Each side's radius law has to be ready before its tube: first the laws taken from adjacent
      // blends, then a dynamic law for type 4, then the tube that uses it.
      if (const int code = STYBLD_set_adjacent_radius_law(data)) return code;
      if (d->law_type[0] == 4 && !STYBLD_make_dynamic_runtime_radius_law(data, 1)) return STYBLD_ERR_law_not_made;
      if (const int code = STYBLD__create_tube(data, 1)) return code;
      if (d->law_type[1] == 4 && !STYBLD_make_dynamic_runtime_radius_law(data, 2)) return STYBLD_ERR_law_not_made;
      if (const int code = STYBLD__create_tube(data, 2)) return code;
    } else {
      if (const int code = STYBLD_create_profile_tube(data)) return code;
    }
    // The tangent curves need the tubes, and matching their ends needs both curves, so it runs
    // last.
    if (const int code = STYBLD__create_tangent_crv(data, 1)) return code;
    if (const int code = STYBLD__create_tangent_crv(data, 2)) return code;
    if (const int code = STYBLD_match_tangent_curve_ends(data)) return code;
  }
  return 0;
}

// Steps 2 to 12 of the update, inside its undo mark.
int UpdateSteps(STYBLD_data_s* data, int* body, int* warning) {
  // Failures come back as the return value, while deviations go out through the warning and do not
  // stop the work. The body is written just before a successful return.
  STYBLD_data_ui_t* d = data->dialog;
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
  // Reporting has to start before the surface is built, since the radius is read back after that
  // build.
  if (d->min_radius_mode) bc_min_radius_init_report();
  STYBLD__laws_to_dialog(data);
  STYBLD_create_dynamic_law_curve(data);
  STYBLD_make_dynamic_runtime_laws(data);
  if (const int code = STYBLD_set_adjacent_shape_law(data)) return code;
  // A loft problem is not final here: the constrained blend below still gets its turn, and its own
  // result replaces this code.
  int code = STYBLD__create_bsurf(data);
  if (code == 0 || code == STYBLD_ERR_loft_problem) {
    const int deviation = STYBLD_blend_face_check_deviations(data, 20);
    if (deviation) *warning = RefitMethod2(data) ? STYBLD_WARN_refit : deviation;
  }
  if (code != 0 && code != STYBLD_ERR_loft_problem) return code;
  // Mode 1 is a lower limit: a minimum of 5 with a tolerance of 0.01 fails below 4.99. Mode 2 asks
  // for the value within 3 percent, so 10 accepts 9.7 to 10.3.
  if (d->min_radius_mode) {
    double r = 0.0;
    if (bc_min_radius_ask_report(&r) != 0) return STYBLD_ERR_min_radius;
    if (d->min_radius_mode == 1 && r < d->min_radius - d->distance_tol) return STYBLD_ERR_min_radius;
    if (d->min_radius_mode == 2 && std::fabs(r - d->min_radius) > 0.03 * d->min_radius) return STYBLD_ERR_min_radius;
  }
  code = STYBLD_make_constrained_blend(data);
  // The surface may have changed, so the deviations are measured again and the new result replaces
  // the earlier warning, clearing it when none is left. A loft problem is forgiven only in this
  // case.
  if (HasAdjacentEdge(data) && (code == 0 || code == STYBLD_ERR_loft_problem)) {
    const int deviation = STYBLD_blend_face_check_deviations(data, 20);
    *warning = deviation ? (RefitMethod2(data) ? STYBLD_WARN_refit : deviation) : 0;
    code = 0;
  }
  if (code != 0) return code;
  bs_pre_scale_soft(nullptr, 1, 0);
  SURF* blend = data->surfaces[0];
  // Both routes below hand the B-surface data straight to the kernel, so another surface kind
  // cannot go on.
  if (!blend || blend->kind != SURF_BSURF || !blend->data) return STYBLD_ERR_surface;
  const BSURF_DATA* bs = static_cast<const BSURF_DATA*>(blend->data);
  // Modes 3 and 2 trim the neighbours first; mode 1 goes straight to the sheet. In all three the
  // new sheet is the resulting body and nothing is attached.
  if (d->trim == 3 && STYBLD__trim_adj_blends_of_feature(data) != 0) return STYBLD_ERR_adjacent_trim;
  if (d->trim == 2 && STYBLD__trim_walls_of_feature(data) != 0) return STYBLD_ERR_walls_not_trimmed;
  if (d->trim >= 1 && d->trim <= 3) {
    int kernel_warning = 0, status = 0;
    const int sheet = pxbsby_a(bs, 0, 0, &kernel_warning, &status);
    if (!sheet) return STYBLD_ERR_no_kernel_surface;
    *body = sheet;
    return 0;
  }
  int made_surface = 0, errors = 0;
  if (KernelCode([&] { return pxbss1(bs, &made_surface, &errors); }) != 0 || !made_surface)
    return STYBLD_ERR_no_kernel_surface;
  const Vorn::ScratchEntity surface(made_surface);  // the attach copies what it keeps
  uint32_t result = 0;
  int face = 0;
  // The other modes trim and attach the blend, which yields the result body and the blend face
  // used below.
  if (const int trim = STYBLD__trim_n_attach(data, static_cast<uint32_t>(surface.get()), &result, &face))
    return trim;
  // The label ties the face to its feature record, so it needs both.
  if (data->frec && face) {
    const FREF_face_label_s_t label{data->frec, 1, 0};
    FREF_set_face_label_of_face(face, &label);
  }
  // When the record has body references, the first one names the resulting body; otherwise the
  // attach result is used. The holder releases the array on each way out.
  int n = 0;
  Vorn::BREF** brefs = nullptr;
  if (data->frec) FREC_ask_brefs(data->frec, &n, &brefs);
  Vorn::PoolArray<Vorn::BREF*> held(brefs);
  *body = n > 0 ? BREF_ask_kvtag_of_bref(brefs[0]) : static_cast<int>(result);
  // The feature tag holds the blend face, in the body the face now lies in.
  if (data->frec && face) {
    // The steps run in this order and stop at the first failure: find the face's body, create the
    // tag there, add the face, then merge the body's attributes.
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

// Rebuilds what the current blend needs from a neighbour: its sheets, its center curve and the
// boundary along its guide. Returns 0, a center curve code, or -2 when the face gives no surface
// or no boundary.
int STYBLD__update_body_geometry(STYBLD_data_s* adjacent, uint32_t face, int edge, uint32_t* face_eid, SURF** surface,
                                 OZ_CURVE_struct_s** boundary, double* length, int* edge_at_start) {
  // Set before the center curve steps, so the neighbour counts as having a stored copy while its
  // curve is rebuilt.
  adjacent->has_center_copy = 1;
  STYBLD_init_face_normal_point(adjacent);
  STYBLD__make_sewed_sheet(adjacent, 1, true);
  STYBLD__make_sewed_sheet(adjacent, 2, true);
  if (adjacent->dialog && adjacent->dialog->tangent_method != 0)
    if (const int code = CenterCurveSteps(adjacent)) return code;
  *edge_at_start = STYBLD_is_start_adjacent_blend(face, static_cast<uint32_t>(edge));
  *face_eid = pxlook(static_cast<int>(face));
  *surface = adjacent->algorithm_version >= 40 ? evsrfu_ver(face, adjacent->algorithm_version) : evsrfu(face);
  // Results written before a failure stay in the caller's end data, which is where the next
  // retrieval frees them.
  if (!*surface) return -2;
  *boundary = LongerBoundary(*surface, length);
  return *boundary ? 0 : -2;
}

// Reads the blends at the start and end into records of their own. Returns 0, the code of a failed
// read, or 1 for a lost neighbour.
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
    // When the neighbour's face no longer exists, its link, edge and face are cleared, so later
    // steps treat this end as having no adjacent blend.
    if (!face || KernelCode([&] { return VX_ENTITY_is(face, &alive); }) != 0 || !alive) {
      *e.frec = nullptr;
      e.end->edge = 0;
      e.end->blend_face = 0;
      ++lost;
      continue;
    }
    // Zeroed memory matters, since cleaning up after a failed read must find null pointers and not
    // leftovers.
    auto* adjacent = static_cast<STYBLD_data_s*>(SM_calloc(1, sizeof(STYBLD_data_s)));
    adjacent->dialog = static_cast<STYBLD_data_ui_t*>(SM_calloc(1, sizeof(STYBLD_data_ui_t)));
    STYBLD__init_data(adjacent, true);
    adjacent->frec = *e.frec;
    // The neighbour's center curve steps store their copy only inside an update, so it must follow
    // the same state.
    adjacent->in_update = data->in_update;
    int code = STYBLD_read_parms(*e.frec, adjacent);
    if (code == 0) {
      // The call below overwrites both pointers, so the old surface and boundary are freed first.
      FreeSurface(&e.end->surface);
      FreeCurve(&e.end->boundary_crv);
      code = STYBLD__update_body_geometry(adjacent, e.end->blend_face, static_cast<int>(e.end->edge),
                                          &e.end->edge_eid_2, &e.end->surface, &e.end->boundary_crv,
                                          &e.end->boundary_length, &e.end->edge_at_start);
    }
    // The new record is discarded and the one from an earlier retrieval, if present, stays in
    // place.
    if (code != 0) {
      CleanAdjacent(adjacent);
      return code;
    }
    // The previous record is freed only once its replacement is complete.
    if (*e.record) CleanAdjacent(*e.record);
    *e.record = adjacent;
  }
  // Together these two tests return 1 when exactly one end was lost, whether or not there is
  // another end. With both lost the result is 0 and both links are already cleared.
  if (lost == 1 && with_record != lost) return 1;
  if (lost == 1 && with_record == 1) return 1;
  return 0;
}

namespace {

// Reads the parameters and neighbours, then runs the steps under an undo mark, so a failed update
// leaves the model as it was at the mark.
int UpdateBody(STYBLD_data_s* data, int* body) {
  if (!data || !data->dialog || !data->frec) return STYBLD_ERR_not_a_blend;
  // A suppressed feature succeeds without a body, so the caller must expect 0 with an empty body.
  if (SUP_is_feature_suppressed(data->frec) && !SUP_is_edu_suppressed_frec(data->frec)) return 0;
  if (const int code = STYBLD_read_parms(data->frec, data)) return code;
  if (STYBLD_retrieve_adjacent_blends(data) != 0) return STYBLD_ERR_adjacent_not_read;
  STYBLD_init_face_normal_point(data);
  int mark = 0;
  // From here on each outcome must close the mark, by undoing to it on failure or deleting it on
  // success.
  if (const int code = CMERR_set_temp_undo_mark(&mark, "STYBLD__update_body")) return code;
  STYBLD__save_pristine_walls(data);
  int warning = 0, made = 0;
  // Raised errors are turned into codes here, because the cleanup below has to run for them too.
  int code = Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] { return UpdateSteps(data, &made, &warning); });
  // A warning returned as a code replaces one gathered along the way, and the update then counts
  // as successful.
  if (IsWarning(code)) {
    warning = code;
    code = 0;
  }
  if (code == 0 && warning) {
    // Version 62 and lower log through the update; from 63 on the message is attached to the
    // feature record.
    if (data->algorithm_version < 63)
      UPDATE_log_update_warning(data->frec, warning);
    else
      FREC_log_diagnostic(data->frec, warning, ERROR_decode(warning), false, 0);
  }
  // Laws and temporary wall sheets are released on success and failure alike, before the outcome
  // is decided.
  ReleaseRecordLaws(data);
  DeleteSheet(&data->wall1_sheet);
  DeleteSheet(&data->wall2_sheet);
  if (code != 0) {
    // A step can fail after the sheet was made, so it is deleted before the undo.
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

// The body is zeroed first, so any failure or a suppressed feature leaves the caller with 0.
int STYBLD__update_body(STYBLD_data_s* data, int* body) {
  *body = 0;
  // A raised failure before the undo mark is set (reading the parameters,
  // the adjacent blends) ends here as its code, the part unchanged.
  const Vorn::Error::CatchPolicy policy{Vorn::Error::passes_severe};
  return Vorn::Error::report_and_continue(__FILE__, __LINE__, [&] { return UpdateBody(data, body); }, policy);
}

}  // extern "C"
