// The skin test part: block, edge references, parameters and features.

#include "skin_fixture.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vorn/SKIN_PARMS.h"
#include "fixtures/kernel_faults.h"
#include "fixtures/second_process.h"
#include "foundry/file.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

namespace skin_tests {

using Vorn::FEATURE_RECORD;
using Vorn::SKIN_PARMS;

// These helpers give the skin tests their part, selections, parameters and features, and measure,
// save, read back and fault-test the results. A test describes its strings and parameters in
// specs; Parms turns them into a parameter object and Create runs the feature under an undo mark.
// SetUp builds the block and registers the skin methods. Records made by Create and RecordOwning
// are remembered by tag, and selections by value, so that TearDown can remove them.
double Amount(int body) { return fixtures::body_amount_mm(body, 0.99); }

int FaceCount(int body) { return fixtures::body_face_count(body); }

// One entry for each face, in the order the kernel lists them. A face without a label gives 0, and
// a body whose faces cannot be listed gives an empty list.
std::vector<int> Labels(int body) {
  std::vector<int> labels;
  int n = 0, *faces = nullptr;
  if (VX_BODY_ask_faces(body, &n, &faces) != 0) return labels;
  for (int i = 0; i < n; ++i) {
    FREF_face_label_s_t label{};
    labels.push_back(FREF_ask_face_label_of_face(faces[i], &label) == 0 ? label.label : 0);
  }
  VX_MEMORY_free(faces);
  return labels;
}

int ToolBody(FEATURE_RECORD* record) { return FREC_ask_tool_body(record); }
SKIN_PARMS* ParmsOf(FEATURE_RECORD* record) { return static_cast<SKIN_PARMS*>(FREC_ask_parms(record)); }

int Update() { return UPDATE_do_update(); }

// The extra blocks take up kernel tags before the file is read, so the geometry read back gets
// other tags than it would in a fresh session. They have to live until the reading is done and are
// deleted afterwards.
fixtures::SavedFeature ReadSavedFeatureUnderNewKernelTags(const char* path, int parms_class) {
  KI_install_error_handler();
  std::vector<int> blocks;
  for (int i = 0; i < 80; ++i) {
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    int b = 0;
    VX_BODY_create_solid_block(0.1, 0.1, 0.1, &basis, &b);
    blocks.push_back(b);
  }
  fixtures::SavedFeature saved = fixtures::read_saved_feature(path, parms_class);
  for (int b : blocks) VX_ENTITY_delete(1, &b);
  return saved;
}

// The skin methods and the edit function are registered before the file is read, as SetUp does for
// tests that run on a part.
fixtures::SavedFeature ReadSavedSkinFeature(const char* path) {
  SKIN_init_method();
  FF_SWEPT_init_method();
  CM_set_edit_feature_function("SKIN", SKIN_edit_feature);
  return ReadSavedFeatureUnderNewKernelTags(path, Vorn::SKIN_PARMSClassId);
}

void DeleteReadBackGeometry(OM_file_t* file, FEATURE_RECORD* record) {
  // Skips zero and bodies that are already gone, because one body can be reached both through an
  // entity and through the record.
  const auto gone = [](int kernel) {
    logical alive = false;
    if (kernel && VX_ENTITY_is(kernel, &alive) == 0 && alive) VX_ENTITY_delete(1, &kernel);
  };
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    Vorn::RM_entity* e = RM_ask_entity_of_tag(OM_ask_object_tag(o), 0);
    gone(e ? static_cast<int>(e->kernelTag) : 0);
  }
  if (record) gone(FREC_ask_tool_body(record));
}

// The process id in the file name keeps test processes running at the same time from overwriting
// each other's part. If writing fails, no second process is started and the answer is -1. The file
// is removed in either case.
int SaveAndReadBackInASecondProcess(tag_t part, const std::string& stem, const std::string& filter,
                                    const char* setting) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(getpid()) + ".prt");
  const int written = OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str());
  EXPECT_EQ(written, 0) << path;
  const int status = written == 0 ? fixtures::run_tests_in_second_process(filter, setting, path.string()) : -1;
  std::filesystem::remove(path);
  return status;
}

