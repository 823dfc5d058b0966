// Face pair records on the block: kinds, name prefixes, validity, side
// edits and data, the flip, links, labels, listing and highlight.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "instances/prom.h"
#include "midsurface_fixture.h"
#include "presets/presets.h"
#include "sheets/midsurface/facepair.h"
#include "vorn/VAROFF_feature_parms.h"
#include "toolbox/toolbox.h"
#include "vorn/FACEPAIR_DEF_parms.h"
#include "vorn/FACEPAIR_SEL_parms.h"
#include "vorn/MIDSRF_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace midsurface_tests {
namespace {

using Vorn::FACEPAIR_DEF_parms;
using Vorn::FACEPAIR_parms;
using Vorn::FACEPAIR_SEL_parms;
using Vorn::FEATURE_RECORD;

using FacePairs = BlockPart;

// The cast is unchecked, so the record must carry a class derived from FACEPAIR_parms. The VAROFF
// records of the kind test never come through here.
FACEPAIR_parms* Parms(FEATURE_RECORD* record) { return static_cast<FACEPAIR_parms*>(FREC_ask_parms(record)); }

// The prefix is allocated for the caller and the holder releases it. A null text becomes an empty
// string, so a comparison fails instead of crashing.
std::string Prefix(FEATURE_RECORD* record) {
  Vorn::PoolArray<char> text(Parms(record)->ask_name_prefix());
  return text.get() ? text.get() : "";
}

// Keeps the stored order, so comparisons with this list check the order of the faces as well as
// their presence.
std::vector<tag_t> SideTags(FEATURE_RECORD* record, Vorn::OM::AttributeId side) {
  std::vector<tag_t> out;
  const int n = OM_vask_array_length(Parms(record), side);
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_object_tag(OM_ask_pointer_elem(Parms(record), side, i)));
  return out;
}

// The tag of the reference object, not of the kernel face. Sides store references, while
// FACEPAIR_ask_facepair_data answers with kernel faces, so the two kinds of tag must not be mixed
// in one comparison.
tag_t RefTag(const fixtures::ReferencedBody& body, const char* face) { return OM_ask_object_tag(body.face(face)); }

TEST_F(FacePairs, KindIsTheWholeFeatureName) {
  // Names come from the feature core: a computed pair's name method once it
  // is registered, else the record's type (a class with no name method).
  const struct {
    // Kind 2 is a replaced pair, 1 a computed pair and 0 no face pair. Names one letter longer or
    // shorter than FACEPAIR_DEF, and the bare stem FACEPAIR, must all give 0.
    int cls;
    const char* type;
    int kind;
  } cases[] = {{Vorn::FACEPAIR_SEL_parmsClassId, "FACEPAIR_SEL", 2},
               {Vorn::VAROFF_feature_parmsClassId, "FACEPAIR_DEF", 1},
               {Vorn::VAROFF_feature_parmsClassId, "FACEPAIR_DEFX", 0},
               {Vorn::VAROFF_feature_parmsClassId, "FACEPAIR_DE", 0},
               {Vorn::VAROFF_feature_parmsClassId, "FACEPAIR", 0},
               {Vorn::VAROFF_feature_parmsClassId, "SKIN", 0}};
  for (const auto& c : cases) {
    FEATURE_RECORD* record = Record(c.cls, c.type);
    EXPECT_EQ(FACEPAIR_type(record), c.kind) << c.type;
    EXPECT_EQ(FACEPAIR_is_a(record), c.kind != 0) << c.type;
  }
  EXPECT_EQ(FACEPAIR_type(nullptr), 0);
}

