// Text features: outline counts against FreeType's own, tags kept across
// edits, the codes of bad inputs, quotes and backslashes in the text, the
// layout of height, length, W-scale, shear and anchor against closed forms,
// text on a block's top face and round a cylinder's side, read-back in a
// fresh process, and kernel faults in creation and update.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "curves/text/text_feature.h"
#include "docshape/section.h"
#include "datum_fixtures.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/group.h"
#include "document/rm.h"
#include "document/update.h"
#include "featureapp/pem_ls.h"
#include "feature_fixtures.h"
#include "featurebase/cmcp.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/fmi_introspect.h"
#include "featurebase/track_label.h"
#include "fixtures/second_process.h"
#include "foundry/check.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/text.h"
#include "glyph_reference.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "scribe/object_collections.h"
#include "shapes/dirr.h"
#include "shapes/plane.h"
#include "shapes/ttg.h"
#include "toolbox/toolbox.h"
#include "browsetree/partnav.h"
#include "visual/display.h"
#include "foundry/ustring.h"
#include "vorn/TTG_feature_parms.h"
#include "vorn/TTG_font.h"
#include "vorn/TTG_placement.h"
#include "vorn/TTG_tracked_character.h"
#include "vxengine/vx_owners.h"

namespace {

// The same family name goes into the feature's record and into the reference layout, so both sides
// read one font and their counts and boxes can be compared. The inquiry test spells the name out
// again in its expected listing, so a change here has to be made there too.
constexpr const char* kFamily = "DejaVu Sans";
constexpr double kPi = 3.141592653589793;

using fixtures::raised_code;

// Shared steps of the text tests. Record fills a working record, Create hands it to the feature
// code and turns a raised error into a number, and Made does both and frees the record. Edit takes
// a finished feature through ask, change, update and a model update. The static helpers read the
// result from the stored feature, so the checks see what was kept and not what was passed in.
class TextFeature : public fixtures::MillimetrePart {
 protected:
  // A fatal failure in the base set-up returns from here at once, so the text methods are not
  // initialised without a part to work on.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    TTG_init_method();
  }

  tag_t Point(double x, double y, double z) {
    const double p[3] = {x, y, z};
    tag_t t = 0;
    EXPECT_EQ(ES_create_point_in_part(part, p, &t), 0);
    return t;
  }
  // The vector is handed on as given, without scaling it to length 1. Callers pass (1, 1, 0) and
  // (-2, 0, 0), and the frame test expects unit axes from the first of these.
  tag_t Direction(double x, double y, double z) {
    const double o[3] = {0, 0, 0}, v[3] = {x, y, z};
    const tag_t t = DIRR_create_doubles(0, 1, o, v);
    EXPECT_NE(t, 0u);
    return t;
  }

  // A text in the frame at (10, 20, 0) with X along x and Y along y; the
  // record owns its strings (Free releases them).
  TTG_parms_data_s Record(const char* text, const char* height, const char* length, bool join = true) {
    // Initialised before any field is set, because the tests change a few fields and leave the
    // rest as TTG_init_parms made them.
    TTG_parms_data_s d;
    TTG_init_parms(&d);
    d.text = TEXT_create(text);
    d.face_name = TEXT_create(kFamily);
    d.anchor = Point(10, 20, 0);
    d.frame_direction_1 = Direction(1, 0, 0);
    // The two types give the directions their roles, 0 for X here and 1 for Y below. Giving both
    // the type 0 is one of the bad inputs and raises 672078.
    d.frame_direction_1_type = 0;
    d.frame_direction_2 = Direction(0, 1, 0);
    d.frame_direction_2_type = 1;
    // Height and length travel as text. These strings come from SM_string_copy and are released
    // with SM_free, while text and face_name come from TEXT_create and go with TEXT_free. A test
    // that replaces one must first free the old one with the matching call.
    d.text_height_text = SM_string_copy(height);
    d.text_length_text = SM_string_copy(length);
    d.join_curves = join;
    return d;
  }

  // Creates the feature; the code it raised, 0 on success with *record set.
  int Create(TTG_parms_data_s& d, Vorn::FEATURE_RECORD** record) {
    // The tag starts at 0 so that a creation that raises before handing out a tag leaves *record
    // null. Callers rely on this when they check that the code is 0 exactly when there is a
    // record.
    tag_t t = 0;
    const int code = raised_code([&] { TTG_create_feature(&d, &t); });
    *record = t ? static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(t)) : nullptr;
    return code;
  }

  // A function that returns a value cannot use the ASSERT macros, so a failed creation is noted
  // with EXPECT and gives null. Callers stop on that with ASSERT_NE. The working record is freed
  // before returning, so later checks depend on the feature's own data.
  Vorn::FEATURE_RECORD* Made(const char* text, const char* height, const char* length, bool join = true) {
    TTG_parms_data_s d = Record(text, height, length, join);
    Vorn::FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(Create(d, &record), 0);
    TTG_free_parms(&d);
    return record;
  }

  // Edits the record by a change to its working record, then updates.
  int Edit(Vorn::FEATURE_RECORD* record, const std::function<void(TTG_parms_data_s&)>& change) {
    TTG_parms_data_s d;
    TTG_init_parms(&d);
    // Loads the feature's present values first, so the change needs to touch just the fields it is
    // about and the others go back as they were.
    TTG_ask_parms(record, &d);
    change(d);
    int code = raised_code([&] { TTG_update_feature(record, &d); });
    // Freed whether or not the edit was accepted, and before the model update, which therefore has
    // to work from what the feature stored.
    TTG_free_parms(&d);
    int update = 0;
    // The update runs only for an accepted edit. It can fail in two ways, by raising a code or by
    // returning one. If it raises, update is still 0 and the raised code is the result; otherwise
    // the returned value is.
    if (code == 0) code = raised_code([&] { update = UPDATE_do_update(); });
    return code ? code : update;
  }

  // The cast is not checked, so r must be the record of a text feature.
  static Vorn::TTG_feature_parms* Parms(Vorn::FEATURE_RECORD* r) {
    return static_cast<Vorn::TTG_feature_parms*>(FREC_ask_parms(r));
  }
  // The curves of the whole feature, the four lines of a box included when the text is boxed. The
  // array from the call is copied and released here, and a count of 0 with a null array gives an
  // empty vector.
  static std::vector<tag_t> Curves(Vorn::FEATURE_RECORD* r) {
    tag_t* c = nullptr;
    const int n = TTG_ask_frec_output_curves(r, &c);
    std::vector<tag_t> out(c, c + n);
    SM_free(c);
    return out;
  }
  // The curves of character i in stored order, loop after loop. A missing character gives an empty
  // list and not a crash, so a wrong character count shows up as a failed comparison.
  static std::vector<tag_t> CharCurves(Vorn::FEATURE_RECORD* r, int i) {
    auto* c = static_cast<Vorn::TTG_tracked_character*>(
        OM_ask_pointer_elem(Parms(r), Vorn::TTG_feature_parms::output_charsAttId, i));
    tag_t* t = nullptr;
    const int n = c ? c->ask_output_curves(&t) : 0;
    std::vector<tag_t> out(t, t + n);
    SM_free(t);
    return out;
  }
  // How many curves each loop of character i holds, in the order CharCurves lists them. Sizes 4
  // and 3 would mean that curves 0 to 3 form the first loop and 4 to 6 the second. The tests on
  // changed letters use this to tell which loop a tag belonged to.
  static std::vector<int> LoopSizes(Vorn::FEATURE_RECORD* r, int i) {
    auto* c = static_cast<Vorn::TTG_tracked_character*>(
        OM_ask_pointer_elem(Parms(r), Vorn::TTG_feature_parms::output_charsAttId, i));
    std::vector<int> out;
    for (int l = 0; c && l < OM_vask_array_length(c, Vorn::TTG_tracked_character::loop_sizesAttId); ++l)
      out.push_back(OM_ask_int_elem(c, Vorn::TTG_tracked_character::loop_sizesAttId, l));
    return out;
  }

  // Box of the sampled points of the curves (xmin, ymin, xmax, ymax) and
  // the largest |z|.
  static std::array<double, 5> Extent(const std::vector<tag_t>& curves) {
    // The limits start inverted, so an empty list leaves 1e300 as minimum and -1e300 as maximum,
    // and a comparison with a real box fails. The 201 samples can miss the true extreme of a
    // curved piece by a little, so callers compare with a tolerance.
    std::array<double, 5> b = {1e300, 1e300, -1e300, -1e300, 0};
    for (tag_t c : curves)
      for (int k = 0; k <= 200; ++k) {
        double p[3];
        fixtures::curve_at(c, k / 200.0, p);
        b[0] = std::min(b[0], p[0]), b[1] = std::min(b[1], p[1]);
        b[2] = std::max(b[2], p[0]), b[3] = std::max(b[3], p[1]);
        b[4] = std::max(b[4], std::fabs(p[2]));
      }
    return b;
  }

  void TearDown() override {
    // Carries out deletions a test has left pending while the part still exists, which is why it
    // comes before the base tear-down.
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
};

