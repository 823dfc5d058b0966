// The working record of a trim curve or curve length feature: made fresh,
// filled from the stored parameters and written back into them.

#include <cstdio>
#include <cstring>
#include <string>

#include "curves/trim/trcrv_internal.h"
#include "curves/trim/trim_curves.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "featurebase/so_parents.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "instances/occ.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "vorn/TRCRV_parms.h"

using Vorn::CM_profile;
using Vorn::TRCRV_parms;

namespace {

// Moves the data of a trim or curve length feature between its stored TRCRV_parms object and the
// working record TRCRV_s. A record is initialised, filled by the read, changed by its user,
// written back and then freed; the read frees the strings already in the record, so it needs an
// initialised one. Strings and sections keep one order throughout: string to trim, bound 1, bound
// 2. Points and planes that belong to the feature carry the condemned state, by which the write
// and the delete decide what goes with it. The update wraps the write in an undo mark, because a
// write can fail after some parameters have already changed.
constexpr int kTrcrvSectionPointFlag = 0x8000;
// Vectors shorter than this have no usable direction.
constexpr double kTrcrvUnitTol = 1e-10;
constexpr const char* kTrcrvFeatureSource = "trcrv_feature";
constexpr int kTrcrvInternal = 670156;
// Taken from the record's own array, so the cut follows a change of its size.
constexpr size_t kTrcrvTextRoom = sizeof(TRCRV_s::arc_length_text);

CM_profile* TrcrvProfile(Vorn::OM::Object* o) { return Vorn::OM::ObjectAs<CM_profile>(o); }

constexpr auto TrcrvIsFaceReference = &Vorn::Trcrv::IsFaceReference;
constexpr auto TrcrvTypeOf = &Vorn::Trcrv::EntityType;

// Set by TRCRV_update_frec while it writes: the feature records the curve
// tolerance of its edge snapshots.
bool g_record_curve_tolerance = false;

// Loads one stored profile into string i of the record; a missing profile
// leaves the string empty.
int TrcrvLoadString(CMP_RT_s* rt, int i, CM_profile* profile, bool keep_state, Vorn::FEATURE_RECORD* frec) {
  // A missing profile is no error, as a feature may have one bound or none. The caller itself
  // checks the string to trim.
  if (!profile) return 0;
  // Loads into a record of one string first, so a failed load leaves string i as it was.
  CMP_RT_s one{};
  CMP_RT_init(&one, 1);
  const int code = CMP_RT_from_om(&one, keep_state, &profile, frec);
  if (code != 0) return code;
  CMP_RT_item_s& to = rt->items[i];
  // The array already held in this place is freed before the new one takes it over.
  SM_free(to.entities);
  to = one.storage;
  // Ownership of the entity array has passed to the large record. Resetting the small one leaves a
  // single owner.
  one.storage = CMP_RT_item_s{0, nullptr, 1, 0};
  return 0;
}

// The length expression's text as name=formula, cut to the record's room.
void TrcrvLengthText(Vorn::OM::Object* exp, char out[kTrcrvTextRoom]) {
  // This text stands when there is no expression or it is no longer valid, and it matches the text
  // of a fresh record.
  std::snprintf(out, kTrcrvTextRoom, "0.0");
  auto* e = static_cast<EXP_expression_t*>(exp);
  if (!e || !EXP_is_exp_valid(e)) return;
  const char* name = EXP_ask_name_of_exp(e);
  const char* formula = EXP_ask_exp_str_of_exp(e);
  if (!formula) return;
  // An expression named p3 with formula 25 gives p3=25; one without a name gives the formula
  // alone.
  std::string text = name && *name ? std::string(name) + "=" + formula : std::string(formula);
  // Longer text is cut to fit. The write builds its comparison text through this same function, so
  // an unchanged long expression still compares equal.
  std::snprintf(out, kTrcrvTextRoom, "%s", text.c_str());
}

// The stored profile of the trimmed output curves, for reading the string to
// trim from them; the caller deletes it.
CM_profile* TrimCurveProfile(TRCRV_parms* parms, Vorn::FEATURE_RECORD* frec) {
  const int n = OM_vask_array_length(parms, TRCRV_parms::trim_output_stringAttId);
  CMP_RT_s one{};
  CMP_RT_init(&one, 1);
  tag_t* tags = n > 0 ? static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n)) : nullptr;
  // Null entries are squeezed out: with five stored tags of which two are null, k ends at 3.
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (const tag_t t = OM_ask_tag_elem(parms, TRCRV_parms::trim_output_stringAttId, i)) tags[k++] = t;
  CMP_RT_replace_rm_entities(&one, 0, k, tags, frec);
  SM_free(tags);
  CM_profile* made = nullptr;
  // A failure is answered with null, which the read then reports as a missing profile.
  if (CMP_RT_to_om(&one, nullptr, frec, &made) != 0) made = nullptr;
  CMP_RT_free(&one);
  return made;
}

