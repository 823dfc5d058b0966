// Minimum distances by the kernel's range queries.

#include "docutil/px_distance.h"

#include <cmath>
#include <utility>

#include "docutil/px.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/errors.h"
#include "numerics/vec3.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

// Measures the minimum distance between two entities or kernel objects. Each entity is first
// described as a point, a topology or a curve, then moved by its matrix, and the pair goes to the
// range query that fits the two kinds. The answer is seven numbers: the distance, the point on the
// first side and the point on the second. Objects and queries work in kernel units, and the
// entity-level calls scale back at the end. Curves, transforms and copies made on the way are held
// by one scratch list until the query is done.
VX_VECTOR_s Vec(const double* p) { return {p[0], p[1], p[2]}; }
void Put(const VX_VECTOR_s& v, double* out) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }

bool Identity(const double* m) {
  if (!m) return true;
  // The diagonal of a 4 by 4 matrix stored by rows is at 0, 5, 10 and 15, hence i % 5. The
  // comparison is exact, so a matrix that is off by rounding counts as a move.
  for (int i = 0; i < 16; ++i)
    if (m[i] != (i % 5 == 0 ? 1.0 : 0.0)) return false;
  return true;
}

void Apply(const double m[16], const double p[3], double out[3]) {
  double r[4];
  for (int i = 0; i < 4; ++i) r[i] = m[4 * i] * p[0] + m[4 * i + 1] * p[1] + m[4 * i + 2] * p[2] + m[4 * i + 3];
  // The divisor is kept at least 1e-19 in size, with its sign, so a zero fourth component cannot
  // cause a division by zero. For a last row of 0 0 0 1 it is simply 1.
  const double w = std::fabs(r[3]) < 1e-19 ? (r[3] < 0 ? -1e-19 : 1e-19) : r[3];
  for (int i = 0; i < 3; ++i) out[i] = r[i] / w;
}

double PartToKernel() {
  double k2p = 1.0, p2k = 1.0;
  PART_ask_kv_scale_factors(CONTEXT_ask_work_part(), &k2p, &p2k);
  return p2k;
}

// The side moved by the matrix (kernel units; translations scaled).
int Moved(PX_distance_object_t* side, const double m[16], double scale, Vorn::ScratchEntities* made) {
  if (Identity(m)) return 0;
  double km[16];
  for (int i = 0; i < 16; ++i) km[i] = m[i];
  // The translation is in elements 3, 7 and 11, and it alone carries a length. With a scale of
  // 0.001 a shift of 25 becomes 0.025, while the rotation terms stay as they are.
  for (int i = 0; i < 3; ++i) km[4 * i + 3] *= scale;
  if (side->kind == PX_distance_point) {
    double p[3];
    Apply(km, side->point, p);
    for (int i = 0; i < 3; ++i) side->point[i] = p[i];
    return 0;
  }
  int cls = 0;
  if (int code = VX_ENTITY_ask_class(side->tag, &cls)) return code;
  // Only points and bodies can be moved. A face, edge or curve passes with a null or identity
  // matrix, and is turned down here with any other.
  if (cls != VX_CLASS_body) return VX_ERROR_wrong_class;
  VX_TRANSF_sf_s sf{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) sf.matrix[r][c] = km[4 * r + c];
  sf.matrix[3][3] = 1.0;
  int transf = 0, copy = 0;
  if (int code = VX_TRANSF_create(&sf, &transf)) return code;
  made->add(transf);
  // The transform is applied to a copy, so the model's own body stays where it is. The copy is
  // recorded before the transform, so that it is still held if that step fails.
  if (int code = VX_ENTITY_copy(side->tag, &copy)) return code;
  made->add(copy);
  if (int code = VX_BODY_transform(copy, transf, 1e-8)) return code;
  side->tag = copy;
  return 0;
}

}  // namespace

