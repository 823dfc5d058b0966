#pragma once
// Interface tables of the automation classes the sketch builders call by
// journal class name: "Sketch", "SketchCollection", "Builder",
// "Features.FeatureBuilder", "Session",
// "Preferences.SessionModeling" and "Preferences.PartModeling".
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

// "SketchCollection": the sketches of a part and their builders. The
// builders are made in the part (0: the work part) for a new sketch (sketch
// 0) or to edit the given one; *builder gets the builder's tag.
class SketchCollection_Interface : public IJAInterface {
 public:
  virtual int CreateNewSketchInPlaceBuilder(tag_t part, tag_t sketch, tag_t* builder) = 0;
  virtual int CreateSketchAlongPathBuilder(tag_t part, tag_t sketch, tag_t* builder) = 0;
};

// "Builder": any builder by tag.
class Builder_Interface : public IJAInterface {
 public:
  // Commits the builder: *object the object it made or edited (0 none).
  virtual int Commit(tag_t builder, tag_t* object) = 0;
  virtual int Destroy(tag_t builder) = 0;
};

// "Features.FeatureBuilder": a feature builder by tag. Its one operation
// commits the builder through the "Builder" table; *feature the feature it
// made or edited (0 none).
class Features_FeatureBuilder_Interface : public IJAInterface {
 public:
  virtual int CommitFeature(tag_t builder, tag_t* feature) = 0;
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

// "Preferences.PartModeling": the part's modelling preferences.
class PartModelingPreferences_Interface : public IJAInterface {
 public:
  // Whether new curves are optimised, and the tolerance factor they are
  // optimised with (1 when none was set).
  virtual int GetCurveOptimization(tag_t part, logical* on, double* factor) = 0;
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
