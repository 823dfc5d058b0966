#pragma once
// Datums on a path: at one location along a path section, a point, a datum
// plane whose normal follows the path's orientation rule, and up to six
// fixed tangent and normal datum axes.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class SC_section;
class SC_collector;
class DOP_orientation;
class DOP_location;
class PDATUM_csys_evaluator;
}  // namespace Vorn

// Orientation kinds of the datum plane.
enum DOP_orient_method_t {
  DOP_orient_normal_to_path = 0,
  DOP_orient_normal_to_vector = 1,
  DOP_orient_parallel_to_vector = 2,
  DOP_orient_thru_axis = 3,
};

// How the sketch's axes are oriented.
enum JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type {
  JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type_automatic = 0,
  JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type_relative_to_face = 1,
  JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type_use_curve_parameters = 2,
};

enum DOP_error_e {
  DOP_ERR_no_record = 670001,             // services without a record or parameters
  DOP_ERR_section_entries = 670002,       // the path holds inputs that no longer resolve
  DOP_ERR_no_evaluator_for_point = 670004,  // no evaluator for a location through a point
  DOP_ERR_scalar_location = 670072,       // "cannot convert a scalar DOP location to thru point type"
  DOP_ERR_no_point = 670155,              // "Failed to create point on path."
  DOP_ERR_zero_axis = 670309,             // "tangent/normal axis is a zero vector!!"
  DOP_ERR_no_section = 670461,            // no path section
  DOP_ERR_not_smooth = 674103,            // the path loop is not tangent continuous
  DOP_ERR_past_end = 674104,              // "the arc length position is larger than the path length"
  DOP_ERR_path_loops = 671608,            // the path is not one loop
  DOP_ERR_empty_path = 674070,            // the path has no loop
  DOP_ERR_not_made = 674071,              // an evaluator, plane or axis could not be made
  DOP_ERR_copy_no_path = 674398,          // paste failure: no path
  DOP_ERR_copy_orientation = 674399,      // paste failure: no orientation, or its vector not remapped
  DOP_ERR_copy_location = 674400,         // paste failure: no location, or its point not remapped
  DOP_ERR_copy_failed = 671254,           // the copy failed
  DOP_ERR_no_direction = 1720052,         // "Error while validating DOP_from_vector"
  DOP_ERR_no_through_point = 1720074,     // "Error while validating DOP_loc_by_point"
  DOP_ERR_no_orienting_faces = 1720079,   // orienting faces missing for the relative-to-face method
  DOP_ERR_empty_orienting_faces = 1720080,  // the orienting faces collector is empty
  DOP_ERR_bad_orienting_faces = 1720081,  // the orienting faces do not form one quilt
  DOP_ERR_zero_orienting_axis = 1720082,  // "tangent/normal axis is a zero vector!!" (orienting faces)
  DOP_WARN_sketch_constraints = 1720085,  // update warning on the sketch: it constrains unused axes
  DOP_ERR_no_slow_spin = 3681006,         // curve parameters without slow spin
};

extern "C" {

// Registers the feature methods of datums on a path.
BRENFOLD_API void DOP_init_method(void);
// A new evaluator normal to the path, turned by a vector-based orientation
// (the caller owns it). Raises 674071 when none can be made.
BRENFOLD_API Vorn::PDATUM_csys_evaluator* DOP_create_csys_evaluator(Vorn::SC_section* path,
                                                                   Vorn::DOP_orientation* orientation);
// Makes, includes and applies a feature; the parameters take the orientation
// and location. Codes: 0 with *out set. Failures are raised with the part
// rolled back and *out null.
BRENFOLD_API int DOP_create_frec(Vorn::SC_section* path, Vorn::DOP_orientation* orientation,
                                 Vorn::DOP_location* location, JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type method,
                                 Vorn::SC_collector* orienting_faces, bool create_all, Vorn::FEATURE_RECORD** out);
// Gives the feature a new definition and logs it for update.
BRENFOLD_API int DOP_edit_feature(Vorn::SC_section* path, Vorn::DOP_orientation* orientation,
                                  Vorn::DOP_location* location,
                                  JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type method,
                                  Vorn::SC_collector* orienting_faces, bool create_all, Vorn::FEATURE_RECORD* record);
// The point, datum plane and axes at path parameter t (outputs null for what
// is not wanted); axes in the order primary tangent and normal, secondary
// tangent and normal, orienting tangent and normal (0 for one not made).
// Raises the codes above; what was made is deleted first.
BRENFOLD_API void DOP_create_datums(Vorn::PDATUM_csys_evaluator* evaluator, double t, tag_t* plane, tag_t* point,
                                    tag_t axes[6], int method, bool create_all);
// Moves what exists to path parameter t, keeping the axis entities it can.
BRENFOLD_API void DOP_move_datums(tag_t plane, tag_t point, tag_t axes[6], Vorn::PDATUM_csys_evaluator* evaluator,
                                  double t, int method, bool create_all);
BRENFOLD_API Vorn::FEATURE_RECORD* DOP_ask_frec_of_component(tag_t object);
BRENFOLD_API bool DOP_is_dop_frec(Vorn::FEATURE_RECORD* record);

}  // extern "C"
