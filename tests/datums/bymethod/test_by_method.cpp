// Relative datum features created and updated by method on millimetre block
// and cylinder fixtures: transform type and parameters, the entity's
// geometry, and the paths that refuse.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bymethod_fixture.h"
#include "datums/datum_create_by_method.h"
#include "datums/datum_entity_create.h"
#include "datums/datum_update_by_method.h"
#include "document/update.h"
#include "featurebase/datum_services.h"
#include "featurebase/transforms.h"
#include "foundry/errors.h"
#include "foundry/introspect.h"
#include "foundry/services.h"
#include "shapes/entity.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "vorn/AXIS_ANGLE_DPLANE_PARMS.h"
#include "vorn/AXIS_AXIS_DPLANE_PARMS.h"
#include "vorn/AXIS_CYL_DPLANE_PARMS.h"
#include "vorn/AXIS_NORMAL_DPLANE_PARMS.h"
#include "vorn/AXIS_PARA_DPLANE_PARMS.h"
#include "vorn/AXIS_POINT_DPLANE_PARMS.h"
#include "vorn/AXI_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_AXI_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_POI_DPLANE_XFORM_PARMS.h"
#include "vorn/CENTER_PLANE_XFORM_PARMS.h"
#include "vorn/CYL_ANGLE_DPLANE_PARMS.h"
#include "vorn/CYL_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_CYL_DPLANE_PARMS.h"
#include "vorn/CYL_CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_DATUM_PLANE_PARMS.h"
#include "vorn/CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_NORMAL_DPLANE_PARMS.h"
#include "vorn/CYL_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_PARALLEL_DPLANE_PARMS.h"
#include "vorn/CYL_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_POINT_DPLANE_PARMS.h"
#include "vorn/CYL_POI_DPLANE_XFORM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/EDGE_ANGLE_DPLANE_PARMS.h"
#include "vorn/EDGE_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/EDGE_AXIS_DPLANE_PARMS.h"
#include "vorn/EDGE_CYL_DPLANE_PARMS.h"
#include "vorn/EDGE_NORMAL_DPLANE_PARMS.h"
#include "vorn/EDGE_PARALLEL_DPLANE_PARMS.h"
#include "vorn/EDGE_POINT_DPLANE_PARMS.h"
#include "vorn/EDG_AXI_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_POI_DPLANE_XFORM_PARMS.h"
#include "vorn/EE_DPLANE_FTR_PARMS.h"
#include "vorn/EE_DPLANE_XFORM_PARMS.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"
#include "vorn/FRENET_DPLANE_PARMS.h"
#include "vorn/FRENET_DPLANE_XFORM_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/PRL_PNT_DPLANE_FTR_PARMS.h"
#include "vorn/PRL_PNT_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_NOR_DPLANE_PARMS.h"
#include "vorn/TAN_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_PNT_DPLANE_PARMS.h"
#include "vorn/TAN_PNT_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_TAN_DPLANE_PARMS.h"
#include "vorn/TAN_TAN_DPLANE_XFORM_PARMS.h"
#include "vorn/THREE_POINTS_XFORM_PARMS.h"
#include "vorn/THRU_CYL_XFORM_PARMS.h"
#include "vorn/THRU_EDGE_XFORM_PARMS.h"
#include "vorn/TWO_PLA_DAXIS_XFORM_PARMS.h"
#include "vorn/TWO_POINTS_XFORM_PARMS.h"

namespace {

// create_transform as the library sees it: the feature core's, unless a
// test makes it refuse.
int g_refuse_transform = 0;
// Parameter object most recently passed to create_transform, noted even when the call is refused.
// It is compared with null and not dereferenced, since the creator may have deleted the object by
// then.
OM_object_t* g_transform_parms_seen = nullptr;

}  // namespace

// Stands in front of the feature core's function of the same name: the dynamic linker finds the
// test program's definition first, so the creators under test call this one. With C linkage the
// linker does not compare parameter types, so a change to the real signature has to be repeated
// here and in the Real type by hand.
extern "C" void create_transform(int kind, OM_object_t* parms, const double* matrix, tag_t* transform, int* error) {
  using Real = void (*)(int, OM_object_t*, const double*, tag_t*, int*);
  // RTLD_NEXT finds the next definition after this one in the search order, which avoids a call
  // back into this function. The static makes the lookup happen once.
  static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "create_transform"));
  g_transform_parms_seen = parms;
  // A refusal writes both outputs, as a failing call would: no transform and a nonzero error. The
  // real function is not reached, so nothing is created in the document.
  if (g_refuse_transform) {
    *transform = 0;
    *error = g_refuse_transform;
    return;
  }
  real(kind, parms, matrix, transform, error);
}

namespace {

using namespace bymethod;
using Vorn::FEATURE_RECORD;
using Vorn::OM::AttributeId;

// Makes the parameters, calls the creator and answers its failure code.
using Creator = std::function<int(FEATURE_RECORD** record, int* completion)>;

// One row of the table shared by the creation test and the update test. The type and subtype make
// the record, create runs the creator on it, and the remaining fields say what the record, its
// transform and its plane must look like afterwards. The updater has to lead back to the same
// point and normal.
struct PlaneCase {
  const char* what;
  const char* type;
  int subtype;
  Creator create;
  AttributeId transform_att;
  int transform_type;
  int xform_class;  // class of the transform's parameters
  double point[3];  // a point of the plane
  double normal[3];
  void (*update)(FEATURE_RECORD* record, int* failure);
};

// The point lies on the line through a and b.
void expect_on_line(const double p[3], const double a[3], const double b[3]) {
  // d is the direction of the line and v runs from a to p. The length of their cross product
  // divided by the length of d is the distance of p from the line. For a = (0,0,0), b = (0,0,1)
  // and p = (3,0,7) the cross product is (0,-3,0), a distance of 3. The points a and b must
  // differ, otherwise the division gives no number and the check fails.
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
  const double c[3] = {v[1] * d[2] - v[2] * d[1], v[2] * d[0] - v[0] * d[2], v[0] * d[1] - v[1] * d[0]};
  EXPECT_NEAR(std::sqrt(dot(c, c) / dot(d, d)), 0.0, 1e-9);
}

// Brings creators with different parameter classes to one callable form, so that a single loop can
// run them. Method and DatumPlane build such callables, PlaneCases lists them with the expected
// geometry, and the tests make the record that each of them fills.
class CreateByMethod : public ByMethodTest {
 protected:
  // The plane creator of a method class: the parameters are filled by set.
  template <class P, class Fn>
  Creator Method(void (*creator)(int, P*, FEATURE_RECORD**, int*, int*), Fn set) {
    // The parameters are made inside the callable, not when the table is built. Each call
    // therefore binds a fresh object to its record, and the same row can be run more than once.
    // The creator and the setter are captured by value because the callable outlives this
    // function; it must not outlive the fixture.
    return [this, creator, set](FEATURE_RECORD** record, int* completion) {
      P* parms = NewParms<P>();
      set(parms);
      // Starts at -1 so that a creator which never writes its result counts as failed, since the
      // tests expect 0.
      int failure = -1;
      creator(0, parms, record, completion, &failure);
      return failure;
    };
  }

