// Link state of linked datum parameters: state bits, update state, dumb
// links, names, transforms and the recomputation against the source.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "datums/datum_extract.h"
#include "featurebase/feature_record.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "linked_fixture.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/xform.h"
#include "vorn/DATUM_axis_extract_parms.h"
#include "vorn/DATUM_extract_parms.h"
#include "vorn/DATUM_plane_extract_parms.h"

namespace linkedtest {
namespace {

using Vorn::DATUM_extract_parms;

// Covers the state that linked datum parameters carry and the answers derived from it. Most tests
// compare a live link, whose datum still has a link definition, with a dumb one, whose datum is a
// plain plane. The flags share one integer attribute: tests write it directly to set up a starting
// point, go through the DATUM_extract functions and read the result with State. The later tests
// change a source after its copy was made and compare the stored datum with the recomputed one.
const double kStateOrigin[3] = {0, 0, 5};

class LinkState : public LinkedTest {
 protected:
  // A live link (copy of a source plane) and a dumb one (plain plane).
  void SetUp() override {
    LinkedTest::SetUp();
    source = Plane(kStateOrigin, kZ);
    live = Parms(Vorn::DATUM_plane_extract_parmsClassId, LinkedCopy(source));
    dumb = Parms(Vorn::DATUM_plane_extract_parmsClassId, Plane(kStateOrigin, kZ));
  }
  // These parameters were made without a feature record, so the test deletes them itself, before
  // the base fixture is taken down.
  void TearDown() override {
    Delete(live);
    Delete(dumb);
    LinkedTest::TearDown();
  }
  tag_t source = NULL_TAG;
  DATUM_extract_parms* live = nullptr;
  DATUM_extract_parms* dumb = nullptr;
};

TEST_F(LinkState, DumbOnlyWithoutDefinition) {
  EXPECT_FALSE(DATUM_extract_is_extract_dumb(live));
  EXPECT_TRUE(DATUM_extract_is_extract_dumb(dumb));
}

// Two bits encode three states: up to date, out of date, and neither for unknown. Setting one must
// clear the other. From DORMANT and OUT_OF_DATE, for example, setting up to date has to give
// DORMANT and UP_TO_DATE.
TEST_F(LinkState, UpdateStateBits) {
  struct Case {
    int state;
    unsigned before, after;
    int answer;
  } cases[] = {
      {LINK_UPDATE_STATE_UP_TO_DATE, 0, DATUM_EXTRACT_UP_TO_DATE, 1},
      {LINK_UPDATE_STATE_OUT_OF_DATE, DATUM_EXTRACT_UP_TO_DATE, DATUM_EXTRACT_OUT_OF_DATE, 2},
      {LINK_UPDATE_STATE_UNKNOWN, DATUM_EXTRACT_UP_TO_DATE | DATUM_EXTRACT_OUT_OF_DATE, 0, 0},
      // Other bits are kept.
      {LINK_UPDATE_STATE_UP_TO_DATE, DATUM_EXTRACT_DORMANT | DATUM_EXTRACT_OUT_OF_DATE,
       DATUM_EXTRACT_DORMANT | DATUM_EXTRACT_UP_TO_DATE, 1},
  };
  for (const Case& c : cases) {
    // The raw attribute is written so that combinations the setter would not leave behind, such as
    // both bits at once, can serve as a starting point.
    OM_set_int(live, DATUM_extract_parms::extract_stateAttId, static_cast<int>(c.before));
    DATUM_extract_set_link_update_state(live, c.state);
    EXPECT_EQ(State(live), c.after) << c.state;
    EXPECT_EQ(DATUM_extract_get_link_update_state(live), c.answer) << c.state;
  }
  // Both bits set reads as out of date.
  OM_set_int(live, DATUM_extract_parms::extract_stateAttId,
             static_cast<int>(DATUM_EXTRACT_UP_TO_DATE | DATUM_EXTRACT_OUT_OF_DATE));
  EXPECT_EQ(DATUM_extract_get_link_update_state(live), 2);
}

// A dumb link reports 0 even with the out-of-date bit set. Being invalid hides the update state
// without erasing it: once the flag is taken back, the answer is 2 again.
TEST_F(LinkState, DumbAndInvalidLinksReportUnknown) {
  OM_set_int(dumb, DATUM_extract_parms::extract_stateAttId, static_cast<int>(DATUM_EXTRACT_OUT_OF_DATE));
  EXPECT_EQ(DATUM_extract_get_link_update_state(dumb), 0);
  DATUM_extract_set_link_update_state(live, LINK_UPDATE_STATE_OUT_OF_DATE);
  DATUM_extract_set_link_invalid(live, true);
  EXPECT_TRUE(DATUM_extract_is_link_invalid(live));
  EXPECT_EQ(DATUM_extract_get_link_update_state(live), 0);
  DATUM_extract_set_link_invalid(live, false);
  EXPECT_EQ(DATUM_extract_get_link_update_state(live), 2);
}

// The invalid setter leaves a dumb link untouched, while the dormant setter makes no such
// distinction.
TEST_F(LinkState, DumbLinkIgnoresInvalidButTakesDormant) {
  DATUM_extract_set_link_invalid(dumb, true);
  EXPECT_EQ(State(dumb), 0u);
  DATUM_extract_set_link_dormant(dumb, true);
  EXPECT_EQ(State(dumb), static_cast<unsigned>(DATUM_EXTRACT_DORMANT));
  DATUM_extract_set_link_dormant(dumb, false);
  EXPECT_EQ(State(dumb), 0u);
}

TEST_F(LinkState, FlagPairsSetTheirOwnBit) {
  struct Case {
    // Setters that take a second argument are wrapped in lambdas without captures, which convert
    // to this plain function pointer type.
    void (*set)(DATUM_extract_parms*);
    logical (*ask)(const DATUM_extract_parms*);
    unsigned bit;
  } cases[] = {
      {DATUM_extract_acknowledge_extract_is_dumb, DATUM_extract_is_extract_acknowledged_dumb, DATUM_EXTRACT_ACK_DUMB},
      {DATUM_extract_acknowledge_extract_inactive, DATUM_extract_is_extract_acknowledged_inactive,
       DATUM_EXTRACT_ACK_INACTIVE},
      {[](DATUM_extract_parms* p) { DATUM_extract_set_ip_link_on_the_fly(p, true); },
       DATUM_extract_is_ip_link_on_the_fly, DATUM_EXTRACT_ON_THE_FLY},
      {[](DATUM_extract_parms* p) { DATUM_extract_set_link_dormant(p, true); }, DATUM_extract_is_link_dormant,
       DATUM_EXTRACT_DORMANT},
  };
  for (const Case& c : cases) {
    OM_set_int(live, DATUM_extract_parms::extract_stateAttId, 0);
    EXPECT_FALSE(c.ask(live));
    c.set(live);
    EXPECT_TRUE(c.ask(live));
    // The state started at 0, so comparing the whole value, not just the one bit, shows that the
    // setter touched nothing else.
    EXPECT_EQ(State(live), c.bit);
  }
  // This flag is stored inverted: the bit means "not legacy", so parameters with a state of 0 read
  // as legacy.
  OM_set_int(live, DATUM_extract_parms::extract_stateAttId, 0);
  EXPECT_TRUE(DATUM_extract_is_link_legacy_for_update(live));
  DATUM_extract_make_link_not_legacy_for_update(live);
  EXPECT_FALSE(DATUM_extract_is_link_legacy_for_update(live));
  EXPECT_EQ(State(live), static_cast<unsigned>(DATUM_EXTRACT_NOT_LEGACY));
}

TEST_F(LinkState, StateWritesAreUndone) {
  int error = 0;
  // The mark has to be set before the writes, because undoing goes back to the state at the mark.
  int mark = UNDO_WB_set_mark(1, "state", &error);
  ASSERT_EQ(error, 0);
  DATUM_extract_set_link_invalid(live, true);
  DATUM_extract_set_link_update_state(live, LINK_UPDATE_STATE_UP_TO_DATE);
  // Without this check the test would also pass if the setters had written nothing.
  ASSERT_NE(State(live), 0u);
  UNDO_WB_undo_to_mark(mark, "state");
  UNDO_WB_delete_mark(mark, "state");
  EXPECT_EQ(State(live), 0u);
}

TEST_F(LinkState, NamePrefixesAndClassNames) {
  tag_t axisSource;
  {
    const double s[3] = {0, 0, 0}, e[3] = {0, 0, 10};
    axisSource = Axis(s, e);
  }
  DATUM_extract_parms* axisLive = Parms(Vorn::DATUM_axis_extract_parmsClassId, LinkedCopy(axisSource));
  // The source axis itself is used here, not a copy. It has no link definition, so these
  // parameters count as dumb.
  DATUM_extract_parms* axisDumb = Parms(Vorn::DATUM_axis_extract_parmsClassId, axisSource);
  struct Case {
    DATUM_extract_parms* parms;
    const char* prefix;
    const char* kbe;
  } cases[] = {
      {live, "Extracted Datum Plane", "wb_extract_datum_plane"},
      {dumb, "Linked Datum Plane", "wb_extract_datum_plane"},
      {axisLive, "Extracted Datum Axis", "wb_extract_datum_axis"},
      {axisDumb, "Linked Datum Axis", "wb_extract_datum_axis"},
  };
  // The prefix depends on the kind of datum and on whether the link is live: a live link reads
  // "Extracted", a dumb one "Linked". The class name depends on the kind alone.
  for (const Case& c : cases) {
    char* prefix = DATUM_extract_ask_name_prefix(c.parms);
    EXPECT_STREQ(prefix, c.prefix);
    // The prefix belongs to the caller and must be freed, as must the journal name below; the
    // class name above is not freed.
    SM_free(prefix);
    EXPECT_STREQ(DATUM_extract_ask_kbe_class_name(c.parms), c.kbe);
  }
  char* journal = DATUM_extract_ask_journal_class_name();
  EXPECT_STREQ(journal, "Features.TethraDatum");
  SM_free(journal);
  Delete(axisLive);
  Delete(axisDumb);
}

TEST_F(LinkState, SourcesAndTransformsOfLiveLinksOnly) {
  const double o[3] = {1, 2, 3};
  tag_t xform = Translation(o);
  DATUM_extract_parms* moved = Parms(Vorn::DATUM_plane_extract_parmsClassId, LinkedCopy(source, xform));
  struct Case {
    DATUM_extract_parms* parms;
    tag_t source, xform;
  } cases[] = {{moved, source, xform}, {live, source, NULL_TAG}, {dumb, NULL_TAG, NULL_TAG}};
  for (const Case& c : cases) {
    // Both calls hand out a set even when there is nothing to report, as for the dumb link, and
    // the caller deletes it.
    Vorn::OM::Set* sources = DATUM_extract_ask_extract_sources(c.parms);
    Vorn::OM::Set* xforms = DATUM_extract_ask_extract_xforms(c.parms);
    EXPECT_EQ(OM_sizeof_set(sources), c.source ? 1 : 0);
    EXPECT_EQ(OM_is_member_of_set(sources, c.source), c.source != NULL_TAG);
    EXPECT_EQ(OM_sizeof_set(xforms), c.xform ? 1 : 0);
    EXPECT_EQ(OM_is_member_of_set(xforms, c.xform), c.xform != NULL_TAG);
    OM_delete_object(sources);
    OM_delete_object(xforms);
  }
  EXPECT_FALSE(DATUM_extract_is_extract_pilo(moved));
  Delete(moved);
  // Parameters of a record of the source's part: no inter-part references.
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::DATUM_plane_extract_parmsClassId, &record), 0);
  auto* owned = static_cast<DATUM_extract_parms*>(FREC_ask_parms(record));
  OM_set_tag(owned, DATUM_extract_parms::datumAttId, LinkedCopy(source, xform));
  EXPECT_FALSE(DATUM_extract_detect_ip_references(owned));
}

