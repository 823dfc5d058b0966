#pragma once
// Callbacks through which the geometry library measures distances with the
// feature library's own routines.

#include "foundry/types.h"

extern "C" {

// True when the pair should be measured by the callback's distance function:
// never for an exact request (flag set).
typedef logical (*BRENFOLD_REG_topology_fn_t)(logical exact, tag_t first, tag_t second);

// Minimum distance between two objects, the points (three reals each) serving
// as guesses. The result holds seven reals: the distance, then the closest
// point on each object. Returns whether it measured.
typedef logical (*BRENFOLD_REG_minimum_distance_fn_t)(tag_t first, double* firstPoint, tag_t second,
                                                       double* secondPoint, double* result);

typedef struct BRENFOLD_REG_data_s {
  BRENFOLD_REG_topology_fn_t topologyTest;
  BRENFOLD_REG_minimum_distance_fn_t minimumDistance;
} BRENFOLD_REG_data_t;

// Copies the record; a null record is ignored.
void BRENFOLD_REG_register(const BRENFOLD_REG_data_s* data);

// What was registered, for tests and the host's report.
int BRENFOLD_REG_ask_registration_count(void);
// Copies the kept record into *data; false (and *data zeroed) when none is kept.
logical BRENFOLD_REG_ask_registered(BRENFOLD_REG_data_s* data);
}
