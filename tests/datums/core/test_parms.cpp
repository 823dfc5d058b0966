// The datum parameter base classes: accessors, answers to the feature core
// and the history-free conversion.

#include <cstring>

#include "core_fixture.h"
#include "datums/datum_methods.h"
#include "featurebase/feature_parms.h"
#include "featurebase/pattern_support.h"
#include "featurebase/references.h"
#include "featurebase/transforms.h"
#include "browsetree/partnav.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "shapes/dplane.h"
#include "vorn/CONSTR_COIN_PARMS.h"
#include "vorn/CONSTR_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/TRANSFORM.h"
#include "test_constants.h"

using namespace datum_tests;
using Vorn::FEATURE_RECORD;

namespace {

using test_constants::kIdentity;
// Exercises the parameter objects behind datum records: constraint access, logged setters, answers
// to the feature core, conversion to a history-free datum, navigator folders and resizing. The
// fixture runs DATUM_init_method after the base setup, so the datum methods are registered before
// a record is made. Most tests start from OffsetPlane, a plane at z = 20, and reach its parameters
// through ParmsOf; those needing a method or transform attach it themselves. Results are read from
// the parameters and, where geometry matters, from the body entity.
const double kParmsOrigin[3] = {0, 0, 20};

// The cast is unchecked and holds only for records whose parameters derive from DATUM_PARMS.
Vorn::DATUM_PARMS* ParmsOf(FEATURE_RECORD* record) { return static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record)); }

class DatumParms : public DatumPart {
 protected:
  void SetUp() override {
    DatumPart::SetUp();
    DATUM_init_method();
  }
  // Despite its name the plane has no offset parameters yet; a test that needs them adds them.
  FEATURE_RECORD* OffsetPlane() { return Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", kParmsOrigin, kIdentity); }
};

}  // namespace

TEST_F(DatumParms, ConstraintsAreReadByIndexWithinTheArray) {
  Vorn::DATUM_PARMS* parms = ParmsOf(OffsetPlane());
  EXPECT_EQ(parms->GetConstraintsCount(), 0);
  // The array gets its length first, as the elements are then set by index.
  OM_set_array_length(parms, Vorn::DATUM_PARMS::constraintsAttId, 2);
  OM_object_t* constraints[2] = {OM_create_object(Vorn::CONSTR_COIN_PARMS::ThisClassId),
                                 OM_create_object(Vorn::CONSTR_COIN_PARMS::ThisClassId)};
  for (int i = 0; i < 2; ++i) OM_set_pointer_elem(parms, Vorn::DATUM_PARMS::constraintsAttId, i, constraints[i]);
  EXPECT_EQ(parms->GetConstraintsCount(), 2);
  EXPECT_EQ(static_cast<OM_object_t*>(parms->GetConstraint(1)), constraints[1]);
  // Just below the range, just past the end of two entries, and far outside it. Each must raise
  // the index error instead of reading beyond the array.
  for (int index : {-1, 2, 1 << 30}) {
    try {
      parms->GetConstraint(index);
      ADD_FAILURE() << "index " << index << " was accepted";
    } catch (const Vorn::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), FOUNDRY_ERR_INDEX_RANGE) << index;
    }
  }
}

TEST_F(DatumParms, SettersAreLoggedForUndo) {
  Vorn::DATUM_PARMS* parms = ParmsOf(OffsetPlane());
  int error = 0;
  UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "flags", &error);
  ASSERT_EQ(error, 0);
  // Each value set here is the opposite of the starting one: three flags begin false and
  // resize_during_update begins true. Otherwise the undo below would prove nothing.
  parms->SetInheritDisplayPropertiesFlag(true);
  parms->SetFromPartModule(true);
  parms->SetInCreation(true);
  parms->set_resize_during_update(false);
  EXPECT_TRUE(parms->GetInheritDisplayPropertiesFlag());
  EXPECT_TRUE(parms->IsFromPartModule());
  EXPECT_TRUE(parms->GetInCreation());
  EXPECT_FALSE(parms->ask_resize_during_update());
  // One undo must restore the four fields together, which works only if each setter logged its
  // change after the mark.
  EXPECT_EQ(UNDO_WB_undo_to_mark(mark, "flags"), 0);
  EXPECT_FALSE(parms->GetInheritDisplayPropertiesFlag());
  EXPECT_FALSE(parms->IsFromPartModule());
  EXPECT_FALSE(parms->GetInCreation());
  EXPECT_TRUE(parms->ask_resize_during_update());
  UNDO_WB_delete_mark(mark, "flags");
}

