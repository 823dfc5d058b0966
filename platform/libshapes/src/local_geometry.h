#pragma once
// Local differential geometry of the curves and faces smart directions and
// curvature objects are taken on (part units).

#include "foundry/types.h"
#include "reckon/surface.h"

namespace Vorn {
namespace Shapes {

// A curve point and its first three derivatives by the curve's parameter.
struct CurveJet {
  double point[3], d1[3], d2[3], d3[3];
};

// The jet of a curve entity, edge or edge reference at a normalised
// parameter s (0 start, 1 end), or, when near is given, at the curve point
// nearest it (s_out then receives its normalised parameter). False when the
// tag has no curve.
bool CurveJetAt(tag_t curve, const double* near, double s, CurveJet* jet, double* s_out);
// Unit tangent; curvature vector (towards the centre, length the
// curvature); the rate of the curvature by arc length along the principal
// normal (at a flat point, the curvature vector's rate). False where they
// are undefined.
bool CurveTangent(const CurveJet& jet, double t[3]);
bool CurveCurvatureVector(const CurveJet& jet, double k[3]);
bool CurveCurvatureRate(const CurveJet& jet, double dk[3]);

// The kernel face of a face entity or face reference, 0 for anything else.
int KernelFace(tag_t tag);
// The surface of a face entity or face reference evaluated to second order
// at (u, v), or, when near is given, at the surface point nearest it (uv_out
// then receives its parameters). False when the tag has no surface.
bool SurfaceAt(tag_t face, const double* near, const double uv[2], EVM_surf_eval_data_s* out, double uv_out[2]);
// The surface parameters of a face entity or face reference at normalised
// parameters (0 start, 1 end of each range). False without a surface.
bool SurfaceParametersAt(tag_t face, const double normalised[2], double uv[2]);
// Unit vector of the section tag: a direction, the direction of a linear
// object or the normal of a planar one. False for anything else.
bool SectionVector(tag_t section, double v[3]);
// The unit tangent-plane direction of a surface point: along u (kind 0),
// along v (1), or perpendicular to the section vector (2). Also its
// parameter-space step (du, dv) per unit length. False when degenerate.
bool SurfaceTangentDirection(const EVM_surf_eval_data_s& e, int kind, const double* section, double t[3],
                             double step[2]);
// Normal curvature along the tangent-plane direction with parameter step
// (du, dv) per unit length.
double NormalCurvature(const EVM_surf_eval_data_s& e, const double step[2]);

}  // namespace Shapes
}  // namespace Vorn