TEST_F(FacePairs, PrefixesFollowMethodAndKind) {
  const struct {
    // Method 7 has no wording of its own and reads like method 0, "Standard".
    int method;
    const char* automatic;
    const char* manual;
    const char* replaced;
  } cases[] = {
      {0, "Automatic Pair (Standard)", "Manual Pair (Standard)", "Replaced Pair (Standard)"},
      {1, "Automatic Pair (Body)", "Manual Pair (Body)", "Replaced Pair (Body)"},
      {2, "Automatic Pair (Side 1)", "Manual Pair (Side 1)", "Replaced Pair (Side 1)"},
      {7, "Automatic Pair (Standard)", "Manual Pair (Standard)", "Replaced Pair (Standard)"},
  };
  // Both records serve every case, so each pass sets the method and the flag again before it reads
  // a prefix.
  FEATURE_RECORD* def = Record(Vorn::FACEPAIR_DEF_parmsClassId, "FACEPAIR_DEF");
  FEATURE_RECORD* sel = Record(Vorn::FACEPAIR_SEL_parmsClassId, "FACEPAIR_SEL");
  for (const auto& c : cases) {
    OM_set_int(Parms(def), FACEPAIR_parms::create_methodAttId, c.method);
    OM_set_int(Parms(sel), FACEPAIR_parms::create_methodAttId, c.method);
    // The flag counts as a truth value: 3 reads as automatic here, just as 1 does in the flip
    // test.
    OM_set_int(Parms(def), FACEPAIR_DEF_parms::auto_flagAttId, 3);
    EXPECT_EQ(Prefix(def), c.automatic);
    OM_set_int(Parms(def), FACEPAIR_DEF_parms::auto_flagAttId, 0);
    EXPECT_EQ(Prefix(def), c.manual);
    // A replaced pair takes its wording from its kind, so only the method changes its prefix.
    EXPECT_EQ(Prefix(sel), c.replaced);
  }
  for (FEATURE_RECORD* r : {def, sel}) {
    Vorn::PoolArray<char> journal(Parms(r)->ask_journal_class_name());
    EXPECT_STREQ(journal.get(), "Features.MidSurfaceByFacePairs");
  }
}

// Reasons are 1 for no defining face, 2 for no replacement, 3 for an empty side 1 and 4 for an
// empty side 2. A pair with several gaps reports only the first one, so the order of the checks is
// part of the contract.
TEST_F(FacePairs, ValidityGivesTheFirstFailingReason) {
  const struct {
    const char* what;
    bool defining;
    std::vector<std::string> side1, side2;
    int valid, reason;
  } cases[] = {
      {"usable", true, {"top"}, {"bottom"}, 1, 0},
      {"no defining face, empty sides", false, {}, {}, 0, 1},
      {"no side 1", true, {}, {"bottom"}, 0, 3},
      {"no side 2", true, {"top"}, {}, 0, 4},
  };
  for (const auto& c : cases) {
    FEATURE_RECORD* record = DefPair(c.side1, c.side2);
    // An empty side gives DefPair no face to use as the defining one. Setting it by hand leaves
    // the empty side as the only gap, so reason 3 or 4 can show instead of 1.
    if (c.defining && c.side1.empty())
      OM_set_pointer(Parms(record), FACEPAIR_DEF_parms::defining_face1AttId, referenced.face("top"));
    if (c.defining && c.side2.empty())
      OM_set_pointer(Parms(record), FACEPAIR_DEF_parms::defining_face2AttId, referenced.face("bottom"));
    // Starting from -1 proves that the call writes the reason for a valid pair too, where it is 0.
    int reason = -1;
    EXPECT_EQ(FACEPAIR_is_valid(record, &reason), c.valid) << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
  }
  FEATURE_RECORD* sel = Record(Vorn::FACEPAIR_SEL_parmsClassId, "FACEPAIR_SEL");
  // Only side 1 is filled, so the pair lacks both a replacement and side 2. Reason 2 comes first;
  // once the replacement face is set, the same pair gives 4.
  FACEPAIR_add_side_face(sel, 0, Faces({"top"}));
  int reason = -1;
  EXPECT_EQ(FACEPAIR_is_valid(sel, &reason), 0);
  EXPECT_EQ(reason, 2) << "a replaced pair with neither body nor face";
  OM_set_pointer(Parms(sel), FACEPAIR_SEL_parms::midsrf_frefAttId, referenced.face("left"));
  EXPECT_EQ(FACEPAIR_is_valid(sel, &reason), 0);
  EXPECT_EQ(reason, 4);
}

