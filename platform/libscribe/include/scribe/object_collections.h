#pragma once
// Interface tables of the automation collections that make expressions,
// scalars and points (those of transforms and coordinate systems are in
// interfaces.h). Every operation answers 0 or a code and sets its output
// only on success; new objects are in the work part unless a part is given.

#include "foundry/types.h"
#include "scribe/interfaces.h"
#include "scribe/jam.h"

namespace Vorn::JAM {

// "ExpressionCollection"
class ExpressionCollection_Interface : public IJAInterface {
 public:
  // An expression of the formula text in the unit (a unit object's tag; 0: none).
  virtual int CreateWithUnits(tag_t part, const char* text, tag_t unit, tag_t* expression) = 0;
  // A string-typed expression of the formula text (a string literal). A
  // table that does not offer it answers JAM_ERR_no_automation_class.
  virtual int CreateString(tag_t, const char*, tag_t*) { return JAM_ERR_no_automation_class; }
};

// "Expression"
class Expression_Interface : public IJAInterface {
 public:
  // Edits the expression to the formula text.
  virtual int Edit(tag_t expression, const char* text) = 0;
};

// "ScalarCollection"
class ScalarCollection_Interface : public IJAInterface {
 public:
  // A scalar that follows the expression; option 1 length, 5 angle.
  virtual int CreateScalarExpression(tag_t expression, int option, int update_option, tag_t* scalar) = 0;
  // A scalar of a plain value (option as above, 0 for a plain number). A
  // table that does not offer it answers JAM_ERR_no_automation_class.
  virtual int CreateScalar(double, int, int, tag_t*) { return JAM_ERR_no_automation_class; }
};

// "PointCollection"
class PointCollection_Interface : public IJAInterface {
 public:
  // A point at the three scalars, absolute (csys 0) or in a coordinate system.
  virtual int CreatePoint(tag_t csys, tag_t x, tag_t y, tag_t z, int update_option, tag_t* point) = 0;
  // A point on a curve at a normalised parameter scalar, on a face at
  // normalised u and v scalars, and a plain point at coordinates in a part
  // (0: the work part). A table that does not offer them answers
  // JAM_ERR_no_automation_class.
  virtual int CreatePointOnCurve(tag_t, tag_t, int, tag_t*) { return JAM_ERR_no_automation_class; }
  virtual int CreatePointOnSurface(tag_t, tag_t, tag_t, int, tag_t*) { return JAM_ERR_no_automation_class; }
  virtual int CreatePointAt(tag_t, const double*, tag_t*) { return JAM_ERR_no_automation_class; }
};

// The table registered under the class name when it is of the type asked,
// else null (an unregistered name answers a stub of another type).
template <class Table>
Table* FindJournalledTable(const char* class_name) {
  return dynamic_cast<Table*>(ClassInitializer::GetJournalledInterface(class_name));
}

}  // namespace Vorn::JAM