TEST_F(TextFeature, ContourAndCurveCountsFollowTheFont) {
  const textref::Layout ref = textref::layout("Hi!", kFamily, 10.0);
  ASSERT_TRUE(ref.found) << "the set-up installs " << kFamily;
  // The text gets the length the reference itself has at height 10, so it is neither stretched nor
  // squeezed beyond the six decimals std::to_string keeps.
  const std::string length = std::to_string(ref.length);
  for (bool join : {false, true}) {
    SCOPED_TRACE(join ? "joined" : "one curve per segment");
    Vorn::FEATURE_RECORD* r = Made("Hi!", "10", length.c_str(), join);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Parms(r)->ask_actual_number_of_characters(), 3);
    size_t total = 0;
    for (int i = 0; i < 3; ++i) {
      const std::vector<int> loops = LoopSizes(r, i);
      const std::vector<tag_t> curves = CharCurves(r, i);
      // The loop count equals the contour count in both modes, because joining merges curves
      // within a loop and not loops with each other. H has one contour, i and the exclamation mark
      // two each, so the joined text has 1 + 2 + 2 = 5 curves.
      EXPECT_EQ(static_cast<int>(loops.size()), ref.glyphs[i].contours) << "character " << i;
      int sum = 0;
      for (int n : loops) sum += n;
      EXPECT_EQ(sum, static_cast<int>(curves.size()));
      EXPECT_EQ(static_cast<int>(curves.size()), join ? ref.glyphs[i].contours : ref.glyphs[i].segments);
      for (tag_t c : curves) EXPECT_TRUE(RM_is_entity(c));
      total += curves.size();
    }
    EXPECT_EQ(Curves(r).size(), total);
    // With a null array pointer the call gives the count alone, so there is nothing to free.
    EXPECT_EQ(Parms(r)->ask_output_curves(nullptr), static_cast<int>(total));
    // The way back from a curve to its feature. A point that belongs to no text feature must give
    // null and not an error.
    EXPECT_EQ(TTG_ask_feature_of_eid(CharCurves(r, 0)[0]), r);
    EXPECT_EQ(TTG_ask_feature_of_eid(Point(0, 0, 0)), nullptr);
    EXPECT_TRUE(TTG_is_text_feature(r));
  }
}

// One layout row: length (0: the natural length), height, shear, anchor
// location type and where the anchor sits in the box [0, L] x [0, H].
struct LayoutCase {
  double length, height, shear;
  int anchor;
  // Fractions of the length and height at which the anchor sits, written by hand to match the
  // anchor type: 4 goes with (1, 0), the lower right corner, and 7 with (0.5, 0.5), the centre.
  // Type 99 is paired with (0, 0), so the test expects an unlisted type to act like type 0, while
  // -1 is refused in the test of bad inputs.
  double fx, fy;
};

TEST_F(TextFeature, LayoutMatchesTheClosedForm) {
  const LayoutCase cases[] = {
      {0, 10, 0, 0, 0, 0},     {0, 5, 0, 1, 0.5, 0},  {120, 10, 0, 4, 1, 0},  {40, 20, 0, 7, 0.5, 0.5},
      {80, 10, 30, 0, 0, 0},   {80, 10, -15, 5, 1, 1}, {60, 8, 45, 2, 0, 1},   {60, 8, 0, 99, 0, 0},
  };
  ASSERT_GT(sizeof cases, 0u);
  // One reference at height 1 serves the whole table, because the natural length and the glyph
  // boxes grow in proportion to the height.
  const textref::Layout unit = textref::layout("Ab", kFamily, 1.0);
  ASSERT_TRUE(unit.found);
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "L " << c.length << " H " << c.height << " shear " << c.shear << " anchor "
                                    << c.anchor);
    const double L = c.length > 0 ? c.length : unit.length * c.height;
    const std::string lt = std::to_string(L), ht = std::to_string(c.height), st = std::to_string(c.shear);
    TTG_parms_data_s d = Record("Ab", ht.c_str(), lt.c_str(), false);
    d.anchor_location_type = c.anchor;
    d.text_shear_text = SM_string_copy(st.c_str());
    Vorn::FEATURE_RECORD* r = nullptr;
    ASSERT_EQ(Create(d, &r), 0);
    TTG_free_parms(&d);
    // The expected values come from the texts read back and not from the table. std::to_string
    // rounds to six decimals, so a natural length can be off by up to 5e-7, which would fail the
    // checks to 1e-9 if the unrounded value were used.
    const double Lv = std::stod(lt), Hv = std::stod(ht), sv = std::stod(st);
    // sx stretches the outline in x alone, from the natural length at this height to the wanted
    // one. t is the sideways shift per unit of height: a shear of 45 degrees gives 1, so a point 8
    // above the baseline moves 8 along it.
    const double sx = Lv / (unit.length * Hv), t = std::tan(sv * kPi / 180.0);
    const double ax = c.fx * Lv, ay = c.fy * Hv;
    // Every curve starts where its natural start point maps to.
    TTG_character_t* chars = nullptr;
    const int n = TTG_ask_frec_characters(r, &chars);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i) {
      const std::vector<tag_t> curves = CharCurves(r, i);
      ASSERT_EQ(static_cast<int>(curves.size()), chars[i].num_segments);
      // The record asks for unjoined curves, so segment k of the outline and curve k of the
      // character are the same piece and can be compared one by one.
      for (int k = 0; k < chars[i].num_segments; ++k) {
        const double* q = chars[i].segments[k]->points[0];
        const double x = q[0] * sx, y = q[1];
        // The anchor is sheared like any other point, so it lands exactly on (10, 20). With L 60,
        // H 8, shear 45 and the anchor at the upper left, ax = 0, ay = 8 and t = 1. The upper left
        // corner gives u = 8 - 8 = 0 and v = 0, the lower left one u = -8 and v = -8, which is (2,
        // 12) in the part.
        const double u = x + t * y - (ax + t * ay), v = y - ay;
        double p[3];
        fixtures::curve_at(curves[k], 0.0, p);
        EXPECT_NEAR(p[0], 10 + u, 1e-9);
        EXPECT_NEAR(p[1], 20 + v, 1e-9);
        EXPECT_NEAR(p[2], 0.0, 1e-12);
      }
    }
    // TTG_free_segments takes client data, so a holder is wrapped round the outlines from
    // TTG_ask_frec_characters to have them released. The checks above read them, so this has to
    // come last.
    TTG_client_data_t holder{};
    holder.num_chars = n;
    holder.chars = chars;
    TTG_free_segments(&holder);
    EXPECT_NEAR(Parms(r)->GetWScale(), Lv / (unit.length * Hv), 1e-9);
    EXPECT_NEAR(TTG_ask_natural_text_length(r), unit.length * Hv, 1e-9);
    // The exact comparison holds because a shear of 0 is written as 0.000000 and reads back as
    // exactly 0. Sheared rows are left out: the box of a slanted glyph cannot be worked out from
    // its upright box alone.
    if (sv == 0.0) {
      // Unsheared, the curves fill the glyphs' boxes scaled by W-scale and height.
      double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
      for (const textref::Glyph& g : unit.glyphs) {
        xmin = std::min(xmin, g.xmin), xmax = std::max(xmax, g.xmax);
        ymin = std::min(ymin, g.ymin), ymax = std::max(ymax, g.ymax);
      }
      const std::array<double, 5> e = Extent(Curves(r));
      // Wider than the point checks because Extent works from samples: 0.02 for a height of 10.
      const double tol = 2e-3 * Hv;
      EXPECT_NEAR(e[0], 10 + xmin * Hv * sx - ax, tol);
      EXPECT_NEAR(e[2], 10 + xmax * Hv * sx - ax, tol);
      EXPECT_NEAR(e[1], 20 + ymin * Hv - ay, tol);
      EXPECT_NEAR(e[3], 20 + ymax * Hv - ay, tol);
      EXPECT_LT(e[4], 1e-12);
    }
    // The feature of this row is deleted, and the deletion carried out, so the next row starts
    // without it.
    CM_delete_frec(r);
    UPDATE_do_delete_no_update();
  }
}

