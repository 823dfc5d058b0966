// Face placements whose references are exchanged: the stored face system
// follows the new face and the placed feature is moved with it.

#include <gtest/gtest.h>

#include <vector>

#include "datums/datum_extract_features.h"
#include "featurebase/face_placement.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/om.h"
#include "linked_fixture.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_plane_extract_parms.h"
#include "vorn/DIM_CONSTRAINT_PARMS.h"
#include "vorn/HORZ_DIST_PARMS.h"
#include "vorn/LINK_FACE_PARMS.h"
#include "vorn/PARA_EDGE_PARMS.h"
#include "vorn/PERP_DIST_PARMS.h"
#include "vorn/TRANSFORM.h"
#include "vorn/VERT_DIST_PARMS.h"

namespace linkedtest {
namespace {

using Vorn::FACE_REFERENCE;
using Vorn::FEATURE_RECORD;
using Vorn::LINK_FACE_PARMS;

// Runs replace_parents on face placement parameters with a map from old to new reference tags,
// then checks the references, the stored face system, the flip and the movements that follow. Face
// builds the references and Place hangs the parameters on a feature; both must run before the map
// is applied. The effects on features, sketches and dimensions are read back from logs through the
// rpo_ask functions, so a test that applies several maps clears those logs in between.
const double kZero[3] = {0, 0, 0};
const double kUp[3] = {0, 0, 1};
const double kDown[3] = {0, 0, -1};
// The normal starts at index 6 and the origin at index 9, which the checks on csys + 6 and csys +
// 9 rely on. These values match a face made with kZero and kUp.
const double kPlacement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

class LinkFaceParents : public LinkedTest {
 protected:
  void SetUp() override {
    LinkedTest::SetUp();
    // The tests compare exact counts of logged motions, sketch moves and sense resets, so they
    // must start from empty logs.
    rpo_clear_logs();
  }
  // Face reference of a datum plane owned by a datum feature, or by some
  // other feature.
  static FACE_REFERENCE* Face(const double origin[3], const double normal[3], bool datum) {
    FEATURE_RECORD* r = nullptr;
    if (datum) {
      EXPECT_EQ(CM_create_frec(Vorn::DATUM_PARMSClassId, &r), 0);
    } else {
      EXPECT_EQ(FREC_create_frec(NULL_TAG, &r), 0);
    }
    FREC_set_type(r, datum ? "DATUM_PLANE" : "EXTRUDE");
    // The plane reaches the reference through the record alone, so it has to be stored as the body
    // before the reference is created.
    FREC_set_body_eid(r, Plane(origin, normal));
    return FREF_create_dplane_fref(r);
  }
  // A feature placed on face1 through a transform whose parameters are returned.
  LINK_FACE_PARMS* Place(FACE_REFERENCE* face1) {
    OM_object_t* transform = OM_create_object(Vorn::TRANSFORMClassId);
    auto* parms = static_cast<LINK_FACE_PARMS*>(OM_create_object(Vorn::LINK_FACE_PARMSClassId));
    // replace_parents is called on the parameters, but its motions are looked up on the feature.
    // The chain from feature to transform to parameters is what connects the two.
    OM_set_pointer(transform, Vorn::TRANSFORM::parmsAttId, parms);
    OM_set_pointer(parms, LINK_FACE_PARMS::face_ref1AttId, face1);
    // The old system has to be stored up front: the expected motions lead from this placement to
    // the new face.
    EXPECT_EQ(rpo_set_face1_csys(parms, kPlacement), 0);
    EXPECT_EQ(FREC_create_frec(NULL_TAG, &feature), 0);
    OM_set_array_length(feature, FEATURE_RECORD::rpo_transformsAttId, 1);
    OM_set_pointers(feature, FEATURE_RECORD::rpo_transformsAttId, 0, 1, &transform);
    return parms;
  }
  static tag_t Tag(const OM_object_t* o) { return OM_ask_object_tag(o); }
  // [p, 1] M.
  static void Apply(const double m[16], const double p[3], double out[3]) {
    // The translation sits in m[12] to m[14]: with an identity rotation and m[14] = 50, (0, 0, 1)
    // becomes (0, 0, 51). The result is written while p is still being read, so out must be a
    // different array from p.
    for (int j = 0; j < 3; ++j) out[j] = p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + m[12 + j];
  }
  // Place sets this, and a second call in the same test overwrites it, so checks on it concern the
  // latest placement.
  FEATURE_RECORD* feature = nullptr;
};

// In every case the old origin must land on z = 50, so the image of (0, 0, 1) tells whether the
// placement was turned over: 51 is a plain lift, 49 a lift with the normal reversed. A flip that
// is kept goes with 49 for a reversed face, and a flip that is dropped goes with 51, because the
// normal then stays up.
TEST_F(LinkFaceParents, NewFaceOneMovesThePlacedFeature) {
  const double raised[3] = {0, 0, 50};
  struct Case {
    const char* name;
    bool datum;
    bool flipBefore;
    const double* normal;
    double image[3];  // where (0, 0, 1) of the old placement goes
    bool flipAfter;
    int sweepLabel;  // -1: not a sweep's face
  } cases[] = {
      {"parallel datum", true, false, kUp, {0, 0, 51}, false, -1},
      {"opposite datum", true, false, kDown, {0, 0, 49}, false, -1},
      {"opposite datum keeps its flip", true, true, kDown, {0, 0, 49}, true, -1},
      {"other face drops the flip", false, true, kDown, {0, 0, 51}, false, -1},
      {"other face without flip", false, false, kUp, {0, 0, 51}, false, -1},
      {"sweep face 0 keeps its flip", false, true, kDown, {0, 0, 49}, true, 0},
      {"other sweep face drops the flip", false, true, kDown, {0, 0, 51}, false, 1},
  };
  for (const Case& c : cases) {
    rpo_clear_logs();
    FACE_REFERENCE* oldFace = Face(kZero, kUp, true);
    FACE_REFERENCE* newFace = Face(raised, c.normal, c.datum);
    // The record behind the new face is retyped as a sweep, and the label on the reference tells
    // its faces apart. Label 0 behaves like a datum and keeps the flip; label 1 behaves like any
    // other face and drops it.
    if (c.sweepLabel >= 0) {
      FEATURE_RECORD* sweep = FREF_ask_frec_of_fref(newFace);
      FREC_set_type(sweep, "SWEEP");
      FREC_set_subtype(sweep, 8);
      OM_set_int(newFace, Vorn::CM_reference::labelAAttId, c.sweepLabel);
    }
    LINK_FACE_PARMS* parms = Place(oldFace);
    // The flip has to be in place before the exchange, since its old value decides both the motion
    // and the flip that remains.
    OM_set_logical(parms, LINK_FACE_PARMS::flipAttId, c.flipBefore);
    Vorn::OM_tag_map* map = OM_create_tag_map();
    // The key is the tag of the reference being replaced and the value is the tag of its
    // successor.
    OM_insert_into_tag_map(map, Tag(oldFace), Tag(newFace));

    EXPECT_EQ(parms->replace_parents(map), 0) << c.name;
    EXPECT_EQ(parms->GetFaceRef1(), newFace) << c.name;
    // The stored system is the new face's, in millimetres.
    double csys[12];
    ASSERT_EQ(rpo_ask_face1_csys(parms, csys), 0);
    EXPECT_VEC_NEAR(csys + 9, raised, 1e-9);
    EXPECT_VEC_NEAR(csys + 6, c.normal, 1e-12);
    EXPECT_EQ(static_cast<bool>(parms->flip), c.flipAfter) << c.name;

    double motion[16], image[3], origin[3];
    // The return value is the number of logged motions. Requiring exactly one means that the
    // matrix checked below is the whole movement.
    ASSERT_EQ(rpo_ask_appended_motions(feature, motion), 1) << c.name;
    Apply(motion, kUp, image);
    EXPECT_VEC_NEAR(image, c.image, 1e-9);
    Apply(motion, kZero, origin);
    EXPECT_VEC_NEAR(origin, raised, 1e-9);
    EXPECT_EQ(rpo_ask_dim_transforms(feature, nullptr), 1) << c.name;
    OM_delete_object(map);
  }
}

// The sketch plane set as the record's body has to move here, and no motion may be appended to the
// feature. A datum plane counts as unmoved when the new origin lies in the old plane: (30, 0, 0)
// is still in z = 0, so nothing happens. For any other face the origin itself counts, and the same
// point moves the sketch by 30 along x.
TEST_F(LinkFaceParents, FeatureWithoutKernelBodyMovesItsSketch) {
  DATUM_extract_init_method();  // linked datum records have no kernel body
  const double raised[3] = {0, 0, 50}, aside[3] = {30, 0, 0};
  struct Case {
    const char* name;
    const double* origin;
    bool datum;
    int moves;
  } cases[] = {
      {"datum face off the plane", raised, true, 1},
      {"datum face in the plane", aside, true, 0},
      {"other face in the plane", aside, false, 1},
  };
  for (const Case& c : cases) {
    rpo_clear_logs();
    FACE_REFERENCE* oldFace = Face(kZero, kUp, true);
    FACE_REFERENCE* newFace = Face(c.origin, kUp, c.datum);
    LINK_FACE_PARMS* parms = Place(oldFace);
    // The placed feature is a record of a class without kernel body.
    FEATURE_RECORD* placed = nullptr;
    ASSERT_EQ(CM_create_frec(Vorn::DATUM_plane_extract_parmsClassId, &placed), 0);
    tag_t sketch = Plane(kZero, kUp);
    FREC_set_body_eid(placed, sketch);
    // The transform is fetched before the array of the first feature is emptied, and is then hung
    // on the placed record. That leaves it with one owner, the record whose sketch is to move.
    OM_object_t* transform = OM_ask_pointer_elem(feature, FEATURE_RECORD::rpo_transformsAttId, 0);
    OM_set_array_length(feature, FEATURE_RECORD::rpo_transformsAttId, 0);
    OM_set_array_length(placed, FEATURE_RECORD::rpo_transformsAttId, 1);
    OM_set_pointers(placed, FEATURE_RECORD::rpo_transformsAttId, 0, 1, &transform);
    Vorn::OM_tag_map* map = OM_create_tag_map();
    OM_insert_into_tag_map(map, Tag(oldFace), Tag(newFace));

    EXPECT_EQ(parms->replace_parents(map), 0) << c.name;
    double motion[16], origin[3];
    EXPECT_EQ(rpo_ask_sketch_moves(sketch, motion), c.moves) << c.name;
    EXPECT_EQ(rpo_ask_appended_motions(placed, nullptr), 0) << c.name;
    // The matrix is looked at only when a move is expected; without one, motion may still be
    // uninitialized.
    if (c.moves) {
      Apply(motion, kZero, origin);
      EXPECT_VEC_NEAR(origin, c.origin, 1e-9);
    }
    OM_delete_object(map);
  }
}

// The new face points down where the old one pointed up, which is what triggers the resets. Two of
// the five dimensions are affected: the wireframe one gets a plain reset and the one whose tool
// has no wireframe gets a reset from a point. A datum target, a target that is itself a
// replacement, and a class without a sense are left alone.
TEST_F(LinkFaceParents, TurnedNormalResetsTheSensesOfSidedDimensions) {
  FACE_REFERENCE* oldFace = Face(kZero, kUp, true);
  const double raised[3] = {0, 0, 50};
  FACE_REFERENCE* newFace = Face(raised, kDown, true);
  LINK_FACE_PARMS* parms = Place(oldFace);
  // This pair goes into the same map as the placement face. No transform refers to replaced; it is
  // there so that replacement counts as a new face when a dimension aims at it.
  FACE_REFERENCE* replaced = Face(kZero, kUp, false);
  FACE_REFERENCE* replacement = Face(kZero, kUp, false);
  FACE_REFERENCE* other = Face(kZero, kUp, false);
  FACE_REFERENCE* datumTarget = Face(kZero, kUp, true);
  tag_t wire = Plane(kZero, kUp);
  struct Dim {
    const char* name;
    int classId;
    FACE_REFERENCE* target;
    tag_t targetWire;
    FACE_REFERENCE* tool;
    tag_t toolWire;
    int plain, fromPoint;  // resets expected
  } dims[] = {
      {"to a datum plane", Vorn::HORZ_DIST_PARMSClassId, datumTarget, NULL_TAG, other, NULL_TAG, 0, 0},
      {"to a replacement", Vorn::VERT_DIST_PARMSClassId, replacement, NULL_TAG, other, NULL_TAG, 0, 0},
      {"tool without wireframe", Vorn::PERP_DIST_PARMSClassId, other, NULL_TAG, other, NULL_TAG, 0, 1},
      {"wireframe target", Vorn::PARA_EDGE_PARMSClassId, nullptr, wire, other, wire, 1, 0},
      {"no sense", Vorn::DIM_CONSTRAINT_PARMSClassId, other, NULL_TAG, other, NULL_TAG, 0, 0},
  };
  std::vector<tag_t> eids;
  for (const Dim& d : dims) {
    OM_object_t* transform = OM_create_object(Vorn::TRANSFORMClassId);
    OM_object_t* dim = OM_create_object(d.classId);
    OM_set_pointer(transform, Vorn::TRANSFORM::parmsAttId, dim);
    // Index 0 is the target and index 1 the tool, in edge_ref and in rpo_wireframe alike, so the
    // two arrays must be filled in the same order.
    OM_object_t* refs[2] = {d.target, d.tool};
    OM_set_array_length(dim, Vorn::DIM_CONSTRAINT_PARMS::edge_refAttId, 2);
    OM_set_pointers(dim, Vorn::DIM_CONSTRAINT_PARMS::edge_refAttId, 0, 2, refs);
    OM_set_array_length(dim, Vorn::DIM_CONSTRAINT_PARMS::rpo_wireframeAttId, 2);
    OM_set_tag_elem(dim, Vorn::DIM_CONSTRAINT_PARMS::rpo_wireframeAttId, 0, d.targetWire);
    OM_set_tag_elem(dim, Vorn::DIM_CONSTRAINT_PARMS::rpo_wireframeAttId, 1, d.toolWire);
    // Resets are looked up by this tag, so every dimension needs its own, and eids must stay in
    // step with dims.
    tag_t eid = Plane(kZero, kUp);
    OM_set_tag(dim, Vorn::DIM_CONSTRAINT_PARMS::dim_eidAttId, eid);
    eids.push_back(eid);
    // Appends behind the placement transform that Place left at index 0: n is 1 for the first
    // dimension and 5 for the last.
    int n = OM_vask_array_length(feature, FEATURE_RECORD::rpo_transformsAttId);
    OM_set_array_length(feature, FEATURE_RECORD::rpo_transformsAttId, n + 1);
    OM_set_pointers(feature, FEATURE_RECORD::rpo_transformsAttId, n, 1, &transform);
  }
  Vorn::OM_tag_map* map = OM_create_tag_map();
  OM_insert_into_tag_map(map, Tag(oldFace), Tag(newFace));
  OM_insert_into_tag_map(map, Tag(replaced), Tag(replacement));

  EXPECT_EQ(parms->replace_parents(map), 0);
  for (size_t i = 0; i < eids.size(); ++i) {
    // Starting from -1 makes the check fail if the call leaves the value unwritten, since 0 and 1
    // are the counts expected.
    int fromPoint = -1;
    EXPECT_EQ(rpo_ask_sense_resets(eids[i], &fromPoint), dims[i].plain) << dims[i].name;
    EXPECT_EQ(fromPoint, dims[i].fromPoint) << dims[i].name;
  }
  EXPECT_EQ(rpo_ask_dim_transforms(feature, nullptr), 1);

  // A parallel new face turns nothing over: no sense is reset.
  rpo_clear_logs();
  OM_delete_object(map);
  map = OM_create_tag_map();
  // The key is newFace because the first exchange has already put it in place of oldFace. Both
  // faces point down, but the origin goes from z = 50 back to 0, so one motion is still expected.
  OM_insert_into_tag_map(map, Tag(newFace), Tag(Face(kZero, kDown, true)));
  EXPECT_EQ(parms->replace_parents(map), 0);
  for (size_t i = 0; i < eids.size(); ++i) EXPECT_EQ(rpo_ask_sense_resets(eids[i], nullptr), 0) << dims[i].name;
  EXPECT_EQ(rpo_ask_appended_motions(feature, nullptr), 1);
  OM_delete_object(map);
}

// All three references describe the same plane, so only their tags tell them apart. Exchanging the
// horizontal one must update the reference direction once and leave the first face and the feature
// where they are.
TEST_F(LinkFaceParents, ReplacingOnlyTheHorizontalReferenceMovesNothing) {
  FACE_REFERENCE* face = Face(kZero, kUp, true);
  FACE_REFERENCE* horizontal = Face(kZero, kUp, true);
  FACE_REFERENCE* replacement = Face(kZero, kUp, true);
  LINK_FACE_PARMS* parms = Place(face);
  OM_set_pointer(parms, LINK_FACE_PARMS::horz_refAttId, horizontal);
  Vorn::OM_tag_map* map = OM_create_tag_map();
  OM_insert_into_tag_map(map, Tag(horizontal), Tag(replacement));

  EXPECT_EQ(parms->replace_parents(map), 0);
  EXPECT_EQ(static_cast<OM_object_t*>(parms->GetHorizontalReference()), static_cast<OM_object_t*>(replacement));
  EXPECT_EQ(parms->GetFaceRef1(), face);
  EXPECT_EQ(rpo_ask_ref_dir_updates(feature), 1);
  EXPECT_EQ(rpo_ask_appended_motions(feature, nullptr), 0);
  double csys[12];
  ASSERT_EQ(rpo_ask_face1_csys(parms, csys), 0);
  // Exact equality is intended: the stored system has to be left untouched, not recomputed to
  // nearly the same numbers.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(csys[i], kPlacement[i]) << i;
  OM_delete_object(map);
}

TEST_F(LinkFaceParents, ReferencesOutsideTheMapStay) {
  FACE_REFERENCE* face = Face(kZero, kUp, true);
  FACE_REFERENCE* second = Face(kZero, kUp, true);
  LINK_FACE_PARMS* parms = Place(face);
  OM_set_pointer(parms, LINK_FACE_PARMS::face_ref2AttId, second);
  Vorn::OM_tag_map* map = OM_create_tag_map();
  // Neither face in the map is used by the parameters. The second one is turned over, so a match
  // by geometry instead of by tag would show up as a motion.
  OM_insert_into_tag_map(map, Tag(Face(kZero, kUp, true)), Tag(Face(kZero, kDown, true)));

  EXPECT_EQ(parms->replace_parents(map), 0);
  EXPECT_EQ(parms->GetFaceRef1(), face);
  EXPECT_EQ(parms->GetFaceRef2(), second);
  EXPECT_EQ(rpo_ask_ref_dir_updates(feature), 0);
  EXPECT_EQ(rpo_ask_appended_motions(feature, nullptr), 0);
  // Only objects the parameters own may have their references replaced.
  OM_object_t* owned = OM_ask_pointer(parms, LINK_FACE_PARMS::face1_csysAttId);
  EXPECT_TRUE(parms->can_replace_references(owned, LINK_FACE_PARMS::face1_csysAttId));
  EXPECT_FALSE(parms->can_replace_references(face, LINK_FACE_PARMS::face_ref1AttId));
  OM_delete_object(map);
}

}  // namespace
}  // namespace linkedtest
