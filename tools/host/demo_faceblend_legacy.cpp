// The host's job for older face blends: the block's top-front sheet blend
// of radius 5 stored at version 89, rebuilt by the first-generation
// pipeline, and how near its surface lies to the exact quarter cylinder;
// then the same blend with the top split at x = 50, saved, and in the
// reading process updated again and lifted to version 90.

#include "demo_faceblend_legacy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "docshape/section.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "featurebase/cmerr.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "featurebase/track_label.h"
#include "host_support.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "vorn/MODL_law.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"

namespace {

using host::check;
using host::symbol;
using Vorn::FEATURE_RECORD;

// Callers name Arg explicitly, because deduction would turn a literal 89 into an int where the
// setter takes an unsigned char. The type has to agree with the end of the mangled name (j
// unsigned int, b bool, i int, h unsigned char, d double); nothing checks this when compiling.
template <class Arg>
void set(void* library, const char* mangled, Vorn::FEATURE_PARMS* parms, Arg value) {
  symbol<void (*)(Vorn::FEATURE_PARMS*, Arg)>(library, mangled)(parms, value);
}

// The collector is given a reference to the face, not the kernel tag itself, and is handed on by
// its own tag, as the collector setters expect.
tag_t faces(tag_t part, int face) {
  Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
  check("a face collector", SC_collector_add_input(c, FREF_ask_fref_of_face(face)->GetTag()));
  return c->GetTag();
}

// The largest distance (mm) of the face's surface from the cylinder of
// radius 5 about (x, 5, 35), over 11 stations each way.
double cylinderDistance(int face) {
  int surface = 0;
  VX_UVBOX_s box{};
  check("the blend surface", VX_FACE_ask_surf(face, &surface));
  check("the blend face's box", VX_FACE_find_uvbox(face, &box));
  double worst = 0;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      // Low u and v are param[0] and param[1], high ones param[2] and param[3]. The steps 0 to 10
      // include both bounds, so the borders of the box are measured as well. The surface is
      // evaluated, not the trimmed face, so samples in the box count even where the face is cut
      // away.
      const VX_UV_s uv{box.param[0] + (box.param[2] - box.param[0]) * i / 10.0,
                       box.param[1] + (box.param[3] - box.param[1]) * j / 10.0};
      VX_VECTOR_s p{};
      check("a point of the blend surface", VX_SURF_eval(surface, uv, 0, 0, false, &p));
      // The axis runs along x, so only y and z matter, turned into mm by pxsfac[1]. A point at y =
      // 1, z = 38 is (-4, 3) from the axis, which makes r = 5 and the deviation 0.
      const double r = std::hypot(p.y * pxsfac[1] - 5, p.z * pxsfac[1] - 35);
      worst = std::max(worst, std::fabs(r - 5));
    }
  return worst;
}

constexpr const char* kSetVersion = "_ZN4Vorn11ModlFeature8AFBParms19SetAlgorithmVersionEh";
constexpr const char* kFaceTable = "_ZNK4Vorn11ModlFeature8AFBParms22GetFaceTrackLabelTableEv";

