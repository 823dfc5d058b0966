// The bridge surface's feature methods: registration with the feature core,
// deletion, parents, delete links, copying, expressions, the conversion of
// parts stored with boundary indices, and the body of an update.

#include <cmath>
#include <vector>

#include "document/part.h"
#include "document/update.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "docshape/skin_engines.h"
#include "foundry/referenced.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "laws/modl_law_fix_up_links.h"
#include "document/exp.h"
#include "surfaces/freeform/bridge/bridge.h"
#include "surfaces/freeform/bridge/bridge_internal.h"
#include "vorn/BRIDGESRF_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::FEATURE_RECORD;
using B = Vorn::BRIDGESRF_feature_parms;

namespace bridge_surf {
namespace methods {
namespace {

// Carries out what the feature core asks of a bridge surface feature and turns its stored
// parameters into a body. BRIDGESRF_init_method registers the handlers under the parameter class,
// and they share no state but the feature's parameter object, whose face, edge, sense and
// continuity arrays run in parallel by slot. An update enters at bridgesrf_create_body, which runs
// CreateBody: references and values are validated, the arrays gathered, the body built, and the
// primary edges labelled afterwards for algorithm versions below 90. A feature without edge
// references goes to BRIDGESRF_update_convert instead of the build.
int Length(const B* p, const Vorn::OM::AttributeId& a) { return OM_vask_array_length(p, a); }

// The length check makes a slot past the end read as null, so callers may loop to nfref even when
// the stored array is shorter.
Vorn::FACE_REFERENCE* Fref(const B* p, int i) {
  return i < Length(p, B::frefAttId) ? Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, B::frefAttId, i)
                                     : nullptr;
}
Vorn::EDGE_REFERENCE* Eref(const B* p, int i) {
  return i < Length(p, B::erefAttId) ? Vorn::OM::AskPointerElemAs<Vorn::EDGE_REFERENCE>(p, B::erefAttId, i)
                                     : nullptr;
}

Vorn::CM_profile* Profile(void* p) { return static_cast<Vorn::CM_profile*>(p); }

// Releases what the feature holds beyond its parameters: the curve snapshots of its edges and the
// two side string profiles. Without parameters there is nothing to release and the call succeeds.
int bridgesrf_delete(FEATURE_RECORD* frec) {
  B* p = ParmsOf(frec);
  if (!p) return 0;
  for (int i = 0; i < Length(p, B::erefAttId); ++i)
    if (Vorn::EDGE_REFERENCE* e = Eref(p, i)) CMP_delete_snapshot(e, frec);
  for (const Vorn::OM::AttributeId& a : {B::cmp1AttId, B::cmp2AttId}) {
    auto* profile = Vorn::OM::AskPointerAs<Vorn::CM_profile>(p, a);
    if (!profile) continue;
    // The pointer is cleared before the profile is deleted, so the parameters never refer to a
    // deleted object.
    OM_set_pointer(p, a, nullptr);
    CMP_delete_profile(1, frec, profile);
  }
  return 0;
}

// Puts the references and the features that own them into the caller's set. The faces go in first,
// so a return with bad_edge still leaves them in the set.
int bridgesrf_ask_parents(FEATURE_RECORD* frec, int flag, Vorn::OM::Set* dependence) {
  if (MACH__checking_level > 0 && !dependence)
    ERROR_assertion_failed("bridgesrf_method", __LINE__, "dependence != NULL");
  B* p = ParmsOf(frec);
  if (!p || !dependence) return 0;
  for (int i = 0; i < p->nfref; ++i)
    if (Vorn::FACE_REFERENCE* f = Fref(p, i)) {
      OM_insert_into_set(dependence, f);
      OM_insert_into_set(dependence, FREF_ask_frec_of_fref(f));
    }
  // The loop below pairs edges with faces by slot, so the arrays must agree. A feature not yet
  // converted has no edge references and ends here when nfref is above zero.
  if (Length(p, B::erefAttId) != p->nfref) return BRIDGESRF_ERR_bad_edge;
  for (int i = 0; i < p->nfref; ++i) {
    Vorn::EDGE_REFERENCE* e = Eref(p, i);
    if (!e) continue;
    FEATURE_RECORD *first = nullptr, *second = nullptr;
    EREF_ask_frecs_of_eref(e, &first, &second);
    // An edge may be tied to two features. When one of them is this feature, the edge is skipped,
    // since listing it would make the feature its own parent.
    if (first == frec || second == frec) continue;
    OM_insert_into_set(dependence, e);
    OM_insert_into_set(dependence, first);
    OM_insert_into_set(dependence, second);
  }
  for (void* profile : {p->cmp1, p->cmp2})
    if (profile) MODL_law_cmp_dependency(Profile(profile), flag, dependence);
  return 0;
}

// The two primary edges labelled on the body from their curves, each over
// its range in its sense; a negative labelling code is a warning.
void bridgesrf_label_edges(Vorn::EDGE_REFERENCE* const* erefs, const int* senses, int body, FEATURE_RECORD* frec,
                           double tolerance, int* code) {
  *code = 0;
  // Kernel failures pass through here as exceptions: the records are owned.
  Vorn::CurveRecord held[2];
  double ranges[4] = {0, 0, 0, 0};
  for (int n = 0; n < 2; ++n) {
    Vorn::EDGE_REFERENCE* eref = erefs[n];
    tag_t curve = 0;
    // An edge that resolves to a kernel edge gives its current curve; otherwise the curve comes
    // from the snapshot kept for this feature. The first kind is logged for deletion because it is
    // needed only for this labelling.
    if (eref && ASSO_ask_kv_tag_of_eref(eref) != 0) {
      *code = EREF_ask_good_cv_of_eref(eref, frec, false, &curve);
      if (curve) UPDATE_log_entity_to_delete(curve);
    } else {
      int error = 0;
      curve = eref ? CMP_ask_curve_snapshot(CM_ask_eid_of_object(eref), frec, false, 0.0, &error) : 0;
      *code = error;
    }
    // A lookup that reports success but gives no curve counts as a failure, so the code below can
    // rely on a curve.
    if (*code == 0 && !curve) *code = 1;
    if (*code) return;
    held[n].reset(evcrvu(curve));
    double limits[2];
    if (!held[n] || evcrvp(held[n].get(), limits) != 0) {
      *code = 1;
      return;
    }
    const bool forward = senses[n] == 1;
    // A sense of 1 keeps the curve's range and anything else swaps it. With limits 0 and 2, sense
    // 1 gives 0, 2 and sense -1 gives 2, 0; the first edge fills ranges[0..1], the second
    // ranges[2..3].
    ranges[2 * n] = forward ? limits[0] : limits[1];
    ranges[2 * n + 1] = forward ? limits[1] : limits[0];
  }
  // These are borrowed pointers; held keeps the curve records alive until the labelling returns.
  OZ_CURVE_struct_s* curves[2] = {held[0].get(), held[1].get()};
  SKIN_label_edges(2, curves, ranges, body, tolerance, code);
}

// Membership is tested by object tag, and a null object counts as not in the set, so empty slots
// never make an input look lost.
bool InSet(const Vorn::OM::Set* set, const void* object) {
  return object && OM_is_member_of_set(set, OM_ask_object_tag(static_cast<const OM_object_t*>(object)));
}

// Decides what happens to the feature when objects are about to be deleted. One lost face, edge or
// side string input is enough, so each search stops at the first hit.
int bridgesrf_process_delete_links(FEATURE_RECORD* frec, bool convert, Vorn::OM::Set* deleted) {
  if (MACH__checking_level > 0 && !deleted)
    ERROR_assertion_failed("bridgesrf_method", __LINE__, "delete_objects != NULL");
  B* p = ParmsOf(frec);
  // A feature already in the set needs no decision, and leaving here also avoids converting one
  // that is going away.
  if (!p || !deleted || InSet(deleted, frec)) return 0;
  bool lost = false;
  for (int i = 0; i < p->nfref && !lost; ++i) lost = InSet(deleted, Fref(p, i));
  for (int i = 0; i < Length(p, B::erefAttId) && !lost; ++i) lost = InSet(deleted, Eref(p, i));
  for (void* profile : {p->cmp1, p->cmp2})
    if (!lost && profile) lost = MODL_law_is_cmp_dep_del(Profile(profile), 1, deleted) != 0;
  if (!lost) return 0;
  // A feature that lost an input goes with it, unless it is to be kept as a
  // body without history (the core's switch) and can be.
  int error = 0;
  // The order matters: the conversion changes the feature, so it is tried only after the caller's
  // request, the suppression state and the switch have allowed it. The feature joins the deleted
  // set if one of these says no or the conversion fails.
  if (!convert || SUP_is_feature_suppressed(frec) || !DELETE_CM_dumbify_feature() ||
      convert_to_brep_feature(frec, &error) != 0 || error != 0)
    OM_insert_into_set(deleted, frec);
  return 0;
}

int bridgesrf_ask_name(FEATURE_RECORD*, char** name) {
  if (name) *name = SM_string_copy("BRIDGESRF_SHEET");
  return 0;
}

int bridgesrf_post_load(FEATURE_RECORD* frec, int) {
  B* p = ParmsOf(frec);
  if (!p) return 0;
  for (void* profile : {p->cmp1, p->cmp2})
    if (profile) CMP_fix_up_links(4, frec, Profile(profile));
  return 0;
}

// The copied sub-objects must be in place first, because the face count is then taken from the
// copy's own face array. An empty array is an error.
int bridgesrf_copy(FEATURE_RECORD*, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  if (const int code = CMCP_copy_subobject(FREC_ask_parms_of_frec(copy), closure)) return code;
  B* p = ParmsOf(copy);
  if (!p || Length(p, B::frefAttId) == 0) return BRIDGESRF_ERR_bad_face;
  OM_set_int(p, B::nfrefAttId, Length(p, B::frefAttId));
  return 0;
}

int bridgesrf_delete_with_parent(FEATURE_RECORD*, Vorn::OM::Set*, bool, bool* remove) {
  if (remove) *remove = true;
  return 0;
}

// Hands out the two tolerance expressions with their labels in matching order. The arrays and
// label strings are newly allocated, while the expressions remain the feature's own. Without
// parameters the count stays 0 and both arrays null.
int bridgesrf_ask_exps(FEATURE_RECORD* frec, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *count = 0;
  *exps = nullptr;
  *names = nullptr;
  B* p = ParmsOf(frec);
  if (!p) return 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(2 * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_alloc(2 * sizeof(char*)));
  const char* const labels[2] = {"Distance Tolerance", "Angle Tolerance"};
  for (int i = 0; i < 2; ++i) {
    (*exps)[i] = Vorn::OM::AskPointerElemAs<Vorn::EXP_expression>(p, B::tolsAttId, i);
    (*names)[i] = SM_string_copy(labels[i]);
  }
  *count = 2;
  return 0;
}

// Returns 0 with *body left at 0 when there is nothing to build, so callers must check the body as
// well as the code.
int CreateBody(FEATURE_RECORD* frec, int reason, int* body) {
  *body = 0;
  if (SUP_ask_suppress_frec(frec) && !SUP_is_edu_suppressed_frec(frec)) return 0;
  B* p = ParmsOf(frec);
  if (!p) return BRIDGESRF_ERR_bad_face;
  if (const int code = BRIDGESRF_validate_references(p)) return code;
  if (const int code = BRIDGESRF_validate_values(p)) return code;
  const int release = PART_ask_release_number(CONTEXT_ask_work_part());
  // With an empty edge array this call only converts the stored indices and returns the
  // conversion's code; no body is built on this path.
  if (Length(p, B::erefAttId) == 0) return BRIDGESRF_update_convert(frec, release);
  double tolerances[2], shape[2];
  for (int i = 0; i < 2; ++i) {
    tolerances[i] = ExpAt(p, B::tolsAttId, i);
    if (tolerances[i] < 0) return kNegativeTol;
    // Below version 90 the shape factors are plain numbers in the parameters; from 90 on they are
    // the values of the drag factor expressions.
    shape[i] = p->algorithm_version < 90 ? p->shape_factors[i] : ExpAt(p, B::m_dragFactorExpAttId, i);
  }
  if (Length(p, B::erefAttId) != p->nfref) return BRIDGESRF_ERR_bad_edge;
  if (Length(p, B::frefAttId) != p->nfref) return BRIDGESRF_ERR_bad_face;
  // The construction gets four slots whatever the face count. With two faces, slots 2 and 3 keep
  // null references and zero sense and continuity.
  std::vector<Vorn::FACE_REFERENCE*> frefs(4, nullptr);
  std::vector<Vorn::EDGE_REFERENCE*> erefs(4, nullptr);
  std::vector<int> senses(4, 0), continuities(4, 0);
  for (int i = 0; i < p->nfref && i < 4; ++i) {
    frefs[static_cast<size_t>(i)] = Fref(p, i);
    erefs[static_cast<size_t>(i)] = Eref(p, i);
    senses[static_cast<size_t>(i)] = IntAt(p, B::e_indexAttId, i);
    continuities[static_cast<size_t>(i)] = IntAt(p, B::continuityAttId, i);
  }
  Vorn::CM_profile* strings[2] = {Profile(p->cmp1), Profile(p->cmp2)};
  int type = 5, n_strings = (strings[0] ? 1 : 0) + (strings[1] ? 1 : 0);
  // Below version 90 the type is worked out again from the faces at each update, since it depends
  // on their present shape. From 90 on it is 5, and the strings are simply counted.
  if (p->algorithm_version < 90) {
    BRIDGESRF_data_s d;
    if (BRIDGESRF_set_data_from_frec(frec, &d) != 0 || BRIDGESRF_set_type(&d) != 0) return kNoType;
    type = d.type;
    n_strings = d.num_strings;
  }
  OM_set_int(p, B::typeAttId, type);
  if (const int code = bridgesrf_build_body(frec, type, frefs.data(), erefs.data(), senses.data(), p->nfref, strings,
                                            n_strings, tolerances, continuities.data(), shape, body))
    return code;
  // A bridge that is not suppressed and made no body failed.
  if (*body == 0) return kNoBody;
  if (release < 30) return 0;
  const int version = FREC_ask_frec_version(frec);
  // Bit 2 of the record version marks a feature whose edges get labelled. With version 0, reason 3
  // returns here unlabelled; reason 0 or 1 sets the version to 2, and a later update with reason 3
  // then goes on to label.
  if (!(version & 2) && reason > 1) return 0;
  if (reason == 0 || reason == 1) FREC_set_frec_version(frec, 2);
  // Version 90 labels its edges in the construction.
  if (p->algorithm_version >= 90) return 0;
  int labelled = 0;
  bridgesrf_label_edges(erefs.data(), senses.data(), *body, frec, tolerances[0], &labelled);
  // Only a positive labelling code fails the update.
  return labelled > 0 ? BRIDGESRF_ERR_bad_edge : 0;
}

}  // namespace
}  // namespace methods
}  // namespace bridge_surf

