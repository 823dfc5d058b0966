#pragma once
// The Reverse Normal feature: a history feature that turns a sheet body's
// normals the other way in place and keeps the normal at the middle of the
// body's first face.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

// Answers of FLIPNORMAL_construct.
enum FLIPNORMAL_construct_e {
  FLIPNORMAL_created = 0,
  FLIPNORMAL_not_a_sheet = 1,     // the body is no sheet body
  FLIPNORMAL_not_applied = 2,     // including or applying the feature failed (the part rolled back)
  FLIPNORMAL_no_body_type = 9,    // the body's type could not be read, or no mark could be set
};

typedef struct FLIPNORMAL_s {
  unsigned body;     // the body's entity
  double normal[3];  // unit normal at the middle of its first face
} FLIPNORMAL_s;

// Creates and applies a Reverse Normal feature on the sheet body entity
// inside an undo mark, then updates; *record the new record's tag (0 on
// every failure: a failed inclusion or apply is undone and answers
// FLIPNORMAL_not_applied).
BRENFOLD_API int FLIPNORMAL_construct(tag_t body, tag_t* record);
// The feature's body entity and stored normal (zeros for no such record).
BRENFOLD_API void FLIPNORMAL_get_data(tag_t record, FLIPNORMAL_s* data);
// A feature in the history of the body entity's reference is a Reverse Normal.
BRENFOLD_API logical FLIPNORMAL_ask_other_features(tag_t body);
// Shows the arrow of the body's first face along its normal at the middle,
// or (show false) removes every arrow of the family.
BRENFOLD_API void FLIPNORMAL_conehead(tag_t body, logical show);
// One temporary arrow at the point along the vector, under the family's label.
BRENFOLD_API void FLIPNORMAL_draw_conehead(const double point[3], const double vector[3]);
// The unit face normal (and point) at the middle of the body's first face;
// false, nothing written, for a body without faces.
BRENFOLD_API logical FLIPNORMAL_get_normal(int kernel_body, double point[3], double normal[3]);
BRENFOLD_API logical FLIPNORMAL_is_flipnormal_feature(Vorn::FEATURE_RECORD* record);
// Registers the feature methods of the class and the debug flag "flipnormal".
BRENFOLD_API void FLIPNORMAL_init_method(void);

}  // extern "C"