// The time stamp of the feature that made a bound object, or -1 when none
// is known.
int TrcrvStampOfMaker(tag_t object) {
  // Tries the most direct source first: the face reference's own feature, or else the display
  // entity, then the modelling entity, then the feature at the end of a smart point.
  Vorn::FEATURE_RECORD* maker = nullptr;
  if (TrcrvIsFaceReference(object)) {
    auto* fref = Vorn::OM::TagAs<Vorn::FACE_REFERENCE>(object);
    maker = FREF_ask_frec_of_fref(fref);
  } else {
    maker = MOD_UI_ask_frec_of_disp_entity(object);
    if (!maker) maker = MODL_ask_feature_of_rm_entity(object);
    // A smart point hangs on its terminal feature in the work part.
    if (!maker && TrcrvTypeOf(object) == RM_type_point && SO_is_so(object))
      maker = SO_ask_terminal_frec(object, CONTEXT_ask_work_part());
  }
  return maker ? FREC_ask_time_stamp(maker) : -1;
}

// A bound object must lie in the work part and come from a feature earlier
// in the history than this one.
int TrcrvCheckBound(tag_t* object, Vorn::FEATURE_RECORD* frec, int stamp, int not_in_part, int later) {
  if (!*object) return 0;
  // The prototype replaces the occurrence in the caller's record too, so it is the prototype that
  // gets stored.
  if (OCC_is_occurrence(*object)) *object = OCC_ask_prototype_of_occ(*object);
  // Face references are taken as belonging to the work part and go on to the history test.
  const tag_t part = TrcrvIsFaceReference(*object) ? CONTEXT_ask_work_part() : PART_ask_part_of_object(*object);
  if (part != CONTEXT_ask_work_part()) return not_in_part;
  // Without a feature or a time stamp there is no place in the history to compare with.
  if (!frec || stamp <= 0) return 0;
  const int maker = TrcrvStampOfMaker(*object);
  // An equal stamp is refused too, which covers an object this feature made itself. For stamp 12,
  // makers 12 and 15 are refused, 11 passes, and an unknown maker (-1) passes.
  if (maker > 0 && maker >= stamp) return later;
  return 0;
}

// Stores the new profile of a string in place of the old one.
void TrcrvStoreProfile(TRCRV_parms* p, Vorn::OM::AttributeId attribute, CM_profile* made, Vorn::FEATURE_RECORD* frec) {
  CM_profile* old = TrcrvProfile(OM_ask_pointer(p, attribute));
  // Storing the same profile again must not delete it.
  if (old == made) return;
  if (old) {
    // The links are detached while the profile still exists, then the attribute is cleared, and
    // only then is the profile deleted. In another order the parameters would point at a deleted
    // object for a while.
    if (frec) CMP_fix_up_links(CMP_link_detach, frec, old);
    Vorn::OM::SetReferencedSubObject(p, attribute, nullptr);
    CMP_delete_profile(1, frec, old);
  }
  // A null profile simply leaves the attribute empty, which is how a string that has become empty
  // disappears.
  Vorn::OM::SetReferencedSubObject(p, attribute, made);
  if (made && frec) CMP_fix_up_links(CMP_link_attach, frec, made);
}

// A help point: the stored point moved to the record's coordinates, or a
// new condemned point; a clear flag stores none.
int TrcrvWriteHelpPoint(TRCRV_parms* p, Vorn::OM::AttributeId attribute, bool set, const double point[3]) {
  const tag_t stored = OM_ask_tag(p, attribute);
  if (!set) {
    OM_set_tag(p, attribute, 0);
    return 0;
  }
  // Moving the stored point keeps its tag, so whatever refers to it stays connected.
  if (stored && TrcrvTypeOf(stored) == RM_type_point) return ES_edit_point(stored, point);
  tag_t made = 0;
  if (const int code = ES_create_point_condemned(point, &made)) return code;
  OM_set_tag(p, attribute, made);
  return 0;
}

}  // namespace

