// Help directions: class registration and the factory.

#include "featurebase/help_direction.h"

#include <cstddef>
#include <new>

#include "foundry/registration_kit.h"
#include "internal.h"

namespace Vorn {

int HELPDIRClassId = 0;
int& HELPDIR::ThisClassId = HELPDIRClassId;
OM::AttributeId HELPDIR::originAttId, HELPDIR::directionAttId, HELPDIR::faceAttId, HELPDIR::flagsAttId,
    HELPDIR::senseAttId, HELPDIR::algorithm_versionAttId;

const char* HELPDIR::ThisClassName() { return "Vorn::HELPDIR"; }

OM::Object* HELPDIR::Create(void* memory, int memoryType, void* context) {
  return memory ? ::new (memory) HELPDIR(memoryType, context) : nullptr;
}

size_t HELPDIR::Size(void*) { return sizeof(HELPDIR); }

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const OM::ClassAttributeStruct kHelpDirAtts[] = {
    fb::Att(&HELPDIRClassId, &HELPDIR::originAttId, "origin", 2901, offsetof(HELPDIR, origin), 0,
            OM::AttTypeDouble, 3),
    fb::Att(&HELPDIRClassId, &HELPDIR::directionAttId, "direction", 2902, offsetof(HELPDIR, direction), 0,
            OM::AttTypeDouble, 3),
    fb::Att(&HELPDIRClassId, &HELPDIR::faceAttId, "face", 2903, offsetof(HELPDIR, face), 0, OM::AttTypeTag, 0),
    fb::Att(&HELPDIRClassId, &HELPDIR::flagsAttId, "flags", 2904, offsetof(HELPDIR, flags), 0, OM::AttTypeInt, 0),
    fb::Att(&HELPDIRClassId, &HELPDIR::senseAttId, "sense", 2905, offsetof(HELPDIR, sense), 0, OM::AttTypeInt, 0),
    fb::Att(&HELPDIRClassId, &HELPDIR::algorithm_versionAttId, "algorithm_version", 2906,
            offsetof(HELPDIR, algorithm_version), 0, OM::AttTypeInt, 0),
};
#pragma GCC diagnostic pop

struct HelpDirRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  HelpDirRegistration() {
    const OM::PlatformClass c{"Vorn::HELPDIR", &HELPDIRClassId, 2900, OM::ClassFlagSubObject, 6, kHelpDirAtts,
                              "Vorn::OM::SubObject", HELPDIR::Create, HELPDIR::Size};
    registrant = OM::BuildRegistrant(c, fb::kSchemaNames, fb::kSchemaVersion);
  }
  ~HelpDirRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};
HelpDirRegistration g_helpDirRegistration;

}  // namespace
}  // namespace Vorn

extern "C" Vorn::HELPDIR* HELPDIRFactory_from_axis_in_part(const double point[3], const double direction[3],
                                                          tag_t face, tag_t) {
  auto* h = static_cast<Vorn::HELPDIR*>(OM_create_object(Vorn::HELPDIR::ThisClassId));
  if (!h) return nullptr;
  OM_set_tag(h, Vorn::HELPDIR::faceAttId, face);
  for (int i = 0; i < 3; ++i) {
    OM_set_real_elem(h, Vorn::HELPDIR::originAttId, i, point ? point[i] : 0.0);
    OM_set_real_elem(h, Vorn::HELPDIR::directionAttId, i, direction ? direction[i] : 0.0);
  }
  OM_set_int(h, Vorn::HELPDIR::senseAttId, 1);
  OM_set_int(h, Vorn::HELPDIR::algorithm_versionAttId, 1);
  return h;
}

namespace Vorn {

HELPDIR* HELPDIRFactory::from_axis_in_part(const double point[3], const double direction[3], tag_t face,
                                           tag_t part) {
  return HELPDIRFactory_from_axis_in_part(point, direction, face, part);
}

void HELPDIR::ask_help_direction(tag_t* face_out, double origin_out[3], double direction_out[3], int* flag_out,
                                 int* sense_out) const {
  if (face_out) *face_out = face;
  for (int i = 0; i < 3; ++i) {
    if (origin_out) origin_out[i] = origin[i];
    if (direction_out) direction_out[i] = direction[i];
  }
  if (flag_out) *flag_out = flags;
  if (sense_out) *sense_out = sense;
}

void HELPDIR::set_help_direction(tag_t face_in, const double origin_in[3], const double direction_in[3],
                                 int flag_in, int sense_in) {
  SetReferenceEntity(face_in);
  for (int i = 0; i < 3; ++i) {
    if (origin_in && origin[i] != origin_in[i]) OM_set_real_elem(this, originAttId, i, origin_in[i]);
    if (direction_in && direction[i] != direction_in[i]) OM_set_real_elem(this, directionAttId, i, direction_in[i]);
  }
  set_flag(flag_in);
  set_sense(sense_in);
}

void HELPDIR::set_sense(int sense_in) {
  const int value = sense_in == -1 ? -1 : 1;
  if (sense != value) OM_set_int(this, senseAttId, value);
}

void HELPDIR::set_flag(int flag_in) {
  if (flags != flag_in) OM_set_int(this, flagsAttId, flag_in);
}

void HELPDIR::SetReferenceEntity(tag_t face_in) {
  if (face != face_in) OM_set_tag(this, faceAttId, face_in);
}

}  // namespace Vorn
