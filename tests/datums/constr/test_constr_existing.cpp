// Constraint-based datum parameters made from older datum parameters: the
// class table, its transform parameters, fixed datums and classes without a
// conversion.

#include <gtest/gtest.h>

#include "datums/datum_constr.h"
#include "document/es.h"
#include "document/exp.h"
#include "featurebase/feature_record.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "shapes/dirr.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

namespace {

using Vorn::OM::ClassRegistrant;

class ExistingDatums : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    ASSERT_EQ(pxsfac_set_part_units(0), 0);
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  }
  void TearDown() override {
    for (auto it = made.rbegin(); it != made.rend(); ++it) OM_delete_object(*it);
    MillimetrePart::TearDown();
  }

  OM_object_t* Make(const char* cls) {
    OM_object_t* o = OM_create_object(OM_ask_class_id_of_name(cls));
    EXPECT_NE(o, nullptr) << cls;
    made.push_back(o);
    return o;
  }
  static Vorn::OM::AttributeId Att(OM_object_t* o, const char* name) {
    return ClassRegistrant::Name2AttributeId(OM_ask_object_class(o), name, true);
  }
  // An older datum whose transform holds parameters of the transform class.
  OM_object_t* Older(const char* cls, const char* transform_parms, OM_object_t** parms) {
    OM_object_t* older = Make(cls);
    OM_object_t* transform = Make("Vorn::TRANSFORM");
    *parms = OM_create_object(OM_ask_class_id_of_name(transform_parms));
    OM_set_pointer(transform, Att(transform, "parms"), *parms);
    OM_set_pointer(older, Att(older, "transform_tag"), transform);
    return older;
  }
  CONSTR_MNGMT_data_t Convert(OM_object_t* older, bool plane = true) {
    Vorn::DATUM_PARMS* p = nullptr;
    if (plane)
      p = Vorn::DPLANE_CONSTR_PARMSFactory::from_existing_datum(older);
    else
      p = Vorn::DAXIS_CONSTR_PARMSFactory::from_existing_datum(older);
    made.push_back(p);
    CONSTR_MNGMT_data_t data;
    DATUM_CONSTR_get_constraint_data(p, &data, false);
    return data;
  }
  static tag_t Tag(const OM_object_t* o) { return OM_ask_object_tag(o); }
  OM_object_t* Face(const char* name) { return block.face(name); }
  OM_object_t* Edge(const char* name) { return block.edge(name); }

  fixtures::ReferencedBody block;
  std::vector<OM_object_t*> made;
};

