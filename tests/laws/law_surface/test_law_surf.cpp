// The law surface's working record and its stored parameters.

#include <cmath>
#include <cstring>
#include <string>

#include "document/es.h"
#include "document/es_copy.h"
#include "document/exp.h"
#include "document/rm.h"
#include "featurebase/edge_labels.h"
#include "featurebase/feature_record.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "fixtures/kernel_fixtures.h"
#include "laws/definitions/law_fixture.h"
#include "laws/law_surf_methods.h"
#include "vorn/LAW_SURF_PARMS.h"
#include "vxengine/vx.h"

namespace law_tests {
namespace {

using Vorn::LAW_SURF_PARMS;

// Drives the working record of a law surface through its stored parameters and back, and checks
// the refusals, links and topology helpers around it. A test fills the shared surf record, often
// with ByFunction, and LAW_SURF_populate_parms writes it to the parameters kept in surf.parms. The
// first successful write makes them, and later writes change the same object. TearDown releases
// the record and any parameters left in it, so a test that deletes them itself must also set
// surf.parms to null.
class LawSurf : public LawPart {
 protected:
  void SetUp() override {
    LawPart::SetUp();
    // The count taken here marks where this test's kernel bodies begin, and TearDown passes it on
    // to delete them.
    first_body = fixtures::kernel_bodies_made();
    LAW_SURF_init_data(&surf);
  }
  void TearDown() override {
    // The record's data goes first and its parameters after that; surf.parms is still read once
    // the data has been freed.
    LAW_SURF_free_data(&surf);
    if (surf.parms) LAW_SURF_delete(nullptr, surf.parms);
    fixtures::delete_kernel_bodies(first_body);
    LawPart::TearDown();
  }

  tag_t Point(double x, double y, double z) {
    const double p[3] = {x, y, z};
    tag_t t = 0;
    EXPECT_EQ(ES_create_point(p, &t), 0);
    return t;
  }
  // The section of the record as one string of the kernel curve.
  void Region(int curve) {
    // The section is set up for a single string with a single curve. Whether the region is closed
    // depends on the curve alone: Circle gives a closed one, Line an open one.
    CMP_RT_init(&surf.section, 1);
    surf.section.items[0].num_entities = 1;
    surf.section.items[0].entities = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    surf.section.items[0].entities[0] = static_cast<tag_t>(curve);
  }
  // A by-function record: closed region, point centre, height text.
  void ByFunction(const char* height) {
    Region(Circle(20));
    surf.type = 0;
    surf.reference_point = Point(0, 0, 0);
    surf.deformation_direction = Point(0, 0, 1);
    surf.height = height;
  }
  tag_t SolidEntity(int body) {
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(body), 0, &e), 0);
    return e;
  }

  size_t first_body = 0;
  LAW_SURF_s surf;
};

TEST_F(LawSurf, InitialValuesAndReadingNullParametersKeepsThem) {
  EXPECT_EQ(surf.state, 1);
  EXPECT_EQ(surf.height, "1.0");
  EXPECT_DOUBLE_EQ(surf.shape_control, 0.5);
  EXPECT_EQ(surf.algorithm_version, 7);
  // The section starts out pointing at storage inside the record itself, so a plain copy of the
  // struct would still point into the original.
  EXPECT_EQ(surf.section.items, &surf.section.storage);
  surf.shape_control = 0.25;
  // Null parameters are no error: the call returns 0, and the state stays 1 instead of going to 2
  // as it does after a real read.
  EXPECT_EQ(LAW_SURF_read_parms(false, nullptr, nullptr, &surf), 0);
  EXPECT_EQ(surf.state, 1);
  EXPECT_DOUBLE_EQ(surf.shape_control, 0.25);
}