  // "DATUM_PLANE" of subtype 1 to 3 from the method object.
  template <class M, class Fn>
  Creator DatumPlane(Fn set) {
    // Here the inputs sit on a separate method object that hangs on the parameters, instead of on
    // the parameters themselves. Both are made anew for each call.
    return [this, set](FEATURE_RECORD** record, int* completion) {
      auto* parms = NewParms<Vorn::DATUM_PLANE_PARMS>();
      auto* method = static_cast<M*>(OM_create_object(M::ThisClassId));
      set(method);
      // The method must be attached before the creator runs, because this is how its inputs reach
      // the creator. After a successful creation the attribute is null again, which PlanesByMethod
      // checks.
      OM_set_pointer(parms, Vorn::DATUM_PLANE_PARMS::datum_plane_parmsAttId, method);
      int failure = -1;
      create_dplane_feature(0, parms, record, completion, &failure);
      return failure;
    };
  }

  // One plane per method; the transform's parameters are of the given class.
  std::vector<PlaneCase> PlaneCases() {
    // The z axis and the line along x meet at the origin and span the plane y = 0, the result
    // expected for the two axes case.
    const double o[3] = {0, 0, 0}, up[3] = {0, 0, 10}, along_x[3] = {10, 0, 0};
    Vorn::EDGE_REFERENCE* z_axis = DatumAxis(o, up);
    Vorn::EDGE_REFERENCE* x_back = DatumAxis(along_x, o);
    const tag_t along_front = OM_ask_object_tag(block.edge("top front"));
    // Length of the normal in the three points case. The edge middles are (50,0,40), (50,60,40)
    // and (100,30,0); the differences from the first are (0,60,0) and (50,30,-40), and their cross
    // product is (-2400,0,-3000), about 3841.9 long.
    const double n3 = std::sqrt(2400.0 * 2400.0 + 3000.0 * 3000.0);
    // This axis starts at the left end of the top front edge and leaves the block along -y.
    // Together with the edge, which runs along x, it spans the plane z = 40.
    const double corner_top[3] = {0, 0, 40}, out_front[3] = {0, -10, 40};
    // A line parallel to the cylinder's axis at x = 50, y = 0. The plane through both is y = 0.
    const double beside_top[3] = {50, 0, 10}, beside[3] = {50, 0, 0};
    Vorn::EDGE_REFERENCE* front_out = DatumAxis(corner_top, out_front);
    Vorn::EDGE_REFERENCE* z_beside = DatumAxis(beside_top, beside);
    using DP = Vorn::DATUM_PLANE_PARMS;

    // The setters run after this function has returned, so they copy the axis pointers and the tag
    // they use. Capturing these locals by reference would leave the callables reading dead
    // variables.
    return {
        {"offset 10 above the top",
         "DATUM_PLANE",
         1,
         DatumPlane<Vorn::OFFSET_PLANE_XFORM_PARMS>([=, this](auto* m) {
           // The top face is at z = 40 and the offset expression is 10, which gives the plane z =
           // 50.
           OM_set_pointer(m, m->face_refAttId, block.face("top"));
           OM_set_pointer(m, m->offsetAttId, Exp("10"));
         }),
         DP::transform_tagAttId,
         14,
         Vorn::OFFSET_PLANE_XFORM_PARMS::ThisClassId,
         {0, 0, 50},
         {0, 0, 1},
         edit_dplane_feature},
        // Middles of the top front, top back and bottom right edges.
        {"three points",
         "DATUM_PLANE",
         2,
         DatumPlane<Vorn::THREE_POINTS_XFORM_PARMS>([=, this](auto* m) {
           OM_set_pointer(m, m->edge_ref1AttId, block.edge("top front"));
           OM_set_pointer(m, m->edge_ref2AttId, block.edge("top back"));
           OM_set_pointer(m, m->edge_ref3AttId, block.edge("bottom right"));
           m->what_point1 = m->what_point2 = m->what_point3 = 2;
         }),
         DP::transform_tagAttId,
         14,
         Vorn::THREE_POINTS_XFORM_PARMS::ThisClassId,
         {50, 0, 40},
         {-2400.0 / n3, 0, -3000.0 / n3},
         edit_dplane_feature},
        {"centre of top and bottom",
         "DATUM_PLANE",
         3,
         DatumPlane<Vorn::CENTER_PLANE_XFORM_PARMS>([=, this](auto* m) {
           // Halfway between z = 40 and z = 0 is z = 20.
           OM_set_pointer(m, m->face_ref1AttId, block.face("top"));
           OM_set_pointer(m, m->face_ref2AttId, block.face("bottom"));
         }),
         DP::transform_tagAttId,
         14,
         Vorn::CENTER_PLANE_XFORM_PARMS::ThisClassId,
         {0, 0, 20},
         {0, 0, 1},
         edit_dplane_feature},
        {"two edges",
         "EDGE_EDGE_DATUM_PLANE",
         0,
         Method(create_edg_edg_dplane_feature,
                [=, this](Vorn::EE_DPLANE_FTR_PARMS* p) {
                  // One edge runs along x and the other along z. They meet at the corner
                  // (100,0,40), so both lie in the front plane y = 0.
                  OM_set_pointer(p, p->edge1AttId, block.edge("top front"));
                  OM_set_pointer(p, p->edge2AttId, block.edge("front right"));
                }),
         Vorn::EE_DPLANE_FTR_PARMS::transform_tagAttId,
         15,
         Vorn::EE_DPLANE_XFORM_PARMS::ThisClassId,
         {100, 0, 40},
         {0, 1, 0},
         edit_edg_edg_dplane_feature},
        {"through a point parallel to a face",
         "PARALLEL_THROUGH_POINT_DATUM_PLANE",
         0,
         Method(create_par_poi_dplane_feature,
                [=, this](Vorn::PRL_PNT_DPLANE_FTR_PARMS* p) {
                  // The point is the middle of the edge, (50,0,40). The right face is at x = 100,
                  // so the parallel plane through the point is x = 50.
                  OM_set_pointer(p, p->edgeAttId, block.edge("top front"));
                  OM_set_pointer(p, p->parallel_planeAttId, block.face("right"));
                  p->what_point = 2;
                }),
         Vorn::PRL_PNT_DPLANE_FTR_PARMS::transform_tagAttId,
         16,
         Vorn::PRL_PNT_DPLANE_XFORM_PARMS::ThisClassId,
         {50, 0, 40},
         {1, 0, 0},
         edit_par_poi_dplane_feature},
        {"edge at 90 degrees to the top",
         "EDGE_ANGLE_DATUM_PLANE",
         0,
         Method(create_edg_ang_dplane_feature,
                [=, this](Vorn::EDGE_ANGLE_DPLANE_PARMS* p) {
                  // The plane turns about the edge, measured from the top face. At 90 degrees it
                  // stands upright and coincides with the front, y = 0.
                  OM_set_pointer(p, p->edge_refAttId, block.edge("top front"));
                  OM_set_pointer(p, p->face_refAttId, block.face("top"));
                  OM_set_pointer(p, p->angleAttId, Exp("90"));
                }),
         Vorn::EDGE_ANGLE_DPLANE_PARMS::transform_tagAttId,
         19,
         Vorn::EDGE_ANG_DPLANE_XFORM_PARMS::ThisClassId,
         {0, 0, 40},
         {0, 1, 0},
         edit_edg_ang_dplane_feature},
        {"axis at 0 degrees to the top",
         "AXIS_ANGLE_DATUM_PLANE",
         0,
         Method(create_axi_ang_dplane_feature,
                [=, this](Vorn::AXIS_ANGLE_DPLANE_PARMS* p) {
                  // An edge of the block serves as the axis here. At 0 degrees the plane stays in
                  // the top face, z = 40.
                  OM_set_pointer(p, p->edge_refAttId, block.edge("top front"));
                  OM_set_pointer(p, p->face_refAttId, block.face("top"));
                  OM_set_pointer(p, p->angleAttId, Exp("0"));
                }),
         Vorn::AXIS_ANGLE_DPLANE_PARMS::transform_tagAttId,
         30,
         Vorn::AXI_ANG_DPLANE_XFORM_PARMS::ThisClassId,
         {0, 0, 40},
         {0, 0, 1},
         edit_axi_ang_dplane_feature},
        {"tangent to the cylinder, parallel to a face",
         "TANGENT_PARALLEL_DATUM_PLANE",
         0,
         Method(create_tan_par_dplane_feature,
                [=, this](Vorn::TAN_PAR_DPLANE_PARMS* p) {
                  // Two planes parallel to the right face touch a cylinder of radius 20 about z: x
                  // = 20 and x = -20. Choice 1 is expected to be the one at x = 20.
                  OM_set_pointer(p, p->tan_frefAttId, cyl.face("side"));
                  OM_set_pointer(p, p->para_frefAttId, block.face("right"));
                  p->which_plane = 1;
                }),
         Vorn::TAN_PAR_DPLANE_PARMS::transform_tagAttId,
         22,
         Vorn::TAN_PAR_DPLANE_XFORM_PARMS::ThisClassId,
         {20, 0, 0},
         {1, 0, 0},
         edit_tan_par_dplane_feature},
        {"through the cylinder's axis, normal along an edge",
         "CYL_DATUM_PLANE",
         0,
         Method(create_cyl_dplane_feature,
                [=, this](Vorn::CYL_DATUM_PLANE_PARMS* p) {
                  OM_set_pointer(p, p->face_refAttId, cyl.face("side"));
                  // The direction is held as a tag while the face is held as a pointer, hence the
                  // different setter. The edge runs along x, so the plane through the cylinder's
                  // axis is x = 0.
                  OM_set_tag(p, p->direction_refAttId, along_front);
                }),
         Vorn::CYL_DATUM_PLANE_PARMS::transform_tagAttId,
         18,
         Vorn::CYL_DPLANE_XFORM_PARMS::ThisClassId,
         {0, 0, 0},
         {1, 0, 0},
         edit_cyl_dplane_feature},
        {"through the cylinder's axis and a point",
         "CYL_POINT_DATUM_PLANE",
         0,
         Method(create_cyl_poi_dplane_feature,
                [=, this](Vorn::CYL_POINT_DPLANE_PARMS* p) {
                  // The cylinder's axis is the z axis and the middle of the edge is (50,0,40); the
                  // plane holding both is y = 0.
                  OM_set_pointer(p, p->cyl_frefAttId, cyl.face("side"));
                  OM_set_pointer(p, p->edge_refAttId, block.edge("top front"));
                  p->what_point = 2;
                }),
         Vorn::CYL_POINT_DPLANE_PARMS::transform_tagAttId,
         31,
         Vorn::CYL_POI_DPLANE_XFORM_PARMS::ThisClassId,
         {50, 0, 40},
         {0, 1, 0},
         edit_cyl_poi_dplane_feature},
        {"two axes",
         "AXIS_AXIS_DATUM_PLANE",
         0,
         Method(create_axi_axi_dplane_feature,
                [=, this](Vorn::AXIS_AXIS_DPLANE_PARMS* p) {
                  OM_set_pointer(p, p->axis1AttId, z_axis);
                  OM_set_pointer(p, p->axis2AttId, x_back);
                }),
         Vorn::AXIS_AXIS_DPLANE_PARMS::transform_tagAttId,
         24,
         Vorn::AXI_AXI_DPLANE_XFORM_PARMS::ThisClassId,
         {0, 0, 0},
         {0, 1, 0},
         edit_axi_axi_dplane_feature},
        {"edge parallel to a face",
         "EDGE_PARALLEL_DATUM_PLANE",
         0,
         Method(create_edg_par_dplane_feature,
                [=, this](Vorn::EDGE_PARALLEL_DPLANE_PARMS* p) {
                  // The edge already lies in the top face, so the parallel plane through it is the
                  // face's own plane, z = 40.
                  OM_set_pointer(p, p->edge_refAttId, block.edge("top front"));
                  OM_set_pointer(p, p->face_refAttId, block.face("top"));
                }),
         Vorn::EDGE_PARALLEL_DPLANE_PARMS::transform_tagAttId,
         39,
         Vorn::EDG_PAR_DPLANE_XFORM_PARMS::ThisClassId,
         {0, 0, 40},
         {0, 0, 1},
         edit_edg_par_dplane_feature},
        {"edge and axis",
         "EDGE_AXIS_DATUM_PLANE",
         0,
         Method(create_edg_axi_dplane_feature,
                [=, this](Vorn::EDGE_AXIS_DPLANE_PARMS* p) {
                  OM_set_pointer(p, p->edgeAttId, block.edge("top front"));
                  OM_set_pointer(p, p->axisAttId, front_out);
                }),
         Vorn::EDGE_AXIS_DPLANE_PARMS::transform_tagAttId,
         25,
         Vorn::EDG_AXI_DPLANE_XFORM_PARMS::ThisClassId,
         {0, 0, 40},
         {0, 0, 1},
         edit_edg_axi_dplane_feature},
        {"axis and point",
         "AXIS_POINT_DATUM_PLANE",
         0,
         Method(create_axi_poi_dplane_feature,
                [=, this](Vorn::AXIS_POINT_DPLANE_PARMS* p) {
                  // The same plane as for the cylinder's axis and a point, y = 0, but reached from
                  // a datum axis.
                  OM_set_pointer(p, p->axisAttId, z_axis);
                  OM_set_pointer(p, p->edgeAttId, block.edge("top front"));
                  p->what_point = 2;
                }),
         Vorn::AXIS_POINT_DPLANE_PARMS::transform_tagAttId,
         27,
         Vorn::AXI_POI_DPLANE_XFORM_PARMS::ThisClassId,
         {0, 0, 0},
         {0, 1, 0},
         edit_axi_poi_dplane_feature},
        {"axis parallel to a face",
         "AXIS_PARALLEL_DATUM_PLANE",
         0,
         Method(create_axi_par_dplane_feature,
                [=, this](Vorn::AXIS_PARA_DPLANE_PARMS* p) {
                  // The edge is the line x = 100, y = 0 and lies in the front face, so the plane
                  // through it parallel to that face is y = 0.
                  OM_set_pointer(p, p->axisAttId, block.edge("front right"));
                  OM_set_pointer(p, p->parallel_planeAttId, block.face("front"));
                }),
         Vorn::AXIS_PARA_DPLANE_PARMS::transform_tagAttId,
         29,
         Vorn::AXI_PAR_DPLANE_XFORM_PARMS::ThisClassId,
         {100, 0, 0},
         {0, 1, 0},
         edit_axi_par_dplane_feature},
        {"axis normal to a face",
         "AXIS_NORMAL_DATUM_PLANE",
         0,
         Method(create_axi_nor_dplane_feature,
                [=, this](Vorn::AXIS_NORMAL_DPLANE_PARMS* p) {
                  // The same edge as in the case before. Normal to the front means that the plane
                  // also holds the y direction, which gives x = 100.
                  OM_set_pointer(p, p->axisAttId, block.edge("front right"));
                  OM_set_pointer(p, p->normal_planeAttId, block.face("front"));
                }),
         Vorn::AXIS_NORMAL_DPLANE_PARMS::transform_tagAttId,
         28,
         Vorn::AXI_NOR_DPLANE_XFORM_PARMS::ThisClassId,
         {100, 0, 0},
         {1, 0, 0},
         edit_axi_nor_dplane_feature},
        {"edge and a point of it",
         "EDGE_POINT_DATUM_PLANE",
         0,
         Method(create_edg_poi_dplane_feature,
                [=, this](Vorn::EDGE_POINT_DPLANE_PARMS* p) {
                  // Both references name the same circle. The circle lies at the cylinder's height
                  // of 50, and the expected plane is the one that contains it, z = 50.
                  OM_set_pointer(p, p->edge_ref1AttId, cyl.edge("top circle"));
                  OM_set_pointer(p, p->edge_ref2AttId, cyl.edge("top circle"));
                  p->what_point = 1;
                }),
         Vorn::EDGE_POINT_DPLANE_PARMS::transform_tagAttId,
         37,
         Vorn::EDG_POI_DPLANE_XFORM_PARMS::ThisClassId,
         {0, 0, 50},
         {0, 0, 1},
         edit_edg_poi_dplane_feature},
        {"edge normal to a face",
         "EDGE_NORMAL_DATUM_PLANE",
         0,
         Method(create_edg_nor_dplane_feature,
                [=, this](Vorn::EDGE_NORMAL_DPLANE_PARMS* p) {
                  // The plane holds the edge along x and the front's normal along y, so it is z =
                  // 40.
                  OM_set_pointer(p, p->edge_refAttId, block.edge("top front"));
                  OM_set_pointer(p, p->face_refAttId, block.face("front"));
                }),
         Vorn::EDGE_NORMAL_DPLANE_PARMS::transform_tagAttId,
         38,
         Vorn::EDG_NOR_DPLANE_XFORM_PARMS::ThisClassId,
         {0, 0, 40},
         {0, 0, 1},
         edit_edg_nor_dplane_feature},
        {"cylinder axis parallel to a face",
         "CYL_PARALLEL_DATUM_PLANE",
         0,
         Method(create_cyl_par_dplane_feature,
                [=, this](Vorn::CYL_PARALLEL_DPLANE_PARMS* p) {
                  // The plane through the z axis parallel to the right face is x = 0.
                  OM_set_pointer(p, p->cyl_frefAttId, cyl.face("side"));
                  OM_set_pointer(p, p->para_frefAttId, block.face("right"));
                }),
         Vorn::CYL_PARALLEL_DPLANE_PARMS::transform_tagAttId,
         35,
         Vorn::CYL_PAR_DPLANE_XFORM_PARMS::ThisClassId,
         {0, 0, 0},
         {1, 0, 0},
         edit_cyl_par_dplane_feature},
        {"cylinder axis normal to a face",
         "CYL_NORMAL_DATUM_PLANE",
         0,
         Method(create_cyl_nor_dplane_feature,
                [=, this](Vorn::CYL_NORMAL_DPLANE_PARMS* p) {
                  // The plane holds the z axis and the front's normal along y, so it is x = 0
                  // again. It differs from the parallel case in its transform type and parameter
                  // class, not in its geometry.
                  OM_set_pointer(p, p->cyl_frefAttId, cyl.face("side"));
                  OM_set_pointer(p, p->normal_frefAttId, block.face("front"));
                }),
         Vorn::CYL_NORMAL_DPLANE_PARMS::transform_tagAttId,
         34,
         Vorn::CYL_NOR_DPLANE_XFORM_PARMS::ThisClassId,
         {0, 0, 0},
         {1, 0, 0},
         edit_cyl_nor_dplane_feature},
        {"two cylinder axes",
         "CYL_CYL_DATUM_PLANE",
         0,
         Method(create_cyl_cyl_dplane_feature,
                [=, this](Vorn::CYL_CYL_DPLANE_PARMS* p) {
                  // The axes stand at x = 0 and x = 100, both at y = 0. The second cylinder exists
                  // once SetUp has run, and the setter reads it at the time of the call.
                  OM_set_pointer(p, p->cyl_fref1AttId, cyl.face("side"));
                  OM_set_pointer(p, p->cyl_fref2AttId, small.face("side"));
                }),
         Vorn::CYL_CYL_DPLANE_PARMS::transform_tagAttId,
         32,
         Vorn::CYL_CYL_DPLANE_XFORM_PARMS::ThisClassId,
         {100, 0, 0},
         {0, 1, 0},
         edit_cyl_cyl_dplane_feature},
        {"axis and cylinder axis",
         "AXIS_CYL_DATUM_PLANE",
         0,
         Method(create_axi_cyl_dplane_feature,
                [=, this](Vorn::AXIS_CYL_DPLANE_PARMS* p) {
                  OM_set_pointer(p, p->axisAttId, z_beside);
                  OM_set_pointer(p, p->cylAttId, cyl.face("side"));
                }),
         Vorn::AXIS_CYL_DPLANE_PARMS::transform_tagAttId,
         26,
         Vorn::AXI_CYL_DPLANE_XFORM_PARMS::ThisClassId,
         {50, 0, 0},
         {0, 1, 0},
         edit_axi_cyl_dplane_feature},
        {"edge and cylinder axis",
         "EDGE_CYL_DATUM_PLANE",
         0,
         Method(create_edg_cyl_dplane_feature,
                [=, this](Vorn::EDGE_CYL_DPLANE_PARMS* p) {
                  // The edge is the line x = 100, y = 0, parallel to the cylinder's axis, so the
                  // plane through both is y = 0.
                  OM_set_pointer(p, p->cyl_frefAttId, cyl.face("side"));
                  OM_set_pointer(p, p->edge_refAttId, block.edge("front right"));
                }),
         Vorn::EDGE_CYL_DPLANE_PARMS::transform_tagAttId,
         36,
         Vorn::EDG_CYL_DPLANE_XFORM_PARMS::ThisClassId,
         {100, 0, 0},
         {0, 1, 0},
         edit_edg_cyl_dplane_feature},
        {"cylinder axis at 0 degrees to a face",
         "CYL_ANGLE_DATUM_PLANE",
         0,
         Method(create_cyl_ang_dplane_feature,
                [=, this](Vorn::CYL_ANGLE_DPLANE_PARMS* p) {
                  // At 0 degrees to the front the plane is parallel to that face, and because it
                  // passes through the cylinder's axis it is y = 0.
                  OM_set_pointer(p, p->cyl_frefAttId, cyl.face("side"));
                  OM_set_pointer(p, p->ang_frefAttId, block.face("front"));
                  OM_set_pointer(p, p->angleAttId, Exp("0"));
                }),
         Vorn::CYL_ANGLE_DPLANE_PARMS::transform_tagAttId,
         31,
         Vorn::CYL_ANG_DPLANE_XFORM_PARMS::ThisClassId,
         {0, 0, 0},
         {0, 1, 0},
         edit_cyl_ang_dplane_feature},
        {"tangent to the cylinder, normal to a face",
         "TANGENT_NORMAL_DATUM_PLANE",
         0,
         Method(create_tan_nor_dplane_feature,
                [=, this](Vorn::TAN_NOR_DPLANE_PARMS* p) {
                  // Normal to the right face, the tangent plane holds the x direction, which
                  // leaves y = 20 and y = -20. Choice 1 is expected to be the one at y = 20.
                  OM_set_pointer(p, p->tan_frefAttId, cyl.face("side"));
                  OM_set_pointer(p, p->nor_frefAttId, block.face("right"));
                  p->which_plane = 1;
                }),
         Vorn::TAN_NOR_DPLANE_PARMS::transform_tagAttId,
         23,
         Vorn::TAN_NOR_DPLANE_XFORM_PARMS::ThisClassId,
         {0, 20, 0},
         {0, 1, 0},
         edit_tan_nor_dplane_feature},
    };
  }

