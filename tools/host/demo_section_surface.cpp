// The host's job for section surfaces: a rounding of the block's top front
// edge (contacts 10 mm from it on both faces) whose rho sqrt(2) - 1 makes
// each section a quarter circle, and the edge extended 10 mm along -y.

#include "demo_section_surface.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "host_support.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "reckon/entity.h"
#include "reckon/surface.h"
#include "shapes/curve_entities.h"
#include "surfaces/section/secsrf_create.h"
#include "vxengine/vx.h"

namespace {

using host::check;
using host::symbol;
using Vorn::FEATURE_RECORD;

// Looks a function up by name with the type its header declares, so a changed signature shows up
// at compile time. decltype doesn't evaluate its operand, so the host needs no link to the
// library. The name is used as spelled, which suits only functions exported without C++ name
// mangling.
#define SEC_FN(lib, name) symbol<decltype(&name)>(lib, #name)

// The distance of both contact lines from the edge, and the section radius to expect as long as
// rho is sqrt(2) - 1.
constexpr double kRadius = 10.0;

Vorn::CM_profile* lineProfile(tag_t part, double ax, double ay, double az, double bx, double by, double bz) {
  const double ends[6] = {ax, ay, az, bx, by, bz};
  return host::lineProfile(part, ends, 0.01);
}

// Copies the values into SM memory, where the data block's other arrays and texts live too. One
// more 0 is stored behind them and is not part of the count: pool({0}) holds two zeros and goes
// with a count of 1.
int* pool(std::initializer_list<int> values) {
  auto* out = static_cast<int*>(SM_alloc(sizeof(int) * (values.size() + 1)));
  int i = 0;
  for (int v : values) out[i++] = v;
  out[i] = 0;
  return out;
}

// The caller owns the surface and frees it with evsrff. The face array is released before the
// failure is raised, so it doesn't leak when the body has no face or the face gives no surface.
SURF* firstFace(FEATURE_RECORD* feature) {
  int n = 0;
  int* faces = nullptr;
  check("the feature's faces", VX_BODY_ask_faces(FREC_ask_tool_body(feature), &n, &faces));
  SURF* s = n > 0 ? ev70u0p(faces[0]) : nullptr;
  VX_MEMORY_free(faces);
  if (!s) host::fail("the surface of a feature's face", 1);
  return s;
}

// The circle through the section's ends and middle at the fraction of the spine.
void sectionAt(const SURF* s, double f, double* x, double* radius) {
  double p[3][3];
  for (int k = 0; k < 3; ++k) {
    // u runs along the spine and v across the section: k = 0, 1, 2 takes v at 0, 0.5 and 1 of its
    // range, the two ends and the middle.
    EVM_surf_eval_data_s e{};
    check("a section point", evsrfe(s, s->u_range[0] + f * (s->u_range[1] - s->u_range[0]),
                                    s->v_range[0] + 0.5 * k * (s->v_range[1] - s->v_range[0]), 0, &e));
    for (int c = 0; c < 3; ++c) p[k][c] = e.point[c];
  }
  auto d = [&](int i, int j) { return std::hypot(p[i][0] - p[j][0], p[i][1] - p[j][1], p[i][2] - p[j][2]); };
  // The circumradius is abc / (4 * area), with the area by Heron's formula from the half perimeter
  // q. For a quarter circle of 10 mm, a = b = 7.654, c = 14.142 and q = 14.725, so the area is
  // 20.71 and the radius 828.4 / 82.84 = 10. The points must not lie on one line, where the area
  // is 0.
  const double a = d(0, 1), b = d(1, 2), c = d(0, 2), q = (a + b + c) / 2;
  *x = p[0][0];
  *radius = a * b * c / (4 * std::sqrt(q * (q - a) * (q - b) * (q - c)));
}

FEATURE_RECORD* fillet(void* library, tag_t part, tag_t top, tag_t front, const char* rho) {
  SECSRF_data_t* d = nullptr;
  SEC_FN(library, SECSRF_init_api_data)(0, &d);
  d->create_method = 10;
  d->rho_method = 1;
  d->rho_exp_text = SM_string_copy(rho);
  d->tolerance_exp_text = SM_string_copy("0.01");
  d->curve_count = 2;
  // The first profile lies in the top face (y = 10, z = 40), the second in the front face (y = 0,
  // z = 30), and the spine is the edge between them. The face lists below keep the same order, top
  // first.
  d->profiles[0] = lineProfile(part, 0, kRadius, 40, 100, kRadius, 40);
  d->profiles[1] = lineProfile(part, 0, 0, 40 - kRadius, 100, 0, 40 - kRadius);
  d->spine_profile = lineProfile(part, 0, 0, 40, 100, 0, 40);
  d->face_count_1 = d->face_count_2 = 1;
  d->face_tags_1 = pool({static_cast<int>(top)});
  d->face_tags_2 = pool({static_cast<int>(front)});
  d->i_count = 1;
  d->i_values = pool({0});
  FEATURE_RECORD* feature = nullptr;
  double result[12];
  int error = 0;
  SEC_FN(library, SECSRF_create_frec_2)(d, &feature, result, &error);
  // The data block is released before the error is checked, since check leaves the function on a
  // failure.
  SEC_FN(library, SECSRF_init_api_data)(1, &d);
  check("the fillet between the top and front faces", error);
  return feature;
}

// A kernel body the job made or read, while it is alive.
void dropBody(int body) {
  // Deletes only a body the kernel still knows. Body 0, which a feature without a tool body gives,
  // is passed over.
  logical alive = false;
  if (body && VX_ENTITY_is(body, &alive) == 0 && alive) VX_ENTITY_delete(1, &body);
}

// The kernel bodies of the job's features go with the job.
void dropBodies(const std::vector<FEATURE_RECORD*>& features) {
  for (FEATURE_RECORD* f : features) dropBody(FREC_ask_tool_body(f));
}

double extent(void* library, tag_t part, bool symmetric, std::vector<FEATURE_RECORD*>* made) {
  SECSRF_data_t* d = nullptr;
  SEC_FN(library, SECSRF_init_api_data)(0, &d);
  d->create_method = 25;
  d->tolerance_exp_text = SM_string_copy("0.01");
  d->curve_count = 1;
  d->profiles[0] = lineProfile(part, 0, 0, 40, 100, 0, 40);
  // Two equal leading values make each law constant: a length of 10 mm and an angle of 0 along the
  // whole edge.
  double length[4] = {10, 10, 0, 0}, angle[4] = {0, 0, 0, 0};
  int error = 0;
  d->radius_law = SEC_FN(library, MODL_law_mk_smp_pm)(1, nullptr, length, &error);
  d->angle_law = SEC_FN(library, MODL_law_mk_smp_pm)(1, nullptr, angle, &error);
  d->i_count = 5;
  // The third integer is the only input that differs between the plain and the symmetric
  // extension.
  d->i_values = pool({0, 0, symmetric ? 1 : 0, 0, 0});
  d->r_count = 8;
  d->r_values = static_cast<double*>(SM_alloc(10 * sizeof(double)));
  const double reals[10] = {0.5, 0, 0, -1, 0, 0, 0, 40, 0.5, 0.5};
  for (int i = 0; i < 10; ++i) d->r_values[i] = reals[i];
  FEATURE_RECORD* feature = nullptr;
  double result[12];
  SEC_FN(library, SECSRF_create_frec_2)(d, &feature, result, &error);
  SEC_FN(library, SECSRF_init_api_data)(1, &d);
  check(symmetric ? "the symmetric law extension" : "the law extension", error);
  made->push_back(feature);
  VX_BOX_s box{};
  check("the extension's box", VX_TOPOL_find_box(FREC_ask_tool_body(feature), &box));
  // The box holds its minimum corner in coord[0..2] and its maximum in coord[3..5], so this is the
  // extent along y. pxsfac[1] turns kernel lengths back into millimetres: a sheet from y = -10 to
  // y = 0 gives 10.
  return (box.coord[4] - box.coord[1]) * pxsfac[1];
}

void job(void* library, const std::string& partFile) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold section surfaces", PART_units_millimetres, &part));
  check("making it the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int block = 0;
  check("kernel block", VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 40 * pxsfac[0], &basis, &block));
  tag_t body = 0, top = 0, front = 0;
  check("the block's body entity", ES_create_solid_entity(part, block, 0, &body));
  // Index 2 is the z axis, so this is the flat face at z = 40; the next call takes the one at y =
  // 0.
  check("the top face entity", ES_create_solid_entity(part, host::flatFace(block, 2, 40), RM_solid_face, &top));
  check("the front face entity", ES_create_solid_entity(part, host::flatFace(block, 1, 0), RM_solid_face, &front));
  // With this rho (0.414214) the conic's middle point lies at y 2.929, z 37.071, which is 10 mm
  // from the centre at y 10, z 30, as on a quarter circle.
  const double rho = std::sqrt(2.0) - 1.0;
  FEATURE_RECORD* feature = fillet(library, part, top, front, EXP_format_value(rho));
  SURF* s = firstFace(feature);
  std::printf("section surface: a fillet of the block's top and front faces at rho %.6f, section radius", rho);
  for (double f : {0.1, 0.5, 0.9}) {
    double x = 0.0, radius = 0.0;
    sectionAt(s, f, &x, &radius);
    // The exact comparison with 0.1 holds because f comes from the same literal; it leaves out the
    // comma before the first value.
    std::printf("%s %.3f mm at x = %.0f", f == 0.1 ? "" : ",", radius, x);
  }
  evsrff(s);
  std::vector<FEATURE_RECORD*> made{feature};
  const double plain = extent(library, part, false, &made);
  std::printf("\n  a law extension of the top front edge by 10 mm, extent %.3f mm, symmetric %.3f mm", plain,
              extent(library, part, true, &made));
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  // The file is written while the features' bodies still exist. They are dropped next, through the
  // feature records, and the rest of the kernel geometry last.
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  std::printf(", saved for the read-back process\n");
  dropBodies(made);
  host::dropKernelGeometry(file);
}

