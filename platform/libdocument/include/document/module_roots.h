#pragma once
// Application module roots of a part. This host has no application
// modules: every root is absent unless a module registers one, and callers
// that need one report so.

#include "foundry/types.h"

namespace Vorn {
namespace OM {
class Object;
}

namespace Part {

// The die-design module's services to the modelling features.
class DieModuleRoot {
 public:
  virtual ~DieModuleRoot() = default;
  // Centre point and direction of the region bounded by the curves; status
  // 1 or 2 when both were found.
  virtual int AskRegionCentre(int n_curves, const tag_t* curves, double tolerance, double point[3],
                              double direction[3]) = 0;
  // Whether the module handles the body links of the feature itself.
  virtual bool OwnsBodyLinks(OM::Object* record) = 0;
  // Whether a face needs finer display facets than the tolerance gives.
  virtual void AskFineFaceting(tag_t face, double tolerance, bool* fine) = 0;
  // Whether the record is a curve feature of the module.
  virtual bool IsCurveFeature(OM::Object* record) = 0;
  // Removes the parameters of a curve feature of the module: true when the
  // record is the module's (*code its result), false to leave it to others.
  virtual bool RemoveParms(OM::Object* record, int* code) = 0;
};

// The ship-design and sheet-metal modules' hold on their own features.
class ShipModuleRoot {
 public:
  virtual ~ShipModuleRoot() = default;
  // Whether the feature record is one of the module's.
  virtual bool OwnsFeature(OM::Object* record) = 0;
  // Removes the parameters of one of the module's features.
  virtual void RemoveParms(OM::Object* record) = 0;
};

class AerosmModuleRoot {
 public:
  virtual ~AerosmModuleRoot() = default;
  virtual bool OwnsFeature(OM::Object* record) = 0;
  virtual void RemoveParms(OM::Object* record) = 0;
};

// The module roots of the part, from the module registry ("die", "ship",
// "aerosm"; key "module_root"): null when no such module has registered.
// This host has none of these modules.
DieModuleRoot* AskDieModuleRoot(tag_t part);
ShipModuleRoot* AskShipModuleRoot(tag_t part);
AerosmModuleRoot* AskAerosmModuleRoot(tag_t part);

// The machining module's services to the modelling utilities.
class CamModuleRoot {
 public:
  virtual ~CamModuleRoot() = default;
  // Offsets of n curves (given with their end points and unit end tangents)
  // by the distance in the plane of the normal, to the side given (1 the
  // side of tangent x normal); open 0 for closed curves. option, tols and
  // limit are the module's. Status 0 with *count new curves in *curves
  // (SM_alloc; the caller frees curves and array).
  virtual int PlanarOffset(int n, const tag_t* curves, const double start[3], const double end[3],
                           const double start_tangent[3], const double end_tangent[3], const double normal[3],
                           double distance, int side, int open, int option, const double* tols, int limit,
                           int* count, tag_t** result) = 0;
};

}  // namespace Part
}  // namespace Vorn

// The machining module root of the part, from the module registry ("cam",
// "module_root"): null when no machining module has registered.
Vorn::Part::CamModuleRoot* PART_ask_cam_module_root(tag_t part);

namespace Vorn {
namespace Part {

}  // namespace Part
}  // namespace Vorn
