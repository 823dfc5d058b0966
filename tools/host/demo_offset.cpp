// The host's job for offset curves: the block's top edges, a closed 100 x 60
// string at z = 40, offset outward by d. No trim leaves four 100 and 60 mm
// pieces (320 mm); extended tangents meet at the corners (2 (100 + 60) + 8 d);
// fillets add a quarter circle of radius d at each corner (320 + 2 pi d).

#include "demo_offset.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "curves/offset/offcrv.h"
#include "curves/offset/varoff.h"
#include "document/exp.h"
#include "featurebase/fmi.h"
#include "document/es.h"
#include "document/module_roots.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "host_support.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vorn/OFFCRV_feature_parms.h"
#include "vxengine/vx.h"

namespace {

using host::check;
using host::symbol;
using Vorn::FEATURE_RECORD;

// Looks a function up by its own name and gives the pointer the type declared in the headers, so
// name and signature can't drift apart at the call.
#define OFF_FN(lib, name) symbol<decltype(&name)>(lib, #name)

// Indexed by the trim method handed to the library, and in readBack by the feature's position, so
// the entries must stay in the order of the methods 0, 1 and 2.
const char* const kTrims[3] = {"no trim", "extended tangents", "fillets"};

// The tags are kept in the library's order; comparing two of these lists tells whether an update
// kept the curves.
struct Seen {
  std::vector<tag_t> curves;
  double length = 0.0;
};

Seen curvesOf(void* library, FEATURE_RECORD* feature) {
  Seen seen;
  int n = 0, direction = 0;
  tag_t* curves = nullptr;
  check("the offset curves", OFF_FN(library, OFFCRV_ask_offset_curves)(feature, &n, &curves, &direction));
  // The library allocates the array, so the tags are copied into the vector and the array is
  // released with SM_free.
  seen.curves.assign(curves, curves + n);
  SM_free(curves);
  for (tag_t c : seen.curves) {
    OZ_CURVE_struct_s* record = evcrvu(c);
    if (!record) host::fail("reading an offset curve", 1);
    double limits[2], length = 0.0;
    const int code = evcrvp(record, limits) || ev_crv_length(record, limits, &length);
    // Released before the check so that a failed measurement doesn't leave the record behind.
    evcrvf(record);
    check("the length of an offset curve", code);
    seen.length += length;
  }
  return seen;
}

// The block's top face.
int topFace(int block) {
  int n_faces = 0;
  int* faces = nullptr;
  check("the block's faces", VX_BODY_ask_faces(block, &n_faces, &faces));
  int top = 0;
  for (int i = 0; i < n_faces && !top; ++i) {
    VX_BOX_s box{};
    // The box holds the low corner in coord[0..2] and the high corner in coord[3..5]. The top face
    // is flat at z = 40 mm, so both z values are 0.04 in kernel units; a side face runs from 0 to
    // 0.04 and the bottom is 0 at both ends.
    if (VX_TOPOL_find_box(faces[i], &box) == 0 && std::fabs(box.coord[2] - 40 * pxsfac[0]) < 1e-9 &&
        std::fabs(box.coord[5] - 40 * pxsfac[0]) < 1e-9)
      top = faces[i];
  }
  VX_MEMORY_free(faces);
  if (!top) host::fail("the block's top face", 1);
  return top;
}

// The top face's edges as edge entities.
std::vector<tag_t> topEdges(tag_t part, int top) {
  int n = 0;
  int* edges = nullptr;
  check("the top face's edges", VX_FACE_ask_edges(top, &n, &edges));
  std::vector<tag_t> out;
  for (int i = 0; i < n; ++i) {
    tag_t edge = 0;
    // The strings of offsetOf take tags of the part, so the kernel edges need entities of their
    // own; RM_solid_edge says what kind of kernel entity the number stands for.
    check("an edge entity", ES_create_solid_entity(part, static_cast<tag_t>(edges[i]), RM_solid_edge, &edge));
    out.push_back(edge);
  }
  VX_MEMORY_free(edges);
  return out;
}

// Builds one offset feature from a single string of edges. trim must be 0, 1 or 2, since it also
// selects the label from kTrims.
FEATURE_RECORD* offsetOf(void* library, const std::vector<tag_t>& edges, int trim) {
  CMP_string_list_s strings{};
  check("the input string", CMP_create_string_list(1, static_cast<int>(edges.size()), &strings));
  strings.strings[0].num_curves = static_cast<int>(edges.size());
  for (size_t i = 0; i < edges.size(); ++i) strings.strings[0].curves[i] = edges[i];
  // Value-initialised, so the fields not set below are zero or null when the library reads them.
  OFFCRV_instance_s in{};
  const int made = OFF_FN(library, OFFCRV_create_profile)(&strings, nullptr, 0, &in.input_profile);
  // The list is freed before the profile's code is checked, so it goes away on failure too.
  CMP_free_string_list(&strings);
  check("the profile of the top edges", made);
  std::snprintf(in.distance_text, sizeof in.distance_text, "5");
  in.offset_tolerance = 0.01;
  in.copy_count = 1;
  in.copy_type = OFFCRV_copy_type_copy;
  in.trim_method = trim;
  in.string_tolerance = 0.01;
  // Both directions are set to +z, the normal of the top face, before the string's vectors are
  // asked for, as the reference direction is an input of that call.
  in.reference_direction[2] = in.plane_normal[2] = 1.0;
  // Outward: side 1 offsets towards normal x tangent at the string's start,
  // so the side is -1 when that points into the block's top.
  int direction = 1;
  // check receives the result of the comparison, not the code itself: 1 when the string is
  // reported as linear, which would leave its plane undecided, and 0 otherwise.
  check("the string's vectors",
        OFF_FN(library, OFFCRV_compute_vectors_profile)(in.input_profile, nullptr, in.reference_direction, &direction,
                                                        in.start_point, in.start_tangent, in.plane_normal,
                                                        in.side_vector) == OFFCRV_ERR_linear);
  // Projects the way from the start point to the middle of the top, (50, 30), onto the side
  // vector. From a start at (0, 0) with side vector (0, 1) it is 30, so that side points inward
  // and -1 is chosen; from (100, 0) with (1, 0) it is -50 and side 1 already points outward.
  const double inward = (50 - in.start_point[0]) * in.side_vector[0] + (30 - in.start_point[1]) * in.side_vector[1];
  in.side_direction = inward > 0 ? -1 : 1;
  in.owns_inputs = 1;
  in.out_quintic_type = 1;
  FEATURE_RECORD* feature = nullptr;
  check(std::string("offsetting the top edges, ") + kTrims[trim], OFF_FN(library, OFFCRV_create_frec)(&in, &feature));
  return feature;
}

// For a sheet the amount of the mass properties is its area, in the kernel's square metres. The
// length factor is applied twice: 0.006 * 1000 * 1000 = 6000 mm2.
double areaOf(int body) {
  VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s props{};
  check("the sheet's area", VX_TOPOL_eval_mass_props(1, &body, 0.999, &options, &props));
  return props.amount * pxsfac[1] * pxsfac[1];
}

// A variable offset sheet of the top face: 10 mm above it along x = 0,
// 20 mm along x = 100, so its area is 60 * sqrt(100^2 + 10^2).
std::string sheetOf(void* library, tag_t part, int top) {
  tag_t face = 0;
  check("the top face's entity", ES_create_solid_entity(part, static_cast<tag_t>(top), RM_solid_face, &face));
  VX_UVBOX_s box{};
  check("the top face's parameters", VX_FACE_find_uvbox(top, &box));
  VAROFF_data_t data{};
  data.face = &face;
  // Goes round the face's parameter box as (u low, v low), (u high, v low), (u high, v high), (u
  // low, v high). The distances below must follow the same order, or the slope would run the wrong
  // way.
  const double corners[8] = {box.param[0], box.param[1], box.param[2], box.param[1],
                             box.param[2], box.param[3], box.param[0], box.param[3]};
  // The face's u runs along x: the corners at u low are 10 mm, those at u high 20 mm.
  const char* const distances[4] = {"10", "20", "20", "10"};
  // The slots 0 to 3 of data hold the four distances and the slots 4 to 11 the u and v of the
  // corners as text, which is why the second loop starts at 4.
  for (int i = 0; i < 4; ++i) data.data[i] = distances[i];
  for (int i = 0; i < 8; ++i) data.data[4 + i] = Vorn::UString(std::to_string(corners[i]));
  data.distance_tolerance = "0.01";
  data.angle_tolerance = "0.5";
  data.algorithm_version = 4;
  Vorn::FEATURE_RECORD* feature = nullptr;
  int error = 0;
  OFF_FN(library, VAROFF_create_frec)(&data, &feature, &error);
  check("the variable offset sheet", error);
  char text[128];
  // The sheet rises 10 mm over 100 mm, so the area printed should be close to 60 * 100.499 =
  // 6029.9 mm2.
  std::snprintf(text, sizeof text, "a variable offset sheet 10 to 20 mm above the top face, %.1f mm2",
                areaOf(FREC_ask_tool_body(feature)));
  return text;
}

void job(void* library, const std::string& partFile) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold offset curves", PART_units_millimetres, &part));
  check("making it the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int block = 0;
  check("kernel block", VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &basis, &block));
  tag_t body = 0;
  check("the block's body entity", ES_create_solid_entity(part, block, 0, &body));
  const int top = topFace(block);
  const std::vector<tag_t> edges = topEdges(part, top);
  std::printf("offset curves: the top edges of a 100 x 60 x 40 mm block offset outward by 5 mm:\n");
  // The features are made in the order of the trim methods, on which readBack relies. With d = 5
  // the lengths should be 320, 360 and about 351.416 mm.
  for (int trim = 0; trim < 3; ++trim) {
    const Seen seen = curvesOf(library, offsetOf(library, edges, trim));
    std::printf("  %s %zu curves, %.3f mm\n", kTrims[trim], seen.curves.size(), seen.length);
  }
  // The line is left open here and finished after the file is written, so it doesn't claim a save
  // that failed.
  std::printf("  %s", sheetOf(library, part, top).c_str());
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  std::printf(", saved for the read-back process\n");
  host::dropKernelGeometry(file);
}