  // A smaller cylinder beside the first, at x = 100.
  fixtures::ReferencedBody small;
  // The base comes first because it sets the part's units and makes the first two bodies. With a
  // radius of 10 about x = 100 the new cylinder covers x from 90 to 110 and stays clear of the
  // first one, whose radius is 20.
  void SetUp() override {
    ByMethodTest::SetUp();
    fixtures::Placement at;
    at.origin[0] = 100;
    small = fixtures::reference_body(fixtures::make_cylinder(10, 50, fixtures::kMillimetre, at));
  }
};

TEST_F(CreateByMethod, PlanesByMethod) {
  using DP = Vorn::DATUM_PLANE_PARMS;
  const std::vector<PlaneCase> cases = PlaneCases();
  ASSERT_FALSE(cases.empty());
  // With the checking level raised, the class checks pass for every method.
  struct RestoreLevel {
    // Saved when the object is declared, before the loop changes the global. The destructor puts
    // it back even when a failed ASSERT leaves the test early, so the level does not leak into
    // later tests.
    int saved = MACH__checking_level;
    ~RestoreLevel() { MACH__checking_level = saved; }
  } restore;
  // The same rows run at both levels, and each pass makes new records and new parameters.
  for (int level : {0, 1})
    for (const PlaneCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", checking level " << level);
      MACH__checking_level = level;
      FEATURE_RECORD* record = NewRecord(c.type, c.subtype);
      // Starts at 1 so that the 0 expected below has to be written by the creator.
      int completion = 1;
      ASSERT_EQ(c.create(&record, &completion), 0);
      EXPECT_EQ(completion, 0);
      OM_object_t* transform = TransformOf(record, c.transform_att);
      ASSERT_NE(transform, nullptr);
      EXPECT_EQ(OM_ask_int(transform, Vorn::TRANSFORM::typeAttId), c.transform_type);
      OM_object_t* method = TransformParmsOf(record, c.transform_att);
      ASSERT_NE(method, nullptr);
      // The type number alone does not tell methods apart: the three subtypes of DATUM_PLANE share
      // 14. The class of the transform's parameters does.
      EXPECT_EQ(OM_ask_object_class(method), c.xform_class);
      const tag_t plane = FREC_ask_body_eid_p(record);
      // Asserted first, because the geometry check below reads the entity as a datum plane.
      ASSERT_EQ(SHAPES_ask_entity_type(plane), SHAPES_type_datum_plane);
      expect_plane_entity(plane, c.point, c.normal);
      EXPECT_TRUE(CM_part_has_datum_plane(nullptr, plane));
      // Rows with a subtype went through DatumPlane() and had a method object attached. It must be
      // gone from the parameters now that the transform holds its own. The other rows use
      // parameter classes of their own, so the attribute is not read there.
      if (c.subtype != 0) {
        EXPECT_EQ(OM_ask_pointer(FREC_ask_parms(record), DP::datum_plane_parmsAttId), nullptr);
      }
    }
}