// The version-89 sheet record of radius 5 between the faces, normals
// reversed, circular sections, trim option 0, tolerances 0.01 mm and half a
// degree.
FEATURE_RECORD* sheetRecord(void* library, tag_t part, const std::vector<int>& left, int right) {
  FEATURE_RECORD* record = nullptr;
  check("a face blend record", CM_create_frec(host::classId("Vorn::ModlFeature::AFBParms"), &record));
  Vorn::FEATURE_PARMS* parms = FREC_ask_parms(record);
  Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(part);
  // All the left faces go into one collector, so the two halves of a split top act as one wall of
  // the blend.
  for (int face : left) check("a face collector", SC_collector_add_input(c, FREF_ask_fref_of_face(face)->GetTag()));
  set<tag_t>(library, "_ZN4Vorn11ModlFeature8AFBParms20SetLeftFaceCollectorEj", parms, c->GetTag());
  set<tag_t>(library, "_ZN4Vorn11ModlFeature8AFBParms21SetRightFaceCollectorEj", parms, faces(part, right));
  set<bool>(library, "_ZN4Vorn11ModlFeature8AFBParms20SetReverseLeftNormalEb", parms, true);
  set<bool>(library, "_ZN4Vorn11ModlFeature8AFBParms21SetReverseRightNormalEb", parms, true);
  set<bool>(library, "_ZN4Vorn11ModlFeature8AFBParms14SetSewAllFacesEb", parms, false);
  set<int>(library, "_ZN4Vorn11ModlFeature8AFBParms19SetCrossSectionTypeEi", parms, 1);
  set<int>(library, "_ZN4Vorn11ModlFeature8AFBParms18SetTrimBlendOptionEi", parms, 0);
  set<unsigned char>(library, kSetVersion, parms, 89);
  set<double>(library, "_ZN4Vorn11ModlFeature8AFBParms14SetG0ToleranceEd", parms, 0.01);
  set<double>(library, "_ZN4Vorn11ModlFeature8AFBParms14SetG1ToleranceEd", parms, 0.5);
  for (const char* setter : {"_ZN4Vorn11ModlFeature8AFBParms21SetBaseRadiusLawParmsEPNS_2OM6ObjectE",
                             "_ZN4Vorn11ModlFeature8AFBParms23SetCenterRadiusLawParmsEPNS_2OM6ObjectE"}) {
    // A new constant law is made on each turn, so the base radius and the centre radius do not
    // share one object.
    const double values[1] = {5};
    int error = 0;
    Vorn::MODL_law* law = symbol<decltype(&MODL_law_mk_smp_pm)>(library, "MODL_law_mk_smp_pm")(1, nullptr, values, &error);
    check("a constant radius law", error);
    set<Vorn::OM::Object*>(library, setter, parms, law);
  }
  // The record is included once its parameters are complete; the callers run its update
  // separately.
  check("including the face blend", CM_include_frec(record, false));
  return record;
}

// The blend faces of the record's last update, in the order of its table.
std::vector<int> blendFaces(void* library, FEATURE_RECORD* record) {
  const auto table = symbol<Vorn::TRACK_label_table* (*)(const Vorn::FEATURE_PARMS*)>(library, kFaceTable);
  Vorn::TRACK_label_table* t = table(FREC_ask_parms(record));
  std::vector<int> faces;
  // A null table leaves the list empty just as an empty one does, and both end in the failure
  // below. Callers can therefore count on at least one face.
  for (int i = 0; t && i < t->Count(); ++i) faces.push_back(t->Target(i)->OutputKernelEntity());
  if (faces.empty()) host::fail("the blend faces", 1);
  return faces;
}

// The unit normal of the face's surface at its point nearest p.
VX_VECTOR_s normalAt(int face, const VX_VECTOR_s& p) {
  // Works in two steps: the range query gives the parameters of the surface point nearest p, and
  // the surface is then evaluated at those parameters. The result is the normal of the surface,
  // whatever the orientation of the face, so callers should not rely on its sign.
  int surface = 0;
  check("a blend surface", VX_FACE_ask_surf(face, &surface));
  VX_range_o_s options = VX_range_o_m;
  int result = 0;
  VX_range_1_r_s range{};
  check("a foot on the blend surface", VX_GEOM_range_vector(surface, &p, &options, &result, &range));
  VX_VECTOR_s at[1], normal{};
  check("the blend surface's normal",
        VX_SURF_eval_with_normal(surface, VX_UV_s{range.end.parameters[0], range.end.parameters[1]}, 0, 0, false,
                                 at, &normal));
  return normal;
}