extern "C" {

// Frees nothing: a record that already holds strings must go through TRCRV_free_trcrv_appl_data
// first, or its arrays are lost.
void TRCRV_init_trcrv_appl_data(TRCRV_s* record) {
  if (!record) return;
  *record = TRCRV_s{};
  TRCRV_init_strings(&record->rt);
  std::snprintf(record->arc_length_text, kTrcrvTextRoom, "0.0");
  record->distance_tol = srfc1[0];
  record->angle_tol = srfc1[1];
}

// Afterwards the record is blank, without its feature pointer and tolerances, and must be
// initialised before it is read into again.
void TRCRV_free_trcrv_appl_data(TRCRV_s* record) {
  if (!record) return;
  TRCRV_free_strings(&record->rt);
  SM_free(record->result_curves);
  *record = TRCRV_s{};
}

// Fills the record from stored parameters. With from_output the string to trim comes from the
// trimmed output curves, while both bounds still come from their stored profiles.
int TRCRV_read_parms(TRCRV_parms* p, bool keep_state, TRCRV_s* r, bool from_output) {
  if (!p || !r) return TRCRV_ERR_no_string;
  const int version = r->frec ? FREC_ask_frec_version(r->frec) : 0;
  TRCRV_free_strings(&r->rt);
  TRCRV_init_strings(&r->rt);
  // The tolerances are held twice, in the record and in its strings, and the write uses both
  // places, so they are set together.
  r->distance_tol = r->rt.tolerances[0] = p->distance_tol;
  r->angle_tol = r->rt.tolerances[1] = p->angle_tol;

  CM_profile* to_trim = TrcrvProfile(p->string_to_trim);
  CM_profile* temporary = from_output ? TrimCurveProfile(p, r->frec) : nullptr;
  if (from_output) to_trim = temporary;
  // Unlike the bounds, the string to trim must exist.
  int code = to_trim ? TrcrvLoadString(&r->rt, 0, to_trim, keep_state, r->frec) : CMP_ERR_no_profile;
  // The temporary profile goes whether or not the load worked, since the strings now hold their
  // own entity list.
  if (temporary) CMP_delete_profile(1, r->frec, temporary);
  if (code == 0) code = TrcrvLoadString(&r->rt, 1, TrcrvProfile(p->bound1_string), keep_state, r->frec);
  if (code == 0) code = TrcrvLoadString(&r->rt, 2, TrcrvProfile(p->bound2_string), keep_state, r->frec);
  // A failure in one string empties all three, so no half-read set of strings remains.
  if (code != 0) {
    CMP_RT_free(&r->rt);
    return code;
  }

  // Sections come from the loaded strings. A section stored separately for a bound wins, because a
  // bound given as a point has no string to carry it.
  for (int i = 0; i < TRCRV_STRING_COUNT; ++i) r->section[i] = r->rt.items[i].section;
  if (p->bound1_section) r->section[1] = p->bound1_section;
  if (p->bound2_section) r->section[2] = p->bound2_section;
  CMP_RT_set_direction(&r->rt, TRCRV_STRING_to_trim, 1);

  // Strings and single objects count alike: one bound string and one bound plane make two. The
  // count is needed below to split the stored type into its regions.
  int bounds = (p->bound1_string ? 1 : 0) + (p->bound2_string ? 1 : 0);
  const struct {
    tag_t stored;
    tag_t* object;
    unsigned char* point_owned;
    unsigned char* plane_owned;
    double* point;
    tag_t section;
  } objects[2] = {{p->bound1_object, &r->bound1_object, &r->bound1_point_owned, &r->bound1_plane_owned,
                   r->bound1_point, r->section[1]},
                  {p->bound2_object, &r->bound2_object, &r->bound2_point_owned, &r->bound2_plane_owned,
                   r->bound2_point, r->section[2]}};
  // One loop serves both bounds; the table holds addresses inside the record, so results land
  // there directly.
  for (const auto& b : objects) {
    *b.object = b.stored;
    *b.point_owned = *b.plane_owned = 0;
    if (!b.stored) continue;
    ++bounds;
    // A face reference counts as a bound but has no point or plane to own.
    if (TrcrvIsFaceReference(b.stored)) continue;
    const int type = TrcrvTypeOf(b.stored);
    if (type == RM_type_point) {
      // A point belongs to the feature when it is condemned or, under the version flag, when it
      // came from a section. The second case is needed because the write leaves such a point
      // uncondemned.
      if (RM_ask_condemned_state(b.stored) || ((version & kTrcrvSectionPointFlag) && b.section))
        *b.point_owned = 1;
      ES_ask_coordinates_of_point(b.stored, b.point);
    } else if (type == RM_type_plane && RM_ask_condemned_state(b.stored)) {
      *b.plane_owned = 1;
    }
  }

  // The flag is set only if a point is stored and its coordinates can be read.
  r->has_bound1_help_point = p->bound1_int_point && ES_ask_coordinates_of_point(p->bound1_int_point,
                                                                                  r->bound1_help_point) == 0;
  r->has_bound2_help_point = p->bound2_int_point && ES_ask_coordinates_of_point(p->bound2_int_point,
                                                                                  r->bound2_help_point) == 0;
  r->extension = p->string_ext;
  // One stored type number stands for length mode and both regions; TRCRV_type_of_regions packs
  // them again on writing.
  TRCRV_ask_type_regions(p->type, bounds, &r->length_mode, &r->extend_region, &r->trim_region);
  TrcrvLengthText(p->arc_length, r->arc_length_text);
  r->bound_trim = p->bound_trim ? 1 : 0;
  r->intersection_method = p->bound_view;
  // Cleared first, so a record read earlier leaves no old direction behind.
  r->direction_kind = 0;
  r->direction_tag = 0;
  r->direction[0] = r->direction[1] = r->direction[2] = 0.0;
  if (p->bound1_direct) {
    // A stored direction comes back as an existing object, however it was first made. If it cannot
    // be read, the kind and tag stay and the vector stays zero.
    r->direction_kind = 3;
    r->direction_tag = p->bound1_direct;
    double v[3];
    if (DIRR_ask_direction(p->bound1_direct, v) == 0) Vorn::Math::unit(v, kTrcrvUnitTol, r->direction);
  }
  r->derive_region = 1;
  r->input_action = 0;
  // Each region point starts out unset, and with keep_state none is loaded. A point that cannot be
  // read stays unset as well.
  for (int i = 0; i < 3; ++i) {
    r->region_point[i] = TRCRV_region_point_t{};
    if (!keep_state && p->region_point[i] &&
        ES_ask_coordinates_of_point(p->region_point[i], r->region_point[i].point) == 0)
      r->region_point[i].set = 1;
  }
  r->curve_periodic = p->curvePeriodic ? 1 : 0;
  r->bound1_int_point_data = p->m_bound1IntPointData;
  r->bound2_int_point_data = p->m_bound2IntPointData;
  return 0;
}

// The inputs are checked and all profiles made before the first parameter changes. Later steps can
// still fail with part of the parameters written, so TRCRV_update_frec holds this call in an undo
// mark.
int TRCRV_write_parms(TRCRV_s* r, Vorn::FEATURE_PARMS* parms) {
  auto* p = dynamic_cast<TRCRV_parms*>(static_cast<Vorn::OM::Object*>(parms));
  if (!r || !p) return TRCRV_ERR_no_string;
  Vorn::FEATURE_RECORD* frec = r->frec;
  // Zero when there is no feature, which turns off the comparisons with the history.
  const int stamp = frec ? FREC_ask_time_stamp(frec) : 0;
  const int version = frec ? FREC_ask_frec_version(frec) : 0;

  // The bound objects.
  if (const int code = TrcrvCheckBound(&r->bound1_object, frec, stamp, TRCRV_ERR_bound1_not_in_part,
                                       TRCRV_ERR_bound1_later))
    return code;
  if (const int code = TrcrvCheckBound(&r->bound2_object, frec, stamp, TRCRV_ERR_bound2_not_in_part,
                                       TRCRV_ERR_bound2_later))
    return code;

  // A smart direction object must hang on an earlier feature.
  if (r->intersection_method == 1 && r->direction_kind == 3 && r->direction_tag && SO_is_so(r->direction_tag) && frec &&
      stamp > 0) {
    Vorn::FEATURE_RECORD* terminal = SO_ask_terminal_frec(r->direction_tag, CONTEXT_ask_work_part());
    // The feature itself is accepted as the terminal, since an edit may hand back the direction it
    // already owns.
    if (terminal && terminal != frec && FREC_ask_time_stamp(terminal) >= stamp) return TRCRV_ERR_direction_later;
  }

  // A string naming no object (a null or dead tag) cannot be used.
  static const int unusable[3] = {TRCRV_ERR_string_unusable, TRCRV_ERR_bound1_unusable, TRCRV_ERR_bound2_unusable};
  // All three strings are tested before any profile is made, so a refusal here leaves nothing to
  // undo. The first bad entity decides the code, by its string.
  for (int i = 0; i < TRCRV_STRING_COUNT; ++i)
    for (int k = 0; k < r->rt.items[i].num_entities; ++k)
      if (!r->rt.items[i].entities[k] || !TAG_ask_pointer_of_tag(r->rt.items[i].entities[k])) return unusable[i];

  // The three strings as profiles: a string that is empty is not stored.
  CM_profile* made[3] = {nullptr, nullptr, nullptr};
  for (int i = 0; i < TRCRV_STRING_COUNT; ++i) {
    // Empty bounds are skipped, but an empty string to trim still goes to the conversion.
    if (i > 0 && r->rt.items[i].num_entities == 0) continue;
    CMP_RT_s one{};
    CMP_RT_init(&one, 1);
    // The entity list is only borrowed for the conversion. The record remains its owner, so this
    // small record is not freed.
    one.storage = r->rt.items[i];
    one.tolerances[0] = r->rt.tolerances[0];
    one.tolerances[1] = r->rt.tolerances[1];
    CM_profile* profile = nullptr;
    const int code = CMP_RT_to_om(&one, nullptr, frec, &profile);
    // A record of one string reports its errors in the first string's thousand. For the third
    // string, i = 2, code 1003 becomes 1003 - 1000 + 3000 = 3003.
    if (code != 0) {
      // Profiles made for the earlier strings are not stored yet and would be left over, so they
      // are deleted here.
      for (CM_profile* m : made)
        if (m) CMP_delete_profile(1, frec, m);
      // The record's codes name the string by its place in it.
      return TRCRV_map_profile_code(code - 1000 + (i + 1) * 1000);
    }
    made[i] = profile;
  }
  // The old profiles are replaced once all new ones exist. A bound that is now empty passes null,
  // which removes its stored profile.
  TrcrvStoreProfile(p, TRCRV_parms::string_to_trimAttId, made[0], frec);
  TrcrvStoreProfile(p, TRCRV_parms::bound1_stringAttId, made[1], frec);
  TrcrvStoreProfile(p, TRCRV_parms::bound2_stringAttId, made[2], frec);

  // For a trim this also sets the type from the help points; the type written further down,
  // counted from the bounds themselves, replaces it.
  if (const int code = TRCRV_write_help_points(r, p)) return code;

  // Single bound objects: a point or plane the feature owned and no longer
  // uses goes; the record's own are condemned.
  const struct {
    Vorn::OM::AttributeId attribute;
    tag_t object;
    bool point_owned, plane_owned;
    tag_t section;
  } objects[2] = {{TRCRV_parms::bound1_objectAttId, r->bound1_object, r->bound1_point_owned != 0,
                   r->bound1_plane_owned != 0, r->section[1]},
                  {TRCRV_parms::bound2_objectAttId, r->bound2_object, r->bound2_point_owned != 0,
                   r->bound2_plane_owned != 0, r->section[2]}};
  for (const auto& b : objects) {
    const tag_t stored = OM_ask_tag(p, b.attribute);
    // The condemned state marks what the feature owns. An ordinary point or plane that was merely
    // selected stays in the part when the bound changes.
    if (stored && stored != b.object && !TrcrvIsFaceReference(stored) && RM_ask_condemned_state(stored)) {
      const int type = TrcrvTypeOf(stored);
      if (type == RM_type_point || type == RM_type_plane) {
        // The reference is dropped before the object is logged for deletion.
        OM_set_tag(p, b.attribute, 0);
        UPDATE_log_entity_to_delete(stored);
      }
    }
    OM_set_tag(p, b.attribute, b.object);
    // An object kept from the last write is condemned already.
    if (!b.object || RM_ask_condemned_state(b.object)) continue;
    // A point taken from a section is left uncondemned under the version flag; the read recognises
    // it by flag and section instead.
    if (b.plane_owned || (b.point_owned && !(b.section && (version & kTrcrvSectionPointFlag))))
      RM_condemn_entity_quick(b.object);
  }

  // Region points: the old ones go, new condemned ones stand for the record's.
  for (int i = 0; i < 3; ++i) {
    // Region points are made anew on each write rather than moved, so every stored one is removed
    // first, including those in places the record no longer sets.
    const tag_t stored = p->region_point[i];
    if (stored) {
      OM_set_tag_elem(p, TRCRV_parms::region_pointAttId, i, 0);
      UPDATE_log_entity_to_delete(stored);
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (!r->region_point[i].set) continue;
    tag_t made_point = 0;
    if (const int code = ES_create_point_condemned(r->region_point[i].point, &made_point)) return code;
    // The index is kept, so unset places stay null: with points 0 and 2 set, entry 1 remains
    // empty.
    OM_set_tag_elem(p, TRCRV_parms::region_pointAttId, i, made_point);
  }

  // Counted from what has just been stored, not from what the feature had before. A bound string
  // plus a bound object give 2.
  const int bounds = (made[1] ? 1 : 0) + (made[2] ? 1 : 0) + (r->bound1_object ? 1 : 0) + (r->bound2_object ? 1 : 0);
  OM_set_int(p, TRCRV_parms::string_extAttId, r->extension);
  OM_set_int(p, TRCRV_parms::typeAttId,
             TRCRV_type_of_regions(r->length_mode, bounds, r->extend_region, r->trim_region));

  // The length expression: edited when its text changed since it was read
  // (a text cut to the record's room is never written back), made when
  // missing; a trim holds none.
  if (r->length_mode != 0) {
    auto* exp = static_cast<EXP_expression_t*>(p->arc_length);
    if (exp) {
      char current[kTrcrvTextRoom];
      TrcrvLengthText(exp, current);
      // Comparing first avoids editing an expression whose text is the same.
      if (std::strcmp(current, r->arc_length_text) != 0) {
        Vorn::PoolArray<char> name, rhs;
        if (const int code = EXP_dissect_assignment(r->arc_length_text, name.out(), rhs.out())) return code;
        // Only the right-hand side is written; a different name in the text does not rename the
        // expression.
        if (const int code = EXP_edit_exp(CONTEXT_ask_work_part(), exp, rhs.get())) return code;
      }
    } else {
      EXP_expression_t* made_exp = nullptr;
      Vorn::PoolArray<char> name, rhs;
      if (const int code = EXP_dissect_assignment(r->arc_length_text, name.out(), rhs.out())) return code;
      // The name from the text is not used here either.
      if (const int code = EXP_create_system_exp(CONTEXT_ask_work_part(), rhs.get(), &made_exp)) return code;
      OM_set_pointer(p, TRCRV_parms::arc_lengthAttId, made_exp);
    }
  } else if (auto* exp = static_cast<EXP_expression_t*>(p->arc_length)) {
    // Changing from a length to a trim drops the expression; the pointer is cleared before the
    // expression is deleted.
    OM_set_pointer(p, TRCRV_parms::arc_lengthAttId, nullptr);
    EXP_delete_exp(exp);
  }

  OM_set_logical(p, TRCRV_parms::bound_trimAttId, r->bound_trim != 0);
  OM_set_int(p, TRCRV_parms::bound_viewAttId, r->intersection_method);
  OM_set_tag(p, TRCRV_parms::bound2_directAttId, 0);
  const tag_t old_direction = p->bound1_direct;
  const tag_t owner = frec ? CM_ask_eid_of_object(frec) : 0;
  tag_t direction = 0;
  // With any other intersection method the direction stays null, and the stored one is logged for
  // deletion below.
  if (r->intersection_method == 1) {
    // Kind 1 builds a direction from the vector, kind 2 from a line or axis object, and kind 3
    // takes an existing direction object as it is.
    if (r->direction_kind == 1) {
      const double origin[3] = {0, 0, 0};
      direction = DIRR_create_doubles(owner, 1, origin, r->direction);
    } else if (r->direction_kind == 2) {
      Vorn::FEATURE_RECORD* axis = r->direction_tag ? MODL_ask_feature_of_rm_entity(r->direction_tag) : nullptr;
      // An axis made by this feature or a later one would make the feature depend on its own
      // result.
      if (frec && axis && stamp > 0 && FREC_ask_time_stamp(axis) >= stamp) return TRCRV_ERR_direction_later;
      direction = DIRR_create_line(owner, 1, r->direction_tag, false);
    } else if (r->direction_kind == 3) {
      direction = r->direction_tag;
    }
  }
  // Only a direction built in this call may give its definition to the old one. One that was
  // handed in has to be referenced itself.
  const bool made_here = r->intersection_method == 1 && (r->direction_kind == 1 || r->direction_kind == 2);
  // A direction made here hands its definition to the stored one, which
  // keeps its tag; any other change logs the old one for deletion.
  if (!old_direction || !direction || old_direction == direction) {
    // When old and new are the same object it must not be logged, or the direction in use would be
    // deleted.
    if (old_direction && old_direction != direction) UPDATE_log_entity_to_delete(old_direction);
    OM_set_tag(p, TRCRV_parms::bound1_directAttId, direction);
  } else if (made_here && SO_is_so(direction) && SO_is_so(old_direction) &&
             SO_replace_parms(old_direction, direction) == 0) {
    // The stored tag is written back, so anything attached to the old direction sees the new
    // definition.
    OM_set_tag(p, TRCRV_parms::bound1_directAttId, old_direction);
  } else {
    UPDATE_log_entity_to_delete(old_direction);
    OM_set_tag(p, TRCRV_parms::bound1_directAttId, direction);
  }

  OM_set_real(p, TRCRV_parms::distance_tolAttId, r->distance_tol);
  OM_set_real(p, TRCRV_parms::angle_tolAttId, r->angle_tol);
  // The section is kept just for a bound point the feature owns. In other cases zero is stored, so
  // a former section does not return at the next read.
  OM_set_tag(p, TRCRV_parms::bound1_sectionAttId, r->bound1_point_owned && r->bound1_object ? r->section[1] : 0);
  OM_set_tag(p, TRCRV_parms::bound2_sectionAttId, r->bound2_point_owned && r->bound2_object ? r->section[2] : 0);

  // An edit records the curve tolerance of the feature's edge snapshots.
  if (g_record_curve_tolerance && frec) {
    OM_set_real(frec, Vorn::FEATURE_RECORD::sew_tolAttId, EREF_snapshot_ask_curve_tol(frec));
    OM_set_byte(p, TRCRV_parms::versionAttId, 50);
  }

  // A string made from a section: whether it is periodic, by its ends
  // meeting (version 2) or as its one curve's own periodicity.
  if (r->section[0]) {
    int count = 0;
    Vorn::PoolArray<tag_t> curves;
    TRCRV_ask_curves_of_section(r->section[0], &count, curves.out());
    bool periodic = false;
    if (p->version == 2) {
      periodic = count > 0 && TRCRV_is_curve_closed(curves.get(), count, r->distance_tol);
    } else if (count == 1) {
      const Vorn::CurveRecord curve(evcrvu(curves[0]));
      periodic = curve && EVC_is_curve_periodic(curve.get());
    }
    OM_set_logical(p, TRCRV_parms::curvePeriodicAttId, periodic);
  }
  return 0;
}

// Passes no feature record, and null parameters give null. The profile belongs to the caller, who
// must delete it.
CM_profile* TRCRV_create_trim_curve_profile(TRCRV_parms* p) { return p ? TrimCurveProfile(p, nullptr) : nullptr; }

// Can also be called by itself when just the help points changed. If the first point fails, the
// second and the type are not touched.
int TRCRV_write_help_points(TRCRV_s* r, TRCRV_parms* p) {
  if (!r || !p) return TRCRV_ERR_no_parms;
  if (const int code = TrcrvWriteHelpPoint(p, TRCRV_parms::bound1_int_pointAttId, r->has_bound1_help_point,
                                           r->bound1_help_point))
    return code;
  if (const int code = TrcrvWriteHelpPoint(p, TRCRV_parms::bound2_int_pointAttId, r->has_bound2_help_point,
                                           r->bound2_help_point))
    return code;
  // A trim counts its bounds by the help points it has.
  if (r->length_mode == 0)
    OM_set_int(p, TRCRV_parms::typeAttId,
               TRCRV_type_of_regions(0, (r->has_bound1_help_point ? 1 : 0) + (r->has_bound2_help_point ? 1 : 0),
                                     r->extend_region, r->trim_region));
  return 0;
}

// Settles the record's direction as a unit vector. It applies to a trim with intersection method
// 1; in other cases the record is left alone and 0 is returned.
int TRCRV_get_vectors(TRCRV_s* r) {
  if (!r || r->length_mode != 0 || r->intersection_method != 1) return 0;
  double v[3] = {0, 0, 0};
  if ((r->direction_kind == 2 || r->direction_kind == 3) && !r->direction_tag) {
    // The work view's third axis: the host shows no views, so the model z.
    v[2] = 1.0;
    // The kind changes with it, so the next write stores a plain vector instead of looking for the
    // missing object.
    r->direction_kind = 1;
  } else if (r->direction_kind == 2) {
    if (DAXIS_ask_direction(r->direction_tag, v) != 0) return TRCRV_ERR_string_unusable;
  } else if (r->direction_kind == 3) {
    if (DIRR_ask_direction(r->direction_tag, v) != 0) return TRCRV_ERR_string_unusable;
  } else if (r->direction_kind == 1) {
    for (int i = 0; i < 3; ++i) v[i] = r->direction[i];
  } else {
    // No direction was given, so it is the normal of the strings. The table gives each string its
    // own codes; the first has no differing-plane code because it sets the normal the others are
    // compared with.
    const struct {
      int not_planar, no_normal, differs;
      const char* unexpected;
    } strings[3] = {{TRCRV_ERR_string_not_planar, TRCRV_ERR_string_unusable, 0,
                     "Unexpected error getting string normal."},
                    {TRCRV_ERR_bound1_not_planar, TRCRV_ERR_bound1_unusable, TRCRV_ERR_bound1_plane,
                     "Unexpected error getting bound1 normal."},
                    {TRCRV_ERR_bound2_not_planar, TRCRV_ERR_bound2_unusable, TRCRV_ERR_bound2_plane,
                     "Unexpected error getting bound2 normal."}};
    for (int i = 0; i < TRCRV_STRING_COUNT; ++i) {
      // Empty bounds have no plane to compare.
      if (i > 0 && r->rt.items[i].num_entities <= 0) continue;
      double n[3];
      const int code = CMP_RT_planar_normal(&r->rt, i, n);
      if (code == 2) return strings[i].not_planar;
      if (code == 1) return strings[i].no_normal;
      if (code != 0) ERROR_raise(kTrcrvFeatureSource, __LINE__, kTrcrvInternal, "%s", strings[i].unexpected);
      if (i == 0) {
        for (int k = 0; k < 3; ++k) v[k] = n[k];
        continue;
      }
      // Coplanar strings may have opposite normals.
      double same = 0.0, opposite = 0.0;
      for (int k = 0; k < 3; ++k) {
        // Squared lengths of n - v and n + v; one must be near zero. With v = (0,0,1), n =
        // (0,0,-1) gives 4 and 0 and passes, while n = (0,1,0) gives 2 and 2 and is refused. The
        // limit of 1e-20 is a length of 1e-10 squared.
        same += (n[k] - v[k]) * (n[k] - v[k]);
        opposite += (n[k] + v[k]) * (n[k] + v[k]);
      }
      if (same > 1e-20 && opposite > 1e-20) return strings[i].differs;
    }
  }
  // A zero or very short vector has no direction and is refused, whichever way it was found.
  if (!Vorn::Math::unit(v, kTrcrvUnitTol, r->direction)) return TRCRV_ERR_string_unusable;
  return 0;
}

// Lists the entities of one string, from its section when it has one and otherwise from the
// record. A returned array belongs to the caller.
int TRCRV_profile_ask_rm_entities(TRCRV_s* r, int which, bool flag, int* count, tag_t** entities) {
  // Set before the checks, so an early return gives an empty list.
  if (count) *count = 0;
  if (entities) *entities = nullptr;
  if (!r || !count || which < 0 || which >= TRCRV_STRING_COUNT || !r->rt.items) return 0;
  Vorn::OM::Object* o = r->section[which] ? TAG_ask_pointer_of_tag(r->section[which]) : nullptr;
  if (!o || !OM_is_subclass(OM_ask_object_class(o), Vorn::SC_section::ThisClassId)) {
    CMP_RT_ask_rm_entities(&r->rt, which, flag, count, entities);
    return 0;
  }
  // The section's live inputs, references as the entities they stand for.
  int n = 0;
  tag_t* inputs = nullptr;
  SC_section_ask_inputs(static_cast<Vorn::SC_section*>(o), &n, &inputs);
  int live = 0;
  // Live entries are packed to the front of the same array. The write place never passes the read
  // place, so no unread input is lost.
  for (int i = 0; i < n; ++i) {
    tag_t t = inputs[i];
    Vorn::OM::Object* input = t ? TAG_ask_pointer_of_tag(t) : nullptr;
    if (input && (OM_is_subclass(OM_ask_object_class(input), Vorn::EDGE_REFERENCEClassId) ||
                  OM_is_subclass(OM_ask_object_class(input), Vorn::FACE_REFERENCEClassId)))
      t = MOD_UI_disp_entity_of_ref(t);
    if (t && TAG_ask_pointer_of_tag(t) && RM_ask_alive_state(t)) inputs[live++] = t;
  }
  // A section whose inputs are all gone is an error with its own code for each string, not an
  // empty list.
  if (live == 0) {
    SM_free(inputs);
    static const int gone[TRCRV_STRING_COUNT] = {670704, 670702, 670703};
    return gone[which];
  }
  const int held = r->rt.items[which].num_entities;
  // The section may have more inputs than the record took: with 2 held and 5 live, 2 are returned.
  // A record holding none sets no limit.
  if (held > 0 && held < live) live = held;
  *count = live;
  // The entities are optional; a caller may ask for the count alone.
  if (entities) {
    *entities = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * live));
    for (int i = 0; i < live; ++i) (*entities)[i] = inputs[i];
  }
  SM_free(inputs);
  return 0;
}

