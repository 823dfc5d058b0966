// The styled blend parameter classes: names, pattern support, the tool
// bodies of a blend joined into its walls, the distance tolerance and the
// navigator folders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "featurebase/bref.h"
#include "featurebase/pattern_support.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "stybld_fixture.h"
#include "vorn/STYBLD_crv_opt_parms.h"
#include "vorn/STYBLD_curve_transition.h"
#include "vorn/STYBLD_law_opt_parms.h"
#include "vorn/STYBLD_proj_crv_opt_parms.h"

using Vorn::STYBLD_feature_parms;

namespace {

// Sets attributes straight on stored parameter objects and checks what their methods answer,
// without going through a working record. Folders runs the navigator query of a parameter object
// and reduces the recorded folders to name with icon and an object count, so a whole tree compares
// in one line. Attributes that point to test objects, such as tool bodies and collector tags, are
// cleared before their test ends.
class BlendParms : public stybld_test::BlendPart {
 protected:
  struct Shown {
    std::string name;
    size_t objects;
    bool operator==(const Shown& o) const { return name == o.name && objects == o.objects; }
  };
  std::vector<Shown> Folders(STYBLD_feature_parms* p) {
    // The folders are recorded in a list outside this fixture. It is emptied before the query, so
    // that earlier folders are not counted, and again afterwards, once the names have been copied.
    PARTNAV_TEST_reset();
    p->get_navigator_substructure(p);
    std::vector<Shown> out;
    for (const auto& f : PARTNAV_TEST_ask_folders()) out.push_back({f.name + "/" + f.icon, f.objects.size()});
    PARTNAV_TEST_reset();
    return out;
  }
};


TEST_F(BlendParms, EveryOptionClassAnswersTheSameNamesAndPatternSupport) {
  for (int class_id : {Vorn::STYBLD_crv_opt_parmsClassId, Vorn::STYBLD_law_opt_parmsClassId,
                       Vorn::STYBLD_proj_crv_opt_parmsClassId}) {
    SCOPED_TRACE(class_id);
    STYBLD_feature_parms* p = Parms(Record(class_id));
    // The two names are handed to the caller and released by the holders, while the icon name
    // below is only pointed at and not released.
    Vorn::PoolArray<char> prefix(p->ask_name_prefix()), journal(p->ask_journal_class_name());
    EXPECT_STREQ(prefix.get(), "Styled Blend");
    EXPECT_STREQ(journal.get(), "Features.StyledBlend");
    const char* icon = nullptr;
    p->ask_icon(&icon);
    EXPECT_STREQ(icon, "styled_blend");
    struct Row {
      int trim, mode;
    } rows[] = {{1, 1}, {0, 10}, {2, 10}, {3, 10}};
    for (const Row& r : rows) {
      OM_set_int(p, STYBLD_feature_parms::trimAttId, r.trim);
      Vorn::ModlFeature::PatternSupportModes modes;
      p->CanFeatureBePatterned(modes);
      EXPECT_EQ(modes.mode, r.mode) << "trim " << r.trim;
    }
  }
}

TEST_F(BlendParms, ToolBodiesOfABlendJoinedIntoItsWalls) {
  STYBLD_feature_parms* p = Parms(Record(Vorn::STYBLD_crv_opt_parmsClassId));
  EXPECT_FALSE(p->is_a_meta_feature());
  // Pointing the variable at itself gives it a value that is not null, so the null expected below
  // must have been written by the call.
  Vorn::BREF** none = reinterpret_cast<Vorn::BREF**>(&none);
  EXPECT_EQ(p->ask_tool_brefs_of_meta_frec(&none), 0);
  EXPECT_EQ(none, nullptr);
  Vorn::BREF* b[4] = {BREF_create_bref(), BREF_create_bref(), BREF_create_bref(), BREF_create_bref()};
  EXPECT_FALSE(p->remove_tool_brefs_of_meta(1, b)) << "no tools";

  OM_set_int(p, STYBLD_feature_parms::trimAttId, 0);
  // The array is cut to length 0 first, so the three pointers written next are all it holds. The
  // fourth body, b[3], is left out on purpose and later stands for a body that is not a tool.
  OM_vset_array_length(p, STYBLD_feature_parms::toolsAttId, 0, 0);
  OM_set_pointers(p, STYBLD_feature_parms::toolsAttId, 0, 3, reinterpret_cast<OM_object_t* const*>(b));
  EXPECT_TRUE(p->is_a_meta_feature());
  Vorn::PoolArray<Vorn::BREF*> tools;
  ASSERT_EQ(p->ask_tool_brefs_of_meta_frec(tools.out()), 3);
  EXPECT_EQ(tools[0], b[0]);
  EXPECT_EQ(tools[2], b[2]);

  // With trim 1 the removal is refused although b[1] is in the list, and the list must keep its
  // length of 3.
  OM_set_int(p, STYBLD_feature_parms::trimAttId, 1);
  EXPECT_FALSE(p->remove_tool_brefs_of_meta(1, b)) << "a blend of its own keeps its tools";
  EXPECT_EQ(OM_vask_array_length(p, STYBLD_feature_parms::toolsAttId), 3);

  OM_set_int(p, STYBLD_feature_parms::trimAttId, 0);
  // One of these is stored and the other is not. Removing at least one body is enough for a true
  // answer, and the rest close up in order: b[0], b[2]. The same call again finds neither and
  // answers false.
  Vorn::BREF* gone[2] = {b[1], b[3]};
  EXPECT_TRUE(p->remove_tool_brefs_of_meta(2, gone));
  ASSERT_EQ(OM_vask_array_length(p, STYBLD_feature_parms::toolsAttId), 2);
  EXPECT_EQ(OM_ask_pointer_elem(p, STYBLD_feature_parms::toolsAttId, 0), b[0]);
  EXPECT_EQ(OM_ask_pointer_elem(p, STYBLD_feature_parms::toolsAttId, 1), b[2]);
  EXPECT_FALSE(p->remove_tool_brefs_of_meta(2, gone)) << "nothing left to remove";
  // The references go before the bodies are deleted, so the parameters do not point at deleted
  // objects.
  OM_vset_array_length(p, STYBLD_feature_parms::toolsAttId, 0, 0);
  for (Vorn::BREF* x : b) OM_delete_object(x);
}

TEST_F(BlendParms, DistanceTolerance) {
  STYBLD_feature_parms* p = Parms(Record(Vorn::STYBLD_law_opt_parmsClassId));
  // A null output is answered with false and not written through.
  EXPECT_FALSE(p->ask_distance_tolerance_if_exists(nullptr));
  EXPECT_TRUE(p->update_distance_tolerance(0.02));
  double t = 0.0;
  ASSERT_TRUE(p->ask_distance_tolerance_if_exists(&t));
  EXPECT_DOUBLE_EQ(t, 0.02);
}

TEST_F(BlendParms, WallFoldersShowTheCollectorAloneOrEveryFace) {
  Vorn::FEATURE_RECORD* r = Record(Vorn::STYBLD_crv_opt_parmsClassId);
  STYBLD_feature_parms* p = Parms(r);
  SetFaces(r, 1, {"top", "front", "back"});
  SetFaces(r, 2, {"left", "right"});
  // The expression only stands in as an object with a tag. With the collector set, the first wall
  // shows 1 object in place of its 3 faces, while the second wall, without one, shows its 2 faces.
  Vorn::EXP_expression* collector = Exp("1");
  OM_set_tag(p, STYBLD_feature_parms::tangent_collection_1AttId, OM_ask_object_tag(collector));
  EXPECT_EQ(Folders(p), (std::vector<Shown>{{"First Wall/sm_bracket_face1", 1}, {"Second Wall/sm_bracket_face2", 2}}));
  // A collector tag that names nothing shows an empty folder, at any checking level.
  OM_set_tag(p, STYBLD_feature_parms::tangent_collection_2AttId, 0x7ffffff0u);
  EXPECT_EQ(Folders(p), (std::vector<Shown>{{"First Wall/sm_bracket_face1", 1}, {"Second Wall/sm_bracket_face2", 0}}));
  OM_set_tag(p, STYBLD_feature_parms::tangent_collection_1AttId, 0);
  OM_set_tag(p, STYBLD_feature_parms::tangent_collection_2AttId, 0);
}

TEST_F(BlendParms, OptionFoldersFollowTheStoredProfiles) {
  Vorn::FEATURE_RECORD* r = Record(Vorn::STYBLD_law_opt_parmsClassId);
  auto* law = static_cast<Vorn::STYBLD_law_opt_parms*>(Parms(r));
  OM_set_logical(law, STYBLD_feature_parms::both_wallsAttId, true);
  auto* control = static_cast<Vorn::STYBLD_curve_transition*>(CM_create_object(Vorn::STYBLD_curve_transitionClassId));
  Vorn::OM::SetReferencedSubObject(law, Vorn::STYBLD_law_opt_parms::tangent_crv_control1AttId, control);
  Vorn::EXP_expression* radius = Exp("5");
  Vorn::OM::SetReferencedObject(control, Vorn::STYBLD_curve_transition::startAttId, radius);
  EXPECT_EQ(law->ask_tangent_crv_control1(), control);
  EXPECT_EQ(control->ask_start(), radius);
  EXPECT_EQ(law->tangent_crv_control2, nullptr);
  // The transition control alone gives no folder; only the profiles set below do.
  EXPECT_TRUE(Folders(law).empty());
  SetProfile(law, Vorn::STYBLD_law_opt_parms::center_curveAttId);
  // The spine is set after the center curve but listed before it, so the folder order is fixed and
  // does not follow the order of setting.
  SetProfile(law, STYBLD_feature_parms::spine_curveAttId);
  EXPECT_EQ(Folders(law), (std::vector<Shown>{{"Spine/spinecurve", 1}, {"Center Curve/curve_between_faces", 1}}));

  auto* given = static_cast<Vorn::STYBLD_crv_opt_parms*>(Parms(Record(Vorn::STYBLD_crv_opt_parmsClassId)));
  SetProfile(given, Vorn::STYBLD_crv_opt_parms::tangent_curve2AttId);
  EXPECT_EQ(Folders(given), (std::vector<Shown>{{"Second Tangency Curve/curve_face2", 1}}));

  auto* projected =
      static_cast<Vorn::STYBLD_proj_crv_opt_parms*>(Parms(Record(Vorn::STYBLD_proj_crv_opt_parmsClassId)));
  SetProfile(projected, Vorn::STYBLD_proj_crv_opt_parms::project_curveAttId);
  // Again the order of setting is the reverse of the order shown, with the center curve first.
  SetProfile(projected, Vorn::STYBLD_proj_crv_opt_parms::center_curveAttId);
  EXPECT_EQ(Folders(projected), (std::vector<Shown>{{"Center Curve/curve_between_faces", 1},
                                                    {"Project Curve/project_curve", 1}}));
}

}  // namespace
