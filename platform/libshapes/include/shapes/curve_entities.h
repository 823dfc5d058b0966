#pragma once
// Line and arc entities of the geometry library (types 3 and 5), their
// plain creators and in-place edits. Their numbers are those of the entity
// store (document/es.h, document/es_curves.h): a line its two end points,
// an arc its six arc values and its matrix. A conic entity (type 6, subtype
// 2 ellipse, 3 parabola, 4 hyperbola; made from a conic record by
// CURVE__create_from_record) keeps the evaluator's conic block
// (reckon/curve.h): start and end parameter, the two sizes, the kind, the
// centre (a parabola's vertex) and two unit perpendicular axes; it reads,
// reverses and moves by a similarity like an arc. A smart line or arc takes part
// in the update: it is evaluated when a parent changed; a failed evaluation
// keeps its geometry, marks it out of date and keeps the code as its update
// error code.

#include "document/rm.h"

namespace Vorn {

extern int WireFrame_CurveClassId;
extern int WireFrame_LineClassId;
extern int ARCClassId;

namespace WireFrame {

class Curve : public RM_displayable_entity {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::WireFrame::Curve"; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(Curve); }

 protected:
  Curve(int memoryType, void* context) : RM_displayable_entity(memoryType, context) {}
};

class Line : public Curve {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::WireFrame::Line"; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(Line); }

 protected:
  Line(int memoryType, void* context) : Curve(memoryType, context) {}
};

}  // namespace WireFrame

class ARC : public WireFrame::Curve {
 public:
  static int& ThisClassId;
  static const char* ThisClassName() { return "Vorn::ARC"; }
  static OM::Object* Create(void* memory, int type, void* context);
  static size_t Size(void*) { return sizeof(ARC); }

 protected:
  ARC(int memoryType, void* context) : Curve(memoryType, context) {}
};

}  // namespace Vorn

extern "C" {

// Plain line in the part of owner (0: the work part); update option -1
// makes it a temporary (condemned) line. Returns its tag, 0 for coincident
// or non-finite end points.
tag_t LINE__create(tag_t owner, int update_option, const double ends[6]);
// Plain arc of six arc values in a 3 x 3 frame (rows X, Y, Z). Returns its
// tag, 0 for bad values.
tag_t ARC__create(tag_t owner, int update_option, const double arc[6], const double matrix[9]);

// Rewrites a line's end points or an arc's values (logged). Codes: 0;
// RM_ERR_not_entity; RM_ERR_bad_type.
int LINE_set_end_points(tag_t line, const double ends[6]);
int LINE_set_start_point(tag_t line, const double start[3]);
int LINE_set_end_point(tag_t line, const double end[3]);
int LINE_ask_direction(tag_t line, double direction[3]);  // unit, start to end
int ARC_set_data(tag_t arc, const double values[6]);
int ARC_set_data_and_csys_matrix(tag_t arc, const double values[6], tag_t matrix);
int ARC_set_radius(tag_t arc, double radius);

// Reverses a line, arc, conic, spline entity or free kernel curve in place, keeping
// its tag. Codes: 0; RM_ERR_not_entity; RM_ERR_bad_type.
int CURVE_reverse(tag_t curve);
// A new arc entity of the work part from {start angle, end angle (radians),
// centre x, y, z in the matrix entity's system, radius}. Codes as
// ES_create_arc_in_part.
int ES_create_arc(const double arc[6], tag_t matrix, tag_t* entity);
// The parameter range [t0, t1] of a curve entity as its evaluator reads it.
// Returns 0, or 1 (limits untouched) for a tag that has no curve.
int es0330(const tag_t* curve, double limits[2]);

}  // extern "C"
