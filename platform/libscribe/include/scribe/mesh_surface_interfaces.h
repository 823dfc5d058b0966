#pragma once
// Interface tables of the mesh-surface builder's automation classes, which
// the skin dialogs call by journal class name to record a feature's
// parameters and rebuild options. The builder belongs to another library;
// until it registers its tables the stubs answer
// JAM_ERR_no_automation_class. Every operation answers 0 or a code and sets
// its output only on success.

#include "foundry/types.h"
#include "scribe/jam.h"

namespace Vorn::JAM {

// "Features.MeshSurfaceBuilder": the builder of a skin dialog.
class MeshSurfaceBuilder_Interface : public IJAInterface {
 public:
  // The builder's switch (a curve mesh's: its first parameter is above 10).
  virtual int SetFlag(tag_t builder, logical flag) = 0;
  // The builder's parameter-data object.
  virtual int SetParameterData(tag_t builder, tag_t data) = 0;
  // The builder's surface-rebuild data object, read and written back.
  virtual int GetSurfaceRebuildData(tag_t builder, tag_t* data) = 0;
  virtual int SetSurfaceRebuildData(tag_t builder, tag_t data) = 0;
};

// "MeshParameterData": the kind's parameters, set one after the other.
class MeshParameterData_Interface : public IJAInterface {
 public:
  virtual int SetValue(tag_t data, int value) = 0;
  virtual int SetFlag(tag_t data, logical flag) = 0;
};

// "SurfaceRebuildData": the rebuild options, set one after the other.
class SurfaceRebuildData_Interface : public IJAInterface {
 public:
  virtual int SetValue(tag_t data, int value) = 0;
  // The four tolerances (distance, angle, curvature, fourth).
  virtual int SetTolerances(tag_t data, const double tolerances[4]) = 0;
  // Lets go of a data object the builder handed out.
  virtual int Release(tag_t data) = 0;
};

}  // namespace Vorn::JAM
