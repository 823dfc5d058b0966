// The host's job for sheet shaping: the 100 x 60 x 40 mm block's top face
// made a sheet and deformed so that its centre rises 5 mm while its four
// edges stay (invariant curves), with the target's deviation and the
// boundary's largest movement; then the four top edges filled with an
// n-sided surface feature (its area and flatness); then a global shaping
// feature of the block's top face by base and control sheets, without the
// die module and with it, saved for the read-back process, which moves the
// control sheet and updates.

#include "demo_shaping.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "host_support.h"
#include "sheets/asc/asc.h"
#include "sheets/shaping/nsidecrown.h"
#include "sheets/shaping/overcrown.h"
#include "sheets/shaping/overcrown_die.h"
#include "featurebase/bref.h"
#include "vorn/OVERCROWN_BLDR.h"
#include "vxengine/vx_wire.h"
#include "foundry/memory.h"
#include <cstring>

namespace {

using host::check;
using host::fail;

// Distance from the body to a point (part units in a millimetre part).
double distanceTo(int body, double x, double y, double z, double toKernel) {
  const VX_VECTOR_s at{x * toKernel, y * toKernel, z * toKernel};
  VX_range_o_s options = VX_range_o_m;
  int found = 0;
  VX_range_1_r_s r{};
  if (VX_TOPOL_range_vector(body, &at, &options, &found, &r) != 0 || found != VX_range_result_found_c)
    fail("the distance to the deformed sheet", 1);
  return r.distance / toKernel;
}

// The n-sided surface feature over the top edges: its sheet's area and
// the height range of its box (mm).
void nSided(void* library, const tag_t edges[4], double toKernel) {
  CMP_string_list_s strings{};
  check("the loop string", CMP_create_string_list(1, 4, &strings));
  strings.strings[0].num_curves = 4;
  for (int i = 0; i < 4; ++i) strings.strings[0].curves[i] = edges[i];
  CMP_profile_s selection;
  CMP_reset_cmp_profile(&selection);
  CMP_create_cmp_profile(&selection);
  const double tol[3] = {0.01, 0.5, 0.02};
  int valid = -1;
  CMP_validate_strings(3, nullptr, 1, 4, 0, &strings, tol, &selection, &valid);
  CMP_free_string_list(&strings);
  check("the loop of the top edges", valid);
  Vorn::CM_profile* loop = CMP_set_cm_from_cmp(&selection, 0, 0, nullptr, 0.001, 1);
  CMP_free_cmp_profile(&selection);
  if (!loop) fail("the loop profile", 1);
  auto* data = static_cast<NCROWN_data_t*>(SM_alloc(sizeof(NCROWN_data_t)));
  std::memset(data, 0, sizeof *data);
  data->loop_profile = loop;
  data->tolerance_texts = static_cast<char(*)[1024]>(SM_alloc(2 * 1024));
  std::snprintf(data->tolerance_texts[0], 1024, "0.01");
  std::snprintf(data->tolerance_texts[1], 1024, "0.5");
  data->tolerances[0] = 0.01;
  data->tolerances[1] = 0.5;
  Vorn::FEATURE_RECORD* frec = nullptr;
  int error = 0;
  host::symbol<decltype(&NSIDECROWN_create_frec)>(library, "NSIDECROWN_create_frec")(data, &frec, &error);
  host::symbol<decltype(&NSIDECROWN_free_data)>(library, "NSIDECROWN_free_data")(data);
  check("the n-sided surface of the top edges", error);
  const int body = FREC_ask_tool_body(frec);
  const VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s props{};
  check("the n-sided sheet's area", VX_TOPOL_eval_mass_props(1, &body, 0.999, &options, &props));
  VX_BOX_s box{};
  check("the n-sided sheet's box", VX_TOPOL_find_box(body, &box));
  const double area = props.amount / (toKernel * toKernel), rise = (box.coord[5] - box.coord[2]) / toKernel;
  std::printf("n-sided surface of the four top edges: %.0f mm^2, %s\n", area,
              rise <= 0.01 ? "planar within 0.01 mm" : "not planar");
  CM_delete_frec(frec);
  VX_ENTITY_delete(1, &body);
}

// A root feature holding the body reference of the kernel body.
void rooted(tag_t part, int body, tag_t entity) {
  Vorn::FEATURE_RECORD* root = nullptr;
  check("a root feature", FREC_create_frec(part, &root));
  check("the root feature in the history", CM_include_frec(root, false));
  Vorn::BREF* bref = BREF_create_bref();
  BREF_add_frec_to_bref(bref, root);
  BREF_set_kvtag_of_bref(bref, body);
  BREF_set_wbeid_of_bref(bref, entity);
}

// A sheet over the block's top (100 x 60) at height z, as a rooted entity.
tag_t topSheet(tag_t part, double z) {
  const VX_VECTOR_s corners[4] = {{0, 0, 0}, {100 * pxsfac[0], 0, 0}, {100 * pxsfac[0], 60 * pxsfac[0], 0},
                                  {0, 60 * pxsfac[0], 0}};
  const VX_AXIS2_sf_s basis{{0, 0, z * pxsfac[0]}, {0, 0, 1}, {1, 0, 0}};
  int sheet = 0;
  check("a sheet over the top", VX_BODY_create_sheet_planar(4, corners, &basis, &sheet));
  tag_t entity = 0;
  check("the sheet's entity", ES_create_solid_entity(part, static_cast<tag_t>(sheet), 0, &entity));
  rooted(part, sheet, entity);
  return entity;
}

// Height (box) and area of a body, mm.
void sheetOf(int body, double* z, double* area) {
  VX_BOX_s box{};
  check("the shaped sheet's box", VX_TOPOL_find_box(body, &box));
  const VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s props{};
  check("the shaped sheet's area", VX_TOPOL_eval_mass_props(1, &body, 0.999, &options, &props));
  *z = box.coord[5] * pxsfac[1];
  *area = props.amount * pxsfac[1] * pxsfac[1];
}

using Register = void (*)(bool);
Register dieModule(void* library) {
  return host::symbol<Register>(library, "_ZN4Vorn6Sheets24RegisterShapingDieModuleEb");
}

// The builder set to shape the face by the base and control sheets,
// committed and deleted. The host does not link the library, so calls on
// its objects go without the sanitizer's dynamic type checks, which would
// need the class's type information at link time.
__attribute__((no_sanitize("vptr"))) int commitBySurfaces(Vorn::OVERCROWN_BLDR* builder, tag_t face, tag_t base,
                                                           tag_t control, Vorn::FEATURE_RECORD** made) {
  builder->init_feature();
  builder->init_data();
  builder->set_operator_control_type(1);
  builder->set_target_faces(1, &face);
  builder->set_base_surface(base);
  builder->set_control_surface(control);
  Vorn::FEATURE_RECORD* out = nullptr;
  const int code = builder->commit_feature(&out);
  builder->get_feature_record(made);
  OM_delete_object(builder);
  return code;
}

// The global shaping feature of the top face by a base sheet on it and a
// control sheet 5 mm higher: refused without the die module, a sheet at
// z 45 with it. The part is saved for the read-back process.
void globalShaping(void* library, const std::string& partFile) {
  const host::BlockPart b = host::blockPart("brenfold global shaping");
  rooted(b.part, b.block, b.body);
  tag_t top = 0;
  check("the top face's entity",
        ES_create_solid_entity(b.part, static_cast<tag_t>(host::flatFace(b.block, 2, 40)), RM_solid_face, &top));
  const tag_t base = topSheet(b.part, 40), control = topSheet(b.part, 45);
  using Create = Vorn::OVERCROWN_BLDR* (*)(Vorn::CM_part*);
  const auto create = host::symbol<Create>(library, "_ZN4Vorn21OVERCROWN_BLDRFactory6objectEPNS_7CM_partE");
  const auto features = [&] {
    int n = 0;
    for (OM_object_t* o : Vorn::OM::FileObjects(OM_ask_file_of_object(TAG_ask_pointer_of_tag(b.part))))
      n += OM_is_subclass(OM_ask_object_class(o), host::classId("Vorn::OVERCROWN_feature_parms")) ? 1 : 0;
    return n;
  };
  auto commit = [&](Vorn::FEATURE_RECORD** made) { return commitBySurfaces(create(nullptr), top, base, control, made); };
  dieModule(library)(false);
  const int before = features();
  Vorn::FEATURE_RECORD* frec = nullptr;
  const int refused = commit(&frec);
  std::printf("global shaping of the top face by base and control surfaces without the die module: %d, %s\n",
              refused, !frec && features() == before ? "part unchanged" : "part changed");
  dieModule(library)(true);
  check("the global shaping feature", commit(&frec));
  double z = 0, area = 0;
  sheetOf(FREC_ask_tool_body(frec), &z, &area);
  std::printf("  with the die module: a sheet at z %.0f, %.0f mm^2\n", z, area);
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(b.part));
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  dieModule(library)(false);
  host::dropKernelGeometry(file);
}

