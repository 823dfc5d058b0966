// Update of relative datum features by method: the method's calculation on
// the record's transform parameters, written into the existing datum entity.

#include "datums/datum_update_by_method.h"

#include "datums/datum_angle_planes.h"
#include "datums/datum_axis_calc.h"
#include "datums/bymethod/datum_by_method.h"
#include "datums/datum_create_by_method.h"
#include "datums/datum_cyl_tan_planes.h"
#include "datums/datum_entity_update.h"
#include "datums/datum_errors.h"
#include "datums/datum_plane_calc.h"
#include "datums/datum_plane_face_checks.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "numerics/mtx3.h"
#include "shapes/dplane.h"
#include "vorn/DATUM_AXIS_PARMS.h"

using datum_by_method::checking;
using datum_by_method::unreported;
using Vorn::FEATURE_RECORD;

namespace {

// Passed to every calculation that takes a kind. In calculate_cyl_ang_dplane_data a kind of 2
// opens the branches that deal with a second body and with keeping the normal, so another value
// here would silently skip them.
constexpr int kUpdate = 2;  // the calculations' kind for an existing datum

using PlaneCalc = void (*)(FEATURE_RECORD*, double*, double*, double*, int*);
using KindPlaneCalc = void (*)(FEATURE_RECORD*, int, double*, double*, double*, int*);

// Output buffer for one calculation. It starts at zero and is filled in memory first, so a
// calculation that stops halfway leaves its partial numbers here and not in the datum entity.
struct PlaneResult {
  double origin[3] = {0, 0, 0};
  double normal[3] = {0, 0, 0};
  double frame[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
};

// Runs the calculation; on success writes the entity, otherwise reports the
// code against the record and leaves the entity alone.
template <class Calculate>
void update_plane(FEATURE_RECORD* record, int* failure, Calculate&& calculate) {
  *failure = 0;
  // Declared outside both firewall calls because the first lambda fills it and the second one
  // reads it.
  PlaneResult result;
  // Calculating and writing are two separate guarded steps. The code that the calculation hands
  // back through its error argument becomes the lambda's return value, and so decides whether the
  // second step runs at all.
  int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    if (checking()) OM_check_ptr_class(record, FEATURE_RECORD::ThisClassId, "update_plane");
    int error = 0;
    calculate(result, &error);
    return error;
  }, unreported);
  if (code == 0)
    code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
      // The plane to change is the body entity already attached to the record. Its tag is held in
      // a local because the update call takes it by address.
      tag_t plane = FREC_ask_body_eid_p(record);
      update_wb_datum_plane_data(&plane, result.origin, result.normal, result.frame);
      return 0;
    }, unreported);
  // Reached after a failure in either step, so a calculation error and a write error are logged
  // against the record and returned to the caller in the same way. On success *failure keeps the 0
  // set at the start.
  if (code != 0) {
    CMERR_log_error_frec(record, code);
    *failure = code;
  }
}

// Adapts a calculation with the plain signature to update_plane. The lambda captures by reference,
// which holds because update_plane calls it before returning and does not store it.
void plane_by(FEATURE_RECORD* record, int* failure, PlaneCalc calc) {
  update_plane(record, failure, [&](PlaneResult& r, int* error) { calc(record, r.origin, r.normal, r.frame, error); });
}

// Same adapter for calculations that also need to know whether they create or update. They always
// receive kUpdate here, since the edit functions work on existing datums.
void plane_by_kind(FEATURE_RECORD* record, int* failure, KindPlaneCalc calc) {
  update_plane(record, failure,
               [&](PlaneResult& r, int* error) { calc(record, kUpdate, r.origin, r.normal, r.frame, error); });
}

}  // namespace

extern "C" {

void edit_edg_edg_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by(record, failure, calculate_edg_edg_dplane_data);
}
void edit_par_poi_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by(record, failure, calculate_par_poi_dplane_data);
}
void edit_frenet_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by(record, failure, DATUM_cal_frenet_dplane_data);
}
void edit_axi_axi_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by(record, failure, calculate_axi_axi_dplane_data);
}
void edit_edg_axi_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by(record, failure, calculate_edg_axi_dplane_data);
}
void edit_axi_poi_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by(record, failure, calculate_axi_poi_dplane_data);
}
void edit_axi_nor_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by(record, failure, calculate_axi_nor_dplane_data);
}
void edit_axi_par_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by(record, failure, calculate_axi_par_dplane_data);
}
void edit_edg_poi_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by(record, failure, calculate_edg_poi_dplane_data);
}
void edit_edg_nor_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by(record, failure, calculate_edg_nor_dplane_data);
}
void edit_edg_par_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by(record, failure, calculate_edg_par_dplane_data);
}
// This method and edit_axi_ang_dplane_feature end in the same template, line_angle_plane, and
// differ only in the parameter class it looks for on the record.
void edit_edg_ang_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by(record, failure, calculate_edg_ang_dplane_data);
}
void edit_axi_ang_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by(record, failure, calculate_axi_ang_dplane_data);
}

