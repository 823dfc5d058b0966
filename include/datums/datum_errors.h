#pragma once
// Error codes of the datum features, each defined once. Several checks share
// a code; its name says what they have in common. Two codes are the feature
// core's and keep its names: 670269 FEATBASE_ERR_no_face (a face or plane
// that cannot be read) and 670305 FEATBASE_ERR_no_edge (an edge, line or
// curve that is not there). The linked datums' codes are in
// datum_extract_features.h.

enum DATUM_error_e {
  // --- shared by calculations and checks of several kinds -------------------
  DATUM_ERR_no_face = 670077,             // no face behind a reference or a face object
  DATUM_ERR_no_entity = 670122,           // the values or the calculation give no datum entity
  DATUM_ERR_no_edge_reference = 670178,   // an edge without a reference, so no curve snapshot
  DATUM_ERR_bad_face_geometry = 670292,   // a face that is not planar, or faces that meet in no line
  DATUM_ERR_bad_parallelism = 670294,     // planes that must meet are parallel, or must be parallel and are not
  DATUM_ERR_bad_curve_class = 670297,     // an edge of a curve class the construction cannot take
  DATUM_ERR_not_axial = 670306,           // a face without an axis where one is needed
  DATUM_ERR_bad_relation = 670309,        // geometry in the wrong relation: parallel, collinear, no solution
  DATUM_ERR_bad_tangent_face = 670310,    // a face of a class no tangent plane is made to
  DATUM_ERR_face_not_planar = 670321,     // a face that must be planar is not
  DATUM_ERR_edge_not_straight = 670322,   // an edge that must be straight is not
  DATUM_ERR_edge_not_parallel = 670323,   // an edge not parallel to the face it must lie along
  DATUM_ERR_undefinable = 670437,         // the method, kind or reference does not define the datum
  DATUM_ERR_zero_vector = 671238,         // a direction or axis of zero length
  DATUM_ERR_missing_parent = 674604,      // a parent (face or plane) is missing
  DATUM_ERR_missing_parents = 674605,     // both parents are missing

  // --- one construction each -------------------------------------------------
  DATUM_ERR_plane_on_axis = 670019,           // an on-curve plane that would contain its own axis
  DATUM_ERR_no_plane = 670293,                // no plane through the given geometry
  DATUM_ERR_edges_on_one_line = 670298,       // two line edges on one line
  DATUM_ERR_edges_not_coplanar = 670299,      // two edges not in one plane
  DATUM_ERR_points_too_close = 670302,        // two points of an axis too close together
  DATUM_ERR_no_tangent_plane = 670308,        // no common tangent plane
  DATUM_ERR_tan_tan_index = 670311,           // which_plane outside the tangent-tangent solutions
  DATUM_ERR_tan_point_index = 670312,         // which_plane outside the tangent-point solutions
  DATUM_ERR_para_face_not_planar = 670315,    // the face a tangent plane is parallel to is not planar
  DATUM_ERR_nor_face_not_planar = 670316,     // the face a tangent plane is normal to is not planar
  DATUM_ERR_skew_lines = 670317,              // two lines that are not in one plane
  DATUM_ERR_same_line = 670318,               // two references on one line
  DATUM_ERR_edge_line_not_coplanar = 670319,  // an edge and a line not in one plane
  DATUM_ERR_point_on_axis = 670320,           // the point lies on the axis
  DATUM_ERR_edge_on_line = 670324,            // the line edge lies on the line
  DATUM_ERR_point_on_edge = 670325,           // the point lies on the edge
  DATUM_ERR_curve_not_parallel = 670326,      // a curve whose plane is not parallel to the face
  DATUM_ERR_curve_not_normal = 670327,        // a curve whose plane is not normal to the face
  DATUM_ERR_point_off_curve = 670328,         // the point is not on the curve
  DATUM_ERR_bad_frenet_type = 670331,         // a plane's frenet_type outside 1 to 6
  DATUM_ERR_torus_against_normal = 670332,    // a torus whose axis is not along the plane normal
  DATUM_ERR_no_model_curve = 670362,          // no model curve of an intersection
  DATUM_ERR_no_kernel_entity = 671387,        // a solid entity without a kernel tag

  // --- datum creation by method and fixed datums -----------------------------
  DATUM_ERR_no_method = 670800,             // the record's type string or subtype names no datum calculation
  DATUM_FIXED_ERR_zero_direction = 670121,  // a direction of zero length given through the rule language

  // --- axes: calculations and checks that the feature core's and the kernel's
  // own codes do not cover ------------------------------------------------------
  DATUM_AXIS_ERR_closed_edge = 670301,      // the edge of an edge axis has fewer than two end points
  DATUM_AXIS_ERR_no_plane = 670840,         // a coordinate axis whose plane reference names no datum plane
  DATUM_AXIS_ERR_bad_axis_index = 670841,   // which_axis outside 1 to 6
  DATUM_AXIS_ERR_no_intersection = 670842,  // the two faces of an intersection axis do not meet
  DATUM_AXIS_ERR_bad_frenet_type = 670843,  // frenet_type outside 1 to 7
  DATUM_AXIS_ERR_no_tangent = 670844,       // the curve's first derivative vanishes at the point
  DATUM_AXIS_ERR_bad_method = 670845,       // the datum's transform holds no parameters of the method

  // --- reference selection of the open programming interface ----------------
  DATUM_ERR_no_edge_point = 670050,         // no point of an edge: a curved edge as edge, an edge picked twice,
                                            // or its temporary curve failed
  DATUM_OZ_ERR_daxis_twice = 670048,        // datum axis picked twice
  DATUM_OZ_ERR_dplane_twice = 670051,       // datum plane picked twice
  DATUM_OZ_ERR_face_twice = 672057,         // face picked twice
  DATUM_OZ_ERR_no_kernel_tag = 875288,      // no kernel tag for the body, face or edge
  DATUM_OZ_ERR_same_body = 875358,          // same body as a first cylindrical selection
  DATUM_OZ_ERR_too_many = 875359,           // the count is outside 0..DATUM_OZ_max_references - 1
};
