#pragma once
// The check grid of a refit: how many points each way its deviation is
// measured at.

extern "C" {

// sizes gets the grid's point counts in u and v (11 each here, at least 2);
// mode and values, when given, are left as they are.
void s4010init(int* mode, int sizes[2], double* values);

}  // extern "C"
