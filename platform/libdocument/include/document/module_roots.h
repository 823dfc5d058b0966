#pragma once
// Application module roots of a part. The only module of this host is the
// machining module with its offset engines, present once registered; every
// other root is absent, and callers that need one report so.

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
  // Centre point and direction of the region bounded by the curves, from a
  // least-squares plane of their samples: status 1 for curves that close a
  // planar loop (the region's centroid and the plane's normal), 2 for planar
  // curves that do not (the points' mean and the normal), 0 otherwise
  // (nothing written). tolerance bounds the planarity and the closure.
  virtual int AskRegionCentre(int n_curves, const tag_t* curves, double tolerance, double point[3],
                              double direction[3]);
  // Whether the module handles the body links of the feature itself.
  virtual bool OwnsBodyLinks(OM::Object* record) = 0;
  // Whether a face needs finer display facets than the tolerance gives.
  virtual void AskFineFaceting(tag_t face, double tolerance, bool* fine) = 0;
  // Whether the record is a curve feature of the module.
  virtual bool IsCurveFeature(OM::Object* record) = 0;
  // Removes the parameters of a curve feature of the module: true when the
  // record is the module's (*code its result), false to leave it to others.
  virtual bool RemoveParms(OM::Object* record, int* code) = 0;

  // The midsurface constructions' ray query: from start along the unit
  // direction against the sheet body (option 0 as the callers pass it).
  // result[0] the distance to the hit, result[1] the face hit, result[2..4]
  // the hit point, all in kernel units. 0 a hit, 1 none.
  virtual int AskRayHit(const double start[3], const double direction[3], tag_t sheet, int option,
                        double result[5]);
  // The user-defined midsurface feature's result built from its defining
  // sheets and its boundary curves: 0 or an error code. A module without the
  // operation answers DIE_ERR_no_operation.
  virtual int BuildUserDefinedMidsurface(OM::Object* record, int n_curves, const tag_t* curves);
  // The global-shaping deformation of the faces by the law-surface working
  // record (tolerances: distance, angle; current 1 for the present parameter
  // class, 0 for the older one): 0 with *body, or an error code. A module
  // without the operation answers DIE_ERR_no_operation.
  virtual int DeformByLawSurface(int n_faces, const tag_t* faces, void* law_surface, const double tolerances[2],
                                 int flag, int current, int* output, tag_t* body);
};

// Codes of the die module's own operations.
enum {
  DIE_ERR_no_operation = 641140,   // the module offers no such operation
  DIE_ERR_not_one_body = 1543251,  // the defining sheets do not sew into one body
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

// The routing module's maker of its measure distance builders: a new
// builder of the part (editing the feature record when one is given).
class RoutingModuleRoot {
 public:
  virtual ~RoutingModuleRoot() = default;
  virtual OM::Object* CreateMeasureDistanceBuilder(tag_t part, OM::Object* record) = 0;
};

// The module roots of the part, from the module registry ("die", "ship",
// "aerosm", "routing"; key "module_root"): null when no such module has
// registered. This host has none of these modules.
DieModuleRoot* AskDieModuleRoot(tag_t part);
RoutingModuleRoot* AskRoutingModuleRoot(tag_t part);
ShipModuleRoot* AskShipModuleRoot(tag_t part);
AerosmModuleRoot* AskAerosmModuleRoot(tag_t part);

}  // namespace Part

namespace Cam {

// The machining module's services to the modelling features: its offset
// engines. Curves are tags the evaluator reads (curve entities, edges,
// kernel curves), lengths in part units; curves made are new curve entities
// of the work part (lines, or splines holding a kernel B-curve). Every
// engine returns 0 or an error code; on failure it has made nothing.
class ModuleRoot {
 public:
  virtual ~ModuleRoot() = default;
  // Offsets of n curves (given with their end points and unit end tangents)
  // by the distance in the plane of the normal, to the side given (1 the
  // side of tangent x normal); open 0 for closed curves. option, tols and
  // limit are the module's. Status 0 with *count new curves in *curves
  // (SM_alloc; the caller frees curves and array).
  virtual int PlanarOffset(int n, const tag_t* curves, const double start[3], const double end[3],
                           const double start_tangent[3], const double end_tangent[3], const double normal[3],
                           double distance, int side, int open, int option, const double* tols, int limit,
                           int* count, tag_t** result) = 0;
  // The rough offset of a chain (curves in chain order, the first starting
  // at point with tangent): the chain offset whole by side * |distance|
  // towards normal x tangent, corners filleted for trim 2 and extended or cut
  // for the others; open 0 for a closed chain. *result a new array (SM_alloc)
  // of *count curves in chain order.
  virtual int RoughOffset(int n, const tag_t* curves, const double point[3], const double tangent[3],
                          const double normal[3], double distance, int side, int open, int trim,
                          const double tols[3], int version, int* count, tag_t** result);
  // The axial offset: each curve moved by the distance in the direction
  // tangent x normal (the axis), one output per curve. *result a new array.
  virtual int AxialOffset(OM::Object* parms, int version, int n, const tag_t* curves, const double point[3],
                          const double tangent[3], const double normal[3], double distance, const double tols[3],
                          int* count, tag_t** result);
  // The general offset of a chain of n curves (inputs[i] the input curve of
  // curves[i], flows[i] +1 or -1 whether it runs along the chain; sense bit 4
  // an open chain) by the distance towards normal x tangent, or by the law
  // (run-time law data, law_flag set) along law_curve (or the first curve),
  // reversed along the curve when reverse is set. The corners follow the
  // parameters' trim_method (without parameters, trim): 0 each curve on its
  // own, 1 extended or cut to meet, 2 filleted. Fills result, first and last
  // (room for four per curve): each output's input curve, and for a corner piece the second
  // input in last (0 otherwise).
  virtual int GeneralOffset(OM::Object* parms, int version, int copy_type, int n, const tag_t* curves,
                            tag_t law_curve, int sense, const double normal[3], double distance, double scale,
                            void* law, bool law_flag, bool reverse, const tag_t* inputs, const int* flows,
                            tag_t* first, tag_t* last, int trim, const double tols[3], int* count, tag_t* result);
};

// The module root with the offset engines of this host, one per process.
ModuleRoot* OffsetEnginesRoot();

}  // namespace Cam

namespace Part {
using CamModuleRoot = Cam::ModuleRoot;
}  // namespace Part
}  // namespace Vorn

// The machining module root of the part, from the module registry ("cam",
// "module_root"): null when no machining module has registered.
Vorn::Cam::ModuleRoot* PART_ask_cam_module_root(tag_t part);
// Registers this host's offset engines as the machining module (on), or
// removes the registration (off).
void PART_register_cam_module_root(bool on);