void readBack(void* library, const std::string& partFile) {
  host::ReadBackPart read = host::readBackPart(partFile, "SECTION_SURF");
  SECSRF_data_t* d = nullptr;
  int error = 0;
  SEC_FN(library, SECSRF_populate_parm)(read.feature, 0, &d, &error);
  check("reading the fillet", error);
  const double before = d->rho;
  // The new rho goes in as expression text, and the old text is freed first because the block owns
  // it. d->rho still holds the value read from the file.
  SM_free(d->rho_exp_text);
  d->rho_exp_text = SM_string_copy("0.5");
  // The file carried the feature's body; the edit makes it a new one.
  const int read_body = FREC_ask_tool_body(read.feature);
  error = SEC_FN(library, SECSRF_edit_frec)(read.feature, d);
  // The body from the file goes only if the edit succeeded and the feature now has another one;
  // otherwise it is still the feature's own.
  if (error == 0 && read_body != FREC_ask_tool_body(read.feature)) dropBody(read_body);
  SEC_FN(library, SECSRF_init_api_data)(1, &d);
  check("the fillet's rho made 0.5", error);
  SURF* s = firstFace(read.feature);
  EVM_surf_eval_data_s e{};
  // The conic's middle lies on the line from the chord's middle (y 5, z 35) to the edge (y 0, z
  // 40), at the fraction rho. At 0.5 that is y 2.5, z 37.5.
  check("the section's middle", evsrfe(s, (s->u_range[0] + s->u_range[1]) / 2, (s->v_range[0] + s->v_range[1]) / 2, 0, &e));
  evsrff(s);
  std::printf("section surface read back (rho %.6f), rho made 0.5 and updated: the section's middle at y %.3f, z %.3f mm\n",
              before, e.point[1], e.point[2]);
  dropBodies({read.feature});
  host::dropKernelGeometry(read.file);
}

}  // namespace

int runDemoSectionSurface(void* library, const std::string& partFile) {
  return host::runJob("section surfaces", [&] { job(library, partFile); });
}

int runReadBackSectionSurface(void* library, const std::string& partFile) {
  return host::runJob("section surfaces read-back", [&] { readBack(library, partFile); });
}