// Writes the record into the feature as one step that either succeeds or is undone.
int TRCRV_update_frec(TRCRV_s* r) {
  if (!r || !r->frec) return TRCRV_ERR_no_parms;
  Vorn::FEATURE_PARMS* parms = FREC_ask_parms(r->frec);
  if (!dynamic_cast<TRCRV_parms*>(static_cast<Vorn::OM::Object*>(parms))) return TRCRV_ERR_no_parms;
  // A failure, raised or answered, leaves the feature as it was.
  Vorn::UndoMark<UNDO_WB_invisible> mark("TRCRV_update_frec");
  // Without a mark a failed write could not be taken back, so nothing is written.
  if (!mark.is_set()) return mark.error() ? mark.error() : kTrcrvInternal;
  constexpr int kNoCurveToleranceFlag = 0x1000;
  // The flag goes back down however the write ends.
  struct CurveToleranceFlag {
    explicit CurveToleranceFlag(bool on) { g_record_curve_tolerance = on; }
    ~CurveToleranceFlag() { g_record_curve_tolerance = false; }
  } flag(!r->section[0] && !(FREC_ask_frec_version(r->frec) & kNoCurveToleranceFlag));
  // Turns a raised error into a code, so raised and returned failures both reach the test below.
  const int code = Vorn::Error::firewall(kTrcrvFeatureSource, __LINE__, [&] { return TRCRV_write_parms(r, parms); });
  // The changes stand only if the mark is kept; any other code lets them be rolled back.
  if (code == 0) mark.keep();
  return code;
}