TEST_F(CreateByMethod, UpdatersPutMovedPlanesBack) {
  for (const PlaneCase& c : PlaneCases()) {
    SCOPED_TRACE(c.what);
    FEATURE_RECORD* record = NewRecord(c.type, c.subtype);
    int completion = 1;
    ASSERT_EQ(c.create(&record, &completion), 0);
    const tag_t plane = FREC_ask_body_eid_p(record);
    // This point lies off each plane in the table, so an updater that does nothing cannot pass.
    // Only the point is moved; the direction keeps its value.
    const double away[3] = {500, -500, 500};
    ASSERT_EQ(DPLANE_set_point(plane, away), 0);
    int failure = -1;
    c.update(record, &failure);
    ASSERT_EQ(failure, 0);
    // The update works on the existing entity and must not replace it with a new one.
    EXPECT_EQ(FREC_ask_body_eid_p(record), plane);
    expect_plane_entity(plane, c.point, c.normal);
  }
}

TEST_F(CreateByMethod, TransformParametersCopyTheMethodsReferences) {
  // The copy carries references and values; the cylinder plane's frame comes
  // from the calculation and a zero direction stays unset.
  FEATURE_RECORD* record = NewRecord("CYL_POINT_DATUM_PLANE");
  auto* poi = NewParms<Vorn::CYL_POINT_DPLANE_PARMS>();
  OM_set_pointer(poi, poi->cyl_frefAttId, cyl.face("side"));
  OM_set_pointer(poi, poi->edge_refAttId, block.edge("top front"));
  poi->what_point = 2;
  int completion = 1, failure = -1;
  create_cyl_poi_dplane_feature(0, poi, &record, &completion, &failure);
  ASSERT_EQ(failure, 0);
  // The creator has bound these parameters to the record, so the transform's own parameter object
  // can be reached through the record.
  auto* copied = static_cast<Vorn::CYL_POI_DPLANE_XFORM_PARMS*>(TransformParmsOf(record, poi->transform_tagAttId));
  ASSERT_NE(copied, nullptr);
  // Equal pointers mean that the copy refers to the same reference objects and has no duplicates
  // of them.
  EXPECT_EQ(copied->cyl_fref, static_cast<OM_object_t*>(cyl.face("side")));
  EXPECT_EQ(copied->edge_ref, static_cast<OM_object_t*>(block.edge("top front")));
  EXPECT_EQ(copied->what_point, 2);

  record = NewRecord("CYL_DATUM_PLANE");
  auto* parms = NewParms<Vorn::CYL_DATUM_PLANE_PARMS>();
  OM_set_pointer(parms, parms->face_refAttId, cyl.face("side"));
  // The direction reference was deliberately left unset in these parameters; the creation must
  // still succeed, and the copy must show 0 for it.
  create_cyl_dplane_feature(0, parms, &record, &completion, &failure);
  ASSERT_EQ(failure, 0);
  auto* cyl_method = static_cast<Vorn::CYL_DPLANE_XFORM_PARMS*>(TransformParmsOf(record, parms->transform_tagAttId));
  ASSERT_NE(cyl_method, nullptr);
  EXPECT_EQ(cyl_method->direction_ref, 0u);
  EXPECT_EQ(cyl_method->face_ref, static_cast<OM_object_t*>(cyl.face("side")));
  double frame[9];
  ASSERT_EQ(DPLANE_ask_matrix(FREC_ask_body_eid_p(record), frame), 0);
  // The frame is read from the finished entity, so the copy has to agree with the plane that was
  // really made in each of its nine entries.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(cyl_method->plane_csys[i], frame[i], 1e-12) << i;
  for (double v : cyl_method->feature_transform) EXPECT_EQ(v, 0.0);
}

