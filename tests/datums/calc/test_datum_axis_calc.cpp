// Datum axes by method on millimetre blocks and cylinders, against closed forms.
#include <gtest/gtest.h>

#include <cmath>

#include "datums/datum_axis_calc.h"
#include "datum_fixtures.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "shapes/plane.h"
#include "vorn/COORD_DAXIS_XFORM_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"
#include "vorn/THRU_CYL_XFORM_PARMS.h"
#include "vorn/THRU_EDGE_XFORM_PARMS.h"
#include "vorn/TRANSFORM.h"
#include "vorn/TWO_PLA_DAXIS_XFORM_PARMS.h"
#include "vorn/TWO_POINTS_XFORM_PARMS.h"

namespace {

using Vorn::FEATURE_RECORD;


// Fixture for calling the axis calculators directly on hand-built records. Each helper makes one
// method object, hangs it from a TRANSFORM and, apart from Transform itself, hangs that transform
// from a new record's DATUM_AXIS_PARMS. The calculators then find their inputs by walking record,
// parms, transform, method, so a link left unset here reaches them as a missing parent.
class DatumAxisCalc : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    // A fatal assertion in the base SetUp returns from that function alone. The macro stops this
    // one as well, so the units are not set on a half-built part.
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
  }

  // A transform holding a new method object of the class.
  OM_object_t* Transform(int methodClass, OM_object_t** method) {
    // The method comes back as a plain OM_object_t. The caller must cast it to the class whose id
    // it passed in, because nothing here ties the two together.
    OM_object_t* transform = OM_create_object(Vorn::TRANSFORM::ThisClassId);
    *method = OM_create_object(methodClass);
    // Links between objects are written through the object manager with an attribute id, while
    // plain numbers such as dir_type are assigned straight to the field.
    OM_set_pointer(transform, Vorn::TRANSFORM::parmsAttId, *method);
    return transform;
  }

  // A datum axis record whose transform holds a new method object.
  template <class Method>
  FEATURE_RECORD* Axis(Method** method, short dir_type = 1) {
    FEATURE_RECORD* record = nullptr;
    // EXPECT rather than ASSERT, because the helper returns a value and the ASSERT macros work
    // only in functions returning void.
    EXPECT_EQ(CM_create_frec(Vorn::DATUM_AXIS_PARMS::ThisClassId, &record), 0);
    auto* parms = static_cast<Vorn::DATUM_AXIS_PARMS*>(FREC_ask_parms(record));
    // The sense of the axis: with 1 the calculators give start and end as the method finds them,
    // with 2 the two points change places.
    parms->dir_type = dir_type;
    OM_object_t* object = nullptr;
    // Transform fills object during this call, so the cast below must follow it. The method class
    // is deduced from the type of pointer the caller passes, which keeps class id and cast in
    // step.
    OM_set_pointer(parms, Vorn::DATUM_AXIS_PARMS::transform_tagAttId, Transform(Method::ThisClassId, &object));
    *method = static_cast<Method*>(object);
    return record;
  }

  // The what numbers pick the point taken on each reference. The tests use 2 for the middle of a
  // straight edge, 1 for the centre of a circle and 3 for a point entity.
  FEATURE_RECORD* TwoPointAxis(Vorn::EDGE_REFERENCE* first, int what1, Vorn::EDGE_REFERENCE* second, int what2,
                               short dir_type) {
    Vorn::TWO_POINTS_XFORM_PARMS* m = nullptr;
    FEATURE_RECORD* record = Axis(&m, dir_type);
    OM_set_pointer(m, Vorn::TWO_POINTS_XFORM_PARMS::edge_ref1AttId, first);
    OM_set_pointer(m, Vorn::TWO_POINTS_XFORM_PARMS::edge_ref2AttId, second);
    m->what_point1 = what1;
    m->what_point2 = what2;
    return record;
  }

  // which_end and dir_type both act on the sense of the axis and can cancel each other, as the
  // cases of AlongAnEdge show.
  FEATURE_RECORD* EdgeAxis(Vorn::EDGE_REFERENCE* eref, int which_end, short dir_type) {
    Vorn::THRU_EDGE_XFORM_PARMS* m = nullptr;
    FEATURE_RECORD* record = Axis(&m, dir_type);
    OM_set_pointer(m, Vorn::THRU_EDGE_XFORM_PARMS::edge_refAttId, eref);
    m->which_end = which_end;
    return record;
  }

  FEATURE_RECORD* CylinderAxis(Vorn::FACE_REFERENCE* fref, short dir_type) {
    Vorn::THRU_CYL_XFORM_PARMS* m = nullptr;
    FEATURE_RECORD* record = Axis(&m, dir_type);
    OM_set_pointer(m, Vorn::THRU_CYL_XFORM_PARMS::face_refAttId, fref);
    return record;
  }

  // Takes plain objects rather than face references, so that a plane object can take the place of
  // either face. The algorithm version is stamped on the record after the links are set; its
  // default, 16, is the number MissingParentsRaise passes directly to calculate_int_2pl_data.
  FEATURE_RECORD* TwoFaceAxis(OM_object_t* first, OM_object_t* second, short dir_type, int version = 16) {
    Vorn::TWO_PLA_DAXIS_XFORM_PARMS* m = nullptr;
    FEATURE_RECORD* record = Axis(&m, dir_type);
    OM_set_pointer(m, Vorn::TWO_PLA_DAXIS_XFORM_PARMS::face_ref1AttId, first);
    OM_set_pointer(m, Vorn::TWO_PLA_DAXIS_XFORM_PARMS::face_ref2AttId, second);
    FREC_set_algorithm_version(record, version);
    return record;
  }

  // A plane object (not a face) through the origin with the frame's rows.
  OM_object_t* PlaneObject(const double origin[3], const double frame[9]) {
    // The nine frame values are three rows, X, Y and Z, and the Z row is the plane's normal.
    // Creation yields a tag, but the method's face attributes are set by pointer, hence the
    // conversion below.
    const tag_t plane = PLANE_create_doubles(0, 0, origin, frame);
    EXPECT_NE(plane, 0u);
    return TAG_ask_pointer_of_tag(plane);
  }
};

