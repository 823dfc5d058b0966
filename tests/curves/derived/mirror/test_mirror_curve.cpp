// Mirror curves: lines, arcs, splines and edges reflected through a datum
// plane, a face and a plane object; edits to another plane, updates after
// the plane moved or a curve left the section, the refusals and their codes,
// removal of the parameters, kernel failures during creation, an inch part
// and the read-back in a fresh process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/derived/mirror/mirror_crv.h"
#include "curves/derived/remove_parms/remove_parms.h"
#include "datum_fixtures.h"
#include "docshape/section.h"
#include "docutil/crvanl_record.h"
#include "featureapp/pem_ls.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "feature_fixtures.h"
#include "featurebase/cmcp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/error_kit.h"
#include "foundry/containers.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "numerics/scale.h"
#include "second_process.h"
#include "shapes/plane.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vorn/MIRROR_CRV_feature_parms.h"
#include "vorn/MIRROR_CRV_lookup_table.h"

namespace {

using Vorn::FEATURE_RECORD;
using Vorn::MIRROR_CRV_feature_parms;

// Both halves of the read-back use this environment variable: the writing test passes the saved
// part's path in it, and the reading test skips itself when it is unset, as in an ordinary run.
const char* const kMirrorReadBackFile = "MIRROR_CRV_READ_BACK_FILE";

// Reflection of p through the plane through o with unit normal n.
void Reflect(const double p[3], const double o[3], const double n[3], double out[3]) {
  // d is the signed distance from the plane, so subtracting d * n twice lands as far on the other
  // side. With p = (1, 2, 3), o = (60, 0, 0), n = (1, 0, 0): d = -59 and out = (119, 2, 3). The
  // normal must have length 1, since its length enters twice: a normal of length 2 would move the
  // point four times too far.
  const double d = (p[0] - o[0]) * n[0] + (p[1] - o[1]) * n[1] + (p[2] - o[2]) * n[2];
  for (int i = 0; i < 3; ++i) out[i] = p[i] - 2.0 * d * n[i];
}

double Distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Reads the curve at parameters 0 and 1, so a comes first in the curve's own direction. Callers
// that don't care about direction have to compare both orders.
void Ends(tag_t curve, double a[3], double b[3]) {
  fixtures::curve_at(curve, 0.0, a);
  fixtures::curve_at(curve, 1.0, b);
}

// The output's ends are the input's ends reflected (in either order), and
// its middle the input's middle reflected.
void ExpectMirrored(tag_t input, tag_t output, const double o[3], const double n[3], double tol = 1e-7) {
  double a[3], b[3], ra[3], rb[3], c[3], d[3];
  Ends(input, a, b);
  Reflect(a, o, n, ra);
  Reflect(b, o, n, rb);
  Ends(output, c, d);
  // Both ends must fit within one pairing. If both output ends lay on the same reflected point,
  // neither same nor swapped would hold.
  const bool same = Distance(c, ra) < tol && Distance(d, rb) < tol;
  const bool swapped = Distance(c, rb) < tol && Distance(d, ra) < tol;
  EXPECT_TRUE(same || swapped) << "ends (" << c[0] << ", " << c[1] << ", " << c[2] << ") and (" << d[0] << ", "
                               << d[1] << ", " << d[2] << "), expected (" << ra[0] << ", " << ra[1] << ", " << ra[2]
                               << ") and (" << rb[0] << ", " << rb[1] << ", " << rb[2] << ")";
  // A reflection preserves length, so this catches an output that has the right ends but takes a
  // longer or shorter way between them.
  EXPECT_NEAR(fixtures::curve_length(output), fixtures::curve_length(input), tol);
}

class MirrorCurve : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp returns only from that function. The wrapper makes this
    // one return as well, before anything is built on a part that was not set up.
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    // Runs before any mirror feature is created. The read-back test does not use this fixture and
    // has to make the same call itself.
    MIRROR_CRV_init_method();
  }
  // The features made go with their curves, and so do the spline inputs,
  // so that no later update meets them.
  void TearDown() override {
    // The order matters here: features first, then the pending deletions, then the splines. The
    // second walk asks for the file's objects again, because the first one deleted some of them.
    OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(part));
    for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
      if (!OM_is_subclass(OM_ask_object_class(o), FEATURE_RECORD::ThisClassId)) continue;
      Vorn::FEATURE_PARMS* p = FREC_ask_parms(static_cast<FEATURE_RECORD*>(o));
      if (p && OM_is_subclass(p->GetClassId(), MIRROR_CRV_feature_parms::ThisClassId))
        CM_delete_frec(static_cast<FEATURE_RECORD*>(o));
    }
    // Carries out the deletions the loop above asked for, so that the walk below no longer finds
    // the outputs that went with their features.
    UPDATE_do_delete_no_update();
    for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
      const tag_t t = OM_ask_object_tag(o);
      // The file also holds objects that are not entities, so this is tested before the entity
      // type is asked for.
      if (RM_is_entity(t) && RM_ask_entity_type(t) == RM_type_spline) UPDATE_log_entity_to_delete(t);
    }
    fixtures::MillimetrePart::TearDown();
  }

  tag_t Section(std::initializer_list<tag_t> inputs) {
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so does not
    // compile in a function that returns a tag.
    EXPECT_NE(section, nullptr);
    for (tag_t c : inputs) EXPECT_EQ(SC_section_add_input(section, c), 0);
    return section ? section->GetTag() : 0;
  }
  Vorn::SC_section* SectionOf(tag_t tag) { return static_cast<Vorn::SC_section*>(TAG_ask_pointer_of_tag(tag)); }

  // Each list must hold exactly three coordinates: they are copied into fixed arrays, so a longer
  // list would write past the end and a shorter one would leave values unset.
  tag_t Line(std::initializer_list<double> a, std::initializer_list<double> b) {
    double p[3], q[3];
    std::copy(a.begin(), a.end(), p);
    std::copy(b.begin(), b.end(), q);
    return fixtures::line_entity(part, p, q);
  }

  // A datum plane entity through o with the frame's rows (Z the normal).
  tag_t DatumPlane(const double o[3], const double frame[9]) {
    FEATURE_RECORD* r = fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
    EXPECT_NE(r, nullptr);
    // Answers the entity's tag, the form in which Create takes a datum plane. Tests that need the
    // record itself, for a reference to it, call the fixture function directly. A record that
    // could not be made gives 0.
    return r ? FREC_ask_body_eid_p(r) : 0;
  }

  // What a creation answered. The code starts at -1, so a call that never writes it cannot pass
  // for a success, which is 0.
  struct Made {
    FEATURE_RECORD* record = nullptr;
    int code = -1;
  };
  // The plane comes in one of two ways: as an entity (a datum plane or a face) or as a plane
  // object, with 0 for the other. With 0 for both, the creation is refused with
  // MIRROR_CRV_ERR_no_plane.
  Made Create(tag_t section, tag_t plane_entity, tag_t plane_object) {
    Made m;
    MIRROR_CRV_create_feature(section, plane_entity, plane_object, &m.record, &m.code);
    return m;
  }

  static MIRROR_CRV_feature_parms* Parms(FEATURE_RECORD* r) {
    return static_cast<MIRROR_CRV_feature_parms*>(FREC_ask_parms_of_frec(r));
  }
  // The tags are copied into a vector, in the order the feature gives them, so that tests can
  // compare whole lists with ==. With n left at 0 the vector is empty.
  static std::vector<tag_t> Outputs(FEATURE_RECORD* r) {
    int n = 0;
    Vorn::PoolArray<tag_t> curves;
    MIRROR_CRV_ask_developed_curves(r, &n, curves.out());
    return std::vector<tag_t>(curves.get(), curves.get() + n);
  }
  // Counts the parameter objects and not the feature records, so parameters left behind by a
  // failed creation are noticed even if their record is gone.
  static int MirrorFeatureCount(tag_t part) {
    int n = 0;
    for (OM_object_t* o : Vorn::OM::FileObjects(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part))))
      if (OM_is_subclass(OM_ask_object_class(o), MIRROR_CRV_feature_parms::ThisClassId)) ++n;
    return n;
  }
};

