// Arc-spline records: allocation, release, segment getters, section systems
// and the maps between 3D and a section.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "arc_splines/arc_spline_internal.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/mtx4.h"
#include "numerics/vec.h"

using namespace arcspl;

namespace {

// The radius getters return this whenever there is no arc radius to give, which covers a straight
// segment as well as a missing one, so callers must read the status and not judge by the value.
constexpr double kNoRadius = ARC_SPLINE_STRAIGHT_RADIUS;

// The segment in slot i - 1, or null with code 1 (i < 1), 2 (above the
// slots) or 3 (empty).
const ARC_SPLINE_1_seg_2d_s* records_slot(int i, const ARC_SPLINE_seg_chain_2d_s* chain, int* code) {
  if (i < 1) {
    *code = 1;
    return nullptr;
  }
  if (i > chain->slot_count) {
    *code = 2;
    return nullptr;
  }
  // Callers count segments from 1 and the array counts from 0. Both range tests have to come
  // first, because this read has no check of its own.
  const ARC_SPLINE_1_seg_2d_s* seg = chain->segs[i - 1];
  *code = seg ? 0 : 3;
  return seg;
}

// A type 0 segment stores its length directly in radius_or_length. Otherwise that field is a
// radius, and the length is the central angle in degrees, turned to radians, times the radius: 90
// degrees at radius 2 gives about 3.14.
double records_arc_length(const ARC_SPLINE_1_seg_2d_s* seg) {
  if (seg->type == 0) return seg->radius_or_length;
  // The angle helper takes the end angle by address, so it gets a local copy and the const record
  // cannot change through it.
  double end = seg->end_angle;
  const double central = ARC_SPLINE_ask_central_angle_from_inclination_angles(seg->start_angle, &end, seg->orientation);
  return central * seg->radius_or_length * optcrv::kDegree;
}

}  // namespace

namespace arcspl {

// Slots here count from 0, unlike in the getters. The last empty-to-filled step gives the first
// slot and the last filled-to-empty step gives the last one. For {A, empty, B} that is first 2 and
// last 0, so a run passing over the end of the array comes back with first > last. The filled
// slots must form one run, counted cyclically, for the pair to describe them all.
bool find_run(const ARC_SPLINE_seg_chain_2d_s* chain, int* first, int* last) {
  *first = *last = -1;
  if (!chain || chain->slot_count <= 0) return false;
  const int n = chain->slot_count;
  int f = 0, l = n - 1;
  for (int k = 1; k < n; ++k) {
    if (!chain->segs[k - 1] && chain->segs[k]) f = k;
    if (chain->segs[k - 1] && !chain->segs[k]) l = k - 1;
  }
  // An entirely empty chain has no transitions either, so f and l would still span all slots as if
  // it were full. This scan tells the two cases apart.
  bool any = false;
  for (int k = 0; k < n && !any; ++k) any = chain->segs[k] != nullptr;
  if (!any) return false;
  *first = f;
  *last = l;
  return true;
}

// A null chain counts as having no segments.
int count_segs(const ARC_SPLINE_seg_chain_2d_s* chain) {
  int n = 0;
  if (chain)
    for (int k = 0; k < chain->slot_count; ++k) n += chain->segs[k] ? 1 : 0;
  return n;
}

void local_csys_from_x(const double origin[3], const double x_direction[3], const double normal[3],
                       MTX4_s* to_absolute, MTX4_s* to_section) {
  double z[3], x[3], y[3];
  // A normal too short to unitize falls back to the absolute z axis, so the frame is defined for a
  // zero normal too.
  if (VEC3_unitize(normal, 1e-10, nullptr, z) != 0) z[0] = 0.0, z[1] = 0.0, z[2] = 1.0;
  const double d = Vorn::Math::dot(x_direction, z);
  // The part of x_direction along z is taken out so that x lies in the section plane: with z = (0,
  // 0, 1), the direction (1, 0, 1) becomes (1, 0, 0).
  for (int i = 0; i < 3; ++i) x[i] = x_direction[i] - d * z[i];
  // A zero direction, or one parallel to the normal, leaves nothing to unitize; any direction
  // perpendicular to z then serves as x.
  if (Vorn::Math::dot(x_direction, x_direction) <= 1e-20 || VEC3_unitize(x, 1e-10, nullptr, x) != 0)
    VEC3_ask_perpendicular(z, x);
  Vorn::Math::cross(z, x, y);
  VEC3_unitize(y, 1e-10, nullptr, y);
  MTX4_s m, inv;
  // Just m is kept from this call. All 16 entries of inv are written again below.
  OPTCRV_sec_to_abs_matrices(origin, x, y, z, m.m, inv.m);
  // The axes are orthonormal: the inverse is the transposed rotation with
  // the origin taken back through it, exactly.
  for (int i = 0; i < 3; ++i) {
    inv.m[4 * i + 0] = x[i];
    inv.m[4 * i + 1] = y[i];
    inv.m[4 * i + 2] = z[i];
    inv.m[4 * i + 3] = 0.0;
  }
  // The fourth row must send the origin to zero: with origin (5, 0, 0) and x = (1, 0, 0) the entry
  // is -5, and 5 - 5 = 0.
  inv.m[12] = -Vorn::Math::dot(origin, x);
  inv.m[13] = -Vorn::Math::dot(origin, y);
  inv.m[14] = -Vorn::Math::dot(origin, z);
  inv.m[15] = 1.0;
  // Either output may be null when the caller needs one direction only.
  if (to_absolute) *to_absolute = m;
  if (to_section) *to_section = inv;
}

}  // namespace arcspl