// Goes through the kind adapter, unlike the edge and axis angle methods, because its calculation
// takes extra steps when an existing plane is updated.
void edit_cyl_ang_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by_kind(record, failure, calculate_cyl_ang_dplane_data);
}
void edit_cyl_dplane_feature(FEATURE_RECORD* record, int* failure) {
  // Written out instead of using plane_by_kind because this calculation takes the kind before the
  // record, so its type does not match KindPlaneCalc.
  update_plane(record, failure, [&](PlaneResult& r, int* error) {
    calculate_cyl_dplane_data(kUpdate, record, r.origin, r.normal, r.frame, error);
  });
}
void edit_cyl_poi_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by_kind(record, failure, calculate_cyl_poi_dplane_data);
}
void edit_cyl_nor_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by_kind(record, failure, calculate_cyl_nor_dplane_data);
}
void edit_cyl_par_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by_kind(record, failure, calculate_cyl_par_dplane_data);
}
void edit_cyl_cyl_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by_kind(record, failure, calculate_cyl_cyl_dplane_data);
}
void edit_axi_cyl_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by_kind(record, failure, calculate_axi_cyl_dplane_data);
}
void edit_edg_cyl_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by_kind(record, failure, calculate_edg_cyl_dplane_data);
}
void edit_tan_tan_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by_kind(record, failure, calculate_tan_tan_dplane_data);
}
void edit_tan_poi_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by_kind(record, failure, calculate_tan_poi_dplane_data);
}
void edit_tan_par_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by_kind(record, failure, calculate_tan_par_dplane_data);
}
void edit_tan_nor_dplane_feature(FEATURE_RECORD* record, int* failure) {
  plane_by_kind(record, failure, calculate_tan_nor_dplane_data);
}

// Covers the methods that are told apart by the record's subtype rather than by an entry point of
// their own. Subtype 2, for example, selects the three-point calculation, while subtype 4 ends
// with DATUM_ERR_no_method and the plane is not written.
void edit_dplane_feature(FEATURE_RECORD* record, int* failure) {
  update_plane(record, failure, [&](PlaneResult& r, int* error) {
    // Tested before the subtype is read, so a self-offset plane is refused as undefinable
    // whichever subtype it carries.
    if (is_self_offset_dplane(record)) {
      *error = DATUM_ERR_undefinable;
      return;
    }
    // Each case only picks the function and the shared call follows the switch. The default case
    // returns first, so the pointer is never null when it is called.
    PlaneCalc calc = nullptr;
    switch (FREC_ask_subtype(record)) {
      case 1: calc = calculate_offset_dplane_data; break;
      case 2: calc = calculate_3points_dplane_data; break;
      case 3: calc = calculate_center_dplane_data; break;
      default: *error = DATUM_ERR_no_method; return;
    }
    calc(record, r.origin, r.normal, r.frame, error);
  });
}

// Axis counterpart of update_plane, with a start and an end point as the result instead of origin,
// normal and frame. Calculation and write share one firewall here, so the early returns inside the
// lambda are what keep a failed calculation away from the entity.
void edit_daxis_feature(FEATURE_RECORD* record, int* failure) {
  *failure = 0;
  double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
  int code = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    if (checking()) OM_check_ptr_class(record, FEATURE_RECORD::ThisClassId, "edit_daxis_feature");
    int error = 0;
    switch (FREC_ask_subtype(record)) {
      case 1: calculate_edg_daxis_data(record, start, end, &error); break;
      case 2: calculate_2po_daxis_data(record, start, end, &error); break;
      case 3: calculate_cyl_daxis_data(record, start, end, &error); break;
      case 4: calculate_2pl_daxis_data(record, start, end, &error); break;
      case 5: DATUM_cal_frenet_daxis_data(record, start, end, &error); break;
      case 6: {
        OM_object_t* parms = FREC_ask_parms(record);
        // The null test must come first, because the class is asked of the object itself. The
        // subclass test then justifies the static_cast below, and parameters of another class
        // count as having no method.
        if (!parms || !OM_is_subclass(OM_ask_object_class(parms), Vorn::DATUM_AXIS_PARMS::ThisClassId))
          return DATUM_ERR_no_method;
        // The only case that works from a transform tag instead of the record, which is why the
        // parameters have to be fetched and checked beforehand.
        calculate_coord_daxis_data(static_cast<Vorn::DATUM_AXIS_PARMS*>(parms)->transform_tag, start, end, &error);
        break;
      }
      default: return DATUM_ERR_no_method;
    }
    // All cases that ran a calculation meet here. This test has to stay ahead of the write,
    // otherwise the zero or partly filled points would be stored in the axis.
    if (error) return error;
    tag_t axis = FREC_ask_body_eid_p(record);
    update_wb_datum_axis_data(&axis, start, end);
    return 0;
  }, unreported);
  if (code != 0) {
    CMERR_log_error_frec(record, code);
    *failure = code;
  }
}

// Sets the orientation directly, without a feature record or a failure code. A matrix that is not
// orthonormal is corrected in the caller's own array, so the caller may find its nine values
// changed afterwards; one that already passes the test is left as it is.
void edit_datum_plane_matrix(tag_t* plane, double matrix[9]) {
  if (!MTX3_is_ortho_normal(matrix)) MTX3_ortho_normalize(matrix);
  DPLANE_set_matrix(*plane, matrix);
}

}  // extern "C"