// The call reports success and yet leaves the transform as it was, so a return value of 0 does not
// mean that the matrix was stored.
TEST_F(LinkState, SetTransformLeavesPlainTransformsAlone) {
  const double o[3] = {1, 2, 3};
  tag_t xform = Translation(o);
  DATUM_extract_parms* moved = Parms(Vorn::DATUM_plane_extract_parmsClassId, LinkedCopy(source, xform));
  // The shift sits in the fourth column, index 3: 10 along x, clearly different from the (1, 2, 3)
  // already in the transform.
  const double shift[16] = {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  double before[16], after[16];
  XFORM_ask_xform(xform, before);
  EXPECT_EQ(DATUM_extract_set_transform(moved, shift), 0);
  XFORM_ask_xform(xform, after);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]) << i;
  Delete(moved);
}

TEST_F(LinkState, DelayOnlyForPendingInterPartEvents) {
  // The same live link gives 0 or 1 depending on the second argument alone.
  EXPECT_EQ(DATUM_extract_is_delayable(live, true), 0);
  // Source in the same part: nothing to wait for.
  EXPECT_EQ(DATUM_extract_is_delayable(live, false), 1);
  EXPECT_FALSE(DATUM_extract_can_undefer(live));
}

TEST_F(LinkState, ReferenceOfAssemblyContextDeleted) {
  EXPECT_FALSE(DATUM_extract_was_reference_of_assembly_context_deleted(live));
  DATUM_extract_on_reference_of_assembly_context_being_deleted(live);
  EXPECT_TRUE(DATUM_extract_was_reference_of_assembly_context_deleted(live));
}