void readBackShaping(void* library, const std::string& partFile) {
  const host::ReadBackPart read = host::readBackPart(partFile, "GLOBAL_SHAPING");
  dieModule(library)(true);
  OVERCROWN_s record;
  check("reading the global shaping feature",
        host::symbol<decltype(&OVERCROWN_read_frec)>(library, "OVERCROWN_read_frec")(false, read.feature, &record));
  const tag_t control = record.law_surf.control;
  SM_free(record.faces);
  host::symbol<decltype(&LAW_SURF_free_data)>(library, "LAW_SURF_free_data")(&record.law_surf);
  // The control sheet moved up 3 mm: 8 mm above the top.
  const double up[3] = {0, 0, 3 * pxsfac[0]};
  int move = 0;
  check("the move of the control", VX_TRANSF_create_translation(up, &move));
  check("moving the control sheet", VX_BODY_transform(static_cast<int>(ES_solid_ask_kernvex_tag(control)), move, 1e-8));
  VX_ENTITY_delete(1, &move);
  UPDATE_log_entity_to_update(read.feature->GetTag());
  check("the update of the global shaping feature", UPDATE_do_update());
  double z = 0, area = 0;
  sheetOf(FREC_ask_tool_body(read.feature), &z, &area);
  std::printf("global shaping read back, the control moved to 8 mm and updated: a sheet at z %.0f\n", z);
  dieModule(library)(false);
  host::dropKernelGeometry(read.file);
}