TEST_F(CreateByMethod, TangentPlanesCopyFaceTypesAndChoices) {
  FEATURE_RECORD* record = NewRecord("TANGENT_TANGENT_DATUM_PLANE");
  auto* tt = NewParms<Vorn::TAN_TAN_DPLANE_PARMS>();
  OM_set_pointer(tt, tt->face_ref1AttId, cyl.face("side"));
  OM_set_pointer(tt, tt->face_ref2AttId, small.face("side"));
  tt->face_type1 = tt->face_type2 = 4002;
  tt->which_plane = 2;
  int completion = 1, failure = -1;
  create_tan_tan_dplane_feature(0, tt, &record, &completion, &failure);
  ASSERT_EQ(failure, 0);
  auto* tt_copy = static_cast<Vorn::TAN_TAN_DPLANE_XFORM_PARMS*>(TransformParmsOf(record, tt->transform_tagAttId));
  ASSERT_NE(tt_copy, nullptr);
  // Read through the parameters handed in, which shows that the creator stored the transform on
  // that same object.
  EXPECT_EQ(OM_ask_int(tt->transform_tag, Vorn::TRANSFORM::typeAttId), 20);
  EXPECT_EQ(tt_copy->face_ref1, static_cast<OM_object_t*>(cyl.face("side")));
  EXPECT_EQ(tt_copy->face_ref2, static_cast<OM_object_t*>(small.face("side")));
  EXPECT_EQ(tt_copy->face_type1, 4002);
  EXPECT_EQ(tt_copy->face_type2, 4002);
  EXPECT_EQ(tt_copy->which_plane, 2);
  // An outer tangent of radii 20 and 10 with centres 100 apart.
  double origin[3], direction[3];
  ASSERT_EQ(DPLANE_ask_point(FREC_ask_body_eid_p(record), origin), 0);
  ASSERT_EQ(DPLANE_ask_direction(FREC_ask_body_eid_p(record), direction), 0);
  // Vector from the plane's point to the centre of the small cylinder at (100,0,0). Its z part
  // does not matter as long as the plane is parallel to both axes.
  const double far_centre[3] = {100 - origin[0], -origin[1], -origin[2]};
  // With a unit normal the product is the distance from the plane to the first axis; the absolute
  // value accepts either sense of the normal. For the normal (0.1, 0.995, 0) and a plane 20 from
  // the origin, the second centre gives 0.1 * 100 - 20 = -10, so it is 10 away, as the next check
  // wants.
  EXPECT_NEAR(std::fabs(dot(origin, direction)), 20, 1e-6);
  EXPECT_NEAR(std::fabs(dot(far_centre, direction)), 10, 1e-6);

  record = NewRecord("TANGENT_POINT_DATUM_PLANE");
  auto* tp = NewParms<Vorn::TAN_PNT_DPLANE_PARMS>();
  OM_set_pointer(tp, tp->face_refAttId, cyl.face("side"));
  // The edge is the vertical line x = 100, y = 0. A tangent plane holds the z direction, so it
  // comes out the same whichever point of this edge is taken.
  OM_set_pointer(tp, tp->edge_refAttId, block.edge("front right"));
  tp->what_point = 3;
  tp->which_plane = 1;
  create_tan_poi_dplane_feature(0, tp, &record, &completion, &failure);
  ASSERT_EQ(failure, 0);
  auto* tp_copy = static_cast<Vorn::TAN_PNT_DPLANE_XFORM_PARMS*>(TransformParmsOf(record, tp->transform_tagAttId));
  ASSERT_NE(tp_copy, nullptr);
  EXPECT_EQ(OM_ask_int(tp->transform_tag, Vorn::TRANSFORM::typeAttId), 21);
  EXPECT_EQ(tp_copy->face_ref, static_cast<OM_object_t*>(cyl.face("side")));
  EXPECT_EQ(tp_copy->edge_ref, static_cast<OM_object_t*>(block.edge("front right")));
  EXPECT_EQ(tp_copy->what_point, 3);
  EXPECT_EQ(tp_copy->which_plane, 1);
  // Tangent to the cylinder about z.
  ASSERT_EQ(DPLANE_ask_point(FREC_ask_body_eid_p(record), origin), 0);
  ASSERT_EQ(DPLANE_ask_direction(FREC_ask_body_eid_p(record), direction), 0);
  EXPECT_NEAR(std::fabs(dot(origin, direction)), 20, 1e-6);
  // A normal without a z part means that the plane is parallel to the cylinder's axis. Together
  // with the distance of 20 this makes it tangent.
  EXPECT_NEAR(direction[2], 0, 1e-9);
}

