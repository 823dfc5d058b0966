#pragma once
// What the support plane inference from one or two constraints and from
// three share: curve classes, frames, the plane objects made, the
// projections and the coplanarity tests.

#include "curves/abc/abc_support_plane.h"
#include "numerics/layouts.h"
#include "reckon/planarity.h"

namespace abc_plane_inference {


namespace vm = Vorn::Math;
namespace sp = abc_support_plane;

// Tolerances of the last inference, shared by its rules.
inline double g_distance = 0.0;

inline double g_sine = 0.0;

// Whether the rule running has reset the plane-constraint list: a rule
// that records nothing leaves the list as it was.
inline bool g_listReset = false;

enum class CurveClass { none, straight, planar, spatial };

// A surface record freed with evsrff at scope exit.
using SurfaceRecord = Vorn::Owned<SURF, evsrff>;

[[noreturn]] void Fail(int line);

CurveClass ClassOf(tag_t object, double origin[3] = nullptr, double normal[3] = nullptr);

bool IsFlatObject(tag_t object);

bool StraightEnds(tag_t object, double ends[6]);

bool PointOf(const CURVE_ABC_constraint_s* c, double p[3]);

void Axes(double x[3], double y[3], double z[3]);

// The frame of a straight direction V: Z the plane normal.
vm::Orientation DirectionFrame(const double V[3]);

// A smart offset point from the base point along a direction by a distance
// (a direction object, a distance scalar, their offset) that follows the
// base point; a plain point there when the base is no point object.
tag_t OffsetFrom(CURVE_ABC_create_data_s* r, const double base[3], tag_t basePoint, const double along[3],
                 double distance);

// A point beside the straight curve from the base point, in the plane of
// the curve's direction frame, half the curve's length away.
tag_t OffsetBeside(CURVE_ABC_create_data_s* r, tag_t line, const double base[3], tag_t basePoint);

// The point at the middle of a straight curve, following it.
tag_t MiddleOf(CURVE_ABC_create_data_s* r, tag_t curve, const double mid[3]);

// The axis nearest the view direction, in the work coordinate system.
void ViewAxis(tag_t view, double n[3]);

tag_t Direction(CURVE_ABC_create_data_s* r, const double at[3], const double d[3]);

void Projections(CURVE_ABC_create_data_s* r, int a, int b, int c);

// Records an entry; the first one of a rule replaces the list.
void Add(CURVE_ABC_create_data_s* r, tag_t object, int kind, int position);

bool IsKind(const CURVE_ABC_constraint_s* c, int kind);

bool IsDirection(const CURVE_ABC_constraint_s* c);

bool Coplanar2PointsLine(const double A[3], const double B[3], const double L[6]);

bool CoplanarDistinct(const double L[6], const double M[6]);

bool LineInCurvePlane(tag_t line, tag_t curve);

bool PointOnStraight(const CURVE_ABC_constraint_s* pc, tag_t line);

// One constraint.
bool OneRule(CURVE_ABC_create_data_s* r, CURVE_ABC_constraint_s* c, tag_t view);

// The line or linear edge a point constraint's point lies on; 0 otherwise.
tag_t LineOfPoint(const CURVE_ABC_constraint_s* c);

bool TwoPoints(CURVE_ABC_create_data_s* r, CURVE_ABC_constraint_s* a, CURVE_ABC_constraint_s* b);

bool TwoRule(CURVE_ABC_create_data_s* r, CURVE_ABC_constraint_s* c1, CURVE_ABC_constraint_s* c2);

bool ThreeRule(CURVE_ABC_create_data_s* r, CURVE_ABC_constraint_s* c[3]);

}  // namespace abc_plane_inference
