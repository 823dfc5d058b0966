// Methods of the solve whose full forms follow: the tangent methods, the
// normal line and the limits up to an object answer their failure codes.

#include "abc/abc_solve_internal.h"

extern "C" int ABC_solve_with_constraint_system(CURVE_ABC_create_data_s*) { return 1; }

int ABC_evaluate_line_thru_pt_normal_to_ent(CURVE_ABC_create_data_s*, double*) { return -1; }

int ABC_extend_line_by_limiting_entity(double*, unsigned*, double (*)[2], double*, int*, int, double*) {
  return 1520033;
}

int ABC_extend_arc_by_limiting_entity(int, CURVE_ABC_constraint_s**, double*, double*, unsigned, bool, int, bool,
                                      double*, double (*)[2], unsigned*, int*, bool, bool, bool*, Vorn::Math::Point3*,
                                      bool*, Vorn::Math::Point3*, unsigned) {
  return 1520033;
}