TEST_F(ExistingDatums, MethodDatumsBecomeConstraints) {
  // A plane tangent to two faces, the third of its four choices.
  OM_object_t* xform = nullptr;
  OM_object_t* tangent = Older("Vorn::TAN_TAN_DPLANE_PARMS", "Vorn::TAN_TAN_DPLANE_XFORM_PARMS", &xform);
  OM_set_pointer(xform, Att(xform, "face_ref1"), Face("top"));
  OM_set_pointer(xform, Att(xform, "face_ref2"), Face("front"));
  OM_set_int(xform, Att(xform, "which_plane"), 3);
  OM_set_short(tangent, Vorn::DATUM_PARMS::dir_typeAttId, 2);
  CONSTR_MNGMT_data_t d = Convert(tangent);
  ASSERT_EQ(d.num_geom, 2);
  EXPECT_TRUE(d.flip);
  EXPECT_EQ(d.cst_data[0].geom_tag, Tag(Face("top")));
  EXPECT_EQ(d.cst_data[1].geom_tag, Tag(Face("front")));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(d.cst_data[i].cst_type, CONSTR_MNGMT_CONSTR_TANGENT);
  EXPECT_EQ(d.cst_data[0].cst_attribute, 1);
  EXPECT_EQ(d.cst_data[1].cst_attribute, 0);

  // An offset plane through the datum plane parameters' own transform: the offset's expression goes along.
  OM_object_t* offset = Older("Vorn::DATUM_PLANE_PARMS", "Vorn::OFFSET_PLANE_XFORM_PARMS", &xform);
  Vorn::EXP_expression* exp = Exp("12");
  OM_set_pointer(xform, Att(xform, "face_ref"), Face("top"));
  OM_set_pointer(xform, Att(xform, "offset"), exp);
  d = Convert(offset);
  ASSERT_EQ(d.num_geom, 1);
  EXPECT_EQ(d.cst_data[0].cst_type, CONSTR_MNGMT_CONSTR_DISTANCE);
  EXPECT_EQ(d.cst_data[0].exp_tag, Tag(exp));
  EXPECT_NEAR(d.cst_data[0].cst_value, 12, 1e-12);
  EXPECT_STREQ(EXP_ask_exp_str_of_exp(exp), "12");

  // A plane at a point of an edge parallel to a face keeps the point choice.
  OM_object_t* parallel = Older("Vorn::PRL_PNT_DPLANE_FTR_PARMS", "Vorn::PRL_PNT_DPLANE_XFORM_PARMS", &xform);
  OM_set_pointer(xform, Att(xform, "edge"), Edge("top front"));
  OM_set_int(xform, Att(xform, "what_point"), 2);
  OM_set_pointer(xform, Att(xform, "parallel_plane"), Face("bottom"));
  d = Convert(parallel);
  ASSERT_EQ(d.num_geom, 2);
  EXPECT_EQ(d.cst_data[0].cst_type, CONSTR_MNGMT_CONSTR_COINCIDENT);
  EXPECT_EQ(d.cst_data[0].cst_attribute, 2);
  EXPECT_EQ(d.cst_data[1].cst_type, CONSTR_MNGMT_CONSTR_PARALLEL);

  // An axis on a curve without a line or face: one constraint only.
  OM_object_t* frenet = Older("Vorn::DATUM_AXIS_PARMS", "Vorn::FRENET_DAXIS_XFORM_PARMS", &xform);
  OM_set_tag(xform, Att(xform, "gref"), Tag(Edge("top front")));
  OM_set_short(xform, Att(xform, "frenet_type"), 3);
  d = Convert(frenet, false);
  ASSERT_EQ(d.num_geom, 1);
  EXPECT_EQ(d.cst_data[0].cst_type, CONSTR_MNGMT_CONSTR_FRENET);
  EXPECT_EQ(d.cst_data[0].cst_attribute, 3);
}

TEST_F(ExistingDatums, FixedDatumsAndClassesWithoutConversion) {
  // A fixed plane: a point at its origin and a direction along its normal.
  OM_object_t* fixed = Make("Vorn::ABS_DPLANE_PARMS");
  const double at[3] = {1, 2, 3}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  for (int i = 0; i < 3; ++i) OM_set_real_elem(fixed, Att(fixed, "point"), i, at[i]);
  for (int i = 0; i < 9; ++i) OM_set_real_elem(fixed, Att(fixed, "matrix"), i, frame[i]);
  CONSTR_MNGMT_data_t d = Convert(fixed);
  ASSERT_EQ(d.num_geom, 2);
  EXPECT_EQ(d.cst_data[0].cst_type, CONSTR_MNGMT_CONSTR_COINCIDENT);
  EXPECT_EQ(d.cst_data[1].cst_type, CONSTR_MNGMT_CONSTR_PERPENDICULAR);
  double p[3], v[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(d.cst_data[0].geom_tag, p), 0);
  EXPECT_VEC_NEAR(p, at, 1e-9);
  ASSERT_EQ(DIRR_ask_direction(d.cst_data[1].geom_tag, v), 0);
  EXPECT_VEC_NEAR(v, frame + 6, 1e-9);

  // A fixed axis, and a method datum whose transform has no conversion: no constraints.
  EXPECT_EQ(Convert(Make("Vorn::ABS_DAXIS_PARMS"), false).num_geom, 0);
  OM_object_t* xform = nullptr;
  EXPECT_EQ(Convert(Older("Vorn::DATUM_AXIS_PARMS", "Vorn::OFFSET_PLANE_XFORM_PARMS", &xform), false).num_geom, 0);
  // Constraint-based parameters are no older datum: nothing is read from them.
  EXPECT_EQ(Convert(Make("Vorn::DPLANE_CONSTR_PARMS")).num_geom, 0);
  EXPECT_EQ(Convert(nullptr).num_geom, 0);
}

}  // namespace