TEST_F(TextFeature, AFrameOfTwoDirectionsKeepsTheFirstAndTurnsTheSecond) {
  // X along (1, 1, 0), the second direction not perpendicular to it.
  TTG_parms_data_s d = Record("I", "10", "5", false);
  d.frame_direction_1 = Direction(1, 1, 0);
  d.frame_direction_2 = Direction(0, 1, 0);
  Vorn::FEATURE_RECORD* r = nullptr;
  ASSERT_EQ(Create(d, &r), 0);
  TTG_free_parms(&d);
  // The baseline runs along X: every curve lies in z = 0 and the text
  // moves along (1, 1) / sqrt 2 from the anchor.
  const std::array<double, 5> e = Extent(Curves(r));
  EXPECT_LT(e[4], 1e-9);
  double p[3];
  fixtures::curve_at(CharCurves(r, 0)[0], 0.0, p);
  TTG_character_t* chars = nullptr;
  TTG_ask_frec_characters(r, &chars);
  const double* q = chars[0].segments[0]->points[0];
  // At height 10 the outline's own length is scaled to the wanted 5 in x; y is used as it stands.
  const double sx = 5.0 / Parms(r)->ask_font_string_length();
  const double u = q[0] * sx, v = q[1];
  // The part of (0, 1) along X = (1, 1) / sqrt 2 is (0.5, 0.5). Taking it away leaves (-0.5, 0.5),
  // which has the unit direction (-c, c) with c = sqrt 0.5. A point (u, v) therefore lands at (c u
  // - c v, c u + c v) from the anchor, as checked below.
  const double c = std::sqrt(0.5);
  EXPECT_NEAR(p[0], 10 + c * u - c * v, 1e-9);
  EXPECT_NEAR(p[1], 20 + c * u + c * v, 1e-9);
  TTG_client_data_t holder{};
  holder.num_chars = 1;
  holder.chars = chars;
  TTG_free_segments(&holder);
}

TEST_F(TextFeature, BadInputsGiveTheirCodesAndMakeNothing) {
  struct Row {
    const char* what;
    std::function<void(TTG_parms_data_s&)> change;
    int code;
  };
  // The changes start from a valid record, "AB" at height 10 and length 20. The shear text is not
  // set there, so it is assigned without a free. The text along a curve anchored at the top also
  // has no curve, yet it expects the anchor's code 672077 and not 672083: the anchor type is
  // judged first. An empty text shares the code of a zero length, while blanks have their own.
  const Row rows[] = {
      {"no length", [](TTG_parms_data_s& d) { SM_free(d.text_length_text), d.text_length_text = SM_string_copy("0"); },
       672074},
      {"negative height",
       [](TTG_parms_data_s& d) { SM_free(d.text_height_text), d.text_height_text = SM_string_copy("-2"); }, 672075},
      {"shear 180", [](TTG_parms_data_s& d) { d.text_shear_text = SM_string_copy("180"); }, 672076},
      {"shear -90", [](TTG_parms_data_s& d) { d.text_shear_text = SM_string_copy("-90"); }, 672076},
      {"anchor -1", [](TTG_parms_data_s& d) { d.anchor_location_type = -1; }, 672077},
      {"same roles", [](TTG_parms_data_s& d) { d.frame_direction_2_type = 0; }, 672078},
      {"parallel directions", [this](TTG_parms_data_s& d) { d.frame_direction_2 = Direction(-2, 0, 0); }, 672078},
      {"no such family",
       [](TTG_parms_data_s& d) { TEXT_free(d.face_name), d.face_name = TEXT_create("/usr/share/fonts/x.ttf"); },
       672061},
      {"empty text", [](TTG_parms_data_s& d) { TEXT_free(d.text), d.text = TEXT_create(""); }, 672074},
      {"blanks only", [](TTG_parms_data_s& d) { TEXT_free(d.text), d.text = TEXT_create("  "); }, 672081},
      {"on faces without faces", [](TTG_parms_data_s& d) { d.placement_type = 2, d.base_profile = 0; }, TTG_ERR_glyph},
      {"along a curve, anchored at the top", [](TTG_parms_data_s& d) { d.placement_type = 1, d.anchor_location_type = 2; },
       672077},
      {"along no curve", [](TTG_parms_data_s& d) { d.placement_type = 1; }, 672083},
  };
  ASSERT_GT(sizeof rows, 0u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Counted before the record is built and compared after it is freed, so a refused creation
    // that kept a block of its own would show as a difference.
    const int before = static_cast<int>(fixtures::holdings().pool_blocks);
    TTG_parms_data_s d = Record("AB", "10", "20");
    row.change(d);
    Vorn::FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(Create(d, &r), row.code);
    EXPECT_EQ(r, nullptr);
    TTG_free_parms(&d);
    EXPECT_EQ(static_cast<int>(fixtures::holdings().pool_blocks), before);
  }
  // Shears that pass: 0, 45 and none.
  for (const char* shear : {"0", "45", ""}) {
    TTG_parms_data_s d = Record("AB", "10", "20");
    // The empty string stands for no shear at all: the field stays as TTG_init_parms left it.
    if (*shear) d.text_shear_text = SM_string_copy(shear);
    Vorn::FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(Create(d, &r), 0) << shear;
    TTG_free_parms(&d);
  }
}

TEST_F(TextFeature, AnEditKeepsTheTagsOfUnchangedCharacters) {
  // Unjoined, so a letter has many tags and a partly reused loop can be told from a wholly new
  // one.
  Vorn::FEATURE_RECORD* r = Made("ABCDE", "10", "50", false);
  ASSERT_NE(r, nullptr);
  std::vector<std::vector<tag_t>> before;
  for (int i = 0; i < 5; ++i) before.push_back(CharCurves(r, i));
  // C becomes O: the others keep their curves; O has two loops where C had one.
  ASSERT_EQ(Edit(r, [](TTG_parms_data_s& d) { TEXT_free(d.text), d.text = TEXT_create("ABODE"); }), 0);
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(CharCurves(r, i), before[i]) << "character " << i;
  const std::vector<tag_t> o = CharCurves(r, 2);
  EXPECT_EQ(LoopSizes(r, 2).size(), 2u);
  // The first loop keeps C's tags as far as it reaches.
  const size_t shared = std::min<size_t>(LoopSizes(r, 2)[0], before[2].size());
  for (size_t k = 0; k < shared; ++k) EXPECT_EQ(o[k], before[2][k]);
  for (tag_t t : o) EXPECT_TRUE(RM_is_entity(t));
  // Shrinking to three characters drops the curves of the last two.
  ASSERT_EQ(Edit(r, [](TTG_parms_data_s& d) { TEXT_free(d.text), d.text = TEXT_create("ABO"); }), 0);
  EXPECT_EQ(Parms(r)->ask_actual_number_of_characters(), 3);
  for (int i : {0, 1}) EXPECT_EQ(CharCurves(r, i), before[i]);
  for (int i : {3, 4})
    for (tag_t t : before[i]) EXPECT_FALSE(RM_is_entity(t)) << "character " << i;
  // A new height moves every curve and keeps every tag.
  const std::vector<tag_t> all = Curves(r);
  ASSERT_EQ(Edit(r, [](TTG_parms_data_s& d) {
              // The new height goes in as text, and text_height is cleared beside it. The value
              // read back below is 20, so the text is what the edit took.
              SM_free(d.text_height_text);
              d.text_height_text = SM_string_copy("20");
              d.text_height = nullptr;
            }),
            0);
  // Compares order as well as tags, so curves that were kept but shuffled would fail too.
  EXPECT_EQ(Curves(r), all);
  EXPECT_NEAR(Parms(r)->ask_text_height(), 20.0, 1e-12);
}

// Loop sizes read from a damaged part name more curves than the character
// holds, or fewer than none: the edit reuses only the curves there are.
TEST_F(TextFeature, DamagedLoopSizesAreHeldToTheStoredCurves) {
  // The letter O has two loops. The three cases are one loop claiming 1000 curves, a negative size
  // ahead of a small one, and a third loop that O does not have and that claims 900.
  for (const std::vector<int>& damaged : {std::vector<int>{1000}, std::vector<int>{-5, 3}, std::vector<int>{1, 1, 900}}) {
    SCOPED_TRACE(damaged[0]);
    Vorn::FEATURE_RECORD* r = Made("O", "10", "10", false);
    ASSERT_NE(r, nullptr);
    auto* c = static_cast<Vorn::TTG_tracked_character*>(
        OM_ask_pointer_elem(Parms(r), Vorn::TTG_feature_parms::output_charsAttId, 0));
    ASSERT_NE(c, nullptr);
    // Written straight into the stored character, past the feature's own methods, the way values
    // read from a file would arrive.
    OM_vset_array_length(c, Vorn::TTG_tracked_character::loop_sizesAttId, static_cast<int>(damaged.size()), 0);
    for (size_t l = 0; l < damaged.size(); ++l)
      OM_set_int_elem(c, Vorn::TTG_tracked_character::loop_sizesAttId, static_cast<int>(l), damaged[l]);
    ASSERT_EQ(Edit(r, [](TTG_parms_data_s& d) {
                SM_free(d.text_height_text);
                d.text_height_text = SM_string_copy("12");
                d.text_height = nullptr;
              }),
              0);
    int sum = 0;
    // After the edit the stored sizes must add up to the curves there are, so the damaged numbers
    // have been replaced and not carried along.
    for (int n : LoopSizes(r, 0)) sum += n;
    EXPECT_EQ(sum, static_cast<int>(CharCurves(r, 0).size()));
    for (tag_t t : CharCurves(r, 0)) EXPECT_TRUE(RM_is_entity(t));
  }
}

