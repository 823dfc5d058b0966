// The host's job for projected curves.

#include "demo_cproj.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "curves/projected/cproj.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "host_support.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

using InitDataFn = void (*)(CPROJ_data_s*);
using CreateFn = void (*)(int, tag_t*, tag_t, int, tag_t*, tag_t, int, double*, CPROJ_data_s*, Vorn::FEATURE_RECORD**,
                          int*);
using OutputsFn = void (*)(Vorn::FEATURE_RECORD*, int*, tag_t**);

// Tells the two kinds of input and output apart throughout: entities of this type go through the
// point calls, the others are evaluated as curves.
const int kPointType = 2;  // RM entity type of a point

// "(x0, y0, z0) to (x1, y1, z1), L mm" of a curve, "(x, y, z)" of a point.
std::string describe(tag_t entity) {
  // Points are sorted out first, since the evaluator calls below expect a curve.
  if (RM_ask_entity_type(entity) == kPointType) {
    double at[3];
    host::check("a projected point's position", ES_ask_coordinates_of_point(entity, at));
    return host::vec(at);
  }
  Vorn::CurveRecord c(evcrvu(entity));
  double lim[2], a[3], b[3], length = 0;
  // The order matters, as each test feeds the next: the record must exist before evcrvp reads its
  // limits, and lim must be filled before the ends are evaluated at lim[0] and lim[1] and the
  // length is taken between them. The first failure stops the chain.
  if (!c || evcrvp(c.get(), lim) != 0 || evcrve(c.get(), 0, lim[0], a) != 0 || evcrve(c.get(), 0, lim[1], b) != 0 ||
      ev_crv_length(c.get(), lim, &length) != 0)
    host::fail("a projected curve's ends and length", 1);
  char text[32];
  std::snprintf(text, sizeof text, ", %.2f mm", length);
  return host::vec(a) + " to " + host::vec(b) + text;
}

// The feature's outputs, described.
std::string outputsOf(void* library, Vorn::FEATURE_RECORD* record) {
  // Both are filled by the library call, which gives its result only through these two and no
  // code.
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  host::symbol<OutputsFn>(library, "CPROJ_ask_developed_curves")(record, &n, curves.out());
  // Slots of outputs an update no longer made answer 0.
  std::string text;
  // Joins what is left with " and ", the separator being added only once there is text, so an
  // empty first slot leaves no stray " and ".
  for (int i = 0; i < n; ++i)
    if (curves.get()[i]) text += (text.empty() ? "" : " and ") + describe(curves.get()[i]);
  return text.empty() ? "no output" : text;
}

// Every output tag of the features, in order.
std::vector<tag_t> allOutputs(void* library, const std::vector<Vorn::FEATURE_RECORD*>& records) {
  // Unlike outputsOf this keeps the empty slots as 0, so two lists taken at different times
  // compare slot by slot, and an output that vanished or appeared makes them differ.
  std::vector<tag_t> tags;
  for (Vorn::FEATURE_RECORD* record : records) {
    int n = 0;
    Vorn::PoolArray<tag_t> curves;
    host::symbol<OutputsFn>(library, "CPROJ_ask_developed_curves")(record, &n, curves.out());
    tags.insert(tags.end(), curves.get(), curves.get() + n);
  }
  return tags;
}

// "along -z" or "along normals" of the feature's settings.
std::string kindOf(Vorn::FEATURE_RECORD* record) {
  // Read from the stored parameters rather than from the order of creation, so the same text comes
  // out for features just built and for features read from a file.
  OM_object_t* parms = FREC_ask_parms(record);
  const std::string cls = OM_ask_class_name(OM_ask_object_class(parms));
  // Only the first input is looked at; buildCprojFeatures gives each feature exactly one.
  const tag_t input = OM_ask_tag_elem(parms, host::attribute(OM_ask_object_class(parms), "curves"), 0);
  const std::string what = RM_ask_entity_type(input) == kPointType ? "the point" : "the line";
  // The class name of the parameters tells the projection type. Whatever lacks "normal" in it is
  // reported as -z, which holds because -z is the one vector `project` sets.
  return what + (cls.find("normal") != std::string::npos ? " along normals" : " along -z");
}

}  // namespace

