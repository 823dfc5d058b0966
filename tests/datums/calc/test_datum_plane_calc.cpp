// Datum plane calculations by method, in a millimetre part.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "datums/datum_plane_calc.h"
#include "document/exp.h"
#include "plane_line_fixture.h"
#include "vorn/AXI_AXI_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_POI_DPLANE_XFORM_PARMS.h"
#include "vorn/CENTER_PLANE_XFORM_PARMS.h"
#include "vorn/DATUM_plane_extract_parms.h"
#include "vorn/EDG_AXI_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_POI_DPLANE_XFORM_PARMS.h"
#include "vorn/EE_DPLANE_XFORM_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/PRL_PNT_DPLANE_XFORM_PARMS.h"
#include "vorn/THREE_POINTS_XFORM_PARMS.h"
#include "vorn/TRANSFORM.h"

namespace {

using namespace plane_lines;
using Vorn::EDGE_REFERENCE;
using Vorn::FACE_REFERENCE;
using Vorn::FEATURE_RECORD;

using Calculation = void (*)(FEATURE_RECORD*, double*, double*, double*, int*);

using fixtures::expect_frame;

// Each record built here leads from its parameters through a transform to one method object. The
// tests differ only in the class of that method object and in what their setter writes into it.
class DatumPlaneCalc : public PlaneLineTest {
 protected:
  // A datum plane record whose transform holds new parameters of the class;
  // set fills them.
  FEATURE_RECORD* Plane(int method_class, short dir_type, int algo_version,
                        const std::function<void(OM_object_t*)>& set) {
    // Plane takes dir_type before algo_version, but Record is given them the other way round. Both
    // are integer types that convert silently, so swapped arguments in a call of Plane would still
    // compile and run the wrong case.
    FEATURE_RECORD* record = Record(0, algo_version, dir_type);
    OM_object_t* transform = OM_create_object(Vorn::TRANSFORM::ThisClassId);
    OM_object_t* method = OM_create_object(method_class);
    OM_set_pointer(transform, Vorn::TRANSFORM::parmsAttId, method);
    // The method object is already linked when the setter runs, so a setter that does nothing
    // still leaves a complete chain with an unfilled method at its end.
    OM_set_pointer(FREC_ask_parms(record), Vorn::DATUM_PLANE_PARMS::transform_tagAttId, transform);
    set(method);
    return record;
  }
};

// The case table stores the addresses of these vectors, not copies, so they must outlive the loop
// that reads the table.
const double kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0}, kZ[3] = {0, 0, 1};
const double kMinusY[3] = {0, -1, 0}, kMinusZ[3] = {0, 0, -1};

