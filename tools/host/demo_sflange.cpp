// The host's job for silhouette flanges: a flange on the block's top face
// along y = 30 and one beside it at gap 2, their radius centre curves read
// from the features' caches.

#include "demo_sflange.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "host_support.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "surfaces/section/flange/sflange_method.h"
#include "vxengine/vx.h"

namespace {

using host::check;
using host::symbol;
using Vorn::FEATURE_RECORD;

// Type and name both come from the one declared identifier, so they can't drift apart, and the
// host calls the function without linking to it.
#define SFL_FN(lib, name) symbol<decltype(&name)>(lib, #name)

// The first two values are equal, so the law doesn't change from one end to the other.
Vorn::MODL_law* constant(void* library, double value) {
  double v[4] = {value, value, 0, 0};
  int error = 0;
  Vorn::MODL_law* law = SFL_FN(library, MODL_law_mk_smp_pm)(1, nullptr, v, &error);
  check("a constant law", error);
  return law;
}

Vorn::CM_profile* lineProfile(tag_t part) {
  const double ends[6] = {0, 30, 40, 100, 30, 40};
  return host::lineProfile(part, ends, 0.001);
}

// The flange on the top face, or, with a parent, beside it at gap 2.
FEATURE_RECORD* flange(void* library, tag_t part, int top, FEATURE_RECORD* parent = nullptr) {
  // A parent switches several inputs together: type 1, gap 2 and no control curve, against type 0,
  // gap 0 and one curve. They have to stay consistent with each other.
  SFLANGE_data_t* d = nullptr;
  SFL_FN(library, SFLANGE_init_api_data)(0, &d);
  d->radius_exp_name = SM_string_copy("3");
  d->gap_exp_name = SM_string_copy(parent ? "2" : "0");
  d->distance_tol_exp_name = SM_string_copy("0.01");
  d->angle_tol_exp_name = SM_string_copy("0.5");
  d->flange_type = parent ? 1 : 0;
  d->parent_frec = parent;
  d->ref_dir = 0;
  d->curve_count = parent ? 0 : 1;
  // Zeroed memory leaves both entries null, so a flange with a parent, whose curve count is 0, has
  // no stray profile pointer.
  d->profiles = static_cast<Vorn::CM_profile**>(SM_calloc(2, sizeof(Vorn::CM_profile*)));
  if (!parent) d->profiles[0] = lineProfile(part);
  Vorn::SC_collector* faces = Vorn::SC_collectorFactory::object(part);
  check("the base face collector", SC_collector_add_input(faces, FREF_ask_fref_of_face(top)->GetTag()));
  d->base_collector = faces->GetTag();
  d->length_law = constant(library, 15);
  d->angle_law = constant(library, 90);
  // The radius is given twice, as the text "3" above and as this law. Keep the two equal; the edit
  // in readBack changes both as well.
  d->radius_law = constant(library, 3);
  FEATURE_RECORD* r = nullptr;
  const int code = SFL_FN(library, SFLANGE_create_frec)(d, &r);
  // Released before the check, which leaves the function when the creation failed.
  SFL_FN(library, SFLANGE_init_api_data)(1, &d);
  check(parent ? "the flange beside the first" : "the flange on the top face", code);
  return r;
}

// The middle of the flange's radius centre curve.
std::vector<double> middle(void* library, FEATURE_RECORD* r) {
  SFLANGE_data_t* d = nullptr;
  int error = 0;
  SFL_FN(library, SFLANGE_populate_parms)(r, 2, &d, &error);
  std::vector<double> e(3, 0.0);
  // Data that was read but has no centre curve counts as a failure with code 1, so the zeros in e
  // are never returned as a point.
  if (error == 0 && d && d->start_curve) {
    const BCURVE_DATA* c = d->start_curve;
    // A B-curve is defined from knots[order - 1] to knots[num_poles], and the middle of that range
    // is evaluated. With order 4, 5 poles and knots 0, 0, 0, 0, 0.5, 1, 1, 1, 1 the range is
    // knots[3] = 0 to knots[5] = 1, and the parameter 0.5.
    error = BCEV_evaluate(c, 0, (c->knots[c->order - 1] + c->knots[c->num_poles]) / 2, e.data());
  } else if (error == 0) {
    error = 1;
  }
  // c points into this data, so the curve has to be evaluated before the release.
  SFL_FN(library, SFLANGE_init_api_data)(1, &d);
  SFL_FN(library, MODL_law_cancel)(0);
  check("the radius centre curve", error);
  return e;
}

// The first flange's centre curve: its offset from the line (y = 30) and
// above the face (z = 40).
std::string centre(void* library, FEATURE_RECORD* r) {
  const std::vector<double> e = middle(library, r);
  char text[96];
  // Both offsets are signed: the first is positive towards smaller y, the second above the face. A
  // centre at y = 27, z = 43 prints 3.000 and 3.000.
  std::snprintf(text, sizeof text, "centre curve %.3f mm off the line, %.3f mm above the face", 30 - e[1], e[2] - 40);
  return text;
}

// The second flange's centre curve: its offset from the first's.
std::string beside(void* library, FEATURE_RECORD* first, FEATURE_RECORD* second) {
  // The distance is taken in the y-z plane only, because the flanges run along x; a difference in
  // x between the two middles doesn't count.
  const std::vector<double> a = middle(library, first), b = middle(library, second);
  char text[96];
  std::snprintf(text, sizeof text, "  beside it at gap 2: centre curve %.3f mm off the first's",
                std::hypot(b[1] - a[1], b[2] - a[2]));
  return text;
}

void dropBody(int body) {
  logical alive = false;
  if (body && VX_ENTITY_is(body, &alive) == 0 && alive) VX_ENTITY_delete(1, &body);
}

// A flange's sheet: its tool body, or the body its update's apply handed to
// its body reference.
int sheetOf(FEATURE_RECORD* f) {
  // A tool body comes first and the body reference is only the fallback. With neither the result
  // is 0, which dropBody ignores.
  if (const int tool = FREC_ask_tool_body(f)) return tool;
  Vorn::BREF* bref = FREC_ask_bref(f);
  return bref ? BREF_ask_kvtag_of_bref(bref) : 0;
}

void dropBodies(const std::vector<FEATURE_RECORD*>& features) {
  for (FEATURE_RECORD* f : features) dropBody(sheetOf(f));
}

void job(void* library, const std::string& partFile) {
  host::BlockPart b = host::blockPart("brenfold silhouette flanges");
  const int top = host::flatFace(b.block, 2, 40);
  // The first flange must exist before the second, which takes it as its parent.
  FEATURE_RECORD* first = flange(library, b.part, top);
  FEATURE_RECORD* second = flange(library, b.part, top, first);
  std::vector<FEATURE_RECORD*> made{first, second};
  std::printf("silhouette flange: radius 3, angle 90, length 15 on the block's top face, %s\n",
              centre(library, first).c_str());
  std::printf("%s", beside(library, first, second).c_str());
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(b.part));
  // The sheets must still exist when the part is written; they are dropped only afterwards.
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  std::printf(", saved\n");
  dropBodies(made);
  host::dropKernelGeometry(file);
}

