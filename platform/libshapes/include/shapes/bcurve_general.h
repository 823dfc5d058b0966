#pragma once
// Smart splines defined by points or poles (type 9 entities), with tangent
// (G1), curvature (G2) and flow (G3) objects at their defining points and
// symmetry flags at the ends. A spline by points interpolates them (degree
// 3 at most); with constraints it takes at its points the directions of
// tangent objects (their lengths scale the speed), the curvature of
// curvature objects and the curvature's rate of flow objects, and bends
// least elsewhere (degree 4 with a flow). A spline by poles is the clamped
// uniform B-curve of its poles.
//
// A spline entity holds its B-curve: order, pole count, periodic flag, the
// knots, then the homogeneous poles.

#include <string>
#include <vector>

#include "foundry/containers.h"
#include "foundry/om.h"

namespace Vorn {

extern int BCURVE_general_parmsClassId;

class BCURVE_general_parms : public OM::SubObject {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::BCURVE_general_parms"; }
  static OM::AttributeId pointsAttId, kindsAttId, constraintsAttId, sflagsAttId, byPolesAttId, lockedAttId,
      pristineAttId, degreeAttId, curvatureTangentsAttId, flowsAttId;

  bool IsByPoles() const { return byPoles != 0; }
  int PointCount() const;
  tag_t Point(int index) const;
  int Kind(int index) const;  // 0 none, 1 and 2 tangent, 3 curvature
  int ConstraintCount() const;
  tag_t Constraint(int index) const;  // compact: one per constrained point
  // Per point: the tangent that goes with a curvature constraint, and the
  // flow (G3) object; 0 where none.
  tag_t CurvatureTangent(int index) const;
  tag_t Flow(int index) const;
  void GetExpressions(std::vector<tag_t>* expressions, std::vector<std::string>* names) const;
  void SetIsEvaluationLocked(bool locked);
  bool IsEvaluationLocked() const { return locked != 0; }
  // Moves the plain defining points (and the spline) by a 4 x 4 placement.
  void TransformData(const double matrix[16]);
  void SetPristineCurve(tag_t curve);
  bool HasBrokenIPConstraint() const { return false; }  // one part: no inter-part constraints
  void GetExtenderParents(OM::Set* set, OM::Object* record) const;
  void MakeBrokenIPConstraintsDumb() {}
  // The boolean query of the apply: whether the definition is locked.
  bool IsDefinitionFrozen() const { return locked != 0; }
  void Refresh();

  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(BCURVE_general_parms); }

  OM::TagVla* points;
  OM::ValueVla* kinds;
  OM::TagVla* constraints;
  OM::TagVla* curvatureTangents;
  OM::TagVla* flows;
  tag_t pristine;
  int sflags[2];
  int degree;
  logical byPoles;
  logical locked;

 protected:
  BCURVE_general_parms(int memoryType, void* context) : SubObject(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

enum BCURVE_error_e {
  BCURVE_ERR_bad_points = 1600040,      // fewer than two defining points, or points that give no curve
  BCURVE_ERR_bad_constraint = 1600041,  // a constraint object that cannot be read, or values no curve meets
};

// Per defining point: point, tangent direction (G1), curvature (G2) and flow (G3) objects, 0 where absent.
typedef struct BCURVE_GENERAL_point_s {
  tag_t point;
  tag_t tangent;
  tag_t curvature;
  tag_t flow;
} BCURVE_GENERAL_point_s;

typedef struct BCURVE_GENERAL_data_s {
  bool by_poles;
  int count;
  BCURVE_GENERAL_point_s* points;  // count records, SM_alloc'd
} BCURVE_GENERAL_data_s;

void BCURVE_init_general(BCURVE_GENERAL_data_s* data);
// Codes: 0; BCURVE_ERR_bad_points for a curve without general parameters.
int BCURVE_ask_general(tag_t spline, BCURVE_GENERAL_data_s* data);
void BCURVE_free_general(BCURVE_GENERAL_data_s* data);

// New smart spline in the part of owner from count defining points, with a
// constraint kind per point (null: none) and the compact list of their
// constraint objects. Returns its tag, 0 when no curve results.
tag_t BCURVE_create_general(tag_t owner, int update_option, int count, const tag_t* points, const int* kinds,
                            const tag_t* constraints, bool by_poles);
// Gives a defining point the tangent that goes with its curvature
// constraint and a flow object (0 for none), and evaluates the spline.
// Codes: 0; BCURVE_ERR_bad_points for a spline without general parameters
// or an index out of range; BCURVE_ERR_bad_constraint for a tangent or flow
// at a point without a curvature constraint; the code of an evaluation that
// fails (BCURVE_ERR_bad_constraint ...). On failure nothing changes.
int BCURVE_set_general_point_g1_g3(tag_t spline, int index, tag_t tangent, tag_t flow);
// General parameters made from a plain spline: its poles become plain points
// of a spline by poles (with_data false) or of one by points. *error 0 or
// BCURVE_ERR_bad_points; the parameters are not yet given to a curve.
OM_object_t* BCURVE_create_general_from_dumb(tag_t curve, bool with_data, int reserved1, int reserved2,
                                             int reserved3, int* error);
// A plain spline entity of B-curve data (copied), in the part of owner (0:
// the work part). Returns its tag, 0 for bad data.
tag_t SPLINE__create(tag_t owner, const struct BCURVE_DATA* data);
// A plain curve entity of an evaluator record: a line, an arc, a conic, or a
// spline of the record as a B-curve. Returns its tag, 0 when none can be made.
tag_t CURVE__create_from_record(tag_t owner, const struct OZ_CURVE_struct_s* record);
// A copy of a spline entity in its part, the poles moved by a packed transform
// (3 x 3 by rows, translation, scale). 0 for any other curve (the caller copies
// and moves it another way) or a bad transform.
tag_t CURVE__create_transformed_copy(tag_t curve, const double transform[16]);

// Whether a spline carries its definition data (smart, with general parameters).
bool BC_ask_spline_has_def_data(tag_t spline);

}  // extern "C"