extern "C" {

void ARC_SPLINE_allo_1_seg_2d(ARC_SPLINE_1_seg_2d_s** seg) {
  *seg = static_cast<ARC_SPLINE_1_seg_2d_s*>(SM_calloc(1, sizeof(ARC_SPLINE_1_seg_2d_s)));
}

// The caller's pointer is cleared after the release, so a repeated call passes a null on and not a
// stale address.
void ARC_SPLINE_free_1_seg_2d(ARC_SPLINE_1_seg_2d_s** seg) {
  if (!seg) return;
  SM_free(*seg);
  *seg = nullptr;
}

void ARC_SPLINE_clone_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* source, ARC_SPLINE_1_seg_2d_s** seg) {
  // The check comes before the allocation, so a missing source raises without leaving a new record
  // behind.
  ARCSPL_REQUIRE(kDataOps, source, "The segment geometry is missing.");
  ARC_SPLINE_allo_1_seg_2d(seg);
  // This is a byte copy, so it gives an independent clone only as long as the record holds plain
  // values and no owned pointers.
  std::memcpy(*seg, source, sizeof *source);
}

void ARC_SPLINE_allo_seg_chain_2d(int n, ARC_SPLINE_seg_chain_2d_s** chain) {
  // A negative count is taken as 0. The arrays still get at least one element, so an empty chain
  // also has both arrays to release.
  const int slots = std::max(n, 0);
  auto* c = static_cast<ARC_SPLINE_seg_chain_2d_s*>(SM_calloc(1, sizeof(ARC_SPLINE_seg_chain_2d_s)));
  c->slot_count = slots;
  c->global_parms = static_cast<double*>(SM_alloc(sizeof(double) * std::max(slots, 1)));
  c->segs = static_cast<ARC_SPLINE_1_seg_2d_s**>(SM_calloc(std::max(slots, 1), sizeof(ARC_SPLINE_1_seg_2d_s*)));
  // Until a parameter is written, ARC_SPLINE_ask_ith_global_parm_2d returns this -1 for the slot.
  for (int k = 0; k < slots; ++k) c->global_parms[k] = -1.0;
  *chain = c;
}

void ARC_SPLINE_free_seg_chain_2d(ARC_SPLINE_seg_chain_2d_s** chain) {
  if (!chain || !*chain) return;
  ARC_SPLINE_seg_chain_2d_s* c = *chain;
  *chain = nullptr;
  // The chain owns its segments. They go before the array that holds their pointers, and the chain
  // record goes last.
  for (int k = 0; k < c->slot_count; ++k) ARC_SPLINE_free_1_seg_2d(&c->segs[k]);
  SM_free(c->global_parms);
  SM_free(c->segs);
  SM_free(c);
}

void ARC_SPLINE_allo_seg_chain_3d(ARC_SPLINE_seg_chain_3d_s** chain) {
  auto* c = static_cast<ARC_SPLINE_seg_chain_3d_s*>(SM_calloc(1, sizeof(ARC_SPLINE_seg_chain_3d_s)));
  c->sec_to_abs_mtx = static_cast<MTX4_s*>(SM_alloc(sizeof(MTX4_s)));
  MTX4_init(c->sec_to_abs_mtx->m);
  *chain = c;
}