// Returns five records in a fixed order that the printout indexes: 0 and 1 are the line onto the
// face (vector, then normals), 2 and 3 the line onto the plane (same order), 4 the point onto the
// plane. A feature added in between shifts those indices.
std::vector<Vorn::FEATURE_RECORD*> buildCprojFeatures(void* library, tag_t part, tag_t topFace, double height) {
  auto init = host::symbol<InitDataFn>(library, "CPROJ_init_data");
  auto create = host::symbol<CreateFn>(library, "CPROJ_create_feature");
  // The line lies level, 20 above the face, so a drop along -z keeps x and y: (10, 10) to (90, 50)
  // at z = height, sqrt(80² + 40²) = 89.44 mm long. The point is the line's midpoint.
  const double ends[6] = {10, 10, height + 20, 90, 50, height + 20}, at[3] = {50, 30, height + 20};
  // Makes one feature from one input and one target. The result code goes to *code and the record
  // stays null unless create sets it, so callers check the code before they keep the record.
  auto project = [&](tag_t input, tag_t target, int type, int* code) {
    CPROJ_data_s data;
    // Must come before the settings below: `data` starts uninitialised, and a later init could
    // overwrite them.
    init(&data);
    data.projection_type = type;
    // Set for both projection types, though the direction is meant for the vector one.
    data.proj_vec[0] = data.proj_vec[1] = 0;
    data.proj_vec[2] = -1;
    double tolerance = 0.01;
    Vorn::FEATURE_RECORD* record = nullptr;
    create(1, &input, 0, 1, &target, 0, 0, &tolerance, &data, &record, code);
    return record;
  };
  tag_t line = 0, point = 0, plane = 0;
  host::check("the line to project", ES_create_line_in_part(part, ends, &line));
  host::check("the point to project", ES_create_point_in_part(part, at, &point));
  std::vector<Vorn::FEATURE_RECORD*> records;
  for (int type : {int(CPROJ_along_vector), int(CPROJ_along_face_normals)}) {
    int code = 0;
    Vorn::FEATURE_RECORD* record = project(line, topFace, type, &code);
    // Checked before the push, so the list holds only features whose creation answered 0.
    host::check("a projected curve feature onto the block's top face", code);
    records.push_back(record);
  }
  // With the identity matrix this plane coincides with the top face at z = height, so its results
  // can be compared with those of the face.
  const double origin[3] = {0, 0, height}, matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  host::check("the plane of the top face", ES_create_plane(part, origin, matrix, &plane));
  for (auto [input, type] : {std::pair{line, int(CPROJ_along_vector)}, std::pair{line, int(CPROJ_along_face_normals)},
                             std::pair{point, int(CPROJ_along_vector)}}) {
    int code = 0;
    Vorn::FEATURE_RECORD* record = project(input, plane, type, &code);
    host::check("a projected curve feature onto the top face's plane", code);
    records.push_back(record);
  }
  // The temporary strings behind the c_str() calls live until the whole printf statement ends, so
  // passing their pointers is fine.
  std::printf("projected curves of the line %s to %s:\n  onto the block's top face, %s: %s\n  onto the block's top "
              "face, %s: %s\n  onto the top face's plane, %s: %s\n  onto the top face's plane, %s: %s\n  %s %s: %s\n",
              host::vec(ends).c_str(), host::vec(ends + 3).c_str(), kindOf(records[0]).c_str(),
              outputsOf(library, records[0]).c_str(), kindOf(records[1]).c_str(),
              outputsOf(library, records[1]).c_str(), kindOf(records[2]).c_str(),
              outputsOf(library, records[2]).c_str(), kindOf(records[3]).c_str(),
              outputsOf(library, records[3]).c_str(), kindOf(records[4]).c_str(), host::vec(at).c_str(),
              outputsOf(library, records[4]).c_str());
  return records;
}

// All features are deleted first and a single update then follows for the lot. The pointers in
// `records` must not be used afterwards.
void dropCprojFeatures(const std::vector<Vorn::FEATURE_RECORD*>& records) {
  for (Vorn::FEATURE_RECORD* record : records)
    host::check("deleting a projected curve feature", CM_delete_frec(record));
  host::check("the update after deleting the projected curves", UPDATE_do_update());
}

void readCprojFeatures(void* library, const std::vector<OM_object_t*>& objects) {
  std::vector<Vorn::FEATURE_RECORD*> records;
  // The class test guards the unchecked static_cast, and the null test guards the std::string
  // built from the type name.
  for (OM_object_t* o : objects)
    if (OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORD::ThisClassId))
      if (const char* t = FREC_ask_type(static_cast<Vorn::FEATURE_RECORD*>(o)); t && std::string(t) == "CPROJ")
        records.push_back(static_cast<Vorn::FEATURE_RECORD*>(o));
  if (records.empty()) host::fail("the projected curve features of the part read back", 1);
  // Each input moved once, though two features share the line.
  std::vector<tag_t> moved;
  for (Vorn::FEATURE_RECORD* record : records) {
    OM_object_t* parms = FREC_ask_parms(record);
    const tag_t input = OM_ask_tag_elem(parms, host::attribute(OM_ask_object_class(parms), "curves"), 0);
    bool done = false;
    // Without this search a line shared by two features would be shifted twice, 20 mm instead of
    // 10.
    for (tag_t m : moved) done = done || m == input;
    if (done) continue;
    moved.push_back(input);
    if (RM_ask_entity_type(input) == kPointType) {
      double at[3];
      host::check("the projected point read back", ES_ask_coordinates_of_point(input, at));
      at[0] += 10;
      host::check("moving the projected point", ES_edit_point(input, at));
    } else {
      Vorn::CurveRecord c(evcrvu(input));
      double lim[2], ends[6];
      if (!c || evcrvp(c.get(), lim) != 0 || evcrve(c.get(), 0, lim[0], ends) != 0 ||
          evcrve(c.get(), 0, lim[1], ends + 3) != 0)
        host::fail("the projected line read back", 1);
      // Both ends shift alike, so the line keeps its length and direction: (10, 10) to (90, 50)
      // becomes (20, 10) to (100, 50).
      ends[0] += 10;
      ends[3] += 10;
      host::check("moving the projected line", ES_edit_line(input, ends));
    }
  }
  // Taken before the update. Tags are compared, not geometry, so "the same curves" means that the
  // outputs kept their identity even though their positions changed.
  const std::vector<tag_t> before = allOutputs(library, records);
  host::check("the update", UPDATE_do_update());
  const bool same = allOutputs(library, records) == before;
  std::printf("projected curves read: %zu features, their inputs moved 10 mm along x and updated (%s):\n",
              records.size(), same ? "the same curves" : "new curves");
  for (Vorn::FEATURE_RECORD* record : records)
    std::printf("  %s: %s\n", kindOf(record).c_str(), outputsOf(library, record).c_str());
  // Last, because the outputs printed above go with their features.
  dropCprojFeatures(records);
}