// Runs the operation once undisturbed to count its kernel calls, then once for each call with that
// call failing. If it makes 12 calls, 12 faulted runs follow. The operation must therefore be
// repeatable from the same state. The answer is the number of runs that returned an error code.
int FailEachCall(const std::function<int()>& operation) {
  const std::string before = fixtures::dump_all();
  // A new body's partition stays current across a roll-back (the marks do
  // not hold which partition is current): each run starts from this one.
  const int partition = UNDO_KV_ask_current_partition();
  int error = 0;
  UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "Count", &error);
  const long first = VXT_call_count();
  EXPECT_EQ(operation(), 0);
  // The counter keeps running across operations, so only the difference belongs to this one.
  const long calls = VXT_call_count() - first;
  UNDO_WB_undo_to_mark(mark, "Count");
  UNDO_WB_delete_mark(mark, "Count");
  UNDO_KV_set_current_partition(partition);
  int failed = 0;
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k << " of " << calls);
    mark = UNDO_WB_set_mark(UNDO_WB_invisible, "Fault", &error);
    VXT_fail_call(static_cast<int>(k), fixtures::kInjectedKernelFailure);
    // Stays at -1 if the operation throws, so that run counts as failed as well as being reported.
    int code = -1;
    try {
      code = operation();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "raised instead of a code: " << e.what();
    }
    // Switched off before the roll-back, so that the kernel calls made by the undo are not hit by
    // the fault.
    VXT_fail_call(0, 0);
    // A run may get past the failed call and still return 0. It is not counted, but its state is
    // compared after the roll-back all the same.
    if (code != 0) ++failed;
    UNDO_WB_undo_to_mark(mark, "Fault");
    UNDO_WB_delete_mark(mark, "Fault");
    UNDO_KV_set_current_partition(partition);
    if (fixtures::dump_all() != before) {
      ADD_FAILURE() << "state differs after roll-back";
      // Later runs would start from the changed state and report the same difference again, so the
      // loop ends here.
      break;
    }
  }
  return failed;
}


void SkinPart::SetUp() {
  ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
  SKIN_init_method();
  FF_SWEPT_init_method();
  CM_set_edit_feature_function("SKIN", SKIN_edit_feature);
  block = fixtures::make_block(100, 60, 40);
  referenced = fixtures::reference_body(block);
  check.watch_writes();
}

// The profile belongs to `selections` and is freed in TearDown, so the caller must not free it.
CMP_profile_s* SkinPart::Selection(const std::vector<StringSpec>& strings) {
  selections.emplace_back();
  FillSelection(selections.back(), strings);
  return &selections.back();
}

void SkinPart::TearDown() {
  for (CMP_profile_s& s : selections) CMP_free_cmp_profile(&s);
  selections.clear();
  // Deleting a record can delete the records that depend on it too, so
  // every tool body is taken before any record goes.
  std::vector<int> bodies;
  for (tag_t f : features)
    if (auto* record = static_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(f))) bodies.push_back(FREC_ask_tool_body(record));
  // The tags are looked up again, because deleting one record may have taken a later one with it.
  for (tag_t f : features)
    if (auto* record = static_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(f))) CM_delete_frec(record);
  // A body may already have gone with its record, or appear twice in the list, so each is tested
  // before it is deleted.
  for (int body : bodies) {
    logical alive = false;
    if (body && VX_ENTITY_is(body, &alive) == 0 && alive) VX_ENTITY_delete(1, &body);
  }
  UPDATE_do_delete_no_update();
  CM_set_edit_feature_function("SKIN", nullptr);
  fixtures::MillimetrePart::TearDown();
}

// Overwrites `s` without freeing what it held, so it must be given an empty or new profile. The
// arrays come from the SM allocator and are released together with the profile.
void FillSelection(CMP_profile_s& s, const std::vector<StringSpec>& strings) {
  CMP_create_cmp_profile(&s);
  s.num_strings = static_cast<int>(strings.size());
  // At least one element is allocated, so an empty selection still has a valid array. The zeroed
  // memory leaves the fields not set below at 0.
  s.strings = static_cast<CMP_STRING_s*>(SM_calloc(strings.size() ? strings.size() : 1, sizeof(CMP_STRING_s)));
  for (size_t i = 0; i < strings.size(); ++i) {
    CMP_STRING_s& out = s.strings[i];
    out.flags = strings[i].flags;
    out.num_curves = static_cast<int>(strings[i].curves.size());
    out.curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * (out.num_curves ? out.num_curves : 1)));
    for (int k = 0; k < out.num_curves; ++k) out.curves[k] = strings[i].curves[static_cast<size_t>(k)];
  }
}