void ARC_SPLINE_free_seg_chain_3d(ARC_SPLINE_seg_chain_3d_s** chain) {
  if (!chain) return;
  // The caller's pointer is cleared before anything is released, so it never refers to a
  // half-freed chain.
  ARC_SPLINE_seg_chain_3d_s* c = std::exchange(*chain, nullptr);
  if (!c) return;
  SM_free(c->sec_to_abs_mtx);
  ARC_SPLINE_free_seg_chain_2d(&c->seg_chain_2d);
  // The curve is an entity and not plain memory, so it is logged for deletion in an update. A zero
  // tag means the chain has no curve.
  if (c->curve_tag) UPDATE_log_entity_to_delete(c->curve_tag);
  SM_free(c);
}

// The returned pointer is writable and still belongs to the chain. A type of -1 covers a null
// chain, an index out of range and an empty slot alike.
ARC_SPLINE_1_seg_2d_s* ARC_SPLINE_ask_ith_seg_ptr_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain, int* type) {
  if (type) *type = -1;
  if (!chain || i < 1 || i > chain->slot_count) return nullptr;
  ARC_SPLINE_1_seg_2d_s* seg = chain->segs[i - 1];
  if (seg && type) *type = seg->type;
  return seg;
}

double ARC_SPLINE_ask_ith_global_parm_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain, int* status) {
  ARCSPL_REQUIRE(kDataOps, chain, "There is no section 2d geometry being input.");
  // Index 0 and below read as parameter 0.0 without an error. Status is written only for an index
  // above the slots, so the caller has to clear it before the call.
  if (i <= 0) return 0.0;
  if (i > chain->slot_count) {
    if (status) *status = 1;
    return 0.0;
  }
  return chain->global_parms[i - 1];
}

int ARC_SPLINE_ask_last_seg_index_2d(const ARC_SPLINE_seg_chain_2d_s* chain, int* type) {
  if (type) *type = -1;
  ARCSPL_REQUIRE(kDataOps, chain, "There is no section 2d geometry being input.");
  int last = 0;
  // The scan goes through all slots and does not stop at a gap: {A, empty, B} gives 3, with the
  // type of B. The index counts from 1, so 0 means no segment.
  for (int k = 0; k < chain->slot_count; ++k)
    if (chain->segs[k]) {
      last = k + 1;
      if (type) *type = chain->segs[k]->type;
    }
  return last;
}

int ARC_SPLINE_ask_last_seg_index_3d(const ARC_SPLINE_seg_chain_3d_s* chain, int* type) {
  ARCSPL_REQUIRE(kDataOps, chain, "There is no section 3d geometry being input.");
  // A 3D chain without its 2D part counts as having no segments, while a missing 3D chain raises.
  if (!chain->seg_chain_2d) {
    if (type) *type = -1;
    return 0;
  }
  return ARC_SPLINE_ask_last_seg_index_2d(chain->seg_chain_2d, type);
}

void ARC_SPLINE_ask_ith_seg_angles_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain, double angles[2], int* status) {
  ARCSPL_REQUIRE(kDataOps, chain, "There is no section 2d geometry being input.");
  int code = 0;
  const ARC_SPLINE_1_seg_2d_s* seg = records_slot(i, chain, &code);
  *status = code;
  // On a nonzero status the angles are left as the caller passed them.
  if (!seg) return;
  angles[0] = seg->start_angle;
  angles[1] = seg->end_angle;
}

void ARC_SPLINE_ask_ith_seg_angles_3d(int i, const ARC_SPLINE_seg_chain_3d_s* chain, double angles[2], int* status) {
  if (!chain || !chain->seg_chain_2d) {
    *status = 1;
    return;
  }
  ARC_SPLINE_ask_ith_seg_angles_2d(i, chain->seg_chain_2d, angles, status);
  // Every 2D code becomes 2 here, since 1 already stands for missing geometry.
  if (*status) *status = 2;
}

double ARC_SPLINE_ask_ith_seg_radius_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain, int* type, int* status) {
  if (type) *type = -1;
  ARCSPL_REQUIRE(kDataOps, chain, "There is no section 2d geometry being input.");
  int code = 0;
  const ARC_SPLINE_1_seg_2d_s* seg = records_slot(i, chain, &code);
  *status = code;
  if (!seg) return kNoRadius;
  if (type) *type = seg->type;
  // The type is set before this test, so status 4 still tells the caller what the segment is. For
  // a straight segment of length 7 the result is kNoRadius and not 7, because the shared field
  // holds a length.
  if (seg->type != 1) {
    *status = 4;
    return kNoRadius;
  }
  return seg->radius_or_length;
}