// Each row runs the calculation once per dir_type: the first pass is compared with values worked
// out by hand, the second with the result of the first. A row that expects an error code runs
// once.
TEST_F(DatumPlaneCalc, ByMethod) {
  // The expected values rely on this placement: the block has a corner at the origin, with front
  // at y = 0, right at x = 100 and top at z = 40. The cylinder stands on the origin with its axis
  // along z, radius 20 and height 50.
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  const double o[3] = {0, 0, 0}, up[3] = {0, 0, 10}, along_x[3] = {10, 0, 0};
  const double corner_top[3] = {0, 0, 40}, out_front[3] = {0, -10, 40};
  const double beside_top[3] = {50, 0, 10}, beside[3] = {50, 0, 0};
  // DatumAxis takes a start and an end, and the order of the two sets the sense of the expected
  // normals. z_axis runs up, x_back runs along -x into the origin, z_beside runs down at x = 50,
  // against z_axis, and front_out runs along -y.
  EDGE_REFERENCE* z_axis = DatumAxis(o, up);
  EDGE_REFERENCE* x_back = DatumAxis(along_x, o);
  EDGE_REFERENCE* z_beside = DatumAxis(beside_top, beside);
  EDGE_REFERENCE* front_out = DatumAxis(corner_top, out_front);

  using Attr = Vorn::OM::AttributeId;
  // The returned setter holds its own copy of the pairs, because it is stored in the table and
  // called long after the braced list has gone.
  auto ptrs = [](std::vector<std::pair<Attr, OM_object_t*>> values) {
    return [values](OM_object_t* m) {
      for (const auto& [att, value] : values) OM_set_pointer(m, att, value);
    };
  };

  // A row with a nonzero code leaves the three pointers null, and they are not read. In a row that
  // succeeds, a null normal means that the sense is not fixed, and a null origin that any point of
  // the plane will do.
  struct Case {
    const char* what;
    Calculation calculate;
    int method_class;
    std::function<void(OM_object_t*)> set;
    int algo_version;
    int code;
    const double* on_plane;  // a point of the plane
    const double* normal;    // unit normal for dir_type 1, with its sense
    const double* origin;    // when it is fixed
  };
  // Heights follow from the top face at 40: offset 10 gives 50, offset -15 gives 25, and halfway
  // to the bottom face at 0 is 20. z50 also serves as the centre of the cylinder's top circle.
  const double z50[3] = {0, 0, 50}, z40[3] = {0, 0, 40}, z25[3] = {0, 0, 25}, z20[3] = {0, 0, 20};
  // The middle of the top front edge, and the corner where that edge meets the front right edge.
  const double top_front_mid[3] = {50, 0, 40}, corner[3] = {100, 0, 40};
  const double right_front[3] = {100, 0, 0};
  using O = Vorn::OFFSET_PLANE_XFORM_PARMS;
  using C = Vorn::CENTER_PLANE_XFORM_PARMS;
  using AA = Vorn::AXI_AXI_DPLANE_XFORM_PARMS;
  // Normals are cross products of the inputs in their order. Two edges: x x z = -y. Edge and axis:
  // x x -y = -z. Parallel axes: z x x = y, where x is the way across from the first axis to the
  // second, so the downward sense of z_beside plays no part.
  const std::vector<Case> cases = {
      {"offset along the face normal", calculate_offset_dplane_data, O::ThisClassId,
       ptrs({{O::face_refAttId, block.face("top")}, {O::offsetAttId, Exp("10")}}), 0, 0, z50, kZ, nullptr},
      {"offset 0", calculate_offset_dplane_data, O::ThisClassId,
       ptrs({{O::face_refAttId, block.face("top")}, {O::offsetAttId, Exp("0")}}), 0, 0, z40, kZ, nullptr},
      {"negative offset", calculate_offset_dplane_data, O::ThisClassId,
       ptrs({{O::face_refAttId, block.face("top")}, {O::offsetAttId, Exp("-15")}}), 0, 0, z25, kZ, nullptr},
      {"offset from a curved face", calculate_offset_dplane_data, O::ThisClassId,
       ptrs({{O::face_refAttId, cyl.face("side")}, {O::offsetAttId, Exp("10")}}), 0, 670292, nullptr, nullptr,
       nullptr},
      {"offset without its expression", calculate_offset_dplane_data, O::ThisClassId,
       ptrs({{O::face_refAttId, block.face("top")}}), 0, 670437, nullptr, nullptr, nullptr},
      // Opposite normals are parallel; the first face's normal is taken.
      {"centre of top and bottom", calculate_center_dplane_data, C::ThisClassId,
       ptrs({{C::face_ref1AttId, block.face("top")}, {C::face_ref2AttId, block.face("bottom")}}), 0, 0, z20, kZ,
       nullptr},
      {"centre of bottom and top", calculate_center_dplane_data, C::ThisClassId,
       ptrs({{C::face_ref1AttId, block.face("bottom")}, {C::face_ref2AttId, block.face("top")}}), 0, 0, z20,
       kMinusZ, nullptr},
      {"centre of faces at right angles", calculate_center_dplane_data, C::ThisClassId,
       ptrs({{C::face_ref1AttId, block.face("top")}, {C::face_ref2AttId, block.face("front")}}), 0, 670294, nullptr,
       nullptr, nullptr},
      {"centre with a curved face", calculate_center_dplane_data, C::ThisClassId,
       ptrs({{C::face_ref1AttId, block.face("top")}, {C::face_ref2AttId, cyl.face("side")}}), 0, 670292, nullptr,
       nullptr, nullptr},
      {"through a point parallel to a face", calculate_par_poi_dplane_data,
       Vorn::PRL_PNT_DPLANE_XFORM_PARMS::ThisClassId,
       [&](OM_object_t* m) {
         OM_set_pointer(m, Vorn::PRL_PNT_DPLANE_XFORM_PARMS::edgeAttId, block.edge("top front"));
         OM_set_pointer(m, Vorn::PRL_PNT_DPLANE_XFORM_PARMS::parallel_planeAttId, block.face("right"));
         // Point 2 of an edge is its middle: the edge from x = 0 to x = 100 gives (50, 0, 40),
         // which must also come back as the origin of the plane.
         static_cast<Vorn::PRL_PNT_DPLANE_XFORM_PARMS*>(m)->what_point = 2;
       },
       0, 0, top_front_mid, kX, top_front_mid},
      {"through a point parallel to a curved face", calculate_par_poi_dplane_data,
       Vorn::PRL_PNT_DPLANE_XFORM_PARMS::ThisClassId,
       [&](OM_object_t* m) {
         OM_set_pointer(m, Vorn::PRL_PNT_DPLANE_XFORM_PARMS::edgeAttId, block.edge("top front"));
         OM_set_pointer(m, Vorn::PRL_PNT_DPLANE_XFORM_PARMS::parallel_planeAttId, cyl.face("side"));
         // The point is the same valid one as in the row before, so the code can only come from
         // the curved face. It is the code that the offset and centre rows expect for a curved
         // face too.
         static_cast<Vorn::PRL_PNT_DPLANE_XFORM_PARMS*>(m)->what_point = 2;
       },
       0, 670292, nullptr, nullptr, nullptr},
      {"two edges", calculate_edg_edg_dplane_data, Vorn::EE_DPLANE_XFORM_PARMS::ThisClassId,
       ptrs({{Vorn::EE_DPLANE_XFORM_PARMS::edge1AttId, block.edge("top front")},
             {Vorn::EE_DPLANE_XFORM_PARMS::edge2AttId, block.edge("front right")}}),
       0, 0, corner, kMinusY, corner},
      {"two skew edges", calculate_edg_edg_dplane_data, Vorn::EE_DPLANE_XFORM_PARMS::ThisClassId,
       ptrs({{Vorn::EE_DPLANE_XFORM_PARMS::edge1AttId, block.edge("top front")},
             {Vorn::EE_DPLANE_XFORM_PARMS::edge2AttId, block.edge("back right")}}),
       0, 670299, nullptr, nullptr, nullptr},
      // Axes meeting at the origin, the second running towards it: version 0
      // keeps the check's normal, later versions take z x -x.
      {"two axes, version 0", calculate_axi_axi_dplane_data, AA::ThisClassId,
       ptrs({{AA::axis1AttId, z_axis}, {AA::axis2AttId, x_back}}), 0, 0, o, kY, o},
      {"two axes, version 1", calculate_axi_axi_dplane_data, AA::ThisClassId,
       ptrs({{AA::axis1AttId, z_axis}, {AA::axis2AttId, x_back}}), 1, 0, o, kMinusY, o},
      // Parallel axes: the first direction and the perpendicular across.
      {"parallel axes, version 1", calculate_axi_axi_dplane_data, AA::ThisClassId,
       ptrs({{AA::axis1AttId, z_axis}, {AA::axis2AttId, z_beside}}), 1, 0, o, kY, o},
      {"parallel axes, version 0", calculate_axi_axi_dplane_data, AA::ThisClassId,
       ptrs({{AA::axis1AttId, z_axis}, {AA::axis2AttId, z_beside}}), 0, 0, o, kY, o},
      {"the same axis twice", calculate_axi_axi_dplane_data, AA::ThisClassId,
       ptrs({{AA::axis1AttId, z_axis}, {AA::axis2AttId, z_axis}}), 1, 670318, nullptr, nullptr, nullptr},
      {"edge and axis", calculate_edg_axi_dplane_data, Vorn::EDG_AXI_DPLANE_XFORM_PARMS::ThisClassId,
       ptrs({{Vorn::EDG_AXI_DPLANE_XFORM_PARMS::edgeAttId, block.edge("top front")},
             {Vorn::EDG_AXI_DPLANE_XFORM_PARMS::axisAttId, front_out}}),
       0, 0, corner_top, kMinusZ, corner_top},
      {"axis and point", calculate_axi_poi_dplane_data, Vorn::AXI_POI_DPLANE_XFORM_PARMS::ThisClassId,
       [&](OM_object_t* m) {
         // The origin is expected on the axis, not at the picked point. The normal is the axis
         // crossed with the way to that point: (0, 0, 1) x (50, 0, 40) = (0, 50, 0), hence +y.
         OM_set_pointer(m, Vorn::AXI_POI_DPLANE_XFORM_PARMS::axisAttId, z_axis);
         OM_set_pointer(m, Vorn::AXI_POI_DPLANE_XFORM_PARMS::edgeAttId, block.edge("top front"));
         static_cast<Vorn::AXI_POI_DPLANE_XFORM_PARMS*>(m)->what_point = 2;
       },
       0, 0, o, kY, o},
      {"edge and point", calculate_edg_poi_dplane_data, Vorn::EDG_POI_DPLANE_XFORM_PARMS::ThisClassId,
       [&](OM_object_t* m) {
         // One circle serves as both the edge and the source of the point. With point 1 the
         // expected origin is its centre, (0, 0, 50), and the plane is the plane of the circle.
         OM_set_pointer(m, Vorn::EDG_POI_DPLANE_XFORM_PARMS::edge_ref1AttId, cyl.edge("top circle"));
         OM_set_pointer(m, Vorn::EDG_POI_DPLANE_XFORM_PARMS::edge_ref2AttId, cyl.edge("top circle"));
         static_cast<Vorn::EDG_POI_DPLANE_XFORM_PARMS*>(m)->what_point = 1;
       },
       0, 0, z50, nullptr, z50},
      {"axis parallel to a face", calculate_axi_par_dplane_data, Vorn::AXI_PAR_DPLANE_XFORM_PARMS::ThisClassId,
       ptrs({{Vorn::AXI_PAR_DPLANE_XFORM_PARMS::axisAttId, block.edge("front right")},
             {Vorn::AXI_PAR_DPLANE_XFORM_PARMS::parallel_planeAttId, block.face("front")}}),
       0, 0, right_front, kMinusY, nullptr},
      {"axis normal to a face", calculate_axi_nor_dplane_data, Vorn::AXI_NOR_DPLANE_XFORM_PARMS::ThisClassId,
       ptrs({{Vorn::AXI_NOR_DPLANE_XFORM_PARMS::axisAttId, block.edge("front right")},
             {Vorn::AXI_NOR_DPLANE_XFORM_PARMS::normal_planeAttId, block.face("front")}}),
       0, 0, right_front, nullptr, nullptr},
      {"edge parallel to a face", calculate_edg_par_dplane_data, Vorn::EDG_PAR_DPLANE_XFORM_PARMS::ThisClassId,
       ptrs({{Vorn::EDG_PAR_DPLANE_XFORM_PARMS::edge_refAttId, block.edge("top front")},
             {Vorn::EDG_PAR_DPLANE_XFORM_PARMS::face_refAttId, block.face("top")}}),
       0, 0, z40, kZ, nullptr},
      {"edge normal to a face", calculate_edg_nor_dplane_data, Vorn::EDG_NOR_DPLANE_XFORM_PARMS::ThisClassId,
       ptrs({{Vorn::EDG_NOR_DPLANE_XFORM_PARMS::edge_refAttId, block.edge("top front")},
             {Vorn::EDG_NOR_DPLANE_XFORM_PARMS::face_refAttId, block.face("front")}}),
       0, 0, z40, nullptr, nullptr},
  };
  ASSERT_FALSE(cases.empty());
  // Sign-free plane normals of the rows whose sense follows the kernel's edges.
  auto plane_normal = [&](const Case& c) -> const double* {
    // The fallback fits just the rows that are in the table: the axis normal to the front face
    // gives z x -y = x, and the others without a normal lie in planes across z. A new row with a
    // null normal in some other direction needs its own branch here.
    if (c.normal) return c.normal;
    return c.calculate == calculate_axi_nor_dplane_data ? kX : kZ;
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // These carry the result of the dir_type 1 pass into the dir_type 2 pass, so they live outside
    // the inner loop, and 1 has to come before 2.
    double origin1[3], normal1[3];
    for (short dir_type : {1, 2}) {
      SCOPED_TRACE(dir_type);
      // A new record for each pass, so nothing that a calculation might leave in a record can
      // reach the next one.
      FEATURE_RECORD* record = Plane(c.method_class, dir_type, c.algo_version, c.set);
      double origin[3], normal[3], frame[9];
      // No row expects -1, so a calculation that never writes its error code fails the comparison,
      // even where 0 is expected.
      int error = -1;
      c.calculate(record, origin, normal, frame, &error);
      ASSERT_EQ(error, c.code);
      // After an expected failure the outputs hold nothing to compare, and a second pass would
      // have no first result to be checked against.
      if (c.code) break;
      EXPECT_NEAR(dot(normal, normal), 1.0, 1e-12);
      expect_frame(frame, normal);
      // The same unreversed normal is passed for both directions, so this tests the position and
      // tilt of the plane; the sense is tested separately below.
      expect_plane(origin, normal, c.on_plane, plane_normal(c));
      if (c.origin) { EXPECT_VEC_NEAR(origin, c.origin, 1e-9); }
      if (dir_type == 1) {
        if (c.normal) { EXPECT_VEC_NEAR(normal, c.normal, 1e-9); }
        for (int i = 0; i < 3; ++i) origin1[i] = origin[i], normal1[i] = normal[i];
        continue;
      }
      // Reversal negates the normal and keeps the origin.
      const double reversed[3] = {-normal1[0], -normal1[1], -normal1[2]};
      EXPECT_VEC_NEAR(normal, reversed, 1e-9);
      EXPECT_VEC_NEAR(origin, origin1, 1e-9);
    }
  }
}

