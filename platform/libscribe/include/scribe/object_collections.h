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
};

// "ScalarCollection"
class ScalarCollection_Interface : public IJAInterface {
 public:
  // A scalar that follows the expression; option 1 length, 5 angle.
  virtual int CreateScalarExpression(tag_t expression, int option, int update_option, tag_t* scalar) = 0;
};

// "PointCollection"
class PointCollection_Interface : public IJAInterface {
 public:
  // A point at the three scalars, absolute (csys 0) or in a coordinate system.
  virtual int CreatePoint(tag_t csys, tag_t x, tag_t y, tag_t z, int update_option, tag_t* point) = 0;
};

// The table registered under the class name when it is of the type asked,
// else null (an unregistered name answers a stub of another type).
template <class Table>
Table* FindJournalledTable(const char* class_name) {
  return dynamic_cast<Table*>(ClassInitializer::GetJournalledInterface(class_name));
}

}  // namespace Vorn::JAM