TEST_F(FacePairs, SidesHoldTheFacesTheyWereGiven) {
  FEATURE_RECORD* record = DefPair({"top", "left"}, {"bottom"});
  int type = 0, face1 = -1, face2 = -1, replacement = -1;
  LL_tag_s *side1 = nullptr, *side2 = nullptr;
  // The two lists are made for the caller, who deletes them. The defining faces are the first
  // names given for each side, and a computed pair reports 0 as its replacement.
  FACEPAIR_ask_facepair_data(record, &type, &face1, &face2, &side1, &side2, &replacement);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(face1, Face("top"));
  EXPECT_EQ(face2, Face("bottom"));
  EXPECT_EQ(replacement, 0);
  EXPECT_EQ(Tags(side1), (std::vector<tag_t>{tag_t(Face("top")), tag_t(Face("left"))}));
  EXPECT_EQ(Tags(side2), std::vector<tag_t>{tag_t(Face("bottom"))});
  LL_TAG_delete(side1);
  LL_TAG_delete(side2);

  // Faces are added up to the list's first 0.
  LL_tag_s* more = Faces({"front"});
  // The list now runs front, 0, back. The 0 ends the reading, so front joins side 2 and back does
  // not.
  LL_TAG_add_after(more, nullptr, 0);
  LL_TAG_add_after(more, nullptr, static_cast<tag_t>(Face("back")));
  FACEPAIR_add_side_face(record, 1, more);
  EXPECT_EQ(SideTags(record, FACEPAIR_parms::side2AttId),
            (std::vector<tag_t>{RefTag(referenced, "bottom"), RefTag(referenced, "front")}));

  // Asked by the faces' entities in the part.
  auto entity = [&](const char* f) { return FREF_ask_wb_eid_of_fref(referenced.face(f)); };
  for (const char* f : {"top", "left", "bottom", "front"})
    EXPECT_EQ(FACEPAIR_check_face(record, entity(f)), 1) << f;
  // The face behind the 0 was never added, so its entity is not found. Entity 0 matches nothing
  // either.
  EXPECT_EQ(FACEPAIR_check_face(record, entity("back")), 0);
  EXPECT_EQ(FACEPAIR_check_face(record, 0), 0);
}

TEST_F(FacePairs, RemovingAFaceOnBothSidesTakesSideOneOnly) {
  FEATURE_RECORD* record = DefPair({"top", "front"}, {"front", "bottom"});
  // Side 1 is searched first and a hit there ends the removal, so side 2 keeps its front face. The
  // second call finds none on side 1 and takes the one on side 2.
  FACEPAIR_remove_side_face(record, Face("front"));
  EXPECT_EQ(SideTags(record, FACEPAIR_parms::side1AttId), std::vector<tag_t>{RefTag(referenced, "top")});
  EXPECT_EQ(SideTags(record, FACEPAIR_parms::side2AttId),
            (std::vector<tag_t>{RefTag(referenced, "front"), RefTag(referenced, "bottom")}));
  FACEPAIR_remove_side_face(record, Face("front"));
  EXPECT_EQ(SideTags(record, FACEPAIR_parms::side2AttId), std::vector<tag_t>{RefTag(referenced, "bottom")});
}

TEST_F(FacePairs, APromotedSideFaceAnswersForItsBase) {
  FEATURE_RECORD* record = DefPair({"top"}, {"bottom"});
  const tag_t entity = FREF_ask_wb_eid_of_fref(referenced.face("top"));
  // A zero entity would make the checks below meaningless, since 0 is never found on a side.
  ASSERT_NE(entity, 0u);
  // The side refers to the promotion; the base face is asked about.
  const tag_t base = entity + 100000;
  ASSERT_TRUE(PROM_TEST_register_promotion(entity, base, 0));
  EXPECT_EQ(FACEPAIR_check_face(record, base), 1);
  EXPECT_EQ(FACEPAIR_check_face(record, base + 1), 0);
  // The promotions outlive the record, so they are cleared here. The same question then gives 0,
  // which shows that the earlier match came from the promotion alone.
  PROM_TEST_clear_promotions();
  EXPECT_EQ(FACEPAIR_check_face(record, base), 0);
}