SKIN_PARMS* SkinPart::Parms(const ParmsSpec& spec) {
  auto* p = static_cast<SKIN_PARMS*>(CM_create_object(spec.cls));
  EXPECT_NE(p, nullptr);
  if (!p) return nullptr;
  OM_set_int(p, SKIN_PARMS::methodAttId, spec.method);
  // std::to_string writes six decimals: 0.02 becomes "0.020000", and a tolerance below 0.0000005
  // would become zero.
  const std::string texts[3] = {std::to_string(spec.tolerance), "0.5", "0.01"};
  for (int i = 0; i < 3; ++i) OM_set_pointer_elem(p, SKIN_PARMS::tolAttId, i, Exp(texts[i].c_str()));
  OM_set_array_length(p, SKIN_PARMS::paramsAttId, static_cast<int>(spec.params.size()));
  for (size_t i = 0; i < spec.params.size(); ++i)
    OM_set_int_elem(p, SKIN_PARMS::paramsAttId, static_cast<int>(i), spec.params[i]);
  // The length comes from n_exps and not from the number of values, so a spec can leave trailing
  // expressions unset. n_exps should not be smaller than the list of values.
  OM_set_array_length(p, SKIN_PARMS::expsAttId, spec.n_exps);
  for (size_t i = 0; i < spec.exps.size(); ++i)
    OM_set_pointer_elem(p, SKIN_PARMS::expsAttId, static_cast<int>(i), Exp(std::to_string(spec.exps[i]).c_str()));
  OM_set_short(p, SKIN_PARMS::senseAttId, static_cast<short>(SKIN_SENSE_new_labels | (spec.solid ? SKIN_SENSE_solid : 0)));
  OM_set_byte(p, SKIN_PARMS::algorithm_versionAttId, static_cast<unsigned char>(spec.version));
  SKIN_selections_s selections{};
  FillSelection(selections.sections, spec.sections);
  FillSelection(selections.guides, spec.guides);
  const std::pair<CMP_profile_s*, const std::vector<StringSpec>*> singles[3] = {
      {&selections.orientation, &spec.orientation}, {&selections.scaling, &spec.scaling}, {&selections.spine, &spec.spine}};
  // An empty orientation, scaling or spine is only initialised and gets no string array, unlike
  // empty sections or guides, which go through FillSelection.
  for (const auto& [selection, strings] : singles) {
    if (strings->empty())
      CMP_create_cmp_profile(selection);
    else
      FillSelection(*selection, *strings);
  }
  SKIN_create_profile_objects(&selections, spec.tolerance, nullptr, p);
  skin_free_selections(&selections);
  return p;
}

// Returns the creation error, with `made` null unless it is 0. The parameter object is made before
// the undo mark and deleted on both paths.
int SkinPart::Create(const ParmsSpec& spec, FEATURE_RECORD** made) {
  *made = nullptr;
  SKIN_PARMS* p = Parms(spec);
  int error = 0, new_body = 0;
  {
    Vorn::UndoMark<UNDO_WB_visible> mark("Create Skin");
    FEATURE_RECORD* record = nullptr;
    EXPECT_EQ(FREC_create_frec(part, &record), 0);
    FREC_set_type(record, "SKIN");
    EXPECT_EQ(CM_include_frec(record, true), 0);
    SKIN_create_feature(0, p, &record, &new_body, &error);
    if (error == 0) {
      // Only a successful creation keeps the mark. Otherwise it ends with the block and takes the
      // new record back, so no tag is remembered for it.
      mark.keep();
      *made = record;
      features.push_back(record->GetTag());
    }
  }
  OM_delete_object(p);
  return error;
}

void ConstrainedPart::SetUp() {
  SkinPart::SetUp();
  entities = fixtures::face_entities(block);
  // Parallel to the block's long edges at y = 100, 40 beyond its back face at y = 60.
  const double a[3] = {0, 100, 20}, b[3] = {100, 100, 20};
  far_line = Line(a, b);
}

// A circle of radius 10 above the middle of the block's 100 x 60 outline.
StringSpec SkinPart::Ring(double z) {
  const double centre[3] = {50, 30, z}, normal[3] = {0, 0, 1};
  return StringSpec{{Circle(centre, normal, 10)}, CMP_STRING_planar};
}

