// Row-pointer matrices in one pool block each.

#include "shapes/ffu_matrix.h"

#include <cstddef>

#include "foundry/memory.h"

// Allocates a zeroed matrix as an array of row pointers into one contiguous block of values, and
// frees both again.
extern "C" double** FFU_construct_matrix_ff(int rows, int columns) {
  if (rows < 1 || columns < 1) return nullptr;
  const size_t r = static_cast<size_t>(rows), c = static_cast<size_t>(columns);
  auto** m = static_cast<double**>(SM_alloc(r * sizeof(double*)));
  if (!m) return nullptr;
  auto* values = static_cast<double*>(SM_calloc(r * c, sizeof(double)));
  if (!values) {
    SM_free(m);
    return nullptr;
  }
  // Rows follow each other without gaps: with 3 columns, row 2 starts at value 6.
  for (size_t i = 0; i < r; ++i) m[i] = values + i * c;
  return m;
}

// The block is found through the first row pointer, so callers must not swap or overwrite
// matrix[0].
extern "C" void FFU_destruct_matrix_ff(double** matrix) {
  if (!matrix) return;
  SM_free(matrix[0]);
  SM_free(matrix);
}