TEST_F(LawSurf, ByFunctionRoundTripWithLawAndHeight) {
  ByFunction("12.5");
  surf.shape_control = 0.3;
  surf.transition_type = 2;
  // A version of 0 means that none was chosen, and the write stores 7 in its place.
  surf.algorithm_version = 0;
  const double v[4] = {2, 0, 0, 0};
  int error = -1;
  Vorn::MODL_law* law = MODL_law_mk_smp_pm(1, nullptr, v, &error);
  ASSERT_EQ(error, 0);
  surf.law = static_cast<MODL_law_t_data*>(SM_calloc(1, sizeof(MODL_law_t_data)));
  // The transient law is filled from the law object, which can then be freed at once; the record
  // carries on with its own data.
  MODL_law_pm_2_td(law, surf.law);
  MODL_law_pm_free(law);

  ASSERT_EQ(LAW_SURF_populate_parms(&surf), 0);
  LAW_SURF_PARMS* p = surf.parms;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->algorithm_version, 7);
  EXPECT_NE(p->region, nullptr);
  EXPECT_NE(p->law, nullptr);
  EXPECT_EQ(p->reference_point, surf.reference_point);

  LAW_SURF_s back;
  LAW_SURF_init_data(&back);
  ASSERT_EQ(LAW_SURF_read_parms(false, nullptr, p, &back), 0);
  EXPECT_EQ(back.state, 2);
  EXPECT_EQ(back.height, "12.5");
  EXPECT_DOUBLE_EQ(back.shape_control, 0.3);
  EXPECT_EQ(back.transition_type, 2);
  EXPECT_EQ(back.section.items[0].num_entities, 1);
  ASSERT_NE(back.law, nullptr);
  EXPECT_EQ(back.law->type, 1);
  EXPECT_DOUBLE_EQ(back.law->values[0], 2.0);
  LAW_SURF_free_data(&back);
  EXPECT_EQ(back.law, nullptr);

  // Writing again with another height edits the expression in place.
  Vorn::OM::Object* height = p->height;
  surf.height = "4";
  ASSERT_EQ(LAW_SURF_populate_parms(&surf), 0);
  // The same pointer shows that the expression was given new text and not replaced, so whatever
  // refers to it stays valid.
  EXPECT_EQ(p->height, height);

  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = -1;
  EXPECT_EQ(LAW_SURF_expressions(p, &exps, &names, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(exps[0], static_cast<Vorn::EXP_expression*>(height));
  EXPECT_STREQ(names[0], "Height");
  // The name and both arrays belong to the caller. The expression itself belongs to the parameters
  // and is not freed.
  SM_free(names[0]);
  SM_free(names);
  SM_free(exps);
}

TEST_F(LawSurf, HeightLimitsByType) {
  struct Case {
    int type;
    const char* height;
    int code;
  } cases[] = {
      {0, "0", LAW_SURF_ERR_height},    {0, "-1e-11", LAW_SURF_ERR_height}, {0, "-3", 0},
      {3, "0", 0},                      {3, "-1e-11", 0},                   {3, "-1e-9", LAW_SURF_ERR_height},
      {3, "1 +", EXP_ERR_syntax},
  };
  ByFunction("1");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " height " + c.height);
    surf.type = c.type;
    surf.height = c.height;
    EXPECT_EQ(LAW_SURF_populate_parms(&surf), c.code);
    if (c.code != 0) {
      // A refused write makes no parameters.
      EXPECT_EQ(surf.parms, nullptr);
    } else {
      ASSERT_NE(surf.parms, nullptr);
      EXPECT_EQ(surf.parms->type, c.type);
      LAW_SURF_delete(nullptr, surf.parms);
      // The pointer is cleared so that the next case makes new parameters instead of writing to
      // deleted ones, and so that TearDown does not delete them again.
      surf.parms = nullptr;
    }
  }
}