TEST_F(DatumParms, AnswersToTheFeatureCore) {
  FEATURE_RECORD* plane = OffsetPlane();
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 30};
  FEATURE_RECORD* axis = Axis(Vorn::DATUM_AXIS_PARMS::ThisClassId, "DATUM_AXIS", s, e);
  struct Row {
    FEATURE_RECORD* record;
    const char* prefix;
  };
  // Only the name prefix differs between plane and axis; the other answers are the same for both.
  for (const Row& row : {Row{plane, "Datum Plane"}, Row{axis, "Datum Axis"}}) {
    Vorn::DATUM_PARMS* parms = ParmsOf(row.record);
    char* prefix = parms->ask_name_prefix();
    EXPECT_STREQ(prefix, row.prefix);
    SM_free(prefix);
    char* first = parms->ask_journal_class_name();
    // Both copies are held at once. Had the first been freed before this call, the allocator could
    // return the same address and the comparison would fail.
    char* second = parms->ask_journal_class_name();
    EXPECT_STREQ(first, "Features.DatumFeature");
    EXPECT_NE(first, second) << "a new copy on every call";
    SM_free(first);
    SM_free(second);
    // Starts at -1 so that the expected category 0 must have been written by the call.
    int category = -1;
    parms->ask_category(&category);
    EXPECT_EQ(category, 0);
    EXPECT_TRUE(parms->CanFeatureBeEdited());
    EXPECT_TRUE(parms->AllowEditInNoHistory());
    Vorn::ModlFeature::PatternSupportModes modes;
    parms->CanFeatureBePatterned(modes);
    EXPECT_EQ(modes.mode, 1);
    EXPECT_EQ(parms->ask_cyl_target_body(), 0u);
    EXPECT_EQ(parms->GetDirType(), 0);
  }
  // Made by the part module: no interpart references, whatever it refers to.
  ParmsOf(plane)->SetFromPartModule(true);
  EXPECT_FALSE(ParmsOf(plane)->DetectIpReferences());
}

TEST_F(DatumParms, HistoryFreeDatumsBecomeFixedUnlessSuppressedByTheUser) {
  struct Row {
    int suppression;  // 0 none, 1 by the user, 2 by a failed update
    bool answer;
    bool fixed;
  };
  // Only suppression by the user keeps the datum from being fixed, and SetNoHistory then answers
  // true. With none, or after a failed update, it answers false and the plane becomes fixed.
  for (const Row& row : {Row{0, false, true}, Row{1, true, false}, Row{2, false, true}}) {
    FEATURE_RECORD* record = OffsetPlane();
    const tag_t plane = FREC_ask_body_eid_p(record);
    auto* parms = static_cast<Vorn::DATUM_PLANE_PARMS*>(FREC_ask_parms(record));
    OM_object_t* method = OM_create_object(Vorn::OFFSET_PLANE_XFORM_PARMS::ThisClassId);
    // The method hangs directly below the datum parameters here, not below a transform as in the
    // navigator test.
    Vorn::OM::SetReferencedSubObject(parms, Vorn::DATUM_PLANE_PARMS::datum_plane_parmsAttId, method);
    // A parent reference the parameters hold.
    Vorn::FEATURE_RECORD* parent = FixedPlane(kParmsOrigin, kIdentity);
    Vorn::FACE_REFERENCE* fref = FREF_create_dplane_fref(parent);
    OM_set_pointer(method, Vorn::OFFSET_PLANE_XFORM_PARMS::face_refAttId, fref);
    if (row.suppression) SUP_set_suppress_frec(record, row.suppression);

    EXPECT_EQ(parms->SetNoHistory(), row.answer) << row.suppression;
    logical fixed = false;
    // The flag is read from the entity taken before the conversion; the check below shows that the
    // record still points to it.
    DPLANE_ask_fixed_flag(plane, &fixed);
    EXPECT_EQ(static_cast<bool>(fixed), row.fixed) << row.suppression;
    EXPECT_EQ(FREC_ask_body_eid_p(record), plane) << "the datum keeps its entity";
    if (!row.fixed) {
      // Still the same parameters, without their parent.
      EXPECT_EQ(static_cast<OM_object_t*>(FREC_ask_parms(record)), static_cast<OM_object_t*>(parms));
      // The method object stays but its face reference is cleared, so the datum no longer depends
      // on the parent plane.
      EXPECT_EQ(OM_ask_pointer(method, Vorn::OFFSET_PLANE_XFORM_PARMS::face_refAttId), nullptr);
    }
  }
}