TEST_F(FacePairs, FlipExchangesSidesAndKeepsTheConstruction) {
  FEATURE_RECORD* record = DefPair({"top", "left"}, {"bottom"});
  // Kept to show later that the flip replaces the parameter object. Nothing is read through it
  // after the flip.
  FACEPAIR_DEF_parms* p = static_cast<FACEPAIR_DEF_parms*>(Parms(record));
  FEATURE_RECORD* midsurface = Record(Vorn::MIDSRF_feature_parmsClassId, "MIDSURFACE");
  // From here each value is set to something other than zero or null, so that one the flip failed
  // to carry over would show up below.
  OM_set_int(p, FACEPAIR_DEF_parms::auto_flagAttId, 1);
  OM_set_int(p, FACEPAIR_parms::create_methodAttId, 1);
  OM_set_int(p, FACEPAIR_parms::trimming_freezAttId, 1);
  OM_set_int(p, FACEPAIR_parms::neutral_sheet_typeAttId, 0x20);
  OM_set_real(p, FACEPAIR_DEF_parms::parameterAttId, 0.04);
  OM_set_pointer(p, FACEPAIR_parms::midsrf_frecAttId, midsurface);
  FACEPAIR_DEF_set_simple_face(p, true);
  Vorn::EXP_expression* distance = Exp("0.05");
  OM_set_pointer(p, FACEPAIR_DEF_parms::distol_expAttId, distance);
  EXPECT_EQ(Prefix(record), "Automatic Pair (Body)");

  // The flip builds new parameters with the sides exchanged and puts them on the same record, so
  // pointers to the old parameters must be fetched again afterwards.
  FACEPAIR_flip_frec(record);
  auto* f = static_cast<FACEPAIR_DEF_parms*>(Parms(record));
  ASSERT_NE(f, p) << "a new parameter object";
  EXPECT_STREQ(FREC_ask_type(record), "FACEPAIR_DEF");
  EXPECT_EQ(SideTags(record, FACEPAIR_parms::side1AttId), std::vector<tag_t>{RefTag(referenced, "bottom")});
  EXPECT_EQ(SideTags(record, FACEPAIR_parms::side2AttId),
            (std::vector<tag_t>{RefTag(referenced, "top"), RefTag(referenced, "left")}));
  // The defining faces change places along with the sides; otherwise each would name a face of the
  // opposite side.
  EXPECT_EQ(f->defining_face1, referenced.face("bottom"));
  EXPECT_EQ(f->defining_face2, referenced.face("top"));
  // A flipped pair counts as made by hand: the automatic flag is dropped while the method stays,
  // so the prefix goes from "Automatic Pair (Body)" to "Manual Pair (Body)".
  EXPECT_EQ(f->auto_flag, 0);
  EXPECT_EQ(f->create_method, 1);
  EXPECT_EQ(f->trimming_freez, 1);
  EXPECT_EQ(f->neutral_sheet_type, 0x20);
  EXPECT_DOUBLE_EQ(f->parameter, 0.04);
  EXPECT_TRUE(FACEPAIR_DEF_ask_simple_face(f));
  EXPECT_EQ(f->distol_exp, distance);
  EXPECT_EQ(f->midsrf_frec, midsurface);
  EXPECT_EQ(Prefix(record), "Manual Pair (Body)");

  // A second flip restores the sides and defining faces in their first order, but not the
  // automatic flag. Two flips are therefore not a full undo.
  FACEPAIR_flip_frec(record);
  EXPECT_EQ(SideTags(record, FACEPAIR_parms::side1AttId),
            (std::vector<tag_t>{RefTag(referenced, "top"), RefTag(referenced, "left")}));
  EXPECT_EQ(static_cast<FACEPAIR_DEF_parms*>(Parms(record))->defining_face1, referenced.face("top"));
  EXPECT_EQ(Prefix(record), "Manual Pair (Body)");
}

TEST_F(FacePairs, FlipOfAReplacedPairKeepsItsReplacement) {
  FEATURE_RECORD* record = Record(Vorn::FACEPAIR_SEL_parmsClassId, "FACEPAIR_SEL");
  FACEPAIR_add_side_face(record, 0, Faces({"top"}));
  FACEPAIR_add_side_face(record, 1, Faces({"bottom"}));
  // The replacement belongs to neither side, so the exchange must carry it over unchanged.
  OM_set_pointer(Parms(record), FACEPAIR_SEL_parms::midsrf_frefAttId, referenced.face("left"));
  FACEPAIR_flip_frec(record);
  auto* s = static_cast<FACEPAIR_SEL_parms*>(Parms(record));
  EXPECT_EQ(s->midsrf_fref, referenced.face("left"));
  // The replacement was given as a face, so the body reference stays null.
  EXPECT_EQ(s->midsrf_bref, nullptr);
  int type = 0, replacement = 0;
  LL_tag_s *side1 = nullptr, *side2 = nullptr;
  // Null is accepted for the defining faces when the caller does not want them.
  FACEPAIR_ask_facepair_data(record, &type, nullptr, nullptr, &side1, &side2, &replacement);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(replacement, Face("left"));
  EXPECT_EQ(Tags(side1), std::vector<tag_t>{tag_t(Face("bottom"))});
  LL_TAG_delete(side1);
  LL_TAG_delete(side2);

  // Another feature type is left alone.
  FEATURE_RECORD* other = Record(Vorn::FACEPAIR_parmsClassId, "SKIN");
  FACEPAIR_parms* before = Parms(other);
  FACEPAIR_flip_frec(other);
  EXPECT_EQ(Parms(other), before);
}

