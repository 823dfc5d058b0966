#pragma once
// What the datum axis builder's choices and its conversion, evaluation and
// commit share: the axis types, codes, slot helpers and selections.


#include "datums/builders/builder_internal.h"
#include "featurebase/select_object_list.h"
#include "shapeutil/on_path.h"

namespace Vorn {

class DATUM_AXIS_BUILDER;
tag_t axis_on_curve_curve(const DATUM_AXIS_BUILDER* b);
}  // namespace Vorn

namespace daxis_builder {

using Data = DATUM_CONSTRAINT_ui_data_s;
using Vorn::Math::Point3;
using datum_builders::slot_as;

enum AxisType {
  kAxisInferred = 0,
  kAxisIntersection = 1,
  kAxisCurveOrFace = 2,
  kAxisOnCurve = 3,
  kAxisWorkX = 4,
  kAxisWorkY = 5,
  kAxisWorkZ = 6,
  kAxisPointAndDirection = 7,
  kAxisTwoPoints = 8,
  kAxisFixed = 9
};

enum CurveOrientation { kAxisTangent = 0, kAxisNormal = 1, kAxisBinormal = 2, kAxisPerpendicularToObject = 3, kAxisParallelToObject = 4 };

constexpr int kErrMissingSelection = 671387;
constexpr int kErrNoSnapshot = 670305;
constexpr int kErrNoPathCurve = 674779;
constexpr int kErrSeveralPathCurves = 674780;
constexpr size_t kStatusTextLength = 133;

inline const char* const kOrientationTexts[] = {
    "Datum is currently tangent to selected object.", "Datum is currently normal to selected object.",
    "Datum is currently binormal to selected object.", "Datum is currently perpendicular to selected object.",
    "Datum is currently parallel to selected object."};

void bounded_text(char* out, const char* text);

double* p3(Point3* p);

// The next slot takes the geometry; both counts grow.
void add(CONSTR_MNGMT_data_t& c, tag_t tag, int cls, int kind);

// A reset record that keeps the mode and versions.
void reset_keeping_versions(CONSTR_MNGMT_data_t& c);

bool is_frenet(const CONSTR_MNGMT_cst_data_t& s);

bool far_apart(const double a[3], const double b[3]);

void unit_between(const double a[3], const double b[3], double u[3]);

// The curve a frenet slot is solved against: for an edge reference (or a
// solid edge, through its reference) the feature's live curve snapshot, taken
// to the asked sleep state; without a record or a live snapshot the geometry
// itself. Codes: 0; kErrNoSnapshot for no geometry or a snapshot that cannot
// be asked.
int solve_geometry(const CONSTR_MNGMT_cst_data_t& s, Vorn::FEATURE_RECORD* record, bool asleep, tag_t* curve);

// The on-curve slot of a record: slot 0 of a single frenet geometry, or
// with two geometries the first of slots 0 and 1 that is frenet; -1 none.
int on_curve_slot(const CONSTR_MNGMT_data_t& c);

Vorn::SELECT_OBJECT_list* axis_list(Vorn::OM::Object* object);

tag_t axis_selected(Vorn::OM::Object* object);

void axis_select(Vorn::OM::Object* object, tag_t tag);

bool axis_is_type(tag_t tag, int type);

bool axis_is_point(tag_t tag);

bool axis_is_direction(tag_t tag);

bool axis_is_linear(tag_t tag);

bool axis_is_planar_face(tag_t tag);

bool axis_is_revolved(tag_t tag);

bool axis_is_spherical(tag_t tag);

bool axis_is_curve(tag_t tag);

bool axis_is_bent_curve(tag_t tag);

bool axis_is_analytic(tag_t tag);

// Whether a smart direction of the analytic face at the point can be made;
// the one made to tell is deleted with the next update.
bool axis_has_direction_at(tag_t face, tag_t point);

// The location on the curve into a frenet slot: its value as a percentage
// (parameter type 1) or a distance (0), the expression's text and, when
// asked, its tag.
void axis_take_location(CONSTR_MNGMT_cst_data_t& s, const Vorn::OnPathDimBuilder* location, bool with_tag);

// A preview axis entity that no feature owns is deleted with the next update.
void axis_drop_preview(tag_t axis);

// A reference the builder held, let go of; the object is deleted with the
// next update when nothing else refers to it.
void axis_release_entity(tag_t tag);

// An existing on-curve axis gives the builder its path: the smart composite
// curve it already follows, or one made of a section of its curve.
void take_path_of_feature(Vorn::DATUM_AXIS_BUILDER* builder, Vorn::FEATURE_RECORD* record);

}  // namespace daxis_builder
