// Display entities of references and the references of display entities on
// a block, a datum plane and a datum axis; no query makes a reference.

#include <gtest/gtest.h>

#include "docshape/mod_ui_maps.h"
#include "document/es.h"
#include "fixtures/datum_fixtures.h"
#include "instances/occ.h"
#include "section_fixtures.h"
#include "shapes/dplane.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

namespace {

using ModUiMaps = section_tests::BlockPart;

// Each mapping is followed out and back: a reference gives its display entity, and that entity
// must give the same reference again, so a wrong link in either direction fails. Faces and an edge
// of the block go first, then a datum plane reached through its feature record, then null input,
// which must come back as null.
TEST_F(ModUiMaps, ReferencesAndTheEntitiesTheyResolveTo) {
  for (const char* name : {"top", "front"}) {
    Vorn::FACE_REFERENCE* fref = block.face(name);
    const tag_t entity = MOD_UI_disp_entity_of_ref(Tag(fref));
    // A null entity ends the whole test here, since the reverse queries below need a real one.
    ASSERT_NE(entity, NULL_TAG) << name;
    EXPECT_TRUE(ES_solid_is_a_face(entity)) << name;
    EXPECT_EQ(MOD_UI_ask_fref_of_disp_entity(entity), fref) << name;
    EXPECT_EQ(MOD_UI_ask_ref_of_disp_entity(entity), Tag(fref)) << name;
    // The edge query must answer null for a face entity, not hand back the face's reference as
    // another type.
    EXPECT_EQ(MOD_UI_ask_eref_of_disp_entity(entity), nullptr) << name;
  }
  Vorn::EDGE_REFERENCE* eref = block.edge("top front");
  const tag_t edge = MOD_UI_disp_entity_of_ref(Tag(eref));
  ASSERT_NE(edge, NULL_TAG);
  EXPECT_EQ(MOD_UI_ask_eref_of_disp_entity(edge), eref);

  // A datum feature: its plane maps to the feature when it has no reference.
  const double o[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Vorn::FEATURE_RECORD* record =
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
  const tag_t plane = FREC_ask_body_eid_p(record);
  EXPECT_EQ(MOD_UI_ask_frec_of_disp_entity(plane), record);
  EXPECT_EQ(MOD_UI_ask_disp_entity_of_frec(record), plane);
  // The expected tag depends on the plane: its own face reference wins if there is one, otherwise
  // the feature record's tag stands in.
  EXPECT_EQ(MOD_UI_ask_ref_of_disp_entity(plane), FREF_ask_fref_of_dplane(plane) ? Tag(FREF_ask_fref_of_dplane(plane))
                                                                                  : OM_ask_object_tag(record));
  // Nothing to map.
  EXPECT_EQ(MOD_UI_disp_entity_of_ref(NULL_TAG), NULL_TAG);
  EXPECT_EQ(MOD_UI_ask_ref_of_disp_entity(NULL_TAG), NULL_TAG);
  EXPECT_EQ(MOD_UI_ask_disp_entity_of_frec(nullptr), NULL_TAG);
}

TEST_F(ModUiMaps, SinglePartOccurrenceAnswers) {
  const tag_t face = Tag(block.face("top"));
  // A face that is not an occurrence counts as its own prototype.
  EXPECT_EQ(OCC_ask_prototype_of_occ(face), face);
  EXPECT_EQ(OCC_find_occurrence(part, face), NULL_TAG);
  // The count and pointer start at junk values, so the zero and null checked below prove that the
  // call writes both outputs even when it finds nothing.
  int n = 5;
  tag_t* occs = reinterpret_cast<tag_t*>(1);
  OCC_ask_occurrences_of_entity(face, &n, &occs);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(occs, nullptr);
  double p[3] = {1, 2, 3};
  OCC_adjust_design_in_context_point(face, p, false);
  const double same[3] = {1, 2, 3};
  EXPECT_VEC_NEAR(p, same, 1e-9);
}

}  // namespace
