#pragma once
// Moving frame of a curve for datums placed on curves. The frame matrix holds
// rows N, B, T (normal, binormal, tangent): the tangent is its third axis.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "reckon/curve.h"

namespace Vorn {
class FEATURE_RECORD;
class EXP_expression;
}  // namespace Vorn

// An arc-length reparameterisation prepared once for many percentage
// queries on one curve: the curve's evaluator record and the table that
// ev_fill_arclrepar filled over the measured parameter range. The caller
// owns both (evcrvf, SM_free of the table's arrays).
struct ArclRepar {
  const OZ_CURVE_struct_s* curve = nullptr;
  EV_arclrepar_s table{};
};

extern "C" {

// Curvature normal direction (not unitised) from an evaluation record of
// point, first derivative D1 and second derivative D2: the part of D2
// perpendicular to D1. Where that vanishes (a line, an inflection) a vector
// perpendicular to D1 is taken instead.
BRENFOLD_API void curve_normal_from_derivatives(double normal[3], const double evaluation[9]);

// Frame at one evaluation of a curve. plane_normal, when not null, is the
// normal of a planar (non-line) curve and becomes the binormal; is_line picks
// a perpendicular of the tangent as normal. Returns 0, or 670844 when the
// first derivative is zero: the tangent is undefined and the frame is then
// the identity (N = X, B = Y, T = Z) at the point.
BRENFOLD_API int DATUM_frenet_frame_from_evaluation(const double evaluation[9], int is_line,
                                                    const double* plane_normal, double origin[3],
                                                    double tangent[3], double normal[3], double binormal[3],
                                                    double matrix[9]);

// Frame of a curve at parameter t (P, D1, D2 from the curve evaluator). With
// planar_frame a planar curve other than a line takes its plane normal as
// binormal (oriented as CMP_find_planar_normal gives it). *failure is 0, or
// 670844 where the curve's first derivative is zero (the frame is then the
// identity at the point).
BRENFOLD_API void DATUM_ask_frenet_of_curve(unsigned int curve, double t, bool planar_frame, double origin[3],
                                            double tangent[3], double normal[3], double binormal[3],
                                            double matrix[9], int* failure);

// Curve parameter at percent per cent of the curve's arc length (0 the
// start, 100 the end of its parameter range).
BRENFOLD_API double DATUM_ask_para_from_perc_value(unsigned int curve, double percent);
// The same through a prepared reparameterisation: the parameter at percent
// per cent (clamped to 0..100) of the table's arc length from its start; 100
// gives the end of its range, and a table that cannot be searched its start.
// guess, a parameter near the answer, is accepted for callers that pass the
// previous one; the table finds the interval without it.
BRENFOLD_API double DATUM_ask_para_from_perc_value_arclrepar(ArclRepar* repar, double percent, double guess);
// The same for the value of an expression.
BRENFOLD_API double DATUM_ask_para_from_perc(unsigned int curve, Vorn::EXP_expression* percent);

// False only for an edge reference that is no datum axis reference and whose
// edge has gone; true otherwise (also for a tag that is no edge reference).
BRENFOLD_API bool curve_reference_resolves(tag_t reference);

// Frames of on-curve datum planes (FRENET_DPLANE_PARMS) and axes (frenet
// parameters of the axis's transform) at their percentage of the curve's
// arc length; planar curves take the planar frame from algorithm version 3.
// *failure: 0; 670305 when the curve reference has no curve (also logged as
// an update warning when the reference's edge has gone); 670019 for a plane
// on a datum axis; 670845 without on-curve parameters; 670844 where the
// curve has no tangent.
BRENFOLD_API void frenet_dplane_ask_frame(Vorn::FEATURE_RECORD* record, double origin[3], double tangent[3],
                                          double normal[3], double binormal[3], double matrix[9], int* failure);
BRENFOLD_API void frenet_daxis_ask_frame(Vorn::FEATURE_RECORD* record, double origin[3], double tangent[3],
                                         double normal[3], double binormal[3], double matrix[9], int* failure);

// Direction from point (part units) towards a reference: the perpendicular
// to a datum axis, a linear edge or a line entity; the normal of a datum
// plane or planar face, turned towards it from the point unless the
// record's version bits hold 0x20 (a null record counts as having them);
// the face normal at the point's closest point on another face. Zero when
// no case applies or the closest point is not found. A tag without an object
// is an internal error.
BRENFOLD_API void DATUM_ask_proj_from_point(double point[3], unsigned int reference, double direction[3],
                                            Vorn::FEATURE_RECORD* record);
// Point of an on-curve datum axis and the direction from it towards the
// axis's line_face reference. *failure as for the axis frame, or 671238 when
// the direction is zero.
BRENFOLD_API void frenet_daxis_ask_direction_to_reference(Vorn::FEATURE_RECORD* record, double point[3],
                                                          double direction[3], int* failure);

}  // extern "C"
