// Link state of linked datum planes and axes, kept on their parameter objects.

#include <cstring>

#include "datums/common/datum_class_test.h"
#include "datums/common/link_state.h"
#include "datums/datum_extract.h"
#include "datums/linked/datum_extract_common.h"
#include "datums/datum_extract_kbe.h"
#include "foundry/referenced.h"
#include "numerics/vec3.h"
#include "document/rm.h"
#include "document/part.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/extract.h"
#include "featurebase/feature_record.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "ledger/undo.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/ip.h"
#include "shapes/xform.h"
#include "vorn/DATUM_axis_extract_parms.h"
#include "vorn/DATUM_extract_parms.h"
#include "vorn/DATUM_plane_extract_parms.h"

namespace {

using Vorn::DATUM_extract_parms;

// Null parameters and a class id of 0 answer false before the object manager is asked about the
// class.
bool IsOfClass(const DATUM_extract_parms* p, int classId) {
  return p && classId != 0 && OM_is_subclass(OM_ask_object_class(p), classId);
}
// Planes and axes are tested separately because parameters can be neither. Functions that test
// both have to settle that third case, mostly by doing nothing.
bool IsPlane(const DATUM_extract_parms* p) { return IsOfClass(p, Vorn::DATUM_plane_extract_parmsClassId); }
using datum_extract::IsAxis;

// One integer attribute holds the flag bits of the link and its update state. It is read as
// unsigned so that the bit operations are well defined.
unsigned int State(const DATUM_extract_parms* p) {
  return static_cast<unsigned int>(OM_ask_int(p, DATUM_extract_parms::extract_stateAttId));
}

// Changes only the named bits and writes only if the word differs. With state 5 and bits 2,
// switching on stores 7; switching off leaves 5 and sets nothing.
void SetBits(DATUM_extract_parms* p, unsigned int bits, bool on) {
  unsigned int s = State(p);
  unsigned int n = on ? (s | bits) : (s & ~bits);
  if (n != s) OM_set_int(p, DATUM_extract_parms::extract_stateAttId, static_cast<int>(n));
}

using datum_extract::Datum;

// Takes an owner of any class, unlike OwnerRecord, which accepts only a feature record.
tag_t OwnerTag(const DATUM_extract_parms* p) {
  OM_object_t* owner = OM_ask_owner(p);
  return owner ? OM_ask_object_tag(owner) : NULL_TAG;
}

// The feature record owning the parameters; null for any other owner.
Vorn::FEATURE_RECORD* OwnerRecord(const DATUM_extract_parms* p) {
  return datum_class::as_kind<Vorn::FEATURE_RECORD>(p ? OM_ask_owner(p) : nullptr);
}

// Source and transform named by the datum's own definition.
void DefinitionData(tag_t datum, tag_t* source, tag_t* xform) {
  *source = NULL_TAG;
  *xform = NULL_TAG;
  // Without a definition, or with one that is neither a plane nor an axis extract, both results
  // stay NULL_TAG. Callers read that as having no source.
  OM_object_t* def = DATUM_extract_ask_so_parms(datum);
  if (!def) return;
  int cls = OM_ask_object_class(def);
  if (OM_is_subclass(cls, Vorn::DPLANE_extract_parmsClassId)) {
    *source = OM_ask_tag(def, Vorn::DPLANE_extract_parms::dplaneAttId);
    *xform = OM_ask_tag(def, Vorn::DPLANE_extract_parms::xformAttId);
  } else if (OM_is_subclass(cls, Vorn::DAXIS_extract_parmsClassId)) {
    *source = OM_ask_tag(def, Vorn::DAXIS_extract_parms::daxisAttId);
    *xform = OM_ask_tag(def, Vorn::DAXIS_extract_parms::xformAttId);
  }
}

// Source and transform of the link: the inter-part services first, else the
// definition of a copied plane or axis.
void LinkData(tag_t datum, tag_t* source, tag_t* xform) {
  // If the services name no source, the fallback overwrites both results. Source and transform
  // therefore come from the same place and are never mixed, even when the services returned a
  // transform alone.
  IP_ask_data_of_extract_so(datum, source, xform);
  if (*source == NULL_TAG) DefinitionData(datum, source, xform);
}

// Follows the same two steps as LinkData but drops the transform. The result is still NULL_TAG
// when neither step finds a source.
tag_t DefiningEntity(tag_t datum) {
  tag_t e = IP_ask_defining_entity_of_so(datum);
  if (e == NULL_TAG) {
    tag_t x;
    DefinitionData(datum, &e, &x);
  }
  return e;
}

using Vorn::Math::copy;


// The caller's flag decides which functions read the tag, so it must match the kind of the datum.
// For a plane the direction is its normal.
void AskStored(bool plane, tag_t datum, double origin[3], double direction[3]) {
  if (plane) {
    DPLANE_ask_point(datum, origin);
    DPLANE_ask_direction(datum, direction);
  } else {
    DAXIS_ask_point(datum, origin);
    DAXIS_ask_direction(datum, direction);
  }
}

// Smart objects are tested first and go through their own update; a plain plane or axis is
// evaluated directly. Any other tag is left alone.
void Reevaluate(tag_t datum) {
  if (SO_is_so(datum)) {
    SO_update(datum, true);
  } else if (DPLANE_is_dplane(datum)) {
    DPLANE_evaluate(datum);
  } else if (DAXIS_is_daxis(datum)) {
    DAXIS_evaluate(datum);
  }
}

// The feature core's sets of the parameters (new empty sets without them),
// asked of the base class itself.
Vorn::OM::Set* CoreSources(const DATUM_extract_parms* p) {
  // The qualified call is essential. The override in DATUM_extract_parms leads to
  // DATUM_extract_ask_extract_sources, which calls this helper, so an unqualified call would never
  // end. CoreXforms has the same constraint.
  return p ? const_cast<DATUM_extract_parms*>(p)->Vorn::FEATURE_PARMS::ask_extract_sources() : OM_create_tag_set();
}
Vorn::OM::Set* CoreXforms(const DATUM_extract_parms* p) {
  return p ? const_cast<DATUM_extract_parms*>(p)->Vorn::FEATURE_PARMS::ask_extract_xforms() : OM_create_tag_set();
}

// A moved transform to take the place of xform: it starts where xform puts
// the datum (a positioned transform is the identity in a single part) and is
// then moved by the matrix. On failure (a matrix that is no rotation times a
// positive uniform scale) nothing that stays is made and the code returns.
int MovedXform(tag_t xform, const double matrix[16], tag_t* moved) {
  *moved = NULL_TAG;
  double origin[3], x[3], y[3], scale = 1.0;
  // Fails before anything has been created, so there is nothing to clean up on this path.
  if (int code = XFORM_ask_point(xform, origin)) return code;
  XFORM_ask_x_direction(xform, x);
  XFORM_ask_y_direction(xform, y);
  XFORM_ask_scale(xform, &scale);
  // The new transform gets the same owner as the one it replaces.
  const tag_t owner = OM_ask_tag(TAG_ask_pointer_of_tag(xform), Vorn::XFORM::ownerAttId);
  const tag_t made = XFORM_create_doubles(owner, 3, origin, x, y, scale);
  if (made == NULL_TAG) return SHAPES_ERR_not_xform;
  if (int code = XFORM_transform(made, matrix)) {
    // The copy already exists when the matrix is refused, so it is logged for deletion. The caller
    // still sees NULL_TAG, because the result is assigned only after success.
    UPDATE_log_entity_to_delete(made);
    return code;
  }
  *moved = made;
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Hooks of the generated classes.

void Vorn::DATUM_extract_parms::implement_fixup_xfered_object(Vorn::OM::MethodicObject*, Vorn::OM::OM_xfer_data_s*) {
  // The parents' part names belong to the old part.
  if (OM_ask_pointer(this, ip_parent_partname_setAttId)) OM_set_pointer(this, ip_parent_partname_setAttId, nullptr);
}

void Vorn::DATUM_extract_parms::implement_post_load() {
  // Parameters owned by something other than a feature record are skipped, as the inter-part state
  // is kept per feature.
  if (Vorn::FEATURE_RECORD* owner = OwnerRecord(this)) EXTRACT_set_ip_state(owner);
}

char* Vorn::DATUM_extract_parms::ask_name_prefix() { return DATUM_extract_ask_name_prefix(this); }

char* Vorn::DATUM_extract_parms::ask_journal_class_name() { return DATUM_extract_ask_journal_class_name(); }

bool Vorn::DATUM_extract_parms::CanFeatureBeEdited() { return true; }

bool Vorn::DATUM_extract_parms::CanFeatureBeDeleted() {
  // A datum from a part module can't be deleted while its link is live. Once it is dumb, the
  // ordinary rule of DATUM_PARMS decides.
  if (m_isFromPartModule && !DATUM_extract_is_extract_dumb(this)) return false;
  return DATUM_PARMS::CanFeatureBeDeleted();
}

bool Vorn::DATUM_extract_parms::DetectIpReferences() const { return DATUM_extract_detect_ip_references(this); }

void Vorn::DATUM_extract_parms::ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds) {
  DATUM_extract_ask_kbe_attributes(this, count, tokens, kinds);
}

int Vorn::DATUM_extract_parms::ask_kbe_attribute_value(unsigned int token, Vorn::OM::Object* value) {
  return DATUM_extract_ask_kbe_attribute_value(this, token, value);
}

int Vorn::DATUM_extract_parms::set_kbe_attribute_value(unsigned int token, Vorn::OM::Object* value) {
  return DATUM_extract_set_kbe_attribute_value(this, token, value);
}

void Vorn::DATUM_extract_parms::implement_destroy() {
  OM_object_t* map = ip_parent_partname_set;
  if (!map) return;
  int mapClass = OM_ask_class_id_of_name("Vorn::OM_string_object_map");
  // The map is deleted only if its class is confirmed. If the name yields no class id, or the
  // object is of another class, the pointer and the object are both left as they are.
  if (mapClass != 0 && OM_is_subclass(OM_ask_object_class(map), mapClass)) {
    // Cleared before the deletion, so the parameters never refer to a map that is already gone.
    ip_parent_partname_set = nullptr;
    OM_delete_object(map);
  }
}

// ---------------------------------------------------------------------------

extern "C" {

// Returns the first definition found: that of the smart object, then that of a plain plane or
// axis. Null means the datum has no definition, which DATUM_extract_is_extract_dumb takes as a
// lost link.
OM_object_t* DATUM_extract_ask_so_parms(tag_t datum) {
  if (datum == NULL_TAG) return nullptr;
  if (OM_object_t* p = SO_ask_parms(datum)) return p;
  if (DPLANE_is_dplane(datum)) return DPLANE_ask_parms(datum);
  if (DAXIS_is_daxis(datum)) return DAXIS_ask_parms(datum);
  return nullptr;
}

// Tests for a definition and is wider than SO_is_so: a plain plane or axis that carries its own
// parameters also answers true.
logical DATUM_extract_is_so(tag_t datum) { return DATUM_extract_ask_so_parms(datum) != nullptr; }

logical DATUM_extract_is_link_invalid(const DATUM_extract_parms* p) { return (State(p) & DATUM_EXTRACT_INVALID) != 0; }

void DATUM_extract_set_link_invalid(DATUM_extract_parms* p, logical invalid) {
  // On a dumb link the flag can be neither set nor cleared, so it keeps the value it had when the
  // link was lost.
  if (DATUM_extract_is_extract_dumb(p)) return;
  SetBits(p, DATUM_EXTRACT_INVALID, invalid);
}

logical DATUM_extract_is_link_dormant(const DATUM_extract_parms* p) { return (State(p) & DATUM_EXTRACT_DORMANT) != 0; }

void DATUM_extract_set_link_dormant(DATUM_extract_parms* p, logical dormant) {
  SetBits(p, DATUM_EXTRACT_DORMANT, dormant);
}

int DATUM_extract_get_link_update_state(const DATUM_extract_parms* p) {
  // Dumb and invalid are merged into one flag, so the update state can't tell them apart. The
  // const_cast is there because Word takes a non-const object, also for reading.
  return link_state::Word(const_cast<DATUM_extract_parms*>(p), DATUM_extract_parms::extract_stateAttId)
      .update_state(DATUM_extract_is_extract_dumb(p) || DATUM_extract_is_link_invalid(p));
}

void DATUM_extract_set_link_update_state(DATUM_extract_parms* p, int state) {
  link_state::Word(p, DATUM_extract_parms::extract_stateAttId)
      .set_update_state(state, DATUM_extract_is_extract_dumb(p) || DATUM_extract_is_link_invalid(p));
}

logical DATUM_extract_is_link_legacy_for_update(const DATUM_extract_parms* p) {
  // The bit is stored in the negative, so a link whose state word is 0 counts as legacy until it
  // is marked otherwise.
  return (State(p) & DATUM_EXTRACT_NOT_LEGACY) == 0;
}

void DATUM_extract_make_link_not_legacy_for_update(DATUM_extract_parms* p) { SetBits(p, DATUM_EXTRACT_NOT_LEGACY, true); }

// Dumb: the link services say so, or the datum has lost its definition (a
// linked datum without one has no source left).
logical DATUM_extract_is_extract_dumb(const DATUM_extract_parms* p) {
  tag_t d = Datum(p);
  // No datum at all counts as not dumb. Functions that need a datum therefore have to test for
  // NULL_TAG on their own and can't rely on this answer.
  if (d == NULL_TAG) return false;
  if (IP_is_extract_so_dumb(d)) return true;
  if (RM_ask_got_dumb_state(d)) return true;
  return !DATUM_extract_is_so(d);
}

void DATUM_extract_acknowledge_extract_is_dumb(DATUM_extract_parms* p) { SetBits(p, DATUM_EXTRACT_ACK_DUMB, true); }

logical DATUM_extract_is_extract_acknowledged_dumb(const DATUM_extract_parms* p) {
  return (State(p) & DATUM_EXTRACT_ACK_DUMB) != 0;
}

void DATUM_extract_acknowledge_extract_inactive(DATUM_extract_parms* p) { SetBits(p, DATUM_EXTRACT_ACK_INACTIVE, true); }

logical DATUM_extract_is_extract_acknowledged_inactive(const DATUM_extract_parms* p) {
  return (State(p) & DATUM_EXTRACT_ACK_INACTIVE) != 0;
}

logical DATUM_extract_is_extract_inactive(const DATUM_extract_parms* p, int* reason) {
  int local = 0;
  // The reason is optional for the caller, but the service below is always given a valid address
  // that starts at 0.
  int* r = reason ? reason : &local;
  *r = 0;
  return IP_is_extract_so_inactive(Datum(p), r);
}

void DATUM_extract_set_ip_link_on_the_fly(DATUM_extract_parms* p, logical on) { SetBits(p, DATUM_EXTRACT_ON_THE_FLY, on); }

logical DATUM_extract_is_ip_link_on_the_fly(const DATUM_extract_parms* p) {
  return (State(p) & DATUM_EXTRACT_ON_THE_FLY) != 0;
}

logical DATUM_extract_is_extract_pilo(const DATUM_extract_parms* p) {
  // A dumb link has lost its transform, so the answer comes from the bit saved while the link was
  // live. A live link is asked directly and ignores that bit.
  if (DATUM_extract_is_extract_dumb(p)) return (State(p) & DATUM_EXTRACT_PILO_CACHE) != 0;
  tag_t d = Datum(p);
  if (!DATUM_extract_is_so(d)) return false;
  tag_t source, xform;
  LinkData(d, &source, &xform);
  return xform != NULL_TAG && XFORM_is_pilo_xform(xform);
}

Vorn::OM::Set* DATUM_extract_ask_extract_sources(const DATUM_extract_parms* p) {
  Vorn::OM::Set* set = CoreSources(p);
  tag_t d = Datum(p);
  // Only a live link adds its defining entity. For a dumb one the caller gets just what the
  // feature core supplied.
  if (!DATUM_extract_is_extract_dumb(p) && DATUM_extract_is_so(d)) OM_insert_into_tag_set(set, DefiningEntity(d));
  return set;
}

Vorn::OM::Set* DATUM_extract_ask_extract_xforms(const DATUM_extract_parms* p) {
  Vorn::OM::Set* set = CoreXforms(p);
  tag_t d = Datum(p);
  // The same condition as for the sources: a link that is dumb or has no definition contributes no
  // transform.
  if (!DATUM_extract_is_extract_dumb(p) && DATUM_extract_is_so(d)) {
    tag_t source, xform;
    LinkData(d, &source, &xform);
    OM_insert_into_tag_set(set, xform);
  }
  return set;
}

logical DATUM_extract_detect_ip_references(const DATUM_extract_parms* p) {
  // The holder takes over the set made for this call and releases it on return.
  Vorn::TagSetHolder set(DATUM_extract_ask_extract_sources(p));
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(set.get(), &n, tags.out());
  tag_t owner = OwnerTag(p);
  bool other = false;
  // Stops at the first source outside the owner's part. With three sources of which the second
  // lies elsewhere, the third is not looked at. An empty set gives false.
  for (int i = 0; i < n && !other; ++i) other = !IP_are_objects_in_same_part(tags[i], owner);
  return other;
}

logical DATUM_extract_is_extraction_within_part(const DATUM_extract_parms* p) {
  tag_t d = Datum(p);
  if (d == NULL_TAG || DATUM_extract_is_extract_dumb(p) || !DATUM_extract_is_so(d)) return false;
  // A datum with tombstone references is not counted as being within the part, whatever its
  // defining entity says.
  if (RM_has_tombstone_refs(d)) return false;
  return IP_are_objects_in_same_part(d, DefiningEntity(d));
}

char* DATUM_extract_ask_name_prefix(const DATUM_extract_parms* p) {
  // False covers more than a link to another part: a dumb datum also gives false, so a dumb axis
  // is named "Linked Datum Axis" and not "Extracted Datum Axis".
  bool within = DATUM_extract_is_extraction_within_part(p);
  const char* text;
  if (IsAxis(p)) {
    text = within ? "Extracted Datum Axis" : "Linked Datum Axis";
  } else {
    text = within ? "Extracted Datum Plane" : "Linked Datum Plane";
  }
  return SM_string_copy_persistent(text);
}

char* DATUM_extract_ask_journal_class_name(void) { return SM_string_copy("Features.TethraDatum"); }

const char* DATUM_extract_ask_kbe_class_name(const DATUM_extract_parms* p) {
  return IsAxis(p) ? "wb_extract_datum_axis" : "wb_extract_datum_plane";
}

void DATUM_extract_set_ip_parent_partnames(DATUM_extract_parms* p) {
  OM_object_t* old = OM_ask_pointer(p, DATUM_extract_parms::ip_parent_partname_setAttId);
  Vorn::PoolArray<char*> names;
  IP_ask_ip_parent_partnames(OwnerTag(p), names.out());
  // Parents all lie in this part: no names to keep.
  if (old) {
    // The attribute is cleared before the old object is deleted, so the parameters don't refer to
    // a deleted object in between.
    OM_set_pointer(p, DATUM_extract_parms::ip_parent_partname_setAttId, nullptr);
    OM_delete_object(old);
  }
}

int DATUM_extract_ask_ip_parent_partnames(const DATUM_extract_parms* p, char*** names) {
  if (names) *names = nullptr;
  (void)p;
  return 0;
}

void DATUM_extract_on_reference_of_assembly_context_being_deleted(DATUM_extract_parms* p) {
  // The flag is a separate attribute in each leaf class, so the class has to be settled before the
  // attribute is picked. For other parameters nothing is recorded, and the query below answers
  // false.
  if (IsPlane(p)) {
    OM_set_logical(p, Vorn::DATUM_plane_extract_parms::xform_reference_deletedAttId, true);
  } else if (IsAxis(p)) {
    OM_set_logical(p, Vorn::DATUM_axis_extract_parms::xform_reference_deletedAttId, true);
  }
}

logical DATUM_extract_was_reference_of_assembly_context_deleted(const DATUM_extract_parms* p) {
  if (IsPlane(p)) return OM_ask_logical(p, Vorn::DATUM_plane_extract_parms::xform_reference_deletedAttId);
  if (IsAxis(p)) return OM_ask_logical(p, Vorn::DATUM_axis_extract_parms::xform_reference_deletedAttId);
  return false;
}

// Moves a linked datum by one of three ways: a dumb datum is moved itself, an already moved
// positioned transform is changed in place, and any other transform is replaced by a moved copy. A
// return of 0 also covers the cases where there is nothing to move; other codes come from the
// transform functions.
int DATUM_extract_set_transform(DATUM_extract_parms* p, const double matrix[16]) {
  bool plane = IsPlane(p);
  if (!plane && !IsAxis(p)) return 0;
  tag_t d = Datum(p);
  if (DATUM_extract_is_extract_dumb(p)) {
    // No link to move: the entity itself moves.
    SO_transform(d, matrix);
    return 0;
  }
  tag_t xform = NULL_TAG;
  {
    // This inner block ends before any transform is changed, so the set and its flat list are
    // released first. Only the tag of the first transform is carried on.
    Vorn::TagSetHolder xforms(DATUM_extract_ask_extract_xforms(p));
    int n = 0;
    Vorn::PoolArray<tag_t> tags;
    OM_flatten_tag_set(xforms.get(), &n, tags.out());
    if (n > 0) xform = tags[0];
  }
  if (xform == NULL_TAG) return 0;
  // A plane moves only through a positioned transform. An axis has no such condition and goes on
  // with whatever transform it has.
  if (plane && !XFORM_is_pilo_xform(xform)) return 0;
  if (XFORM_is_moved_pilo(xform)) {
    if (int code = XFORM_transform(xform, matrix)) return code;
  } else {
    // The datum's own definition keeps the link's transform.
    OM_object_t* def = DATUM_extract_ask_so_parms(d);
    const int defClass = plane ? Vorn::DPLANE_extract_parmsClassId : Vorn::DAXIS_extract_parmsClassId;
    // The attribute set further down belongs to the plane or axis extract definition. A definition
    // of another class is left alone, and this is checked before a new transform is made.
    if (!datum_class::is_kind_of(def, defClass)) return 0;
    tag_t moved = NULL_TAG;
    // A failure leaves the link as it was, because the definition still names the old transform at
    // this point.
    if (int code = MovedXform(xform, matrix, &moved)) return code;
    OM_set_tag(def, plane ? Vorn::DPLANE_extract_parms::xformAttId : Vorn::DAXIS_extract_parms::xformAttId, moved);
    // The old transform is given up only after the definition has been pointed at the new one, so
    // the datum is never left naming a transform that is due for deletion.
    UPDATE_log_entity_to_delete(xform);
    xform = moved;
  }
  // Both ways of moving meet here. By now xform is the transform the datum uses, whether changed
  // in place or newly made, and it is this one that must be logged for update.
  IP_log_definition_set(d);
  UPDATE_log_entity_to_update(xform);
  return 0;
}

void DATUM_extract_get_datum_data(DATUM_extract_parms* p, double recomputed_origin[3], double stored_origin[3],
                                  double recomputed_direction[3], double stored_direction[3]) {
  const double zero[3] = {0, 0, 0};
  // All results start at zero, so parameters that are neither plane nor axis return defined and
  // equal values.
  copy(zero, recomputed_origin);
  copy(zero, stored_origin);
  copy(zero, recomputed_direction);
  copy(zero, stored_direction);
  bool plane = IsPlane(p);
  if (!plane && !IsAxis(p)) return;
  tag_t d = Datum(p);
  // Must be read before the re-evaluation, which writes its outcome into the same datum and would
  // replace the stored values.
  AskStored(plane, d, stored_origin, stored_direction);
  const char* name = plane ? "Get datum plane origin and normal" : "Get datum axis origin and normal";
  // The re-evaluation is a probe: the mark takes the part back, also when it raises.
  Vorn::UndoMark<UNDO_WB_visible> mark(name);
  if (!mark.is_set()) {
    // Without a mark the part could not be restored: report what is stored.
    copy(stored_origin, recomputed_origin);
    copy(stored_direction, recomputed_direction);
    return;
  }
  // Comes before the re-evaluation and after the mark, so that its effect is taken back as well.
  DUC_undelay_object(d);
  Reevaluate(d);
  // The results are copied into the caller's arrays while the mark is still in force. When it goes
  // out of scope the datum returns to its former state, but the copies remain.
  AskStored(plane, d, recomputed_origin, recomputed_direction);
}

// Does the comparison of the class method on plain arrays, for callers outside the class. It also
// runs the trial evaluation, so it is no cheap test.
logical DATUM_extract_is_source_datum_changed(DATUM_extract_parms* p, logical* origin_changed,
                                              logical* direction_changed) {
  double ro[3], so[3], rd[3], sd[3];
  DATUM_extract_get_datum_data(p, ro, so, rd, sd);
  // The limit is on the squared distance, so it stands for 1e-10. An origin that shifts by 3e-10
  // gives 9e-20 and is reported as changed; a shift of 5e-11 gives 2.5e-21 and is not.
  bool o = !(Vorn::Math::distance2(ro, so) <= 1e-20);
  bool d = !(Vorn::Math::distance2(rd, sd) <= 1e-20);
  if (origin_changed) *origin_changed = o;
  if (direction_changed) *direction_changed = d;
  return o || d;
}

int DATUM_extract_is_delayable(const DATUM_extract_parms* p, logical immediate) {
  // An immediate request is never delayable, whatever the links look like.
  if (immediate) return 0;
  Vorn::FEATURE_RECORD* owner = OwnerRecord(p);
  // Features without a record or without an inter-part reference can always wait. Only a feature
  // with such a reference needs the event test below, where a pending delayable update event gives
  // 0.
  if (!owner || !EXTRACT_ask_has_ip_ref(owner)) return 1;
  return IP_linked_feature_has_delayable_update_event(OwnerTag(p)) ? 0 : 1;
}

logical DATUM_extract_can_undefer(const DATUM_extract_parms* p) {
  // The delay question is put to the topmost owner and not to the parameters themselves. Null
  // parameters or a missing top object give false.
  OM_object_t* top = p ? OM_ask_top_object(const_cast<DATUM_extract_parms*>(p)) : nullptr;
  return top && DUC_should_be_delayed(OM_ask_object_tag(top)) != 0;
}

void DATUM_extract_fill_cached_link_data(DATUM_extract_parms* p) {
  // A dumb link is not cached again: its sources can no longer be found, and a refresh would
  // replace the remembered ones with an incomplete set.
  if (!p || Datum(p) == NULL_TAG || DATUM_extract_is_extract_dumb(p)) return;
  Vorn::TagSetHolder set(DATUM_extract_ask_extract_sources(p));
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(set.get(), &n, tags.out());
  auto* cache = Vorn::OM::AskPointerAs<Vorn::ModlUtils::CachedTethraLinkData>(p, DATUM_extract_parms::broken_link_dataAttId);
  // An existing cache is updated in place and stays attached. The attribute is set only for a
  // newly created one, and if creation returns null it is left unchanged.
  if (cache) {
    cache->Update(OwnerTag(p), n, tags.get());
  } else if ((cache = Vorn::ModlUtils::CachedTethraLinkDataFactory::Create(OwnerTag(p), n, tags.get()))) {
    OM_set_pointer(p, DATUM_extract_parms::broken_link_dataAttId, cache);
  }
  // Saved while the link is live, because DATUM_extract_is_extract_pilo reads this bit back once
  // the link is dumb.
  SetBits(p, DATUM_EXTRACT_PILO_CACHE, DATUM_extract_is_extract_pilo(p));
}

int DATUM_extract_ask_cached_link_sources(const DATUM_extract_parms* p, tag_t* feature, tag_t** sources) {
  // Both results are reset first, so a missing cache returns 0 with NULL_TAG and a null list.
  if (feature) *feature = NULL_TAG;
  if (sources) *sources = nullptr;
  auto* cache = p ? Vorn::OM::AskPointerAs<const Vorn::ModlUtils::CachedTethraLinkData>(p, DATUM_extract_parms::broken_link_dataAttId)
                  : nullptr;
  if (!cache) return 0;
  int n = cache->GetSourceCount();
  if (feature) *feature = cache->GetFeature();
  // The list is allocated only if it is wanted and not empty, and it then passes to the caller.
  // The count is returned either way: with two cached sources and a null sources argument the
  // result is 2 and nothing is allocated.
  if (sources && n > 0) {
    *sources = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<size_t>(n)));
    for (int i = 0; i < n; ++i) (*sources)[i] = cache->GetSource(i);
  }
  return n;
}

