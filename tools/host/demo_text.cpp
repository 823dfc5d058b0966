// The host's job for text features: a short text laid out in a frame, its
// curves counted and their extent printed; read back, edited and updated.

#include "demo_text.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "curves/text/text_feature.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/file.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/text.h"
#include "host_support.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dirr.h"

namespace {

using host::check;
using host::symbol;
using Vorn::FEATURE_RECORD;

// Takes the function's type from its header and its symbol from the same word, so a changed
// declaration is followed without edits here. It works only for names exported without C++
// mangling.
#define TTG_FN(lib, name) symbol<decltype(&name)>(lib, #name)

// Copies the tags into a vector and frees the library's array, so callers own nothing but the
// vector.
std::vector<tag_t> curvesOf(void* library, FEATURE_RECORD* feature) {
  tag_t* curves = nullptr;
  const int n = TTG_FN(library, TTG_ask_frec_output_curves)(feature, &curves);
  std::vector<tag_t> out(curves, curves + n);
  SM_free(curves);
  return out;
}

// "N curves, x a to b, y c to d" of the curves, sampled.
std::string curvesText(const std::vector<tag_t>& curves) {
  // Started inside out so that the first sample sets both bounds of each axis.
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (tag_t t : curves) {
    OZ_CURVE_struct_s* c = evcrvu(t);
    if (!c) host::fail("reading a text curve", 1);
    double limits[2];
    int read = evcrvp(c, limits);
    // Takes 65 samples evenly spaced in the parameter: for limits 0 to 2, k = 16 gives 0.5. The
    // extent is that of the samples, so a bulge between two of them is not counted.
    for (int k = 0; k <= 64 && read == 0; ++k) {
      double p[3];
      read = evcrve(c, 0, limits[0] + k / 64.0 * (limits[1] - limits[0]), p);
      for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], p[i]), hi[i] = std::max(hi[i], p[i]);
    }
    evcrvf(c);
    // Checked after evcrvf, since a failing check leaves the function and the curve would stay
    // allocated.
    check("sampling a text curve", read);
  }
  char b[160];
  std::snprintf(b, sizeof b, "%zu curves, x %.2f to %.2f, y %.2f to %.2f", curves.size(), lo[0], hi[0], lo[1], hi[1]);
  return b;
}

// The code a library call raised (the text entry points raise their failures).
template <class F>
int raised(F call) {
  try {
    call();
  } catch (const Vorn::Error::Exception& e) {  // this step's failure, handed to the job as its code
    e.endHandling();
    // An exception with code 0 becomes 1, so a raised failure is never taken for success.
    return e.askCode() ? e.askCode() : 1;
  }
  return 0;
}

void job(void* library, const std::string& partFile) {
  tag_t part = 0;
  check("creating the part", PART_create("brenfold text", PART_units_millimetres, &part));
  check("making the part the work part", CONTEXT_set_work_part(part));
  check("part unit factors", pxsfac_set_part_units(PART_units_millimetres));
  const double origin[3] = {10, 20, 0}, zero[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  TTG_parms_data_s data;
  TTG_FN(library, TTG_init_parms)(&data);
  data.text = TEXT_create("Text");
  data.face_name = TEXT_create("DejaVu Sans");
  check("the anchor point", ES_create_point(origin, &data.anchor));
  data.frame_direction_1 = DIRR_create_doubles(0, 1, zero, x);
  data.frame_direction_1_type = 0;
  data.frame_direction_2 = DIRR_create_doubles(0, 1, zero, y);
  data.frame_direction_2_type = 1;
  data.text_height_text = SM_string_copy("10");
  data.text_length_text = SM_string_copy("30");
  tag_t feature = 0;
  const int code = raised([&] { TTG_FN(library, TTG_create_feature)(&data, &feature); });
  // Runs whether or not the creation raised, which is why raised hands back a code to be checked
  // only afterwards.
  TTG_FN(library, TTG_free_parms)(&data);
  check("creating the text feature", code);
  auto* record = static_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(feature));
  std::printf("text: \"Text\" in DejaVu Sans, 10 mm high, 30 mm long, at (10, 20, 0): %s\n",
              curvesText(curvesOf(library, record)).c_str());
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  // This is the file readBack opens, so runDemoText has to succeed before runReadBackText is
  // called with the same path.
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
}

void readBack(void* library, const std::string& partFile) {
  FEATURE_RECORD* feature = host::readBackPart(partFile, "TEXT").feature;
  // Taken before the edit, because the tags are compared with those after the update.
  const std::vector<tag_t> before = curvesOf(library, feature);
  TTG_parms_data_s data;
  TTG_FN(library, TTG_init_parms)(&data);
  TTG_FN(library, TTG_ask_parms)(feature, &data);
  // The text read from the feature is freed before its pointer is replaced, while the other
  // parameters stay as read.
  TEXT_free(data.text);
  data.text = TEXT_create("Text!");
  const int code = raised([&] { TTG_FN(library, TTG_update_feature)(feature, &data); });
  TTG_FN(library, TTG_free_parms)(&data);
  check("editing the text to \"Text!\"", code);
  check("the update of the text feature", UPDATE_do_update());
  const std::vector<tag_t> after = curvesOf(library, feature);
  // The old tags must come first and in the same order, with at least one more for the exclamation
  // mark. The size test also keeps equal from reading past the end of after.
  const bool kept = after.size() > before.size() && std::equal(before.begin(), before.end(), after.begin());
  std::printf("text read back, made \"Text!\" and updated: %s, %s\n", curvesText(after).c_str(),
              kept ? "the first four characters keep their curves" : "tags changed");
  if (!kept) host::fail("keeping the text curves' tags", 1);
}

}  // namespace

int runDemoText(void* library, const std::string& partFile) {
  return host::runJob("text", [&] { job(library, partFile); });
}

int runReadBackText(void* library, const std::string& partFile) {
  return host::runJob("text read-back", [&] { readBack(library, partFile); });
}