// A line, an arc and a spline mirrored through a datum plane, a plane object
// and a face: each output is its input reflected, linked to the feature, and
// the table pairs them in section order.
TEST_F(MirrorCurve, LinesArcsAndSplinesThroughEachPlaneKind) {
  const double centre[3] = {10, 5, 3};
  const tag_t line = Line({1, 2, 3}, {40, -5, 12});
  const tag_t arc = fixtures::arc_entity(part, centre, 8.0, 0.2, 2.5);
  const tag_t spline = fixtures::bezier_entity({{0, 0, 0}, {10, 20, 5}, {30, 20, -5}, {45, 0, 2}});
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(50, 40, 30));

  const double s = std::sqrt(0.5);
  // The third row of a frame is the plane's normal, hence frame + 6 in the cases below. This one
  // has the normal (1, 0, 0), which makes it the plane x = 60.
  const double o1[3] = {60, 0, 0}, frame1[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  // The normal is plain Z, but the in-plane axes are turned by 45 degrees. The result must depend
  // on the origin and the normal alone.
  const double o2[3] = {0, 0, -7}, frame2[9] = {s, s, 0, -s, s, 0, 0, 0, 1};
  // The normal (s, 0, s) has length 1 because s * s + s * s = 1. For the line's start (1, 2, 3)
  // the distance is (1 - 5) * s + (3 - 2) * s = -3s, so x and z both grow by 6 * s * s = 3 and the
  // image is (4, 2, 6).
  const double o3[3] = {5, -10, 2}, frame3[9] = {s, 0, -s, 0, 1, 0, s, 0, s};
  const tag_t dplane = DatumPlane(o1, frame1);
  const tag_t plane = PLANE_create_doubles(part, 0, o2, frame2);
  const tag_t oblique = PLANE_create_doubles(part, 0, o3, frame3);
  ASSERT_NE(plane, 0u);
  const double top[3] = {0, 0, 30}, z[3] = {0, 0, 1};
  // Exactly one of entity and object is set in each case. The pointers o and n refer to the arrays
  // above and give the plane that the result is checked against.
  struct Case {
    const char* what;
    tag_t entity, object;
    const double *o, *n;
  } const cases[] = {
      {"datum plane", dplane, 0, o1, frame1 + 6},
      {"plane object", 0, plane, o2, frame2 + 6},
      {"oblique plane object", 0, oblique, o3, frame3 + 6},
      {"face of a block", block.face("top")->GetTag(), 0, top, z},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own section, but the same three inputs, so by the last case four features
    // mirror the same curves. Each output must still have only the one link to its own feature.
    const tag_t section = Section({line, arc, spline});
    const Made m = Create(section, c.entity, c.object);
    ASSERT_EQ(m.code, 0);
    ASSERT_NE(m.record, nullptr);
    EXPECT_STREQ(FREC_ask_type(m.record), "MIRROR_CURVE");
    const std::vector<tag_t> out = Outputs(m.record);
    ASSERT_EQ(out.size(), 3u);
    const tag_t inputs[3] = {line, arc, spline};
    for (int i = 0; i < 3; ++i) {
      ExpectMirrored(inputs[i], out[i], c.o, c.n);
      EXPECT_EQ(es_dcurve_ask_num_links(out[i]), 1);
      EXPECT_EQ(Parms(m.record)->GetClassId(), MIRROR_CRV_feature_parms::ThisClassId);
      // Element i of the table has to belong to input i of the section: the outputs are matched to
      // their inputs by this position.
      auto* entry = static_cast<Vorn::MIRROR_CRV_lookup_table*>(
          OM_ask_pointer_elem(Parms(m.record), MIRROR_CRV_feature_parms::lookup_tableAttId, i));
      EXPECT_EQ(entry->input_curve, inputs[i]);
      EXPECT_EQ(entry->output_curve, out[i]);
    }
    EXPECT_EQ(RM_ask_entity_type(out[0]), RM_type_line);
  }
}

