// Entity queries, copy and delete; points and transforms.

#include <BRepBuilderAPI_Copy.hxx>

#include <set>

#include "kernel.h"

namespace vx {

// Entities are looked up by tag, checked for their kind, then queried, copied or deleted, and
// points and transforms are created here too. The helpers ahead of the interface functions turn
// plain vectors and axis systems into Open CASCADE types, failing on values that do not fit.
// Creating a transform goes through transform_record, which keeps a general form and, where the
// matrix allows, a similarity form beside it.
gp_Dir unit_dir(const VX_VECTOR_s& v) {
  double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Tested first, since a near-zero vector would also fail the unit test below and get the other
  // error.
  if (len < 1e-12) fail(VX_ERROR_bad_value);
  // A length of 1.0000005 passes and gp_Dir normalises it; 1.001 is refused.
  if (std::fabs(len - 1.0) > 1e-6) fail(VX_ERROR_not_a_unit_vector);
  return gp_Dir(v.x, v.y, v.z);
}

// A ref_direction shorter than 1e-10 counts as not given; any other must be a unit vector square
// to the axis, with a dot product of at most 1e-6.
gp_Ax3 axis3(const VX_AXIS2_sf_s& b) {
  gp_Dir z = unit_dir(b.axis);
  const VX_VECTOR_s& r = b.ref_direction;
  if (r.x * r.x + r.y * r.y + r.z * r.z < 1e-20) {
    // No reference given: the one that makes the smallest angle with a world axis
    // not along z.
    gp_Dir x = std::fabs(z.X()) < 0.9 ? gp_Dir(1, 0, 0) : gp_Dir(0, 1, 0);
    gp_Dir y = z.Crossed(x);
    // The second cross product gives the part of x square to z: with z along (0, 0, 1), y is (0,
    // 1, 0) and the result (1, 0, 0).
    return gp_Ax3(pnt(b.location), z, y.Crossed(z));
  }
  gp_Dir x = unit_dir(r);
  if (std::fabs(x.Dot(z)) > 1e-6) fail(VX_ERROR_bad_value);
  return gp_Ax3(pnt(b.location), z, x);
}

VX_AXIS2_sf_s axis2_out(const gp_Ax3& a) {
  return VX_AXIS2_sf_s{out(a.Location()), out(a.Direction()), out(a.XDirection())};
}

Record transform_record(const gp_Mat& mat, const gp_XYZ& move) {
  if (std::fabs(mat.Determinant()) < 1e-12) fail(VX_ERROR_singular_transf);
  Record r;
  r.kind = Kind::Transf;
  r.cls = VX_CLASS_transf;
  r.trsf.SetVectorialPart(mat);
  r.trsf.SetTranslationPart(move);
  // Rigid motions and uniform scalings keep analytic geometry analytic.
  gp_Mat mt = mat.Transposed() * mat;
  // For a rotation times a uniform scale s, the product is s squared times the identity. Scaling
  // by 2 gives 4, 4, 4 on the diagonal and passes; stretching only x by 2 gives 4, 1, 1 and fails.
  // The tolerance is multiplied by s2, so the test does not depend on the scale.
  double s2 = mt(1, 1);
  bool similar = s2 > 0.0;
  for (int i = 1; i <= 3 && similar; ++i)
    for (int j = 1; j <= 3 && similar; ++j) similar = std::fabs(mt(i, j) - (i == j ? s2 : 0.0)) < 1e-12 * s2;
  if (similar) {
    try {
      r.sim.SetValues(mat(1, 1), mat(1, 2), mat(1, 3), move.X(), mat(2, 1), mat(2, 2), mat(2, 3), move.Y(),
                      mat(3, 1), mat(3, 2), mat(3, 3), move.Z());
      r.similarity = true;
    } catch (const Standard_Failure&) {  // Open CASCADE refuses the values as a similarity: kept general
      r.similarity = false;
    }
  }
  return r;
}

}  // namespace vx

using namespace vx;

