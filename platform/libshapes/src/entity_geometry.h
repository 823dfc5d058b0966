#pragma once
// Lines and planes of the entities smart directions and axes follow (part units).

#include "foundry/types.h"

namespace Vorn {
namespace Shapes {

// Base point and unit direction of a datum axis, line, direction, axis
// object, straight solid edge or edge reference, or the axis of a cylindrical
// or conical face (solid entity or face reference); false for anything else.
bool LinearData(tag_t tag, double* point, double* direction);
// Point and unit normal of a datum plane, plane object or planar face (solid
// entity or face reference); false for anything else.
bool PlanarData(tag_t tag, double* point, double* normal);

}  // namespace Shapes
}  // namespace Vorn