void job(void* library) {
  const auto deform = host::symbol<decltype(&ASC_through_pts_and_curves_with_tvd)>(
      library, "ASC_through_pts_and_curves_with_tvd");
  tag_t part = 0;
  check("creating the part", PART_create("brenfold shaping", PART_units_millimetres, &part));
  check("making the part the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  double toPart = 0, toKernel = 0;
  check("part unit factors", PART_ask_kv_scale_factors(part, &toPart, &toKernel));
  const double z = 40;
  // Corners in the basis's plane, which stands at z.
  const VX_VECTOR_s corners[4] = {{0, 0, 0}, {100 * toKernel, 0, 0}, {100 * toKernel, 60 * toKernel, 0},
                                  {0, 60 * toKernel, 0}};
  const VX_AXIS2_sf_s basis{{0, 0, z * toKernel}, {0, 0, 1}, {1, 0, 0}};
  int sheet = 0;
  check("the top face sheet", VX_BODY_create_sheet_planar(4, corners, &basis, &sheet));
  const double c[4][2] = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
  tag_t edges[4];
  for (int i = 0; i < 4; ++i) {
    const double ends[6] = {c[i][0], c[i][1], z, c[(i + 1) % 4][0], c[(i + 1) % 4][1], z};
    check("a top edge", ES_create_line_in_part(part, ends, &edges[i]));
  }
  double tols[2] = {0.0254, 0.5};
  Vorn::Math::Vector3 up{0, 0, 1};
  Vorn::Math::Point3 centre{50, 30, z};
  double offset = 5.0;
  Vorn::Math::Point3* targets = nullptr;
  int body = 0;
  check("the deformation through the raised centre",
        deform(tols, 8, 7, 4, 0.0, sheet, nullptr, &up, 0, 1, &offset, &centre, true, &targets, 4, edges, 0, nullptr,
               nullptr, nullptr, 0, nullptr, &body));
  SM_free(targets);
  const double deviation = distanceTo(body, 50, 30, z + 5, toKernel);
  double moved = 0.0;
  for (int i = 0; i <= 40; ++i) {
    const double s = i / 40.0;
    for (int e = 0; e < 4; ++e) {
      const double x = c[e][0] + s * (c[(e + 1) % 4][0] - c[e][0]), y = c[e][1] + s * (c[(e + 1) % 4][1] - c[e][1]);
      moved = std::max(moved, distanceTo(body, x, y, z, toKernel));
    }
  }
  std::printf("sheet deformation: the top sheet through its centre raised 5 mm, its four edges held:\n");
  std::printf("  target deviation %s 0.0254 mm, boundary's largest movement %s 0.0254 mm\n",
              deviation <= 0.0254 ? "within" : "beyond", moved <= 0.0254 ? "within" : "beyond");
  int bodies[2] = {body, sheet};
  VX_ENTITY_delete(2, bodies);
  nSided(library, edges, toKernel);
  for (tag_t e : edges) UPDATE_log_entity_to_delete(e);
  UPDATE_do_delete_no_update();
}

}  // namespace

int runDemoShaping(void* library, const std::string& partFile) {
  host::heading("Sheet shaping");
  try {
    job(library);
    globalShaping(library, partFile);
    return 0;
  } catch (const host::StepFailure& f) {
    std::fprintf(stderr, "brenfold_host: failed: %s, code %d\n", f.what.c_str(), f.code);
    return f.code;
  } catch (const Vorn::Error::Exception& e) {
    e.endHandling();
    std::fprintf(stderr, "brenfold_host: the shaping job raised code %d: %s\n", e.askCode(), e.what());
    return e.askCode() ? e.askCode() : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brenfold_host: the shaping job failed: %s\n", e.what());
    return 1;
  }
}

int runReadBackShaping(void* library, const std::string& partFile) {
  return host::runJob("global shaping read-back", [&] { readBackShaping(library, partFile); });
}
