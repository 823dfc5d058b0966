#pragma once
// Shared helpers of the curve entity and smart-curve sources.

#include <vector>

#include "foundry/types.h"
#include "reckon/curve.h"

namespace Vorn {
namespace Shapes {

// New entity of a geometry-library curve class in the part of owner.
tag_t NewCurveEntity(int classId, tag_t owner, int type, const double* data, int count);
// Plain conic entity (type 6, subtype its kind) of a conic record over the
// record's limits, in the part of owner. 0 for any other record or bad data.
tag_t NewConicEntity(tag_t owner, const OZ_CURVE_struct_s* record);
// Arc values with end above start, a positive radius and an orthonormal matrix.
bool ValidArcValues(const double* arc, const double* matrix);
// Update of smart curves and the curve records of the evaluator.
void RegisterCurveServices();
// Smart-object methods of the line and arc definitions.
void RegisterCurveAbcMethods();
// Smart-object methods of constrained datum planes.
void RegisterPlaneConstraintMethods();
// Smart-object methods of general splines, and the evaluator record of a
// spline entity's numbers (null for bad numbers).
void RegisterSplineMethods();
OZ_CURVE_struct_s* ReadSpline(const std::vector<double>& data);
// The entity numbers of a B-curve (order, pole count, periodic flag, knots,
// homogeneous poles).
std::vector<double> PackSpline(const struct BCURVE_DATA* b);
// The interpolating cubic (lower for fewer points) through plain points
// (x, y, z triples); *out is the caller's (ev0952). 0 or BCURVE_ERR_bad_points.
int FitSplineThroughPlainPoints(const std::vector<double>& points, struct BCURVE_DATA** out);
// A planar curve developed from the normalised (u, v) of the first face
// across the kernel faces as BSRF_map_cv_on_sf develops it onto one: onto
// each face as far as it stays in it, then onto the neighbouring face it
// crosses into, turned to cross the edge as the faces unfolded about it
// would take it. *out the B-curve (ev0952) and *within whether every
// development met the tolerance (else a hundred times it); a
// BSRF_map_status_e code (BSRF_MAP_off_surface when the curve leaves the
// faces before its end).
int DevelopAcrossFaces(const OZ_CURVE_struct_s* source, const std::vector<tag_t>& faces, const double start[2],
                       const int orientation[2], int option, double tolerance, int version, bool* within,
                       struct BCURVE_DATA** out);
// Reverses a spline entity or a free kernel curve in place. 0, or an RM_ERR_ code.
int ReverseKernelCurve(tag_t curve);
// Transforms a spline entity in place (the evaluator's 16-value record).
// 0, or 1 with the entity unchanged.
int TransformSplineEntity(tag_t entity, const double t[16]);

}  // namespace Shapes
}  // namespace Vorn