// Uses a wrong method class, then two records without a transform, on each of the calculations,
// and expects the same code from them all.
TEST_F(DatumPlaneCalc, ParametersOfAnotherMethod) {
  const Calculation all[] = {
      calculate_offset_dplane_data,  calculate_3points_dplane_data, calculate_center_dplane_data,
      calculate_edg_edg_dplane_data, calculate_par_poi_dplane_data, DATUM_cal_frenet_dplane_data,
      calculate_axi_axi_dplane_data, calculate_edg_axi_dplane_data, calculate_axi_poi_dplane_data,
      calculate_axi_nor_dplane_data, calculate_axi_par_dplane_data, calculate_edg_poi_dplane_data,
      calculate_edg_nor_dplane_data, calculate_edg_par_dplane_data,
  };
  // Every calculation refuses parameters of a class it does not read, a
  // record without a transform and datum parameters without one.
  FEATURE_RECORD* none = Record(0, 0);
  // This record is made directly because its parameters must be of a class other than the one
  // Plane fills in.
  FEATURE_RECORD* linked = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::DATUM_plane_extract_parms::ThisClassId, &linked), 0);
  for (Calculation calculate : all) {
    // The centre calculation reads the centre class itself, so it is given offset parameters; for
    // the others the centre class is the foreign one. A calculation added to the list that reads
    // centre parameters needs the same exception.
    const int other = calculate == calculate_center_dplane_data ? Vorn::OFFSET_PLANE_XFORM_PARMS::ThisClassId
                                                                : Vorn::CENTER_PLANE_XFORM_PARMS::ThisClassId;
    FEATURE_RECORD* record = Plane(other, 1, 0, [](OM_object_t*) {});
    double origin[3], normal[3], frame[9];
    int error = 0;
    calculate(record, origin, normal, frame, &error);
    // ByMethod expects this code for an offset plane without its expression too, so it stands for
    // incomplete parameters as well as for those of a wrong class.
    EXPECT_EQ(error, 670437);
    for (FEATURE_RECORD* without : {none, linked}) {
      // The call before left 670437 here. Without the reset, a calculation that wrote nothing
      // would still pass.
      error = 0;
      calculate(without, origin, normal, frame, &error);
      EXPECT_EQ(error, 670437);
    }
  }
}

