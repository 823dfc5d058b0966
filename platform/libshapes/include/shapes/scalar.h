#pragma once
// Scalars: entities holding one value, plain (a double) or smart (following
// an expression; recomputed by the update when the expression changes). The
// scalar option, kept as the dimensionality: 0 plain number, 1 length, 5
// angle (degrees, as expressions give angles).

#include "document/rm.h"
#include "foundry/om.h"
#include "shapes/smart.h"

namespace Vorn {

extern int SCALARClassId, SCALAR_exp_parmsClassId;

class SCALAR : public RM_displayable_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::SCALAR"; }
  static OM::AttributeId dimensionalityAttId;
  int dimensionality;  // the value is the entity record's one number
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(SCALAR); }

 protected:
  SCALAR(int memoryType, void* context) : RM_displayable_entity(memoryType, context) {}
};

// Definition of a scalar that follows an expression.
class SCALAR_exp_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::SCALAR_exp_parms"; }
  static OM::AttributeId expAttId;
  tag_t exp;
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(SCALAR_exp_parms); }

 protected:
  SCALAR_exp_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

enum SCALAR_option_e { SCALAR_option_plain = 0, SCALAR_option_length = 1, SCALAR_option_angle = 5 };

// New scalars in the part of owner (0: the work part). 0 (nothing made) for
// a non-finite value, a dead or non-numeric expression, an expression of
// another part than owner's, an option other than 0, 1 and 5, or no part.
tag_t SCALAR_create_double(tag_t owner, int update_option, double value, int scalar_option);
tag_t SCALAR_create_exp(tag_t owner, int update_option, tag_t expression, int scalar_option);
logical SCALAR_is_scalar(tag_t tag);
// Codes: 0; SHAPES_ERR_not_scalar; SHAPES_ERR_null_argument.
int SCALAR_ask_value(tag_t scalar, double* value);
int SCALAR_ask_dimensionality(tag_t scalar, int* dimensionality);
// The expression a smart scalar follows; 0 for a plain scalar or a non-scalar.
tag_t SCALAR_ask_exp(tag_t scalar);
// Writes a plain scalar's value and logs it changed. Codes: 0;
// SHAPES_ERR_not_scalar; SHAPES_ERR_not_finite; SHAPES_ERR_has_expression.
int SCALAR_set_double(tag_t scalar, double value);
// Dimensionality 0, 1 or 5 of a scalar, or of an expression (its unit becomes
// the part's default unit of lengths or angles; 0 leaves it without unit).
// Codes: 0; SHAPES_ERR_bad_value; SHAPES_ERR_not_scalar for a tag that is
// neither.
int SCALAR_set_dimensionality(tag_t scalar_or_expression, int dimensionality);

}  // extern "C"