TEST_F(CreateByMethod, AxesBySubtype) {
  using AP = Vorn::DATUM_AXIS_PARMS;
  // One row for each axis subtype. The setter fills a method object of xform_class, so the class
  // and the fields it casts to have to belong together.
  struct Case {
    const char* what;
    int subtype;
    int xform_class;
    std::function<void(OM_object_t*)> set;
    double start[3], end[3];  // the axis, either sense
  };
  // The setters capture by reference, which is enough here because the table does not leave this
  // test.
  const std::vector<Case> cases = {
      {"along an edge",
       1,
       Vorn::THRU_EDGE_XFORM_PARMS::ThisClassId,
       [&](OM_object_t* m) {
         OM_set_pointer(m, Vorn::THRU_EDGE_XFORM_PARMS::edge_refAttId, block.edge("top front"));
         static_cast<Vorn::THRU_EDGE_XFORM_PARMS*>(m)->which_end = 1;
       },
       {0, 0, 40},
       {100, 0, 40}},
      {"through two points",
       2,
       Vorn::TWO_POINTS_XFORM_PARMS::ThisClassId,
       [&](OM_object_t* m) {
         auto* p = static_cast<Vorn::TWO_POINTS_XFORM_PARMS*>(m);
         // The middles of the two edges, (50,0,40) and (50,60,40), are also the expected ends of
         // the axis.
         OM_set_pointer(m, p->edge_ref1AttId, block.edge("top front"));
         OM_set_pointer(m, p->edge_ref2AttId, block.edge("top back"));
         p->what_point1 = p->what_point2 = 2;
       },
       {50, 0, 40},
       {50, 60, 40}},
      {"axis of the cylinder",
       3,
       Vorn::THRU_CYL_XFORM_PARMS::ThisClassId,
       [&](OM_object_t* m) { OM_set_pointer(m, Vorn::THRU_CYL_XFORM_PARMS::face_refAttId, cyl.face("side")); },
       {0, 0, 0},
       {0, 0, 1}},
      {"where top and right meet",
       4,
       Vorn::TWO_PLA_DAXIS_XFORM_PARMS::ThisClassId,
       [&](OM_object_t* m) {
         // The top is z = 40 and the right face x = 100, so they meet in a line along y. The
         // expected segment starts at y = 0 and is one unit long.
         OM_set_pointer(m, Vorn::TWO_PLA_DAXIS_XFORM_PARMS::face_ref1AttId, block.face("top"));
         OM_set_pointer(m, Vorn::TWO_PLA_DAXIS_XFORM_PARMS::face_ref2AttId, block.face("right"));
       },
       {100, 0, 40},
       {100, 1, 40}},
  };
  ASSERT_FALSE(cases.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The subtype chooses the calculation and must fit the class of the method object attached
    // below.
    FEATURE_RECORD* record = NewRecord("DATUM_AXIS", c.subtype);
    auto* parms = NewParms<AP>();
    OM_object_t* method = OM_create_object(c.xform_class);
    c.set(method);
    OM_set_pointer(parms, AP::datum_axis_parmsAttId, method);
    int completion = 1, failure = -1;
    create_daxis_feature(0, parms, &record, &completion, &failure);
    ASSERT_EQ(failure, 0);
    EXPECT_EQ(completion, 0);
    auto* bound = static_cast<AP*>(static_cast<OM_object_t*>(FREC_ask_parms(record)));
    // As with the planes, the method object no longer hangs on the parameters once the transform
    // has been made.
    EXPECT_EQ(bound->datum_axis_parms, nullptr);
    EXPECT_EQ(bound->algo_version, 3);
    ASSERT_NE(bound->transform_tag, nullptr);
    EXPECT_EQ(OM_ask_int(bound->transform_tag, Vorn::TRANSFORM::typeAttId), 17);
    // The four subtypes share transform type 17, so the class is what shows that the right method
    // was used.
    EXPECT_EQ(OM_ask_object_class(TransformParmsOf(record, AP::transform_tagAttId)), c.xform_class);
    const tag_t axis = FREC_ask_body_eid_p(record);
    ASSERT_EQ(SHAPES_ask_entity_type(axis), SHAPES_type_datum_axis);
    double s[3], e[3];
    ASSERT_EQ(DAXIS_ask_end_points(axis, s, e), 0);
    const double d[3] = {s[0] - c.start[0], s[1] - c.start[1], s[2] - c.start[2]};
    // Picks the end that the axis starts from. The limit applies to a squared length, so it means
    // within 1e-6; the checks that follow then hold both ends to 1e-9.
    const bool forward = dot(d, d) < 1e-12;
    EXPECT_VEC_NEAR(s, forward ? c.start : c.end, 1e-9);
    EXPECT_VEC_NEAR(e, forward ? c.end : c.start, 1e-9);
    EXPECT_TRUE(CM_part_has_datum_axis(nullptr, axis));

    // The update puts a moved axis back on its line (the segment is then
    // sized for display).
    const double away[3] = {500, 500, 500}, further[3] = {600, 500, 500};
    ASSERT_EQ(DAXIS_set_end_points(axis, away, further), 0);
    edit_daxis_feature(record, &failure);
    ASSERT_EQ(failure, 0);
    double us[3], ue[3];
    ASSERT_EQ(DAXIS_ask_end_points(axis, us, ue), 0);
    // The line is given by the ends read before the move. The updated ends may lie anywhere along
    // it, so they are tested for distance from the line and not for position.
    expect_on_line(us, s, e);
    expect_on_line(ue, s, e);
  }
}