extern "C" {

int VX_ENTITY_is(int entity, logical* is_entity) {
  VX_READ({
    need(is_entity);
    *is_entity = find(entity) != nullptr;
  });
}

int VX_ENTITY_ask_class(int entity, int* entity_class) {
  VX_READ({
    need(entity_class);
    *entity_class = get(entity).cls;
  });
}

int VX_ENTITY_ask_partition(int entity, int* partition) {
  VX_READ({
    need(partition);
    *partition = 0;
    *partition = get(entity).partition;
  });
}

int VX_ENTITY_copy(int entity, int* copy) {
  VX_WRITE({
    need(copy);
    *copy = 0;
    const Record& r = get(entity);
    int tag = 0;
    switch (r.kind) {
      case Kind::Body: {
        // The geometry is copied along with the topology, the triangulation is not.
        BRepBuilderAPI_Copy c(r.shape, true, false);
        tag = make_body(c.Shape());
        break;
      }
      case Kind::Curve:
      case Kind::Surface:
      case Kind::Point:
      case Kind::Transf: {
        // The record copy carries over the class, bounds and transform. The lines below cut its
        // ties to the source: no owning body, the current partition, no subs, and geometry handles
        // of its own.
        Record n = r;
        n.body = 0;
        n.partition = current_partition();
        n.subs.clear();
        if (!r.curve.IsNull()) n.curve = Handle(Geom_Curve)::DownCast(r.curve->Copy());
        if (!r.surf.IsNull()) n.surf = Handle(Geom_Surface)::DownCast(r.surf->Copy());
        if (!r.point.IsNull()) n.point = new Geom_CartesianPoint(r.point->Pnt());
        tag = create(n);
        break;
      }
      default:
        fail(VX_ERROR_wrong_class);
    }
    *copy = tag;
  });
}

int VX_ENTITY_delete(int n_entities, const int* entities) {
  VX_WRITE({
    if (n_entities < 0 || (n_entities > 0 && !entities)) fail(VX_ERROR_bad_value);
    std::set<int> seen;
    for (int i = 0; i < n_entities; ++i) {
      // This pass checks the whole list before anything goes, so a refused kind at the end of the
      // list fails the call with the earlier entities still there.
      const Record& r = get(entities[i]);
      switch (r.kind) {
        case Kind::Body:
        case Kind::Transf:
        case Kind::Group:
        case Kind::Snapshot:
          break;
        case Kind::Curve:
        case Kind::Surface:
        case Kind::Point:
          if (r.body) fail(VX_ERROR_attached_geom);
          break;
        default:
          fail(VX_ERROR_wrong_class);
      }
    }
    for (int i = 0; i < n_entities; ++i) {
      // A repeated tag is skipped, as its record is already gone by the second time.
      if (!seen.insert(entities[i]).second) continue;
      if (get(entities[i]).kind == Kind::Body) {
        delete_body(entities[i]);
      } else {
        erase(entities[i]);
      }
    }
  });
}

int VX_POINT_create(const VX_VECTOR_s* position, int* point) {
  VX_WRITE({
    need(position);
    need(point);
    *point = 0;
    *point = make_point(pnt(*position));
  });
}

int VX_POINT_ask(int point, VX_VECTOR_s* position) {
  VX_READ({
    need(position);
    *position = out(get(point, Kind::Point).point->Pnt());
  });
}

int VX_POINT_make_minimum_body(int point, int* body) {
  VX_WRITE({
    need(body);
    *body = 0;
    gp_Pnt p = get(point, Kind::Point).point->Pnt();
    *body = make_body(BRepBuilderAPI_MakeVertex(p).Vertex());
  });
}

// The translation sits in the fourth column, and the bottom row has to be 0, 0, 0, w with w not
// zero. The other entries are divided by w: with w 2, a matrix[0][3] of 10 moves by 5 along x.
int VX_TRANSF_create(const VX_TRANSF_sf_s* transf_sf, int* transf) {
  VX_WRITE({
    need(transf_sf);
    need(transf);
    *transf = 0;
    const auto& m = transf_sf->matrix;
    if (std::fabs(m[3][0]) > 1e-12 || std::fabs(m[3][1]) > 1e-12 || std::fabs(m[3][2]) > 1e-12 ||
        std::fabs(m[3][3]) < 1e-12) {
      fail(VX_ERROR_singular_transf);  // projective transforms are not supported
    }
    double w = m[3][3];
    gp_Mat mat(m[0][0] / w, m[0][1] / w, m[0][2] / w, m[1][0] / w, m[1][1] / w, m[1][2] / w, m[2][0] / w,
               m[2][1] / w, m[2][2] / w);
    Record r = transform_record(mat, gp_XYZ(m[0][3] / w, m[1][3] / w, m[2][3] / w));
    *transf = create(r);
  });
}

// The bottom row is written as 0, 0, 0, 1, so a transform created with another w reads back
// already divided by it.
int VX_TRANSF_ask(int transf, VX_TRANSF_sf_s* transf_sf) {
  VX_READ({
    need(transf_sf);
    const gp_GTrsf& t = get(transf, Kind::Transf).trsf;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) transf_sf->matrix[i][j] = t.Value(i + 1, j + 1);
    transf_sf->matrix[3][0] = transf_sf->matrix[3][1] = transf_sf->matrix[3][2] = 0.0;
    transf_sf->matrix[3][3] = 1.0;
  });
}

}  // extern "C"
