// Relative datums from the relative datum dialog: method dispatch over the
// kinds of the picked references, points picked on edges and the dialog's
// temporary arrows.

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

namespace datum_dialog {

// Gives the dialog's functions one place to write a failure code, so that a caller may pass null.
// The fallback int is per thread and keeps whatever was last written to it, which is why
// DialogCreation and Get_point clear the slot before they work. The dispatchers resolve null once
// and hand the result down, so a check and the creation after it share one int.
int* failure_slot(int* failure) {
  static thread_local int ignored = 0;
  return failure ? failure : &ignored;
}

tag_t tag_of(const CM_reference* reference) { return reference ? OM_ask_object_tag(reference) : 0; }

// DialogCreation::Make calls this ahead of ui_create_feature. The work sits in the initializer of
// a function-local static: it runs once, other threads wait for it, and an exception part way lets
// the next call run it again.
void register_creators() {
  static const bool done = [] {
    using namespace Vorn;
    // These two types serve several methods, told apart by the subtype given to Make and by the
    // attached method object: planes of type 43 use subtypes 1 to 3, axes of type 49 use 1 to 6.
    CM_set_ui_feature_creator(kPlaneType, create_dplane_feature);
    CM_set_ui_feature_creator(kAxisType, create_daxis_feature);
    // From here on a type number belongs to a single method. Number and parameter class must be
    // the pair that method passes to Make, since by_method uses an unchecked static_cast: 47 with
    // EE_DPLANE_FTR_PARMS matches ui_create_edg_edg_dplane.
    CM_set_ui_feature_creator(47, by_method<EE_DPLANE_FTR_PARMS, create_edg_edg_dplane_feature>);
    CM_set_ui_feature_creator(48, by_method<PRL_PNT_DPLANE_FTR_PARMS, create_par_poi_dplane_feature>);
    CM_set_ui_feature_creator(50, by_method<CYL_DATUM_PLANE_PARMS, create_cyl_dplane_feature>);
    CM_set_ui_feature_creator(51, by_method<EDGE_ANGLE_DPLANE_PARMS, create_edg_ang_dplane_feature>);
    CM_set_ui_feature_creator(52, by_method<TAN_TAN_DPLANE_PARMS, create_tan_tan_dplane_feature>);
    CM_set_ui_feature_creator(53, by_method<TAN_PNT_DPLANE_PARMS, create_tan_poi_dplane_feature>);
    CM_set_ui_feature_creator(54, by_method<TAN_PAR_DPLANE_PARMS, create_tan_par_dplane_feature>);
    CM_set_ui_feature_creator(55, by_method<TAN_NOR_DPLANE_PARMS, create_tan_nor_dplane_feature>);
    CM_set_ui_feature_creator(56, by_method<AXIS_AXIS_DPLANE_PARMS, create_axi_axi_dplane_feature>);
    CM_set_ui_feature_creator(57, by_method<EDGE_AXIS_DPLANE_PARMS, create_edg_axi_dplane_feature>);
    CM_set_ui_feature_creator(58, by_method<AXIS_CYL_DPLANE_PARMS, create_axi_cyl_dplane_feature>);
    CM_set_ui_feature_creator(59, by_method<AXIS_POINT_DPLANE_PARMS, create_axi_poi_dplane_feature>);
    CM_set_ui_feature_creator(60, by_method<AXIS_NORMAL_DPLANE_PARMS, create_axi_nor_dplane_feature>);
    CM_set_ui_feature_creator(62, by_method<AXIS_ANGLE_DPLANE_PARMS, create_axi_ang_dplane_feature>);
    CM_set_ui_feature_creator(63, by_method<CYL_ANGLE_DPLANE_PARMS, create_cyl_ang_dplane_feature>);
    CM_set_ui_feature_creator(64, by_method<CYL_CYL_DPLANE_PARMS, create_cyl_cyl_dplane_feature>);
    CM_set_ui_feature_creator(68, by_method<EDGE_CYL_DPLANE_PARMS, create_edg_cyl_dplane_feature>);
    CM_set_ui_feature_creator(69, by_method<EDGE_POINT_DPLANE_PARMS, create_edg_poi_dplane_feature>);
    CM_set_ui_feature_creator(70, by_method<EDGE_NORMAL_DPLANE_PARMS, create_edg_nor_dplane_feature>);
    CM_set_ui_feature_creator(71, by_method<EDGE_PARALLEL_DPLANE_PARMS, create_edg_par_dplane_feature>);
    CM_set_ui_feature_creator(83, by_method<FRENET_DPLANE_PARMS, create_frenet_dplane_feature>);
    return true;
  }();
  (void)done;
}

void set_dir(OM_object_t* parms, short dir_type) { OM_set_short(parms, Vorn::DATUM_PARMS::dir_typeAttId, dir_type); }

void set_algo(OM_object_t* parms, unsigned char version) {
  OM_set_byte(parms, Vorn::DATUM_PARMS::algo_versionAttId, version);
}

// Tests the array but not the index, which must lie inside it. Methods that get a single slot pass
// its address with index 0, so &references[1] reads references[1].
void set_ref(OM_object_t* parms, AttributeId attribute, CM_reference** slots, int index) {
  OM_set_pointer(parms, attribute, slots ? slots[index] : nullptr);
}

void set_int(OM_object_t* parms, AttributeId attribute, const int* values, int index) {
  OM_set_int(parms, attribute, values ? values[index] : 0);
}

// The object is tied to its owner before the caller fills it, so an error raised while filling
// leaves nothing loose. The raise for a missing class happens inside the firewall in Make, whose
// result becomes the failure code.
OM_object_t* attach_method(OM_object_t* parms, AttributeId attribute, int classId) {
  OM_object_t* method = CM_create_object(classId);
  if (method == nullptr) ERROR_raise(__FILE__, __LINE__, kNoParmsClass, "method parameter class not registered");
  OM_set_pointer(parms, attribute, method);
  return method;
}

// Looks up table[first kind][second kind], so pick order matters and the table needs nine rows.
// Kinds {3, -1} become {3, 0} and read table[3][0]. The clamping comes before the table test, so
// it reaches the caller even when no method is found.
bool read_method(int kinds[2], int (*table)[9], int* method) {
  if (kinds == nullptr) return false;
  for (int i = 0; i < 2; ++i)
    if (kinds[i] < 0) kinds[i] = 0;
  if (table == nullptr || kinds[0] > kMaxKind || kinds[1] > kMaxKind) return false;
  *method = table[kinds[0]][kinds[1]];
  return true;
}

}  // namespace datum_dialog

