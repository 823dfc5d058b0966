#pragma once
// Display dimensions of features: a dimension object per dimension a feature
// shows, with its kind, name, driving expression, defining points and status.
// The three points and the status are written in place by their users, after
// logging the object (Vorn::OM::OM__log).

#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {

extern int DIMENSIONClassId;

class DIMENSION : public OM::TaggedObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::DIMENSION"; }
  static OM::AttributeId point1AttId, point2AttId, point3AttId, nameAttId, featureAttId, exp_tagAttId, kindAttId,
      statusAttId;
  double point1[3];
  double point2[3];
  double point3[3];
  OM::ValueVla* name;
  tag_t feature;  // the feature record the dimension belongs to
  tag_t exp_tag;  // driving expression, 0 for none
  int kind;       // 0 angular, 1 linear
  int status;     // 0 attached; 2 unattached (a parent is missing)
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(DIMENSION); }

 protected:
  DIMENSION(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// What a feature asks to show: a kind and a name.
typedef struct DIMENSION_descriptor_s {
  int kind;
  const char* name;
} DIMENSION_descriptor_t;

// Makes one dimension object per descriptor for the feature, into
// dimensions[0..count-1]. Codes: 0; FEATBASE_ERR_no_record for a null record;
// FEATBASE_ERR_bad_argument for a null array or a negative count (nothing made).
int create_dimensions(Vorn::FEATURE_RECORD* feature, const DIMENSION_descriptor_t* descriptors, int count,
                      void** dimensions);

}  // extern "C"