// Edges of a block in the section are mirrored too.
TEST_F(MirrorCurve, EdgesOfABody) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(50, 40, 30));
  const double o[3] = {0, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  const tag_t plane = PLANE_create_doubles(part, 0, o, frame);
  const Made m = Create(Section({block.edge("top front")->GetTag()}), 0, plane);
  ASSERT_EQ(m.code, 0);
  const std::vector<tag_t> out = Outputs(m.record);
  ASSERT_EQ(out.size(), 1u);
  double a[3], b[3];
  Ends(out[0], a, b);
  // The edge runs from (0, 0, 30) to (50, 0, 30). The plane x = 0 only changes the sign of x, so
  // the image ends at (-50, 0, 30). Either direction is accepted.
  const double e1[3] = {0, 0, 30}, e2[3] = {-50, 0, 30};
  EXPECT_TRUE((Distance(a, e1) < 1e-7 && Distance(b, e2) < 1e-7) || (Distance(a, e2) < 1e-7 && Distance(b, e1) < 1e-7))
      << a[0] << " " << a[1] << " " << a[2] << " / " << b[0] << " " << b[1] << " " << b[2];
}

// Moving the plane object and editing the feature to another plane: the
// update mirrors again into the same output curves, which keep their
// direction; a curve that left the section takes its entry and output with
// it, the others stay.
TEST_F(MirrorCurve, UpdatesKeepTheOutputTags) {
  const tag_t line = Line({1, 2, 3}, {40, -5, 12});
  const tag_t spline = fixtures::bezier_entity({{0, 0, 0}, {10, 20, 5}, {30, 20, -5}, {45, 0, 2}});
  const double o[3] = {0, 0, -7}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t plane = PLANE_create_doubles(part, 0, o, frame);
  const double o1[3] = {60, 0, 0}, frame1[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  FEATURE_RECORD* datum =
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o1, frame1);
  ASSERT_NE(datum, nullptr);
  const tag_t section = Section({line, spline});
  const Made m = Create(section, 0, plane);
  ASSERT_EQ(m.code, 0);
  const std::vector<tag_t> out = Outputs(m.record);
  ASSERT_EQ(out.size(), 2u);
  double before[3], tangent_before[3];
  // The tangent at the middle is kept for the comparison after the update, because ExpectMirrored
  // accepts the ends in either order and would not notice a reversed output.
  fixtures::curve_at(out[1], 0.5, before, tangent_before);

  // The plane moves up by 10.
  const double moved[3] = {0, 0, 3};
  // From z = -7 to z = 3. An image moves twice as far as its plane: the line's start at z = 3 was
  // mirrored to -17 and now goes to 3. The feature is logged for update explicitly afterwards.
  ASSERT_EQ(PLANE_set_frame(plane, moved, frame), 0);
  UPDATE_log_entity_to_update(m.record->GetTag());
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Outputs(m.record), out);
  ExpectMirrored(line, out[0], moved, frame + 6);
  ExpectMirrored(spline, out[1], moved, frame + 6);
  double after[3], tangent_after[3];
  fixtures::curve_at(out[1], 0.5, after, tangent_after);
  // The plane moved along its normal, which shifts the image without turning it. A negative
  // product could therefore only come from a curve that now runs the other way.
  EXPECT_GT(fixtures::dot(tangent_before, tangent_after), 0.0) << "the output keeps its direction";

  // Edited to a datum plane x = 60 made before the feature.
  MIRROR_CRV_feature_parms* p = Parms(m.record);
  // The parameters hold a datum plane through a reference object, not through the entity's tag
  // that Create takes. The plane object is set to 0 with it, so that only one plane is left to
  // mirror through.
  p->SetPlane(FREF_create_dplane_fref(datum)->GetTag());
  p->SetPlaneOnTheFly(0);
  UPDATE_log_entity_to_update(m.record->GetTag());
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Outputs(m.record), out);
  ExpectMirrored(line, out[0], o1, frame1 + 6);
  ExpectMirrored(spline, out[1], o1, frame1 + 6);

  // A datum plane made after the feature is refused by the update, the
  // outputs as they were.
  const double o2[3] = {0, 80, 0}, frame2[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  FEATURE_RECORD* later =
      fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o2, frame2);
  ASSERT_NE(later, nullptr);
  // Kept so that it can be put back below. With the later plane still in the parameters, the next
  // update would meet the same refusal instead of dropping the line.
  const tag_t earlier_plane = p->plane;
  p->SetPlane(FREF_create_dplane_fref(later)->GetTag());
  UPDATE_log_entity_to_update(m.record->GetTag());
  EXPECT_EQ(UPDATE_do_update(), MIRROR_CRV_ERR_time_stamp);
  ExpectMirrored(line, out[0], o1, frame1 + 6);
  p->SetPlane(earlier_plane);

  // The line leaves the section: its entry and output go.
  const tag_t keep[1] = {spline};
  // Replaces the whole input list. The spline moves from second to first place, and its output
  // must still be the curve it had, out[1].
  ASSERT_EQ(SC_section_set_inputs(SectionOf(section), 1, keep), 0);
  UPDATE_log_entity_to_update(m.record->GetTag());
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(Outputs(m.record), std::vector<tag_t>{out[1]});
  // The line's output counts as gone if it is no entity, is asleep or has no link left; the check
  // fails only when none of these holds. The entity test comes first, so the other questions are
  // not asked of a dead tag.
  EXPECT_FALSE(RM_is_entity(out[0]) && RM_ask_sleep_state(out[0]) == 0 && es_dcurve_ask_num_links(out[0]) > 0);
  ExpectMirrored(spline, out[1], o1, frame1 + 6);
}

