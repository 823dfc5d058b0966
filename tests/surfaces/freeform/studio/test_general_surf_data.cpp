// The studio surface's creation data: the record filled from a feature and
// freed whole, the method, parameters and expressions derived from the
// strings, and the display grid counts of a new body.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/es_grid.h"
#include "document/exp.h"
#include "docutil/px.h"
#include "featurebase/bref.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "laws/modl_refit.h"
#include "studio/studio_fixture.h"
#include "surfaces/freeform/studio/studio.h"

namespace skin_tests {
namespace {

using P = Vorn::GENERAL_SURF_parms;

class StudioData : public StudioPart {
 protected:
  // Reads the whole parameter array back in element order, so a comparison covers its length as
  // well as its values.
  static std::vector<int> Params(const P* p) {
    std::vector<int> v;
    for (int i = 0; i < OM_vask_array_length(p, P::paramsAttId); ++i) v.push_back(OM_ask_int_elem(p, P::paramsAttId, i));
    return v;
  }
  // The copy comes from SM_alloc because it goes into a record whose texts GENSURF_data_free
  // releases. The added byte holds the terminator.
  static char* Text(const char* text) {
    auto* out = static_cast<char*>(SM_alloc(std::strlen(text) + 1));
    std::strcpy(out, text);
    return out;
  }
};

TEST_F(StudioData, MethodFromTheStrings) {
  struct Row {
    // The rows cover three cases: no guide gives 3, at least two sections and two guides give 2,
    // and one section or one guide alone gives 1. So {3, 1} and {1, 3} both give 1.
    int sections, guides, method;
  } rows[] = {{1, 1, 1}, {2, 0, 3}, {3, 2, 2}, {1, 3, 1}, {3, 1, 1}, {2, 2, 2}};
  P* p = Studio(2, 2);
  for (const Row& r : rows) {
    const int counts[2] = {r.sections, r.guides};
    // Mode 1 takes the counts handed in, so one object with two sections and two guides serves
    // every row.
    studio_surface_set_method(1, counts, p);
    EXPECT_EQ(p->method, r.method) << r.sections << " sections, " << r.guides << " guides";
  }
  // From the parameters' own strings in any other mode.
  const int ignored[2] = {1, 0};
  // The counts passed have no guide, so the expected 2 can come only from the two sections and two
  // guides that p holds.
  studio_surface_set_method(2, ignored, p);
  EXPECT_EQ(p->method, 2);
  OM_delete_object(p);
}

TEST_F(StudioData, ParametersByMethodAndAlignment) {
  struct Row {
    const char* what;
    int method, sections, guides;
    // The arrays idata and ctype are input and params is the expected result. Its length follows
    // the method: four elements for 2, seven for 3 and eight for 1.
    std::vector<int> idata, ctype, params;
  } rows[] = {
      {"curve mesh, parameter alignment", 2, 2, 2, {1, 0}, {0, 0, 0, 0}, {11, 0, 0, 0}},
      {"through curves with both section sides tangent", 3, 2, 0, {1, 0}, {1, 1, 0, 0}, {1, 12, 2, 3, 0, 0, 0}},
      {"through curves of seven rows with constraints", 3, 4, 0, {0, 0}, {1, 2, 0, 0}, {2, 2, 2, 5, 0, 0, 0}},
      {"through curves, alignment code 6", 3, 2, 0, {6, 0, 1}, {0, 0, 0, 0}, {6, 2, 1, 1, 0, 0, 0}},
      {"swept along one guide, arc length", 1, 1, 1, {0, 0}, {0, 0, 0, 0}, {2, 2, 1, 4, 1, 0, 0, 0}},
      {"swept along two guides, alignment code 6", 1, 1, 2, {6, 0, 2}, {0, 0, 0, 0}, {6, 2, 1, 0, 0, 0, 0, 0}},
      {"swept, three-element parameter alignment", 1, 1, 1, {1, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 4, 1, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    P* p = Studio(r.sections, r.guides);
    // The method is set directly, so the parameters are tested apart from the rule that derives
    // the method from the counts.
    OM_set_int(p, P::methodAttId, r.method);
    Ints(p, P::idataAttId, r.idata);
    Ints(p, P::ctypeAttId, r.ctype);
    // Ten nines are longer than any expected array, and 9 occurs in none of them. An array that is
    // not cut down, or an element that is not rewritten, therefore fails the comparison.
    Ints(p, P::paramsAttId, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    studio_surface_set_params(2, nullptr, p);
    EXPECT_EQ(Params(p), r.params);
    OM_delete_object(p);
  }
}

TEST_F(StudioData, ExpressionsByMethod) {
  P* p = Studio(1, 1);
  // Starts at -1, so the 0 checked below must have been written by the call.
  int error = -1;
  OM_set_int(p, P::methodAttId, 1);
  studio_surface_set_exps(2, p, &error);
  EXPECT_EQ(error, 0);
  // A swept surface has eight expressions, and only elements 3 to 5 start at 1.
  const double swept[8] = {0, 0, 0, 1, 1, 1, 0, 0};
  ASSERT_EQ(OM_vask_array_length(p, P::expsAttId), 8);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(OM_ask_pointer_elem(p, P::expsAttId, i))),
              swept[i]);
  // Redone in mode 2 for through curves: the old expressions are deleted.
  auto* old = static_cast<EXP_expression_t*>(OM_ask_pointer_elem(p, P::expsAttId, 3));
  // The tag is taken while the expression still exists. After the redo the pointer may not be
  // used, but looking up the tag still shows that the object is gone.
  const tag_t old_tag = OM_ask_object_tag(old);
  OM_set_int(p, P::methodAttId, 3);
  studio_surface_set_exps(2, p, &error);
  EXPECT_EQ(TAG_ask_pointer_of_tag(old_tag), nullptr);
  // Through curves need six expressions, so the array shrinks from eight and every value is 0.
  ASSERT_EQ(OM_vask_array_length(p, P::expsAttId), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(OM_ask_pointer_elem(p, P::expsAttId, i))), 0.0);
  OM_set_int(p, P::methodAttId, 2);
  studio_surface_set_exps(2, p, &error);
  // Method 2 uses no expressions: the array ends up empty instead of keeping the six from before.
  EXPECT_EQ(OM_vask_array_length(p, P::expsAttId), 0);
  OM_delete_object(p);
}

TEST_F(StudioData, RecordFromAFeature) {
  // One body reference serves all rows, so it is deleted after the loop and not with a row.
  Vorn::BREF* body = BREF_create_bref();
  BREF_set_kvtag_of_bref(body, block.body);
  struct Row {
    const char* what;
    std::vector<int> idata;
    bool solid, collectors;
    // The record has four elements whatever the feature holds. For two, {5, 3} becomes 1, 3, 0 and
    // {0, 3} becomes 2, 3, 0; three elements are copied as they are. The last element is 1 for a
    // sheet and 0 for a solid.
    std::vector<int> expected;  // idata of the record
  } rows[] = {
      {"two-element flag set, sheet", {5, 3}, false, false, {1, 3, 0, 1}},
      {"two-element flag clear, solid", {0, 3}, true, false, {2, 3, 0, 0}},
      {"three elements, collectors", {6, 1, 4}, false, true, {6, 1, 4, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    P* p = Studio(2, 1);
    Ints(p, P::idataAttId, r.idata);
    Ints(p, P::ctypeAttId, {1, 0, 2, 0});
    Objects(p, P::fref1AttId, {referenced.face("top")});
    Objects(p, P::bref3AttId, {body});
    const tag_t collector = r.collectors ? Collector({"front"}) : 0;
    if (r.collectors) Tags(p, P::constraint_collectorsAttId, {collector, 0, 0, 0});
    // The bit is added to the sense already there, so its other bits stay. It turns the record's
    // last element to 0.
    if (r.solid) OM_set_short(p, P::senseAttId, static_cast<short>(p->sense | 0x0002));
    Vorn::FEATURE_RECORD* record = RecordOwning(p);
    GENSURF_data_t* data = nullptr;
    EXPECT_EQ(GENERAL_SURF_populate_parms(record, &data), 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<int>(data->idata, data->idata + 4), r.expected);
    EXPECT_EQ(data->section_count, 2);
    EXPECT_EQ(data->guide_count, 1);
    // The record points at the feature's own profile objects and holds no copies of them.
    EXPECT_EQ(static_cast<Vorn::OM::Object*>(data->sections[1]), OM_ask_pointer_elem(p, P::profileAttId, 1));
    EXPECT_EQ(std::vector<int>(data->ctype, data->ctype + 4), (std::vector<int>{1, 0, 2, 0}));
    EXPECT_STREQ(data->tol_texts[0],
                 EXP_ask_exp_str_of_exp(static_cast<EXP_expression_t*>(OM_ask_pointer_elem(p, P::tolAttId, 0))));
    if (r.collectors) {
      // With collectors the side carries the collector's tag and all face counts stay 0, although
      // the first side's face and the third side's body are still set on the feature.
      EXPECT_EQ(data->side_items[0][0], static_cast<int>(collector));
      for (int k = 0; k < 4; ++k) EXPECT_EQ(data->side_count[k], 0);
    } else {
      EXPECT_EQ(data->side_items[0][0], 0);
      ASSERT_EQ(data->side_count[0], 1);
      // Without collectors the face reference is resolved to the kernel face, which is the top
      // face of the block.
      EXPECT_EQ(data->side_bodies[0][0], static_cast<int>(pxlook(block.face("top"))));
      EXPECT_NE(data->side_bodies[0][0], 0);
      // The third side holds a body reference, which is expanded into its faces: six for a block.
      EXPECT_EQ(data->side_count[2], 6) << "every face of the body";
      EXPECT_EQ(data->side_count[1], 0);
    }
    GENSURF_data_free(&data);
    EXPECT_EQ(data, nullptr);
  }
  OM_delete_object(body);
}

TEST_F(StudioData, FreeingACreationRecordFreesEverything) {
  // Every array of a record a dialog filled; the tear-down check finds any
  // block left.
  auto* data = static_cast<GENSURF_data_t*>(SM_alloc(sizeof(GENSURF_data_t)));
  // Must come before the arrays are filled, as it sets the record's starting state.
  GENSURF_data_init(data);
  data->sections_cmp = static_cast<CMP_profile_s*>(SM_calloc(1, sizeof(CMP_profile_s)));
  FillSelection(*data->sections_cmp, {Ring(40), Ring(60)});
  data->guides_cmp = static_cast<CMP_profile_s*>(SM_calloc(1, sizeof(CMP_profile_s)));
  FillSelection(*data->guides_cmp, {Ring(50)});
  for (int k = 0; k < 4; ++k) {
    // The counts match the lengths of the arrays allocated beside them.
    data->side_count[k] = 2;
    data->side_items[k] = static_cast<int*>(SM_calloc(2, sizeof(int)));
    data->side_body_count[k] = 1;
    data->side_bodies[k] = static_cast<int*>(SM_calloc(1, sizeof(int)));
  }
  // Texts are held on two levels, an array and a block for each string, and both must be released.
  data->tol_texts = static_cast<char**>(SM_calloc(3, sizeof(char*)));
  for (int i = 0; i < 3; ++i) data->tol_texts[i] = Text("0.01");
  data->range_texts = static_cast<char**>(SM_calloc(8, sizeof(char*)));
  for (int i = 0; i < 8; ++i) data->range_texts[i] = Text(i % 2 ? "1" : "0");
  data->idata = static_cast<int*>(SM_calloc(4, sizeof(int)));
  REBUILD_init_api_data(0, &data->rebuild_data);
  GENSURF_data_free(&data);
  EXPECT_EQ(data, nullptr);
  // The first call has set the pointer to null, so this one must return without touching anything.
  GENSURF_data_free(&data);  // nothing for a null record
}

TEST_F(StudioData, GridCountsOnlyOnABodyWithout) {
  const int first[2] = {3, 4}, second[2] = {7, 7}, none[2] = {0, 0};
  // A pair of zeros does not count as set: the body still takes the first real pair afterwards.
  studio_surface_set_grid_counts(block.body, none);
  int u = -1, v = -1;
  EXPECT_EQ(ES_read_grid_counts(referenced.body_entity, &u, &v), 0);
  EXPECT_EQ(u, 0);
  studio_surface_set_grid_counts(block.body, first);
  // Counts already on the body win, so 3 and 4 stay and the two sevens are dropped.
  studio_surface_set_grid_counts(block.body, second);
  EXPECT_EQ(ES_read_grid_counts(referenced.body_entity, &u, &v), 0);
  EXPECT_EQ(u, 3);
  EXPECT_EQ(v, 4);
  // Entity 0 is reported as an error, not as a body with zero counts.
  EXPECT_NE(ES_read_grid_counts(0, &u, &v), 0);
}

}  // namespace
}  // namespace skin_tests