TEST_F(TextFeature, StoredOutlinesAreReusedAndTheBoxKeepsItsTags) {
  Vorn::FEATURE_RECORD* r = Made("T", "10", "6");
  ASSERT_NE(r, nullptr);
  Vorn::TTG_feature_parms* p = Parms(r);
  EXPECT_FALSE(p->GetRegenerateFontData());
  // A family that is not installed does not matter while the stored
  // outlines serve.
  OM_set_string(p->font, Vorn::TTG_font::face_nameAttId, "No Such Family");
  // Logs the feature for update without an edit. The regenerate flag is still off, so the update
  // has no cause to open the font, and the family name that cannot be found must not raise its
  // error.
  UPDATE_log_object_to_update(r);
  EXPECT_EQ(UPDATE_do_update(), 0);
  // The real name is put back before the edits that follow, which may need the font.
  OM_set_string(p->font, Vorn::TTG_font::face_nameAttId, kFamily);
  // Boxed: four lines around the box, tags kept by a second update.
  ASSERT_EQ(Edit(r, [](TTG_parms_data_s& d) { d.box_characters = true; }), 0);
  std::vector<tag_t> box;
  for (int i = 0; i < OM_vask_array_length(p, Vorn::TTG_feature_parms::bounding_boxAttId); ++i)
    box.push_back(OM_ask_tag_elem(p, Vorn::TTG_feature_parms::bounding_boxAttId, i));
  ASSERT_EQ(box.size(), 4u);
  double e[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(box[0], e), 0);
  EXPECT_NEAR(e[0], 10, 1e-9);
  EXPECT_NEAR(e[1], 20, 1e-9);
  EXPECT_NEAR(e[3], 16, 1e-9);
  EXPECT_NEAR(e[4], 20, 1e-9);
  ASSERT_EQ(ES_ask_coordinates_of_line(box[2], e), 0);
  EXPECT_NEAR(e[1], 30, 1e-9);
  // The feature's curve list includes the four box lines, while ask_output_curves counts the
  // character curves alone.
  EXPECT_EQ(Curves(r).size(), static_cast<size_t>(p->ask_output_curves(nullptr)) + 4);
  ASSERT_EQ(Edit(r, [](TTG_parms_data_s& d) {
              SM_free(d.text_length_text), d.text_length_text = SM_string_copy("9"), d.text_length = nullptr;
            }),
            0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(OM_ask_tag_elem(p, Vorn::TTG_feature_parms::bounding_boxAttId, i), box[i]);
  ASSERT_EQ(ES_ask_coordinates_of_line(box[0], e), 0);
  // The same line with new geometry: a length of 9 puts its end at 10 + 9 = 19.
  EXPECT_NEAR(e[3], 19, 1e-9);
  // Unboxed: the box curves go.
  ASSERT_EQ(Edit(r, [](TTG_parms_data_s& d) { d.box_characters = false; }), 0);
  EXPECT_EQ(OM_vask_array_length(p, Vorn::TTG_feature_parms::bounding_boxAttId), 0);
  // The tags are asked after below, so pending deletions have to be carried out first.
  UPDATE_do_delete_no_update();
  for (tag_t t : box) EXPECT_FALSE(RM_is_entity(t));
}

TEST_F(TextFeature, QuotesAndBackslashesStayInsideTheirLiteral) {
  // Texts that would end the literal early or escape its closing quote.
  for (const char* text : {"say \"hi\"", "C:\\dir\\", "\" + x + \"", "\\\""}) {
    SCOPED_TRACE(text);
    Vorn::FEATURE_RECORD* r = Made(text, "10", "40", true);
    ASSERT_NE(r, nullptr);
    Vorn::TTG_feature_parms* p = Parms(r);
    // The text becomes a formula in quotes, so quotes and backslashes need escaping on the way in
    // and undoing on the way out. In a path that ends in a backslash, an unescaped last character
    // would swallow the closing quote.
    p->ConvertStaticTextToStringExpression();
    Vorn::EXP_string* s = p->GetReferencedText();
    ASSERT_NE(s, nullptr);
    char* value = EXP_ask_string_value(s);
    EXPECT_STREQ(value, text);
    SM_free(value);
    // The flag follows a formula that is no plain copy of the value only.
    p->AdjustHasReferencedTextFlag();
    EXPECT_FALSE(p->HasReferencedText());
    // An update reads the same text back through the expression.
    UPDATE_log_object_to_update(r);
    EXPECT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(p->GetText().str(), text);
  }
  // A formula that is no single literal is refused.
  Vorn::EXP_string* bad = nullptr;
  EXPECT_EQ(EXP_create_string_exp(part, "\"a\" + \"b\"", &bad), EXP_ERR_syntax);
  // This one is a single literal, but the backslash stands before a q, which is no accepted
  // escape, so it is refused with the same code as the sum of two strings.
  EXPECT_EQ(EXP_create_string_exp(part, "\"a\\q\"", &bad), EXP_ERR_syntax);
  // One pointer is used for both calls, so this shows that neither refusal handed out an
  // expression.
  EXPECT_EQ(bad, nullptr);
}

TEST_F(TextFeature, AnEditedStringKeepsTheWScale) {
  Vorn::FEATURE_RECORD* r = Made("AB", "10", "30");
  ASSERT_NE(r, nullptr);
  Vorn::TTG_feature_parms* p = Parms(r);
  p->ConvertStaticTextToStringExpression();
  // The scale is 30 divided by the natural length of "AB" at height 10. It is taken before the
  // edit because it is the value that must survive.
  const double w = p->GetWScale();
  const std::vector<tag_t> first = CharCurves(r, 0);
  ASSERT_EQ(EXP_generic_edit_exp(part, p->GetReferencedText(), "\"ABBA\""), 0);
  UPDATE_log_object_to_update(r);
  EXPECT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(p->GetText().str(), "ABBA");
  EXPECT_EQ(p->ask_actual_number_of_characters(), 4);
  EXPECT_NEAR(p->GetWScale(), w, 1e-9);
  const textref::Layout ref = textref::layout("ABBA", kFamily, 10.0);
  auto* pl = static_cast<Vorn::TTG_placement*>(p->placement);
  // The length expression has followed the text: it is the old scale times the natural length of
  // "ABBA", not the 30 given at creation. Keeping 30 would have squeezed the longer string.
  EXPECT_NEAR(EXP_ask_value_of_exp(pl->GetTextLengthExp()), w * ref.length, 1e-9);
  // The letter A is unchanged in first place, so its curves keep their tags although the text came
  // in through the expression.
  EXPECT_EQ(CharCurves(r, 0), first);
  // A string of blanks makes no curves; once stored, it is refused.
  ASSERT_EQ(EXP_generic_edit_exp(part, p->GetReferencedText(), "\"  \""), 0);
  int body = 0;
  // The body step is called directly so that its code can be read. The blanks are stored even
  // though the call fails, as the next line shows, so the second call starts from a text that is
  // already blank and must still refuse it.
  EXPECT_EQ(FMI_invoke_create_body(r, 2, &body), 672081);
  EXPECT_EQ(p->GetText().str(), "  ");
  EXPECT_EQ(FMI_invoke_create_body(r, 2, &body), 672081);
}


TEST_F(TextFeature, EveryKernelFailureInCreationOrUpdateLeavesThePartAsItWas) {
  TTG_parms_data_s d = Record("Ab", "10", "20");
  // The counted creation is undone through the mark, so the runs with failures begin from the same
  // part as this one did.
  const long creation_calls = fixtures::count_kernel_calls([&] {
    int mark = 0;
    CMERR_set_undo_mark(&mark, "Count");
    Vorn::FEATURE_RECORD* r = nullptr;
    EXPECT_EQ(Create(d, &r), 0);
    CMERR_undo_and_delete_mark(&mark, nullptr);
  });
  EXPECT_GT(creation_calls, 0);
  // The lambda returns the code of its run, so that a run that failed can be told from one that
  // got through. The record d serves all the runs, which means creation must leave it unchanged,
  // and it is freed once afterwards.
  const int failed = fixtures::fail_each_kernel_call([&] {
    Vorn::FEATURE_RECORD* r = nullptr;
    const int code = Create(d, &r);
    // A failure must not leave a record behind, and a success must give one.
    EXPECT_EQ(code == 0, r != nullptr);
    return code;
  });
  EXPECT_GT(failed, 0);
  TTG_free_parms(&d);
  Vorn::FEATURE_RECORD* r = Made("Ab", "10", "20");
  ASSERT_NE(r, nullptr);
  const std::vector<tag_t> before = Curves(r);
  // Changes text and height together, so a failure can strike while old curves are being given new
  // geometry or while the curves of the added letter are being made.
  const int update_failures = fixtures::fail_each_kernel_call([&] {
    return Edit(r, [](TTG_parms_data_s& e) {
      TEXT_free(e.text), e.text = TEXT_create("Abc");
      SM_free(e.text_height_text), e.text_height_text = SM_string_copy("12"), e.text_height = nullptr;
    });
  });
  EXPECT_GT(update_failures, 0);
  // The last run succeeded: the two first characters kept their curves.
  const std::vector<tag_t> after = Curves(r);
  // std::equal walks the whole of the first range, so the second must be at least as long. This
  // check has to stop the test before the comparison.
  ASSERT_GE(after.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
}

TEST_F(TextFeature, RemovingTheParametersLeavesTheCurvesInAGroup) {
  Vorn::FEATURE_RECORD* r = Made("Hi", "10", "20");
  ASSERT_NE(r, nullptr);
  const std::vector<tag_t> curves = Curves(r);
  ASSERT_FALSE(curves.empty());
  // The feature record stays usable after this call but holds no curves, while the curves live on
  // as plain entities.
  TTG_remove_feature_parms(r);
  EXPECT_EQ(Parms(r)->ask_output_curves(nullptr), 0);
  int n = 0;
  tag_t* groups = GROUP_ask_groups_of_object(curves[0], &n);
  ASSERT_EQ(n, 1);
  tag_t* members = nullptr;
  int m = 0;
  EXPECT_EQ(GROUP_ask_members(groups[0], &m, &members), 0);
  // The group lists its members in the same order as the feature did.
  EXPECT_EQ(std::vector<tag_t>(members, members + m), curves);
  SM_free(members);
  SM_free(groups);
  for (tag_t t : curves) EXPECT_TRUE(RM_is_entity(t));
  // Nothing left to remove: nothing changes.
  TTG_remove_feature_parms(r);
  n = 0;
  // A second removal must not wrap the curves in another group, so the count is still one. The
  // array is not needed and is freed straight away.
  SM_free(GROUP_ask_groups_of_object(curves[0], &n));
  EXPECT_EQ(n, 1);
  // The remove-parameters dispatch reaches the family.
  Vorn::FEATURE_RECORD* other = Made("I", "10", "3");
  const std::vector<tag_t> kept = Curves(other);
  EXPECT_EQ(ECP_remove_parms_with_flags(1, &other, false, false), 0);
  for (tag_t t : kept) EXPECT_TRUE(RM_is_entity(t));
  EXPECT_EQ(Parms(other)->ask_output_curves(nullptr), 0);
}

TEST_F(TextFeature, InquiryCheckLabelsAndParents) {
  TTG_parms_data_s d = Record("Ab", "10", "20");
  d.box_characters = true;
  d.text_shear_text = SM_string_copy("10");
  Vorn::FEATURE_RECORD* r = nullptr;
  ASSERT_EQ(Create(d, &r), 0);
  TTG_free_parms(&d);
  // Clears the listing so that the nine lines counted below come from this inquiry alone.
  TBX_TEST_reset();
  auto inquire = reinterpret_cast<FMI_inquire_f>(FMI_ask_callback("inquire", Vorn::TTG_feature_parms::ThisClassId, nullptr));
  ASSERT_NE(inquire, nullptr);
  EXPECT_EQ(inquire(r, 0, nullptr, nullptr), 0);
  const std::vector<std::string>& lines = TBX_TEST_ask_listing();
  ASSERT_EQ(lines.size(), 9u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "Text String  : Ab\n");
  EXPECT_EQ(lines[1], "Font Name    : DejaVu Sans\n");
  EXPECT_EQ(lines[3], "Font Style   : Regular\n");
  EXPECT_EQ(lines[4], "Text Height : 10.000000\n");
  EXPECT_EQ(lines[5], "Text String Length : 20.000000\n");
  EXPECT_EQ(lines[2], "Font Script  : Western\n");
  EXPECT_EQ(lines[7], "Frame Shear  : 10.000000\n");
  EXPECT_EQ(lines[8], "Text is Boxed\n");
  // The listing shows the scale in per cent: a length of 20 over a natural length of 16 would read
  // 125.000000. The natural length depends on the font, so it is asked from the feature and not
  // written as a number.
  const double w = 20.0 / Parms(r)->ask_natural_text_length() * 100.0;
  char expected[64];
  std::snprintf(expected, sizeof expected, "Text W-Scale: %f\n", w);
  EXPECT_EQ(lines[6], expected);

  Vorn::OM::OM_check_control_s control;
  EXPECT_EQ(FMI_invoke_check(r, &control), 0);
  EXPECT_TRUE(control.messages.empty());
  // Both directions get the X role directly in the stored placement, past the test that creation
  // makes, so the check has an unsolvable frame to report. The role is restored below because the
  // rest of the test goes on with this feature.
  OM_set_int(Parms(r)->placement, Vorn::TTG_placement::frame_direction_2_typeAttId, 0);
  EXPECT_EQ(FMI_invoke_check(r, &control), 5);
  ASSERT_FALSE(control.messages.empty());
  EXPECT_NE(control.messages.back().text.find("cannot resolve local co-ordinate system"), std::string::npos);
  OM_set_int(Parms(r)->placement, Vorn::TTG_placement::frame_direction_2_typeAttId, 1);

  // One labelled entry per character curve: character index and place in it.
  {
    Vorn::PEM_ls scheme;
    // A pointer to the local scheme is handed over, so the entries must go into the caller's
    // object; a scheme made by the callee would leave this one empty.
    Vorn::PEM_ls* handed = &scheme;
    EXPECT_EQ(Parms(r)->ask_labeling_scheme(&handed), 0);
    const std::vector<tag_t> c0 = CharCurves(r, 0), c1 = CharCurves(r, 1);
    ASSERT_EQ(scheme.Entries().size(), c0.size() + c1.size());
    const auto& last = scheme.Entries().back();
    EXPECT_EQ(last.entity, c1.back());
    EXPECT_EQ(last.origination->Index(), 1);
    // The source value counts from 0 within the character, so the last curve of b carries the size
    // less one.
    EXPECT_EQ(static_cast<Vorn::TRACK_int_source_entity*>(last.source)->Value(), static_cast<int>(c1.size()) - 1);
  }

  // Parents: the anchor and the directions' smart parents; children: every curve.
  Vorn::OM::Set* children = nullptr;
  EXPECT_EQ(FMI_invoke_ask_rm_children(r, &children), 0);
  // Holds the set of children and releases it at the end of the test, on an early return from a
  // failed ASSERT as well.
  const Vorn::TagSetHolder held(children);
  EXPECT_EQ(static_cast<size_t>(OM_sizeof_set(children)), Curves(r).size());
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(r, Vorn::TTG_feature_parms::ThisClassId, &exps, &names, &n), 0);
  ASSERT_EQ(n, 4);
  EXPECT_STREQ(names[0], "Length");
  EXPECT_STREQ(names[3], "Offset");
  EXPECT_NE(exps[2], nullptr);
  // An expression that is not set still has its name in the list. The slot is null, so a reader
  // must test it before use.
  EXPECT_EQ(exps[3], nullptr);
  // The names are freed one by one and then their array. For the expressions just the array is
  // freed, as they still belong to the feature.
  for (int i = 0; i < n; ++i) SM_free(names[i]);
  SM_free(names);
  SM_free(exps);
  // An empty shear text changes nothing.
  auto* pl = static_cast<Vorn::TTG_placement*>(Parms(r)->placement);
  EXPECT_EQ(pl->SetTextShear(Vorn::UString("")), 0);
  EXPECT_EQ(pl->GetTextShear().str(), "10");
  // A plane clears the point on face and the progression direction.
  const tag_t some = Point(1, 2, 3);
  // Without a plane the point on the face is kept. The next call passes a plane together with a
  // point and a progression, and the plane wins.
  pl->set_plane(0, some, some, some);
  EXPECT_EQ(pl->ask_point_on_face(), some);
  pl->set_plane(some, some, 0, some);
  EXPECT_EQ(pl->ask_point_on_face(), 0u);
  EXPECT_EQ(pl->ask_progression_direction(), 0u);
  EXPECT_EQ(pl->ask_plane_normal_or_plane(), some);
  pl->set_plane(0, 0, 0, 0);
}

TEST_F(TextFeature, ATransformMovesTheFrameOnlyWithItsFlag) {
  Vorn::FEATURE_RECORD* r = Made("I", "10", "3");
  ASSERT_NE(r, nullptr);
  auto* pl = static_cast<Vorn::TTG_placement*>(Parms(r)->placement);
  // Written row by row: (x, y, z) goes to (5 - y, x, z). The anchor (10, 20, 0) lands at (5 - 20,
  // 10, 0) = (-15, 10, 0). The direction (1, 0, 0) turns to (0, 1, 0) and does not take the shift
  // by 5.
  double m[16] = {0, -1, 0, 5, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // a quarter turn about z, then x + 5
  // Without the flag the call succeeds but the anchor has to stay at x = 10.
  EXPECT_EQ(FMI_invoke_transform_geometry(false, r, m), 0);
  double p[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(pl->anchor, p), 0);
  EXPECT_NEAR(p[0], 10, 1e-12);
  EXPECT_EQ(FMI_invoke_transform_geometry(true, r, m), 0);
  ASSERT_EQ(ES_ask_coordinates_of_point(pl->anchor, p), 0);
  EXPECT_NEAR(p[0], -15, 1e-12);
  EXPECT_NEAR(p[1], 10, 1e-12);
  double v[3];
  ASSERT_EQ(DIRR_ask_direction(pl->frame_direction_1, v), 0);
  EXPECT_NEAR(v[0], 0, 1e-12);
  EXPECT_NEAR(v[1], 1, 1e-12);
}

TEST_F(TextFeature, AnOldFeatureFallsBackToItsStoredOutlines) {
  Vorn::FEATURE_RECORD* r = Made("T", "10", "6");
  ASSERT_NE(r, nullptr);
  Vorn::TTG_feature_parms* p = Parms(r);
  const std::vector<tag_t> curves = Curves(r);
  // Part conversion of a feature without a valid version: version 0.
  OM_set_int(p, Vorn::TTG_feature_parms::mflagsAttId, 0);
  EXPECT_EQ(FMI_invoke_part_convert(r, 40), 0);
  EXPECT_EQ(p->algorithm_version, 0);
  EXPECT_NE(p->GetReferencedText(), nullptr);
  // With this name the font cannot be read, so a body made below with the same curve tags can only
  // come from the stored outlines.
  OM_set_string(p->font, Vorn::TTG_font::face_nameAttId, "No Such Family");
  int body = 0;
  EXPECT_EQ(FMI_invoke_create_body(r, 2, &body), 0);
  EXPECT_EQ(Curves(r), curves);
  // Apply mode 1 has no fall-back.
  EXPECT_EQ(FMI_invoke_apply_feature(r, 1, 0, 0, nullptr), 672061);
  OM_set_string(p->font, Vorn::TTG_font::face_nameAttId, kFamily);
}

TEST_F(TextFeature, AlongACurveEachCharacterFollowsItsTangent) {
  const textref::Layout unit = textref::layout("Ab", kFamily, 1.0);
  ASSERT_TRUE(unit.found);
  // Wraps one curve in a section of its own and gives the section's tag, which is what a text
  // along a curve takes as its base profile.
  auto section_of = [&](tag_t curve) {
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    EXPECT_NE(section, nullptr);
    EXPECT_EQ(SC_section_add_input(section, curve), 0);
    return section ? section->GetTag() : 0;
  };
  struct Row {
    const char* what;
    bool arc;
    double percent;
    int anchor;
    bool reverse;
    double offset;
  };
  const Row rows[] = {
      {"a line from its start", false, 0, 0, false, 0},
      {"a line, ending at its middle, offset 2", false, 50, 4, false, 2},
      {"a line, backwards from its end", false, 100, 0, true, 0},
      {"a half circle, centred on its top", true, 50, 1, false, 0},
  };
  const double R = 50.0, H = 8.0, L = 30.0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0}, centre[3] = {0, 0, 0};
    const tag_t curve = row.arc ? fixtures::arc_entity(part, centre, R, 0.0, kPi) : fixtures::line_entity(part, a, b);
    TTG_parms_data_s d = Record("Ab", "8", "30", false);
    d.placement_type = 1;
    // Record sets up a frame, but a text along a curve takes its place from the base profile, so
    // the frame's parents are taken out.
    d.anchor = 0, d.frame_direction_1 = 0, d.frame_direction_2 = 0;
    d.base_profile = section_of(curve);
    d.anchor_parameter = row.percent;
    d.anchor_location_type = row.anchor;
    d.reverse_base_profile = row.reverse;
    const std::string offset = std::to_string(row.offset);
    d.char_offset_text = SM_string_copy(offset.c_str());
    Vorn::FEATURE_RECORD* r = nullptr;
    ASSERT_EQ(Create(d, &r), 0);
    TTG_free_parms(&d);
    const double S = row.arc ? kPi * R : 100.0;
    // anchor_u is how far along the text the anchor sits: the middle for type 1, the end for type
    // 4, otherwise the start.
    const double sx = L / (unit.length * H), anchor_u = row.anchor == 1 ? L / 2 : row.anchor == 4 ? L : 0.0;
    TTG_character_t* chars = nullptr;
    const int n = TTG_ask_frec_characters(r, &chars);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i) {
      const double u0 = chars[i].natural_position * sx - anchor_u;
      // The arc length at which a character starts. At 50 per cent of a 100 line with the end as
      // anchor, a character at natural position 0 has u0 = -30 and s = 50 - 30 = 20, so the text
      // covers 20 to 50. Reversed, the text runs towards smaller s.
      const double s = row.percent / 100.0 * S + (row.reverse ? -u0 : u0);
      double o[3], x[3], y[3];
      if (row.arc) {
        // Arc length over radius gives the angle. The half circle is 157.08 long, its middle lies
        // at 78.54, and a text of 30 centred there starts at 63.54, which is 1.27 radians.
        const double t = s / R;
        o[0] = R * std::cos(t), o[1] = R * std::sin(t), o[2] = 0;
        x[0] = -std::sin(t), x[1] = std::cos(t), x[2] = 0;
      } else {
        o[0] = s, o[1] = 0, o[2] = 0;
        x[0] = row.reverse ? -1 : 1, x[1] = 0, x[2] = 0;
      }
      // Up: the curve plane normal (+z) crossed with the tangent.
      y[0] = -x[1], y[1] = x[0], y[2] = 0;
      const std::vector<tag_t> curves = CharCurves(r, i);
      ASSERT_EQ(static_cast<int>(curves.size()), chars[i].num_segments);
      for (int k = 0; k < chars[i].num_segments; ++k) {
        const double* q = chars[i].segments[k]->points[0];
        // Measured from the character's own start, because a character is placed as a rigid piece
        // in the tangent frame there and is not bent along the curve. The offset lifts it along y.
        const double u = q[0] * sx - chars[i].natural_position * sx, v = q[1] + row.offset;
        double p[3];
        fixtures::curve_at(curves[k], 0.0, p);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], o[c] + u * x[c] + v * y[c], 1e-6) << "character " << i;
      }
    }
    TTG_client_data_t holder{};
    holder.num_chars = n;
    holder.chars = chars;
    TTG_free_segments(&holder);
    EXPECT_EQ(OM_vask_array_length(Parms(r), Vorn::TTG_feature_parms::bounding_boxAttId), 0);
  }
}

