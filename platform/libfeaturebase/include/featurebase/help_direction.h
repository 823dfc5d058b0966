#pragma once
// Help directions of the feature core: which side of a face counts as
// positive. A help direction holds its face, an origin and a direction at
// the face, flags its owner gives meaning to, a sense (+1 or -1) and the
// algorithm version it was made with. Owners keep them as owned sub-objects.

#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {

extern int HELPDIRClassId;

class HELPDIR : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName();
  static OM::AttributeId originAttId;
  static OM::AttributeId directionAttId;
  static OM::AttributeId faceAttId;
  static OM::AttributeId flagsAttId;
  static OM::AttributeId senseAttId;
  static OM::AttributeId algorithm_versionAttId;

  static OM::Object* Create(void* memory, int memoryType, void* context);
  static size_t Size(void*);

  double origin[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  tag_t face = 0;
  int flags = 0;
  int sense = 1;
  int algorithm_version = 0;

  // The five values: face, origin, direction, flag and sense (any output may
  // be null), and their writes (logged; a sense other than -1 counts as +1).
  void ask_help_direction(tag_t* face_out, double origin_out[3], double direction_out[3], int* flag_out,
                          int* sense_out) const;
  void set_help_direction(tag_t face_in, const double origin_in[3], const double direction_in[3], int flag_in,
                          int sense_in);
  int ask_sense() const { return sense; }
  void set_sense(int sense_in);
  void set_flag(int flag_in);
  tag_t GetReferenceEntity() const { return face; }
  void SetReferenceEntity(tag_t face_in);

 protected:
  HELPDIR(int memoryType, void* context) : OM::SubObject(memoryType, context) {}
};

// The factory of help directions (the C form below).
struct HELPDIRFactory {
  static HELPDIR* from_axis_in_part(const double point[3], const double direction[3], tag_t face, tag_t part);
};

}  // namespace Vorn

extern "C" {
// A new help direction in the part: face, origin and direction as given,
// flags 0, sense +1, algorithm version 1. The caller owns it until it is
// stored in an owning attribute.
Vorn::HELPDIR* HELPDIRFactory_from_axis_in_part(const double point[3], const double direction[3], tag_t face,
                                               tag_t part);
}