using namespace datum_dialog;

// Dispatchers.

void ui_create_relative_daxis(Vorn::FEATURE_RECORD*, CM_reference* references[3], int kinds[2], unsigned int tags[3],
                              int values[3], int frenet_type, const Vorn::UString& parameter, int (*table)[9],
                              int inquire_only, int* failure) {
  // An inquiry ends before anything is touched: the kinds stay unclamped and *failure keeps the
  // caller's value.
  if (inquire_only) return;
  failure = failure_slot(failure);
  unsigned int no_tags[3] = {0, 0, 0};
  if (tags == nullptr) tags = no_tags;
  int method = 0;
  if (references == nullptr || values == nullptr || !read_method(kinds, table, &method)) {
    *failure = kUnknownMethod;
    return;
  }
  // The axis methods take the picks by pick order, not by kind: methods 1 to 4 get the whole
  // arrays and use index 0, and index 1 where they need a second pick.
  switch (method) {
    case 1: ui_create_edg_daxis(1, values, references, failure); break;
    case 2: ui_create_cyl_daxis(1, references, failure); break;
    case 3: ui_create_2po_daxis(1, values, references, failure); break;
    case 4: ui_create_2pl_daxis(1, references, failure); break;
    case 5: {
      const tag_t curve = references[0] != nullptr ? tag_of(references[1]) : tags[0];
      tag_t perpendicular = 0;
      // For other Frenet types the tag stays 0 and ui_create_frenet_daxis skips the attribute.
      // With type 7 the third pick counts, as a reference if there is one and otherwise as a bare
      // tag.
      if (frenet_type == 7) perpendicular = references[2] != nullptr ? tag_of(references[2]) : tags[2];
      ui_create_frenet_daxis(curve, parameter, static_cast<short>(values[1]), static_cast<short>(frenet_type),
                             Vorn::UString(), perpendicular, failure);
      break;
    }
    default: *failure = kUnknownMethod; break;
  }
}

