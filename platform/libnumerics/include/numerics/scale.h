#pragma once
// Unit factors between part lengths and kernel lengths, and the modelling
// tolerances of the process.
//
// Part lengths are millimetres or inches, kernel lengths metres. The two
// factors are reciprocal: entry 0 turns part lengths into kernel lengths,
// entry 1 kernel lengths into part lengths. A millimetre part gives
// {0.001, 1000}, an inch part {0.0254, 39.37007874...}.

#ifdef __cplusplus
extern "C" {
#endif

typedef double PXSFACTYP[2];

// The process-wide factors; read them directly, change them with pxsfac_set.
extern PXSFACTYP pxsfac;

// Sets both factors. Returns 0, or 1 (factors unchanged) when a factor is not
// positive and finite or the two are not reciprocal within 1e-9 relative.
int pxsfac_set(double part_to_kernel, double kernel_to_part);

// Sets the factors for part units: 0 millimetres, 1 inches. Returns 0, or 1
// (unchanged) for any other code.
int pxsfac_set_part_units(int units);

// The factors in the other order: kernel to part first, part to kernel second.
// Either output may be null.
void pxsfac_read_kvwb(double* kernel_to_part, double* part_to_kernel);

// Modelling tolerances: entry 0 the distance tolerance (part units), entry 1
// the angle tolerance (degrees). Defaults 0.0254 and 0.5.
extern double srfc1[2];

double TOLER_ask_distance_tol(void);
double TOLER_ask_angular_tol(void);  // degrees
// Sets both; returns 0, or 1 (unchanged) when either is not positive and finite.
int TOLER_set_tolerances(double distance, double angle_degrees);

// Fixed comparison tolerances: lengths (1e-6), squared lengths (1e-12) and
// dimensionless numbers (1e-10).
double EQ_ask_length_tolerance(void);
double EQ_ask_length_squared_tolerance(void);
double EQ_ask_number_tolerance(void);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
namespace Vorn::Math {
// The angle factors stored values and their formulas are written with:
// degrees to radians and back. Each is a few units in the last place off
// the double nearest pi / 180 and 180 / pi; code that wants those writes
// M_PI / 180.0.
inline constexpr double kRadiansPerDegree = 0.01745329251994328;
inline constexpr double kDegreesPerRadian = 57.29577951308235;
}  // namespace Vorn::Math
#endif
