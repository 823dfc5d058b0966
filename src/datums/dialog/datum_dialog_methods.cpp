// The relative datum dialog's creation functions by method: datum axes and
// datum planes from the picked references.

#include "datums/datum_dialog_create.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "datums/datum_create_by_method.h"
#include "datums/datum_errors.h"
#include "datums/dialog/datum_dialog_internal.h"
#include "foundry/error_kit.h"
#include "datums/datum_plane_face_checks.h"
#include "datums/datum_plane_line_checks.h"
#include "datums/datum_ref_planes.h"
#include "datums/common/datum_owners.h"
#include "datums/common/datum_units.h"
#include "numerics/vec3.h"
#include "docutil/px.h"
#include "document/exp.h"
#include "document/part.h"
#include "featureapp/edge_points.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "datums/common/kernel_report.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "visual/display.h"
#include "vxengine/vx.h"
#include "vorn/AXIS_ANGLE_DPLANE_PARMS.h"
#include "vorn/AXIS_AXIS_DPLANE_PARMS.h"
#include "vorn/AXIS_CYL_DPLANE_PARMS.h"
#include "vorn/AXIS_NORMAL_DPLANE_PARMS.h"
#include "vorn/AXIS_POINT_DPLANE_PARMS.h"
#include "vorn/CENTER_PLANE_XFORM_PARMS.h"
#include "vorn/COORD_DAXIS_XFORM_PARMS.h"
#include "vorn/CYL_ANGLE_DPLANE_PARMS.h"
#include "vorn/CYL_CYL_DPLANE_PARMS.h"
#include "vorn/CYL_DATUM_PLANE_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/EDGE_ANGLE_DPLANE_PARMS.h"
#include "vorn/EDGE_AXIS_DPLANE_PARMS.h"
#include "vorn/EDGE_CYL_DPLANE_PARMS.h"
#include "vorn/EDGE_NORMAL_DPLANE_PARMS.h"
#include "vorn/EDGE_PARALLEL_DPLANE_PARMS.h"
#include "vorn/EDGE_POINT_DPLANE_PARMS.h"
#include "vorn/EE_DPLANE_FTR_PARMS.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"
#include "vorn/FRENET_DPLANE_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/PRL_PNT_DPLANE_FTR_PARMS.h"
#include "vorn/TAN_NOR_DPLANE_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_PARMS.h"
#include "vorn/TAN_PNT_DPLANE_PARMS.h"
#include "vorn/TAN_TAN_DPLANE_PARMS.h"
#include "vorn/THREE_POINTS_XFORM_PARMS.h"
#include "vorn/THRU_CYL_XFORM_PARMS.h"
#include "vorn/THRU_EDGE_XFORM_PARMS.h"
#include "vorn/TWO_PLA_DAXIS_XFORM_PARMS.h"
#include "vorn/TWO_POINTS_XFORM_PARMS.h"
#include "vxengine/vx_owners.h"

using namespace datum_dialog;

// Datum axes.

void ui_create_edg_daxis(short dir_type, int values[3], CM_reference** references, int* failure) {
  // The methods below follow the same two steps: the constructor clears *failure and makes the
  // expressions, none here, then Make creates the parameter object, runs the lambda on it and
  // hands it to the feature core. The lambda runs before Make returns, so it can capture the
  // arguments by reference.
  DialogCreation c(failure, {});
  // Axis methods share this class and type 49 and differ in subtype and attached method class. The
  // two belong together, here 1 with THRU_EDGE_XFORM_PARMS, and have to be changed together.
  c.Make(Vorn::DATUM_AXIS_PARMS::ThisClassId, kAxisType, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId,
                                   Vorn::THRU_EDGE_XFORM_PARMS::ThisClassId);
    set_int(m, Vorn::THRU_EDGE_XFORM_PARMS::which_endAttId, values);
    set_ref(m, Vorn::THRU_EDGE_XFORM_PARMS::edge_refAttId, references);
  });
}

// Reads the first slot alone, so the face has to be the first pick; the dispatcher passes the
// whole array without sorting it by kind.
void ui_create_cyl_daxis(short dir_type, CM_reference** references, int* failure) {
  DialogCreation c(failure, {});
  c.Make(Vorn::DATUM_AXIS_PARMS::ThisClassId, kAxisType, 3, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId,
                                   Vorn::THRU_CYL_XFORM_PARMS::ThisClassId);
    set_ref(m, Vorn::THRU_CYL_XFORM_PARMS::face_refAttId, references);
  });
}

