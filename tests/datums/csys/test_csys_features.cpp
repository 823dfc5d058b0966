// Datum coordinate system features: making them with and without their
// seven components, editing, display scale, the information listing, the
// component queries and the parameters' indices and link state.

#include <string>

#include "csys_fixture.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/so.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "scribe/interfaces.h"
#include "toolbox/toolbox.h"
#include "vorn/ABS_DPLANE_PARMS.h"

using namespace csys_tests;
using Vorn::FEATURE_RECORD;

namespace {

const double kAlongZ[3] = {0, 0, 1};

TEST_F(CsysPart, MatrixFeatureHasSevenComponentsOnTheFrame) {
  FEATURE_RECORD* record = Fixed();
  Vorn::DATUM_CSYS_PARMS* p = Parms(record);
  EXPECT_STREQ(FREC_ask_type(record), "DATUM_CSYS");
  EXPECT_TRUE(DATUM_CSYS_is_csys_frec(record));
  EXPECT_TRUE(CSYSTEM_ask_datum_csys_flag(p->csys));
  const double origin[3] = {10, 20, 30}, x[3] = {0, 1, 0}, y[3] = {-1, 0, 0};
  double at[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(p->origin, at), 0);
  EXPECT_VEC_NEAR(at, origin, 1e-9);
  // Planes XY, YZ, ZX have normals Z, X, Y; axes X, Y, Z carry indices 1 to 3.
  ExpectPlane(p->plane[0], origin, kAlongZ);
  ExpectPlane(p->plane[1], origin, x);
  ExpectPlane(p->plane[2], origin, y);
  const double* axes[3] = {x, y, kAlongZ};
  for (int i = 0; i < 3; ++i) {
    ExpectAxis(p->axis[i], origin, axes[i]);
    int index = 0;
    DAXIS_ask_axis_index(p->axis[i], &index);
    EXPECT_EQ(index, i + 1);
    EXPECT_TRUE(DPLANE_is_datum_csys_plane(p->plane[i]));
    EXPECT_TRUE(DAXIS_is_datum_csys_axis(p->axis[i]));
    // Each component is bound to a datum reference of this record.
    Vorn::FACE_REFERENCE* fref = DATUM_CSYS_ask_fref_of_dplane(p->plane[i]);
    ASSERT_NE(fref, nullptr);
    EXPECT_EQ(FREF_ask_frec_of_fref(fref), record);
    EXPECT_EQ(ASSO_ask_wb_eid_of_fref(fref), p->plane[i]);
    Vorn::EDGE_REFERENCE* eref = DATUM_CSYS_ask_eref_of_daxis(p->axis[i]);
    ASSERT_NE(eref, nullptr);
    EXPECT_EQ(ASSO_ask_wb_eid_of_eref(eref), p->axis[i]);
  }
  tag_t components[7] = {0};
  DATUM_CSYS__ask_feature_components(record, components);
  for (tag_t c : components) EXPECT_EQ(DATUM_CSYS_ask_feature_of_component(c), record);
  char* name = nullptr;
  ASSERT_EQ(FMI_invoke_ask_name(record, &name), 0);
  EXPECT_STREQ(name, "DATUM_CSYS");
  SM_free(name);
}

// Collections standing in for the automation classes: each answers its code,
// and the xform collection makes a real xform when its code is 0.
class FailingXforms final : public Vorn::JAM::XformCollection_Interface {
 public:
  explicit FailingXforms(int code) : code_(code) {}
  unsigned Signature() const override { return 1; }
  int CreateXform(tag_t part, const double origin[3], const double matrix[9], int option, double scale,
                  tag_t* xform) override {
    if (code_ != 0) return code_;
    made = XFORM_create_doubles(part, option, origin, matrix, matrix + 3, scale);
    *xform = made;
    return 0;
  }
  tag_t made = NULL_TAG;

