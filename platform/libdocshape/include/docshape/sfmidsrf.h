#pragma once
// The wall thickness at a face of a solid, as the midsurface by offset
// measures it.

extern "C" {

// The distance (part units) from the face's middle along its inward normal
// to the first other face of the body, and that face. 0 with both set;
// 1 (thickness 0, face 0) when the middle or its normal cannot be had or the
// ray meets nothing.
int SFMIDSRF_get_thickness(int body, int face, double* thickness, int* opposite);

}  // extern "C"