// Point 1 is made up of values[0] and references[0], point 2 of values[1] and references[1]; an
// index changed in one call has to change in its partner. The third entries are not read.
void ui_create_2po_daxis(short dir_type, int values[3], CM_reference** references, int* failure) {
  DialogCreation c(failure, {});
  c.Make(Vorn::DATUM_AXIS_PARMS::ThisClassId, kAxisType, 2, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId,
                                   Vorn::TWO_POINTS_XFORM_PARMS::ThisClassId);
    set_int(m, Vorn::TWO_POINTS_XFORM_PARMS::what_point1AttId, values);
    set_ref(m, Vorn::TWO_POINTS_XFORM_PARMS::edge_ref1AttId, references);
    set_int(m, Vorn::TWO_POINTS_XFORM_PARMS::what_point2AttId, values, 1);
    set_ref(m, Vorn::TWO_POINTS_XFORM_PARMS::edge_ref2AttId, references, 1);
  });
}

// Both faces come from one array in pick order, so it needs two entries unless the array itself is
// null.
void ui_create_2pl_daxis(short dir_type, CM_reference** references, int* failure) {
  DialogCreation c(failure, {});
  c.Make(Vorn::DATUM_AXIS_PARMS::ThisClassId, kAxisType, 4, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId,
                                   Vorn::TWO_PLA_DAXIS_XFORM_PARMS::ThisClassId);
    set_ref(m, Vorn::TWO_PLA_DAXIS_XFORM_PARMS::face_ref1AttId, references);
    set_ref(m, Vorn::TWO_PLA_DAXIS_XFORM_PARMS::face_ref2AttId, references, 1);
  });
}

// The curve arrives as a tag, not as a reference slot, so the dispatcher can pass a bare pick too.
// No direction type is taken or written. On failure the expressions made here are deleted when c
// goes out of scope.
void ui_create_frenet_daxis(unsigned int curve, const Vorn::UString& parameter, short point_method,
                            short frenet_type, const Vorn::UString& angle, unsigned int perpendicular, int* failure) {
  // An empty angle becomes a null text, which makes no expression but still holds its place, so
  // the parameter stays c.exp(0) and the angle c.exp(1).
  DialogCreation c(failure, {&parameter, angle.empty() ? nullptr : &angle});
  c.Make(Vorn::DATUM_AXIS_PARMS::ThisClassId, kAxisType, 5, [&](OM_object_t* parms) {
    set_algo(parms, 1);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId,
                                   Vorn::FRENET_DAXIS_XFORM_PARMS::ThisClassId);
    OM_set_tag(m, Vorn::FRENET_DAXIS_XFORM_PARMS::grefAttId, curve);
    OM_set_pointer(m, Vorn::FRENET_DAXIS_XFORM_PARMS::curve_parameterAttId, c.exp(0));
    OM_set_short(m, Vorn::FRENET_DAXIS_XFORM_PARMS::point_methodAttId, point_method);
    OM_set_short(m, Vorn::FRENET_DAXIS_XFORM_PARMS::frenet_typeAttId, frenet_type);
    // Optional inputs are written only when given; otherwise the attributes keep what the new
    // method object starts with.
    if (c.exp(1) != nullptr) OM_set_pointer(m, Vorn::FRENET_DAXIS_XFORM_PARMS::angleAttId, c.exp(1));
    if (perpendicular != 0) OM_set_tag(m, Vorn::FRENET_DAXIS_XFORM_PARMS::line_faceAttId, perpendicular);
  });
}

// Takes the reference itself instead of a slot, so a null plane is stored as null. axis is stored
// as given, without a range test.
void ui_create_coord_daxis(Vorn::FACE_REFERENCE* plane, int axis, int* failure) {
  DialogCreation c(failure, {});
  c.Make(Vorn::DATUM_AXIS_PARMS::ThisClassId, kAxisType, 6, [&](OM_object_t* parms) {
    set_algo(parms, 1);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId,
                                   Vorn::COORD_DAXIS_XFORM_PARMS::ThisClassId);
    OM_set_pointer(m, Vorn::COORD_DAXIS_XFORM_PARMS::XY_dplaneAttId, plane);
    OM_set_int(m, Vorn::COORD_DAXIS_XFORM_PARMS::which_axisAttId, axis);
  });
}

// Datum planes.