 private:
  int code_;
};

class FailingSystems final : public Vorn::JAM::CoordinateSystemCollection_Interface {
 public:
  unsigned Signature() const override { return 1; }
  int CreateCoordinateSystem(tag_t, tag_t, int, tag_t*) override { return 4242; }
};

// The matrix feature is made through the automation collections: their codes
// come back, with nothing made left behind and the update lock as it was.
TEST_F(CsysPart, MatrixFeatureAnswersTheCodesOfTheCollections) {
  const logical locked = UPDATE_lock(false);
  UPDATE_lock(locked);
  {
    FailingXforms xforms(4141);
    const Vorn::JAM::ClassInitializer registered("XformCollection", &xforms, &xforms);
    FEATURE_RECORD* record = reinterpret_cast<FEATURE_RECORD*>(1);
    EXPECT_EQ(DatumCsysCreateFrecFromMatrix(part, kTurned, 1.0, 1.0, &record), 4141);
    EXPECT_EQ(record, nullptr);
  }
  {
    FailingXforms xforms(0);
    FailingSystems systems;
    const Vorn::JAM::ClassInitializer x("XformCollection", &xforms, &xforms);
    const Vorn::JAM::ClassInitializer c("CoordinateSystemCollection", &systems, &systems);
    FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(DatumCsysCreateFrecFromMatrix(part, kTurned, 1.0, 1.0, &record), 4242);
    EXPECT_EQ(record, nullptr);
    ASSERT_NE(xforms.made, 0u);
    EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(xforms.made));
  }
  EXPECT_EQ(UPDATE_lock(locked), locked);
  // A frame the library's own collection refuses gives its code.
  const double flat[12] = {1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0};
  FEATURE_RECORD* record = nullptr;
  EXPECT_EQ(DatumCsysCreateFrecFromMatrix(part, flat, 1.0, 1.0, &record), SHAPES_ERR_degenerate);
  EXPECT_EQ(record, nullptr);
  // With the stand-ins gone the library's collections answer again.
  EXPECT_NE(Fixed(), nullptr);
}

TEST_F(CsysPart, ComponentConstructionChecksTheSystemAndTheScale) {
  FEATURE_RECORD* record = OnPlanes(false);
  Vorn::DATUM_CSYS_PARMS* p = Parms(record);
  // Without components only the system is stored.
  EXPECT_NE(p->csys, 0u);
  EXPECT_EQ(p->origin, 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p->plane[i] | p->axis[i], 0u);
  struct Row {
    tag_t csys;
    double scale;
    int code;
  };
  const Row rows[] = {{p->csys, 0.0, 0},
                      {p->csys, -1e-11, 0},
                      {p->csys, -1e-9, DATUM_CSYS_ERR_bad_scale},
                      {0, 1.0, DATUM_CSYS_ERR_no_csys}};
  for (const Row& row : rows) {
    FEATURE_RECORD* scratch = nullptr;
    ASSERT_EQ(CM_create_frec(Vorn::DATUM_CSYS_PARMS::ThisClassId, &scratch), 0);
    EXPECT_EQ(raised_code([&] { DATUM_CSYS__create_feature_components(row.csys, false, false, true, row.scale,
                                                                      false, scratch); }),
              row.code)
        << row.scale;
  }
}

