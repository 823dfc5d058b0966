#pragma once
// A millimetre part for the bridge tests with curve, point and face
// entities; the curves are logged for deletion when made, unless the test
// keeps them past an update.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "curve_sample_fixtures.h"
#include "datum_fixtures.h"
#include "docutil/shortest_path_curves.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "reckon/curve.h"
#include "curves/derived/bridge/bridge_curve.h"
#include "featurebase/feature_record.h"
#include "fixtures/second_process.h"
#include "foundry/file.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "vorn/BRIDGECRV_feature_parms.h"

namespace bridge_tests {

using sampletest::Point3;

// A construction record, initialised and cleaned.
struct Record {
  BRDGCRV_s rec;
  Record() { BRDGCRV_init_brdg_data(&rec); }
  ~Record() { BRDGCRV_clean_brdg(&rec); }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  BRDGCRV_s* operator->() { return &rec; }
  BRDGCRV_s* get() { return &rec; }
};

// The bridge parameters of a feature record.
inline Vorn::BRIDGECRV_feature_parms* parms(Vorn::FEATURE_RECORD* f) {
  return static_cast<Vorn::BRIDGECRV_feature_parms*>(static_cast<Vorn::OM::Object*>(FREC_ask_parms(f)));
}

// Saves the part to a temporary file (its name from stem) and runs the tests
// filter names in a fresh process, the file's path in the environment
// variable setting; removes the file after. The reading process keeps the
// part it read until it exits (a read part is never closed), so its leak
// check is off. The process's exit status, 0 when its tests passed.
inline int read_back_in_second_process(tag_t part, const std::string& stem, const std::string& filter,
                                       const std::string& setting) {
  const std::string path = testing::TempDir() + stem + std::to_string(getpid()) + ".prt";
  const int written = OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str());
  EXPECT_EQ(written, 0) << path;
  if (written != 0) return -1;
  const int status = fixtures::run_tests_in_second_process(filter, setting, path, false);
  std::remove(path.c_str());
  return status;
}

// What a second process reads back from a saved part file: the part, made
// the work part in its units, and its bridge curve feature.
struct BridgeReadBack {
  tag_t part = 0;
  Vorn::FEATURE_RECORD* bridge = nullptr;
};

// Reads the part file at path with the bridge class registered; fails the
// test when the file holds no part or no bridge curve feature.
inline void read_back_bridge_part(const char* path, BridgeReadBack* out) {
  KI_install_error_handler();
  BRDGCRV_init_method();
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path, &file), 0);
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (OM_is_subclass(OM_ask_object_class(o), OM_ask_class_id_of_name("Vorn::PART_part")))
      out->part = OM_ask_object_tag(o);
    if (!OM_is_subclass(OM_ask_object_class(o), Vorn::FEATURE_RECORD::ThisClassId)) continue;
    const char* type = FREC_ask_type(static_cast<Vorn::FEATURE_RECORD*>(o));
    if (type && std::string(type) == "BRIDGE_CURVE") out->bridge = static_cast<Vorn::FEATURE_RECORD*>(o);
  }
  ASSERT_NE(out->part, 0u);
  ASSERT_NE(out->bridge, nullptr);
  ASSERT_EQ(CONTEXT_set_work_part(out->part), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(out->part)), 0);
}

class BridgePart : public fixtures::MillimetrePart {
 protected:
  // A curve entity of the record (taken over); logged for deletion unless
  // keep is set.
  tag_t Curve(OZ_CURVE_struct_s* record, bool keep = false) {
    const Vorn::CurveRecord c(record);
    tag_t t = 0;
    int error = 0;
    kcrvev(c.get(), &t, &error);
    EXPECT_EQ(error, 0);
    if (!keep) UPDATE_log_entity_to_delete(t);
    return t;
  }
  tag_t Line(const Point3& a, const Point3& b) { return Curve(sampletest::line_curve(a, b)); }
  tag_t Arc(double radius, double a0, double a1) { return Curve(sampletest::arc_curve(radius, a0, a1)); }
  tag_t Point(double x, double y, double z) {
    const double p[3] = {x, y, z};
    tag_t t = 0;
    EXPECT_EQ(ES_create_point(p, &t), 0);
    return t;
  }
  tag_t FaceEntity(int kernel_face) {
    tag_t e = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel_face), 2, &e), 0);
    return e;
  }
};

// A part for bridge curve features: the features a test makes are deleted at
// tear-down before the lines it kept past its updates (an update before
// would delete inputs still in use).
class BridgeFeaturePart : public BridgePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    BRDGCRV_init_method();
  }
  void TearDown() override {
    for (Vorn::FEATURE_RECORD* f : made) CM_delete_frec(f);
    for (tag_t t : kept) UPDATE_log_entity_to_delete(t);
    UPDATE_do_update();
    fixtures::MillimetrePart::TearDown();
  }
  // A line that outlives the updates of the test.
  tag_t KeptLine(const Point3& a, const Point3& b) {
    kept.push_back(Curve(sampletest::line_curve(a, b), true));
    return kept.back();
  }
  // Creates the feature of the record, kept for deletion at tear-down.
  int Create(Record& b) {
    const int code = BRDGCRV_create_frec(b.get());
    if (b->frec) made.push_back(b->frec);
    return code;
  }

  std::vector<Vorn::FEATURE_RECORD*> made;
  std::vector<tag_t> kept;
};

}  // namespace bridge_tests