void ui_create_edg_edg_dplane(short dir_type, CM_reference** references, int* failure) {
  using P = Vorn::EE_DPLANE_FTR_PARMS;
  DialogCreation c(failure, {});
  // Unlike the axis methods, this one has a type and a parameter class of its own, so the picks go
  // straight on parms and no method object is attached. Type 47 must stay with this class, because
  // the creator registered for it casts to EE_DPLANE_FTR_PARMS without a test.
  c.Make(P::ThisClassId, 47, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::edge1AttId, references);
    set_ref(parms, P::edge2AttId, references, 1);
  });
}

// what_point points at the value that belongs to the point's slot, not at the start of the
// dialog's values: for kinds {3, 1} the dispatcher passes &values[1] with &references[1]. A null
// pointer stores 0.
void ui_create_par_poi_dplane(short dir_type, int* what_point, CM_reference** point, CM_reference** plane,
                              int* failure) {
  using P = Vorn::PRL_PNT_DPLANE_FTR_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 48, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_int(parms, P::what_pointAttId, what_point);
    set_ref(parms, P::edgeAttId, point);
    set_ref(parms, P::parallel_planeAttId, plane);
  });
}

// The dispatcher comes here once check_axi_cyl_dplane_validity has accepted the pair; nothing is
// checked again before the creation.
void ui_create_axi_cyl_dplane(short dir_type, CM_reference** axis, CM_reference** face, int* failure) {
  using P = Vorn::AXIS_CYL_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 58, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 4);
    set_ref(parms, P::axisAttId, axis);
    set_ref(parms, P::cylAttId, face);
  });
}

// Serves three cases through direction: 0 for methods 301 and 401, the axis's tag from method 3
// and the edge's tag from method 6. The 0 is written like the others.
void ui_create_cyl_dplane(short dir_type, CM_reference** face, unsigned int direction, int* failure) {
  using P = Vorn::CYL_DATUM_PLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 50, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 1);
    set_ref(parms, P::face_refAttId, face);
    OM_set_tag(parms, P::direction_refAttId, direction);
  });
}

// Two axes have the same kind, so the whole array is passed and pick order settles which one is
// axis1.
void ui_create_axi_axi_dplane(short dir_type, CM_reference** references, int* failure) {
  using P = Vorn::AXIS_AXIS_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 56, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 4);
    set_ref(parms, P::axis1AttId, references);
    set_ref(parms, P::axis2AttId, references, 1);
  });
}

// Positions lets edge and axis come in either order: kinds {4, 2} give &references[1] as edge and
// &references[0] as axis, and set_ref reads index 0 of both.
void ui_create_edg_axi_dplane(short dir_type, CM_reference** edge, CM_reference** axis, int* failure) {
  using P = Vorn::EDGE_AXIS_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 57, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::edgeAttId, edge);
    set_ref(parms, P::axisAttId, axis);
  });
}

// The face comes before the edge, the reverse of the function's name. Both slots have the same
// type, so swapped arguments would compile and put the edge in cyl_fref.
void ui_create_edg_cyl_dplane(short dir_type, CM_reference** face, CM_reference** edge, int* failure) {
  using P = Vorn::EDGE_CYL_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 68, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 1);
    set_ref(parms, P::cyl_frefAttId, face);
    set_ref(parms, P::edge_refAttId, edge);
  });
}

// Reached by method 7 and by method 16 with an option of 5 or more; in the second case the option
// itself is not stored.
void ui_create_cyl_cyl_dplane(short dir_type, CM_reference** references, int* failure) {
  using P = Vorn::CYL_CYL_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 64, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 4);
    set_ref(parms, P::cyl_fref1AttId, references);
    set_ref(parms, P::cyl_fref2AttId, references, 1);
  });
}

void ui_create_edg_par_dplane(short dir_type, CM_reference** edge, CM_reference** plane, int* failure) {
  using P = Vorn::EDGE_PARALLEL_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 71, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::edge_refAttId, edge);
    set_ref(parms, P::face_refAttId, plane);
  });
}

void ui_create_cen_dplane(short dir_type, CM_reference** references, int* failure) {
  using M = Vorn::CENTER_PLANE_XFORM_PARMS;
  DialogCreation c(failure, {});
  // Centre planes share type 43 and DATUM_PLANE_PARMS with the three-point and offset planes;
  // subtype 3 and the attached class tell them apart, as 2 and 1 do for the others.
  c.Make(Vorn::DATUM_PLANE_PARMS::ThisClassId, kPlaneType, 3, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_PLANE_PARMS::datum_plane_parmsAttId, M::ThisClassId);
    set_ref(m, M::face_ref1AttId, references);
    set_ref(m, M::face_ref2AttId, references, 1);
  });
}

