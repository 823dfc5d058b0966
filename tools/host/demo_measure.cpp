// The measurement job of the host: non-associative measurements on a block
// through the measure manager's records, one made a feature that follows
// the block when it is raised, read back in the second process.

#include "demo_measure.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "automation/MeasureManager_Interface.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "host_support.h"
#include "measure/measure_automation.h"
#include "measure/measure_data.h"
#include "measure/measure_feature.h"
#include "measure/measure_manager_adapters.h"
#include "measure/measure_properties.h"
#include "vxengine/vx.h"

namespace {

using host::check;
using host::symbol;
using Vorn::FEATURE_RECORD;

// The one name serves twice: as text it is the symbol looked up in the library, and through
// decltype it gives the pointer its type. The declaration in the included header therefore has to
// match what the library exports.
#define MS_FN(lib, name) symbol<decltype(&name)>(lib, #name)

// Both processes call these entries, in this order, before they touch a measurement or its
// feature. The second process starts with nothing registered by the first, so the list is run
// again there.
const char* const kInitMethods[] = {
    "MEASURE_feature_init_method",          "MEASURE_length_feature_init_method",
    "MEASURE_distance_feature_init_method", "MEASURE_angle_feature_init_method",
    "MEASURE_projected_distance_feature_init_method", "MEASURE_angle_3_points_init_method",
    "MEASURE_local_distance_feature_init_method", "MEASURE_geom_property_feature_init_method",
    "MEASURE_mass_property_feature_init_method", "MEASURE_area_property_feature_init_method",
    "MEASURE_max_distance_feature_init_method", "MEASURE_arc_radius_feature_init_method",
    "MEASURE_dist_comp_sets_feature_init_method"};

// A solid entity of a kernel face or edge.
tag_t Entity(tag_t part, int kernel, int subtype) {
  tag_t e = 0;
  check("a solid entity of the block", ES_create_solid_entity(part, static_cast<tag_t>(kernel), subtype, &e));
  return e;
}

// The block's edge flat at y = 0 and z = height (its top front edge).
int TopFrontEdge(int block, double height) {
  int n = 0;
  int* edges = nullptr;
  check("the block's edges", VX_BODY_ask_edges(block, &n, &edges));
  int found = 0;
  // Sizes here are in millimetres while the kernel's boxes are in its own units, and this factor
  // leads from the first to the second. If it were 0.001, a height of 40 would be compared as
  // 0.04.
  const double s = pxsfac[0];
  for (int i = 0; i < n && !found; ++i) {
    // Coordinates 1 and 4 are the box's low and high y, 2 and 5 its low and high z. Both ends have
    // to agree for the edge to lie flat. At height 40 a vertical front edge fails because its z
    // runs from 0 to 40, and a top side edge because its y runs from 0 to 60.
    VX_BOX_s b{};
    if (VX_TOPOL_find_box(edges[i], &b) == 0 && std::fabs(b.coord[1]) < 1e-9 && std::fabs(b.coord[4]) < 1e-9 &&
        std::fabs(b.coord[2] - height * s) < 1e-9 && std::fabs(b.coord[5] - height * s) < 1e-9)
      found = edges[i];
  }
  // The edge found is a copied number, so the array can go before the result is tested.
  VX_MEMORY_free(edges);
  if (!found) host::fail("the block's top front edge", 1);
  return found;
}

// Serves the records that carry one number, here distance, length and angle. The face and body
// records hold several values and have getters of their own in job.
double Value(void* library, DLOG__ja_data_t* d) {
  double v = 0;
  check("a measured value", MS_FN(library, JAX_SINGLE_MEASURE_get_value)(d, &v));
  return v;
}

// The feature's value is that of its first expression. A feature without expressions gives -1,
// which cannot be mistaken for a distance. The value is read before the array of expressions is
// freed.
double FeatureValue(void* library, FEATURE_RECORD* record) {
  int n = 0;
  Vorn::EXP_expression** exps = nullptr;
  check("the feature's expressions", MS_FN(library, MEASURE_ask_exps_of_frec)(record, &n, &exps));
  const double v = n > 0 ? EXP_ask_value_of_exp(exps[0]) : -1.0;
  SM_free(exps);
  return v;
}

void job(void* library, const std::string& partFile) {
  for (const char* name : kInitMethods) symbol<int (*)()>(library, name)();
  host::BlockPart b = host::blockPart("brenfold measure");
  const tag_t part = b.part;
  // The arguments after the body are an axis index and a level in millimetres: axis 2 at 40 is the
  // top, axis 2 at 0 the bottom, and axis 1 at 0 the front at y = 0.
  const tag_t top = Entity(part, host::flatFace(b.block, 2, 40), RM_solid_face);
  const tag_t bottom = Entity(part, host::flatFace(b.block, 2, 0), RM_solid_face);
  const tag_t front = Entity(part, host::flatFace(b.block, 1, 0), RM_solid_face);
  const tag_t edge = Entity(part, TopFrontEdge(b.block, 40), RM_solid_edge);
  auto dispose = MS_FN(library, JAX_GENERIC_MEASURE_dispose);

  // This record has its own variable because it is needed again further down, where the feature is
  // made from it. The other measurements share d, and each is disposed of before d is filled
  // again.
  DLOG__ja_data_t* distance = nullptr;
  check("the distance record", MS_FN(library, X1JA_MEASURE_MANAGER_new_distance)(part, 0, top, bottom, &distance));
  std::printf("distance of the top and bottom faces: %.6g mm\n", Value(library, distance));
  DLOG__ja_data_t* d = nullptr;
  check("the length record", MS_FN(library, XJA_MEASURE_MANAGER_new_length)(part, 0, 1, &edge, &d));
  std::printf("length of the top front edge: %.6g mm\n", Value(library, d));
  dispose(d);
  check("the angle record", MS_FN(library, X22JA_MEASURE_MANAGER_new_angle)(
                                 part, 0, top, JA_MEASURE_MANAGER_endpoint_None, front,
                                 JA_MEASURE_MANAGER_endpoint_None, true, false, &d));
  std::printf("angle of the top and front faces: %.6g degrees\n", Value(library, d));
  dispose(d);
  // The top face measures 100 by 60 mm, so the area should come to 6000 mm^2 and the perimeter to
  // 2 * (100 + 60) = 320 mm.
  check("the face record", MS_FN(library, XJA_MEASURE_MANAGER_new_face_properties)(part, 0, 0, 0.99, 1, &top, &d));
  double area = 0, perimeter = 0;
  check("the top face's area", MS_FN(library, JAX_MEASURE_FACES_get_area)(d, &area));
  check("the top face's perimeter", MS_FN(library, JAX_MEASURE_FACES_get_perimeter)(d, &perimeter));
  std::printf("top face: area %.6g mm^2, perimeter %.6g mm\n", area, perimeter);
  dispose(d);
  const tag_t units[5] = {0, 0, 0, 0, 0};
  // The count of 5 has to match the length of the units array. The volume to expect is 100 * 60 *
  // 40 = 240000 mm^3.
  check("the body record", MS_FN(library, X35JA_MEASURE_MANAGER_new_mass_properties)(part, 5, units, 0.99, 1, &b.body, &d));
  double volume = 0, centroid[3] = {0, 0, 0};
  check("the body's volume", MS_FN(library, JAX_MEASURE_BODIES_get_volume)(d, &volume));
  check("the body's centroid", MS_FN(library, JAX_MEASURE_BODIES_get_centroid)(d, centroid));
  std::printf("body: volume %.6g mm^3, centroid %s\n", volume, host::vec(centroid).c_str());
  dispose(d);

  tag_t feature = 0;
  // The feature is created from the record, so the record is disposed of only after this call.
  // From here on the feature is reached through its tag.
  check("the distance feature", MS_FN(library, JAX_MEASURE_DISTANCE_create_feature)(distance, &feature));
  dispose(distance);
  auto* record = static_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(feature));
  if (!record) host::fail("the distance feature's record", 1);
  // The block rebuilt 50 mm high: its entities take the new body's faces.
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int raised = 0;
  check("the raised block", VX_BODY_create_solid_block(100 * pxsfac[0], 60 * pxsfac[0], 50 * pxsfac[0], &basis, &raised));
  // Each entity is paired with its counterpart in the raised body, found again by position because
  // the new body has its own faces and edges. The entity tags stay the same, so the feature's
  // references to top and bottom remain valid while the geometry behind them changes.
  const std::pair<tag_t, int> moved[] = {{b.body, raised},
                                         {top, host::flatFace(raised, 2, 50)},
                                         {bottom, host::flatFace(raised, 2, 0)},
                                         {front, host::flatFace(raised, 1, 0)},
                                         {edge, TopFrontEdge(raised, 50)}};
  for (const auto& [entity, kernel] : moved) {
    // The entity is first pointed at its new geometry and then logged as changed, so that the
    // update below has the change to work from.
    check("an entity of the raised block", ES_solid_set_kernvex_tag(entity, static_cast<tag_t>(kernel)));
    UPDATE_log_entity_changed(entity);
  }
  // The first block can go only now, when the entities listed above no longer refer to its body,
  // faces and edge.
  check("deleting the first block", VX_ENTITY_delete(1, &b.block));
  check("the update", UPDATE_do_update());
  // The same record is evaluated after the update. The top has moved from z = 40 to z = 50 and the
  // bottom has stayed at 0, so the distance goes from 40 to 50 mm.
  std::printf("distance feature, the block raised to 50 mm and updated: %.6g mm\n", FeatureValue(library, record));
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
}

void readBack(void* library, const std::string& partFile) {
  for (const char* name : kInitMethods) symbol<int (*)()>(library, name)();
  FEATURE_RECORD* record = host::readBackPart(partFile, "DISTANCE MEASUREMENT").feature;
  // The value as read is kept in a variable, because the print below asks for it again after the
  // update. Nothing is edited in between, so both should be the 50 mm that was saved.
  const double read = FeatureValue(library, record);
  check("the update of the part read back", UPDATE_do_update());
  std::printf("distance feature read back: %.6g mm, %.6g mm after an update\n", read, FeatureValue(library, record));
}

}  // namespace

int runDemoMeasure(void* library, const std::string& partFile) {
  return host::runJob("measurement", [&] {
    host::heading("Measurement");
    job(library, partFile);
  });
}

int runReadBackMeasure(void* library, const std::string& partFile) {
  return host::runJob("measurement read-back", [&] { readBack(library, partFile); });
}