// Runs the same creation on a usable curve and on a reference without an edge. The second must end
// with an error code and leave no entity behind.
TEST_F(CreateByMethod, FrenetAxisNeedsASnapshotOfItsCurve) {
  using F = Vorn::FRENET_DAXIS_XFORM_PARMS;
  const EREF_edge_label_s_t nowhere = {nullptr, nullptr, 5, 5, 0};
  struct Case {
    const char* what;
    Vorn::EDGE_REFERENCE* curve;
    int code;
  } cases[] = {
      {"an edge of the block", block.edge("top front"), 0},
      {"an edge reference that resolves to no edge", EREF_create_eref(&nowhere), 670178},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FEATURE_RECORD* record = NewRecord("DATUM_AXIS", 5);
    auto* parms = NewParms<Vorn::DATUM_AXIS_PARMS>();
    auto* method = static_cast<F*>(OM_create_object(F::ThisClassId));
    OM_set_tag(method, F::grefAttId, OM_ask_object_tag(c.curve));
    // On the block edge, which is 100 long, this parameter belongs to its middle.
    OM_set_pointer(method, F::curve_parameterAttId, Exp("50"));
    method->frenet_type = 1;
    method->point_method = 1;
    OM_set_pointer(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId, method);
    int completion = 1, failure = -1;
    create_daxis_feature(0, parms, &record, &completion, &failure);
    EXPECT_EQ(failure, c.code);
    // On failure the starting value 1 has to be left as it is; on success the creator writes 0.
    EXPECT_EQ(completion, c.code ? 1 : 0);
    if (c.code) {
      EXPECT_EQ(FREC_ask_body_eid_p(record), 0u);
      continue;
    }
    double s[3], e[3];
    ASSERT_EQ(DAXIS_ask_end_points(FREC_ask_body_eid_p(record), s, e), 0);
    // The ends of the top front edge. The edge is straight, so its tangent runs along the edge
    // itself and both ends of the axis must lie on that line, at whatever length the axis has.
    const double a[3] = {0, 0, 40}, b[3] = {100, 0, 40};
    expect_on_line(s, a, b);
    expect_on_line(e, a, b);
  }
}

