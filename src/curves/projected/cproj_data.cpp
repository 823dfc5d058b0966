// The settings record of one projection and its defaults.

#include <cstdio>
#include <cstring>

#include "curves/projected/cproj.h"
#include "document/exp.h"
#include "numerics/scale.h"

namespace {
// Fills a projection settings record with its defaults and supplies the algorithm version that a
// fresh record carries until a caller overwrites it.
constexpr int kCprojLatestVersion = 80;
}

extern "C" {

int CPROJ_latest_version(void) { return kCprojLatestVersion; }

void CPROJ_init_data(CPROJ_data_s* data) {
  if (!data) return;
  // Clearing has to come first: fields not set below, such as gap_option and nearest_option, rely
  // on it to read zero.
  std::memset(data, 0, sizeof *data);
  data->algorithm_version = CPROJ_latest_version();
  data->multiplicity = 1;
  data->arcl_opt = 1;
  data->degree = 3;
  data->segments = 999;
  data->projection_type = CPROJ_along_face_normals;
  std::snprintf(data->angle_text, sizeof data->angle_text, "%s", EXP_format_value(0.0));
  data->evaluate_ref_point = true;
  data->bridged_gap_size = 1.0;
  data->distance_tolerance = TOLER_ask_distance_tol();
  data->angular_tolerance = TOLER_ask_angular_tol();
  data->fit_method = 1;
  data->minimum_degree = 3;
}

}  // extern "C"
