// Parameters of the datum coordinate system feature: names, component
// indices, the linked coordinate system's state and sources, the move
// between a part module and its part, and the procedural feature that
// follows the face the coordinate system lies on.

#include <algorithm>
#include <vector>

#include "datums/common/datum_class_test.h"
#include "datums/common/link_state.h"
#include "datums/datum_csys.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "docutil/px.h"
#include "featureapp/procedural_feature.h"
#include "featurebase/extract.h"
#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "shapes/csystem.h"
#include "shapes/ip.h"
#include "shapes/xform.h"
#include "visual/display.h"
#include "vorn/DATUM_CSYS_PARMS.h"
#include "vorn/SketchJA/SketchInPlaceBuilder.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn {

namespace {

using datum_class::as_kind;

// The parameter object's owner, taken as a feature record. The answer can be null, which is why
// SetHistory and ModifyParmsForPartModuleRepatriate test it before acting on it.
FEATURE_RECORD* Record(const DATUM_CSYS_PARMS* p) {
  return as_kind<FEATURE_RECORD>(OM_ask_owner(const_cast<DATUM_CSYS_PARMS*>(p)));
}

// All link flags and the update state live in the one extract_state attribute, so every reader and
// writer goes through this wrapper. The const_cast lets const callers build a word that is also
// able to write.
link_state::Word State(const DATUM_CSYS_PARMS* p) {
  return link_state::Word(const_cast<DATUM_CSYS_PARMS*>(p), DATUM_CSYS_PARMS::extract_stateAttId);
}

CSYSTEM_xform_parms* CsysParms(tag_t csys) { return as_kind<CSYSTEM_xform_parms>(SO_ask_parms(csys)); }

// A zero tag is refused before the kernel is asked, and a failing query counts as not alive, so a
// stale tag gives false rather than an error.
bool Alive(int kernel_tag) {
  logical alive = false;
  return kernel_tag && VX_ENTITY_is(kernel_tag, &alive) == 0 && alive;
}

}  // namespace

char* DATUM_CSYS_PARMS::ask_journal_class_name() { return SM_string_copy("Features.DatumCsys"); }

void DATUM_CSYS_PARMS::ask_icon(const char** icon) {
  if (icon) *icon = is_extraction() ? "linked_datumcsys" : "datumcsys";
}

// Tests the linked_csys flag itself, so a link that has become dumb keeps its linked name.
char* DATUM_CSYS_PARMS::ask_name_prefix() {
  return SM_string_copy_persistent(linked_csys ? "Linked Datum Coordinate System" : "Datum Coordinate System");
}

// A tag that matches none of the three planes gives 0, the same answer as the first plane. The
// result therefore identifies a plane only when the tag is already known to be one of them.
int DATUM_CSYS_PARMS::ask_index_of_datum_plane(tag_t tag) {
  for (int i = 0; i < 3; ++i)
    if (plane[i] == tag) return i;
  return 0;
}

// As for planes, 0 means either the first axis or no match.
int DATUM_CSYS_PARMS::ask_index_of_datum_axis(tag_t tag) {
  for (int i = 0; i < 3; ++i)
    if (axis[i] == tag) return i;
  return 0;
}

// Valid indices are 0 to 2. Both range checks come before the array read, so -1 and 3 raise their
// own errors.
tag_t DATUM_CSYS_PARMS::GetPlane(int index) {
  if (index < 0) ERROR_raise("datum_csys_parms_definitions", __LINE__, DATUM_CSYS_ERR_negative_index,
                             "Index (%d) cannot be negative", index);
  if (index > 2)
    ERROR_raise("datum_csys_parms_definitions", __LINE__, DATUM_CSYS_ERR_index_too_large, "Index (%d) too large", index);
  return plane[index];
}

tag_t DATUM_CSYS_PARMS::GetAxis(int index) {
  if (index < 0) ERROR_raise("datum_csys_parms_definitions", __LINE__, DATUM_CSYS_ERR_negative_index,
                             "Index (%d) cannot be negative", index);
  if (index > 2)
    ERROR_raise("datum_csys_parms_definitions", __LINE__, DATUM_CSYS_ERR_index_too_large, "Index (%d) too large", index);
  return axis[index];
}