// Empties the parameters of everything the feature refers to. Mode 1 also logs the output curves
// for deletion; in other modes they stay in the part without their links.
int TRCRV_delete_parms(Vorn::FEATURE_RECORD* frec, Vorn::FEATURE_PARMS* parms, int mode) {
  auto* p = dynamic_cast<TRCRV_parms*>(static_cast<Vorn::OM::Object*>(parms));
  if (!p) return 0;
  // The outputs lose their links to the feature.
  const Vorn::OM::AttributeId outputs[4] = {TRCRV_parms::output_stringAttId, TRCRV_parms::output_bound1AttId,
                                            TRCRV_parms::output_bound2AttId, TRCRV_parms::trim_output_stringAttId};
  for (const auto& a : outputs) {
    const int n = OM_vask_array_length(p, a);
    for (int i = 0; i < n; ++i) {
      const tag_t t = OM_ask_tag_elem(p, a, i);
      // An output may have been deleted already, so dead tags are passed over.
      if (!t || !TAG_ask_pointer_of_tag(t)) continue;
      // The link goes before the curve is logged, so a curve that is kept no longer refers to the
      // feature.
      if (es_dcurve_ask_num_links(t) > 0) es_dcurve_delete_link_rec(t);
      if (mode == 1) UPDATE_log_entity_to_delete(t);
    }
    // Emptied after the loop, as the loop still reads the tags from this array.
    OM_set_array_length(p, a, 0);
  }
  // The three profiles with their collectors.
  const Vorn::OM::AttributeId profiles[3] = {TRCRV_parms::string_to_trimAttId, TRCRV_parms::bound1_stringAttId,
                                             TRCRV_parms::bound2_stringAttId};
  for (const auto& a : profiles) {
    CM_profile* profile = TrcrvProfile(OM_ask_pointer(p, a));
    if (!profile) continue;
    // The same order as when a profile is replaced: detach, clear the attribute, delete. Here the
    // collectors go as well.
    if (frec) CMP_fix_up_links(CMP_link_detach, frec, profile);
    Vorn::OM::SetReferencedSubObject(p, a, nullptr);
    CMP_delete_profile_and_collectors(1, frec, profile);
  }
  // Bound objects: only a point or plane the feature owns goes with it.
  for (const auto& a : {TRCRV_parms::bound1_objectAttId, TRCRV_parms::bound2_objectAttId}) {
    const tag_t t = OM_ask_tag(p, a);
    OM_set_tag(p, a, 0);
    // A face reference, or an object without the condemned state, belongs elsewhere and merely
    // loses this reference.
    if (!t || TrcrvIsFaceReference(t) || !RM_ask_condemned_state(t)) continue;
    const int type = TrcrvTypeOf(t);
    if (type == RM_type_point || type == RM_type_plane) UPDATE_log_entity_to_delete(t);
  }
  for (const auto& a : {TRCRV_parms::bound1_int_pointAttId, TRCRV_parms::bound2_int_pointAttId,
                        TRCRV_parms::bound1_directAttId, TRCRV_parms::bound2_directAttId,
                        TRCRV_parms::bound1_sectionAttId, TRCRV_parms::bound2_sectionAttId}) {
    const tag_t t = OM_ask_tag(p, a);
    // Each attribute is cleared before its object is logged, so the parameters hold no tag of
    // something waiting to be deleted.
    OM_set_tag(p, a, 0);
    if (t) UPDATE_log_entity_to_delete(t);
  }
  for (int i = 0; i < 3; ++i) {
    const tag_t t = p->region_point[i];
    if (!t) continue;
    // Clears the entry by its index and leaves the array's length alone, because the three places
    // are fixed.
    OM_set_tag_elem(p, TRCRV_parms::region_pointAttId, i, 0);
    UPDATE_log_entity_to_delete(t);
  }
  return 0;
}

}  // extern "C"
