// Listing of a constraint record and the texts of kinds and classes.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datums/datum_constr_solver.h"
#include "datums/solver_fixture.h"
#include "foundry/errors.h"

namespace {

using solver_tests::LogSince;

// The listing goes to the error log, so the log count is taken before the dump and LogSince reads
// back what was written after it.
TEST(ConstraintListing, FreshRecordAndTexts) {
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  const int first = ERROR_ask_log_count();
  CONSTR_MNGMT_dump_data(&data, "fresh");
  const std::string text = LogSince(first);
  EXPECT_NE(text.find("num_geom=0; num_csts=0; flip=0; mode=0; wb_version=0; algo_version=0;"), std::string::npos);
  EXPECT_NE(text.find("method_type=0; status=-1, within_modeling=1"), std::string::npos);
  // The slots are listed under "cst#", and a fresh record, with num_csts at 0, lists none.
  EXPECT_EQ(text.find("cst#"), std::string::npos);
  EXPECT_NE(text.find("root_point: {0.000000, 0.000000, 0.000000)"), std::string::npos);

  struct Case {
    int value;
    const char* kind;
  };
  // Values on both sides of the known kinds, -2 and 9, give a text rather than a null pointer.
  for (const Case& c : {Case{9, "UNDEFINED"}, Case{-2, "UNDEFINED"}, Case{0, "COINCIDENT"}, Case{7, "FRENET"}})
    EXPECT_STREQ(CONSTR_MNGMT__ask_cst_type_str(c.value), c.kind);
  // Being a power of two is not enough for a class to have a name: 1024 has one, 128 has none.
  EXPECT_STREQ(CONSTR_MNGMT__ask_geom_type_str(128), "UNDEFINED");
  EXPECT_STREQ(CONSTR_MNGMT__ask_geom_type_str(1024), "SC_section");
  EXPECT_STREQ(CONSTR_MNGMT__ask_geom_type_str(3), "UNDEFINED");
}

TEST(ConstraintListing, CollinearAndCoplanarTests) {
  // q equals p0, so the vector between them is zero and has no direction; this degenerate case
  // counts as collinear.
  const double p0[3] = {1, 2, 3}, p1[3] = {4, 0, 0}, q[3] = {1, 2, 3};
  EXPECT_TRUE(CONSTR_MNGMT_points_collinear(1e-7, p0, p1, q, false, ""));
  // Not const and not of unit length, because the call below scales it in place, from 5 to 1.
  double n[3] = {0, 0, 5};
  const int first = ERROR_ask_log_count();
  EXPECT_TRUE(CONSTR_MNGMT_point_on_plane(1e-7, p0, n, q, true, "same"));
  EXPECT_NE(LogSince(first).find("same = COPLANAR [NOTE: dot_prod(0.000000e+00)"), std::string::npos);
  // One unit from p0 along the normal, far beyond the tolerance of 1e-7.
  const double off[3] = {1, 2, 4};
  EXPECT_FALSE(CONSTR_MNGMT_point_on_plane(1e-7, p0, n, off, false, ""));
  EXPECT_DOUBLE_EQ(n[2], 1.0);  // the normal is unitised in place
}

// Every field of a used record goes back to its fresh value; a copy is reset
// on its own (the record holds no pointer into its source).
TEST(ConstraintListing, ResetClearsEveryField) {
  CONSTR_MNGMT_data_t used;
  // A non-zero fill makes a field that the reset misses show up; after a zero fill, fields whose
  // fresh value is 0 would pass untouched.
  std::memset(&used, 0x5a, sizeof used);
  // The byte 0x5a is no valid bool, so the flags get real values before the record is copied and
  // read.
  used.flip = used.within_modeling = used.kept_existing_frame = used.solve_dumb_point = true;
  used.offset_data.offset_allowed = used.offset_data.offset_reversed = true;
  // The fill leaves no terminating zero, so the strings must be written before they can be
  // compared as text.
  std::strcpy(used.offset_data.offset_str, "12.5");
  for (CONSTR_MNGMT_cst_data_t& slot : used.cst_data) std::strcpy(slot.cst_str, "7.5");
  used.num_geom = 2;
  used.cst_data[1].cst_value = 7.5;
  CONSTR_MNGMT_data_t r = used;
  EXPECT_EQ(CONSTR_MNGMT_init_data(&r), 0);
  EXPECT_EQ(used.num_geom, 2);
  EXPECT_EQ(used.cst_data[1].cst_value, 7.5);
  EXPECT_STREQ(used.cst_data[1].cst_str, "7.5");

  EXPECT_EQ(r.num_geom, 0);
  EXPECT_EQ(r.num_csts, 0);
  // The bound is the full slot count: num_geom is 0 by now and would end the loop at once.
  for (int i = 0; i < CONSTR_MNGMT_MAX_SLOTS; ++i) {
    SCOPED_TRACE(i);
    const CONSTR_MNGMT_cst_data_t& c = r.cst_data[i];
    EXPECT_EQ(c.geom_tag, 0u);
    EXPECT_EQ(c.geom_type, 0);
    // Zero would not do as the empty value here, since kind 0 is COINCIDENT.
    EXPECT_EQ(c.cst_type, -1);
    EXPECT_EQ(c.cst_attribute, 0);
    EXPECT_EQ(c.frenet_parm_type, 0);
    EXPECT_EQ(c.cst_value, 0.0);
    EXPECT_STREQ(c.cst_str, "0.0");
    EXPECT_EQ(c.exp_tag, 0u);
    EXPECT_EQ(c.attr2, 0);
    EXPECT_EQ(c.frenet_subtype, 0);
    EXPECT_EQ(c.face_tag, 0u);
  }
  EXPECT_FALSE(r.flip);
  EXPECT_TRUE(r.within_modeling);
  EXPECT_EQ(r.resized_distance_at_start, 0.0);
  EXPECT_EQ(r.resized_distance_at_end, 0.0);
  for (const double* v : {r.old_origin, r.old_normal, r.old_axis_start, r.old_axis_end, r.root_point, r.direction,
                          r.axis_start, r.axis_end})
    for (int k = 0; k < 3; ++k) EXPECT_EQ(v[k], 0.0);
  // Indices 0, 4 and 8 are the diagonal of a 3 by 3 matrix, so both matrices must be the identity.
  for (const double* m : {r.old_matrix, r.root_matrix})
    for (int k = 0; k < 9; ++k) EXPECT_EQ(m[k], k % 4 == 0 ? 1.0 : 0.0) << k;
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.wb_version, 0);
  EXPECT_EQ(r.algo_version, 0);
  EXPECT_EQ(r.method_type, 0);
  EXPECT_EQ(r.status, -1);
  EXPECT_FALSE(r.kept_existing_frame);
  EXPECT_FALSE(r.solve_dumb_point);
  EXPECT_FALSE(r.offset_data.offset_allowed);
  EXPECT_EQ(r.offset_data.offset_exp, 0u);
  EXPECT_EQ(r.offset_data.offset_value, 0.0);
  // The offset text is fresh when empty, unlike the slot texts, which go back to "0.0".
  EXPECT_STREQ(r.offset_data.offset_str, "");
  EXPECT_FALSE(r.offset_data.offset_reversed);
}

}  // namespace