double ARC_SPLINE_ask_ith_seg_radius_3d(int i, const ARC_SPLINE_seg_chain_3d_s* chain, int* type, int* status) {
  if (!chain || !chain->seg_chain_2d) {
    if (type) *type = -1;
    *status = 1;
    return kNoRadius;
  }
  const double r = ARC_SPLINE_ask_ith_seg_radius_2d(i, chain->seg_chain_2d, type, status);
  if (*status) *status = 2;
  return r;
}

int ARC_SPLINE_ask_ith_seg_type_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain) {
  // The type and orientation getters have no status argument, so -2 stands for a missing chain, a
  // bad index or an empty slot.
  if (!chain) return -2;
  int code = 0;
  const ARC_SPLINE_1_seg_2d_s* seg = records_slot(i, chain, &code);
  return seg ? seg->type : -2;
}

int ARC_SPLINE_ask_ith_seg_type_3d(int i, const ARC_SPLINE_seg_chain_3d_s* chain) {
  return chain ? ARC_SPLINE_ask_ith_seg_type_2d(i, chain->seg_chain_2d) : -2;
}

int ARC_SPLINE_ask_ith_seg_orientation_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain) {
  if (!chain) return -2;
  int code = 0;
  const ARC_SPLINE_1_seg_2d_s* seg = records_slot(i, chain, &code);
  return seg ? seg->orientation : -2;
}

int ARC_SPLINE_ask_ith_seg_orientation_3d(int i, const ARC_SPLINE_seg_chain_3d_s* chain) {
  return chain ? ARC_SPLINE_ask_ith_seg_orientation_2d(i, chain->seg_chain_2d) : -2;
}

double ARC_SPLINE_ask_arcl_of_ith_seg_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain, int* status) {
  *status = 0;
  if (!chain) {
    *status = 1;
    return 0.0;
  }
  int code = 0;
  const ARC_SPLINE_1_seg_2d_s* seg = records_slot(i, chain, &code);
  // Status 1 already means a missing chain, so the slot codes 1 and 2 are moved up to 2 and 3.
  if (code == 1 || code == 2) {
    *status = code + 1;
    return 0.0;
  }
  // An empty slot has length 0 and status 0, so the status does not show that the segment is
  // missing.
  if (!seg) return 0.0;
  if (seg->type == 1 && seg->radius_or_length < 1e-10) {
    *status = 4;
    return 0.0;
  }
  if (seg->type != 0 && seg->type != 1) {
    *status = 5;
    return 0.0;
  }
  return records_arc_length(seg);
}

// Unlike the variant above, this one raises for a bad index, an empty slot or another type. An arc
// with a tiny radius still gives 0.0.
double ARC_SPLINE_ask_arcl_of_ith_seg_2d_2(int i, const ARC_SPLINE_seg_chain_2d_s* chain) {
  ARCSPL_REQUIRE(kDataOps, chain, "There is no section geometry being input.");
  int code = 0;
  const ARC_SPLINE_1_seg_2d_s* seg = records_slot(i, chain, &code);
  if (code == 1 || code == 2) ARCSPL_RAISE(kDataOps, "The input value off seg_index is invalid.");
  if (!seg) ARCSPL_RAISE(kDataOps, "The requested segent does not exist.");
  if (seg->type != 0 && seg->type != 1) ARCSPL_RAISE(kDataOps, "The segment type is not currently handled.");
  // Written as a negated comparison, the test also catches a radius that is not a number.
  if (seg->type == 1 && !(seg->radius_or_length > 1e-10)) return 0.0;
  return records_arc_length(seg);
}

void OPTCRV_sec_to_abs_matrices(const double origin[3], const double x_axis[3], const double y_axis[3],
                                const double z_axis[3], double to_absolute[16], double to_section[16]) {
  double m[16];
  // Points are row vectors, so the axes fill the first three rows and the origin the fourth, at
  // entries 12 to 14.
  const double* rows[4] = {x_axis, y_axis, z_axis, origin};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) m[4 * r + c] = rows[r][c];
    m[4 * r + 3] = r == 3 ? 1.0 : 0.0;
  }
  // A general inversion is used, so the axes passed in need not be orthonormal.
  if (to_section) MTX4_invert(m, to_section);
  if (to_absolute) std::copy(m, m + 16, to_absolute);
}

