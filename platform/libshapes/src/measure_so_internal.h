#pragma once
// Shared steps of the measure smart objects: their definitions' data, the
// evaluation of each kind, and new definitions.

#include <vector>

#include "shapes/measure_so.h"

namespace Vorn {
namespace Shapes {

// Defining objects and transforms of a definition.
std::vector<tag_t> ObjectsOf(const SCALAR_parms* p);
std::vector<tag_t> XformsOf(const SCALAR_parms* p);
// Writes objects and transforms (logged); transforms past those given are 0.
void SetObjects(SCALAR_parms* p, int count, const tag_t* objects, const tag_t* xforms);

// The value of a definition in part units (degrees for angles): 0 with
// *value set, SHAPES_ERR_not_measured or a kernel code. With a missing
// object (0) it answers 0 and leaves *value alone.
int MeasureValue(tag_t so, const SCALAR_parms* p, double* value);

// Mass properties of kernel bodies (surface area, volume, mass, radius of
// gyration, weight, centroid x y z) and the area (value type 0) or
// perimeter (1) of kernel faces, in part units; scale: part to kernel.
int MassValues(const std::vector<int>& bodies, double scale, double values[8]);
int AreaValue(const std::vector<int>& faces, double scale, int value_type, double* value);
int KernelTopolOf(tag_t object);

// A new definition of the class.
SCALAR_parms* NewMeasureParms(int classId);
// The definition of a measure when it is of the class (or a subclass).
SCALAR_parms* MeasureParmsOf(tag_t so, int classId);
// A new measure of the part (0: the work part) with the definition,
// dimensionality 1 length, 5 angle or 0, evaluated; 0 when it fails.
tag_t NewMeasure(tag_t part, SCALAR_parms* parms, int update_option, int dimensionality);
// The measure takes the definition in place of its own, evaluated; the old
// comes back on a failure. Codes: 0; SHAPES_ERR_wrong_definition when the
// measure's definition is not of the class; the evaluation's.
int RedefineMeasure(tag_t so, int classId, SCALAR_parms* parms, int update_option);

}  // namespace Shapes
}  // namespace Vorn