void ui_create_axi_poi_dplane(short dir_type, CM_reference** axis, CM_reference** point, int* what_point,
                              int* failure) {
  using P = Vorn::AXIS_POINT_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 59, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::axisAttId, axis);
    set_int(parms, P::what_pointAttId, what_point);
    set_ref(parms, P::edgeAttId, point);
  });
}

// The edge slot goes to edge_ref1 and the point's slot to edge_ref2, and what_point belongs to the
// second. Swapping the two slots would compile and pair the value with the wrong pick.
void ui_create_edg_poi_dplane(short dir_type, CM_reference** edge, int* what_point, CM_reference** point,
                              int* failure) {
  using P = Vorn::EDGE_POINT_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 69, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::edge_ref1AttId, edge);
    set_int(parms, P::what_pointAttId, what_point);
    set_ref(parms, P::edge_ref2AttId, point);
  });
}

// which_plane is the dispatcher's option, passed by address and read while Make runs, so a local
// of the caller is enough.
void ui_create_tan_poi_dplane(short dir_type, CM_reference** face, int* what_point, CM_reference** point,
                              int* which_plane, int* failure) {
  using P = Vorn::TAN_PNT_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 53, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 1);
    set_ref(parms, P::face_refAttId, face);
    set_int(parms, P::what_pointAttId, what_point);
    set_ref(parms, P::edge_refAttId, point);
    set_int(parms, P::which_planeAttId, which_plane);
  });
}

// Expects the classes in the same order as the references. The dispatcher has by then put a
// cylinder before a sphere in both arrays, so picks of sphere and cylinder are stored with the
// cylinder as face_type1.
void ui_create_tan_tan_dplane(short dir_type, int surface_classes[2], CM_reference** references, int* which_plane,
                              int* failure) {
  using P = Vorn::TAN_TAN_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 52, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 1);
    set_int(parms, P::face_type1AttId, surface_classes);
    set_ref(parms, P::face_ref1AttId, references);
    set_int(parms, P::face_type2AttId, surface_classes, 1);
    set_ref(parms, P::face_ref2AttId, references, 1);
    set_int(parms, P::which_planeAttId, which_plane);
  });
}

void ui_create_3po_dplane(short dir_type, int values[3], CM_reference** references, int* failure) {
  using M = Vorn::THREE_POINTS_XFORM_PARMS;
  DialogCreation c(failure, {});
  c.Make(Vorn::DATUM_PLANE_PARMS::ThisClassId, kPlaneType, 2, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_PLANE_PARMS::datum_plane_parmsAttId, M::ThisClassId);
    // The two tables run in step: i = 2 stores values[2] under what_point3 and references[2] under
    // edge_ref3. Both input arrays therefore need three entries.
    const AttributeId points[3] = {M::what_point1AttId, M::what_point2AttId, M::what_point3AttId};
    const AttributeId edges[3] = {M::edge_ref1AttId, M::edge_ref2AttId, M::edge_ref3AttId};
    for (int i = 0; i < 3; ++i) {
      set_int(m, points[i], values, i);
      set_ref(m, edges[i], references, i);
    }
  });
}

// The angle is a text, turned into an expression by c before a parameter object exists. If it does
// not read, *failure holds that code and Make returns at once without running the lambda.
void ui_create_edg_ang_dplane(short dir_type, CM_reference** edge, CM_reference** plane, const Vorn::UString& angle,
                              int* failure) {
  using P = Vorn::EDGE_ANGLE_DPLANE_PARMS;
  DialogCreation c(failure, {&angle});
  c.Make(P::ThisClassId, 51, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::edge_refAttId, edge);
    set_ref(parms, P::face_refAttId, plane);
    // c still looks after the expression: on failure Make first deletes the parameter object that
    // points at it, and then c's destructor drops the expression.
    OM_set_pointer(parms, P::angleAttId, c.exp(0));
  });
}

// The fallback of method 101 once the angle check has refused the pair. It takes no angle, so no
// expression is made for a text that would not be used.
void ui_create_edg_nor_dplane(short dir_type, CM_reference** edge, CM_reference** plane, int* failure) {
  using P = Vorn::EDGE_NORMAL_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 70, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::edge_refAttId, edge);
    set_ref(parms, P::face_refAttId, plane);
  });
}

