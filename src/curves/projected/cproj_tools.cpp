// Records of the projected curves' post-processing.

#include "curves/cproj.h"

void CPROJ_initialize_project_curve_data(CPROJ_project_curve_s* record) {
  if (record) *record = CPROJ_project_curve_s{0, 0, 0};
}

void CPROJ_initialize_project_curve_segment(CPROJ_project_curve_segment_s* record) {
  if (!record) return;
  CPROJ_initialize_project_curve_data(&record->curve);
  record->index = -1;
}

void CPROJ_initialize_grouped_segment(CPROJ_grouped_segment_s* record) {
  if (!record) return;
  CPROJ_initialize_project_curve_segment(&record->segment);
  record->group = -1;
  record->position = 0.0;
}

void CPROJ_initialize_gap_info(CPROJ_gap_info_s* record) {
  if (!record) return;
  CPROJ_initialize_project_curve_segment(&record->start);
  CPROJ_initialize_project_curve_segment(&record->end);
  record->start_point = {};
  record->end_point = {};
  record->start_parameter = record->end_parameter = record->distance = 0.0;
  record->start_tangent = {};
  record->end_tangent = {};
}

void CPROJ_initialize_origination_data(CPROJ_origination_s* record) {
  if (record) *record = CPROJ_origination_s{0, 0, 0, 0};
}
