// Parameters of extracted curve features.

#include "docshape/extract_curve.h"

#include <cstddef>
#include <new>

#include "class_registration.h"
#include "document/so.h"
#include "featurebase/feature_record.h"
#include "shapes/curve_extract.h"

namespace Vorn {

// Keeps the parameters of an extracted curve feature: the tag of the curve and an integer of state
// bits, both read and written through OM attribute ids. Whether the feature still follows its
// source is worked out on request, from the dumb bit and from the definition attached to the
// curve. The extract methods share that lookup, and the exported C functions check the class of a
// parameter object before using it. A static object registers the class with its attribute table.
int EXTRACT_curve_parmsClassId = 0;
int& EXTRACT_curve_parms::ThisClassId = EXTRACT_curve_parmsClassId;
OM::AttributeId EXTRACT_curve_parms::curveAttId, EXTRACT_curve_parms::extract_stateAttId;

OM::Object* EXTRACT_curve_parms::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) EXTRACT_curve_parms(type, context) : nullptr;
}

namespace {

// The definition the curve follows its source by; null when it lost it.
const WireFrame::CurveExtractParms* CurveLinkOf(const EXTRACT_curve_parms* p) {
  // Both tests must pass before the static_cast, which checks nothing itself: a curve without a
  // definition, or with one of another kind, gives null and counts as having no link.
  OM_object_t* parms = SO_ask_parms(p->GetCurveTag());
  return parms && OM_is_subclass(OM_ask_object_class(parms), WireFrame::CurveExtractParmsClassId)
             ? static_cast<const WireFrame::CurveExtractParms*>(parms)
             : nullptr;
}

void SetExtractCurveState(EXTRACT_curve_parms* p, int bit, bool on) {
  const int state = OM_ask_int(p, EXTRACT_curve_parms::extract_stateAttId);
  // Only the given bit changes, so the dumb and acknowledged marks live side by side: with state
  // 4, bit 1 turned on gives 5 and turned off again gives 4. An unchanged value is not written.
  const int next = on ? state | bit : state & ~bit;
  if (next != state) OM_set_int(p, EXTRACT_curve_parms::extract_stateAttId, next);
}

}  // namespace

tag_t EXTRACT_curve_parms::GetCurveTag() const { return OM_ask_tag(this, curveAttId); }

void EXTRACT_curve_parms::SetCurveTag(tag_t tag) {
  if (GetCurveTag() != tag) OM_set_tag(this, curveAttId, tag);
}

bool EXTRACT_curve_parms::is_extraction() { return true; }

bool EXTRACT_curve_parms::is_extract_dumb() {
  return (OM_ask_int(this, extract_stateAttId) & EXTRACT_CURVE_dumb) != 0 || !CurveLinkOf(this);
}

void EXTRACT_curve_parms::make_extract_dumb() {
  // The link is dropped first, and only when it is of the kind CurveLinkOf accepts, so other
  // definitions on the curve stay. The bit is set either way.
  if (CurveLinkOf(this)) SO_delete_parms(GetCurveTag());
  SetExtractCurveState(this, EXTRACT_CURVE_dumb, true);
}

OM::Set* EXTRACT_curve_parms::ask_extract_sources() {
  OM::Set* set = OM_create_tag_set();
  if (const WireFrame::CurveExtractParms* link = CurveLinkOf(this)) OM_insert_into_tag_set(set, link->curve);
  return set;
}

OM::Set* EXTRACT_curve_parms::ask_extract_xforms() { return OM_create_tag_set(); }

void EXTRACT_curve_parms::acknowledge_extract_is_dumb() {
  SetExtractCurveState(this, EXTRACT_CURVE_acknowledged_dumb, true);
}

bool EXTRACT_curve_parms::is_extract_acknowledged_dumb() {
  return (OM_ask_int(this, extract_stateAttId) & EXTRACT_CURVE_acknowledged_dumb) != 0;
}

void EXTRACT_curve_parms::set_ip_parent_partnames() {}

namespace {

const char* const kExtractCurveSchema[] = {"DOCSHAPE", "Vorn::DOCSHAPE"};
constexpr unsigned kExtractCurveSchemaVersion = 1;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const OM::ClassAttributeStruct kExtractCurveAtts[] = {
    OM::MemberAttribute(&EXTRACT_curve_parmsClassId, &EXTRACT_curve_parms::curveAttId, "curve", 521,
                        offsetof(EXTRACT_curve_parms, curve), OM::AttFlagTwoWay, OM::AttTypeTag, 0),
    OM::MemberAttribute(&EXTRACT_curve_parmsClassId, &EXTRACT_curve_parms::extract_stateAttId, "extract_state", 522,
                        offsetof(EXTRACT_curve_parms, extract_state), 0, OM::AttTypeInt, 0),
};
#pragma GCC diagnostic pop

// Stands after the table because objects in one source file are initialised in order of
// definition. The 2 must match the number of entries in kExtractCurveAtts.
const DocShape::ClassRegistration g_extract_curve_registration(
    OM::PlatformClass{"Vorn::EXTRACT_curve_parms", &EXTRACT_curve_parmsClassId, 520, OM::ClassFlagSubObject, 2,
                      kExtractCurveAtts, "Vorn::FEATURE_PARMS", EXTRACT_curve_parms::Create,
                      EXTRACT_curve_parms::Size},
    kExtractCurveSchema, kExtractCurveSchemaVersion);

}  // namespace
}  // namespace Vorn

extern "C" {

tag_t EXTRACT_curve_ask_curve(Vorn::FEATURE_PARMS* parms) {
  auto* p = parms && OM_is_subclass(parms->GetClassId(), Vorn::EXTRACT_curve_parmsClassId)
                ? static_cast<Vorn::EXTRACT_curve_parms*>(parms)
                : nullptr;
  return p ? p->GetCurveTag() : NULL_TAG;
}

bool EXTRACT_is_curve_frec(Vorn::FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms_of_frec(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), Vorn::EXTRACT_curve_parmsClassId);
}

}  // extern "C"
