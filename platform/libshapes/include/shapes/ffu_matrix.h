#pragma once
// Row-pointer matrices of doubles for sample arrays and linear systems.

#ifdef __cplusplus
extern "C" {
#endif

// A rows x columns matrix of zeros: m[i][j]. The rows lie one after another
// in one block, so m[0] is the matrix row by row (rows * columns values).
// Null for a count below 1 or when the pool refuses.
double** FFU_construct_matrix_ff(int rows, int columns);
// Frees a matrix of FFU_construct_matrix_ff; null is ignored.
void FFU_destruct_matrix_ff(double** matrix);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include "foundry/owned.h"

namespace Vorn {
// A matrix freed with FFU_destruct_matrix_ff at scope exit unless released.
using FFUMatrix = Owned<double*, FFU_destruct_matrix_ff>;
}  // namespace Vorn
#endif