tag_t DATUM_CSYS_PARMS::GetCsys() const { return csys; }
tag_t DATUM_CSYS_PARMS::GetOrigin() const { return origin; }
// Null means no cache has been stored yet; FillCachedTethraLinkData uses that to choose between
// creating and updating.
ModlUtils::CachedTethraLinkData* DATUM_CSYS_PARMS::GetCachedTethraLinkData() const {
  return as_kind<ModlUtils::CachedTethraLinkData>(broken_link_data);
}

// A null record counts as browseable, because references are counted only for a real record.
bool DATUM_CSYS_PARMS::IsBrowseable(FEATURE_RECORD* record, int) {
  // The internal coordinate system of an in-place sketch being made is not shown.
  return !(record && OM_count_referencing_top_objects(record, SketchJA::SketchInPlaceBuilder::ThisClassId) > 0);
}

bool DATUM_CSYS_PARMS::CanFeatureBeEdited() { return true; }

// A link made from a part module is protected from deletion while it is live. Once it is dumb, or
// was never linked, the base class decides.
bool DATUM_CSYS_PARMS::CanFeatureBeDeleted() {
  if (m_isFromPartModule && linked_csys && !is_extract_dumb()) return false;
  return FEATURE_PARMS::CanFeatureBeDeleted();
}

// The list passed in is not used: the feature is turned into a fixed datum, and the answer is true
// even when no record owns these parameters.
bool DATUM_CSYS_PARMS::SetHistory(std::vector<tag_t> const&) {
  if (FEATURE_RECORD* record = Record(this)) DATUM_convert_to_fixed_datum(record);
  return true;
}

// --- link state ----------------------------------------------------------

bool DATUM_CSYS_PARMS::is_extraction() { return linked_csys; }
bool DATUM_CSYS_PARMS::GetLinkedCsys() { return linked_csys; }
bool DATUM_CSYS_PARMS::is_link_invalid() { return State(this).has(DATUM_EXTRACT_INVALID); }
bool DATUM_CSYS_PARMS::is_link_dormant() { return State(this).has(DATUM_EXTRACT_DORMANT); }
bool DATUM_CSYS_PARMS::IsIpTethraLinkOnTheFly() { return State(this).has(DATUM_EXTRACT_ON_THE_FLY); }
void DATUM_CSYS_PARMS::set_link_dormant(bool dormant) { State(this).set(DATUM_EXTRACT_DORMANT, dormant); }
void DATUM_CSYS_PARMS::SetIpTethraLinkOnTheFly(bool on) { State(this).set(DATUM_EXTRACT_ON_THE_FLY, on); }

// On a dumb link the flag is neither set nor cleared; it keeps the value it had when the link
// became dumb.
void DATUM_CSYS_PARMS::set_link_invalid(bool invalid) {
  if (!is_extract_dumb()) State(this).set(DATUM_EXTRACT_INVALID, invalid);
}

// The flag is stored in the negative, so a coordinate system whose bit was never set reads as
// legacy.
bool DATUM_CSYS_PARMS::is_link_legacy_for_update() { return !State(this).has(DATUM_EXTRACT_NOT_LEGACY); }
void DATUM_CSYS_PARMS::make_link_not_legacy_for_update() { State(this).set(DATUM_EXTRACT_NOT_LEGACY, true); }

// The second argument says whether the link is dumb or invalid. The setter below passes the same
// condition, so both treat the stored state alike.
int DATUM_CSYS_PARMS::get_link_update_state() { return State(this).update_state(is_extract_dumb() || is_link_invalid()); }

void DATUM_CSYS_PARMS::set_link_update_state(int state) {
  State(this).set_update_state(state, is_extract_dumb() || is_link_invalid());
}