// An expected axis in millimetres. Where a method computes a direction rather than reading two
// points, the end lies one unit from the start.
struct Segment {
  double start[3], end[3];
};

TEST_F(DatumAxisCalc, ThroughTwoPoints) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  // The block has a corner at the origin and measures 100 x 60 x 40, so its top front edge runs
  // along x at y = 0, z = 40 and its top back edge at y = 60. Their middles are (50, 0, 40) and
  // (50, 60, 40).
  Vorn::EDGE_REFERENCE* front = block.edge("top front");
  Vorn::EDGE_REFERENCE* back = block.edge("top back");
  double start[3], end[3];
  // Starts at a value that is no result, so a calculator that returns without writing its error
  // cannot pass for success.
  int error = -1;

  // Middles of the two top edges: across the top face, in millimetres.
  calculate_2po_daxis_data(TwoPointAxis(front, 2, back, 2, 1), start, end, &error);
  ASSERT_EQ(error, 0);
  const double a[3] = {50, 0, 40}, b[3] = {50, 60, 40};
  EXPECT_VEC_NEAR(start, a, 1e-9);
  EXPECT_VEC_NEAR(end, b, 1e-9);

  // The same two middles with dir_type 2: a and b swap roles.
  calculate_2po_daxis_data(TwoPointAxis(front, 2, back, 2, 2), start, end, &error);
  ASSERT_EQ(error, 0);
  EXPECT_VEC_NEAR(start, b, 1e-9);
  EXPECT_VEC_NEAR(end, a, 1e-9);

  // The same middle twice leaves no direction to take, and the calculator reports 670302 rather
  // than an axis of zero length.
  calculate_2po_daxis_data(TwoPointAxis(front, 2, front, 2, 1), start, end, &error);
  EXPECT_EQ(error, 670302);

  // A circle has a centre; a line has none.
  calculate_2po_daxis_data(TwoPointAxis(front, 1, back, 2, 1), start, end, &error);
  // The test asks just for a failure here and does not fix its code.
  EXPECT_NE(error, 0);

  // Points of point entities: 1e-7 apart is far enough, a little less is not.
  const double origin[3] = {0, 0, 0};
  for (double gap : {1e-7, 0.99e-7}) {
    SCOPED_TRACE(gap);
    const double other[3] = {gap, 0, 0};
    Vorn::EDGE_REFERENCE* refs[2];
    for (int k = 0; k < 2; ++k) {
      tag_t point = 0;
      ASSERT_EQ(ES_create_point(k ? other : origin, &point), 0);
      // k separates the two references of one pass and the last number separates the passes: a gap
      // of 1e-7 gives about 100 and 0.99e-7 about 99. The labels therefore differ, and no
      // reference is met again with an older point bound to it.
      const EREF_edge_label_s_t label = {nullptr, nullptr, 11, k, static_cast<int>(gap * 1e9)};
      refs[k] = EREF_create_eref(&label);
      // A reference made from a label alone is bound to nothing. This ties it to the point just
      // created, so it must come before the calculation.
      ASSO_set_wb_eid_of_eref(refs[k], point);
    }
    calculate_2po_daxis_data(TwoPointAxis(refs[0], 3, refs[1], 3, 1), start, end, &error);
    EXPECT_EQ(error, gap >= 1e-7 ? 0 : 670302);
  }
}