// Per join of consecutive blend faces: 0 where they meet smoothly (normals
// within a degree at the middle of the edge they share), else 1.
std::string miterFlags(const std::vector<int>& faces) {
  // n faces give n - 1 flags, such as "0 1" for three faces. A single face has no join and gives
  // "none".
  std::string flags;
  for (size_t i = 0; i + 1 < faces.size(); ++i) {
    int n[2] = {0, 0};
    int* edges[2] = {nullptr, nullptr};
    check("the blend faces' edges", VX_FACE_ask_edges(faces[i], &n[0], &edges[0]));
    check("the blend faces' edges", VX_FACE_ask_edges(faces[i + 1], &n[1], &edges[1]));
    int shared = 0;
    // The outer loop stops once a common edge is found, so one shared edge stands for the whole
    // join.
    for (int a = 0; a < n[0] && !shared; ++a)
      for (int b = 0; b < n[1]; ++b)
        if (edges[0][a] == edges[1][b]) shared = edges[0][a];
    VX_MEMORY_free(edges[0]);
    VX_MEMORY_free(edges[1]);
    // Starts at 1, so two faces that have no edge in common count as not smoothly joined.
    int flag = 1;
    if (shared) {
      int curve = 0, kind = 0;
      VX_VECTOR_s ends[2];
      VX_INTERVAL_s interval{};
      check("the shared edge", VX_EDGE_ask_geometry(shared, true, &curve, &kind, ends, &interval, nullptr));
      // This is the middle of the chord, which for a curved edge lies off the edge; normalAt()
      // then finds the nearest surface point. For an arc from (50, 5, 40) to (50, 0, 35) it is
      // (50, 2.5, 37.5), whose foot on the exact cylinder is about (50, 1.46, 38.54).
      const VX_VECTOR_s mid{0.5 * (ends[0].x + ends[1].x), 0.5 * (ends[0].y + ends[1].y), 0.5 * (ends[0].z + ends[1].z)};
      const VX_VECTOR_s a = normalAt(faces[i], mid), b = normalAt(faces[i + 1], mid);
      // The absolute value lets normals that point opposite ways still count as smooth. The limit
      // is cos 1 degree, about 0.99985: normals half a degree apart give 0.99996 and flag 0, two
      // degrees apart 0.99939 and flag 1.
      flag = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z) >= std::cos(M_PI / 180) ? 0 : 1;
    }
    flags += (flags.empty() ? "" : " ") + std::to_string(flag);
  }
  return flags.empty() ? "none" : flags;
}

// The record's warnings from the first one on, "none" without any.
int warningCount(FEATURE_RECORD* record) {
  // Taken before an update so that diagnostics() can skip the warnings already there. Only the
  // count is wanted, but the array of codes still has to be freed.
  int count = 0;
  int* codes = nullptr;
  UPDATE_ask_update_warnings(OM_ask_object_tag(record), &count, &codes);
  SM_free(codes);
  return count;
}
// Lists the warnings from index first on. With 2 before the update and 3 after it, only the third
// is shown. This relies on an update adding its warnings at the end of the list.
std::string diagnostics(FEATURE_RECORD* record, int first) {
  int count = 0;
  int* codes = nullptr;
  UPDATE_ask_update_warnings(OM_ask_object_tag(record), &count, &codes);
  std::string text;
  for (int i = first; i < count; ++i) text += (text.empty() ? "" : " ") + std::to_string(codes[i]);
  SM_free(codes);
  return text.empty() ? "none" : text;
}