void DATUM_CSYS_PARMS::on_reference_of_assembly_context_being_deleted(void*) {
  OM_set_logical(this, xform_reference_deletedAttId, true);
}
// One flag serves the whole feature, so the answer is the same whichever object is asked about.
bool DATUM_CSYS_PARMS::was_reference_of_assembly_context_deleted_for_object(tag_t) { return xform_reference_deleted; }
void DATUM_CSYS_PARMS::SetXformReferenceDeleted(bool deleted) {
  OM_set_logical(this, xform_reference_deletedAttId, deleted);
}
bool DATUM_CSYS_PARMS::GetXformReferenceDeleted() { return xform_reference_deleted; }

void DATUM_CSYS_PARMS::acknowledge_extract_is_dumb() { OM_set_logical(this, out_of_date_notifiedAttId, true); }
bool DATUM_CSYS_PARMS::is_extract_acknowledged_dumb() { return out_of_date_notified; }

// Walks the chain from the coordinate system to its parameters to its transform, and reports dumb
// at the first broken step. A missing coordinate system or wrong kind of parameters also counts as
// dumb, with a note only when the checking level is above 0.
bool DATUM_CSYS_PARMS::is_extract_dumb() {
  if (csys == NULL_TAG) {
    if (MACH__checking_level > 0) ERROR_note(__FILE__, __LINE__, "assertion failed: this->csys != NULL_TAG");
    return true;
  }
  // Without a link both conditions are needed: a coordinate system that is no SO but lacks the
  // dumb state is an ordinary fixed one, not dumb. For a linked one, in the next test, either
  // condition is enough.
  if (!linked_csys) return !SO_is_so(csys) && RM_ask_got_dumb_state(csys);
  if (!SO_is_so(csys) || RM_ask_got_dumb_state(csys)) return true;
  const CSYSTEM_xform_parms* parms = CsysParms(csys);
  if (!parms) {
    if (MACH__checking_level > 0)
      ERROR_note(__FILE__, __LINE__,
                 "assertion failed: OM_is_subclass(OM_ask_object_class(csys_parms), CSYSTEM_xform_parms_c)");
    return true;
  }
  const tag_t xform = parms->AskXform();
  // The coordinate system can be intact while its transform has lost its source, so the transform
  // is tested as well.
  return !xform || !SO_is_so(xform) || RM_ask_got_dumb_state(xform) || IP_is_extract_so_dumb(xform);
}

// Breaks the link for good. The cache has to be filled first, because the sources are read through
// the parameters that are deleted further down.
void DATUM_CSYS_PARMS::make_extract_dumb() {
  if (!broken_link_data) FillCachedTethraLinkData();
  if (SO_is_so(csys)) {
    const CSYSTEM_xform_parms* parms = CsysParms(csys);
    // The transform is fetched before SO_delete_parms, since afterwards there are no parameters
    // left to ask for it.
    const tag_t xform = parms ? parms->AskXform() : NULL_TAG;
    SO_delete_parms(csys);
    if (xform) UPDATE_log_entity_to_delete(xform);
    // This state is what makes is_extract_dumb answer true from now on.
    RM_set_got_dumb_state(csys, true);
  }
  // A single part has no inter-part update utilities to tell of a link whose
  // source went, and its components carry no user-attribute sources.
  FEATURE_PARMS::make_extract_dumb();
}

// Adds the coordinate system's sources to the base class's set and hands that set to the caller. A
// link without usable parameters yields the base set alone.
OM::Set* DATUM_CSYS_PARMS::ask_extract_sources() {
  OM::Set* set = FEATURE_PARMS::ask_extract_sources();
  const CSYSTEM_xform_parms* parms = linked_csys && SO_is_so(csys) ? CsysParms(csys) : nullptr;
  if (!parms) return set;
  int n = 0;
  PoolArray<tag_t> sources, xforms;
  // The two arrays run in parallel, one source and one transform for each of the n entries. Null
  // and tombstone sources are left out, so they do not reach the cached link data.
  parms->AskSources(&n, sources.out(), xforms.out());
  for (int i = 0; i < n; ++i)
    if (sources[i] && sources[i] != OM_ask_tombstone_tag()) OM_insert_into_tag_set(set, sources[i]);
  return set;
}