// Source moved after the copy was evaluated: the stored copy lags until it is
// recomputed, and asking leaves the copy as it was.
TEST_F(LinkState, SourceDatumChangedByTolerance) {
  struct Case {
    double shift;      // along the normal, mm
    double tilt;       // normal's x component before unitising
    bool origin, direction;
  } cases[] = {
      {1e-11, 0, false, false},
      {1e-9, 0, true, false},
      {0, 1e-3, false, true},
      {2.0, 1.0, true, true},
  };
  // The first two cases bracket the tolerance on the origin: a shift of 1e-11 is ignored and one
  // of 1e-9 counts. Origin and direction are reported separately, and the result is true if either
  // has changed.
  for (const Case& c : cases) {
    // A new source for every case, because the case moves it; a shared one would carry its shift
    // and tilt into the next.
    tag_t src = Plane(kStateOrigin, kZ);
    DATUM_extract_parms* p = Parms(Vorn::DATUM_plane_extract_parmsClassId, LinkedCopy(src));
    tag_t copy = OM_ask_tag(p, DATUM_extract_parms::datumAttId);
    const double moved[3] = {kStateOrigin[0], kStateOrigin[1], kStateOrigin[2] + c.shift};
    ASSERT_EQ(DPLANE_set_point(src, moved), 0);
    if (c.tilt != 0) {
      double l = std::sqrt(c.tilt * c.tilt + 1);
      // The normal has to be a unit vector: a tilt of 1 gives l = 1.414 and a normal of about
      // (0.707, 0, 0.707).
      const double n[3] = {c.tilt / l, 0, 1 / l};
      ASSERT_EQ(DPLANE_set_direction(src, n), 0);
    }
    logical o = false, d = false;
    EXPECT_EQ(DATUM_extract_is_source_datum_changed(p, &o, &d), c.origin || c.direction) << c.shift;
    EXPECT_EQ(o, c.origin) << c.shift;
    EXPECT_EQ(d, c.direction) << c.tilt;
    double stored[3];
    DPLANE_ask_point(copy, stored);
    // A tolerance of 0 demands the very same numbers, so the question must not have refreshed the
    // copy.
    EXPECT_VEC_NEAR(stored, kStateOrigin, 0);
    Delete(p);
  }
}