void readBack(void* library, const std::string& partFile) {
  OM_file_t* file = nullptr;
  check("reading " + partFile, OM_read_file(partFile.c_str(), &file));
  // The objects are in memory by now, so the file can go at once, whether or not the later steps
  // succeed.
  std::remove(partFile.c_str());
  tag_t part = 0;
  std::vector<FEATURE_RECORD*> features;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (OM_is_subclass(OM_ask_object_class(o), host::classId("Vorn::PART_part"))) part = OM_ask_object_tag(o);
    if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
    const char* type = FREC_ask_type(static_cast<FEATURE_RECORD*>(o));
    // The type is tested for null before it becomes a std::string.
    if (type && std::string(type) == "OFFSET_CURVE") features.push_back(static_cast<FEATURE_RECORD*>(o));
  }
  Vorn::FEATURE_RECORD* sheet = nullptr;
  for (OM_object_t* o : Vorn::OM::FileObjects(file))
    if (OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) {
      const char* type = FREC_ask_type(static_cast<FEATURE_RECORD*>(o));
      if (type && std::string(type) == "VAR_OFFSET_SHEET") sheet = static_cast<FEATURE_RECORD*>(o);
    }
  // Three offset features, one for each entry of kTrims, and the sheet; a different number would
  // pair labels and features wrongly below.
  if (!part || features.size() != 3 || !sheet) host::fail("the offset part or its four features", 1);
  check("making the offset part the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_ask_units(part)));
  std::printf("offset curves read back, the distances made 8 mm and updated:\n");
  std::vector<std::vector<tag_t>> before;
  for (FEATURE_RECORD* f : features) {
    // The tags are noted before the feature is touched; they are what the updated curves are
    // compared with.
    before.push_back(curvesOf(library, f).curves);
    OFFCRV_instance_s in{};
    // The instance is filled from the feature first, so that writing it back changes the distance
    // and leaves the trim method, the side and the tolerances as they were.
    check("reading an offset feature", OFF_FN(library, OFFCRV_read_frec)(f, nullptr, &in));
    std::snprintf(in.distance_text, sizeof in.distance_text, "8");
    check("editing the distance", OFF_FN(library, OFFCRV_update_frec)(&in, f));
  }
  // The sheet's far corners made 30 mm.
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int n_exps = 0;
  check("the sheet's expressions", FMI_invoke_ask_exps_as_class(sheet, OM_ask_object_class(FREC_ask_parms(sheet)), &exps, &names, &n_exps));
  for (int i = 0; i < n_exps; ++i) {
    const std::string name = names[i];
    // These are the second and third distances of sheetOf, the corners at high u, where x = 100.
    // The sheet then rises 20 mm over 100 mm, an area of 60 * sqrt(100^2 + 20^2), about 6118.8
    // mm2.
    if (name == "Offset Distance 2" || name == "Offset Distance 3")
      check("editing a corner distance", EXP_edit_exp(part, exps[i], "30"));
    SM_free(names[i]);
  }
  // The names and both arrays are the caller's to free; the expressions belong to the part and
  // stay.
  SM_free(names);
  SM_free(exps);
  // The sheet is logged by hand before the update, after both of its distances have been changed,
  // so one update rebuilds it together with the offsets.
  UPDATE_log_object_to_update(sheet);
  check("the update of the offset features", UPDATE_do_update());
  bool kept = true;
  for (size_t i = 0; i < features.size(); ++i) {
    const Seen seen = curvesOf(library, features[i]);
    // One changed tag is enough to make this false for the rest of the loop. With d = 8 the
    // lengths should be 320, 384 and about 370.265 mm.
    kept = kept && seen.curves == before[i];
    std::printf("  %s %zu curves, %.3f mm\n", kTrims[i], seen.curves.size(), seen.length);
  }
  std::printf("  the curves: %s\n  the sheet's far corners made 30 mm: %.1f mm2\n", kept ? "the same tags" : "tags changed",
              areaOf(FREC_ask_tool_body(sheet)));
  // Tested after the printing, so a failing run still shows the lengths and the area it found.
  if (!kept) host::fail("keeping the offset curves' tags", 1);
  host::dropKernelGeometry(file);
}

}  // namespace

int runDemoOffset(void* library, const std::string& partFile) {
  return host::runJob("offset curves", [&] { job(library, partFile); });
}

int runReadBackOffset(void* library, const std::string& partFile) {
  return host::runJob("offset curves read-back", [&] { readBack(library, partFile); });
}