// The same walk as ask_extract_sources, but collecting the transform of each entry; an entry whose
// source is gone still contributes its transform.
OM::Set* DATUM_CSYS_PARMS::ask_extract_xforms() {
  OM::Set* set = FEATURE_PARMS::ask_extract_xforms();
  const CSYSTEM_xform_parms* parms = linked_csys && SO_is_so(csys) ? CsysParms(csys) : nullptr;
  if (!parms) return set;
  int n = 0;
  PoolArray<tag_t> sources, xforms;
  parms->AskSources(&n, sources.out(), xforms.out());
  for (int i = 0; i < n; ++i)
    if (xforms[i]) OM_insert_into_tag_set(set, xforms[i]);
  return set;
}

// Records what the link refers to, for use after it breaks. A dumb link that already has a cache
// is left alone, because a refill would overwrite the remembered sources with what little can
// still be read.
void DATUM_CSYS_PARMS::FillCachedTethraLinkData() {
  if (!linked_csys || (broken_link_data && is_extract_dumb())) return;
  FEATURE_RECORD* record = Record(this);
  const tag_t feature = record ? OM_ask_object_tag(record) : NULL_TAG;
  TagSetHolder sources(ask_extract_sources());
  int n = 0;
  PoolArray<tag_t> tags;
  OM_flatten_tag_set(sources.get(), &n, tags.out());
  if (ModlUtils::CachedTethraLinkData* cache = GetCachedTethraLinkData())
    cache->Update(feature, n, tags.get());
  else
    SetCachedTethraLinkData(ModlUtils::CachedTethraLinkDataFactory::Create(feature, n, tags.get()));
  // Stored while the link can still be examined; is_extract_pilo reads this bit back once the link
  // is dumb.
  State(this).set(DATUM_EXTRACT_PILO_CACHE, DATUM_CSYS_is_pilo(record));
}

// A dumb link answers from the cached bit. A live one needs every transform to be pilo: of two
// transforms, a single one that is not makes the answer false. No transforms at all also gives
// false.
bool DATUM_CSYS_PARMS::is_extract_pilo() {
  if (is_extract_dumb()) return State(this).has(DATUM_EXTRACT_PILO_CACHE);
  TagSetHolder xforms(ask_extract_xforms());
  int n = 0;
  PoolArray<tag_t> tags;
  OM_flatten_tag_set(xforms.get(), &n, tags.out());
  if (n == 0) return false;
  for (int i = 0; i < n; ++i)
    if (!XFORM_is_pilo_xform(tags[i])) return false;
  return true;
}

// --- definition ------------------------------------------------------------

tag_t DATUM_CSYS_PARMS::AskCsysXform() const {
  // Null when the coordinate system has no transform-based parameters, for example after
  // make_extract_dumb has deleted them.
  const CSYSTEM_xform_parms* parms = CsysParms(csys);
  return parms ? parms->AskXform() : NULL_TAG;
}

// Null unless the transform is defined by a point and Z and X directions; callers use that to tell
// the definitions apart. The result is typed as a plain object, so they cast it back.
OM::Object* DATUM_CSYS_PARMS::AskZxDirsParms() const {
  return as_kind<XFORM_point_zx_dirs_parms>(SO_ask_parms(AskCsysXform()));
}

OM::Object* DATUM_CSYS_PARMS::AskPlaneXaxisPointParms() const {
  return as_kind<XformPlaneXaxisPointParms>(SO_ask_parms(AskCsysXform()));
}