TEST_F(CsysPart, EditingWithPlainOrOwnSystemsKeepsThePlacement) {
  FEATURE_RECORD* record = OnPlanes();
  Vorn::DATUM_CSYS_PARMS* p = Parms(record);
  const tag_t own = p->csys;
  double before[3];
  ES_ask_coordinates_of_point(p->origin, before);

  // A plain system does not redefine the feature: it goes to sleep and is deleted.
  const double at[3] = {5, 5, 5}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t plain = CSYSTEM_create_doubles(part, 0, at, frame);
  ASSERT_NE(plain, 0u);
  EXPECT_EQ(DATUM_CSYS_edit_feature(plain, 0, false, 3.0, record), 0);
  EXPECT_TRUE(RM_ask_sleep_state(plain));
  EXPECT_EQ(p->csys, own);
  double after[3];
  ES_ask_coordinates_of_point(p->origin, after);
  EXPECT_VEC_NEAR(after, before, 1e-9);

  // The feature's own system changes nothing but the scaling.
  EXPECT_EQ(DATUM_CSYS_edit_feature(own, 0, true, 2.5, record), 0);
  EXPECT_TRUE(p->scaling_on);
  EXPECT_DOUBLE_EQ(DATUM_CSYS_ask_display_scale_factor(record), 2.5);
  EXPECT_DOUBLE_EQ(DPLANE_ask_display_scale_factor(p->plane[1]), 2.5);
}

TEST_F(CsysPart, DisplayScaleBelowTheToleranceIsIgnored) {
  FEATURE_RECORD* record = Fixed();
  Vorn::DATUM_CSYS_PARMS* p = Parms(record);
  OM_set_logical(p, Vorn::DATUM_CSYS_PARMS::scaling_onAttId, false);
  DATUM_CSYS_set_display_scale_factor(record, 1e-10);
  EXPECT_DOUBLE_EQ(DATUM_CSYS_ask_display_scale_factor(record), 1.0);
  DATUM_CSYS_set_display_scale_factor(record, 2.0);
  EXPECT_DOUBLE_EQ(DATUM_CSYS_ask_display_scale_factor(record), 2.0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(DAXIS_ask_scaling_with_zoom(p->axis[i]));
    EXPECT_DOUBLE_EQ(DAXIS_ask_display_scale_factor(p->axis[i]), 2.0);
  }
}

