// The studio surface's parameter class: copy check of its strings and side
// constraints (faces, bodies, collectors), navigator folders by layout,
// names and icons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "docshape/section.h"
#include "featurebase/bref.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "studio/studio_fixture.h"
#include "vorn/GENERAL_SURF_parms.h"

namespace skin_tests {
namespace {

using P = Vorn::GENERAL_SURF_parms;

class StudioParms : public StudioPart {
 protected:
  static std::vector<std::string> FolderNames() {
    std::vector<std::string> names;
    // Joins name and icon into one text, so a single comparison checks both together with the
    // order of the folders.
    for (const Vorn::Navigator::Folder& f : PARTNAV_TEST_ask_folders()) names.push_back(f.name + " / " + f.icon);
    return names;
  }
};

TEST_F(StudioParms, CopyCheckOfStringsAndSideConstraints) {
  Vorn::OM::Object* top = referenced.face("top");
  // No kernel body is set on this reference. The row that uses it still passes, so the check asks
  // only for a reference that is not null.
  Vorn::BREF* body = BREF_create_bref();
  const tag_t full = Collector({"top", "front"});
  const tag_t empty = Collector({});
  struct Row {
    const char* what;
    int sections, guides;
    // One element per side, first the two section sides and then the two guide sides. A value
    // other than 0 makes the side constrained, and its faces and bodies come from the references
    // with the side's number, so element 2 goes with fref3.
    std::vector<int> ctype;
    std::vector<Vorn::OM::Object*> fref1, fref3;
    std::vector<Vorn::OM::Object*> bref2;
    // Once this array has elements, it decides and valid faces no longer help. With {full} and a
    // constraint on the third side there is no element 2, so the answer is 674604 although fref3
    // holds a face.
    std::vector<tag_t> collectors;
    // 0 lets the copy go ahead, 670991 stands for a lone section without a guide, and 674604 for a
    // constrained side with nothing valid to hold it. The lone section is reported even when its
    // constraints are valid.
    int answer;
  } rows[] = {
      {"one section alone", 1, 0, {}, {}, {}, {}, {}, 670991},
      {"two sections", 2, 0, {}, {}, {}, {}, {}, 0},
      {"one section and a guide", 1, 1, {}, {}, {}, {}, {}, 0},
      {"one section alone, constraints valid", 1, 0, {1, 0, 0, 0}, {top}, {}, {}, {}, 670991},
      {"constrained side without faces or bodies", 2, 0, {1, 0, 0, 0}, {}, {}, {}, {}, 674604},
      {"unconstrained sides are not examined", 2, 0, {0, 0, 0, 0}, {nullptr}, {}, {}, {}, 0},
      {"a null face reference", 2, 0, {1, 0, 0, 0}, {top, nullptr}, {}, {}, {}, 674604},
      {"a guide side held by faces", 1, 2, {0, 0, 2, 0}, {}, {top}, {}, {}, 0},
      {"a section side held by a body", 2, 0, {0, 1, 0, 0}, {}, {}, {body}, {}, 0},
      {"a null body reference", 2, 0, {0, 1, 0, 0}, {}, {}, {nullptr}, {}, 674604},
      {"a collector that holds faces", 2, 0, {1, 0, 0, 0}, {top}, {}, {}, {full, 0, 0, 0}, 0},
      {"a collector of tag 0", 2, 0, {1, 0, 0, 0}, {top}, {}, {}, {0, 0, 0, 0}, 674604},
      {"an empty collector", 2, 0, {1, 0, 0, 0}, {top}, {}, {}, {empty, 0, 0, 0}, 674604},
      {"a collector array shorter than the sides", 1, 2, {0, 0, 1, 0}, {}, {top}, {}, {full}, 674604},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A new object for each row keeps the references of one row out of the next.
    P* p = Studio(r.sections, r.guides);
    Ints(p, P::ctypeAttId, r.ctype);
    Objects(p, P::fref1AttId, r.fref1);
    Objects(p, P::fref3AttId, r.fref3);
    Objects(p, P::bref2AttId, r.bref2);
    Tags(p, P::constraint_collectorsAttId, r.collectors);
    EXPECT_EQ(p->CopyChecker(), r.answer);
    OM_delete_object(p);
  }
  OM_delete_object(body);
}

TEST_F(StudioParms, NavigatorFoldersByLayout) {
  struct Row {
    int sections, guides;
    // Four layouts have names and icons of their own. Others number their strings with a space, as
    // in "Section 1", and share general icons. Two sections with one guide, and a lone section,
    // get no folders.
    std::vector<std::string> folders;
  } rows[] = {
      {1, 1, {"Section / surface_cross_section_lc", "Guide / surface_cross_guide_lc"}},
      {1, 2, {"Section / surface_h_section_lc", "Guide1 / surface_h_guide1_lc", "Guide2 / surface_h_guide2_lc"}},
      {2, 0, {"Section1 / surface_equalto_section1_lc", "Section2 / surface_equalto_section2_lc"}},
      {2, 2,
       {"Section1 / surface_square_section1_lc", "Section2 / surface_square_section2_lc",
        "Guide1 / surface_square_guide1_lc", "Guide2 / surface_square_guide2_lc"}},
      {1, 3,
       {"Section 1 / select_sheet_bnd4", "Guide 1 / select_sheet_bnd3", "Guide 2 / select_sheet_bnd3",
        "Guide 3 / select_sheet_bnd3"}},
      {3, 0, {"Section 1 / select_sheet_bnd4", "Section 2 / select_sheet_bnd4", "Section 3 / select_sheet_bnd4"}},
      {2, 1, {}},
      {1, 0, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.sections) + " sections, " + std::to_string(r.guides) + " guides");
    P* p = Studio(r.sections, r.guides);
    // The folder list is held outside the parameter object, so it is emptied before each row to
    // hold that row's folders only.
    PARTNAV_TEST_reset();
    p->get_navigator_substructure(p);
    EXPECT_EQ(FolderNames(), r.folders);
    // Each string folder holds its string's curve.
    for (const Vorn::Navigator::Folder& f : PARTNAV_TEST_ask_folders()) EXPECT_EQ(f.tags.size(), 1u) << f.name;
    OM_delete_object(p);
  }
  PARTNAV_TEST_reset();
}

TEST_F(StudioParms, ConstraintFoldersNamedBySide) {
  Vorn::OM::Object *top = referenced.face("top"), *front = referenced.face("front");
  Vorn::BREF* body = BREF_create_bref();
  // One section and two guides: the first section side is named without a
  // number, the last with the number 1; a side with bodies and faces shows
  // the bodies only.
  P* p = Studio(1, 2);
  Objects(p, P::fref1AttId, {top});
  Objects(p, P::fref2AttId, {front});
  Objects(p, P::fref4AttId, {top, front});
  Objects(p, P::bref4AttId, {body});
  PARTNAV_TEST_reset();
  p->get_navigator_substructure(p);
  // Bound by reference, so all checks on it come before the list is reset for the second object.
  const std::vector<Vorn::Navigator::Folder>& folders = PARTNAV_TEST_ask_folders();
  // Three folders for the strings, at 0 to 2, and three for the constrained sides, at 3 to 5. The
  // third side has no references and gets no folder.
  ASSERT_EQ(folders.size(), 6u);
  EXPECT_EQ(folders[3].name, "Section Constraint Entity");
  EXPECT_EQ(folders[3].tags, std::vector<tag_t>{top->GetTag()});
  EXPECT_EQ(folders[4].name, "Section 1 Constraint Entity");
  EXPECT_EQ(folders[5].name, "Guide 2 Constraint Entity");
  EXPECT_EQ(folders[5].icon, "select_sheet");
  // The side also holds two faces, but the body's tag is the only one shown.
  EXPECT_EQ(folders[5].tags, std::vector<tag_t>{OM_ask_object_tag(body)});
  // Two sections and two guides: the first guide side is numbered.
  P* q = Studio(2, 2);
  Objects(q, P::fref3AttId, {front});
  PARTNAV_TEST_reset();
  q->get_navigator_substructure(q);
  // Four string folders and one for the only constrained side, which comes last.
  ASSERT_EQ(PARTNAV_TEST_ask_folders().size(), 5u);
  EXPECT_EQ(PARTNAV_TEST_ask_folders().back().name, "Guide 1 Constraint Entity");
  PARTNAV_TEST_reset();
  OM_delete_object(p);
  OM_delete_object(q);
  OM_delete_object(body);
}

TEST_F(StudioParms, NamesAndIcons) {
  struct Row {
    int sections, guides;
    const char* icon;
  } rows[] = {{1, 1, "surface_cross"},   {1, 2, "surface_h"},       {2, 0, "surface_equalto"},
              {2, 2, "surface_square"},  {1, 3, "surface_general"}, {2, 1, "surface_general"}};
  for (const Row& r : rows) {
    P* p = Studio(r.sections, r.guides);
    const char* icon = nullptr;
    p->ask_icon(&icon);
    EXPECT_STREQ(icon, r.icon) << r.sections << " sections, " << r.guides << " guides";
    // The prefix and the class name are checked on one layout only, while the icon is checked on
    // every row because it changes with the counts.
    if (r.sections == 1 && r.guides == 1) {
      char* prefix = p->ask_name_prefix();
      char* journal = p->ask_journal_class_name();
      EXPECT_STREQ(prefix, "Studio Surface");
      // Prefix and class name are the caller's to free. The icon's text is not freed here.
      SM_free(prefix);
      EXPECT_STREQ(journal, "Features.StudioSurface");
      SM_free(journal);
    }
    OM_delete_object(p);
  }
}

}  // namespace
}  // namespace skin_tests
