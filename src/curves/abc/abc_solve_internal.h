#pragma once
// Pieces of the associative curve solve shared between its sources.

#include "curves/abc/abc_curves.h"
#include "numerics/layouts.h"

// Direction of a parallel constraint's object: a direction, or a line, a
// straight edge or a datum axis (start to end). Codes: 0; 674065 for another object.
int DIRR_vector_of(tag_t object, double direction[3]);

// Line through a point normal to an entity (method 7): the recipe form,
// the constraint form, the core and points at parameters of entities.
// Codes: 0; 670368 the point lies on the object (the line runs along its
// normal); -1 no foot; 674064 a projected face or datum plane does not meet
// the support plane.
int ABC_evaluate_line_thru_pt_normal_to_ent(CURVE_ABC_create_data_s* recipe, double line[6]);
int ABC_evaluate_line_thru_pt_normal_to_ent(CURVE_ABC_constraint_s* constraints[2], bool in_plane,
                                            unsigned support_plane, double line[6], bool keep_length, int options,
                                            bool ui_only);
int ABC_calculate_normal(tag_t point, tag_t object, const double help[3], double length, bool in_plane,
                         const double plane_normal[3], double line[6], bool strict, int options);
int ABC_point_param(tag_t entity, bool to_parameter, double point[3], double* parameter);

// Limits up to a limiting object. One intersection attempt of a curve
// entity with a limiting object (curve, edge, face, plane, datum plane or
// datum axis), the nearest to the help point where there are several. A
// face or plane is met by the curve itself first and by the curve extended
// when that finds nothing; a curve or axis by the curve extended (a line
// across the modelling space, an arc as its circle).
struct ABC_limit_intersection_s {
  int status = 0;  // 0 none, 1 found, 2 found but not usable, 3 the curve overlaps the object
  double point[3] = {};
  double onCurve = 0.0;     // on the curve as searched
  double onObject[2] = {};  // the point's parameters on the limiting object
};
void ABC_intersect_with_limiting_entity(tag_t curve, tag_t object, const double help[3],
                                        ABC_limit_intersection_s* result);
// Angle in degrees from the arc's reference point (its start constraint)
// to point about the centre; for the end, below the current end value. The
// arc values are in the arc's frame.
double ABC_arc_angle_to_limit_point(int count, CURVE_ABC_constraint_s* constraints[], const double arc[6],
                                    const Vorn::Math::Orientation& frame, tag_t support_plane, bool from_centre,
                                    int method, bool reversed, const double values[2], const double point[3],
                                    bool is_end);
int ABC_extend_line_by_limiting_entity(double line[6], unsigned tags[2], double help[2][2], double out[6],
                                       int status[2], int support_plane, double values[2]);
int ABC_extend_arc_by_limiting_entity(int count, CURVE_ABC_constraint_s* constraints[], double arc[6],
                                      const Vorn::Math::Orientation& frame, unsigned support_plane, bool from_centre,
                                      int method, bool reversed, double values[2], double help[2][2],
                                      unsigned tags[2], int status[2], bool use_help_start, bool use_help_end,
                                      bool* has_point_start, Vorn::Math::Point3* point_start, bool* has_point_end,
                                      Vorn::Math::Point3* point_end, unsigned arc_tag);

// One solve in a temporary constraint system (at most ten constraints).
int ABC_solve_using_cs2(int count, CURVE_ABC_constraint_s* constraints[], Vorn::OM_tag_map* copy_map,
                        unsigned support_plane, const double old_frame[12], unsigned curve, bool move_copies,
                        bool reversed_hint, bool alternate, int alternate_index, bool drag_third_point,
                        bool refresh_copies, double tolerance);
// Drags a solved arc through a point instead of making the point coincident.
int ABC_cs2_drag_arc_through_point(tag_t cs, tag_t arc, tag_t point, tag_t third_con);
