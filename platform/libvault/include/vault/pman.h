#pragma once
// Named preferences of the session: logical, integer and real values by
// name. A name never set answers its default (false, 0, 0.0) with code 0;
// the count of reads lets tests see how often a value was asked.

#include "foundry/types.h"

extern "C" {

enum PMAN_error_e {
  PMAN_ERR_no_name = 3700001,  // null or empty name
  PMAN_ERR_no_value = 3700002,  // null value pointer
};

int PMAN_ask_logical(const char* name, logical* value);
int PMAN_ask_int(const char* name, int* value);
int PMAN_ask_real(const char* name, double* value);
int PMAN_set_logical(const char* name, logical value);
int PMAN_set_int(const char* name, int value);
int PMAN_set_real(const char* name, double value);
// Forgets a value: reads answer the default again.
void PMAN_unset(const char* name);
int PMAN_TEST_ask_read_count(const char* name);

// The display scale of new datum coordinate systems ("DatumCsys_scaleFactor", default 1.0).
double MODL_AskDatumCsysScaleFactorPreference(void);
}