// Text on faces: the base curve where a plane cuts the faces, characters
// upright on the face under them, projected onto the faces.
class TextOnFaces : public TextFeature {
 protected:
  // Gathers the faces in a collector and returns its tag, the form in which the record takes them
  // as face_collection.
  tag_t Faces(std::initializer_list<Vorn::FACE_REFERENCE*> faces) {
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
    EXPECT_NE(c, nullptr);
    for (Vorn::FACE_REFERENCE* f : faces) EXPECT_EQ(SC_collector_add_input(c, f->GetTag()), 0);
    return c ? c->GetTag() : 0;
  }
  // A record on the faces: the section plane through the point normal to
  // the normal (or the plane object), the text along the progression.
  TTG_parms_data_s OnFaces(const char* text, tag_t faces, const double point[3], const double normal[3],
                           const double progression[3], tag_t plane = 0) {
    TTG_parms_data_s d = Record(text, "8", "30", true);
    d.placement_type = 2;
    d.anchor = 0, d.frame_direction_1 = 0, d.frame_direction_2 = 0;
    d.face_collection = faces;
    // The section plane is given in one of two ways, by a plane object alone or by a point, a
    // normal and a progression. The placement drops the point and the progression when it has a
    // plane, so the two are not mixed here.
    if (plane) {
      d.plane_normal = plane;
    } else {
      d.point_on_face = Point(point[0], point[1], point[2]);
      d.plane_normal = Direction(normal[0], normal[1], normal[2]);
      d.progression_direction = Direction(progression[0], progression[1], progression[2]);
    }
    d.project_characters = true;
    return d;
  }
  // The largest distance of the curves' samples from the kernel body.
  static double Off(const std::vector<tag_t>& curves, int body) {
    double worst = 0.0;
    for (tag_t c : curves)
      for (int k = 0; k <= 50; ++k) {
        double p[3];
        fixtures::curve_at(c, k / 50.0, p);
        // The kernel measures in metres and the part in millimetres, so a height of 40 goes in as
        // 0.04 and the distance comes back multiplied by 1000. An empty list gives 0 and would
        // pass any upper limit, which is why callers also check how many curves there are.
        const VX_VECTOR_s at{p[0] * 1e-3, p[1] * 1e-3, p[2] * 1e-3};
        int result = 0;
        VX_range_1_r_s range{};
        EXPECT_EQ(VX_TOPOL_range_vector(body, &at, nullptr, &result, &range), 0);
        worst = std::max(worst, range.distance * 1e3);
      }
    return worst;
  }
};

