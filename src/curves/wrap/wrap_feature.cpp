// Checks of the record through which callers create and edit wrap and
// unwrap features.

#include <cstring>

#include "curves/wrap/wrap_internal.h"
#include "curves/wrap/wrap_curves.h"
#include "document/part.h"
#include "document/exp.h"
#include "document/rm.h"

namespace {

using Vorn::WrapFeature::IsDatumPlane;
using Vorn::WrapFeature::IsSolidFace;

}  // namespace

extern "C" {

// The checks run in a fixed order and the first failure gives the code, so a record that breaks
// several rules reports just the earliest. Counts and pointers are tested before the arrays behind
// them are read.
int WRAP_validate_input(const WRAP_data_t* data) {
  if (!data || data->wrap_face_count <= 0 || !data->wrap_faces) return WRAP_ERR_no_wrap_faces;
  for (int i = 0; i < data->wrap_face_count; ++i)
    if (!IsSolidFace(data->wrap_faces[i])) return WRAP_ERR_not_cone_or_cylinder;
  if (!IsDatumPlane(data->tangent) && !IsSolidFace(data->tangent)) return WRAP_ERR_tangent_missing;
  if (data->curve_count <= 0 || !data->curves) return WRAP_ERR_no_input_curves;
  if (data->type != 0 && data->type != 1) return WRAP_ERR_bad_type;
  // The field must hold a terminator before the evaluator reads it as a string. The value itself
  // is discarded; only the evaluator's error code matters here.
  if (!std::memchr(data->cut_line_angle, '\0', sizeof data->cut_line_angle)) return WRAP_ERR_cut_line_text_too_long;
  double value = 0.0;
  if (const int code = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), data->cut_line_angle, &value)) return code;
  if (data->angle_tolerance <= 0.0) return WRAP_ERR_angle_tolerance;
  if (data->distance_tolerance <= 0.0) return WRAP_ERR_distance_tolerance;
  return 0;
}

}  // extern "C"