// The axis is stored under edge_refAttId here, whereas ui_create_axi_nor_dplane stores it under
// axisAttId; the attributes belong to different classes and are not interchangeable.
void ui_create_axi_ang_dplane(short dir_type, CM_reference** axis, CM_reference** plane, const Vorn::UString& angle,
                              int* failure) {
  using P = Vorn::AXIS_ANGLE_DPLANE_PARMS;
  DialogCreation c(failure, {&angle});
  c.Make(P::ThisClassId, 62, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::edge_refAttId, axis);
    set_ref(parms, P::face_refAttId, plane);
    OM_set_pointer(parms, P::angleAttId, c.exp(0));
  });
}

// Type 60 differs from the angle method's 62, so the fallback of method 102 yields another feature
// type, not an angle feature with a fixed value.
void ui_create_axi_nor_dplane(short dir_type, CM_reference** axis, CM_reference** plane, int* failure) {
  using P = Vorn::AXIS_NORMAL_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 60, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_ref(parms, P::axisAttId, axis);
    set_ref(parms, P::normal_planeAttId, plane);
  });
}

void ui_create_tan_par_dplane(short dir_type, CM_reference** face, CM_reference** plane, int* which_plane,
                              int* failure) {
  using P = Vorn::TAN_PAR_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 54, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 1);
    set_ref(parms, P::tan_frefAttId, face);
    set_ref(parms, P::para_frefAttId, plane);
    set_int(parms, P::which_planeAttId, which_plane);
  });
}

// The dispatcher has already shifted options 3 and 4 down by 2, so which_plane holds 1 or 2, as it
// does in the parallel method. The algorithm version is 2 here, against 1 there.
void ui_create_tan_nor_dplane(short dir_type, CM_reference** face, CM_reference** plane, int* which_plane,
                              int* failure) {
  using P = Vorn::TAN_NOR_DPLANE_PARMS;
  DialogCreation c(failure, {});
  c.Make(P::ThisClassId, 55, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 2);
    set_ref(parms, P::tan_frefAttId, face);
    set_ref(parms, P::nor_frefAttId, plane);
    set_int(parms, P::which_planeAttId, which_plane);
  });
}

// Options 5 and 6 of method 103 both end here with the same arguments and the option is not
// passed, so the angle text alone can tell them apart in the feature.
void ui_create_cyl_ang_dplane(short dir_type, CM_reference** face, CM_reference** plane, const Vorn::UString& angle,
                              int* failure) {
  using P = Vorn::CYL_ANGLE_DPLANE_PARMS;
  DialogCreation c(failure, {&angle});
  c.Make(P::ThisClassId, 63, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    set_algo(parms, 1);
    set_ref(parms, P::cyl_frefAttId, face);
    set_ref(parms, P::ang_frefAttId, plane);
    OM_set_pointer(parms, P::angleAttId, c.exp(0));
  });
}

// The dispatcher acts on *failure when this returns: for a curve given by reference it deletes the
// snapshot on a non-zero code and keeps it on 0. No direction type is written, as with the Frenet
// axis.
void ui_create_frenet_dplane(unsigned int curve, const Vorn::UString& parameter, int point_method, int frenet_type,
                             int* failure) {
  using P = Vorn::FRENET_DPLANE_PARMS;
  DialogCreation c(failure, {&parameter});
  c.Make(P::ThisClassId, 83, 1, [&](OM_object_t* parms) {
    set_algo(parms, 1);
    OM_set_tag(parms, P::grefAttId, curve);
    OM_set_pointer(parms, P::curve_parameterAttId, c.exp(0));
    OM_set_short(parms, P::point_methodAttId, static_cast<short>(point_method));
    OM_set_short(parms, P::frenet_typeAttId, static_cast<short>(frenet_type));
  });
}

// The offset text becomes an expression before the parameters are made. Expression and face
// reference both go on the method object, not on parms as in the angle methods above.
void ui_create_off_dplane(short dir_type, CM_reference** plane, const Vorn::UString& offset, int* failure) {
  using M = Vorn::OFFSET_PLANE_XFORM_PARMS;
  DialogCreation c(failure, {&offset});
  c.Make(Vorn::DATUM_PLANE_PARMS::ThisClassId, kPlaneType, 1, [&](OM_object_t* parms) {
    set_dir(parms, dir_type);
    OM_object_t* m = attach_method(parms, Vorn::DATUM_PLANE_PARMS::datum_plane_parmsAttId, M::ThisClassId);
    OM_set_pointer(m, M::offsetAttId, c.exp(0));
    set_ref(m, M::face_refAttId, plane);
  });
}
