// Virtual operations of the linked datum parameter classes: what the feature
// core asks a linked datum's parameters through Vorn::FEATURE_PARMS.

#include "datums/datum_extract.h"
#include "datums/datum_extract_features.h"
#include "datums/datum_extract_kbe.h"
#include "numerics/vec3.h"
#include "featurebase/extract.h"
#include "vorn/DATUM_axis_extract_parms.h"
#include "vorn/DATUM_extract_parms.h"
#include "vorn/DATUM_plane_extract_parms.h"

namespace Vorn {

namespace {

// Works for both points and vectors, as it needs only the members x, y and z.
template <class V>
void ToArray(const V& v, double out[3]) {
  out[0] = v.x, out[1] = v.y, out[2] = v.z;
}

// A null target is skipped, which is what lets callers of GetDatumData on a plane or axis leave
// out the results they don't want.
template <class V>
void FromArray(const double in[3], V* out) {
  if (out) out->x = in[0], out->y = in[1], out->z = in[2];
}

// Bridges the plain arrays of the link functions and the math types of the classes. All four
// values are computed even if the caller passes null for some, so asking for the stored origin
// alone still costs the trial re-evaluation of the datum.
void DatumData(DATUM_extract_parms* parms, Math::Point3* recomputedOrigin, Math::Point3* storedOrigin,
               Math::Vector3* recomputedDirection, Math::Vector3* storedDirection) {
  double ro[3], so[3], rd[3], sd[3];
  DATUM_extract_get_datum_data(parms, ro, so, rd, sd);
  FromArray(ro, recomputedOrigin);
  FromArray(so, storedOrigin);
  FromArray(rd, recomputedDirection);
  FromArray(sd, storedDirection);
}

}  // namespace

// This stays true after the link has become dumb; is_extract_dumb tells the two states apart.
bool DATUM_extract_parms::is_extraction() { return true; }

// Dumb when the link services say so, the datum lost its definition, or the
// feature core made the feature dumb.
bool DATUM_extract_parms::is_extract_dumb() {
  // The feature core is asked only when the link function says no. DATUM_extract_is_extract_dumb
  // does not look at the core's answer, so code that calls it directly can get false where this
  // method gives true.
  return DATUM_extract_is_extract_dumb(this) || FEATURE_PARMS::is_extract_dumb();
}

// The function called here ends with the base class's own make_extract_dumb, so this override must
// not call the base a second time.
void DATUM_extract_parms::make_extract_dumb() { DATUM_extract_make_extract_dumb(this); }
// The base class's sources are already in the returned set: the function starts from the core's
// set and adds the defining entity of a live link to it. The transforms below work the same way.
OM::Set* DATUM_extract_parms::ask_extract_sources() { return DATUM_extract_ask_extract_sources(this); }
OM::Set* DATUM_extract_parms::ask_extract_xforms() { return DATUM_extract_ask_extract_xforms(this); }
bool DATUM_extract_parms::is_link_invalid() { return DATUM_extract_is_link_invalid(this); }
// Has no effect once the link is dumb, whichever value is passed. The dormant setter below has no
// such guard.
void DATUM_extract_parms::set_link_invalid(bool invalid) { DATUM_extract_set_link_invalid(this, invalid); }
bool DATUM_extract_parms::is_link_dormant() { return DATUM_extract_is_link_dormant(this); }
void DATUM_extract_parms::set_link_dormant(bool dormant) { DATUM_extract_set_link_dormant(this, dormant); }
int DATUM_extract_parms::get_link_update_state() { return DATUM_extract_get_link_update_state(this); }
// The update state shares one attribute with the flag bits of the link, so it has to be changed
// through this path and not by writing the attribute as a whole.
void DATUM_extract_parms::set_link_update_state(int state) { DATUM_extract_set_link_update_state(this, state); }
bool DATUM_extract_parms::is_link_legacy_for_update() { return DATUM_extract_is_link_legacy_for_update(this); }
void DATUM_extract_parms::make_link_not_legacy_for_update() { DATUM_extract_make_link_not_legacy_for_update(this); }
void DATUM_extract_parms::acknowledge_extract_is_dumb() { DATUM_extract_acknowledge_extract_is_dumb(this); }
bool DATUM_extract_parms::is_extract_acknowledged_dumb() { return DATUM_extract_is_extract_acknowledged_dumb(this); }
// A null reason is allowed, as the function behind this method then uses a local variable.
bool DATUM_extract_parms::is_extract_inactive(int* reason) { return DATUM_extract_is_extract_inactive(this, reason); }
void DATUM_extract_parms::acknowledge_extract_inactive() { DATUM_extract_acknowledge_extract_inactive(this); }
bool DATUM_extract_parms::is_extract_acknowledged_inactive() {
  return DATUM_extract_is_extract_acknowledged_inactive(this);
}
void DATUM_extract_parms::SetIpTethraLinkOnTheFly(bool on) { DATUM_extract_set_ip_link_on_the_fly(this, on); }
bool DATUM_extract_parms::IsIpTethraLinkOnTheFly() { return DATUM_extract_is_ip_link_on_the_fly(this); }

bool DATUM_extract_parms::detect_broken_link(OM::Set* deleted, OM::Set* broken) {
  return DATUM_extract_detect_broken_link(this, deleted, broken);
}

// Turns the 0 or 1 of the link function into the enumerator the feature core expects. An immediate
// request yields 0 and so UpdateDelayedResult_NotDelayable.
UpdateDelayedResult DATUM_extract_parms::is_delayable(bool immediate) {
  return DATUM_extract_is_delayable(this, immediate) ? UpdateDelayedResult_Delayable
                                                     : UpdateDelayedResult_NotDelayable;
}

bool DATUM_extract_parms::can_undefer() { return DATUM_extract_can_undefer(this); }
void DATUM_extract_parms::set_ip_parent_partnames() { DATUM_extract_set_ip_parent_partnames(this); }
int DATUM_extract_parms::ask_ip_parent_partnames(char*** names) {
  return DATUM_extract_ask_ip_parent_partnames(this, names);
}

// Parts have no revisions here: a stub resolves by the object manager's
// default rule, whether or not the link's transform places it in an
// assembly context.
StubResolveRule DATUM_extract_parms::ask_stubref_resolve_rule(const OM::AttributeId& attribute, int index,
                                                              Stub* stub) {
  return FEATURE_PARMS::ask_stubref_resolve_rule(attribute, index, stub);
}

OM::UpdateResult DATUM_extract_parms::unsuppress(int reason) {
  // The link's part runs before the core's, and the caller receives the core's result.
  DATUM_extract_unsuppress(this);
  return FEATURE_PARMS::unsuppress(reason);
}

bool DATUM_extract_parms::is_extract_pilo() { return DATUM_extract_is_extract_pilo(this); }

// The link of the base class has no transform to move.
int DATUM_extract_parms::set_transform(const double*) { return 0; }

// Has to run while the link is still live. For a dumb link it returns without touching the cache,
// which keeps the sources recorded earlier.
void DATUM_extract_parms::FillCachedTethraLinkData() { DATUM_extract_fill_cached_link_data(this); }

// The base class has no datum geometry to compare, so it reports zeros for each result asked for.
// Original and recomputed values are then equal, and IsSourceDatumChanged answers false for it.
// The plane and axis classes replace this with real data.
void DATUM_extract_parms::GetDatumData(Math::Point3* recomputedOrigin, Math::Point3* storedOrigin,
                                       Math::Vector3* recomputedDirection, Math::Vector3* storedDirection) {
  if (recomputedOrigin) *recomputedOrigin = {};
  if (storedOrigin) *storedOrigin = {};
  if (recomputedDirection) *recomputedDirection = {};
  if (storedDirection) *storedDirection = {};
}

// Compares the datum as stored with the datum as it comes out of a fresh evaluation. Point and
// vector values go through arrays because distance2 takes those.
bool DATUM_extract_parms::IsSourceDatumChanged(bool* originChanged, bool* directionChanged) {
  Math::Point3 ro, so;
  Math::Vector3 rd, sd;
  GetDatumData(&ro, &so, &rd, &sd);
  double a[3], b[3], c[3], d[3];
  ToArray(ro, a);
  ToArray(so, b);
  ToArray(rd, c);
  ToArray(sd, d);
  // The limit applies to the squared distance, so 1e-20 means a distance of 1e-10. A shift of 1e-9
  // gives 1e-18 and counts as changed, while 1e-11 gives 1e-22 and does not. Writing it as "not
  // less or equal" makes a NaN coordinate count as changed, since a comparison with NaN is false.
  const bool origin = !(Vorn::Math::distance2(a, b) <= 1e-20);
  const bool direction = !(Vorn::Math::distance2(c, d) <= 1e-20);
  // Both tests have been made by now, so the two flags are filled in independently and a caller
  // can tell a shifted origin from a turned direction. Either pointer may be null.
  if (originChanged) *originChanged = origin;
  if (directionChanged) *directionChanged = direction;
  return origin || direction;
}

tag_t DATUM_extract_parms::GetDatum() const { return datum; }

// The attribute is held as a general object and cast here without a class check. That relies on
// the link functions storing only CachedTethraLinkData in it. A null attribute comes back as null.
ModlUtils::CachedTethraLinkData* DATUM_extract_parms::GetCachedTethraLinkData() const {
  return static_cast<ModlUtils::CachedTethraLinkData*>(broken_link_data);
}

// Leaf classes: the plane and the axis answer alike, each with its own texts.

#define DATUM_EXTRACT_LEAF_OPERATIONS(Leaf)                                                                      \
  const char* Leaf::ask_kbe_class_name() { return DATUM_extract_ask_kbe_class_name(this); }                      \
  OM::Object* Leaf::create_klink(OM::Object* instance) { return DATUM_extract_create_klink(this, instance); }    \
  void Leaf::on_reference_of_assembly_context_being_deleted(void*) {                                             \
    DATUM_extract_on_reference_of_assembly_context_being_deleted(this);                                          \
  }                                                                                                              \
  bool Leaf::was_reference_of_assembly_context_deleted_for_object(tag_t) {                                       \
    return DATUM_extract_was_reference_of_assembly_context_deleted(this);                                        \
  }                                                                                                              \
  int Leaf::set_transform(const double* matrix) { return DATUM_extract_set_transform(this, matrix); }            \
  void Leaf::GetDatumData(Math::Point3* recomputedOrigin, Math::Point3* storedOrigin,                            \
                          Math::Vector3* recomputedDirection, Math::Vector3* storedDirection) {                  \
    DatumData(this, recomputedOrigin, storedOrigin, recomputedDirection, storedDirection);                       \
  }                                                                                                              \
  /* Transfers of this object manager carry no part-module record: the                                          \
     repatriation runs through DATUM_extract_fixup_part_module_xfer. */                                         \
  void Leaf::implement_fixup_xfered_object(OM::MethodicObject*, OM::OM_xfer_data_s*) {}

DATUM_EXTRACT_LEAF_OPERATIONS(DATUM_plane_extract_parms)
DATUM_EXTRACT_LEAF_OPERATIONS(DATUM_axis_extract_parms)

#undef DATUM_EXTRACT_LEAF_OPERATIONS

}  // namespace Vorn