// One update of the record: its code, then its segments (one blend face
// each), miter flags, sheet bodies, the largest distance of its surfaces
// from the cylinder, their area and any diagnostic. The sheets made are
// listed for deletion.
void update(void* library, FEATURE_RECORD* record, const std::string& what, std::vector<int>& sheets) {
  const int warned = warningCount(record);
  const int code = FMI_invoke_apply_feature(record, 1, 0, 0, nullptr);
  std::printf("%s: code %d\n", what.c_str(), code);
  // A failing update is part of the report and does not end the job; there are then no new blend
  // faces to measure, and sheets stays as it was.
  if (code != 0) return;
  const std::vector<int> faces = blendFaces(library, record);
  std::vector<int> bodies;
  double worst = 0, area = 0;
  for (int face : faces) {
    int sheet = 0;
    // Several blend faces can lie on one sheet body, so a body is listed only once. The length of
    // this list is the sheet body count printed below.
    if (VX_FACE_ask_body(face, &sheet) == 0 && sheet && std::find(bodies.begin(), bodies.end(), sheet) == bodies.end())
      bodies.push_back(sheet);
    worst = std::max(worst, cylinderDistance(face));
    VX_mass_props_r_s mp{};
    check("the blend face's area", VX_TOPOL_eval_mass_props(1, &face, 0.99, nullptr, &mp));
    // Area takes the length factor twice. As a yardstick, the exact quarter cylinder of radius 5
    // over the block's 100 mm has pi / 2 * 5 * 100 = 785.398 mm2.
    area += mp.amount * pxsfac[1] * pxsfac[1];
  }
  // Added to what the caller already holds, since the sheets of several updates may be gathered
  // before they are deleted.
  sheets.insert(sheets.end(), bodies.begin(), bodies.end());
  std::printf("  segments %zu, miter flags %s, sheet bodies %zu, largest distance from the cylinder of radius 5 "
              "about (x, 5, 35) %.5f mm, area %.3f mm2, diagnostics %s\n",
              faces.size(), miterFlags(faces).c_str(), bodies.size(), worst, area, diagnostics(record, warned).c_str());
}

void deleteSheets(std::vector<int>& sheets) {
  for (int sheet : sheets) {
    // A listed sheet may be gone already, for instance when a second update replaced the first
    // one's result, or when the same body was listed by both updates. Asking first keeps the
    // delete to bodies that still exist.
    logical alive = false;
    if (VX_ENTITY_is(sheet, &alive) == 0 && alive) VX_ENTITY_delete(1, &sheet);
  }
  // Emptied so that the next updates start a new list and a repeated call does nothing.
  sheets.clear();
}

void job(void* library, const std::string& partFile) {
  // Runs before any record is made, because the feature family registers itself through this call
  // and sheetRecord() looks its class up by name.
  symbol<void (*)()>(library, "_ZN4Vorn11ModlFeature8AFBParms10InitMethodEv")();
  host::BlockPart b = host::blockPart("brenfold older face blends");
  const int front = host::flatFace(b.block, 1, 0);
  std::vector<int> sheets;
  FEATURE_RECORD* record = sheetRecord(library, b.part, {host::flatFace(b.block, 2, 40)}, front);
  // The same record is updated twice with nothing changed in between, so the two reports can be
  // compared: a rebuild over its own result should measure the same.
  for (int pass = 1; pass <= 2; ++pass)
    update(library, record, "version 89 sheet blend of radius 5 between top and front, update " + std::to_string(pass),
           sheets);
  // This record goes before the next is made, which leaves one face blend in the part saved below.
  // The read-back takes whichever matching record it meets last and so depends on there being just
  // one.
  check("deleting the face blend", CM_delete_frec(record));
  deleteSheets(sheets);
  // The top cut across at x = 50: one procedure face and segment per half.
  int line = 0;
  const VX_LINE_sf_s across{{50 * pxsfac[0], 0, 40 * pxsfac[0]}, {0, 1, 0}};
  check("the line across the top", VX_LINE_create(&across, &line));
  // The line's parameter is a length from its start at y = 0, so 0 to 60 mm takes the cut right
  // across the top from the front edge to the back.
  const VX_INTERVAL_s interval{0, 60 * pxsfac[0]};
  const VX_BODY_imprint_cus_normal_o_s options = VX_BODY_imprint_cus_normal_o_m;
  VX_TOPOL_track_r_s tracking{0, nullptr};
  check("splitting the top", VX_BODY_imprint_cus_normal(b.block, 1, &line, &interval, 1e-7, &options, &tracking));
  VX_TOPOL_track_r_f(&tracking);
  VX_ENTITY_delete(1, &line);
  std::vector<int> tops;
  int n = 0;
  int* all = nullptr;
  check("the block's faces", VX_BODY_ask_faces(b.block, &n, &all));
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box{};
    // Tests the lowest z of each face's box, so only faces lying wholly at the top pass; the sides
    // also reach 40 but begin at 0. The 1e-9 allows for rounding in the box.
    if (VX_TOPOL_find_box(all[i], &box) == 0 && box.coord[2] > 40 * pxsfac[0] - 1e-9) tops.push_back(all[i]);
  }
  VX_MEMORY_free(all);
  // The blend needs both halves as its left wall, so any other count means the split did not come
  // out as planned.
  if (tops.size() != 2) host::fail("the two halves of the top", 1);
  record = sheetRecord(library, b.part, tops, front);
  update(library, record, "the same with the top split at x = 50", sheets);
  // The sheets are deleted before the write, so the reading process has to build its own from the
  // record.
  deleteSheets(sheets);
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(b.part));
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  std::printf("  saved at version 89 for the reading process\n");
  host::dropKernelGeometry(file);
}

