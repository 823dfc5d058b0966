#pragma once
// Options of the offset in faces and the kinds of joint between its output
// curves, in kernel units.

#include "curvefab/geometry.h"
#include "curvefab/variable_distance.h"

namespace csf {

// The joint between output curve i and i + 1 of an offset in faces.
enum TransitionType {
  TRANSITION_NONE = 0,    // the last curve, or an open end
  TRANSITION_SHARP = 1,   // a corner of the string: the offsets were extended and trimmed
  TRANSITION_SMOOTH = 2,  // a smooth joint inside one parent curve
  TRANSITION_GAP = 3,     // the offsets do not meet
};

// Ways of measuring the distance of an offset in faces.
enum AOCSOffsetMethod {
  AOCS_METHOD_CHORDAL = 0,     // straight-line distance to the string point
  AOCS_METHOD_ARC_LENGTH = 1,  // length along the normal section of the face
  AOCS_METHOD_GEODESIC = 2,    // length of the geodesic leaving the string at a right angle
  AOCS_METHOD_TANGENTIAL = 3,  // the point along the tangent plane, projected onto the faces
  AOCS_METHOD_PROJECTED = 4,   // distance measured in the plane normal to the projection normal
};

class AOCSOptions {
 public:
  AOCSOptions() { ResetToDefault(true); }
  // Defaults: constant distances, arc length, no vectors, no fillet. all:
  // also the changed flag (set) and the distance function (cleared).
  void ResetToDefault(bool all);
  // Every value of the other options but its distance function.
  void CopyFrom(const AOCSOptions& other);

  bool IsNormalToVector() const { return m_normalToVector; }
  bool IsMethodProjectedDistance() const { return m_offsetMethod == AOCS_METHOD_PROJECTED; }

  bool m_changed = true;
  int m_distanceType = 0;  // 0 constant, 1 law
  IVariableDistanceFunction* m_distanceFunction = nullptr;  // not owned
  bool m_datumPlane = false;
  bool m_normalToVector = false;
  Vector3d m_normalVector;
  int m_filletMethod = 0;
  Vector3d m_filletVector;
  double m_filletRadius = 0.0;
  int m_offsetMethod = AOCS_METHOD_ARC_LENGTH;
  Vector3d m_projectionNormal;
};

}  // namespace csf
