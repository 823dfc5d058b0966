// The tangent methods, until the constraint-system solve answers them.

#include "abc/abc_solve_internal.h"

extern "C" int ABC_solve_with_constraint_system(CURVE_ABC_create_data_s*) { return 1; }