TEST_F(DatumAxisCalc, AlongAnEdge) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  const double p[3] = {0, 0, 40}, q[3] = {100, 0, 40};
  double s1[3], e1[3];
  int error = -1;
  // This first result serves as the baseline for the cases below. They compare with s1 and e1
  // instead of fixed corners, because the edge may run either way along x.
  calculate_edg_daxis_data(EdgeAxis(block.edge("top front"), 1, 1), s1, e1, &error);
  ASSERT_EQ(error, 0);
  // The edge's own ends, in millimetres, in the edge's sense.
  const bool forward = std::fabs(s1[0]) < 1e-9;
  // A start at x = 0 means the edge runs from p to q, otherwise from q to p. Both ends are
  // compared, so a start somewhere between the corners fails either way.
  EXPECT_VEC_NEAR(s1, forward ? p : q, 1e-9);
  EXPECT_VEC_NEAR(e1, forward ? q : p, 1e-9);

  // The baseline has which_end 1 and dir_type 1. An end of 3 reverses the axis, dir_type 2
  // reverses it too, and both together give the baseline again, whereas an end of 2 changes
  // nothing.
  struct Case {
    int which_end;
    short dir_type;
    bool swapped;
  } cases[] = {{1, 2, true}, {3, 1, true}, {3, 2, false}, {2, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "which_end " << c.which_end << " dir_type " << c.dir_type);
    double s[3], e[3];
    calculate_edg_daxis_data(EdgeAxis(block.edge("top front"), c.which_end, c.dir_type), s, e, &error);
    ASSERT_EQ(error, 0);
    EXPECT_VEC_NEAR(s, c.swapped ? e1 : s1, 1e-9);
    EXPECT_VEC_NEAR(e, c.swapped ? s1 : e1, 1e-9);
  }

  double s[3], e[3];
  // A full circle is not a straight edge, hence 670301. The reference below was never bound to an
  // edge and gives 670305. The checks of edge axes use the same two codes.
  calculate_edg_daxis_data(EdgeAxis(cyl.edge("top circle"), 1, 1), s, e, &error);
  EXPECT_EQ(error, 670301);
  const EREF_edge_label_s_t nowhere = {nullptr, nullptr, 5, 5, 0};
  calculate_edg_daxis_data(EdgeAxis(EREF_create_eref(&nowhere), 1, 1), s, e, &error);
  EXPECT_EQ(error, 670305);
}

TEST_F(DatumAxisCalc, AxisOfACylinder) {
  // Off the origin and laid along +x, so that neither a default position nor a default direction
  // could give the expected points.
  const fixtures::Placement at{.origin = {10, 20, 30}, .axis = {1, 0, 0}, .ref = {0, 1, 0}};
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50, fixtures::kMillimetre, at));
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  // Indexed by dir_type - 1. The axis starts at the placement's origin and ends one unit along it,
  // from (10, 20, 30) to (11, 20, 30), and dir_type 2 swaps the two.
  const Segment want[2] = {{{10, 20, 30}, {11, 20, 30}}, {{11, 20, 30}, {10, 20, 30}}};
  for (short dir_type : {1, 2}) {
    SCOPED_TRACE(dir_type);
    double s[3], e[3];
    int error = -1;
    calculate_cyl_daxis_data(CylinderAxis(cyl.face("side"), dir_type), s, e, &error);
    ASSERT_EQ(error, 0);
    EXPECT_VEC_NEAR(s, want[dir_type - 1].start, 1e-9);
    EXPECT_VEC_NEAR(e, want[dir_type - 1].end, 1e-9);
  }
  double s[3], e[3];
  int error = -1;
  // A planar face has no axis to offer: 670306.
  calculate_cyl_daxis_data(CylinderAxis(block.face("top"), 1), s, e, &error);
  EXPECT_EQ(error, 670306);
}

