// The host's job for thickened sheets: the 100 x 60 x 40 mm block's top face
// made a sheet and thickened by 5 and 0 into a new body (its volume, faces
// and the labels of its side faces), the same sheet thickened and united
// with the block, and a pre-check with tolerance 0.6 against the offsets 5
// and 0. The part is saved after the new body; the read-back edits its
// first offset to 10 and updates.

#include "demo_thicken.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "host_support.h"
#include "numerics/scale.h"
#include "sheets/thicken/thicken_sheet.h"
#include "vxengine/vx.h"

namespace {

using host::check;
using host::fail;
using Vorn::FEATURE_RECORD;

#define THK_FN(lib, name) host::symbol<decltype(&name)>(lib, #name)

struct Api {
  decltype(&THICKEN_SHEET_construct) construct;
  decltype(&THICKEN_SHEET_check_operable) checkOperable;
  decltype(&THICKEN_SHEET_get_data) getData;
  decltype(&THICKEN_SHEET_reconstruct) reconstruct;
  explicit Api(void* l)
      : construct(THK_FN(l, THICKEN_SHEET_construct)),
        checkOperable(THK_FN(l, THICKEN_SHEET_check_operable)),
        getData(THK_FN(l, THICKEN_SHEET_get_data)),
        reconstruct(THK_FN(l, THICKEN_SHEET_reconstruct)) {}
};

// The request's entity arrays, freed however the step ends.
struct Request {
  THICKEN_SHEET_s data;
  Request() { std::memset(&data, 0, sizeof data); }
  ~Request() {
    SM_free(data.problems);
    SM_free(data.gashes);
    SM_free(data.removed);
  }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
};

void fill(Request& r, tag_t sheet, const char* first, const char* second, double tolerance) {
  r.data.sheet_body = sheet;
  std::snprintf(r.data.first_offset, sizeof r.data.first_offset, "%s", first);
  std::snprintf(r.data.second_offset, sizeof r.data.second_offset, "%s", second);
  r.data.tolerance = tolerance;
  r.data.approximate_offset = true;
}

double volumeOf(int body) {
  VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s props{};
  check("the volume", VX_TOPOL_eval_mass_props(1, &body, 0.999, &options, &props));
  return props.amount * pxsfac[1] * pxsfac[1] * pxsfac[1];
}

std::vector<int> facesOf(int body) {
  int n = 0, *faces = nullptr;
  check("the body's faces", VX_BODY_ask_faces(body, &n, &faces));
  std::vector<int> out(faces, faces + n);
  VX_MEMORY_free(faces);
  return out;
}

FEATURE_RECORD* recordOf(tag_t feature) { return static_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(feature)); }

int bodyOf(FEATURE_RECORD* record) {
  Vorn::BREF* bref = record ? FREC_ask_bref(record) : nullptr;
  return bref ? BREF_ask_kvtag_of_bref(bref) : 0;
}

// Where an edge of the top face lies: "y = 0", "x = 100", ...
std::string placeOf(int edge) {
  VX_BOX_s box{};
  check("an edge's box", VX_TOPOL_find_box(edge, &box));
  const int axis = std::fabs(box.coord[1] - box.coord[4]) < 1e-9 ? 1 : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%c = %.0f", axis == 1 ? 'y' : 'x', box.coord[axis] / pxsfac[0]);
  return text;
}

// The faces labelled by an edge reference: where their edges lie, in order.
std::string sideLabels(int body) {
  std::vector<std::string> places;
  for (int face : facesOf(body)) {
    FREF_face_label_s_t label{};
    if (FREF_ask_face_label_of_face(face, &label) != 0) continue;
    auto* eref = Vorn::OM::ObjectAs<Vorn::EDGE_REFERENCE>(TAG_ask_pointer_of_tag(static_cast<tag_t>(label.label)));
    if (eref) places.push_back(placeOf(ASSO_ask_kv_tag_of_eref(eref)));
  }
  std::sort(places.begin(), places.end());
  std::string out;
  for (const std::string& p : places) out += (out.empty() ? "" : ", ") + p;
  return out;
}

// Deletes the body of a kernel body, face or edge that is still there.
void dropBody(int entity) {
  logical alive = false;
  int cls = 0, body = 0;
  if (!entity || VX_ENTITY_is(entity, &alive) != 0 || !alive || VX_ENTITY_ask_class(entity, &cls) != 0) return;
  if (cls == VX_CLASS_body)
    body = entity;
  else if (cls == VX_CLASS_face)
    VX_FACE_ask_body(entity, &body);
  else if (cls == VX_CLASS_edge)
    VX_EDGE_ask_body(entity, &body);
  if (body) VX_ENTITY_delete(1, &body);
}