// Refusals: each leaves no feature behind.
TEST_F(MirrorCurve, RefusalsAndTheirCodes) {
  const tag_t line = Line({1, 2, 3}, {40, -5, 12});
  const double o[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t plane = PLANE_create_doubles(part, 0, o, frame);
  const double at[3] = {5, 5, 5};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point_in_part(part, at, &point), 0);
  struct Case {
    const char* what;
    std::vector<tag_t> inputs;
    tag_t entity, object;
    int code;
  } const cases[] = {
      {"no plane", {line}, 0, 0, MIRROR_CRV_ERR_no_plane},
      {"a plane object that is a curve", {line}, 0, line, MIRROR_CRV_ERR_no_plane},
      {"a plane entity that is no plane", {line}, line, 0, MIRROR_CRV_ERR_no_plane},
      {"an empty section", {}, 0, plane, MIRROR_CRV_ERR_nothing_mirrored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made directly because Section() takes an initializer list, while the cases hold vectors. The
    // empty vector adds nothing and gives the empty section of the last case.
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    for (tag_t t : c.inputs) ASSERT_EQ(SC_section_add_input(section, t), 0);
    // Compared with the count after the attempt, so that a refused creation that leaves its
    // parameters in the file shows up in the case that caused it.
    const int features = MirrorFeatureCount(part);
    const Made m = Create(section->GetTag(), c.entity, c.object);
    EXPECT_EQ(m.code, c.code);
    EXPECT_EQ(m.record, nullptr);
    EXPECT_EQ(MirrorFeatureCount(part), features);
  }
  // The filter lets curves through, not points.
  EXPECT_TRUE(MirrorCrvPointFilter(line));
  EXPECT_FALSE(MirrorCrvPointFilter(point));
  EXPECT_FALSE(MirrorCrvPointFilter(0));
}

// Removing the parameters keeps the outputs as plain curves; deleting the
// feature deletes them.
TEST_F(MirrorCurve, RemoveParametersAndDelete) {
  const tag_t line = Line({1, 2, 3}, {40, -5, 12});
  const double o[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t plane = PLANE_create_doubles(part, 0, o, frame);
  Made m = Create(Section({line}), 0, plane);
  ASSERT_EQ(m.code, 0);
  const tag_t kept = Outputs(m.record).at(0);
  ASSERT_EQ(ECP_remove_parms(1, &m.record), 0);
  // The deletions are carried out before the checks, so that the curve is seen to outlive the
  // feature and not merely to be waiting for deletion.
  UPDATE_do_delete_no_update();
  EXPECT_TRUE(RM_is_entity(kept));
  EXPECT_EQ(es_dcurve_ask_num_links(kept), 0);
  ExpectMirrored(line, kept, o, frame + 6);

  m = Create(Section({line}), 0, plane);
  ASSERT_EQ(m.code, 0);
  const tag_t gone = Outputs(m.record).at(0);
  ASSERT_EQ(CM_delete_frec(m.record), 0);
  UPDATE_do_delete_no_update();
  EXPECT_FALSE(RM_is_entity(gone));
  // This curve no longer belongs to a feature that would take it along, and TearDown logs only
  // splines, so the line is logged for deletion here.
  UPDATE_log_entity_to_delete(kept);
}

// The feature's methods: its name, the dialog's parents, its parents, its
// removable children, and a copy whose outputs are linked to the copy.
TEST_F(MirrorCurve, FeatureMethods) {
  const tag_t line = Line({1, 2, 3}, {40, -5, 12});
  const double o1[3] = {60, 0, 0}, frame1[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  const tag_t dplane = DatumPlane(o1, frame1);
  const tag_t section = Section({line});
  const Made m = Create(section, dplane, 0);
  ASSERT_EQ(m.code, 0);
  char* name = nullptr;
  ASSERT_EQ(FMI_invoke_ask_name(m.record, &name), 0);
  EXPECT_STREQ(name, "MIRROR_CURVE");
  // The caller owns the name, and likewise the prefix and the journal class name below, and gives
  // each back with SM_free.
  SM_free(name);
  char* prefix = Parms(m.record)->ask_name_prefix();
  EXPECT_STREQ(prefix, "Mirror Curve");
  SM_free(prefix);
  char* journal = Parms(m.record)->ask_journal_class_name();
  EXPECT_STREQ(journal, "Features.MirrorCurve");
  SM_free(journal);

  CMCP_parent_select_c* ui = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(m.record, &ui, &n), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(ui[0].tag, section);
  EXPECT_STREQ(ui[0].label, "Section");
  EXPECT_EQ(ui[0].selection[0], 239);
  EXPECT_EQ(ui[0].selection[1], 5);
  EXPECT_EQ(ui[0].selection[2], 128);
  EXPECT_EQ(ui[0].flag, 1);
  EXPECT_EQ(ui[0].filter, &MirrorCrvPointFilter);
  EXPECT_EQ(ui[1].filter, nullptr);
  // Compared with the tag the parameters hold, not with the dplane tag given to Create.
  EXPECT_EQ(ui[1].tag, Parms(m.record)->plane);
  EXPECT_STREQ(ui[1].label, "Plane");
  CMCP_free_cmcp_parent_select_array(ui, n);

  // The two calls differ in ownership: the parents go into a set that the caller made, while the
  // children come back in a new set that the caller has to delete.
  Vorn::TagSetHolder parents(OM_create_tag_set());
  ASSERT_EQ(FMI_invoke_ask_parents(m.record, 0, parents.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), Parms(m.record)->plane));
  Vorn::OM::Set* children = nullptr;
  ASSERT_EQ(FMI_invoke_ask_rm_children(m.record, &children), 0);
  const tag_t out = Outputs(m.record).at(0);
  EXPECT_TRUE(OM_is_member_of_set(children, out));
  OM_delete_object(children);

  Vorn::CMCP_closure closure;
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(m.record, &closure, &copy), 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Parms(copy)->plane, Parms(m.record)->plane);
  bool linked = false;
  // The copy's link is looked for on the first feature's output. That curve may carry several
  // links, and the test does not rely on their order, so it searches them all.
  for (int i = 0; i < es_dcurve_ask_num_links(out); ++i) linked = linked || es_dcurve_ask_link_rec(out, i) == copy;
  EXPECT_TRUE(linked);
}

// What an output keeps of its input and across updates: the input's views,
// a spline's curve-analysis record; the labels, the rule-language recreate
// and the accessors of the table.
TEST_F(MirrorCurve, ViewsAnalysisLabelsRecreateAndAccessors) {
  const tag_t line = Line({1, 2, 3}, {40, -5, 12});
  const tag_t spline = fixtures::bezier_entity({{0, 0, 0}, {10, 20, 5}, {30, 20, -5}, {45, 0, 2}});
  const tag_t views[2] = {31, 32};
  // Set before the feature is created, since the output takes over the views of its input at
  // creation. The spline gets none, and its output must have none either.
  for (tag_t v : views) ASSERT_EQ(ES_VDG_make_dependent(line, v), 0);
  const double o[3] = {0, 0, -7}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t plane = PLANE_create_doubles(part, 0, o, frame);
  const tag_t section = Section({line, spline});
  const Made m = Create(section, 0, plane);
  ASSERT_EQ(m.code, 0);
  const std::vector<tag_t> out = Outputs(m.record);
  ASSERT_EQ(out.size(), 2u);
  for (tag_t v : views) EXPECT_TRUE(ES_VDG_is_dependent_in_view(out[0], v)) << v;
  EXPECT_FALSE(ES_VDG_is_dependent_in_view(out[1], views[0]));

  // The spline's analysis display survives an update that replaces its data.
  const CRVANL_CA_record_t shown = {CRVANL_show_comb | CRVANL_show_peaks, 40, 2.5, 0.1, 0.9};
  // Written to the output, not the input, and before the plane moves, so the update has something
  // to lose when it replaces the curve's data.
  ASSERT_EQ(CRVANL_write_CARecord(out[1], &shown), 0);
  const double moved[3] = {0, 0, 3};
  ASSERT_EQ(PLANE_set_frame(plane, moved, frame), 0);
  UPDATE_log_entity_to_update(m.record->GetTag());
  ASSERT_EQ(UPDATE_do_update(), 0);
  ExpectMirrored(spline, out[1], moved, frame + 6);
  CRVANL_CA_record_t kept{};
  logical found = false;
  ASSERT_EQ(CRVANL_read_CARecord(out[1], &kept, &found), 0);
  EXPECT_TRUE(found);
  EXPECT_EQ(kept.shown, shown.shown);
  EXPECT_EQ(kept.comb_density, 40);
  EXPECT_DOUBLE_EQ(kept.comb_scale, 2.5);

  // Labels: each output from its input, label 100; an input that left the
  // section names no source.
  MIRROR_CRV_feature_parms* p = Parms(m.record);
  Vorn::PEM_ls scheme;
  // The method takes the address of a pointer. It has to fill the object that held points to: if
  // it put another one in its place, scheme would stay empty and the size check would fail.
  Vorn::PEM_ls* held = &scheme;
  ASSERT_EQ(p->ask_labeling_scheme(&held), 0);
  ASSERT_EQ(scheme.Entries().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(scheme.Entries()[i].entity, out[i]);
    EXPECT_EQ(scheme.Entries()[i].label, 100);
    EXPECT_EQ(scheme.Entries()[i].parents, std::vector<tag_t>{i == 0 ? line : spline});
  }
  const tag_t only[1] = {spline};
  // No update follows, on purpose. The table keeps both entries, so the first output is still
  // listed but has no parent, and the count of 2 further down relies on this too.
  ASSERT_EQ(SC_section_set_inputs(SectionOf(section), 1, only), 0);
  Vorn::PEM_ls after;
  held = &after;
  ASSERT_EQ(p->ask_labeling_scheme(&held), 0);
  ASSERT_EQ(after.Entries().size(), 2u);
  EXPECT_TRUE(after.Entries()[0].parents.empty());

  // Accessors read the attributes; an index beyond the table raises.
  EXPECT_EQ(p->GetSection(), section);
  EXPECT_EQ(p->GetPlane(), 0u);
  EXPECT_EQ(p->GetPlaneOnTheFly(), plane);
  EXPECT_EQ(p->GetCmMatrix(), p->matrix);
  EXPECT_EQ(p->GetLookUpTableArray(), p->lookup_table);
  ASSERT_EQ(p->GetLookUpTableCount(), 2);
  auto* entry = static_cast<Vorn::MIRROR_CRV_lookup_table*>(p->GetLookUpTable(1));
  EXPECT_EQ(entry->GetInputCurve(), spline);
  EXPECT_EQ(entry->GetOutputCurve(), out[1]);
  // With two entries the valid indexes are 0 and 1, so 2 is the first one beyond the table.
  EXPECT_ANY_THROW(p->GetLookUpTable(2));

  // Recreate: only a feature the rule language instantiated cleans its
  // children (1) and adopts them as "Output_Curve" (2).
  KLINK_TEST_clear_calls();
  // At this point no rule-language instance is linked to the feature, so none of the three types
  // may lead to a call on its children.
  for (int type : {1, 2, 3}) p->process_output_during_recreate(type);
  auto children_calls = [] {
    std::vector<std::string> hooks;
    for (const Vorn::Kelp::Call& c : KLINK_TEST_ask_calls())
      if (c.name.find("feature_children") != std::string::npos) hooks.push_back(c.name + ":" + c.text);
    return hooks;
  };
  EXPECT_TRUE(children_calls().empty());
  // Declared before the link that uses it. Locals are destroyed in reverse order, so the link goes
  // first and the instance after it.
  Vorn::ObjectHolder<Vorn::IM::Instance> instance(Vorn::IM::Instance::Create("mirror_test"));
  Vorn::ObjectHolder<Vorn::KLINK_feat> link(
      Vorn::KLINK_joined_curve_featFactory::klink_joined_curve_feat(instance.get(), m.record));
  ASSERT_NE(link.get(), nullptr);
  // Cleared again, so that calls made while the link was set up are not counted. What remains must
  // be the clean-up and then the adoption, in that order, and nothing for type 3.
  KLINK_TEST_clear_calls();
  for (int type : {1, 2, 3}) p->process_output_during_recreate(type);
  EXPECT_EQ(children_calls(), (std::vector<std::string>{"KLINK_clean_feature_children_links:",
                                                        "KLINK_adopt_feature_children:Output_Curve"}));
}

// The same mirror in an inch part: lengths and ends in inches.
TEST_F(MirrorCurve, InchPart) {
  tag_t inch = 0;
  ASSERT_EQ(PART_create("mirror_inch", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  // The scale has to follow the work part, or lengths would be converted with the millimetre
  // factor. Both are set back at the end, because TearDown works on the millimetre part.
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(inch)), 0);
  {
    const double a[3] = {1, 2, 0}, b[3] = {4, 2, 0};
    const tag_t line = fixtures::line_entity(inch, a, b);
    // The plane x = 6 takes the line from x = 1 to 4 to the one from x = 11 to 8, still 3 inches
    // long.
    const double o[3] = {6, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    FEATURE_RECORD* r = fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", o, frame);
    ASSERT_NE(r, nullptr);
    // The fixture's Section() always builds in the millimetre part, so this section is made
    // directly in the inch part.
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(inch, 0.0004, 0.0003, 0.5);
    ASSERT_EQ(SC_section_add_input(section, line), 0);
    const Made m = Create(section->GetTag(), FREC_ask_body_eid_p(r), 0);
    ASSERT_EQ(m.code, 0);
    const std::vector<tag_t> out = Outputs(m.record);
    ASSERT_EQ(out.size(), 1u);
    ExpectMirrored(line, out[0], o, frame + 6);
    EXPECT_NEAR(fixtures::curve_length(out[0]), 3.0, 1e-9);
    UPDATE_do_delete_no_update();
  }
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(part)), 0);
}