// The order is fixed. The sources and the positioned bit have to be saved while the definition
// exists, because its removal makes the link dumb and both can then no longer be worked out.
// Without a datum the function returns early and the feature core is not told.
void DATUM_extract_make_extract_dumb(DATUM_extract_parms* p) {
  tag_t d = Datum(p);
  if (d == NULL_TAG) return;
  // The dumb datum remembers its former sources.
  if (!OM_ask_pointer(p, DATUM_extract_parms::broken_link_dataAttId)) DATUM_extract_fill_cached_link_data(p);
  // Remember whether the link was positioned before its transform goes.
  SetBits(p, DATUM_EXTRACT_PILO_CACHE, DATUM_extract_is_extract_pilo(p));
  // Removing the definition is what cuts the link. Smart objects have their own call for it; a
  // plain plane or axis gives up the object behind its parameter attribute, and one that has none
  // is passed over.
  if (SO_is_so(d)) {
    SO_delete_parms(d);
  } else if (DPLANE_is_dplane(d) && DPLANE_ask_parms(d)) {
    OM_delete_referenced_object(TAG_ask_pointer_of_tag(d), Vorn::DPLANE::parmsAttId);
  } else if (DAXIS_is_daxis(d) && DAXIS_ask_parms(d)) {
    OM_delete_referenced_object(TAG_ask_pointer_of_tag(d), Vorn::DAXIS::parmsAttId);
  }
  // The feature core marks the feature dumb.
  p->Vorn::FEATURE_PARMS::make_extract_dumb();
}

}  // extern "C"
