// The curve length feature of the host's main job: a line of 100 mm made
// 150 mm long at its end, read back in the second process and made 180 mm.

#include "demo_length.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "curves/derived/length/curve_length.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "host_support.h"

namespace {

using host::check;
using host::fail;
using host::symbol;
using Vorn::FEATURE_RECORD;

using CreateFn = int (*)(CURVELENGTH_s*);
using OutputsFn = int (*)(Vorn::CURVELENGTH_parms*, int*, tag_t**);

// "(x0, y0, z0) to (x1, y1, z1), L mm" of a line.
std::string LineText(tag_t line) {
  // The array holds the start point in e[0] to e[2] and the end point in e[3] to e[5], which the
  // text and the length below both rely on.
  double e[6];
  check("reading a line", ES_ask_coordinates_of_line(line, e));
  char b[128];
  // The length is worked out from the two end points. For (0, -20, 60) to (100, -20, 60) it is
  // hypot(100, 0, 0) = 100 mm.
  std::snprintf(b, sizeof b, "(%.4g, %.4g, %.4g) to (%.4g, %.4g, %.4g), %.4g mm", e[0], e[1], e[2], e[3], e[4], e[5],
                std::hypot(e[3] - e[0], e[4] - e[1], e[5] - e[2]));
  return b;
}

// Both processes use this to reach the feature's result. Any output count other than one counts as
// a failure, so callers get a usable tag.
tag_t OnlyOutput(void* library, FEATURE_RECORD* record) {
  // The parameters go to the library as they are; the host reads none of their members.
  auto* parms = reinterpret_cast<Vorn::CURVELENGTH_parms*>(FREC_ask_parms(record));
  int n = 0;
  tag_t* outputs = nullptr;
  check("the curve length outputs", symbol<OutputsFn>(library, "CURVELENGTH_ask_output_curves")(parms, &n, &outputs));
  // The tag is copied out before the array is freed, and 0 stands for "not exactly one output"
  // until the test below.
  const tag_t output = n == 1 ? outputs[0] : 0;
  SM_free(outputs);
  if (!output) fail("one curve length output", 1);
  return output;
}

}  // namespace

void buildCurveLength(void* library, tag_t part) {
  const double ends[6] = {0, -20, 60, 100, -20, 60};
  tag_t line = 0;
  check("the line to lengthen", ES_create_line_in_part(part, ends, &line));
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  if (!section) fail("the section of the line", 1);
  check("the line in the section", SC_section_add_input(section, line));
  CURVELENGTH_s data{};
  // The feature takes the tag of the section, not of the line, so the line has to be in the
  // section before this point.
  data.section = section->GetTag();
  // With this method the length given is that of the whole curve, not the piece added: 150 on a
  // line of 100 adds 50 at the end.
  data.extension_method = CURVELENGTH_total;
  data.extension_side = CURVELENGTH_side_end;
  data.extension_direction = CURVELENGTH_natural;
  data.distance_tol = 0.01;
  // The total is an expression made from text rather than a plain number. That is what lets
  // readCurveLength find it in the parameters and edit it.
  check("the total length", EXP_create_system_exp(part, "150", &data.total_length));
  check("the curve length feature", symbol<CreateFn>(library, "CURVELENGTH_create_frec")(&data));
  std::printf("curve length: the line %s extended at its end to a total of 150 mm: %s\n", LineText(line).c_str(),
              LineText(OnlyOutput(library, data.frec)).c_str());
}

void readCurveLength(void* library, const std::vector<OM_object_t*>& objects) {
  FEATURE_RECORD* record = nullptr;
  // The class is tested before the cast, and a record without a type name is passed over. If
  // several records match, the last one is kept.
  for (OM_object_t* o : objects)
    if (OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId))
      if (const char* t = FREC_ask_type(static_cast<FEATURE_RECORD*>(o)); t && std::string(t) == "CURVE_LENGTH")
        record = static_cast<FEATURE_RECORD*>(o);
  if (!record) fail("the curve length feature of the part read back", 1);
  const tag_t output = OnlyOutput(library, record);
  // The text is taken now because LineText reads the line's current coordinates, which the update
  // below changes. The same output tag is read again afterwards.
  const std::string before = LineText(output);
  OM_object_t* parms = FREC_ask_parms(record);
  auto* total = static_cast<EXP_expression_t*>(
      OM_ask_pointer(parms, host::attribute(OM_ask_object_class(parms), "total_length")));
  if (!total) fail("the total length read back", 1);
  // The edit comes before the update that rebuilds the curve from it. The line then measures 180
  // mm, 80 more than the input.
  check("editing the total length", EXP_edit_exp(0, total, "180"));
  check("the update", UPDATE_do_update());
  std::printf("curve length read: %s\n  total edited to 180 mm, updated: %s\n", before.c_str(),
              LineText(output).c_str());
}