TEST_F(TextOnFaces, OnTheTopFaceTheTextLiesAsInAFrameThere) {
  const fixtures::KernelBody kernel = fixtures::make_block(100, 60, 40);
  const fixtures::ReferencedBody block = fixtures::reference_body(kernel);
  const textref::Layout ref = textref::layout("Ab", kFamily, 8.0);
  ASSERT_TRUE(ref.found);
  // The same text in a frame at (10, 30, 40): x along the section, y across.
  TTG_parms_data_s f = Record("Ab", "8", "30", true);
  f.anchor = Point(10, 30, 40);
  Vorn::FEATURE_RECORD* framed = nullptr;
  ASSERT_EQ(Create(f, &framed), 0);
  TTG_free_parms(&f);
  const std::array<double, 5> want = Extent(Curves(framed));

  const double point[3] = {50, 30, 40}, normal[3] = {0, 1, 0}, progression[3] = {1, 0, 0};
  // The plane y = 30 as a plane object too: the section is the same line.
  const double origin[3] = {50, 30, 40}, matrix[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
  // The third row of the matrix, (0, 1, 0), is the plane's normal, the same one the point and
  // normal variant uses.
  const tag_t plane = PLANE_create_doubles(part, 0, origin, matrix);
  ASSERT_NE(plane, 0u);
  for (bool by_plane : {false, true}) {
    SCOPED_TRACE(by_plane ? "a plane object" : "a point, a normal and a progression");
    TTG_parms_data_s d = OnFaces("Ab", Faces({block.face("top")}), point, normal, progression, by_plane ? plane : 0);
    // The section runs along x at y = 30 on the top face, so 10 per cent puts the start at x = 10,
    // the anchor of the framed text it is compared with.
    d.anchor_parameter = 10;  // per cent of the 100 mm section
    Vorn::FEATURE_RECORD* r = nullptr;
    ASSERT_EQ(Create(d, &r), 0);
    TTG_free_parms(&d);
    // Joined: one curve per contour, each on the face.
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(static_cast<int>(CharCurves(r, i).size()), ref.glyphs[i].contours) << "character " << i;
    const std::vector<tag_t> curves = Curves(r);
    for (tag_t c : curves) EXPECT_TRUE(RM_is_entity(c));
    EXPECT_LT(Off(curves, kernel.body), 1e-4);
    const std::array<double, 5> got = Extent(curves);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-3) << k;
    EXPECT_NEAR(got[4], 40.0, 1e-6);
    // The faces stay as they were: still six faces, the top one whole.
    int n = 0;
    Vorn::KernelArray<int> faces;
    // Laying text on the face must not divide it, so the block still has its six faces.
    ASSERT_EQ(VX_BODY_ask_faces(kernel.body, &n, faces.out()), 0);
    EXPECT_EQ(n, 6);
  }
}

