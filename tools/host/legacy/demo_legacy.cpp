// The older build's own job, in a millimetre block part: the top face's
// rectangle offset outward by 5 mm with the rough planar offset (four lines
// at version 2000, one joined curve at 1900), a sketch-on-path builder at
// 50 percent of the top front edge, and an offset-curve-on-face builder on
// the top face with one section offset 5 mm, its settings journaled.

#include "legacy/demo_legacy.h"

#include "host_support.h"

#include <cstdio>
#include <string>
#include <vector>

#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/uicomp_list.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "legacy/aocs/aocs_builder.h"
#include "legacy/sketch_on_path/sop_builder.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dplane.h"

namespace {

using host::check;

double lengthOf(tag_t curve) {
  OZ_CURVE_struct_s* record = evcrvu(curve);
  if (!record) host::fail("reading an offset curve", 1);
  double limits[2], length = 0.0;
  const int read = evcrvp(record, limits) || ev_crv_length(record, limits, &length);
  evcrvf(record);
  check("measuring an offset curve", read);
  return length;
}

void job(void* library) {
  const host::BlockPart b = host::blockPart("brenfold older build");
  const double c[5][3] = {{0, 0, 40}, {100, 0, 40}, {100, 60, 40}, {0, 60, 40}, {0, 0, 40}};
  std::vector<tag_t> top;
  for (int i = 0; i < 4; ++i) {
    const double ends[6] = {c[i][0], c[i][1], c[i][2], c[i + 1][0], c[i + 1][1], c[i + 1][2]};
    tag_t line = 0;
    check("a line of the top rectangle", ES_create_line_in_part(b.part, ends, &line));
    top.push_back(line);
  }

  using Rough = int (*)(int, unsigned int*, double*, double*, double*, double, int, int, int, double*, int, int*,
                        unsigned int**);
  auto rough = host::symbol<Rough>(library, "OFFCRV_toolpath_2d");
  for (int version : {2000, 1900}) {
    double start[3] = {0, 0, 40}, tangent[3] = {1, 0, 0}, normal[3] = {0, 0, 1}, tols[2] = {0.0254, 0.5};
    int count = 0;
    unsigned int* curves = nullptr;
    check("the rough offset", rough(4, top.data(), start, tangent, normal, 5.0, -1, 0, 1, tols, version, &count,
                                    &curves));
    std::string lengths;
    for (int i = 0; i < count; ++i) {
      char text[32];
      std::snprintf(text, sizeof text, "%s%.6g", i ? ", " : "", lengthOf(curves[i]));
      lengths += text;
    }
    SM_free(curves);
    std::printf("rough offset of the top rectangle by 5, version %d: %d curve%s, lengths %s\n", version, count,
                count == 1 ? "" : "s", lengths.c_str());
  }

  // The older planar offset of the top front edge, one line moved along
  // normal x direction.
  {
    Vorn::FEATURE_RECORD* record = nullptr;
    const int parms_class = host::classId("Vorn::OFFCRV_feature_parms");
    check("an offset curve record", CM_create_frec(parms_class, &record));
    OM_object_t* parms = FREC_ask_parms(record);
    OM_set_int(parms, host::attribute(parms_class, "version_mask"), 2 | 16);
    OM_set_int(parms, host::attribute(parms_class, "side_direction"), 1);
    OM_set_int(parms, host::attribute(parms_class, "trim_method"), 1);
    using Older = int (*)(OM_object_t*, int, int, int, unsigned int*, OZ_CURVE_struct_s*, int, double*, double, double,
                          void*, bool, bool, unsigned int*, int*, unsigned int*, unsigned int*, int, double*, int*,
                          unsigned int*);
    auto older = host::symbol<Older>(library, "OFFCRV_2d_old");
    int sense = 1, count = 0;
    unsigned int made[4] = {}, first[4] = {}, second[4] = {};
    double normal[3] = {0, 0, 1}, tols[2] = {0.0254, 0.5};
    check("the older planar offset", older(parms, 2000, 0, 1, &top[0], nullptr, 4, normal, 5.0, 0.0, nullptr, false,
                                           false, &top[0], &sense, first, second, 0, tols, &count, made));
    double ends[6] = {0, 0, 0, 0, 0, 0};
    if (count != 1 || ES_ask_coordinates_of_line(made[0], ends) != 0) host::fail("the older planar offset's line", 1);
    std::printf("older planar offset of the top front edge by 5: from %s to %s\n", host::vec(ends).c_str(),
                host::vec(ends + 3).c_str());
    CM_delete_frec(record);
  }

  // The builders through their virtual tables; their factories by name.
  using SopFactory = Vorn::SOP_BUILDER* (*)(unsigned int);
  auto sop = host::symbol<SopFactory>(library, "_ZN4Vorn18SOP_BUILDERFactory8sop_dataEj");
  Vorn::SOP_BUILDER* placement = sop(0);
  Vorn::SC_section* edge = Vorn::SC_sectionFactory::object(b.part, 0.01, 0.0095, 0.5);
  check("the top front edge as a path", SC_section_add_input(edge, top[0]));
  placement->set_path(edge);
  placement->set_value_type(1);
  placement->set_value("50");
  double point[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
  const tag_t plane = placement->ask_plane_tag();
  check("the sketch plane's point", DPLANE_ask_point(plane, point));
  check("the sketch plane's normal", DPLANE_ask_direction(plane, direction));
  std::printf("sketch on path at 50%% of the top front edge: point %s, plane normal %s\n", host::vec(point).c_str(),
              host::vec(direction).c_str());
  placement->destroy();

  using AocsFactory = Vorn::AOCS_builder* (*)(Vorn::FEATURE_RECORD*);
  auto aocs = host::symbol<AocsFactory>(library, "_ZN4Vorn19AOCS_builderFactory6CreateEPNS_14FEATURE_RECORDE");
  using SetDouble = int (*)(tag_t, double);
  auto setTolerance = host::symbol<SetDouble>(library, "XJA_AOCS_BUILDER_set_distance_tolerance");
  Vorn::AOCS_builder* offsets = aocs(nullptr);
  Vorn::SC_collector* faces = Vorn::SC_collectorFactory::object(b.part);
  check("the top face", SC_collector_add_input(faces, FREF_ask_fref_of_face(host::flatFace(b.block, 2, 40))->GetTag()));
  offsets->set_face_collector(faces);
  Vorn::SC_section* boundary = Vorn::SC_sectionFactory::object(b.part, 0.01, 0.0095, 0.5);
  for (tag_t t : top) check("the top face's boundary", SC_section_add_input(boundary, t));
  offsets->sync_section_data(OM_ask_object_tag(boundary));
  Vorn::EXP_expression* five = nullptr;
  check("the offset", EXP_create_system_exp(b.part, "5", &five));
  offsets->get_offset_strings_list()->Append(
      Vorn::UICOMPJA_sdlist_section_itemFactory::exp(nullptr, boundary, five, 0));
  check("the journaled tolerance", setTolerance(OM_ask_object_tag(offsets), 0.01));
  std::printf("offset-on-face builder on the top face, one section offset 5: validation code %d\n",
              offsets->validate_nothrow());
  offsets->destroy();
}

}  // namespace

int runDemoLegacy(void* library) {
  return host::runJob("older build", [&] { job(library); });
}
