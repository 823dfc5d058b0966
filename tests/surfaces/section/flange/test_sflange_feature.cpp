#include <unistd.h>
// Silhouette flange features on the block's top face (100 x 60 x 40 mm)
// along the line y = 30: radius 3, angle 90, length 15, so the flange line
// ends at y = 12, z = 46. Creation and update, an edit of the length, bad
// input leaving nothing, and a part saved and read back in a second process.

#include "sflange_feature_fixture.h"

namespace {

using namespace sflangetest;

TEST_F(SflangeFeature, CreatedAndUpdated) {
  int code = -1;
  FEATURE_RECORD* r = Create(Record(), &code);
  ASSERT_EQ(code, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(FREC_ask_type(r), "SIL_FLANGE");
  const int body = FREC_ask_tool_body(r);
  ASSERT_NE(body, 0);
  const std::vector<double> box = Box(body);
  EXPECT_NEAR(box[1], 12, 0.05) << "the flange line ends 15 mm on";
  EXPECT_NEAR(box[4], 30, 0.05);
  EXPECT_NEAR(box[5], 46, 0.05);
  ExpectCache(r);
  EXPECT_EQ(UNDO_WB_ask_mark_count(), 0);
  // An update again gives the same sheet.
  int again = 0;
  SFLANGE_data_t* d = nullptr;
  ASSERT_EQ(SFLANGE_update_body(r, 0, &again, &d), 0);
  ASSERT_NE(again, 0);
  EXPECT_NEAR(Box(again)[1], 12, 0.05);
  SFLANGE_init_api_data(1, &d);
  MODL_law_cancel(0);
  Vorn::DeleteScratchEntity(again);
}

// An edit writes the new length and clears the cache (12 and 19 elements)
// until the update, which moves the flange line's end to y = 7.
TEST_F(SflangeFeature, LengthEditedAndUpdated) {
  int code = -1;
  FEATURE_RECORD* r = Create(Record(), &code);
  ASSERT_EQ(code, 0);
  SFLANGE_data_t* d = nullptr;
  int error = 0;
  SFLANGE_populate_parms(r, 1, &d, &error);
  ASSERT_EQ(error, 0);
  EXPECT_DOUBLE_EQ(d->radius, 3);
  EXPECT_DOUBLE_EQ(d->distance_tol, 0.01);
  d->length_law = Constant(20);
  auto* p = static_cast<P*>(FREC_ask_parms(r));
  ASSERT_EQ(SFLANGE_edit_frec(d, r), 0);
  SFLANGE_init_api_data(1, &d);
  MODL_law_cancel(0);
  EXPECT_EQ(OM_vask_array_length(p, P::i_dataAttId), 12);
  EXPECT_EQ(OM_vask_array_length(p, P::r_dataAttId), 19);
  EXPECT_EQ(p->algorithm_version, 90);
  EXPECT_EQ(UPDATE_do_update(), 0);
  const int body = Body(r);
  ASSERT_NE(body, 0);
  EXPECT_NEAR(Box(body)[1], 7, 0.05);
  ExpectCache(r);
}

// Bad input: the creation fails with the code and leaves no feature, no
// undo mark and no kernel entity behind.
TEST_F(SflangeFeature, BadInputLeavesNothing) {
  const int features = fixtures::feature_count(part, P::ThisClassId);
  const std::string kernel = Kernel();
  const struct {
    const char* name;
    void (*spoil)(SflangeFeature*, SFLANGE_data_t*);
  } cases[] = {
      {"no base face", [](SflangeFeature* t, SFLANGE_data_t* d) { d->base_collector = t->Collector(nullptr); }},
      {"no control curve", [](SflangeFeature*, SFLANGE_data_t* d) { d->profiles[0] = nullptr; }},
      {"beside no parent", [](SflangeFeature*, SFLANGE_data_t* d) { d->flange_type = 1; }},
      {"a reference collector without faces",
       [](SflangeFeature* t, SFLANGE_data_t* d) { d->ref_collector = t->Collector(nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SFLANGE_data_t* d = Record();
    c.spoil(this, d);
    const int expressions = Expressions();
    int code = 0;
    EXPECT_EQ(Create(d, &code), nullptr);
    EXPECT_EQ(code, SFLANGE_ERR_read);
    EXPECT_EQ(fixtures::feature_count(part, P::ThisClassId), features);
    EXPECT_EQ(UNDO_WB_ask_mark_count(), 0);
    EXPECT_EQ(Kernel(), kernel);
    EXPECT_EQ(Expressions(), expressions) << "the feature's own expressions are gone";
  }
}

// A flange beside the first one at gap 2 (radius 3, parent radius 3): its
// centre curve runs 8 from the parent's, at y = 35, 3 above the face, and
// its half circle comes to y = 32, 2 from the parent's flange side at
// y = 30, its flange line running 15 mm on to y = 50. An edit of the
// parent's radius to 4 moves it along in the update.
TEST_F(SflangeFeature, BesideAParent) {
  int code = -1;
  FEATURE_RECORD* parent = Create(Record(), &code);
  ASSERT_EQ(code, 0);
  const auto beside = [&] {
    SFLANGE_data_t* d = Record();
    d->flange_type = 1;
    d->parent_frec = parent;
    SM_free(d->gap_exp_name);
    d->gap_exp_name = SM_string_copy("2");
    return d;
  };
  FEATURE_RECORD* r = Create(beside(), &code);
  ASSERT_EQ(code, 0);
  ASSERT_NE(r, nullptr);
  auto* p = static_cast<P*>(FREC_ask_parms(r));
  EXPECT_EQ(p->flange_type, 1);
  EXPECT_EQ(OM_vask_array_length(p, P::control_curvesAttId), 0) << "no control curve of its own";
  const auto expect = [&](double centre_y, double near_y, double far_y) {
    SFLANGE_data_t* d = nullptr;
    int error = 0;
    SFLANGE_populate_parms(r, 2, &d, &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(d->start_curve, nullptr);
    for (double f : {0.0, 0.5, 1.0}) {
      const std::vector<double> c = At(d->start_curve, f);
      EXPECT_NEAR(c[1], centre_y, 0.02) << f;
      EXPECT_NEAR(c[2], 43, 0.02) << f;
    }
    SFLANGE_init_api_data(1, &d);
    MODL_law_cancel(0);
    const std::vector<double> box = Box(Body(r));
    EXPECT_NEAR(box[1], near_y, 0.05);
    EXPECT_NEAR(box[4], far_y, 0.05);
    EXPECT_NEAR(box[5], 46, 0.05);
  };
  expect(35, 32, 50);
  // The parent's radius made 4: its flange side moves to y = 31, its centre
  // curve to y = 26, 43 + 1 above the face; the child follows at gap 2
  // (centre 9 from the parent's, 3 above the face).
  SFLANGE_data_t* d = nullptr;
  int error = 0;
  SFLANGE_populate_parms(parent, 1, &d, &error);
  ASSERT_EQ(error, 0);
  d->radius = 4;
  SM_free(d->radius_exp_name);
  d->radius_exp_name = SM_string_copy("4");
  d->radius_law = Constant(4);
  ASSERT_EQ(SFLANGE_edit_frec(d, parent), 0);
  SFLANGE_init_api_data(1, &d);
  MODL_law_cancel(0);
  EXPECT_EQ(UPDATE_do_update(), 0);
  const double y = 26 + std::sqrt(81.0 - 1.0);
  expect(y, y - 3, y + 15);
  EXPECT_EQ(UNDO_WB_ask_mark_count(), 0);
}

// A reference direction on a datum plane made after the flange loses its
// smart parameters; one on a plane made before it stays smart, as does the
// direction of a flange whose plane comes before it in the history.
TEST_F(SflangeFeature, CorruptionRepairOfALaterReferenceDirection) {
  const double o[3] = {0, 0, 50}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  FEATURE_RECORD* before = fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
  ASSERT_NE(before, nullptr);
  int code = -1;
  FEATURE_RECORD* r = Create(Record(), &code);
  ASSERT_EQ(code, 0);
  FEATURE_RECORD* after = fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
  ASSERT_NE(after, nullptr);
  ASSERT_EQ(FREC_sort_frecs(r, after), -1);
  EXPECT_TRUE(MODL_check_eid_time_stamp(r, before, 1));
  EXPECT_FALSE(MODL_check_eid_time_stamp(r, after, 1));
  EXPECT_TRUE(MODL_check_eid_time_stamp(r, nullptr, 1));
  EXPECT_FALSE(MODL_check_eid_time_stamp(nullptr, before, 1));
  auto* p = static_cast<P*>(FREC_ask_parms(r));
  const struct {
    const char* what;
    FEATURE_RECORD* plane;
    bool smart_after;
  } rows[] = {{"on the earlier plane", before, true}, {"on the later plane", after, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const tag_t direction = DIRR_create_plane(part, 1, FREC_ask_body_eid_p(row.plane), false);
    ASSERT_TRUE(SO_is_so(direction));
    OM_set_tag(p, P::smart_dirAttId, direction);
    EXPECT_EQ(FMI_invoke_fix_corruption(r), 0);
    EXPECT_EQ(SO_is_so(direction), row.smart_after);
    EXPECT_EQ(p->smart_dir, direction) << "the direction stays the flange's";
  }
  OM_set_tag(p, P::smart_dirAttId, 0);
  EXPECT_EQ(FMI_invoke_fix_corruption(r), 0) << "nothing to repair without a direction";
  CM_delete_frec(after);
  CM_delete_frec(before);
}

// The reading's own codes, kept on request (error -1 on entry).
TEST_F(SflangeFeature, ReadingCodes) {
  int code = -1;
  FEATURE_RECORD* r = Create(Record(), &code);
  ASSERT_EQ(code, 0);
  auto* p = static_cast<P*>(FREC_ask_parms(r));
  const tag_t base = p->base_collector;
  OM_set_tag(p, P::base_collectorAttId, Collector(nullptr));
  SFLANGE_data_t* d = nullptr;
  int error = -1;
  SFLANGE_populate_parms(r, 1, &d, &error);
  EXPECT_EQ(error, SFLANGE_ERR_no_base_face);
  EXPECT_NE(d, nullptr) << "kept on request";
  SFLANGE_init_api_data(1, &d);
  error = 0;
  SFLANGE_populate_parms(r, 1, &d, &error);
  EXPECT_EQ(error, SFLANGE_ERR_no_base_face);
  EXPECT_EQ(d, nullptr) << "freed";
  OM_set_tag(p, P::base_collectorAttId, base);
  OM_set_int(p, P::flange_typeAttId, 1);
  OM_set_pointer(p, P::parent_frecAttId, r);
  error = 0;
  SFLANGE_populate_parms(r, 1, &d, &error);
  EXPECT_EQ(error, 0) << "a flange beside itself reads its cache as the parent's";
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->parent_frec, r);
  EXPECT_NEAR(d->parent_flange_direction[2], 1, 1e-3);
  SFLANGE_init_api_data(1, &d);
  MODL_law_cancel(0);
  OM_set_pointer(p, P::parent_frecAttId, nullptr);
  error = 0;
  SFLANGE_populate_parms(r, 2, &d, &error);
  EXPECT_EQ(error, SFLANGE_ERR_bad_parent);
  MODL_law_cancel(0);
}

// The labels of the flange sheet: from version 90 its faces are numbered
// along the rows of the sheet, below 90 every face carries label 1.
TEST_F(SflangeFeature, FaceLabelsByVersion) {
  int code = -1;
  FEATURE_RECORD* r = Create(Record(), &code);
  ASSERT_EQ(code, 0);
  const int body = FREC_ask_tool_body(r);
  int n = 0;
  Vorn::KernelArray<int> faces;
  ASSERT_EQ(VX_BODY_ask_faces(body, &n, faces.out()), 0);
  ASSERT_GE(n, 1);
  auto labels = [&] {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
      FREF_face_label_s_t label{};
      EXPECT_EQ(FREF_ask_face_label_of_face(faces[i], &label), 0);
      EXPECT_EQ(label.frec, r);
      out.push_back(label.label);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<int> numbered(n);
  for (int i = 0; i < n; ++i) numbered[i] = i + 1;
  EXPECT_EQ(labels(), numbered);
  EXPECT_EQ(SFLANGE_label_body(r, body, nullptr, 89), 0);
  EXPECT_EQ(labels(), std::vector<int>(n, 1));
}

// Radius edits of a trimming flange rebuild on the base face as it was
// before the first trim and trim it again: radius 5 touches at y = 25 (the
// half circle up to z = 50, the flange line ending at y = 10), and radius 3
// again gives the 27 mm wide face back, which a trim of the trimmed face
// could not. The base face keeps its tag; an undo gives the first trim back.
void ExpectRadiusEditsOnTheUntrimmedBase(FEATURE_RECORD* r, const BaseSheet& base) {
  const int face = base.Top()[0];
  const int sheet = base.sheet.kernel.body;
  const std::string trimmed = SflangeFeature::Kernel();
  int error = 0;
  const UNDO_WB_mark_t edit = UNDO_WB_set_mark(0, "radius edits", &error);
  ASSERT_EQ(error, 0);
  const struct {
    double radius, width, low, high;
  } edits[] = {{5, 25, 10, 50}, {3, 27, 12, 46}};
  for (const auto& e : edits) {
    SCOPED_TRACE(e.radius);
    ASSERT_NO_FATAL_FAILURE(EditRadius(r, e.radius));
    ASSERT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(FREC_ask_error(r), 0);
    const std::vector<double> box = Box(Body(r));
    EXPECT_NEAR(box[1], e.low, 0.05);
    EXPECT_NEAR(box[4], 30, 0.05);
    EXPECT_NEAR(box[5], e.high, 0.05);
    int n = 0;
    Vorn::KernelArray<int> faces;
    ASSERT_EQ(VX_BODY_ask_faces(sheet, &n, faces.out()), 0);
    ASSERT_EQ(n, 1) << "the base trimmed once";
    EXPECT_EQ(faces[0], face);
    EXPECT_EQ(base.Top(), std::vector<int>{face});
    EXPECT_NEAR(Area(base.Top()), 100 * e.width, 0.05);
    EXPECT_EQ(Modified(r), std::vector<FEATURE_RECORD*>{base.owner});
  }
  ASSERT_EQ(UNDO_WB_undo_to_mark(edit, "radius edits"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(edit, "radius edits"), 0);
  EXPECT_EQ(SflangeFeature::Kernel(), trimmed);
  EXPECT_NEAR(Area(base.Top()), 100 * 27, 0.05);
  EXPECT_NEAR(Box(Body(r))[5], 46, 0.05);
}

// The trimmed flange deleted: the delete queues the base's feature, whose
// update gives the base its whole face back under its tag; an undo gives
// the flange and its trim back.
void ExpectDeleteGivesTheWholeBase(FEATURE_RECORD* r, const BaseSheet& base) {
  const int face = base.Top()[0];
  const std::string trimmed = SflangeFeature::Kernel();
  int error = 0;
  const UNDO_WB_mark_t del = UNDO_WB_set_mark(0, "delete", &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(CM_delete_frec(r), 0);
  EXPECT_TRUE(UPDATE_is_object_logged(base.owner));
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(base.Top(), std::vector<int>{face});
  EXPECT_NEAR(Area(base.Top()), 100 * 60, 1e-3);
  ASSERT_EQ(UNDO_WB_undo_to_mark(del, "delete"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(del, "delete"), 0);
  EXPECT_EQ(SflangeFeature::Kernel(), trimmed);
  EXPECT_NEAR(Area(base.Top()), 100 * 27, 0.05);
}

// The trim on the block's top face as a sheet of its own, held by a body
// feature: with trim set the creation cuts the face along the touch line
// y = 27 and keeps the side away from the radius (100 x 27 mm), and the
// flange modifies the sheet's feature; an undo gives the whole face back.
// Without trim the face stays whole and nothing is modified. On the solid
// block an open trim line cannot cut a face away: 674084, and the part as
// it was.
TEST_F(SflangeFeature, TrimmedBaseFace) {
  int error = 0;
  const UNDO_WB_mark_t outer = UNDO_WB_set_mark(0, "trimmed base face", &error);
  ASSERT_EQ(error, 0);
  BaseSheet base;
  ASSERT_NO_FATAL_FAILURE(MakeBaseSheet(block, &base));
  FEATURE_RECORD* owner = base.owner;
  auto top = [&] { return base.Top(); };
  const double whole = 100 * 60;
  ASSERT_NEAR(Area(top()), whole, 1e-3);
  const struct {
    int trim;
    bool solid;
    int code;
    double area;
  } cases[] = {{0, false, 0, whole}, {1, false, 0, 100 * 27}, {1, true, SFLANGE_ERR_trim, whole}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trim + 2 * c.solid);
    const std::string kernel_before = Kernel();
    const int features = fixtures::feature_count(part, P::ThisClassId);
    const UNDO_WB_mark_t mark = UNDO_WB_set_mark(0, "flange", &error);
    ASSERT_EQ(error, 0);
    SFLANGE_data_t* d = Record();
    d->trim = c.trim;
    if (!c.solid) d->base_collector = base.Collector(part);
    int code = -1;
    FEATURE_RECORD* r = Create(d, &code);
    ASSERT_EQ(code, c.code);
    EXPECT_NEAR(Area(top()), c.area, 0.05);
    if (c.code != 0) {
      EXPECT_EQ(r, nullptr);
      EXPECT_EQ(Kernel(), kernel_before);
      EXPECT_EQ(fixtures::feature_count(part, P::ThisClassId), features);
      EXPECT_EQ(Modified(owner), std::vector<FEATURE_RECORD*>{});
    } else {
      EXPECT_EQ(Modified(r), c.trim ? std::vector<FEATURE_RECORD*>{owner} : std::vector<FEATURE_RECORD*>{});
      EXPECT_NEAR(Box(FREC_ask_tool_body(r))[1], 12, 0.05) << "the flange's own sheet as without trim";
      if (c.trim) ExpectRadiusEditsOnTheUntrimmedBase(r, base);
      if (c.trim) ExpectDeleteGivesTheWholeBase(r, base);
      made.pop_back();
    }
    EXPECT_EQ(UNDO_WB_ask_mark_count(), 2);
    ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "flange"), 0);
    ASSERT_EQ(UNDO_WB_delete_mark(mark, "flange"), 0);
    EXPECT_NEAR(Area(top()), whole, 1e-3);
    EXPECT_EQ(Kernel(), kernel_before);
  }
  ASSERT_EQ(UNDO_WB_undo_to_mark(outer, "trimmed base face"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(outer, "trimmed base face"), 0);
}

// The apply callback on a flange whose body and curve cache are made (the
// order of an update that applies after the body): with trim set it trims
// the base face, lets go of a feature it no longer modifies (mode 1) and
// adds the sheet's, and hands its body to a body reference of its own; a
// failure keeps the body the record's.
TEST_F(SflangeFeature, ApplyAfterTheBody) {
  int error = 0;
  const UNDO_WB_mark_t outer = UNDO_WB_set_mark(0, "apply after the body", &error);
  ASSERT_EQ(error, 0);
  BaseSheet base;
  ASSERT_NO_FATAL_FAILURE(MakeBaseSheet(block, &base));
  SFLANGE_data_t* d = Record();
  d->base_collector = base.Collector(part);
  int code = -1;
  FEATURE_RECORD* r = Create(d, &code);
  ASSERT_EQ(code, 0);
  made.pop_back();
  const int body = FREC_ask_tool_body(r);
  ASSERT_NE(body, 0);
  EXPECT_NEAR(Area(base.Top()), 100 * 60, 1e-3);
  FEATURE_RECORD* stale = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::FEATURE_PARMSClassId, &stale), 0);
  ASSERT_EQ(FREC_add_modifying_frec(r, stale), 0);
  auto* p = static_cast<P*>(FREC_ask_parms(r));
  OM__log(p);
  OM_set_int(p, P::trimAttId, 1);
  // Every kernel call failing in turn comes back as a code with the part as
  // it was, the body still the record's; the run that passes is kept.
  EXPECT_GT(fixtures::fail_each_kernel_call(
                [&] {
                  // Raised failures end as codes, as in the feature core's update.
                  const int code = Vorn::Error::firewall(
                      __FILE__, __LINE__, [&] { return SFLANGE_apply_feature(r, 1, 0, 0, nullptr); });
                  if (code != 0) {
                    EXPECT_EQ(FREC_ask_tool_body(r), body);
                  }
                  return code;
                },
                "apply"),
            0);
  EXPECT_NEAR(Area(base.Top()), 100 * 27, 0.05);
  EXPECT_EQ(Modified(r), std::vector<FEATURE_RECORD*>{base.owner});
  EXPECT_EQ(FREC_ask_tool_body(r), 0);
  ASSERT_NE(FREC_ask_bref(r), nullptr);
  EXPECT_EQ(BREF_ask_kvtag_of_bref(FREC_ask_bref(r)), body);
  ASSERT_EQ(UNDO_WB_undo_to_mark(outer, "apply after the body"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(outer, "apply after the body"), 0);
}

// The update of an edit applies the new sheet as a creation does: radius 5
// gives a sheet whose half circle reaches z = 50 and whose flange line ends
// at y = 10, held by the flange's body reference (the tool body handed on),
// and the first sheet goes. An undo of the edit and its update gives the
// first sheet back.
TEST_F(SflangeFeature, UpdateAppliesTheNewSheet) {
  int error = 0;
  const UNDO_WB_mark_t outer = UNDO_WB_set_mark(0, "update applies", &error);
  ASSERT_EQ(error, 0);
  int code = -1;
  FEATURE_RECORD* r = Create(Record(), &code);
  ASSERT_EQ(code, 0);
  made.pop_back();
  const int first = Body(r);
  ASSERT_NE(first, 0);
  const std::string kernel_first = Kernel();
  const UNDO_WB_mark_t edit = UNDO_WB_set_mark(0, "radius 5", &error);
  ASSERT_EQ(error, 0);
  ASSERT_NO_FATAL_FAILURE(EditRadius(r, 5));
  const long calls = fixtures::count_kernel_calls([&] { ASSERT_EQ(UPDATE_do_update(), 0); });
  std::printf("kernel calls of the update: %ld\n", calls);
  EXPECT_EQ(FREC_ask_tool_body(r), 0);
  ASSERT_NE(FREC_ask_bref(r), nullptr);
  const int second = Body(r);
  ASSERT_NE(second, 0);
  EXPECT_NE(second, first);
  const std::vector<double> box = Box(second);
  EXPECT_NEAR(box[1], 10, 0.05);
  EXPECT_NEAR(box[4], 30, 0.05);
  EXPECT_NEAR(box[5], 50, 0.05);
  logical alive = true;
  EXPECT_EQ(VX_ENTITY_is(first, &alive), 0);
  EXPECT_FALSE(alive) << "the first sheet went with the update";
  ASSERT_EQ(UNDO_WB_undo_to_mark(edit, "radius 5"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(edit, "radius 5"), 0);
  EXPECT_EQ(Body(r), first);
  EXPECT_EQ(Kernel(), kernel_first);
  ExpectCache(r);
  ASSERT_EQ(UNDO_WB_undo_to_mark(outer, "update applies"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(outer, "update applies"), 0);
}

// The dialog's parents: the list in its order, and the parameters as they
// were afterwards, with the control profile that has a section builder, the
// collectors, the parent and the smart direction moved out and back. While
// they are out a raised failure puts them back.
TEST_F(SflangeFeature, DialogParentsMovedOutAndBack) {
  int error = 0;
  const UNDO_WB_mark_t outer = UNDO_WB_set_mark(0, "dialog parents", &error);
  ASSERT_EQ(error, 0);
  int code = -1;
  FEATURE_RECORD* parent = Create(Record(), &code);
  ASSERT_EQ(code, 0);
  FEATURE_RECORD* r = Create(Record(), &code);
  ASSERT_EQ(code, 0);
  made.clear();
  auto* p = static_cast<P*>(FREC_ask_parms(r));
  auto* control = static_cast<Vorn::CM_profile*>(OM_ask_pointer_elem(p, P::control_curvesAttId, 0));
  ASSERT_NE(control, nullptr);
  // A section builder on the profile; a reference collector, a parent and a
  // smart direction in the parameters.
  const tag_t builder = Collector("top"), reference = Collector("front");
  OM__log(control);
  OM_vset_array_length(control, Vorn::CM_profile::collectorsAttId, 1, 1);
  OM_set_tag_elem(control, Vorn::CM_profile::collectorsAttId, 0, builder);
  OM__log(p);
  OM_set_tag(p, P::ref_collectorAttId, reference);
  OM_set_pointer(p, P::parent_frecAttId, parent);
  OM_set_tag(p, P::smart_dirAttId, builder);
  const tag_t base = p->base_collector;
  ASSERT_NE(base, 0u);
  const std::string before = fixtures::dump_all();
  CMCP_parent_select_c* parents = nullptr;
  int count = 0;
  ASSERT_EQ(SFLANGE_ask_ui_parents(r, &parents, &count), 0);
  std::vector<std::string> labels;
  for (int i = 0; i < count; ++i) labels.push_back(parents[i].label);
  CMCP_free_cmcp_parent_select_array(parents, count);
  ASSERT_GE(labels.size(), 3u);
  const std::vector<std::string> tail(labels.end() - 3, labels.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Base Face", "Parent feature", "Reference Face"}));
  EXPECT_EQ(fixtures::dump_all(), before) << "the parameters as they were";
  const int caught = Vorn::Error::firewall(__FILE__, __LINE__, [&]() -> int {
    const Vorn::SflangeParentsOut out(r);
    EXPECT_EQ(OM_ask_pointer_elem(p, P::control_curvesAttId, 0), nullptr);
    EXPECT_EQ(out.parents().profiles[0], control);
    EXPECT_EQ(p->base_collector, 0u);
    EXPECT_EQ(p->ref_collector, 0u);
    EXPECT_EQ(p->parent_frec, nullptr);
    EXPECT_EQ(p->smart_dir, 0u);
    ERROR_raise(__FILE__, __LINE__, 670000, "a failure while the parents are out");
    return 0;
  });
  EXPECT_EQ(caught, 670000);
  EXPECT_EQ(OM_ask_pointer_elem(p, P::control_curvesAttId, 0), control);
  EXPECT_EQ(OM_ask_owner(control), static_cast<OM_object_t*>(p));
  EXPECT_EQ(p->base_collector, base);
  EXPECT_EQ(p->ref_collector, reference);
  EXPECT_EQ(p->parent_frec, static_cast<Vorn::OM::Object*>(parent));
  EXPECT_EQ(p->smart_dir, builder);
  EXPECT_EQ(fixtures::dump_all(), before);
  // Nothing out: the attach does nothing.
  SFLANGE_parents_t none{};
  EXPECT_EQ(SFLANGE_attach_parents(r, &none), 0);
  EXPECT_EQ(fixtures::dump_all(), before);
  ASSERT_EQ(UNDO_WB_undo_to_mark(outer, "dialog parents"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(outer, "dialog parents"), 0);
}

// The expressions with their names, the check's messages, an edit from
// texts that stops at a bad one, and the deletion of the base collector.
TEST_F(SflangeFeature, SmallerMethods) {
  SFLANGE_data_t* made = Record();
  EXP_expression_t* ends[2] = {nullptr, nullptr};
  ASSERT_EQ(EXP_create_system_exp(part, "3", &ends[0]), 0);
  ASSERT_EQ(EXP_create_system_exp(part, "3", &ends[1]), 0);
  double values[4] = {3, 3, 0, 0};
  int law_error = -1;
  MODL_law_pm_free(made->radius_law);
  made->radius_law = MODL_law_mk_smp_pm(1, ends, values, &law_error);
  ASSERT_EQ(law_error, 0);
  int code = -1;
  FEATURE_RECORD* r = Create(made, &code);
  ASSERT_EQ(code, 0);
  auto* p = static_cast<P*>(FREC_ask_parms(r));
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(r, P::ThisClassId, &exps, &names, &n), 0);
  std::vector<std::string> got;
  for (int i = 0; i < n; ++i) {
    got.push_back(names[i]);
    SM_free(names[i]);
  }
  SM_free(names);
  SM_free(exps);
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0].rfind("Radius 1", 0), 0u) << got[0];
  EXPECT_EQ(got[got.size() - 2], "Distance Tolerance");
  EXPECT_EQ(got.back(), "Angle Tolerance");
  for (const std::string& name : got) EXPECT_NE(name, "Gap") << "no gap without a parent";

  auto messages = [&] {
    Vorn::OM::OM_check_control_s control;
    EXPECT_EQ(FMI_invoke_check(r, &control), 0);
    std::vector<std::string> out;
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(r));
    for (const auto& m : control.messages) {
      std::string text = m.text;
      if (const size_t at = text.find(address); at != std::string::npos) text.replace(at, std::strlen(address), "R");
      out.push_back(text);
    }
    return out;
  };
  EXPECT_TRUE(messages().empty());
  Vorn::OM::Object* radius = OM_ask_pointer(p, P::radius_lawAttId);
  Vorn::OM::SetReferencedSubObject(p, P::radius_lawAttId, nullptr);
  EXPECT_EQ(messages(), (std::vector<std::string>{"SFLANGE record &R does NOT have a RADIUS law"}));
  OM_set_int(p, P::algorithm_versionAttId, 39);
  EXPECT_TRUE(messages().empty()) << "below version 40 a missing radius law is no fault";
  Vorn::OM::SetReferencedSubObject(p, P::radius_lawAttId, radius);
  OM_set_int(p, P::algorithm_versionAttId, 90);

  SFLANGE_data_t* d = nullptr;
  int error = 0;
  SFLANGE_populate_parms(r, 1, &d, &error);
  ASSERT_EQ(error, 0);
  SM_free(d->radius_exp_name);
  d->radius_exp_name = SM_string_copy("5");
  SM_free(d->gap_exp_name);
  d->gap_exp_name = SM_string_copy("1 +");
  EXPECT_NE(SFLANGE_modify_parms(d, r), 0);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(static_cast<Vorn::EXP_expression*>(p->radius_exp)), 5);
  EXPECT_DOUBLE_EQ(EXP_ask_value_of_exp(static_cast<Vorn::EXP_expression*>(p->gap_exp)), 0);
  // An expression text longer than any fixed buffer is read back whole.
  SFLANGE_init_api_data(1, &d);
  std::string longText = "4";
  while (longText.size() <= 1100) longText += " + 0";
  EXP_edit_exp(CONTEXT_ask_work_part(), static_cast<Vorn::EXP_expression*>(p->radius_exp), longText.c_str());
  error = 0;
  SFLANGE_populate_parms(r, 1, &d, &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(std::string(d->radius_exp_name), longText);
  EXPECT_DOUBLE_EQ(d->radius, 4);
  SFLANGE_init_api_data(1, &d);
  MODL_law_cancel(0);

  Vorn::TagSetHolder deleted;
  EXPECT_EQ(FMI_invoke_process_delete_links(r, false, deleted.get()), 0);
  EXPECT_FALSE(deleted.get()->IsMember(r));
  deleted.get()->Insert(p->base_collector);
  EXPECT_EQ(FMI_invoke_process_delete_links(r, false, deleted.get()), 0);
  EXPECT_TRUE(deleted.get()->IsMember(r));
}

TEST_F(SflangeFeature, SavedAndReadBack) {
  int code = -1;
  ASSERT_NE(Create(Record(), &code), nullptr);
  ASSERT_EQ(code, 0);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("sflange_read_back-" + std::to_string(::getpid()) + ".prt")).string();
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  EXPECT_EQ(fixtures::run_tests_in_second_process("SflangeFeatureReadBack.*", "SFLANGE_PART", path, false), 0);
  std::remove(path.c_str());
}

// A trimming flange saved: the file keeps its base's untrimmed body, so that
// read back in another session a radius edit rebuilds on the whole base face
// and trims it again (SflangeFeatureReadBack.TrimmedRadiusEdited).
TEST_F(SflangeFeature, TrimmedSavedAndReadBack) {
  int error = 0;
  const UNDO_WB_mark_t outer = UNDO_WB_set_mark(0, "trimmed saved", &error);
  ASSERT_EQ(error, 0);
  BaseSheet base;
  ASSERT_NO_FATAL_FAILURE(MakeBaseSheet(block, &base));
  SFLANGE_data_t* d = Record();
  d->trim = 1;
  d->base_collector = base.Collector(part);
  int code = -1;
  FEATURE_RECORD* r = Create(d, &code);
  ASSERT_EQ(code, 0);
  ASSERT_NE(r, nullptr);
  ASSERT_NEAR(Area(base.Top()), 100 * 27, 0.05);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("sflange_trimmed_read_back-" + std::to_string(::getpid()) + ".prt")).string();
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  ASSERT_EQ(OM_write_file(file, path.c_str()), 0);
  EXPECT_EQ(fixtures::run_tests_in_second_process("SflangeFeatureReadBack.TrimmedRadiusEdited", "SFLANGE_TRIMMED_PART",
                                                  path, false),
            0);
  std::remove(path.c_str());
  made.pop_back();
  ASSERT_EQ(UNDO_WB_undo_to_mark(outer, "trimmed saved"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(outer, "trimmed saved"), 0);
}

// Radius 5 touches the whole base face at y = 25 (the flange from y = 10 up
// to z = 50), radius 3 gives the 27 mm wide face back; the base face keeps
// its tag and is trimmed once; an undo gives the read trim back.
TEST(SflangeFeatureReadBack, TrimmedRadiusEdited) {
  const char* path = std::getenv("SFLANGE_TRIMMED_PART");
  if (!path) GTEST_SKIP() << "run by SflangeFeature.TrimmedSavedAndReadBack";
  SFLANGE_init_method();
  fixtures::SavedFeature saved = fixtures::read_saved_feature(path, P::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  FEATURE_RECORD* r = saved.feature;
  const std::vector<FEATURE_RECORD*> modified = Modified(r);
  ASSERT_EQ(modified.size(), 1u);
  const int sheet = Body(modified[0]);
  auto faces = [&] {
    int n = 0;
    Vorn::KernelArray<int> list;
    EXPECT_EQ(VX_BODY_ask_faces(sheet, &n, list.out()), 0);
    return std::vector<int>(list.get(), list.get() + n);
  };
  const std::vector<int> face = faces();
  ASSERT_EQ(face.size(), 1u);
  ASSERT_NEAR(Area(face), 100 * 27, 0.05);
  const std::string read = SflangeFeature::Kernel();
  int error = 0;
  const UNDO_WB_mark_t edit = UNDO_WB_set_mark(0, "radius edits", &error);
  ASSERT_EQ(error, 0);
  const struct {
    double radius, width, low, high;
  } edits[] = {{5, 25, 10, 50}, {3, 27, 12, 46}};
  for (const auto& e : edits) {
    SCOPED_TRACE(e.radius);
    ASSERT_NO_FATAL_FAILURE(EditRadius(r, e.radius));
    ASSERT_EQ(UPDATE_do_update(), 0);
    EXPECT_EQ(FREC_ask_error(r), 0);
    const std::vector<double> box = Box(Body(r));
    EXPECT_NEAR(box[1], e.low, 0.05);
    EXPECT_NEAR(box[4], 30, 0.05);
    EXPECT_NEAR(box[5], e.high, 0.05);
    EXPECT_EQ(faces(), face) << "the base trimmed once, under its tag";
    EXPECT_NEAR(Area(face), 100 * e.width, 0.05);
  }
  ASSERT_EQ(UNDO_WB_undo_to_mark(edit, "radius edits"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(edit, "radius edits"), 0);
  EXPECT_EQ(SflangeFeature::Kernel(), read);
  EXPECT_NEAR(Area(faces()), 100 * 27, 0.05);
}

TEST(SflangeFeatureReadBack, CacheReadAndLengthEdited) {
  const char* path = std::getenv("SFLANGE_PART");
  if (!path) GTEST_SKIP() << "run by SflangeFeature.SavedAndReadBack";
  SFLANGE_init_method();
  fixtures::SavedFeature saved = fixtures::read_saved_feature(path, P::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  ExpectCache(saved.feature);
  SFLANGE_data_t* d = nullptr;
  int error = 0;
  SFLANGE_populate_parms(saved.feature, 1, &d, &error);
  ASSERT_EQ(error, 0);
  d->length_law = Constant(20);
  ASSERT_EQ(SFLANGE_edit_frec(d, saved.feature), 0);
  SFLANGE_init_api_data(1, &d);
  MODL_law_cancel(0);
  EXPECT_EQ(UPDATE_do_update(), 0);
  const int body = Body(saved.feature);
  ASSERT_NE(body, 0);
  EXPECT_NEAR(Box(body)[1], 7, 0.05);
}

}  // namespace
