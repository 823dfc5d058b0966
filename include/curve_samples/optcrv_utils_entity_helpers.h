#pragma once
// Entity helpers: deleting arrays of curves and kernel bodies, points and
// vertices to and from the kernel ('u': part units, scaled), debug output of
// kernel bodies, and the display of a moved curve.
#include "brenfold_export.h"
#include "foundry/types.h"
#include "numerics/types.h"
extern "C" {
// Each non-zero curve put to sleep and logged for deletion (a free kernel
// curve is deleted); with keep the n entries are zeroed, else the array is
// freed and *curves null.
BRENFOLD_API void OPTCRV_delete_curves(bool keep, int n, tag_t** curves);
// Each live kernel body deleted; the array kept zeroed or freed as above.
BRENFOLD_API void OPTCRV_delete_bodies(bool keep, int n, int** bodies);
BRENFOLD_API int OPTCRV_pnt3_to_vx_point(const Vorn::Math::Point3* point, char units);
// A minimal body holding one vertex at the point.
BRENFOLD_API int OPTCRV_pnt3_to_vx_vertex(const Vorn::Math::Point3* point, char units);
// One minimal body per point first .. last, a new array (SM_free).
BRENFOLD_API int* OPTCRV_pnt3_to_vx_vertex_array(int first, int last, const Vorn::Math::Point3* points, char units);
// The vertex's position; the origin and *failed 1 without a point.
BRENFOLD_API Vorn::Math::Point3 OPTCRV_vx_vertex_to_pnt3(int vertex, char units, int* failed);
// Writes the body to a uniquely named debug file when always is 1 or the
// debug flag "DIEDES_OutputKernvexBody" is set (asked only at a checking or
// performance checking level of at least 1). The name joins with
// underscores the prefix, a unique base, the body tag, the number (unless
// -1) and the suffix; of the caller's texts only letters, digits, '_' and
// '-' are kept, each cut to 64 characters, and the file goes only to the
// debug directory.
BRENFOLD_API void OPTCRV_output_kernvex_body(int always, const char* prefix, const char* suffix, int number,
                                             int body);
// The curve shown as OPTCRV_display_curve does, moved first by the matrix
// when one is given (a moved copy, released afterwards; failures reported).
BRENFOLD_API void OPTCRV_display_curve_x(tag_t curve, const MTX4_s* matrix, char units, int colour);
// A woken, coloured copy of the curve (moved by the matrix when given) left
// in the part, and a protected temporary cone head at the start of the curve
// passed in, along its unit start tangent.
BRENFOLD_API void OPTCRV_display_curve_persistent(tag_t curve, const MTX4_s* matrix, char units, int colour);
}  // extern "C"