TEST_F(DatumAxisCalc, WhereTwoPlanarFacesMeet) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The point (0, 10, 0) lies both on z = 0 and on y = 10, so it can serve as the origin of both
  // plane objects.
  const double at_y10[3] = {0, 10, 0}, xz_frame[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // normal -y
  // The expected direction is the cross product of the first normal with the second. For top and
  // right, (0, 0, 1) x (1, 0, 0) = (0, 1, 0). The start is where the common line crosses the
  // coordinate plane of the direction's largest component, which makes the result independent of
  // where the faces' own origins lie.
  struct Case {
    const char* what;
    OM_object_t* first;
    OM_object_t* second;
    short dir_type;
    Segment want;
  } cases[] = {
      // z = 40 and x = 100 meet along +y, cut by y = 0 (the direction is most along y).
      {"top and right", block.face("top"), block.face("right"), 1, {{100, 0, 40}, {100, 1, 40}}},
      {"reversed", block.face("top"), block.face("right"), 2, {{100, 1, 40}, {100, 0, 40}}},
      // The origin's plane z = 0 against y = 10 (normal -y): d = z x -y = +x, cut by x = 0.
      {"plane objects", PlaneObject(at_y10, identity), PlaneObject(at_y10, xz_frame), 1,
       {{0, 10, 0}, {1, 10, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double s[3], e[3];
    int error = -1;
    calculate_2pl_daxis_data(TwoFaceAxis(c.first, c.second, c.dir_type), s, e, &error);
    ASSERT_EQ(error, 0);
    EXPECT_VEC_NEAR(s, c.want.start, 1e-9);
    EXPECT_VEC_NEAR(e, c.want.end, 1e-9);
  }
  double s[3], e[3];
  int error = -1;
  // Top and bottom are parallel, so their normals have a zero cross product and there is no common
  // line: 670294.
  calculate_2pl_daxis_data(TwoFaceAxis(block.face("top"), block.face("bottom"), 1), s, e, &error);
  EXPECT_EQ(error, 670294);
}

// A plane containing the cylinder's axis cuts the side in two straight lines. Either may be
// returned and in either sense, hence the absolute values below. The loop swaps the references to
// show that the cylinder may come first or second.
TEST_F(DatumAxisCalc, WhereACylinderMeetsAPlane) {
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  const double origin[3] = {0, 0, 0};
  const double xz_frame[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // the plane y = 0
  OM_object_t* through_axis = PlaneObject(origin, xz_frame);
  for (bool plane_first : {true, false}) {
    SCOPED_TRACE(plane_first);
    double s[3], e[3];
    int error = -1;
    FEATURE_RECORD* record = plane_first ? TwoFaceAxis(through_axis, cyl.face("side"), 1)
                                         : TwoFaceAxis(cyl.face("side"), through_axis, 1);
    calculate_2pl_daxis_data(record, s, e, &error);
    ASSERT_EQ(error, 0);
    // One of the two lines x = +-20 of the side, from base to top.
    EXPECT_NEAR(std::fabs(s[0]), 20.0, 1e-6);
    // Equal x at both ends makes the line parallel to the cylinder's axis.
    EXPECT_NEAR(e[0], s[0], 1e-6);
    EXPECT_NEAR(s[1], 0.0, 1e-6);
    EXPECT_NEAR(e[1], 0.0, 1e-6);
    // The ends are those of the whole line on the side, 50 apart, not a start and a unit step as
    // with two planes. With the lower end at z = 0 this fixes the span from 0 to 50.
    EXPECT_NEAR(std::fabs(e[2] - s[2]), 50.0, 1e-6);
    EXPECT_NEAR(std::fmin(s[2], e[2]), 0.0, 1e-6);
  }
}

// Two different failures: 670292 when the surfaces do meet but in a curve that is not straight,
// 670842 when they do not meet.
TEST_F(DatumAxisCalc, CurvedIntersectionErrors) {
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  fixtures::Placement away;
  away.origin[0] = 500;
  auto far_block = fixtures::reference_body(fixtures::make_block(10, 10, 10, fixtures::kMillimetre, away));
  auto far_cyl = fixtures::reference_body(fixtures::make_cylinder(5, 10, fixtures::kMillimetre, away));
  // mid puts a plane at z = 25, half-way up the cylinder and square to its axis, so it cuts the
  // side in a circle.
  const double mid[3] = {0, 0, 25}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  struct Case {
    const char* what;
    OM_object_t* first;
    OM_object_t* second;
    int code;
  } cases[] = {
      {"a circle is no line", cyl.face("side"), PlaneObject(mid, identity), 670292},
      {"a plane beside the cylinder", cyl.face("side"), far_block.face("left"), 670842},
      {"two cylinders apart", cyl.face("side"), far_cyl.face("side"), 670842},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double s[3], e[3];
    int error = -1;
    calculate_2pl_daxis_data(TwoFaceAxis(c.first, c.second, 1), s, e, &error);
    EXPECT_EQ(error, c.code);
  }
}

// A null parent is raised as an exception carrying 674604 and does not come back through the error
// argument, so callers of calculate_int_2pl_data need a handler.
TEST_F(DatumAxisCalc, MissingParentsRaise) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  double s[3], e[3], d[3];
  int error = 0;
  try {
    calculate_int_2pl_data(block.face("top"), nullptr, s, e, d, 16, &error);
    // Without this line a call that returned normally would let the test pass.
    FAIL() << "no exception";
  } catch (const Vorn::Error::Exception& ex) {
    EXPECT_EQ(ex.askCode(), 674604);
  }
}

TEST_F(DatumAxisCalc, OnACurve) {
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  EXP_expression_t* percent = nullptr;
  ASSERT_EQ(EXP_create_system_exp(part, "30", &percent), 0);
  // Each call builds a new record on the same edge and the same expression, so the types are
  // evaluated at one common point of the circle and their results can be compared.
  auto axis = [&](short frenet_type) {
    Vorn::FRENET_DAXIS_XFORM_PARMS* m = nullptr;
    FEATURE_RECORD* record = Axis(&m, 2);  // dir_type is not read by this method
    OM_set_tag(m, Vorn::FRENET_DAXIS_XFORM_PARMS::grefAttId, OM_ask_object_tag(cyl.edge("top circle")));
    OM_set_pointer(m, Vorn::FRENET_DAXIS_XFORM_PARMS::curve_parameterAttId, percent);
    m->frenet_type = frenet_type;
    return record;
  };
  double p[3], e[3];
  int error = -1;
  DATUM_cal_frenet_daxis_data(axis(1), p, e, &error);
  ASSERT_EQ(error, 0);
  // On the top circle, in millimetres, one unit along its tangent.
  EXPECT_NEAR(std::hypot(p[0], p[1]), 20.0, 1e-9);
  EXPECT_NEAR(p[2], 50.0, 1e-9);
  // The end lies one unit from the point, so the difference is itself the unit tangent. N and B
  // are derived from it, and the test need not know which way the circle runs.
  const double t[3] = {e[0] - p[0], e[1] - p[1], e[2] - p[2]};
  EXPECT_NEAR(fixtures::dot(t, t), 1.0, 1e-12);
  EXPECT_NEAR(t[2], 0.0, 1e-12);
  EXPECT_NEAR(t[0] * p[0] + t[1] * p[1], 0.0, 1e-9);
  // The principal normal points to the circle's centre (0, 0, 50), so dividing the x and y offsets
  // by the radius 20 gives a unit vector with no z part.
  const double n[3] = {-p[0] / 20, -p[1] / 20, 0};
  const double b[3] = {t[1] * n[2] - t[2] * n[1], t[2] * n[0] - t[0] * n[2], t[0] * n[1] - t[1] * n[0]};
  // Types 1 to 3 are T, N and B, and 4 to 6 are the same directions reversed. Type 5, for example,
  // has index (5 - 1) % 3 = 1 and sign -1, so it runs along -N.
  const double* frame[3] = {t, n, b};
  for (short type = 2; type <= 6; ++type) {
    SCOPED_TRACE(type);
    double s2[3], e2[3];
    DATUM_cal_frenet_daxis_data(axis(type), s2, e2, &error);
    ASSERT_EQ(error, 0);
    EXPECT_VEC_NEAR(s2, p, 1e-9);
    const double sign = type > 3 ? -1.0 : 1.0;
    const double* d = frame[(type - 1) % 3];
    const double want[3] = {p[0] + sign * d[0], p[1] + sign * d[1], p[2] + sign * d[2]};
    EXPECT_VEC_NEAR(e2, want, 1e-9);
  }
  // p is compared again for type 7 below, so this failing call must leave that point as it was.
  DATUM_cal_frenet_daxis_data(axis(9), p, e, &error);
  EXPECT_EQ(error, 670843);

  // Type 7: towards a datum axis on the cylinder's axis, i.e. along N.
  const double a0[3] = {0, 0, 0}, a1[3] = {0, 0, 10};
  Vorn::EDGE_REFERENCE* axis_ref = fixtures::datum_axis_reference(Vorn::DATUM_AXIS_PARMS::ThisClassId, a0, a1);
  FEATURE_RECORD* towards = axis(7);
  // The lambda hands back just the record, so the method is reached by walking the links that Axis
  // made.
  auto* m = static_cast<Vorn::FRENET_DAXIS_XFORM_PARMS*>(
      static_cast<Vorn::TRANSFORM*>(static_cast<Vorn::DATUM_AXIS_PARMS*>(FREC_ask_parms(towards))->transform_tag)
          ->parms);
  OM_set_tag(m, Vorn::FRENET_DAXIS_XFORM_PARMS::line_faceAttId, OM_ask_object_tag(axis_ref));
  double s7[3], e7[3];
  DATUM_cal_frenet_daxis_data(towards, s7, e7, &error);
  ASSERT_EQ(error, 0);
  EXPECT_VEC_NEAR(s7, p, 1e-9);
  // The nearest way from p to the cylinder's axis is along N, so the end lies at radius 19 and
  // still at z = 50.
  const double inwards[3] = {p[0] + n[0], p[1] + n[1], p[2] + n[2]};
  EXPECT_VEC_NEAR(e7, inwards, 1e-9);
}

TEST_F(DatumAxisCalc, AlongAPlaneFrame) {
  // A plane at (10, 20, 30) whose frame is X = +y, Y = +z, Z = +x.
  const double origin[3] = {10, 20, 30};
  const double frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  Vorn::FACE_REFERENCE* fref = FREF_create_dplane_fref(fixtures::datum_plane_record(
      Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", origin, frame, {.in_history = false}));
  ASSERT_NE(fref, nullptr);

  OM_object_t* method = nullptr;
  // This calculator takes the transform itself, so no record is made and no dir_type applies. The
  // sense comes from which_axis alone.
  OM_object_t* transform = Transform(Vorn::COORD_DAXIS_XFORM_PARMS::ThisClassId, &method);
  OM_set_pointer(method, Vorn::COORD_DAXIS_XFORM_PARMS::XY_dplaneAttId, fref);
  auto* m = static_cast<Vorn::COORD_DAXIS_XFORM_PARMS*>(method);

  // Values 1 to 3 are expected along +x, +y and +z, which in this plane's frame are its Z, X and
  // Y, and 4 to 6 are their opposites. With which_axis 5 the axis runs from (10, 20, 30) to (10,
  // 19, 30).
  const double dirs[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  for (int which = 1; which <= 6; ++which) {
    SCOPED_TRACE(which);
    m->which_axis = which;
    double start[3], end[3];
    int error = -1;
    calculate_coord_daxis_data(transform, start, end, &error);
    ASSERT_EQ(error, 0);
    EXPECT_VEC_NEAR(start, origin, 1e-9);
    const double want_end[3] = {origin[0] + dirs[which - 1][0], origin[1] + dirs[which - 1][1],
                                origin[2] + dirs[which - 1][2]};
    EXPECT_VEC_NEAR(end, want_end, 1e-9);
  }

  double start[3], end[3];
  int error = 0;
  // The values just outside the range 1 to 6.
  for (int bad : {0, 7}) {
    m->which_axis = bad;
    calculate_coord_daxis_data(transform, start, end, &error);
    EXPECT_EQ(error, 670841);
  }
  // The loop left 7 here. A valid value is put back so that the missing plane is the one thing
  // wrong, and 670840 cannot be masked by 670841.
  m->which_axis = 1;
  OM_set_pointer(method, Vorn::COORD_DAXIS_XFORM_PARMS::XY_dplaneAttId, nullptr);
  calculate_coord_daxis_data(transform, start, end, &error);
  EXPECT_EQ(error, 670840);
}

}  // namespace