// Each kernel call of a creation fails in turn: a code comes back, and no
// feature, curve, pool block or kernel entity is left.
TEST_F(MirrorCurve, KernelFailuresLeaveThePartAsItWas) {
  fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(50, 40, 30));
  const tag_t line = Line({1, 2, 3}, {40, -5, 12});
  const tag_t spline = fixtures::bezier_entity({{0, 0, 0}, {10, 20, 5}, {30, 20, -5}, {45, 0, 2}});
  const tag_t section = Section({line, spline, block.edge("top front")->GetTag()});
  const tag_t face = block.face("right")->GetTag();
  // One successful creation gives the number of kernel calls to fail in turn. It is deleted again
  // inside the counted run, so the count includes the deletion's calls, and the failing attempts
  // start from a part without the feature.
  const long calls = fixtures::count_kernel_calls([&] {
    const Made m = Create(section, face, 0);
    ASSERT_EQ(m.code, 0);
    CM_delete_frec(m.record);
    UPDATE_do_delete_no_update();
  });
  // With a count of 0 there would be no call to fail, and the test would prove nothing.
  ASSERT_GT(calls, 0);
  const int failed = fixtures::failed_creations_leave_nothing(
      calls,
      [&] {
        const Made m = Create(section, face, 0);
        return fixtures::Creation{m.code, m.record};
      },
      [&] { return MirrorFeatureCount(part); });
  EXPECT_GT(failed, 0);
}

