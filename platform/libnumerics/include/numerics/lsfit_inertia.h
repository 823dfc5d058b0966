#pragma once
// Principal moments and axes of inertia.

#ifdef __cplusplus
extern "C" {
#endif

// Principal moments of a 3x3 inertia tensor (row by row; its symmetric part
// is used) in ascending order, with their unit axes as rows of axes, the
// third the cross product of the first two.
void LSFIT_ask_principle_axes_of_inertia_from_3d_tensor(const double tensor[9], double moments[3],
                                                        double axes[3][3]);
// The same from mass properties: the centre of gravity is copied into the
// centroid.
void LSFIT_ask_principle_axes_of_inertia_from_2(const double c_of_g[3], const double tensor[9], double centroid[3],
                                                double moments[3], double axes[3][3]);

#ifdef __cplusplus
}
#endif