void readBack(void* library, const std::string& partFile) {
  host::ReadBackPart read = host::readBackPart(partFile, "SIL_FLANGE");
  // The first flange is the one on its own control curve.
  FEATURE_RECORD* first = nullptr;
  FEATURE_RECORD* second = nullptr;
  // Both flanges have the same feature type, so each one's data is read to tell them apart by
  // flange_type. If both landed in the same slot, the other would stay null and the test after the
  // loop would end the job.
  for (OM_object_t* o : Vorn::OM::FileObjects(read.file)) {
    if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
    auto* f = static_cast<FEATURE_RECORD*>(o);
    const char* t = FREC_ask_type(f);
    if (!t || std::string(t) != "SIL_FLANGE") continue;
    SFLANGE_data_t* d = nullptr;
    int error = 0;
    SFL_FN(library, SFLANGE_populate_parms)(f, 2, &d, &error);
    // Copied out because the data is released on the next line; -1 stands for no data.
    const int type = d ? d->flange_type : -1;
    SFL_FN(library, SFLANGE_init_api_data)(1, &d);
    SFL_FN(library, MODL_law_cancel)(0);
    (type == 0 ? first : second) = f;
  }
  if (!first || !second) host::fail("the two flanges in " + partFile, 1);
  SFLANGE_data_t* d = nullptr;
  int error = 0;
  SFL_FN(library, SFLANGE_populate_parms)(first, 1, &d, &error);
  check("reading the flange", error);
  const double before = d->radius;
  // The radius sits in three places, the number, the expression text and the law, and all three
  // are set to 4 so that they agree.
  d->radius = 4;
  SM_free(d->radius_exp_name);
  d->radius_exp_name = SM_string_copy("4");
  d->radius_law = constant(library, 4);
  const std::vector<FEATURE_RECORD*> both{first, second};
  // The bodies are noted before the edit, to be compared after the update. sheetOf is used because
  // an update may move a sheet from the tool body to the body reference.
  const std::vector<int> read_bodies{sheetOf(first), sheetOf(second)};
  error = SFL_FN(library, SFLANGE_edit_frec)(d, first);
  SFL_FN(library, SFLANGE_init_api_data)(1, &d);
  SFL_FN(library, MODL_law_cancel)(0);
  check("the flange's radius made 4", error);
  // Only the first flange was edited; the second hangs on it as its parent and is brought up to
  // date here.
  check("the update", UPDATE_do_update());
  // The file carried the features' bodies; the update makes new ones.
  for (size_t i = 0; i < both.size(); ++i)
    if (read_bodies[i] != sheetOf(both[i])) dropBody(read_bodies[i]);
  std::printf("silhouette flange read back (radius %.0f), radius made 4 and updated: %s\n", before,
              centre(library, first).c_str());
  std::printf("%s\n", beside(library, first, second).c_str());
  // Comes after the last measurement, and before the remaining kernel geometry goes.
  dropBodies(both);
  host::dropKernelGeometry(read.file);
}

}  // namespace

int runDemoSflange(void* library, const std::string& partFile) {
  return host::runJob("silhouette flanges", [&] { job(library, partFile); });
}

// Reads the file runDemoSflange saved, so that job has to succeed first with the same partFile.
int runReadBackSflange(void* library, const std::string& partFile) {
  return host::runJob("silhouette flanges read-back", [&] { readBack(library, partFile); });
}