TEST_F(LawSurf, RegionFaults) {
  const double a[3] = {0, 0, 0}, b[3] = {30, 0, 0};
  surf.reference_point = Point(0, 0, 0);
  surf.height = "2";
  // An open region.
  Region(Line(a, b));
  // The write tells an open region from a missing one by separate codes. The read further down
  // reports the open region with the code that the write uses for a missing one.
  EXPECT_EQ(LAW_SURF_populate_parms(&surf), LAW_SURF_ERR_bad_region);
  // No curves at all.
  CMP_RT_free(&surf.section);
  EXPECT_EQ(LAW_SURF_populate_parms(&surf), LAW_SURF_ERR_region);
  EXPECT_EQ(surf.parms, nullptr);

  // Stored parameters whose region is open fail to read and free the record's data.
  ByFunction("2");
  ASSERT_EQ(LAW_SURF_populate_parms(&surf), 0);
  LAW_SURF_PARMS* p = surf.parms;
  auto* closed = static_cast<Vorn::CM_profile*>(p->region);
  // The reference is cleared before the profile is deleted, so the parameters never point at a
  // profile that no longer exists.
  Vorn::OM::SetReferencedSubObject(p, LAW_SURF_PARMS::regionAttId, nullptr);
  CMP_delete_profile(1, nullptr, closed);
  Vorn::OM::SetReferencedSubObject(p, LAW_SURF_PARMS::regionAttId, Profile(Line(a, b)));
  LAW_SURF_s back;
  LAW_SURF_init_data(&back);
  EXPECT_EQ(LAW_SURF_read_parms(false, nullptr, p, &back), LAW_SURF_ERR_region);
  // A failed read has already released the section, which is why back is not freed here.
  EXPECT_EQ(back.section.items[0].entities, nullptr);
}

TEST_F(LawSurf, ChangingFromFunctionToSurfaceClearsTheFunctionData) {
  ByFunction("3");
  ASSERT_EQ(LAW_SURF_populate_parms(&surf), 0);
  LAW_SURF_PARMS* p = surf.parms;
  Vorn::OM::Object* height = p->height;
  // The tag is kept because the expression is expected to be gone after the change; a tag can
  // still be looked up then, while the old pointer must not be followed.
  const tag_t height_tag = OM_ask_object_tag(height);
  surf.type = 1;
  ASSERT_EQ(LAW_SURF_populate_parms(&surf), 0);
  EXPECT_EQ(p->type, 1);
  EXPECT_EQ(p->region, nullptr);
  EXPECT_EQ(p->height, nullptr);
  EXPECT_EQ(p->reference_point, 0u);
  EXPECT_EQ(p->deformation_direction, 0u);
  EXPECT_FALSE(RM_is_object(height_tag));
  // Without the function data there is no height to name.
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = -1;
  EXPECT_EQ(LAW_SURF_expressions(p, &exps, &names, &count), 0);
  EXPECT_EQ(count, 0);
  // Even with a count of 0 both arrays are allocated, so the caller frees them as usual.
  EXPECT_NE(exps, nullptr);
  EXPECT_NE(names, nullptr);
  SM_free(names);
  SM_free(exps);
}

