// The concrete skin parameter classes: copy checks of the swept and the
// constrained through-curves and curve-mesh classes, the curve mesh's version
// upgrade, the class-family tests, the bounded plane's tag list and the
// navigator folders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "skin_fixture.h"
#include "vorn/FF_BOUNDED_PLANE_PARMS.h"
#include "vorn/FF_CURVE_MESH_PARMS.h"
#include "vorn/FF_RULED_PARMS.h"
#include "vorn/FF_SWEPT_PARMS.h"
#include "vorn/FF_THRU_CURVE_PARMS.h"
#include "vorn/FF_V10_THRU_CURVE_PARMS.h"

namespace skin_tests {
namespace {

using C = Vorn::SKIN_CONSTR_feature_parms;

// Exercises skin parameter objects directly, without making a feature record. Of builds an object
// from a class id, a method and its strings; a test then writes further attributes by hand, often
// with Ints, and calls the class's checks, upgrade, tag list or navigator code. The test that
// builds an object also deletes it, and arrays filled with tags of separate curves are emptied
// first.
class SkinClasses : public SkinPart {
 protected:
  // The parameter array and the expression count take their sizes from the method, so a caller
  // names only the method and the strings. The result belongs to the caller, who ends it with
  // OM_delete_object.
  Vorn::SKIN_PARMS* Of(int cls, int method, std::vector<StringSpec> sections, std::vector<StringSpec> guides = {}) {
    ParmsSpec spec;
    spec.cls = cls;
    spec.method = method;
    spec.params.assign(static_cast<size_t>(SKIN_ask_param_size(method)), 0);
    // The size may be zero for a method, and then there is no first element to write.
    if (!spec.params.empty()) spec.params[0] = 1;
    spec.n_exps = SKIN_ask_exp_size(method);
    spec.sections = std::move(sections);
    spec.guides = std::move(guides);
    return Parms(spec);
  }
  // The length is set before the elements so that each index written exists. It also replaces the
  // former length, so a shorter list leaves no old values at the end.
  static void Ints(OM_object_t* p, const Vorn::OM::AttributeId& a, std::vector<int> values) {
    OM_set_array_length(p, a, static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) OM_set_int_elem(p, a, static_cast<int>(i), values[i]);
  }
};

// An answer of 0 means the copy check passes. Where several strings are lacking, one code wins: a
// sweep with neither sections nor guides gets 670991, not the 670992 for missing guides, and a
// mesh short of both kinds gets 670996, not the 670997 for too few cross strings.
TEST_F(SkinClasses, CopyChecksOfTheStringsAndConstraints) {
  struct Row {
    const char* what;
    int cls, method, sections, guides, answer;
  } rows[] = {
      {"swept without guides", Vorn::FF_SWEPT_PARMSClassId, 1, 1, 0, 670992},
      {"swept without anything", Vorn::FF_SWEPT_PARMSClassId, 1, 0, 0, 670991},
      {"through curves of one section", Vorn::FF_THRU_CURVE_PARMSClassId, 3, 1, 0, 670991},
      {"curve mesh of one primary and no cross", Vorn::FF_CURVE_MESH_PARMSClassId, 2, 1, 0, 670996},
      {"curve mesh of one cross", Vorn::FF_CURVE_MESH_PARMSClassId, 2, 2, 1, 670997},
      {"curve mesh", Vorn::FF_CURVE_MESH_PARMSClassId, 2, 2, 2, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Vorn::SKIN_PARMS* p = Of(r.cls, r.method, Rings(r.sections, 40), Rings(r.guides, 50));
    EXPECT_EQ(p->CopyChecker(), r.answer);
    OM_delete_object(p);
  }
  // Constraints of a through-curves feature: a tangency at the first section
  // whose collector is 0 passes only with the lead 100.
  auto* p = static_cast<C*>(Of(Vorn::FF_THRU_CURVE_PARMSClassId, 3, {Ring(40), Ring(80)}));
  // One entry for each of the two sections, in section order.
  Ints(p, C::numfAttId, {0, 0});
  Ints(p, C::ctypeAttId, {0, 0});
  EXPECT_EQ(p->CopyChecker(), 0) << "no faces, no types";
  Ints(p, C::ctypeAttId, {1, 0});
  // Lengthening the array without writing an element is what leaves the first section's collector
  // at 0.
  OM_set_array_length(p, C::constraint_collectorsAttId, 2);
  OM_set_int(p, C::leadAttId, 100);
  EXPECT_EQ(p->CopyChecker(), 0);
  // Nothing but the lead changes here, so it alone turns the answer from 0 into 674604.
  OM_set_int(p, C::leadAttId, 0);
  EXPECT_EQ(p->CopyChecker(), 674604);
  // Counts of faces beyond the stored references (a damaged file) are
  // refused, not read past the array's end.
  OM_set_array_length(p, C::constraint_collectorsAttId, 0);
  // The counts claim 2 + 1 = 3 faces while fref holds one element, so a walk led by the counts
  // would ask for elements 1 and 2, which do not exist.
  Ints(p, C::numfAttId, {2, 1});
  OM_set_array_length(p, C::frefAttId, 1);
  EXPECT_EQ(p->CopyChecker(), 674604);
  OM_delete_object(p);
}

TEST_F(SkinClasses, VersionUpgradeAndClassFamilies) {
  Vorn::SKIN_PARMS* mesh = Of(Vorn::FF_CURVE_MESH_PARMSClassId, 2, {});
  // Version 89 is raised to 90 and 95 stays as it is. The upgrade returns true in both cases, so
  // its result does not tell whether the version changed.
  for (const int version : {95, 89}) {
    OM_set_byte(mesh, Vorn::SKIN_PARMS::algorithm_versionAttId, static_cast<unsigned char>(version));
    EXPECT_TRUE(static_cast<Vorn::FF_CURVE_MESH_PARMS*>(mesh)->UpdateParmsVersion());
    EXPECT_EQ(mesh->algorithm_version, version < 90 ? 90 : version);
  }
  OM_delete_object(mesh);
  // The V10 through-curves class belongs to the first family and not to the second, while the
  // plain through-curves class is outside the first. Code that picks a cast by family depends on
  // this split.
  EXPECT_TRUE(SKIN_PARMS_ask_equal_class(Vorn::FF_V10_THRU_CURVE_PARMSClassId));
  EXPECT_TRUE(SKIN_PARMS_ask_equal_class(Vorn::FF_BOUNDED_PLANE_PARMSClassId));
  EXPECT_FALSE(SKIN_PARMS_ask_equal_class(Vorn::FF_THRU_CURVE_PARMSClassId));
  EXPECT_TRUE(SKIN_CONSTR_PARMS_ask_equal_class(Vorn::FF_CURVE_MESH_PARMSClassId));
  EXPECT_FALSE(SKIN_CONSTR_PARMS_ask_equal_class(Vorn::FF_V10_THRU_CURVE_PARMSClassId));
  EXPECT_FALSE(SKIN_CONSTR_PARMS_ask_equal_class(Vorn::SKIN_PARMSClassId));
}

// The labels of a deleted object leave with it, both where it is held twice;
// a deletion under another attribute changes nothing.
TEST_F(SkinClasses, BoundedPlaneTagList) {
  auto* p = static_cast<Vorn::FF_BOUNDED_PLANE_PARMS*>(Of(Vorn::FF_BOUNDED_PLANE_PARMSClassId, 5, {}));
  // The start values are ones an empty list must not leave behind, which shows that get_tags
  // writes all three outputs even when it has nothing to return.
  int n = -1;
  tag_t* tags = reinterpret_cast<tag_t*>(1);
  int* labels = reinterpret_cast<int*>(1);
  p->get_tags(&n, &tags, &labels);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(tags, nullptr);
  EXPECT_EQ(labels, nullptr);
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  const tag_t one = Line(a, b), two = Line(b, a);
  // The first line sits at indexes 0 and 2, with labels 11 and 33, and the second at index 1 with
  // label 22.
  const tag_t held[3] = {one, two, one};
  const int values[3] = {11, 22, 33};
  p->set_tags(3, held, values);
  // The line itself is not deleted; its pointer is passed to the handler by hand, so the handler's
  // effect is seen alone.
  auto* gone = static_cast<Vorn::OM::MethodicObject*>(TAG_ask_pointer_of_tag(one));
  Vorn::OM::OM_deleted_ref_action_t action{};
  p->on_reference_deleted(p, Vorn::SKIN_PARMS::profileAttId, gone, &action);
  p->get_tags(&n, &tags, &labels);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(labels[2], 33) << "another attribute";
  // The arrays from get_tags are the caller's to free. The empty answer above gave null pointers
  // and needed no release.
  SM_free(tags);
  SM_free(labels);
  p->on_reference_deleted(p, Vorn::FF_BOUNDED_PLANE_PARMS::tagsAttId, gone, &action);
  EXPECT_EQ(action, Vorn::OM::OM_deleted_ref_action_keep);
  // Dropping entries 0 and 2 leaves one label, and 22 moves from index 1 to index 0.
  EXPECT_EQ(OM_vask_array_length(p, Vorn::FF_BOUNDED_PLANE_PARMS::labelsAttId), 1);
  EXPECT_EQ(OM_ask_int_elem(p, Vorn::FF_BOUNDED_PLANE_PARMS::labelsAttId, 0), 22);
  // Emptied so that the object holds no reference to the lines when it is deleted.
  OM_set_array_length(p, Vorn::FF_BOUNDED_PLANE_PARMS::tagsAttId, 0);
  OM_delete_object(p);
}

// Name and icon are joined so that one vector comparison checks both, along with the order and
// number of the folders.
std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  for (const Vorn::Navigator::Folder& f : PARTNAV_TEST_ask_folders()) names.push_back(f.name + " / " + f.icon);
  return names;
}

// The names are compared letter for letter: a sweep writes "Section String1" without a space, a
// ruled feature "Section String 1" with one. The bounded plane shows a single folder although it
// has two strings.
TEST_F(SkinClasses, NavigatorFolders) {
  struct Row {
    const char* what;
    int cls, method, sections, guides;
    std::vector<std::string> folders;
  } rows[] = {
      {"swept", Vorn::FF_SWEPT_PARMSClassId, 1, 2, 1,
       {"Section String1 / insect", "Section String2 / insect", "Guide String1 / insect"}},
      {"ruled", Vorn::FF_RULED_PARMSClassId, 4, 2, 0, {"Section String 1 / insect", "Section String 2 / insect"}},
      {"bounded plane", Vorn::FF_BOUNDED_PLANE_PARMSClassId, 5, 2, 0, {"Bounding String / insect"}},
      {"curve mesh", Vorn::FF_CURVE_MESH_PARMSClassId, 2, 2, 1,
       {"Primary String 1 / select_primary_curves_lc", "Primary String 2 / select_primary_curves_lc",
        "Cross String 1 / select_cross_curves_lc", "Last Primary String Curvature / blank"}},
  };
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  const tag_t collector_stand_in = Line(a, b);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Vorn::SKIN_PARMS* p = Of(r.cls, r.method, Rings(r.sections, 40), Rings(r.guides, 50));
    if (r.cls == Vorn::FF_CURVE_MESH_PARMSClassId) {
      // The second slot: curvature held by a collector, which stands alone.
      Ints(p, C::ctypeAttId, {0, 2, 0, 0});
      Ints(p, C::numfAttId, {0, 1, 0, 0});
      OM_set_array_length(p, C::constraint_collectorsAttId, 4);
      OM_set_tag_elem(p, C::constraint_collectorsAttId, 1, collector_stand_in);
    }
    // Cleared for each row so that the comparison sees only the folders of this object.
    PARTNAV_TEST_reset();
    p->get_navigator_substructure(p);
    EXPECT_EQ(FolderNames(), r.folders);
    if (r.cls == Vorn::FF_CURVE_MESH_PARMSClassId) {
      // The comparison above does not stop the test when it fails, and back() on an empty list is
      // undefined, so this has to be an ASSERT.
      ASSERT_FALSE(PARTNAV_TEST_ask_folders().empty());
      EXPECT_EQ(PARTNAV_TEST_ask_folders().back().tags, std::vector<tag_t>{collector_stand_in});
      OM_set_array_length(p, C::constraint_collectorsAttId, 0);
    }
    OM_delete_object(p);
  }
  PARTNAV_TEST_reset();
}

}  // namespace
}  // namespace skin_tests