TEST_F(FacePairs, LinksGoFromTheMidsurfaceAndTheSides) {
  FEATURE_RECORD* midsurface = Record(Vorn::MIDSRF_feature_parmsClassId, "MIDSURFACE");
  auto* m = static_cast<Vorn::MIDSRF_feature_parms*>(FREC_ask_parms(midsurface));
  FEATURE_RECORD* a = DefPair({"top"}, {"bottom"});
  FEATURE_RECORD* b = DefPair({"left"}, {"right"});
  // The midsurface lists a, b, a. Deleting the links of a removes the entry at index 0 and leaves
  // b, a.
  for (FEATURE_RECORD* r : {a, b, a}) {
    const int n = OM_vask_array_length(m, Vorn::MIDSRF_feature_parms::facepairsAttId);
    // The array has to grow by one before the new last element, at the old length n, can be set.
    OM_vset_array_length(m, Vorn::MIDSRF_feature_parms::facepairsAttId, n + 1, 0);
    OM_set_pointer_elem(m, Vorn::MIDSRF_feature_parms::facepairsAttId, n, r);
  }
  // Only a gets the link back to the midsurface. The deletion finds the list through that link, so
  // b cannot be taken out although it is listed.
  OM_set_pointer(Parms(a), FACEPAIR_parms::midsrf_frecAttId, midsurface);
  FEATURE_RECORD* asked = nullptr;
  FACEPAIR_ask_midsrf_frec(a, &asked);
  EXPECT_EQ(asked, midsurface);
  FACEPAIR_delete_facepair_links(a);
  ASSERT_EQ(OM_vask_array_length(m, Vorn::MIDSRF_feature_parms::facepairsAttId), 2) << "the first occurrence only";
  EXPECT_EQ(OM_ask_pointer_elem(m, Vorn::MIDSRF_feature_parms::facepairsAttId, 0), b);
  FACEPAIR_delete_facepair_links(b);  // b has no midsurface: nothing changes
  EXPECT_EQ(OM_vask_array_length(m, Vorn::MIDSRF_feature_parms::facepairsAttId), 2);

  // This empties both sides of the pair itself, whereas the call above edited the list of the
  // midsurface.
  FACEPAIR_delete_side_fref_links(a);
  EXPECT_EQ(OM_vask_array_length(Parms(a), FACEPAIR_parms::side1AttId), 0);
  EXPECT_EQ(OM_vask_array_length(Parms(a), FACEPAIR_parms::side2AttId), 0);
}

TEST_F(FacePairs, ThicknessLivesOnTheRecord) {
  FEATURE_RECORD* record = DefPair({"top"}, {"bottom"});
  EXPECT_EQ(FACEPAIR_ask_average_thickness(record), 0.0);
  // The average thickness is kept in the record's sew_tol field, not in the parameters; it reads 0
  // until it is set.
  OM_set_real(record, FEATURE_RECORD::sew_tolAttId, 0.04);
  EXPECT_DOUBLE_EQ(FACEPAIR_ask_average_thickness(record), 0.04);
  int body = -1;
  // The sheet of a pair is the tool body of its record, so any body put there is what
  // FACEPAIR_ask_midsurface returns.
  FREC_set_tool_body(record, block.body);
  FACEPAIR_ask_midsurface(record, &body);
  EXPECT_EQ(body, block.body);
  // The block belongs to the fixture, so it is detached before the record is deleted at tear-down.
  FREC_set_tool_body(record, 0);
}

TEST_F(FacePairs, LabelsEveryFaceOfTheSheet) {
  FEATURE_RECORD* record = DefPair({"top"}, {"bottom"});
  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(50, 5);
  ASSERT_EQ(FACEPAIR_label_body(sheet.body, record), 0);
  int n = 0;
  Vorn::KernelArray<int> faces;
  ASSERT_EQ(VX_BODY_ask_faces(sheet.body, &n, faces.out()), 0);
  // With no faces the loop would check nothing and the test would still pass.
  ASSERT_GT(n, 0);
  for (int i = 0; i < n; ++i) {
    FREF_face_label_s_t label{};
    ASSERT_EQ(FREF_ask_face_label_of_face(faces.get()[i], &label), 0);
    // The label leads from a face of the sheet back to the pair that made it.
    EXPECT_EQ(label.frec, record);
    EXPECT_EQ(label.label, 1);
  }
}