// Finds the method for the two kinds, turns the kinds into positions and calls a creation
// function. Where two constructions fit the same kinds, a validity check chooses between them. The
// call may change the caller's kinds and, for method 16, its references and surface classes.
void ui_create_relative_dplane(Vorn::FEATURE_RECORD* record, CM_reference* references[3], int kinds[2],
                               unsigned int tags[3], int values[3], int surface_classes[2], int option,
                               int (*table)[9], int inquire_only, const Vorn::UString& angle,
                               const Vorn::UString& offset, int frenet_type, const Vorn::UString& parameter,
                               double* starts, double* ends, int* method_found, int* failure) {
  failure = failure_slot(failure);
  int found_slot = 0;
  if (method_found == nullptr) method_found = &found_slot;
  unsigned int no_tags[3] = {0, 0, 0};
  int no_classes[2] = {0, 0};
  if (tags == nullptr) tags = no_tags;
  if (surface_classes == nullptr) surface_classes = no_classes;
  int method = 0;
  if (references == nullptr || values == nullptr || !read_method(kinds, table, &method)) {
    *method_found = 0;
    *failure = kUnknownMethod;
    return;
  }
  *method_found = 1;
  // Must follow read_method, which clamps the kinds. A kind that was not picked keeps position 0,
  // so the indexes stay within the arrays. When both picks have one kind the later wins: {2, 2}
  // gives edge 1. That is why methods with two picks of one kind take the whole references array.
  const Positions at(kinds);
  // By now the kinds are clamped and method_found is set, but *failure is as the caller left it
  // and no arrow is erased.
  if (inquire_only) return;

  CM_reference** point = &references[at.point];
  CM_reference** edge = &references[at.edge];
  CM_reference** plane = &references[at.plane];
  CM_reference** axis = &references[at.axis];
  CM_reference** face = &references[at.face];
  // The point's value sits at the same index as its reference: kinds {4, 1} give values[1] with
  // references[1].
  int* point_value = &values[at.point];
  auto erase_arrows = [&] {
    if (starts != nullptr) erase_vectors(6, starts, ends, -1);
  };
  // Scratch outputs of the validity checks.
  double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 0}, matrix[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};

  switch (method) {
    case 0: *method_found = 0; break;
    case 1: ui_create_edg_edg_dplane(1, references, failure); break;
    case 2: ui_create_par_poi_dplane(1, point_value, point, plane, failure); break;
    // Axis and cylinder are tried first as two references. If the check refuses them, the plane is
    // made from the face alone with the axis's tag as direction. *failure is not cleared in
    // between, so the fallback depends on the second check writing 0 itself.
    case 3: {
      Vorn::EDGE_REFERENCE* a = as<Vorn::EDGE_REFERENCE>(*axis);
      Vorn::FACE_REFERENCE* f = as<Vorn::FACE_REFERENCE>(*face);
      check_axi_cyl_dplane_validity(record, &a, &f, origin, normal, failure);
      if (*failure == 0) {
        ui_create_axi_cyl_dplane(1, axis, face, failure);
      } else {
        DATUM_chk_full_cyl_dplane_valid(f, tag_of(*axis), origin, normal, matrix, failure);
        if (*failure == 0) ui_create_cyl_dplane(1, face, tag_of(*axis), failure);
      }
      break;
    }
    case 4: ui_create_axi_axi_dplane(1, references, failure); break;
    case 5: ui_create_edg_axi_dplane(1, edge, axis, failure); break;
    // Works as method 3 does, with an edge in place of the axis. The creation takes the face slot
    // first and then the edge slot.
    case 6: {
      Vorn::EDGE_REFERENCE* e = as<Vorn::EDGE_REFERENCE>(*edge);
      Vorn::FACE_REFERENCE* f = as<Vorn::FACE_REFERENCE>(*face);
      check_edg_cyl_dplane_validity(&f, &e, origin, normal, failure);
      if (*failure == 0) {
        ui_create_edg_cyl_dplane(1, face, edge, failure);
      } else {
        DATUM_chk_full_cyl_dplane_valid(f, tag_of(*edge), origin, normal, matrix, failure);
        if (*failure == 0) ui_create_cyl_dplane(1, face, tag_of(*edge), failure);
      }
      break;
    }
    case 7: ui_create_cyl_cyl_dplane(1, references, failure); break;
    case 8: ui_create_edg_par_dplane(1, edge, plane, failure); break;
    case 9: ui_create_cen_dplane(1, references, failure); break;
    case 10: ui_create_axi_poi_dplane(1, axis, point, point_value, failure); break;
    case 11: ui_create_edg_poi_dplane(1, edge, point_value, point, failure); break;
    case 15:
      erase_arrows();
      ui_create_tan_poi_dplane(1, face, point_value, point, &option, failure);
      break;
    case 16:
      erase_arrows();
      // From 5 up the option leads to the construction of method 7; below that it is passed on as
      // which_plane.
      if (option >= 5) {
        ui_create_cyl_cyl_dplane(1, references, failure);
      } else {
        // The tangent plane takes the cylinder first.
        if (surface_classes[0] == VX_CLASS_sphere && surface_classes[1] == VX_CLASS_cyl) {
          // The swap is done in the caller's array and the classes follow it, so face_type1 still
          // describes face_ref1 when the parameters are filled.
          std::swap(references[0], references[1]);
          surface_classes[0] = VX_CLASS_cyl;
          surface_classes[1] = VX_CLASS_sphere;
        }
        ui_create_tan_tan_dplane(1, surface_classes, references, &option, failure);
      }
      break;
    case 100: ui_create_3po_dplane(1, values, references, failure); break;
    // The angle check decides first; when it refuses the pair, the normal plane is tried under its
    // own check and the angle text goes unused. Where both checks would pass, this order decides
    // which plane results.
    case 101: {
      Vorn::EDGE_REFERENCE* e = as<Vorn::EDGE_REFERENCE>(*edge);
      Vorn::FACE_REFERENCE* f = as<Vorn::FACE_REFERENCE>(*plane);
      check_eref_ang_dplane_validity(&e, &f, failure);
      if (*failure == 0) {
        ui_create_edg_ang_dplane(1, edge, plane, angle, failure);
      } else {
        check_edg_nor_dplane_validity(&e, &f, origin, normal, failure);
        if (*failure == 0) ui_create_edg_nor_dplane(1, edge, plane, failure);
      }
      break;
    }
    case 102: {
      Vorn::EDGE_REFERENCE* a = as<Vorn::EDGE_REFERENCE>(*axis);
      Vorn::FACE_REFERENCE* f = as<Vorn::FACE_REFERENCE>(*plane);
      check_eref_ang_dplane_validity(&a, &f, failure);
      if (*failure == 0) {
        ui_create_axi_ang_dplane(1, axis, plane, angle, failure);
      } else {
        check_axi_nor_dplane_validity(&a, &f, origin, normal, failure);
        if (*failure == 0) ui_create_axi_nor_dplane(1, axis, plane, failure);
      }
      break;
    }
    // One method number covers three constructions and option picks among them: 1 and 2 parallel,
    // 3 and 4 normal, 5 and 6 at an angle.
    case 103: {
      erase_arrows();
      if (option == 1 || option == 2) {
        ui_create_tan_par_dplane(1, face, plane, &option, failure);
      } else if (option == 3 || option == 4) {
        // Brings the option to the 1 or 2 that the parallel case also stores as which_plane: 3
        // gives 1 and 4 gives 2.
        int which = option - 2;
        ui_create_tan_nor_dplane(1, face, plane, &which, failure);
      } else if (option == 5 || option == 6) {
        ui_create_cyl_ang_dplane(1, face, plane, angle, failure);
      }
      break;
    }
    case 250: {
      const int point_method = values[1];
      tag_t curve = 0;
      // A reference at the point's position supplies the curve, otherwise the bare tag does. With
      // kinds {8, 0} both positions are 0, so the same pick is read either way.
      if (*point != nullptr) {
        curve = tag_of(*point);
        // The snapshot is taken on the reference path alone, hence the same test before the
        // deletion below. If it cannot be taken, the method ends before anything is created.
        if (CMP_create_snapshot(CMP_ask_cm_object(curve), nullptr, false) != 0) {
          *failure = DATUM_ERR_no_edge_reference;
          break;
        }
      } else {
        curve = tags[at.curve];
      }
      ui_create_frenet_dplane(curve, parameter, point_method, frenet_type, failure);
      // A plane that was not made leaves no snapshot for no feature behind.
      if (*failure != 0 && *point != nullptr) CMP_delete_snapshot(CMP_ask_cm_object(curve), nullptr);
      break;
    }
    case 300: ui_create_off_dplane(1, plane, offset, failure); break;
    case 301:
    case 401: ui_create_cyl_dplane(1, face, 0, failure); break;
    default: *failure = kUnknownMethod; break;
  }
}

