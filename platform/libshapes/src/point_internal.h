#pragma once
// Shared pieces of the smart points: the parent tags of each definition
// class and the geometry of their parents.

#include <array>

#include "foundry/om.h"

namespace Vorn {
namespace Shapes {

// Tag the curve evaluators take for a curve parent (an edge reference's
// kernel edge), or for a face parent; 0 when the tag is of another kind.
tag_t PointCurveTag(tag_t tag);
tag_t PointFaceTag(tag_t tag);
// 4x4 placement (row-major, local to model) of a coordinate system or xform.
bool CsysPlacement(tag_t csys, double* matrix);

// The attributes naming a definition's parents, in parent order (unused
// slots 0), and the tags they hold (non-zero ones, in that order).
std::array<OM::AttributeId, 4> PointDefinitionParentAttributes(const OM_object_t* parms);
void PointDefinitionParents(const OM_object_t* parms, tag_t parents[4], int* count);

}  // namespace Shapes
}  // namespace Vorn