TEST_F(LawSurf, LinksParentsTolerancesAndStoredLaws) {
  ByFunction("3");
  ASSERT_EQ(LAW_SURF_populate_parms(&surf), 0);
  LAW_SURF_PARMS* p = surf.parms;
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &record), 0);

  // A law stored into the parameters: made once, then updated in place.
  MODL_law_t_data* t = MODL_law_cre_new_td(2);
  t->values[0] = 1;
  t->values[1] = 4;
  // A null pointer asks for a new law and a law already there is updated, so this must start as
  // null.
  Vorn::MODL_law* stored = nullptr;
  LAW_SURF_create_update_law(record, t, &stored);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetType(), 2);
  EXPECT_EQ(stored->ap, record);
  Vorn::MODL_law* first = stored;
  // Changing the working value from 4 to 8 must show up in the same law object, because the
  // parameters may already refer to it.
  t->values[1] = 8;
  LAW_SURF_create_update_law(record, t, &stored);
  EXPECT_EQ(stored, first);
  EXPECT_DOUBLE_EQ(OM_ask_real_elem(stored, Vorn::MODL_law::sp_f_valsAttId, 1), 8.0);
  MODL_law_td_free(t);
  Vorn::OM::SetReferencedSubObject(p, LAW_SURF_PARMS::lawAttId, stored);

  // Linking attaches the region and records the feature in the law.
  const auto* region = static_cast<const Vorn::CM_profile*>(p->region);
  ASSERT_NE(region, nullptr);
  // Mode 1 ties the region to the feature and mode 2 unties it again. The law's link to the record
  // is checked only after mode 1.
  LAW_SURF_fix_up_links(1, record, p);
  EXPECT_EQ(region->linked_record, record->GetTag());
  EXPECT_EQ(static_cast<Vorn::MODL_law*>(p->law)->ap, record);
  LAW_SURF_fix_up_links(2, record, p);
  EXPECT_EQ(region->linked_record, 0u);
  LAW_SURF_fix_up_links(1, nullptr, p);  // no record: nothing
  EXPECT_EQ(region->linked_record, 0u);

  // Parents: the centre point.
  Vorn::TagSetHolder parents;
  LAW_SURF_dependency(p, 0, parents.get());
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), surf.reference_point));
  // Null parameters are accepted and add no parents.
  LAW_SURF_dependency(nullptr, 0, parents.get());

  // Tolerance-only writes.
  surf.distance_tol = 0.02;
  surf.angle_tol = 0.7;
  surf.object_type = 1;
  // The tolerances and the object type go into the parameters made earlier, without a full write
  // of the record.
  EXPECT_EQ(LAW_SURF_update_tols(&surf), 0);
  EXPECT_DOUBLE_EQ(p->distance_tol, 0.02);
  EXPECT_DOUBLE_EQ(p->angle_tol, 0.7);
  EXPECT_EQ(p->object_type, 1);

  // A transient law with its feature gives up its profiles when freed.
  MODL_law_t_data* owned = MODL_law_cre_new_td(4);
  owned->record = record;
  owned->spine = Profile(Circle(10));
  LAW_SURF_free_law(&owned);
  EXPECT_EQ(owned, nullptr);
  // The first call set the pointer to null, so a second one on it has nothing to release.
  LAW_SURF_free_law(&owned);
  CM_delete_frec(record);
}

TEST_F(LawSurf, SurfaceBodiesMustHaveOneFace) {
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  int sheet = 0;
  const int top = block.face("top");
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &top, &sheet), 0);
  surf.type = 1;
  surf.base = SolidEntity(block.body);
  // A block has six faces, so it cannot serve as the base. The base is checked first; the control
  // gets its own code once the base is a sheet with one face.
  EXPECT_EQ(LAW_SURF_populate_parms(&surf), LAW_SURF_ERR_base_faces);
  surf.base = SolidEntity(sheet);
  surf.control = SolidEntity(block.body);
  EXPECT_EQ(LAW_SURF_populate_parms(&surf), LAW_SURF_ERR_control_faces);
  EXPECT_EQ(surf.parms, nullptr);
  surf.control = SolidEntity(sheet);
  EXPECT_EQ(LAW_SURF_populate_parms(&surf), 0);
  EXPECT_EQ(LAW_SURF_check_time_stamp(surf.parms, nullptr), 0);
  VX_ENTITY_delete(1, &sheet);
}

TEST_F(LawSurf, ScaleAboutTheCentre) {
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  surf.reference_point = Point(10, 10, 10);
  surf.height = "2";
  int body = block.body;
  LAW_SURF_apply_scale(&surf, &body);
  VX_BOX_s box{};
  ASSERT_EQ(VX_TOPOL_find_box(body, &box), 0);
  // The far corner stays, the near one moves from 0 to -10 mm.
  EXPECT_NEAR(box.coord[0], -0.010, 1e-9);
  EXPECT_NEAR(box.coord[3], 0.010, 1e-9);
}