TEST_F(DatumPlaneCalc, ThroughThreePoints) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  struct Pick {
    EDGE_REFERENCE* ref;
    int what;
  };
  // The setter captures picks by reference, which holds because Plane calls it before returning
  // and does not keep it.
  auto three = [&](const Pick (&picks)[3], short dir_type) {
    return Plane(Vorn::THREE_POINTS_XFORM_PARMS::ThisClassId, dir_type, 0, [&](OM_object_t* method) {
      auto* m = static_cast<Vorn::THREE_POINTS_XFORM_PARMS*>(method);
      OM_set_pointer(method, Vorn::THREE_POINTS_XFORM_PARMS::edge_ref1AttId, picks[0].ref);
      OM_set_pointer(method, Vorn::THREE_POINTS_XFORM_PARMS::edge_ref2AttId, picks[1].ref);
      OM_set_pointer(method, Vorn::THREE_POINTS_XFORM_PARMS::edge_ref3AttId, picks[2].ref);
      // The point selectors are plain members and are written through the cast pointer, while the
      // edge references go through OM_set_pointer by attribute id.
      m->what_point1 = picks[0].what;
      m->what_point2 = picks[1].what;
      m->what_point3 = picks[2].what;
    });
  };
  // Middles of the top front (50, 0, 40), top back (50, 60, 40) and bottom
  // right (100, 30, 0) edges.
  const Pick picks[3] = {{block.edge("top front"), 2}, {block.edge("top back"), 2}, {block.edge("bottom right"), 2}};
  const double p0[3] = {50, 0, 40}, p2[3] = {100, 30, 0};
  // Normal of the plane through them: unit((0, 60, 0) x (50, 30, -40)).
  const double n_len = std::sqrt(2400.0 * 2400.0 + 3000.0 * 3000.0);
  // The cross product is (-2400, 0, -3000), about 3841.9 long, so the unit normal is about
  // (-0.625, 0, -0.781). Its sense follows the order of the picks; swapping two of them would
  // negate it.
  const double want_n[3] = {-2400.0 / n_len, 0, -3000.0 / n_len};

  for (short dir_type : {1, 2}) {
    SCOPED_TRACE(dir_type);
    double origin[3], normal[3], frame[9];
    int error = -1;
    calculate_3points_dplane_data(three(picks, dir_type), origin, normal, frame, &error);
    ASSERT_EQ(error, 0);
    const double sign = dir_type == 2 ? -1.0 : 1.0;
    const double want[3] = {sign * want_n[0], sign * want_n[1], sign * want_n[2]};
    // The first pick is the origin for both directions; reversal changes the normal alone.
    EXPECT_VEC_NEAR(origin, p0, 1e-9);
    EXPECT_VEC_NEAR(normal, want, 1e-9);
    expect_frame(frame, normal);
    // The third point lies on the plane.
    const double d[3] = {p2[0] - origin[0], p2[1] - origin[1], p2[2] - origin[2]};
    // From the origin to the third point is (50, 30, -40); its product with the unscaled normal is
    // -120000 + 120000 = 0, whichever way the normal points.
    EXPECT_NEAR(dot(d, normal), 0, 1e-9);
    // Not reversed: the fitted frame, X from the first point to the second.
    if (dir_type == 1) {
      // The first three numbers of the frame are its X axis. From the first to the second point is
      // (0, 60, 0), so its y component must be 1.
      EXPECT_NEAR(frame[1], 1, 1e-12);
    }
  }

  // Three points on one line: the ends and the middle of one edge.
  const Pick on_line[3] = {{block.edge("top front"), 3}, {block.edge("top front"), 4}, {block.edge("top front"), 2}};
  // The three points are distinct, at x = 0, 100 and 50 of one edge, so the failure comes from
  // their lying in line and not from a repeated point.
  double origin[3], normal[3], frame[9];
  int error = 0;
  calculate_3points_dplane_data(three(on_line, 1), origin, normal, frame, &error);
  EXPECT_EQ(error, 670293);
}

}  // namespace
