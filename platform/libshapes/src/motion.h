#pragma once
// Rigid motion (with uniform scale) of an xform, as used to move copies, and
// the xform definitions' smart-object methods.

#include <initializer_list>

#include "foundry/types.h"

namespace Vorn {

class XFORM;

namespace Shapes {

// The 4x4 matrix of xform (identity for 0) and its rotation r (rows), the
// matrix's 3x3 divided by its scale. Returns 0 or SHAPES_ERR_not_xform.
int XformMotion(tag_t xform, double matrix[16], double r[9]);
// Rotation part of a 4x4 row-major matrix whose 3x3 is a positive uniform
// scale times a rotation; false for shear, mirror or zero scale.
bool SplitRotation(const double matrix[16], double r[9], double* scale);
// v -> r v
void Rotate(const double r[9], const double v[3], double out[3]);
// Moves a placement by a 4x4 row-major matrix whose 3x3 is a rotation times a
// positive uniform scale (codes as XFORM_transform).
int MovePlacement(XFORM* xform, const double matrix[16]);
// Registers the smart-object methods of the xform definition classes.
void RegisterXformParms();
void RegisterOffsetXformParms();
// Parents of a smart object: the non-zero tags, in order, in a new array
// (SM_alloc; null when none). Returns 0.
int ListParents(std::initializer_list<tag_t> tags, int* count, tag_t** parents);

}  // namespace Shapes
}  // namespace Vorn
