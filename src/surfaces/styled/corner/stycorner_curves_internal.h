#pragma once
// What the styled corner's trim curves and its bridged curves share: the
// shared blend, end entities, bridges, senses, face sheets and samples.

#include "curves/derived/bridge/bridge_curve.h"
#include "document/update.h"
#include "ledger/undo.h"
#include "surfaces/styled/corner/stycorner_fit.h"
#include "vxengine/vx_owners.h"

namespace stycorner_curves {

using namespace stycorner;

using Vorn::Error::KernelCode;


// Blend face shared by two vertexes; 0 when none.
int SharedBlend(const STYCORNER_VERTEX_s& a, const STYCORNER_VERTEX_s& b);

// The edge curve and parameter of the vertex's blend other than face.
bool OtherBlendCurve(const STYCORNER_VERTEX_s& v, int face, OZ_CURVE_struct_s** curve, double* param);

int BodyOfFace(int face);

// The bridge's end-curve entities, logged for deletion when the step ends.
struct EndEntities {
  tag_t tags[2] = {0, 0};
  ~EndEntities() {
    for (tag_t t : tags)
      if (t) UPDATE_log_entity_to_delete(t);
  }
};

int MakeEndEntity(const OZ_CURVE_struct_s* curve, tag_t* tag);

double AtLeast(double v);

// A bridge between two curve ends: continuities, method type, end curves at
// their parameters and senses, shape values, tolerance.
struct BridgeEnds {
  const OZ_CURVE_struct_s* curve[2] = {nullptr, nullptr};
  double param[2] = {0, 0};
  int sense[2] = {1, 1};
  int continuity[2] = {1, 1};
  BRDGCRV_type_t method = BRDGCRV_TANG_ENDS;
  int shape_method = 0;
  double shape[2] = {1, 1};
  double tolerance = 0.0;
};

int BuildBridge(const BridgeEnds& b, OZ_CURVE_struct_s** out);

// Bridge imprint tolerance (kernel units).
double BridgeImprintTolerance(int version, double option_tolerance);

int VertexOrder(const STYCORNER_data_t* d);

// The end senses of the top curve from the reference point m.
void EndSenses(const STYCORNER_TOPCURVE_s* top, const STYCORNER_data_t* d, const double m[3], int senses[2]);

// The temporary sheet body of a kernel face.
int FaceSheet(int face_tag, Vorn::ScratchEntity* sheet);

int IsoTrimCurve(STYCORNER_OPEN_VRTX_s* ov, const STYCORNER_VERTEX_s* vertex, OZ_CURVE_struct_s** curve);

// Samples of a curve at chord 0.01 and arc steps of 1/150 of its length.
int SampleCurve(const OZ_CURVE_struct_s* c, FitSamples* s);

// End conditions read off a curve: unit tangents and second derivatives.
bool CurveEnds(const OZ_CURVE_struct_s* c, int continuity, FitEnds* ends);

// Quadratic template sharing the curve's position and first two derivatives
// at its start (end 0) or its end (end 1, running backwards).
OZ_CURVE_struct_s* QuadraticTemplate(const OZ_CURVE_struct_s* c, int end);

// Depth and skew of a tangent-continuous fitted curve.
void DepthSkewTangent(double d0, double d1, double chord, double* depth, double* skew);

// Depth and skew of a curvature-continuous fitted curve: 0, 1 or -23.
int DepthSkewCurvature(const double* start, const double* end, double d0, double d1, double* depth, double* skew);

int FaceDegree(int face);

}  // namespace stycorner_curves