TEST_F(LawSurf, CopiesFacetsAndEdgeLabels) {
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  const tag_t entities[2] = {Point(1, 2, 3), SolidEntity(block.body)};
  tag_t* copies = nullptr;
  ASSERT_EQ(LAW_SURF_copy_topol(2, entities, &copies), 0);
  double c[3] = {0, 0, 0};
  EXPECT_EQ(ES_ask_coordinates_of_point(copies[0], c), 0);
  EXPECT_DOUBLE_EQ(c[2], 3.0);
  const tag_t kernel_copy = ES_solid_ask_kernvex_tag(copies[1]);
  EXPECT_NE(kernel_copy, 0u);
  // The copy has a kernel body of its own, so changes to it do not reach the block.
  EXPECT_NE(kernel_copy, static_cast<tag_t>(block.body));
  kernel.push_back(static_cast<int>(kernel_copy));
  SM_free(copies);

  // Display facets need the die module, which this host has not.
  tag_t* facets = nullptr;
  const tag_t face_entity = entities[1];
  try {
    LAW_SURF_create_facets(1, &face_entity, 0.1, &facets);
    // Reached only when no exception came, which would otherwise let the test pass unnoticed.
    ADD_FAILURE() << "no error raised";
  } catch (Vorn::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), LAW_SURF_ERR_no_module);
    e.endHandling();
  }
  SM_free(facets);

  // Face B, a sheet copy of the top face, takes the labels of the top face's edges.
  const int top = block.face("top");
  int sheet = 0;
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &top, &sheet), 0);
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(sheet, &n, &faces), 0);
  const int face_b = faces[0];
  // Arrays from the kernel go back through VX_MEMORY_free, while those of the program's own calls
  // use SM_free. The face is read out before the array is released.
  VX_MEMORY_free(faces);
  Vorn::FEATURE_RECORD* maker = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &maker), 0);
  int* edges_a = nullptr;
  int* edges_b = nullptr;
  int na = 0, nb = 0;
  VX_FACE_ask_edges(top, &na, &edges_a);
  VX_FACE_ask_edges(face_b, &nb, &edges_b);
  for (int i = 0; i < na; ++i) {
    // All edges of the top face carry 7 in the field checked below and differ only in the last
    // number, so that check does not depend on which edges are paired.
    const EREF_edge_label_s_t label{nullptr, nullptr, 7, 0, i};
    EXPECT_EQ(EREF_set_edge_label_of_edge(edges_a[i], &label), 0);
  }
  for (int i = 0; i < nb; ++i) {
    const EREF_edge_label_s_t label{maker, maker, 0, 0, 0};
    EXPECT_EQ(EREF_set_edge_label_of_edge(edges_b[i], &label), 0);
  }
  EXPECT_EQ(LAW_SURF_label_edges(0, top, face_b), 0);
  for (int i = 0; i < nb; ++i) {
    EREF_edge_label_s_t label{};
    ASSERT_EQ(EREF_ask_edge_label_of_edge(edges_b[i], &label), 0);
    // The record on the edges of face B stays the maker, while the number 7 comes over from the
    // top face, so the two labels are merged and not simply copied.
    EXPECT_EQ(label.frec1, maker);
    EXPECT_EQ(label.a, 7);
  }
  EXPECT_EQ(LAW_SURF_label_edges(1, top, face_b), 0);
  EREF_edge_label_s_t label{};
  ASSERT_EQ(EREF_ask_edge_label_of_edge(edges_b[0], &label), 0);
  EXPECT_EQ(label.frec1, maker);
  // With a first argument of 1 the number is 1 and no longer the 7 from the top face; the maker is
  // kept here too.
  EXPECT_EQ(label.a, 1);
  strip_wb_body(sheet);
  // A return of 1 means that the edge has no label any more after the strip. The sheet must still
  // exist for this question, so it is deleted afterwards.
  EXPECT_EQ(EREF_ask_edge_label_of_edge(edges_b[0], &label), 1);
  VX_MEMORY_free(edges_a);
  VX_MEMORY_free(edges_b);
  VX_ENTITY_delete(1, &sheet);
  CM_delete_frec(maker);
}

}  // namespace
}  // namespace law_tests
