// The measure data record: initial values, disposal and type.

#include <cstring>

#include "document/part.h"
#include "foundry/memory.h"
#include "measure/measure_data.h"
#include "measure/single_measure.h"
#include "reckon/law_fit.h"

extern "C" {

// Resets a measure record to its defaults, later answers for its type or value, and frees it. The
// other entry points return status codes, 3520011 standing for a null record, while the reset
// needs a valid pointer. Values are computed on request by the routine that the type selects, and
// the analysis unit follows the work part, not the part passed in.
void JAUTL_MEASURE_MANAGER_init_measure_data(DLOG__ja_data_t* data, tag_t part) {
  *data = DLOG__ja_data_t{};
  data->mode = 1;
  data->part = part;
  data->face_accuracy = 0.99;
  data->mass_accuracy = 0.99;
  data->tolerance[0] = data->tolerance[1] = 1.0;
  data->accuracy_mode = 1;
  data->analysis_unit = PART_ask_units(CONTEXT_ask_work_part()) == PART_units_millimetres ? 2 : 0;
  data->exact = true;
}

// types is a mask with one bit per type: type 3 passes with 8 but gives 3520001 with 4. The range
// test keeps the shift within an int.
int JAUTL_GENERIC_MEASURE_check_record(const DLOG__ja_data_t* data, int types) {
  if (!data) return 3520011;
  return data->type >= 0 && data->type < 31 && (types & (1 << data->type)) != 0 ? 0 : 3520001;
}

int JAX_GENERIC_MEASURE_dispose(DLOG__ja_data_t* data) {
  if (!data) return 3520011;
  if (!data) return 0;
  // Goes before the record, which holds the pointer.
  if (data->object_list && data->n_objects > 0) SM_free(data->object_list);
  SM_free(data);
  return 0;
}

int JAX_GENERIC_MEASURE_get_measurement_type(DLOG__ja_data_t* data, JA_GENERIC_MEASURE_type* type) {
  if (!data) return 3520011;
  *type = static_cast<JA_GENERIC_MEASURE_type>(data->type);
  return 0;
}

// Relies on the order of the type values. A negative type, or one past the three-point angle,
// yields 0 with code 0.
int JAX_SINGLE_MEASURE_get_value(DLOG__ja_data_t* data, double* value) {
  *value = 0.0;
  if (!data) return 3520011;
  if (data->type < 0) return 0;
  if (data->type <= JA_GENERIC_MEASURE_RadialDistance) {
    *value = JAUTL_SINGLE_MEASURE_get_distance(data);
  } else if (data->type == JA_GENERIC_MEASURE_Length) {
    // Local to this branch so that it outlives the length computation.
    Vorn::CurveFitVersionGuard version;
    version.Set(90);
    *value = JAUTL_SINGLE_MEASURE_compute_total_arc_length(data);
  } else if (data->type <= JA_GENERIC_MEASURE_ThreePointAngle) {
    // An angle that cannot be measured is no measured 0: its code is answered.
    return JAUTL_SINGLE_MEASURE_compute_single_angle_checked(data, value);
  }
  return 0;
}

}  // extern "C"
