#pragma once
// Callback that gives a midsurface sheet the material of its solid.

#include "brenfold_export.h"
#include "foundry/types.h"

// Callback reason of the material library's material query, by name in the
// callback registry; the call data is a MIDSRF_material_query_s.
#define MIDSRF_REASON_MATERIAL_QUERY "PHYS_MAT: material query"

extern "C" {
typedef struct MIDSRF_material_query_s {
  tag_t sheet;   // the sheet body asked about
  tag_t solid;   // answer: the solid whose material the sheet takes, or 0
  int answered;  // answer: 1 when the sheet is a midsurface of a solid
} MIDSRF_material_query_t;

// Registers the material callback on the first call; later calls do nothing.
BRENFOLD_API void MIDSRF_register_material_callback(void);
}