TEST_F(TextOnFaces, RoundACylinderTheCharactersStandOnItsSide) {
  const fixtures::KernelBody kernel = fixtures::make_cylinder(20, 50);
  const fixtures::ReferencedBody cyl = fixtures::reference_body(kernel);
  const textref::Layout ref = textref::layout("Ab", kFamily, 8.0);
  ASSERT_TRUE(ref.found);
  // The circle z = 25, from the point at 90 degrees counter-clockwise (away
  // from the seam along +x).
  const double point[3] = {0, 20, 25}, normal[3] = {0, 0, 1}, progression[3] = {-1, 0, 0};
  const tag_t faces = Faces({cyl.face("side")});
  for (bool project : {false, true}) {
    SCOPED_TRACE(project ? "projected" : "in the tangent planes");
    TTG_parms_data_s d = OnFaces("Ab", faces, point, normal, progression);
    d.project_characters = project;
    Vorn::FEATURE_RECORD* r = nullptr;
    ASSERT_EQ(Create(d, &r), 0);
    TTG_free_parms(&d);
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(static_cast<int>(CharCurves(r, i).size()), ref.glyphs[i].contours) << "character " << i;
    const std::vector<tag_t> curves = Curves(r);
    double r_min = 1e300, r_max = 0, z_min = 1e300, z_max = -1e300, a_min = 1e300, a_max = -1e300;
    for (tag_t c : curves)
      for (int k = 0; k <= 50; ++k) {
        double p[3];
        fixtures::curve_at(c, k / 50.0, p);
        // atan2 jumps from pi to -pi. A text of length 30 on radius 20 covers 1.5 radians, from
        // 1.571 to about 3.07, and so stays short of the jump; a longer text or a later start
        // would break the angle checks.
        const double radius = std::hypot(p[0], p[1]), angle = std::atan2(p[1], p[0]);
        r_min = std::min(r_min, radius), r_max = std::max(r_max, radius);
        z_min = std::min(z_min, p[2]), z_max = std::max(z_max, p[2]);
        a_min = std::min(a_min, angle), a_max = std::max(a_max, angle);
      }
    // Upright along z from the section, round the side from 90 degrees on.
    EXPECT_GT(z_min, 25.0 - 0.5);
    EXPECT_LT(z_max, 25.0 + 8.0 + 0.5);
    EXPECT_GT(a_min, kPi / 2 - 0.05);
    EXPECT_LT(a_max, kPi);
    if (project) {
      EXPECT_NEAR(r_min, 20.0, 1e-4);
      EXPECT_NEAR(r_max, 20.0, 1e-4);
      EXPECT_LT(Off(curves, kernel.body), 1e-4);
    } else {
      // Each character in the plane touching the side at its start.
      EXPECT_GT(r_min, 20.0 - 1e-6);
      EXPECT_LT(r_min, 20.05);
      EXPECT_GT(r_max, 20.1);
    }
  }
}

TEST_F(TextOnFaces, AnEditKeepsTheTagsAndAMissIsAnError) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const double point[3] = {50, 30, 40}, normal[3] = {0, 1, 0}, progression[3] = {1, 0, 0};
  const tag_t faces = Faces({block.face("top")});
  TTG_parms_data_s d = OnFaces("Ab", faces, point, normal, progression);
  Vorn::FEATURE_RECORD* r = nullptr;
  ASSERT_EQ(Create(d, &r), 0);
  TTG_free_parms(&d);
  const std::vector<tag_t> before = Curves(r);
  ASSERT_FALSE(before.empty());
  // A new place along the section: the same curves take the new geometry.
  ASSERT_EQ(Edit(r, [](TTG_parms_data_s& e) { e.anchor_parameter = 40; }), 0);
  const std::vector<tag_t> after = Curves(r);
  EXPECT_EQ(after, before);
  // 40 per cent of the section is x = 40, and the limit of 39 leaves room for how the first
  // outline sits relative to its start.
  EXPECT_GT(Extent(after)[0], 39.0);
  // A section plane beside the block cuts nothing: the feature stays.
  const int code = Edit(r, [this](TTG_parms_data_s& e) {
    // The section ran along y = 30; the point at y = 90 lies beyond the block's depth of 60, so
    // the plane meets no face.
    e.point_on_face = Point(50, 90, 40);
  });
  EXPECT_EQ(code, TTG_ERR_glyph);
}

TEST_F(TextOnFaces, EveryKernelFailureLeavesThePartAsItWas) {
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  const double point[3] = {50, 30, 40}, normal[3] = {0, 1, 0}, progression[3] = {1, 0, 0};
  TTG_parms_data_s d = OnFaces("I", Faces({block.face("top")}), point, normal, progression);
  const int failed = fixtures::fail_each_kernel_call([&] {
    Vorn::FEATURE_RECORD* r = nullptr;
    const int code = Create(d, &r);
    EXPECT_EQ(code == 0, r != nullptr);
    return code;
  });
  // More than ten failing runs show that the kernel work on the faces is reached, and not just the
  // first few calls of a creation.
  EXPECT_GT(failed, 10);
  TTG_free_parms(&d);
}