TEST_F(DatumParms, NavigatorShowsWhatTheTransformShows) {
  FEATURE_RECORD* record = OffsetPlane();
  auto* parms = static_cast<Vorn::DATUM_PLANE_PARMS*>(FREC_ask_parms(record));
  // The folders are recorded globally, so the record is emptied before each call whose output is
  // read.
  PARTNAV_TEST_reset();
  parms->get_navigator_substructure(parms);
  EXPECT_TRUE(PARTNAV_TEST_ask_folders().empty()) << "no transform, no folders";

  OM_object_t* offset = OM_create_object(Vorn::OFFSET_PLANE_XFORM_PARMS::ThisClassId);
  OM_set_pointer(offset, Vorn::OFFSET_PLANE_XFORM_PARMS::face_refAttId, FREF_create_dplane_fref(FixedPlane(kParmsOrigin, kIdentity)));
  tag_t transform = 0;
  int error = 0;
  create_transform(17, offset, nullptr, &transform, &error);
  ASSERT_EQ(error, 0);
  OM_delete_object(offset);
  OM_set_pointer(parms, Vorn::DATUM_PLANE_PARMS::transform_tagAttId, TAG_ask_pointer_of_tag(transform));
  PARTNAV_TEST_reset();
  parms->get_navigator_substructure(parms);
  // Taken as a copy, since the recorder is emptied and filled again before the two lists are
  // compared.
  const auto mine = PARTNAV_TEST_ask_folders();
  PARTNAV_TEST_reset();
  // Asks the transform directly, with the same datum parameters as argument, to get the folders
  // the datum should pass on.
  static_cast<Vorn::TRANSFORM*>(TAG_ask_pointer_of_tag(transform))->get_navigator_substructure(parms);
  const auto its = PARTNAV_TEST_ask_folders();
  // Without this, two empty lists would count as equal.
  ASSERT_FALSE(its.empty());
  // An ASSERT because the loop indexes both lists with one counter.
  ASSERT_EQ(mine.size(), its.size());
  for (size_t i = 0; i < mine.size(); ++i) {
    EXPECT_EQ(mine[i].name, its[i].name);
    EXPECT_EQ(mine[i].tags, its[i].tags);
  }
}

TEST_F(DatumParms, ResizeOfAPlainPlaneLeavesItsCornersAlone) {
  FEATURE_RECORD* record = OffsetPlane();
  const tag_t plane = FREC_ask_body_eid_p(record);
  // A square with sides of 10 around (0, 0, 20), listed corner by corner and lying in the plane
  // itself.
  const double c0[3] = {-5, -5, 20}, c1[3] = {5, -5, 20}, c2[3] = {5, 5, 20}, c3[3] = {-5, 5, 20};
  DPLANE_set_end_points(plane, c0, c1, c2, c3);
  // The plane has neither method nor transform, so the resize has nothing to fit it to and must
  // keep both the corners and their order.
  ParmsOf(record)->resize();
  double after[4][3];
  DPLANE_ask_end_points(plane, after[0], after[1], after[2], after[3]);
  const double* before[4] = {c0, c1, c2, c3};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(after[k][i], before[k][i]) << k;
}