// The job's bodies go first: the Boolean gave faces of the result entities
// of their own, which go with their body.
void dropGeometry(OM_file_t* file) {
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (Vorn::RM_entity* e = RM_ask_entity_of_tag(OM_ask_object_tag(o), 0)) dropBody(static_cast<int>(e->kernelTag));
    if (OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId))
      dropBody(FREC_ask_tool_body(static_cast<FEATURE_RECORD*>(o)));
  }
  host::dropKernelGeometry(file);
}

// The block as the feature core holds a body: a root record and its body
// reference, so that a thicken can combine with it.
void referenceBlock(const host::BlockPart& b) {
  FEATURE_RECORD* root = nullptr;
  check("the block's record", FREC_create_frec(0, &root));
  check("including the block's record", CM_include_frec(root, false));
  Vorn::BREF* bref = BREF_create_bref();
  BREF_add_frec_to_bref(bref, root);
  BREF_set_kvtag_of_bref(bref, b.block);
  BREF_set_wbeid_of_bref(bref, b.body);
  BREF_set_current_bref(bref);
}

// A sheet of a copy of the block's top face, with its body entity and face
// references.
tag_t topSheet(const host::BlockPart& b, int* kernel) {
  const int top = host::flatFace(b.block, 2, 40);
  check("the top face's sheet", VX_FACE_make_sheet_body(1, &top, kernel));
  tag_t entity = 0;
  check("the sheet's body entity", ES_create_solid_entity(b.part, static_cast<tag_t>(*kernel), 0, &entity));
  for (int face : facesOf(*kernel))
    if (!FREF_ask_fref_of_face(face)) fail("the sheet's face reference", 1);
  return entity;
}

void job(void* library, const std::string& partFile) {
  const Api api(library);
  host::BlockPart b = host::blockPart("brenfold thickened sheets");
  referenceBlock(b);
  int kernelSheet = 0;
  const tag_t sheet = topSheet(b, &kernelSheet);

  Request single;
  fill(single, sheet, "5", "0", 0.01);
  unsigned made = 0;
  check("thickening the top face's sheet by 5 and 0", api.construct(&single.data, &made));
  const int body = bodyOf(recordOf(made));
  if (!body) fail("the thickened body", 1);
  std::printf("thicken the top face's sheet by 5 and 0: new body, %.0f mm3, %zu faces\n", volumeOf(body),
              facesOf(body).size());
  std::printf("  side faces labelled by the top edges at %s\n", sideLabels(body).c_str());
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(b.part));
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));

  Request united;
  fill(united, sheet, "5", "0", 0.01);
  united.data.boolean_type = 1;
  united.data.target_body = b.body;
  unsigned unite = 0;
  check("thickening the sheet united with the block", api.construct(&united.data, &unite));
  std::printf("thicken by 5 and 0 united with the block: %.0f mm3\n", volumeOf(b.block));

  Request trial;
  fill(trial, sheet, "5", "0", 0.6);
  std::printf("pre-check with tolerance 0.6 against 5 and 0: status %d\n", api.checkOperable(&trial.data));
  dropBody(body);
  dropBody(kernelSheet);
  dropGeometry(file);
}

void readBack(void* library, const std::string& partFile) {
  const Api api(library);
  host::ReadBackPart read = host::readBackPart(partFile, "THICKEN_SHEET");
  const int before = bodyOf(read.feature);
  Request data;
  api.getData(OM_ask_object_tag(read.feature), &data.data);
  const std::string first = data.data.first_offset;
  std::snprintf(data.data.first_offset, sizeof data.data.first_offset, "%s", "10");
  check("the first offset made 10", api.reconstruct(read.feature, &data.data));
  check("the update", UPDATE_do_update());
  const int after = bodyOf(read.feature);
  if (!after) fail("the updated thicken's body", 1);
  std::printf("thicken read back (first offset %s), first offset made 10 and updated: %.0f mm3\n", first.c_str(),
              volumeOf(after));
  if (before != after) dropBody(before);
  dropBody(after);
  dropGeometry(read.file);
}

}  // namespace

int runDemoThicken(void* library, const std::string& partFile) {
  return host::runJob("thickened sheets", [&] { job(library, partFile); });
}

int runReadBackThicken(void* library, const std::string& partFile) {
  return host::runJob("thickened sheets read-back", [&] { readBack(library, partFile); });
}