// Kind 1 the face the system lies on, 2 its x axis (or second direction),
// 3 its point. The Z-axis/X-axis/origin definition names its face only
// through a direction normal to a plane, which this library does not make.
tag_t DATUM_CSYS_PARMS::AskProceduralReference(int kind) const {
  // The two definitions are tried in turn. With this one, kind 1 falls through to null, so
  // AskUnder finds no face for it.
  if (const auto* zx = static_cast<const XFORM_point_two_dirs_parms*>(AskZxDirsParms())) {
    if (kind == 2) return zx->direction1;
    if (kind == 3) return zx->point;
    return NULL_TAG;
  }
  if (const auto* p = static_cast<const XformPlaneXaxisPointParms*>(AskPlaneXaxisPointParms())) {
    // The plane of this definition need not be a face. Anything else gives null, so the feature
    // then does not count as lying on a face.
    if (kind == 1) return ES_solid_is_a_face(p->GetPlane()) ? p->GetPlane() : NULL_TAG;
    if (kind == 2) return p->GetXAxis();
    if (kind == 3) return p->GetPoint();
  }
  return NULL_TAG;
}

// Without a live face beneath it, the feature loses its whole definition. With one, it stays
// attached to the face, and only its x axis and point references lose their parameters.
void DATUM_CSYS_PARMS::RemoveParameters() {
  if (AskUnder().empty()) {
    const tag_t xform = AskCsysXform();
    const tag_t system = csys;
    // The conversion replaces this parameter object; nothing of it is read after.
    DATUM_PARMS::RemoveParameters();
    // Cleared on the transform if there was one, otherwise on the coordinate system. Both tags
    // were copied above, before the conversion replaced this object.
    RM_set_got_dumb_state(xform ? xform : system, false);
    return;
  }
  for (int kind : {2, 3}) {
    const tag_t reference = AskProceduralReference(kind);
    if (reference && SO_is_so(reference)) {
      SO_delete_parms(reference);
      // make_extract_dumb sets this state after deleting parameters; here it is cleared, so the
      // reference does not read as dumb.
      RM_set_got_dumb_state(reference, false);
    }
  }
}

// --- procedural feature ------------------------------------------------------

std::vector<int> DATUM_CSYS_PARMS::AskUnder() {
  // The list holds one face or none. A face whose kernel entity has died is dropped, so callers
  // may pass the entry straight to the kernel.
  const int face = static_cast<int>(ES_solid_ask_kernvex_tag(AskProceduralReference(1)));
  return Alive(face) ? std::vector<int>{face} : std::vector<int>{};
}

// The body starts at 0, so a feature with no face under it answers 0.
int DATUM_CSYS_PARMS::AskBodyOfFrec() {
  const std::vector<int> under = AskUnder();
  int body = 0;
  if (!under.empty()) VX_FACE_ask_body(under[0], &body);
  return body;
}

// Reattaches the definition to the face now under the feature. That needs exactly one face and a
// plane, X axis and point definition; anything else goes to the general handling. A zero body
// changes nothing.
void DATUM_CSYS_PARMS::OnBodyChange(int body) {
  if (body == 0) return;
  const std::vector<int> faces = Modl::IProceduralFeature::AskVTKUnder(Record(this));
  auto* on_plane = static_cast<XformPlaneXaxisPointParms*>(AskPlaneXaxisPointParms());
  if (faces.size() != 1 || !on_plane) {
    Modl::IProceduralFeature::OnBodyChange(body);
    return;
  }
  // The definition stores document tags, so the kernel face is converted by pxlook first.
  on_plane->SetPlane(pxlook(faces[0]));
}

// Of the pieces of a split face, picks the one nearest the origin point. The original face is
// returned when there is no origin, its coordinates can't be read, the kernel point can't be made
// or no candidate can be measured.
int DATUM_CSYS_PARMS::AskUnderAfterSplit(int face, std::vector<int> candidates) {
  if (!origin) return face;
  double p[3];
  if (ES_ask_coordinates_of_point(origin, p) != 0) return face;
  double to_part = 1.0, to_kernel = 1.0;
  PART_ask_kv_scale_factors(PART_ask_part_of_object(origin), &to_part, &to_kernel);
  // The kernel measures in its own units. With a factor of 0.001, for example, a part coordinate
  // of 250 becomes 0.25.
  const VX_VECTOR_s at{p[0] * to_kernel, p[1] * to_kernel, p[2] * to_kernel};
  Vorn::ScratchEntity point;
  if (VX_POINT_create(&at, point.out()) != 0) return face;
  int answer = face;
  // Also acts as a limit: a candidate at this distance or beyond is not chosen.
  double best = 1.0e7;
  for (int candidate : candidates) {
    int result = 0;
    VX_range_r_s range{};
    // A later candidate must be nearer by more than 1e-10, so ties keep the earlier one. Distances
    // 0.5, 0.5 and 0.2 select the first, keep it, then move to the third.
    if (VX_TOPOL_range_geom(candidate, point.get(), nullptr, &result, &range) == 0 &&
        result == VX_range_result_found_c && range.distance < best - 1e-10) {
      best = range.distance;
      answer = candidate;
    }
  }
  return answer;
}

