// Parameters of linked point features.

#include "docshape/extract_point.h"

#include <cstddef>
#include <new>

#include "document/so.h"
#include "featurebase/extract.h"
#include "featurebase/feature_record.h"
#include "foundry/containers.h"
#include "foundry/registration_kit.h"
#include "shapes/point.h"

namespace Vorn {

// Keeps the parameters of a linked point feature: the point's tag, state bits and a cached record
// of the link's source. The link itself belongs to the point's definition, so PointLinkOf looks it
// up afresh for each question about sources, transforms or dumbness. FillCachedTethraLinkData has
// to run while the link still exists, since make_extract_dumb deletes the definition it reads
// from. A static object registers the class on construction and takes the registration down on
// destruction.
int EXTRACT_point_parmsClassId = 0;
int& EXTRACT_point_parms::ThisClassId = EXTRACT_point_parmsClassId;
OM::AttributeId EXTRACT_point_parms::pointAttId, EXTRACT_point_parms::extract_stateAttId,
    EXTRACT_point_parms::broken_link_dataAttId;

OM::Object* EXTRACT_point_parms::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) EXTRACT_point_parms(type, context) : nullptr;
}

namespace {

// The definition the linked point follows its source by; null when it lost it.
const POINT_extract_parms* PointLinkOf(const EXTRACT_point_parms* p) {
  const tag_t point = p->GetPointTag();
  // Points that are not extracted are turned away before their definition is asked for. The
  // dynamic_cast then yields null for a definition of another type as well as for none.
  if (!POINT_is_extracted_point(point)) return nullptr;
  return dynamic_cast<const POINT_extract_parms*>(SO_ask_parms(point));
}

void SetExtractPointState(EXTRACT_point_parms* p, int bit, bool on) {
  const int state = OM_ask_int(p, EXTRACT_point_parms::extract_stateAttId);
  const int next = on ? state | bit : state & ~bit;
  if (next != state) OM_set_int(p, EXTRACT_point_parms::extract_stateAttId, next);
}

}  // namespace

tag_t EXTRACT_point_parms::GetPointTag() const { return OM_ask_tag(this, pointAttId); }

void EXTRACT_point_parms::SetPointTag(tag_t tag) {
  if (GetPointTag() != tag) OM_set_tag(this, pointAttId, tag);
}

void EXTRACT_point_parms::FillCachedTethraLinkData() {
  const POINT_extract_parms* link = PointLinkOf(this);
  // The cache keeps its earlier contents when there is no live link. is_extract_dumb is asked too
  // because the dumb bit may be set while a definition is still attached.
  if (!link || is_extract_dumb()) return;
  OM_object_t* top = OM_ask_top_object(this);
  // A feature that is its own top object, or has none, gives the cache NULL_TAG as owner.
  const tag_t owner = top && top != this ? OM_ask_object_tag(top) : NULL_TAG;
  const tag_t source = link->point;
  auto* cache = static_cast<ModlUtils::CachedTethraLinkData*>(OM_ask_pointer(this, broken_link_dataAttId));
  // An existing cache is refilled in place; a new one is stored only if the factory returned it.
  // The count is 1 with a source and 0 without, so a zero tag is not counted as a source.
  if (cache) cache->Update(owner, source ? 1 : 0, &source);
  else if ((cache = ModlUtils::CachedTethraLinkDataFactory::Create(owner, source ? 1 : 0, &source)))
    OM_set_pointer(this, broken_link_dataAttId, cache);
}

bool EXTRACT_point_parms::is_extraction() { return true; }

bool EXTRACT_point_parms::is_extract_dumb() {
  return (OM_ask_int(this, extract_stateAttId) & EXTRACT_POINT_dumb) != 0 || !PointLinkOf(this);
}

void EXTRACT_point_parms::make_extract_dumb() {
  // The definition goes before the bit is set. Each alone already makes is_extract_dumb answer
  // true; the bit keeps that answer even if the point is given a link again.
  if (PointLinkOf(this)) SO_delete_parms(GetPointTag());
  SetExtractPointState(this, EXTRACT_POINT_dumb, true);
}

OM::Set* EXTRACT_point_parms::ask_extract_sources() {
  OM::Set* set = OM_create_tag_set();
  if (const POINT_extract_parms* link = PointLinkOf(this)) OM_insert_into_tag_set(set, link->point);
  return set;
}

OM::Set* EXTRACT_point_parms::ask_extract_xforms() {
  OM::Set* set = OM_create_tag_set();
  if (const POINT_extract_parms* link = PointLinkOf(this)) OM_insert_into_tag_set(set, link->xform);
  return set;
}

void EXTRACT_point_parms::acknowledge_extract_is_dumb() { SetExtractPointState(this, EXTRACT_POINT_acknowledged_dumb, true); }

bool EXTRACT_point_parms::is_extract_acknowledged_dumb() {
  return (OM_ask_int(this, extract_stateAttId) & EXTRACT_POINT_acknowledged_dumb) != 0;
}

void EXTRACT_point_parms::set_ip_parent_partnames() {}

namespace {

const char* const kExtractPointSchema[] = {"DOCSHAPE", "Vorn::DOCSHAPE"};
constexpr unsigned kExtractPointSchemaVersion = 1;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const OM::ClassAttributeStruct kExtractPointAtts[] = {
    OM::MemberAttribute(&EXTRACT_point_parmsClassId, &EXTRACT_point_parms::pointAttId, "point", 501,
                        offsetof(EXTRACT_point_parms, point), OM::AttFlagTwoWay, OM::AttTypeTag, 0),
    OM::MemberAttribute(&EXTRACT_point_parmsClassId, &EXTRACT_point_parms::extract_stateAttId, "extract_state", 502,
                        offsetof(EXTRACT_point_parms, extract_state), 0, OM::AttTypeInt, 0),
    OM::MemberAttribute(&EXTRACT_point_parmsClassId, &EXTRACT_point_parms::broken_link_dataAttId,
                        "broken_link_data", 503, offsetof(EXTRACT_point_parms, broken_link_data),
                        OM::AttFlagOwned, OM::AttTypePointer, 0),
};
#pragma GCC diagnostic pop

struct ExtractPointRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  ExtractPointRegistration() {
    const OM::PlatformClass c{"Vorn::EXTRACT_point_parms",
                              &EXTRACT_point_parmsClassId,
                              500,
                              OM::ClassFlagSubObject,
                              3,
                              kExtractPointAtts,
                              "Vorn::FEATURE_PARMS",
                              EXTRACT_point_parms::Create,
                              EXTRACT_point_parms::Size};
    // The pointer is kept so that the destructor can hand the same registrant back; it stays null
    // until this call returns.
    registrant = OM::BuildRegistrant(c, kExtractPointSchema, kExtractPointSchemaVersion);
  }
  ~ExtractPointRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
} g_extract_point_registration;

}  // namespace
}  // namespace Vorn

extern "C" tag_t EXTRACT_ask_child_point(Vorn::FEATURE_PARMS* parms) {
  // Yields null both for null parameters and for those of another class, so either gives NULL_TAG.
  auto* p = dynamic_cast<Vorn::EXTRACT_point_parms*>(parms);
  return p ? p->GetPointTag() : NULL_TAG;
}
