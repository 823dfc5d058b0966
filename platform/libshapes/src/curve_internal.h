#pragma once
// Shared helpers of the curve entity and smart-curve sources.

#include "foundry/types.h"

namespace Vorn {
namespace Shapes {

// New entity of a geometry-library curve class in the part of owner.
tag_t NewCurveEntity(int classId, tag_t owner, int type, const double* data, int count);
// Arc values with end above start, a positive radius and an orthonormal matrix.
bool ValidArcValues(const double* arc, const double* matrix);
// Update of smart curves and the curve records of the evaluator.
void RegisterCurveServices();
// Smart-object methods of the line and arc definitions.
void RegisterCurveAbcMethods();
// Smart-object methods of constrained datum planes.
void RegisterPlaneConstraintMethods();

}  // namespace Shapes
}  // namespace Vorn