// The order matters: the references and origin move first, then the transform is evaluated from
// them, then the coordinate system from the transform. Evaluating earlier would use the old
// positions. The face underneath is not moved here.
void DATUM_CSYS_PARMS::TransformPF(const double matrix[16]) {
  for (int kind : {2, 3})
    if (const tag_t reference = AskProceduralReference(kind)) SO_transform(reference, matrix);
  if (origin) {
    SO_transform(origin, matrix);
    DSS_REGEN_regen_object(origin);
  }
  if (const tag_t xform = AskCsysXform()) SO_evaluate(xform);
  if (csys) {
    SO_evaluate(csys);
    DSS_REGEN_regen_object(csys);
  }
  // Planes and axes are moved directly by the same matrix; absent components are skipped.
  for (int i = 0; i < 3; ++i)
    for (const tag_t component : {plane[i], axis[i]})
      if (component) {
        SO_transform(component, matrix);
        DSS_REGEN_regen_object(component);
      }
}

// --- part modules -------------------------------------------------------------

void DATUM_CSYS_PARMS::ModifyParmsForPartModuleExpatriate(OM_tag_map*, OM_tag_map* map2, FEATURE_RECORD* record) {
  // The linked flag must be set before the cache is filled, because FillCachedTethraLinkData
  // returns at once for an unlinked system.
  OM_set_logical(this, linked_csysAttId, true);
  FillCachedTethraLinkData();
  const tag_t xform = SO_is_so(csys) ? AskCsysXform() : NULL_TAG;
  if (!xform) return;
  RM_uncondemn_entity(xform);
  // Only an offset transform holds references to remap, and that takes both the map and the
  // record; other transforms are left as they are.
  if (map2 && record)
    if (auto* offset = as_kind<XFORM_offset_xform_parms>(SO_ask_parms(xform)))
      offset->ModifyParmsForPartModuleExpatriate(map2, record);
}

// Reverses the move out: the offset is pointed back at the extract's source transform, then the
// link flag and the cache are dropped. Without an extract nothing changes.
void DATUM_CSYS_PARMS::ModifyParmsForPartModuleRepatriate(FEATURE_RECORD* extract, OM_tag_map* map) {
  if (!extract) return;
  const auto* source = as_kind<DATUM_CSYS_PARMS>(FREC_ask_parms(extract));
  const tag_t source_xform = source ? source->AskCsysXform() : NULL_TAG;
  if (auto* offset = as_kind<XFORM_offset_xform_parms>(SO_ask_parms(AskCsysXform())); offset && source_xform)
    offset->ModifyParmsForPartModuleRepatriate(source_xform, map);
  OM_set_logical(this, linked_csysAttId, false);
  // The cached object is deleted through the attribute that refers to it, so this must come before
  // that attribute is set to null.
  if (broken_link_data) OM_delete_referenced_object(this, broken_link_dataAttId);
  SetCachedTethraLinkData(nullptr);
  // The definition has changed, so the feature is queued for update.
  if (FEATURE_RECORD* record = Record(this)) UPDATE_log_object_to_be_updated(record);
}

// Transfers carry no part-module application data here: nothing to fix up.
void DATUM_CSYS_PARMS::implement_fixup_xfered_object(OM::MethodicObject*, OM::OM_xfer_data_s*) {}

void DATUM_CSYS_PARMS::implement_get_navigator_substructure(OM::Object*) {}

}  // namespace Vorn