void ui_create_relative_dplane(Vorn::FEATURE_RECORD* record, CM_reference* references[3], int kinds[2],
                               unsigned int tags[3], int values[3], int surface_classes[2], int option,
                               int (*table)[9], int inquire_only, char* angle, char* offset, int frenet_type,
                               char* parameter, double* starts, double* ends, int* method_found, int* failure) {
  const Vorn::UString angle_text(angle), offset_text(offset), parameter_text(parameter);
  ui_create_relative_dplane(record, references, kinds, tags, values, surface_classes, option, table, inquire_only,
                            angle_text, offset_text, frenet_type, parameter_text, starts, ends, method_found,
                            failure);
}

// Points on edges and temporary arrows.

namespace {

// Inclusive bounds of the stretch where a pick on a line means its middle when ends are allowed
// too: 0.3 gives the start, 0.4 the middle, 0.7 the end.
constexpr double kMidLow = 0.35, kMidHigh = 0.65;

bool has_end_points(int edge_type) {
  return edge_type == KI_EDGE_open_c || edge_type == KI_EDGE_closed_c || edge_type == KI_EDGE_laminar_c;
}

// Kernel queries whose failure only means "no".
using Vorn::Error::KernelCode;

}  // namespace

extern "C" {

// Snaps a pick to an end or the middle of an edge, as the two flags allow, and tells in selector
// what was chosen. selector is dereferenced untested; it is left as it was when a failure is
// reported or neither flag is set.
void Get_point(unsigned int, int mid_point, int end_point, unsigned int kernel_edge, double pick[3], double point[3],
               int* selector, int* failure) {
  failure = failure_slot(failure);
  *failure = 0;
  const int edge = static_cast<int>(kernel_edge);
  int edge_type = 0, curve = 0, curve_class = 0, sense = 0;
  double start[3] = {0, 0, 0}, end[3] = {0, 0, 0}, params[2] = {0, 0};
  const bool eligible = KernelCode([&] { return KI_enedty(edge, &edge_type); }) == 0 && has_end_points(edge_type);
  // The same query fills start and end, which the branch for edges without two end vertices relies
  // on, so it is needed for curved edges too.
  const bool line =
      KernelCode([&] { return KI_ougeef(edge, 1, &curve, &curve_class, start, end, params, &sense); }) == 0 &&
      curve_class == VX_CLASS_line;

  // The ends in part units, and where the pick falls along the edge's
  // screen image as a fraction of its length (a zero-length image: the
  // pick's screen distance from the start).
  double ends_pts[6] = {0, 0, 0, 0, 0, 0};
  const int n_ends = edge_end_points(edge, ends_pts);
  double middle[3] = {0, 0, 0};
  double f = 0.0;
  if (n_ends == 2) {
    // Halfway between the ends lies on the edge when it is straight, which is why middle is used
    // together with line below.
    for (int i = 0; i < 3; ++i) middle[i] = 0.5 * (ends_pts[i] + ends_pts[3 + i]);
    double s0[2], s1[2];
    map02(ends_pts, s0);
    map02(ends_pts + 3, s1);
    const double d[2] = {s1[0] - s0[0], s1[1] - s0[1]};
    const double p[2] = {pick[0] - s0[0], pick[1] - s0[1]};
    const double l2 = d[0] * d[0] + d[1] * d[1];
    // The fraction is the projection of the pick onto the image: from (0, 0) to (10, 0), a pick at
    // (7, 3) gives 70 / 100 = 0.7. Beyond the ends it falls below 0 or above 1, which still
    // selects the nearer end.
    f = h805(l2) ? std::sqrt(p[0] * p[0] + p[1] * p[1]) : (p[0] * d[0] + p[1] * d[1]) / l2;
  } else {
    // No end vertices (a closed edge): its curve's ends stand for them.
    std::memcpy(ends_pts, start, sizeof start);
    std::memcpy(ends_pts + 3, end, sizeof end);
    // These ends come straight from the kernel and still need the conversion, six coordinates in
    // one go. f stays 0 on this path, so nearer_end picks the start.
    datum_units::PartUnits().to_part(ends_pts, 6);
  }

  if (!line) {
    // A curve of the edge is made only to see that one can be.
    Vorn::ScratchEntity temporary;
    if (KernelCode([&] { return pxedcu(edge, temporary.out()); }) != 0) {
      *failure = DATUM_ERR_no_edge_point;
      return;
    }
  }

  auto nearer_end = [&] {
    if (f > 0.5) {
      Vorn::Math::copy(ends_pts + 3, point);
      *selector = DATUM_POINT_end;
    } else {
      Vorn::Math::copy(ends_pts, point);
      *selector = DATUM_POINT_start;
    }
  };
  if (mid_point == 0 && end_point == 1) {
    if (!eligible)
      *failure = DATUM_ERR_bad_curve_class;
    else
      nearer_end();
  } else if (mid_point == 1 && end_point == 0) {
    if (eligible && line) {
      Vorn::Math::copy(middle, point);
      *selector = DATUM_POINT_mid;
    } else {
      *failure = DATUM_ERR_bad_curve_class;
      Vorn::Math::copy(pick, point);
    }
  } else if (mid_point == 1 && end_point == 1) {
    // With both choices open an unsuitable edge is no failure: the pick itself is returned and
    // selector says none.
    if (!eligible) {
      *selector = DATUM_POINT_none;
      Vorn::Math::copy(pick, point);
    } else if (line && f >= kMidLow && f <= kMidHigh) {
      Vorn::Math::copy(middle, point);
      *selector = DATUM_POINT_mid;
    } else {
      nearer_end();
    }
  } else {
    Vorn::Math::copy(pick, point);
  }
}

// Takes three doubles per arrow in both arrays and zeroes the points of the arrows it erases. With
// count 6 and keep 2, starts[6] to starts[8] and the same entries of ends survive; a keep of -1
// spares none.
void erase_vectors(int count, double* starts, double* ends, int keep) {
  if (starts == nullptr || ends == nullptr) return;
  static const double kShaft[3] = {0.9, 1.0, 0.001};
  static const double kHead[3] = {0.6, 1.0, 0.075};
  for (int i = 0; i < count; ++i) {
    if (i == keep) continue;
    double* s = starts + 3 * i;
    double* e = ends + 3 * i;
    gt510(-3, -1, 1, 1, kShaft, s, e);
    gt510(-3, -1, 1, 1, kHead, s, e);
    for (int k = 0; k < 3; ++k) s[k] = e[k] = 0.0;
  }
}

}  // extern "C"