void readBack(void* library, const std::string& partFile) {
  symbol<void (*)()>(library, "_ZN4Vorn11ModlFeature8AFBParms10InitMethodEv")();
  OM_file_t* file = nullptr;
  check("reading " + partFile, OM_read_file(partFile.c_str(), &file));
  // Removed as soon as it has been read, so failures further down leave no file behind. If the
  // read fails, check leaves first and the file stays.
  std::remove(partFile.c_str());
  tag_t part = 0;
  FEATURE_RECORD* record = nullptr;
  const int parmsClass = host::classId("Vorn::ModlFeature::AFBParms");
  // One pass finds both the part and the record. A feature record is accepted only by the class of
  // its parameters, and one without parameters is passed over; with several matches the last would
  // win.
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    const int cls = OM_ask_object_class(o);
    if (OM_is_subclass(cls, host::classId("Vorn::PART_part"))) part = OM_ask_object_tag(o);
    if (!OM_is_subclass(cls, FEATURE_RECORD::ThisClassId)) continue;
    Vorn::FEATURE_PARMS* p = FREC_ask_parms(static_cast<FEATURE_RECORD*>(o));
    if (p && OM_is_subclass(p->GetClassId(), parmsClass)) record = static_cast<FEATURE_RECORD*>(o);
  }
  if (!part || !record) host::fail("the part and older face blend of " + partFile, 1);
  check("making the part read back the work part", CONTEXT_set_work_part(part));
  // The units come from the part just read. The factors must be set before the first update, as
  // the distances and areas it reports are scaled by pxsfac.
  check("part unit factors", pxsfac_set_part_units(PART_ask_units(part)));
  std::vector<int> sheets;
  update(library, record, "older face blend read back, updated at version 89", sheets);
  deleteSheets(sheets);
  // Only the version changes on the same record, so a difference between this report and the one
  // before comes from the version alone.
  set<unsigned char>(library, kSetVersion, FREC_ask_parms(record), 90);
  update(library, record, "lifted to version 90 and updated", sheets);
  deleteSheets(sheets);
  host::dropKernelGeometry(file);
}

}  // namespace

int runDemoFaceBlendLegacy(void* library, const std::string& partFile) {
  host::heading("Older face blends");
  return host::runJob("older face blends", [&] { job(library, partFile); });
}

// Needs the file written by runDemoFaceBlendLegacy, and the job removes it after reading, so each
// written file serves one read-back.
int runReadBackFaceBlendLegacy(void* library, const std::string& partFile) {
  return host::runJob("older face blends read-back", [&] { readBack(library, partFile); });
}
