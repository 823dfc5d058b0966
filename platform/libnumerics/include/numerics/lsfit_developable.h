#pragma once
// Simple developable patches (plane, cylinder, cone) as plain records, the
// local frames and line distances their users need, and two facet helpers.

#ifdef __cplusplus
extern "C" {
#endif

// One plane, cylinder or cone patch. The basis (location, axis, reference
// direction) is the kernel's right-handed frame: z = axis, x = ref_direction,
// y = axis x ref_direction. The caller decides the form: part form (part
// units, degrees) or kernel form (kernel units, radians); evaluation reads
// the kernel form.
//   plane:    P(u, v) = L + u x + v y
//   cylinder: P(u, v) = L + R (cos u x + sin u y) + v z
//   cone:     P(u, v) = L + (R + v tan a) (cos u x + sin u y) + v z
// so v is the length along the axis for a cylinder or a cone, and the cone's
// apex lies at v = -R / tan a.
typedef struct LSFIT_simple_developable_geom_s {
  int type;                 // 2 plane, 3 cylinder, 4 cone (0 after init)
  double location[3];
  double axis[3];
  double ref_direction[3];
  double radius;            // 1e19 for a plane
  double semi_angle;        // 0 for a plane and a cylinder
  double uv_box[4];         // u low, v low, u high, v high
  double handle[3];
} LSFIT_simple_developable_geom_s;

// A record of no type: zero vectors and box, radius 1e19, semi-angle 0.
void LSFIT_init_simple_developable_geom(LSFIT_simple_developable_geom_s* geom);
// Source then destination; either may be null (nothing is done).
void LSFIT_copy_simple_developable_geom(const LSFIT_simple_developable_geom_s* source,
                                        LSFIT_simple_developable_geom_s* destination);
// Point, first derivatives along u and v and unit normal (dPu x dPv made
// unit; at a cone's apex the limit from the side of the location) of a
// kernel-form record at (u, v). Any output may be null. Returns 0, or 1
// (outputs untouched) for a null record or a type other than 2, 3, 4.
int LSFIT_evaluate_simple_developable(const LSFIT_simple_developable_geom_s* geom, double u, double v,
                                      double point[3], double du[3], double dv[3], double normal[3]);

// Right-handed local frame at origin: z = unit z vector, y = the second-axis
// vector made perpendicular to z and unit, x = y x z. A second-axis vector
// not longer than 1e-10 (after removing its part along z) lets the frame
// choose: x = VEC3_ask_perpendicular(z), y = z x x. Row-vector MTX4_s
// matrices: rows x, y, z, origin (local to world) and the inverse (world to
// local). Returns 0, or 1 (identity written) for a zero z vector.
int LSFIT_cre_local_csys(const double origin[3], const double second_axis[3], const double z_vector[3],
                         double local_to_world[16], double world_to_local[16]);

// Distance from a point to the line through line_point along direction (not
// necessarily unit); the foot and its parameter t (foot = line_point + t
// direction) when asked. A zero direction gives the distance to line_point
// with t = 0.
double LSFIT_ask_dist_pt_to_line_3d(const double point[3], const double line_point[3], const double direction[3],
                                    double foot[3], double* parameter);

// Area of the triangle (a, b, c).
double FACET_ask_triangle_area(const double a[3], const double b[3], const double c[3]);

// Shepard weights of n samples from their distances d (here the facets'
// inverse areas, so that larger facets weigh more): w_i = (d_i +
// tolerance)^-power normalised to sum 1, the smoothing tolerance keeping a
// zero distance finite (a sum not above 1e-300 counts as 1e-300). Returns 0,
// or 1 (weights untouched) for n < 1, null arrays or a non-positive power.
int FACET_shepards_weights(int n, const double* distances, double tolerance, double power, double* weights);

#ifdef __cplusplus
}
#endif
