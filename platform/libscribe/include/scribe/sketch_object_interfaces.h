#pragma once
// Interface tables of the automation classes the sketch builders call by
// journal class name: "Sketch", "Builder", "Session" and
// "Preferences.SessionModeling".
// Operations answer 0 or a code.

#include "foundry/types.h"
#include "scribe/jam.h"

namespace Vorn::JAM {

// "Sketch": a sketch of a part.
class Sketch_Interface : public IJAInterface {
 public:
  // New placement, reference and origin of the sketch (orientation 0
  // horizontal, 1 vertical); reference_vector is unused when zero.
  virtual int Reattach(tag_t sketch, tag_t placement, tag_t direction_axis, const double reference_vector[3],
                       int orientation, logical flip_reference, logical keep_normal, const double origin[3]) = 0;
  // The object holding the sketch's orientation, read with MATRIX_ask_matrix.
  virtual int GetOrientation(tag_t sketch, tag_t* matrix) = 0;
  virtual int MakeDatumsInternal(tag_t sketch) = 0;
};

// "Builder": any builder by tag.
class Builder_Interface : public IJAInterface {
 public:
  // Commits the builder: *object the object it made or edited (0 none).
  virtual int Commit(tag_t builder, tag_t* object) = 0;
  virtual int Destroy(tag_t builder) = 0;
};

// "Session": the session's sketch-state flag (the sketch task keeps its own
// record of changes while it runs).
class Session_Interface : public IJAInterface {
 public:
  virtual int GetSketchStateFlag(logical* value) = 0;
};

// "Preferences.SessionModeling": the session's modelling preferences.
class SessionModelingPreferences_Interface : public IJAInterface {
 public:
  // Whether a new sketch's datums become internal to it.
  virtual int GetMakeSketchDatumsInternal(logical* value) = 0;
};

}  // namespace Vorn::JAM

#include "scribe/interfaces.h"

namespace Vorn::JAM {

// The placements of "XformCollection" that the in-place sketch builder
// makes its internal coordinate system from; the collection's table offers
// them when it derives from this one.
class XformCollectionPlacement_Interface : public XformCollection_Interface {
 public:
  // An xform on the plane, its X along the direction, its origin at the
  // point (reversed: the plane's normal turned over).
  virtual int CreateXformOnPlane(tag_t part, tag_t plane, tag_t x_direction, tag_t point, int update_option,
                                 double scale, logical flag, logical reversed, tag_t* xform) = 0;
  // An xform at the point with X and Z along the two directions.
  virtual int CreateXformFromPointDirections(tag_t part, tag_t point, tag_t x_direction, tag_t z_direction,
                                             int update_option, double scale, tag_t* xform) = 0;
};

}  // namespace Vorn::JAM