using namespace bridge_surf;
using namespace bridge_surf::methods;

int bridgesrf_create_body(FEATURE_RECORD* frec, int reason, int* body) {
  *body = 0;
  // Kernel failures raised by the host's handler end here as their codes.
  return Vorn::Error::KernelCode([&] { return CreateBody(frec, reason, body); });
}

extern "C" {

// Turns boundary indices (1 to 4, signed) into edge references plus a sense of 1 or -1. A feature
// that already has edge references is left alone, because its e_index values are senses by then
// and must not be read as indices.
int BRIDGESRF_update_convert(FEATURE_RECORD* frec, int release) {
  (void)release;
  B* p = ParmsOf(frec);
  if (!p || Length(p, B::erefAttId) > 0) return 0;
  const double tolerance = ExpAt(p, B::tolsAttId, 0);
  OM_set_array_length(p, B::erefAttId, p->nfref);
  for (int i = 0; i < p->nfref; ++i) {
    const int old = IntAt(p, B::e_indexAttId, i);
    Vorn::FACE_REFERENCE* fref = Fref(p, i);
    if (FEATURE_RECORD* owner = fref ? FREF_ask_frec_of_fref(fref) : nullptr) {
      FEATURE_RECORD* meta = BREF_ask_meta_frec_of_bref(BREF_ask_bref_of_frec(owner));
      // A face whose owner belongs to an unsuppressed meta feature with a later time stamp than
      // this one cannot serve as its input, so the conversion stops.
      if (meta && !SUP_ask_suppress_frec(meta) && FREC_ask_time_stamp(meta) > FREC_ask_time_stamp(frec))
        return kLaterFace;
    }
    int face = 0, target = 0;
    if (fref) FREF_ask_face_on_top_target(fref, &face, &target);
    if (!face) continue;
    int n = 0;
    Vorn::KernelArray<int> edges;
    VX_FACE_ask_edges(face, &n, edges.out());
    for (int k = 0; k < n; ++k) {
      int sense = 1, index = 0;
      BRIDGESRF_ask_edge_index(static_cast<tag_t>(face), static_cast<tag_t>(edges.get()[k]), 0, tolerance, 1, &sense,
                               &index);
      // The sign of the stored value carries direction only, so the side is matched by magnitude.
      if (index != std::abs(old)) continue;
      if (Vorn::EDGE_REFERENCE* e = EREF_ask_eref_of_edge(edges.get()[k])) {
        OM_set_pointer_elem(p, B::erefAttId, i, e);
        // The stored sign is combined with the edge's own sense on that side. An old value of -3
        // matches side 3; if the edge runs with sense 1 there, -1 is stored, and with sense -1 the
        // result is 1.
        OM_set_int_elem(p, B::e_indexAttId, i, (old < 0 ? -1 : 1) * sense);
      }
      break;
    }
  }
  OM_set_array_length(p, B::continuityAttId, p->nfref);
  // Continuity follows from the stored type: type 2 gives 2 in each slot and the other types give
  // 1.
  for (int i = 0; i < p->nfref; ++i) OM_set_int_elem(p, B::continuityAttId, i, p->type == 2 ? 2 : 1);
  return 0;
}

// Connects the handlers to the parameter class. The body handler is the wrapper rather than
// CreateBody, so kernel failures reach the core as codes, and allowing conversion here goes with
// the conversion branch in bridgesrf_process_delete_links.
void BRIDGESRF_init_method(void) {
  const int c = Vorn::BRIDGESRF_feature_parmsClassId;
  FMI_set_delete(c, bridgesrf_delete);
  FMI_set_ask_parents(c, bridgesrf_ask_parents);
  FMI_set_process_delete_links(c, bridgesrf_process_delete_links);
  FMI_set_create_body(c, bridgesrf_create_body);
  FMI_set_ask_name(c, bridgesrf_ask_name);
  FMI_set_post_load(c, bridgesrf_post_load);
  FMI_set_copy(c, bridgesrf_copy);
  FMI_set_delete_with_parent(c, bridgesrf_delete_with_parent);
  FMA_set_can_be_converted(c, true);
  FMI_set_ask_exps(c, bridgesrf_ask_exps);
  FMA_set_use_new_recreate(c, false);
  FMA_set_can_remove_unused_refs(c, false);
  FMA_set_can_be_moved(c, false);
  FMA_set_can_be_instanced(c, false);
}

}  // extern "C"
