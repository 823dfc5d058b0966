// Parameters of the midsurface by offset.

#include "docshape/extract_midsrf.h"

#include <cstddef>
#include <new>

#include "class_registration.h"
#include "docshape/sfmidsrf.h"
#include "docutil/px.h"
#include "document/exp.h"
#include "featurebase/bref.h"
#include "featurebase/references.h"
#include "foundry/referenced.h"

namespace Vorn {

// Stores what a midsurface by offset is built from: a seed face, a solid body and a thickness
// expression, each held as a pointer attribute to a reference or expression object. Queries for
// the face and the body answer with tags, so those getters translate the stored reference on each
// call, and set_body translates the other way. The exported C functions narrow a general parameter
// object to this class before asking it.
int EXTRACT_midsrf_parmsClassId = 0;
int& EXTRACT_midsrf_parms::ThisClassId = EXTRACT_midsrf_parmsClassId;
OM::AttributeId EXTRACT_midsrf_parms::seed_faceAttId, EXTRACT_midsrf_parms::solid_brefAttId,
    EXTRACT_midsrf_parms::thicknessAttId;

OM::Object* EXTRACT_midsrf_parms::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) EXTRACT_midsrf_parms(type, context) : nullptr;
}

EXP_expression* EXTRACT_midsrf_parms::ask_thickness() {
  return OM::ObjectAs<EXP_expression>(OM_ask_pointer(this, thicknessAttId));
}

void EXTRACT_midsrf_parms::set_thickness(EXP_expression* exp) { OM_set_pointer(this, thicknessAttId, exp); }

tag_t EXTRACT_midsrf_parms::ask_seed_face() {
  // Goes from the face reference to a face number and from that to the tag returned. Without a
  // reference or a face number the answer is 0, which stands for no seed face.
  auto* fref = OM::ObjectAs<FACE_REFERENCE>(OM_ask_pointer(this, seed_faceAttId));
  const int face = fref ? ASSO_ask_kv_tag_of_fref(fref) : 0;
  return face ? es7034(face) : 0;
}

tag_t EXTRACT_midsrf_parms::ask_body() {
  OM::Object* bref = OM_ask_pointer(this, solid_brefAttId);
  return bref ? BREF_ask_wbeid_of_bref(bref) : 0;
}

void EXTRACT_midsrf_parms::set_seed_face(FACE_REFERENCE* face) { OM_set_pointer(this, seed_faceAttId, face); }

void EXTRACT_midsrf_parms::set_body(tag_t body_entity) {
  // A body_entity of 0 clears the stored reference instead of looking one up, and ask_body then
  // answers 0.
  OM_set_pointer(this, solid_brefAttId, body_entity ? BREF_ask_bref_of_eidbody(body_entity) : nullptr);
}

namespace {

const char* const kExtractMidsrfSchema[] = {"DOCSHAPE", "Vorn::DOCSHAPE"};
constexpr unsigned kExtractMidsrfSchemaVersion = 1;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const OM::ClassAttributeStruct kExtractMidsrfAtts[] = {
    OM::MemberAttribute(&EXTRACT_midsrf_parmsClassId, &EXTRACT_midsrf_parms::seed_faceAttId, "seed_face", 601,
                        offsetof(EXTRACT_midsrf_parms, seed_face), OM::AttFlagTwoWay, OM::AttTypePointer, 0),
    OM::MemberAttribute(&EXTRACT_midsrf_parmsClassId, &EXTRACT_midsrf_parms::solid_brefAttId, "solid_bref", 602,
                        offsetof(EXTRACT_midsrf_parms, solid_bref), 0, OM::AttTypePointer, 0),
    OM::MemberAttribute(&EXTRACT_midsrf_parmsClassId, &EXTRACT_midsrf_parms::thicknessAttId, "thickness", 603,
                        offsetof(EXTRACT_midsrf_parms, thickness), OM::AttFlagTwoWay, OM::AttTypePointer, 0),
};
#pragma GCC diagnostic pop

// The 3 must match the entries of kExtractMidsrfAtts, which has to be defined above so that it is
// initialised first.
const DocShape::ClassRegistration g_extract_midsrf_registration(
    OM::PlatformClass{"Vorn::EXTRACT_midsrf_parms", &EXTRACT_midsrf_parmsClassId, 600, OM::ClassFlagSubObject, 3,
                      kExtractMidsrfAtts, "Vorn::FEATURE_PARMS", EXTRACT_midsrf_parms::Create,
                      EXTRACT_midsrf_parms::Size},
    kExtractMidsrfSchema, kExtractMidsrfSchemaVersion);

}  // namespace
}  // namespace Vorn

namespace {

Vorn::EXTRACT_midsrf_parms* MidsrfParms(Vorn::FEATURE_PARMS* p) {
  // Null parameters and those of another class both come out as null, which the two queries below
  // turn into 0; the cast itself does no check.
  return p && OM_is_subclass(p->GetClassId(), Vorn::EXTRACT_midsrf_parmsClassId)
             ? static_cast<Vorn::EXTRACT_midsrf_parms*>(p)
             : nullptr;
}

}  // namespace

extern "C" {

tag_t SFMIDSRF_ask_seed_face(Vorn::FEATURE_PARMS* parms) {
  Vorn::EXTRACT_midsrf_parms* p = MidsrfParms(parms);
  return p ? p->ask_seed_face() : 0;
}

tag_t SFMIDSRF_ask_body_tag(Vorn::FEATURE_PARMS* parms) {
  Vorn::EXTRACT_midsrf_parms* p = MidsrfParms(parms);
  return p ? p->ask_body() : 0;
}

}  // extern "C"