void ARC_SPLINE_ask_local_axes(const double y_direction[3], const double normal[3], double x_axis[3],
                               double y_axis[3]) {
  double y[3], x[3];
  if (Vorn::Math::dot(y_direction, y_direction) > 1e-20) {
    // The projection is right only for a unit normal, which the caller must supply.
    const double d = Vorn::Math::dot(y_direction, normal);
    for (int i = 0; i < 3; ++i) y[i] = y_direction[i] - d * normal[i];
    VEC3_unitize(y, 1e-10, nullptr, y);
    // The order of the factors keeps the frame right-handed: y = (0, 1, 0) and normal (0, 0, 1)
    // give x = (1, 0, 0).
    Vorn::Math::cross(y, normal, x);
    VEC3_unitize(x, 1e-10, nullptr, x);
  } else {
    VEC3_ask_perpendicular(normal, x);
    VEC3_unitize(x, 1e-10, nullptr, x);
    Vorn::Math::cross(normal, x, y);
    VEC3_unitize(y, 1e-10, nullptr, y);
  }
  // The results are built in locals and copied last, so an output may share its array with an
  // input.
  Vorn::Math::copy(x, x_axis);
  Vorn::Math::copy(y, y_axis);
}

void ARC_SPLINE_cre_local_csys(Vorn::Math::Point3 origin, Vorn::Math::Vector3 y_direction, Vorn::Math::Vector3 normal,
                               MTX4_s* to_absolute, MTX4_s* to_section) {
  double x[3], y[3];
  MTX4_s m, inv;
  ARC_SPLINE_ask_local_axes(Vorn::Math::xyz(y_direction), Vorn::Math::xyz(normal), x, y);
  // The normal goes in unchanged as the z axis. It has to be a unit vector, as nothing here
  // unitizes it.
  OPTCRV_sec_to_abs_matrices(Vorn::Math::xyz(origin), x, y, Vorn::Math::xyz(normal), m.m, inv.m);
  if (to_absolute) *to_absolute = m;
  if (to_section) *to_section = inv;
}

void ARC_SPLINE_transform_pt_vec_3d_to_2d(const double point[3], const double vector[3], const double to_section[16],
                                          double point2d[2], double vector2d[2]) {
  ARCSPL_REQUIRE(kDataOps, to_section, "The section matrix is missing.");
  const Vorn::Math::RowMotion m = Vorn::Math::RowMotion::of(to_section);
  if (point && point2d) {
    double p[3];
    m.apply_point(point, p);
    // Dropping the third coordinate projects the point onto the section plane.
    point2d[0] = p[0];
    point2d[1] = p[1];
  }
  if (vector && vector2d) {
    double v[3];
    m.apply_vector(vector, v);
    vector2d[0] = v[0];
    vector2d[1] = v[1];
    // A unit vector stays a unit vector in the section even when it leans out of the plane:
    // section components (0.6, 0, 0.8) become (1, 0) and not (0.6, 0). Vectors of other lengths
    // keep their projected length.
    if (std::fabs(Vorn::Math::length(vector) - 1.0) <= 1e-10) VEC2_unitize(vector2d, 1e-10, nullptr, vector2d);
  }
}

void ARC_SPLINE_transform_pt_vec_2d_to_3d(const double point2d[2], const double vector2d[2],
                                          const double to_absolute[16], double point[3], double vector[3]) {
  ARCSPL_REQUIRE(kDataOps, to_absolute, "The section matrix is missing.");
  const Vorn::Math::RowMotion m = Vorn::Math::RowMotion::of(to_absolute);
  if (point2d && point) {
    const double p[3] = {point2d[0], point2d[1], 0.0};
    m.apply_point(p, point);
  }
  if (vector2d && vector) {
    const double v[3] = {vector2d[0], vector2d[1], 0.0};
    m.apply_vector(v, vector);
    // A 2D unit direction is unitized again in 3D, so rounding in the matrix does not build up
    // over repeated maps.
    if (std::fabs(std::hypot(vector2d[0], vector2d[1]) - 1.0) <= 1e-10) VEC3_unitize(vector, 1e-10, nullptr, vector);
  }
}

}  // extern "C"