TEST_F(CsysPart, InformationListingOfAComponent) {
  FEATURE_RECORD* record = Fixed();
  TBX_TEST_reset();
  EXPECT_EQ(DATUM_CSYS_output_info(Parms(record)->axis[0]), 1);
  const std::vector<std::string>& lines = TBX_TEST_ask_listing();
  ASSERT_GE(lines.size(), 10u);
  EXPECT_NE(lines[1].find("(10.000000, 20.000000, 30.000000)"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("X-axis Direction (X,Y,Z) = (0.000000, 1.000000, 0.000000)"), std::string::npos);

  // A feature without a coordinate system writes nothing.
  Vorn::DATUM_CSYS_PARMS* p = Parms(record);
  const tag_t axis = p->axis[0], csys = p->csys;
  OM_set_tag(p, Vorn::DATUM_CSYS_PARMS::csysAttId, 0);
  TBX_TEST_reset();
  EXPECT_EQ(DATUM_CSYS_output_info(axis), 1);
  EXPECT_TRUE(TBX_TEST_ask_listing().empty());
  OM_set_tag(p, Vorn::DATUM_CSYS_PARMS::csysAttId, csys);
}

TEST_F(CsysPart, AxisDisplaySegmentFollowsTheScaleAndUnits) {
  FEATURE_RECORD* record = Fixed();
  Vorn::DATUM_CSYS_PARMS* p = Parms(record);
  double start[3], end[3];
  DATUM_CSYS_ask_end_points_of_axis(p->axis[2], start, end);
  const double origin[3] = {10, 20, 30}, tip[3] = {10, 20, 30 + 0.9 * 25.4};
  EXPECT_VEC_NEAR(start, origin, 1e-9);
  EXPECT_VEC_NEAR(end, tip, 1e-9);
}

TEST_F(CsysPart, FixedAndMoveableFeatures) {
  FEATURE_RECORD* fixed = Fixed();
  EXPECT_TRUE(DATUM_CSYS_is_fixed_csys_frec(fixed));
  EXPECT_EQ(DATUM_CSYS_is_moveable(fixed), 1);
  OM_set_logical(Parms(fixed), Vorn::DATUM_CSYS_PARMS::linked_csysAttId, true);
  EXPECT_FALSE(DATUM_CSYS_is_fixed_csys_frec(fixed));
  EXPECT_EQ(DATUM_CSYS_is_moveable(fixed), 0);
  EXPECT_TRUE(DATUM_CSYS_is_datum_csys_defined(reinterpret_cast<Vorn::CM_part*>(TAG_ask_pointer_of_tag(part))));
}

// The queries of a datum coordinate system answer false, 0 or null for
// records of other families, moveability included, and tell features with
// components from those without.
TEST_F(CsysPart, QueriesOfOtherFamiliesAndOfFeaturesWithoutComponents) {
  auto* cm_part = reinterpret_cast<Vorn::CM_part*>(TAG_ask_pointer_of_tag(part));
  OnPlanes(false);
  EXPECT_TRUE(DATUM_CSYS_is_datum_csys_defined(cm_part));
  EXPECT_FALSE(DATUM_CSYS_is_datum_csys_defined_components(cm_part));
  FEATURE_RECORD* full = Fixed();
  EXPECT_TRUE(DATUM_CSYS_is_datum_csys_defined_components(cm_part));
  EXPECT_EQ(DATUM_CSYS_ask_csys_tag_of_datum_csys(full), Parms(full)->csys);
  EXPECT_FALSE(DATUM_CSYS_is_linked(full));
  OM_set_logical(Parms(full), Vorn::DATUM_CSYS_PARMS::linked_csysAttId, true);
  EXPECT_TRUE(DATUM_CSYS_is_linked(full));
  // Linked without a source transform: not pilo.
  EXPECT_FALSE(DATUM_CSYS_is_pilo(full));

  const double origin[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  FEATURE_RECORD* plane = fixtures::datum_plane_record(Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE",
                                                       origin, frame);
  for (FEATURE_RECORD* other : {plane, static_cast<FEATURE_RECORD*>(nullptr)}) {
    SCOPED_TRACE(other ? "datum plane feature" : "no record");
    EXPECT_FALSE(DATUM_CSYS_is_csys_frec(other));
    EXPECT_EQ(DATUM_CSYS_ask_csys_tag_of_datum_csys(other), 0u);
    EXPECT_FALSE(DATUM_CSYS_is_linked(other));
    EXPECT_FALSE(DATUM_CSYS_is_pilo(other));
    EXPECT_FALSE(DATUM_CSYS_is_fixed_csys_frec(other));
    EXPECT_EQ(DATUM_CSYS_is_moveable(other), 0);
  }
  EXPECT_EQ(DATUM_CSYS_ask_feature_of_component(FREC_ask_body_eid_p(plane)), nullptr);
  EXPECT_EQ(DATUM_CSYS_ask_fref_of_dplane(FREC_ask_body_eid_p(plane)), nullptr);
}

TEST_F(CsysPart, ComponentIndicesAndLinkState) {
  FEATURE_RECORD* record = Fixed();
  Vorn::DATUM_CSYS_PARMS* p = Parms(record);
  EXPECT_EQ(p->ask_index_of_datum_axis(p->axis[2]), 2);
  EXPECT_EQ(p->ask_index_of_datum_axis(p->plane[0]), 0);  // no axis: as X
  EXPECT_EQ(p->GetAxis(1), p->axis[1]);
  EXPECT_EQ(raised_code([&] { p->GetAxis(3); }), DATUM_CSYS_ERR_index_too_large);
  EXPECT_EQ(raised_code([&] { p->GetAxis(-1); }), DATUM_CSYS_ERR_negative_index);
  // An unlinked smart system is never dumb; update states keep one bit.
  EXPECT_FALSE(p->is_extract_dumb());
  p->set_link_update_state(1);
  p->set_link_update_state(2);
  EXPECT_EQ(p->get_link_update_state(), 2);
}

}  // namespace