TEST_F(TextFeature, ACopyMakesCurvesOfItsOwn) {
  Vorn::FEATURE_RECORD* r = Made("Ab", "10", "20");
  ASSERT_NE(r, nullptr);
  const std::vector<tag_t> source = Curves(r);
  const std::array<double, 5> before = Extent(source);
  Vorn::CMCP_closure closure;
  Vorn::FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(r, &closure, &copy), 0);
  ASSERT_TRUE(TTG_is_text_feature(copy));
  // The copy has the text but no curves until it is updated, so it cannot be sharing those of its
  // source.
  EXPECT_EQ(Parms(copy)->ask_output_curves(nullptr), 0);
  EXPECT_EQ(Parms(copy)->GetText().str(), "Ab");
  // The copy's own anchor, at (10, 60, 0).
  static_cast<Vorn::TTG_placement*>(Parms(copy)->placement)->set_anchor_point(Point(10, 60, 0));
  UPDATE_log_object_to_update(copy);
  ASSERT_EQ(UPDATE_do_update(), 0);
  const std::vector<tag_t> copied = Curves(copy);
  ASSERT_EQ(copied.size(), source.size());
  for (tag_t t : copied) EXPECT_EQ(std::count(source.begin(), source.end(), t), 0);
  EXPECT_EQ(Curves(r), source);
  const std::array<double, 5> after = Extent(source);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(after[i], before[i]);
  // The anchor goes from y = 20 to y = 60, so the lower edge rises by 40.
  EXPECT_NEAR(Extent(copied)[1], before[1] + 40, 1e-9);
}

TEST_F(TextFeature, ALoopLessDropsItsCurves) {
  Vorn::FEATURE_RECORD* r = Made("O", "10", "8", false);
  ASSERT_NE(r, nullptr);
  const std::vector<int> loops = LoopSizes(r, 0);
  ASSERT_EQ(loops.size(), 2u);
  const std::vector<tag_t> o = CharCurves(r, 0);
  ASSERT_EQ(Edit(r, [](TTG_parms_data_s& d) { TEXT_free(d.text), d.text = TEXT_create("C"); }), 0);
  ASSERT_EQ(LoopSizes(r, 0).size(), 1u);
  // The second loop's curves are gone; the first loop's stay as far as C's loop reaches.
  for (size_t k = static_cast<size_t>(loops[0]); k < o.size(); ++k) EXPECT_FALSE(RM_is_entity(o[k]));
  const std::vector<tag_t> c = CharCurves(r, 0);
  for (size_t k = 0; k < std::min<size_t>(c.size(), loops[0]); ++k) EXPECT_EQ(c[k], o[k]);
  // No font height: no natural length.
  Parms(r)->set_font_height(0.0);
  EXPECT_EQ(Parms(r)->ask_natural_text_length(), 0.0);
}

TEST_F(TextFeature, AnEditThatFailsPartWayWritesNothing) {
  Vorn::FEATURE_RECORD* r = Made("Ab", "10", "20");
  ASSERT_NE(r, nullptr);
  // The new text is written before the shear, whose formula does not read.
  TTG_parms_data_s d;
  TTG_init_parms(&d);
  TTG_ask_parms(r, &d);
  TEXT_free(d.text);
  d.text = TEXT_create("XY");
  d.text_shear_text = SM_string_copy("abc(");
  // The text is valid and the shear is not, so the text has to be put back when the shear fails.
  // The checks below look for half an edit: a new text, a shear expression, or a flag asking for
  // new outlines.
  EXPECT_EQ(raised_code([&] { TTG_update_feature(r, &d); }), EXP_ERR_syntax);
  TTG_free_parms(&d);
  EXPECT_EQ(Parms(r)->GetText().str(), "Ab");
  EXPECT_EQ(static_cast<Vorn::TTG_placement*>(Parms(r)->placement)->GetTextShearExp(), nullptr);
  EXPECT_FALSE(Parms(r)->GetRegenerateFontData());
}

TEST_F(TextFeature, DisplayNavigatorAndTheParentsAPlacementNoLongerUses) {
  Vorn::FEATURE_RECORD* r = Made("Hi", "10", "10");
  ASSERT_NE(r, nullptr);
  const std::vector<tag_t> curves = Curves(r);
  EXPECT_EQ(FMI_invoke_highlight(r, true), 0);
  for (tag_t t : curves) EXPECT_TRUE(DISP_TEST_is_highlighted(t));
  EXPECT_EQ(FMI_invoke_highlight(r, false), 0);
  for (tag_t t : curves) EXPECT_FALSE(DISP_TEST_is_highlighted(t));
  TTG_blank_feature(r, 1, true);
  for (tag_t t : curves) EXPECT_TRUE(ES_is_blanked(t));
  TTG_blank_feature(r, 0, false);
  for (tag_t t : curves) EXPECT_FALSE(ES_is_blanked(t));
  // The navigator holds the anchor and the two frame directions.
  auto* pl = static_cast<Vorn::TTG_placement*>(Parms(r)->placement);
  PARTNAV_TEST_reset();
  // The address of this local serves as the key for the node; the objects are asked back under the
  // same address.
  int node = 0;
  Parms(r)->get_navigator_substructure(reinterpret_cast<Vorn::OM::Object*>(&node));
  const Vorn::Navigator::Folder* added = PARTNAV_TEST_ask_node_objects(&node);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->tags, (std::vector<tag_t>{pl->anchor, pl->frame_direction_1, pl->frame_direction_2}));
  PARTNAV_TEST_reset();
  // Along a curve the frame's parents go at the end of the update.
  const double a[3] = {0, -20, 0}, b[3] = {100, -20, 0};
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_NE(section, nullptr);
  ASSERT_EQ(SC_section_add_input(section, fixtures::line_entity(part, a, b)), 0);
  // Noted before the edit, because the placement lets go of these tags when it changes to a curve.
  const tag_t anchor = pl->anchor, d1 = pl->frame_direction_1;
  ASSERT_EQ(Edit(r, [&](TTG_parms_data_s& d) {
              d.placement_type = 1;
              d.base_profile = section->GetTag();
            }),
            0);
  EXPECT_FALSE(RM_is_entity(anchor));
  EXPECT_FALSE(RM_is_entity(d1));
  EXPECT_EQ(Curves(r).size(), curves.size());
  // Changing from a frame to a curve moves the letters but must keep the tags and their order, as
  // an edit of the height does.
  EXPECT_EQ(Curves(r), curves);
  // Deleting the feature takes its curves and its parents with it.
  const tag_t profile = pl->base_profile;
  CM_delete_frec(r);
  UPDATE_do_delete_no_update();
  for (tag_t t : curves) EXPECT_FALSE(RM_is_entity(t));
  EXPECT_FALSE(RM_is_entity(profile));
}

// The environment variable that carries the path from the saving test to the reading one. It also
// tells the reader that it was started on purpose.
const char* const kTextReadBackFile = "TTG_TEXT_READ_BACK_FILE";

TEST(TextReadBack, InANewProcess) {
  const char* path = std::getenv(kTextReadBackFile);
  // In an ordinary run the variable is not set and there is no file to read, so the test skips
  // itself.
  if (!path) GTEST_SKIP() << "run by TextFeature.SavedAndUpdatedInANewProcess";
  // This test does not use the fixture, so it has to initialise the text methods itself before the
  // part is read.
  TTG_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, Vorn::TTG_feature_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  auto* p = static_cast<Vorn::TTG_feature_parms*>(FREC_ask_parms(saved.feature));
  EXPECT_EQ(p->GetText().str(), "Hi");
  EXPECT_EQ(p->ask_actual_number_of_characters(), 2);
  tag_t* curves = nullptr;
  const int n = TTG_ask_frec_output_curves(saved.feature, &curves);
  std::vector<tag_t> before(curves, curves + n);
  SM_free(curves);
  ASSERT_FALSE(before.empty());
  for (tag_t t : before) EXPECT_TRUE(RM_is_entity(t));
  // The stored outlines serve an update; an edit of the text rebuilds them.
  TTG_parms_data_s d;
  TTG_init_parms(&d);
  TTG_ask_parms(saved.feature, &d);
  TEXT_free(d.text);
  d.text = TEXT_create("Hi!");
  EXPECT_EQ(raised_code([&] { TTG_update_feature(saved.feature, &d); }), 0);
  TTG_free_parms(&d);
  EXPECT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(p->ask_actual_number_of_characters(), 3);
  curves = nullptr;
  const int m = TTG_ask_frec_output_curves(saved.feature, &curves);
  std::vector<tag_t> after(curves, curves + m);
  SM_free(curves);
  // The added mark must bring new curves. The strict check also makes the second range long enough
  // for the comparison on the next line, where the curves of "Hi" must come first with the tags
  // from the file.
  ASSERT_GT(after.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
}

TEST_F(TextFeature, SavedAndUpdatedInANewProcess) {
  Vorn::FEATURE_RECORD* r = Made("Hi", "10", "15");
  ASSERT_NE(r, nullptr);
  // The process number in the name keeps runs at the same time from writing to one file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("ttg_text_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status = fixtures::run_tests_in_second_process("TextReadBack.InANewProcess", kTextReadBackFile,
                                                           path.string());
  // Removed before the status is judged, so the file goes away when the reading process fails as
  // well.
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

}  // namespace