TEST_F(FacePairs, InquiryListsTheSideLengths) {
  FEATURE_RECORD* record = DefPair({"top", "left", "front"}, {"bottom"});
  // The listing is shared by the whole process. Lines left by another test would break the count
  // of two below.
  TBX_TEST_reset();
  // The callback is stored under a general type, so the cast must name the exact signature of an
  // inquiry.
  auto inquire = reinterpret_cast<FMI_inquire_f>(FMI_ask_callback("inquire", Vorn::FACEPAIR_DEF_parmsClassId, nullptr));
  ASSERT_NE(inquire, nullptr) << "the class constructor installs it";
  EXPECT_EQ(inquire(record, 0, nullptr, nullptr), 0);
  const std::vector<std::string>& lines = TBX_TEST_ask_listing();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Number of Faces in Side One"), std::string::npos);
  EXPECT_NE(lines[0].find('3'), std::string::npos);
  EXPECT_NE(lines[1].find("Number of Faces in Side Two"), std::string::npos);
  EXPECT_NE(lines[1].find('1'), std::string::npos);
  TBX_TEST_reset();
}

TEST_F(FacePairs, HighlightShowsSidesDefiningFacesAndSheetInTheirColours) {
  // Five different values, so that each recorded colour tells which entry was used: 0 and 1 for
  // the sides, 2 and 3 for their defining faces, 4 for the sheet.
  midsrf.colours[0] = 11;
  midsrf.colours[1] = 12;
  midsrf.colours[2] = 13;
  midsrf.colours[3] = 14;
  midsrf.colours[4] = 15;
  FEATURE_RECORD* def = DefPair({"top", "left"}, {"bottom"});
  FEATURE_RECORD* sel = Record(Vorn::FACEPAIR_SEL_parmsClassId, "FACEPAIR_SEL");
  FACEPAIR_add_side_face(sel, 0, Faces({"front"}));
  FACEPAIR_add_side_face(sel, 1, Faces({"back"}));
  // The tool body stands for the pair's sheet, so the block is what gets highlighted as a body.
  FREC_set_tool_body(def, block.body);

  // Without the display module nothing is shown and the answer is 0.
  EXPECT_EQ(FMI_invoke_highlight(def, true), 0);

  DisplayRecorder display;
  display.Register();
  EXPECT_EQ(FMI_invoke_highlight(def, true), 0);
  // The order matters. Each side is shown first and its defining face after it, so top appears as
  // 11 and then as 13; the body comes last, with its colour 15 recorded as -15.
  const std::vector<std::pair<tag_t, int>> expected = {
      {RefTag(referenced, "top"), 11},    {RefTag(referenced, "left"), 11}, {RefTag(referenced, "top"), 13},
      {RefTag(referenced, "bottom"), 12}, {RefTag(referenced, "bottom"), 14}, {tag_t(block.body), -15}};
  EXPECT_EQ(display.calls, expected);
  display.calls.clear();
  // The replaced pair has no defining faces and was given no sheet, so just its two side faces are
  // shown.
  EXPECT_EQ(FMI_invoke_highlight(sel, true), 0);
  EXPECT_EQ(display.calls, (std::vector<std::pair<tag_t, int>>{{RefTag(referenced, "front"), 11},
                                                               {RefTag(referenced, "back"), 12}}));
  display.calls.clear();
  // The calls are not cleared between this request and the next, so the one check below covers
  // both.
  EXPECT_EQ(FMI_invoke_highlight(def, false), 0);
  SUP_set_suppress_frec(sel, 1);
  EXPECT_EQ(FMI_invoke_highlight(sel, true), 0);
  EXPECT_TRUE(display.calls.empty()) << "off, and a suppressed pair, show nothing";
  SUP_set_suppress_frec(sel, 0);
  // The recorder is a local and must be unregistered before it goes out of scope.
  display.Unregister();
  FREC_set_tool_body(def, 0);
  // The colours set at the start are shared settings, so they are put back for later tests.
  PRESETS_reset();
}

}  // namespace
}  // namespace midsurface_tests