extern "C" {

int PX_distance_objects(const PX_distance_object_t* a, const PX_distance_object_t* b, double result[7]) {
  int found = 0;
  if (a->kind == PX_distance_point && b->kind == PX_distance_point) {
    result[0] = Vorn::Math::distance(a->point, b->point);
    for (int i = 0; i < 3; ++i) result[1 + i] = a->point[i], result[4 + i] = b->point[i];
    return 0;
  }
  if (a->kind == PX_distance_point || b->kind == PX_distance_point) {
    const PX_distance_object_t& pt = a->kind == PX_distance_point ? *a : *b;
    const PX_distance_object_t& other = a->kind == PX_distance_point ? *b : *a;
    const VX_VECTOR_s v = Vec(pt.point);
    VX_range_1_r_s r{};
    if (int code = VX_TOPOL_range_vector(other.tag, &v, nullptr, &found, &r)) return code;
    if (found != VX_range_result_found_c) return PX_ERR_no_distance;
    double foot[3];
    Put(r.end.vector, foot);
    // The query knows only a point and its foot on the other object; here they are put back in the
    // caller's order, so result[1..3] belongs to a even when b is the point.
    const double* pa = a->kind == PX_distance_point ? pt.point : foot;
    const double* pb = a->kind == PX_distance_point ? foot : pt.point;
    result[0] = r.distance;
    for (int i = 0; i < 3; ++i) result[1 + i] = pa[i], result[4 + i] = pb[i];
    return 0;
  }
  VX_range_r_s r{};
  int code = 0;
  if (a->kind == PX_distance_topology && b->kind == PX_distance_topology) {
    code = VX_TOPOL_range_array(1, &a->tag, 1, &b->tag, nullptr, &found, &r);
  } else if (a->kind == PX_distance_topology) {
    code = VX_TOPOL_range_geom(a->tag, b->tag, nullptr, &found, &r);
  } else if (b->kind == PX_distance_topology) {
    code = VX_TOPOL_range_geom(b->tag, a->tag, nullptr, &found, &r);
    // The mixed query takes the topology first, so b went in ahead of a. Swapping the ends makes
    // end[0] the point on a again.
    std::swap(r.end[0], r.end[1]);
  } else {
    code = VX_GEOM_range(a->tag, b->tag, nullptr, &found, &r);
  }
  if (code) return code;
  if (found != VX_range_result_found_c) return PX_ERR_no_distance;
  result[0] = r.distance;
  Put(r.end[0].vector, result + 1);
  Put(r.end[1].vector, result + 4);
  return 0;
}

// Tries a kernel tag first, then a point, then a curve. A tag found on the entity is borrowed and
// made stays 0; in the curve case made holds a new kernel curve that the caller must dispose of.
logical PX_distance_object_of_entity(tag_t entity, PX_distance_object_t* object, int* made) {
  *object = PX_distance_object_t{};
  *made = 0;
  if (!RM_is_entity(entity)) return false;
  if (const tag_t k = ES_solid_ask_kernvex_tag(entity)) {
    object->kind = PX_distance_topology;
    object->tag = static_cast<int>(k);
    return true;
  }
  double xyz[3];
  if (RM_ask_entity_type(entity) == RM_type_point && ES_ask_coordinates_of_point(entity, xyz) == 0) {
    const double s = PartToKernel();
    object->kind = PX_distance_point;
    for (int i = 0; i < 3; ++i) object->point[i] = xyz[i] * s;
    return true;
  }
  const int curve = pxcvpr(entity);
  if (!curve) return false;
  object->kind = PX_distance_curve;
  object->tag = *made = curve;
  return true;
}

// The guesses are accepted but have no effect on the result, and the null matrices leave both
// entities in place.
void s392(tag_t entity1, tag_t entity2, const double* guess1, const double* guess2, double result[7], int* code) {
  pxclso_xfrm(entity1, guess1, nullptr, entity2, guess2, nullptr, result, code);
}

void pxclso_xfrm(tag_t entity1, const double*, const double matrix1[16], tag_t entity2, const double*,
                 const double matrix2[16], double result[7], int* code) {
  // The results are written only after the last step has succeeded, so a nonzero code comes with
  // seven zeros.
  for (int i = 0; i < 7; ++i) result[i] = 0.0;
  *code = Vorn::Error::KernelCode([&] {
    Vorn::ScratchEntities made;
    PX_distance_object_t a, b;
    int ma = 0, mb = 0;
    const bool ok_a = PX_distance_object_of_entity(entity1, &a, &ma);
    // Recorded before either outcome is checked, so a curve made for the first entity is still
    // held when the second one fails.
    made.add(ma);
    const bool ok_b = PX_distance_object_of_entity(entity2, &b, &mb);
    made.add(mb);
    if (!ok_a || !ok_b) return static_cast<int>(PX_ERR_no_distance);
    const double s = PartToKernel();
    if (int c = Moved(&a, matrix1, s, &made)) return c;
    if (int c = Moved(&b, matrix2, s, &made)) return c;
    double r[7];
    if (int c = PX_distance_objects(&a, &b, r)) return c;
    // All seven values are lengths, so one factor serves them all. With s = 0.001 a kernel
    // distance of 0.05 is reported as 50.
    for (int i = 0; i < 7; ++i) result[i] = r[i] / s;
    return 0;
  });
}

}  // extern "C"