TEST_F(LinkState, DatumDataOfAxis) {
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 10};
  tag_t src = Axis(s, e);
  DATUM_extract_parms* p = Parms(Vorn::DATUM_axis_extract_parmsClassId, LinkedCopy(src));
  const double s2[3] = {5, 0, 0}, e2[3] = {5, 10, 0};
  ASSERT_EQ(DAXIS_set_end_points(src, s2, e2), 0);
  double ro[3], so[3], rd[3], sd[3];
  // The order is recomputed origin, stored origin, recomputed direction, stored direction. The
  // source now runs from (5, 0, 0) to (5, 10, 0), which gives the direction (0, 1, 0), while the
  // stored values still describe the old axis along z.
  DATUM_extract_get_datum_data(p, ro, so, rd, sd);
  const double y[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(so, s, 1e-12);
  EXPECT_VEC_NEAR(sd, kZ, 1e-12);
  EXPECT_VEC_NEAR(ro, s2, 1e-12);
  EXPECT_VEC_NEAR(rd, y, 1e-12);
  Delete(p);
}

TEST_F(LinkState, MakeDumbKeepsGeometryAndRemembersPositioning) {
  tag_t copy = OM_ask_tag(live, DATUM_extract_parms::datumAttId);
  DATUM_extract_make_extract_dumb(live);
  EXPECT_TRUE(DATUM_extract_is_extract_dumb(live));
  // A datum without parameters has lost its link definition, which is what makes the link dumb;
  // its position must survive that.
  EXPECT_EQ(DPLANE_ask_parms(copy), nullptr);
  double p[3];
  DPLANE_ask_point(copy, p);
  EXPECT_VEC_NEAR(p, kStateOrigin, 0);
  EXPECT_FALSE(DATUM_extract_is_extract_pilo(live));
  // Once the definition is gone the positioning can no longer be derived from it, so the answer
  // has to agree with this bit, which stays clear for a link that was not positioned that way.
  EXPECT_EQ(State(live) & DATUM_EXTRACT_PILO_CACHE, 0u);
}

TEST_F(LinkState, TransferClearsParentPartNames) {
  // Any object will do here; it just gives the attribute something other than null for the
  // transfer to clear.
  DATUM_extract_parms* other = Parms(Vorn::DATUM_plane_extract_parmsClassId, NULL_TAG);
  OM_set_pointer(live, DATUM_extract_parms::ip_parent_partname_setAttId, other);
  live->fixup_xfered_object(nullptr, nullptr);
  EXPECT_EQ(OM_ask_pointer(live, DATUM_extract_parms::ip_parent_partname_setAttId), nullptr);
  // An invalid non-null value, which is not dereferenced: reading null afterwards proves that the
  // call wrote the pointer even with no names to return.
  char** names = reinterpret_cast<char**>(1);
  EXPECT_EQ(DATUM_extract_ask_ip_parent_partnames(live, &names), 0);
  EXPECT_EQ(names, nullptr);
  // The transfer cleared the reference but did not delete the object, so that is left to the test.
  Delete(other);
}

}  // namespace
}  // namespace linkedtest