TEST_F(CreateByMethod, UnknownMethodsAreRefusedBeforeAnythingIsWritten) {
  // A method creator for a record whose type names no calculation.
  FEATURE_RECORD* record = NewRecord("SOMETHING_DATUM_PLANE");
  auto* ee = NewParms<Vorn::EE_DPLANE_FTR_PARMS>();
  // The inputs are complete and would work for the two edges method, so the record's type is the
  // reason for the refusal.
  OM_set_pointer(ee, ee->edge1AttId, block.edge("top front"));
  OM_set_pointer(ee, ee->edge2AttId, block.edge("front right"));
  // Counted after the parameters were made. An equal count afterwards means that the creator
  // neither left an object behind nor deleted the parameters it was given.
  int before = OM_ask_live_object_count();
  int completion = 1, failure = -1;
  create_edg_edg_dplane_feature(0, ee, &record, &completion, &failure);
  EXPECT_EQ(failure, DATUM_ERR_no_method);
  EXPECT_EQ(completion, 1);
  // The refusal comes before the parameters are bound, so the record is still bare.
  EXPECT_EQ(FREC_ask_parms(record), nullptr);
  EXPECT_EQ(OM_ask_live_object_count(), before);

  // An axis of a subtype with no calculation.
  record = NewRecord("DATUM_AXIS", 9);
  auto* axis = NewParms<Vorn::DATUM_AXIS_PARMS>();
  before = OM_ask_live_object_count();
  create_daxis_feature(0, axis, &record, &completion, &failure);
  EXPECT_EQ(failure, DATUM_ERR_no_method);
  EXPECT_EQ(completion, 1);
  EXPECT_EQ(FREC_ask_parms(record), nullptr);
  EXPECT_EQ(OM_ask_live_object_count(), before);

  // Parameters of another method's class are not read as this method's.
  record = NewRecord("EDGE_EDGE_DATUM_PLANE");
  auto* other = NewParms<Vorn::EDGE_PARALLEL_DPLANE_PARMS>();
  // The cast gets the wrong class past the compiler. The creator has to notice it from the
  // object's own class, and it answers with a different code than for an unknown method.
  create_edg_edg_dplane_feature(0, reinterpret_cast<Vorn::EE_DPLANE_FTR_PARMS*>(other), &record, &completion, &failure);
  EXPECT_EQ(failure, FEATBASE_ERR_no_record);
  EXPECT_EQ(FREC_ask_parms(record), nullptr);

  // "DATUM_PLANE" subtypes other than 1 to 3 are a broken invariant.
  record = NewRecord("DATUM_PLANE", 4);
  auto* plane = NewParms<Vorn::DATUM_PLANE_PARMS>();
  // This case throws instead of filling the failure code, so a caller that only looks at the code
  // would not see it.
  EXPECT_THROW(create_dplane_feature(0, plane, &record, &completion, &failure), Vorn::Error::Exception);
}

TEST_F(CreateByMethod, RefusedTransformLeavesNoTransformAndNoTemporaryObject) {
  FEATURE_RECORD* record = NewRecord("CYL_POINT_DATUM_PLANE");
  auto* parms = NewParms<Vorn::CYL_POINT_DPLANE_PARMS>();
  OM_set_pointer(parms, parms->cyl_frefAttId, cyl.face("side"));
  OM_set_pointer(parms, parms->edge_refAttId, block.edge("top front"));
  // Counted after the parameters exist, so that only objects made inside the creator can change
  // the number.
  const int before = OM_ask_live_object_count();
  g_refuse_transform = FEATBASE_ERR_no_transform_class;
  // Cleared because earlier creations in this program also record their parameters here; what is
  // seen below must come from this call.
  g_transform_parms_seen = nullptr;
  int completion = 1, failure = -1;
  create_cyl_poi_dplane_feature(0, parms, &record, &completion, &failure);
  // Reset directly after the call and before the checks, since a failed ASSERT would otherwise
  // leave later tests with a transform function that refuses.
  g_refuse_transform = 0;
  EXPECT_EQ(failure, FEATBASE_ERR_no_transform_class);
  EXPECT_EQ(completion, 1);
  EXPECT_NE(g_transform_parms_seen, nullptr);  // a temporary object was handed over
  // The parameters are bound (the caller rolls back), with no transform.
  ASSERT_EQ(static_cast<OM_object_t*>(FREC_ask_parms(record)), static_cast<OM_object_t*>(parms));
  EXPECT_EQ(parms->transform_tag, nullptr);
  EXPECT_EQ(FREC_ask_body_eid_p(record), 0u);
  // The temporary parameter object was made and handed over before the refusal, so an equal count
  // shows that the creator deleted it again.
  EXPECT_EQ(OM_ask_live_object_count(), before);
}

TEST_F(CreateByMethod, FrenetPlaneTakesAlgorithmVersionThree) {
  FEATURE_RECORD* record = NewRecord("FRENET_DATUM_PLANE");
  auto* parms = NewParms<Vorn::FRENET_DPLANE_PARMS>();
  OM_set_tag(parms, parms->grefAttId, OM_ask_object_tag(block.edge("top front")));
  OM_set_pointer(parms, parms->curve_parameterAttId, Exp("50"));
  parms->frenet_type = 1;
  parms->point_method = 1;
  int completion = 1, failure = -1;
  create_frenet_dplane_feature(0, parms, &record, &completion, &failure);
  // The test does not set the version, so the 3 comes from the creator.
  EXPECT_EQ(parms->algo_version, 3);
  auto* copied = static_cast<Vorn::FRENET_DPLANE_XFORM_PARMS*>(TransformParmsOf(record, parms->transform_tagAttId));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(OM_ask_int(parms->transform_tag, Vorn::TRANSFORM::typeAttId), 40);
  // The curve and its parameter are shared with the feature's parameters: the copy holds the same
  // tag and the same expression.
  EXPECT_EQ(copied->gref, parms->gref);
  EXPECT_EQ(copied->curve_parameter, parms->curve_parameter);
  EXPECT_EQ(copied->frenet_type, 1);
  EXPECT_EQ(copied->point_method, 1);
  EXPECT_EQ(copied->direction_ref, 0u);
  ASSERT_EQ(failure, 0);
  EXPECT_EQ(completion, 0);
  // Normal to the edge at half its length.
  const double mid[3] = {50, 0, 40}, x[3] = {1, 0, 0};
  expect_plane_entity(FREC_ask_body_eid_p(record), mid, x);
}

TEST_F(CreateByMethod, ReversedAbsolutePlaneNegatesTheThirdRow) {
  FEATURE_RECORD* record = nullptr;
  // Unlike NewRecord(), this makes the record together with its parameters, so they are fetched
  // from the record and not created separately.
  ASSERT_EQ(CM_create_frec(Vorn::ABS_DPLANE_PARMS::ThisClassId, &record), 0);
  FREC_set_type(record, "ABSOLUTE_DATUM_PLANE");
  auto* parms = static_cast<Vorn::ABS_DPLANE_PARMS*>(static_cast<OM_object_t*>(FREC_ask_parms(record)));
  // Read in rows, the matrix is (0,1,0), (0,0,1), (1,0,0). The third row is the plane's normal,
  // (1,0,0).
  const double point[3] = {5, 6, 7}, matrix[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  for (int i = 0; i < 3; ++i) parms->point[i] = point[i];
  for (int i = 0; i < 9; ++i) parms->matrix[i] = matrix[i];
  // The other tests use 1, which is not reversed. With 2 the normal (1,0,0) must come out as
  // (-1,0,0).
  parms->dir_type = 2;
  tag_t plane = 0;
  int error = -1;
  // Called directly, without a creator by method around it, so the new plane is returned through
  // the tag argument and is checked there.
  create_datum_plane_entity(record, &plane, &error);
  ASSERT_EQ(error, 0);
  double direction[3];
  ASSERT_EQ(DPLANE_ask_direction(plane, direction), 0);
  const double negated[3] = {-1, 0, 0};
  EXPECT_VEC_NEAR(direction, negated, 1e-9);
}

}  // namespace
