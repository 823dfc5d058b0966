#pragma once
// Codes and values of the automation class MeasureManager, whose adapters
// (new measurements of every kind, records from measurement features, edits
// of measurement features and of measure expressions by name) are declared
// with the class. The object passed is the part; records are
// SM_alloc_persistent and owned by the automation program.

#include "brenfold_export.h"
#include "measure/measure_data.h"

extern "C" {

enum JAX_MEASURE_MANAGER_error_e {
  JAX_MEASURE_ERR_bad_feature = 3520001,  // feature or expression missing or of the wrong kind
  JAX_MEASURE_ERR_occurrence = 3520021,   // a by-name edit given an occurrence
  JAX_MEASURE_ERR_unresolved = 630009,    // an object of an existing feature cannot be resolved
};
// MeasureManager.EndpointType, MeasureType and ProjectionType.
enum JA_MEASURE_MANAGER_endpoint_type : int { JA_MEASURE_MANAGER_endpoint_None = 0,
                                              JA_MEASURE_MANAGER_endpoint_StartPoint = 1,
                                              JA_MEASURE_MANAGER_endpoint_EndPoint = 2 };
enum JA_MEASURE_MANAGER_measure_type : int { JA_MEASURE_MANAGER_Minimum = 0, JA_MEASURE_MANAGER_Maximum = 1 };
enum JA_MEASURE_MANAGER_projection_type : int { JA_MEASURE_MANAGER_projection_Minimum = 0,
                                                JA_MEASURE_MANAGER_projection_MinClearance = 1,
                                                JA_MEASURE_MANAGER_projection_MaxClearance = 2 };

}  // extern "C"