// The rings are 20 apart: three from z = 40 lie at 40, 60 and 80.
std::vector<StringSpec> SkinPart::Rings(int n, double z) {
  std::vector<StringSpec> rings;
  for (int i = 0; i < n; ++i) rings.push_back(Ring(z + 20 * i));
  return rings;
}

// Attaches the parameters to a new record without running a creation method, and leaves the record
// to TearDown.
FEATURE_RECORD* SkinPart::RecordOwning(Vorn::FEATURE_PARMS* parms) {
  FEATURE_RECORD* record = nullptr;
  EXPECT_EQ(FREC_create_frec(part, &record), 0);
  int error = 0;
  assign_feature_record(0, 0, parms, &record, &error);
  EXPECT_EQ(error, 0);
  features.push_back(record->GetTag());
  return record;
}

// The normal may have any length except zero, since it is divided by its length.
tag_t SkinPart::Circle(const double centre[3], const double normal[3], double radius) {
  // A frame with the normal as its z axis.
  double z[3] = {normal[0], normal[1], normal[2]};
  const double lz = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
  for (double& c : z) c /= lz;
  double x[3] = {1, 0, 0};
  // The x axis cannot serve as a start when the normal lies almost along it, because next to
  // nothing would remain after the projection below. For the normal (1, 0, 0) the start becomes
  // (0, 1, 0).
  if (std::fabs(z[0]) > 0.9) x[0] = 0, x[1] = 1;
  const double d = x[0] * z[0] + x[1] * z[1] + x[2] * z[2];
  // Removes the part along the normal, which leaves x perpendicular to z.
  for (int i = 0; i < 3; ++i) x[i] -= d * z[i];
  const double lx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  for (double& c : x) c /= lx;
  // y is z cross x, which makes the frame right-handed.
  const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  // Columns X, Y, Z.
  const double m[9] = {x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]};
  tag_t matrix = 0, arc = 0;
  EXPECT_EQ(ES_create_matrix_in_part(part, m, &matrix), 0);
  // The angles run over a full turn, and the centre is given in the frame's own coordinates. With
  // the normal (1, 0, 0) the axes are x = (0, 1, 0) and y = (0, 0, 1), so a centre at (50, 30, 40)
  // is passed as (30, 40, 50).
  const double values[6] = {0.0,
                            2.0 * M_PI,
                            centre[0] * x[0] + centre[1] * x[1] + centre[2] * x[2],
                            centre[0] * y[0] + centre[1] * y[1] + centre[2] * y[2],
                            centre[0] * z[0] + centre[1] * z[1] + centre[2] * z[2],
                            radius};
  EXPECT_EQ(ES_create_arc_in_part(part, values, matrix, &arc), 0);
  return arc;
}

tag_t SkinPart::Line(const double start[3], const double end[3]) {
  const double ends[6] = {start[0], start[1], start[2], end[0], end[1], end[2]};
  tag_t line = 0;
  EXPECT_EQ(ES_create_line_in_part(part, ends, &line), 0);
  return line;
}

// Gives an open string of one edge reference, flagged as reversed if the edge runs against
// `toward`. An unknown edge name gives an empty string.
StringSpec SkinPart::Edge(const std::string& name, const double toward[3]) {
  StringSpec s;
  Vorn::EDGE_REFERENCE* eref = referenced.edge(name);
  if (!eref) return s;
  s.curves.push_back(eref->GetTag());
  s.flags = CMP_STRING_open;
  Vorn::CurveRecord c(evcrvu(static_cast<tag_t>(block.edge(name))));
  double lim[2] = {0, 0}, a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
  // If the curve cannot be evaluated, the flag is left out and the edge counts as running forward.
  if (c && evcrvp(c.get(), lim) == 0 && evcrve(c.get(), 0, lim[0], a) == 0 && evcrve(c.get(), 0, lim[1], b) == 0) {
    // Only the sign matters, so `toward` need not have unit length. An edge from (100, 0, 40) to
    // (0, 0, 40) with toward (1, 0, 0) gives -100 and is reversed, while a perpendicular one gives
    // 0 and is not.
    const double along = (b[0] - a[0]) * toward[0] + (b[1] - a[1]) * toward[1] + (b[2] - a[2]) * toward[2];
    if (along < 0) s.flags |= CMP_STRING_reversed;
  }
  return s;
}

}  // namespace skin_tests