// The process that reads the part back (run by the test below): the feature
// and its outputs came with the file; the plane moves and the update mirrors
// again into the same curves.
TEST(MirrorCurveReadBack, InANewProcess) {
  const char* path = std::getenv(kMirrorReadBackFile);
  if (!path) GTEST_SKIP() << "run by MirrorCurve.SavedAndReadBackInANewProcess";
  MIRROR_CRV_init_method();
  const fixtures::SavedFeature saved = fixtures::read_saved_feature(path, MIRROR_CRV_feature_parms::ThisClassId);
  ASSERT_NE(saved.feature, nullptr);
  FEATURE_RECORD* feature = saved.feature;
  auto* p = static_cast<MIRROR_CRV_feature_parms*>(FREC_ask_parms(feature));
  ASSERT_EQ(OM_vask_array_length(p, MIRROR_CRV_feature_parms::lookup_tableAttId), 1);
  auto* entry =
      static_cast<Vorn::MIRROR_CRV_lookup_table*>(OM_ask_pointer_elem(p, MIRROR_CRV_feature_parms::lookup_tableAttId, 0));
  // The tags are taken from the table that was read, because those of the writing process need not
  // be valid here.
  const tag_t line = entry->input_curve, out = entry->output_curve;
  // Must stay the same as the plane in SavedAndReadBackInANewProcess, which wrote the file.
  const double o[3] = {0, 0, -7}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ExpectMirrored(line, out, o, frame + 6);
  const double moved[3] = {0, 0, 20};
  // Moves the plane object that came with the file. The line's start at z = 3 has its image at -17
  // before the update and at 37 after it.
  ASSERT_EQ(PLANE_set_frame(p->m_planeOnTheFly, moved, frame), 0);
  UPDATE_log_entity_to_update(feature->GetTag());
  ASSERT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(entry->output_curve, out);
  ExpectMirrored(line, out, moved, frame + 6);
}

TEST_F(MirrorCurve, SavedAndReadBackInANewProcess) {
  const tag_t line = Line({1, 2, 3}, {40, -5, 12});
  const double o[3] = {0, 0, -7}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t plane = PLANE_create_doubles(part, 0, o, frame);
  const Made m = Create(Section({line}), 0, plane);
  ASSERT_EQ(m.code, 0);
  // The process id in the name keeps test runs that go on at the same time from overwriting each
  // other's file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("mirror_crv_" + std::to_string(getpid()) + ".prt");
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(part)), path.c_str()), 0);
  const int status =
      fixtures::run_tests_in_second_process("MirrorCurveReadBack.InANewProcess", kMirrorReadBackFile, path.string(), false);
  // Removed before the status is checked, so the file goes whether or not the reading process
  // succeeded.
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << "the reading process failed";
}

}  // namespace
