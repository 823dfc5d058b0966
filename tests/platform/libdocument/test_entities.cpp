// Entity records, entity services and smart objects.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/shortest_path_services.h"
#include "document/so.h"
#include "document/update.h"
#include "foundry/file.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "ledger/undo.h"
#include "vxengine/vx.h"

using namespace Vorn;
using doctest::DocTest;

namespace {

const double kOrigin[3] = {1, 2, 3};
// The identity matrix, used where the orientation does not matter to the test.
const double kFrame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

TEST_F(DocTest, EntityTypesOfTheServices) {
  tag_t point = 0, line = 0, plane = 0, csys = 0, face = 0, edge = 0, dplane = 0, daxis = 0;
  const double ends[6] = {0, 0, 0, 1, 1, 1};
  ASSERT_EQ(ES_create_point(kOrigin, &point), 0);
  ASSERT_EQ(ES_create_line_in_part(part, ends, &line), 0);
  ASSERT_EQ(ES_create_plane(part, kOrigin, kFrame, &plane), 0);
  ASSERT_EQ(ES_create_csys(part, kOrigin, kFrame, &csys), 0);
  // The 77 is stored as a number and comes back unchanged from ES_solid_ask_kernvex_tag below.
  // This test makes no kernel body for it.
  ASSERT_EQ(ES_create_solid_entity(part, 77, RM_solid_face, &face), 0);
  ASSERT_EQ(ES_create_solid_entity(part, 78, RM_solid_edge, &edge), 0);
  ASSERT_EQ(RM_create_entity(RM_type_datum_plane, 0, &dplane), 0);
  ASSERT_EQ(RM_create_entity(RM_type_datum_axis, 0, &daxis), 0);
  struct Case {
    tag_t tag;
    int type, subtype;
  } cases[] = {{point, 2, 0}, {line, 3, 0},  {plane, 46, 0},  {csys, 45, 0},
               {face, 70, 2}, {edge, 70, 3}, {dplane, 197, 0}, {daxis, 196, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(RM_ask_entity_type(c.tag), c.type);
    // Starting from -1 matters because most expected subtypes are 0, and an output left unwritten
    // would otherwise pass.
    int t = -1, s = -1;
    ASSERT_EQ(RM_ask_entity_type_and_subtype(c.tag, &t, &s), 0);
    EXPECT_EQ(t, c.type);
    EXPECT_EQ(s, c.subtype);
    EXPECT_TRUE(RM_is_entity(c.tag));
    EXPECT_TRUE(RM_ask_alive_state(c.tag));
    EXPECT_EQ(PART_ask_part_of_object(c.tag), part);
  }
  EXPECT_EQ(ES_solid_ask_kernvex_tag(face), 77u);
  EXPECT_TRUE(ES_solid_is_a_face(face));
  EXPECT_TRUE(RM_is_entity_an_edge(edge));
  // An entity that is not a solid answers 0 here and not an error code.
  EXPECT_EQ(ES_solid_ask_kernvex_tag(point), 0u);
  // The markers show that a refused query leaves its outputs alone. The single-value query on the
  // next lines reports the same refusal as -1.
  int t = 5, s = 6;
  EXPECT_EQ(RM_ask_entity_type_and_subtype(0, &t, &s), RM_ERR_not_entity);
  EXPECT_EQ(t, 5);
  EXPECT_EQ(RM_ask_entity_type(0), -1);

  // Cycling by type follows creation order and ends with 0.
  tag_t second = 0;
  ASSERT_EQ(ES_create_point(kOrigin, &second), 0);
  // A tag of 0 starts the cycle. Each call replaces it with the next point, and the 0 after the
  // last one would start the cycle again.
  tag_t it = 0;
  ES_cycle_entities_by_type(part, RM_type_point, &it);
  EXPECT_EQ(it, point);
  ES_cycle_entities_by_type(part, RM_type_point, &it);
  EXPECT_EQ(it, second);
  ES_cycle_entities_by_type(part, RM_type_point, &it);
  EXPECT_EQ(it, 0u);
}

// Lookups of objects of many classes in turn, by class and by base class,
// keep their answers however often they alternate.
TEST_F(DocTest, LookupsByClassKeepTheirAnswersInAnyOrder) {
  tag_t point = 0, plane = 0, face = 0;
  ASSERT_EQ(ES_create_point(kOrigin, &point), 0);
  ASSERT_EQ(ES_create_plane(part, kOrigin, kFrame, &plane), 0);
  ASSERT_EQ(ES_create_solid_entity(part, 77, RM_solid_face, &face), 0);
  EXP_expression_t* e = nullptr;
  ASSERT_EQ(EXP_create_system_exp(part, "5", &e), 0);
  const tag_t expression = e->GetTag();
  // The list mixes entities with a part and an expression, so an answer remembered from the
  // previous lookup would be wrong for the next one. Three rounds also repeat each lookup after
  // the others have run.
  for (int round = 0; round < 3; ++round)
    for (tag_t t : {point, part, expression, plane, face, expression, part, point}) {
      const bool entity = t == point || t == plane || t == face;
      EXPECT_EQ(RM_is_entity(t) != 0, entity) << t;
      EXPECT_EQ(RM_ask_entity_type(t) >= 0, entity) << t;
      EXPECT_TRUE(EXP_is_exp_valid(e));
      EXPECT_EQ(PART_ask_units(part), PART_units_millimetres);
    }
}

TEST_F(DocTest, GeometryQueriesCheckTheType) {
  tag_t point = 0, plane = 0, bad = 0;
  ASSERT_EQ(ES_create_point(kOrigin, &point), 0);
  // A quarter turn about z: the first two rows are the turned x and y axes and the third is the
  // normal, which is why n[2] reads 1 below.
  const double normalZ[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  ASSERT_EQ(ES_create_plane(part, kOrigin, normalZ, &plane), 0);
  // The first two rows have a dot product of 1 and so are not perpendicular. The plane is refused
  // and the output tag stays 0.
  const double skew[9] = {1, 0, 0, 1, 1, 0, 0, 0, 1};
  EXPECT_EQ(ES_create_plane(part, kOrigin, skew, &bad), RM_ERR_bad_type);
  EXPECT_EQ(bad, 0u);
  double p[3] = {9, 9, 9}, o[3], n[3], m[9];
  ASSERT_EQ(ES_ask_coordinates_of_point(point, p), 0);
  EXPECT_EQ(std::memcmp(p, kOrigin, sizeof p), 0);
  ASSERT_EQ(ES_ask_plane_data(plane, o, n), 0);
  EXPECT_EQ(n[2], 1.0);
  ASSERT_EQ(ES_ask_matrix_values_of_entity(plane, m), 0);
  EXPECT_EQ(std::memcmp(m, normalZ, sizeof m), 0);
  // A point is asked for the ends of a line, so the call must fail on the type and leave the
  // sevens in place.
  double ends[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_EQ(ES_ask_coordinates_of_line(point, ends), RM_ERR_bad_type);
  EXPECT_EQ(ends[0], 7.0);
  EXPECT_EQ(ES_ask_coordinates_of_point(0, p), RM_ERR_not_entity);
}

TEST_F(DocTest, StatesAreLoggedWritesAndRollBack) {
  tag_t e = 0;
  ASSERT_EQ(ES_create_point(kOrigin, &e), 0);
  // Every write up to the undo falls under this mark, so one roll-back must restore the three
  // states, the colour and the display location together.
  UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "states", nullptr);
  RM_set_sleep_state(e, true);
  RM_set_got_dumb_state(e, true);
  RM_set_out_of_date_state(e, true);
  ES_write_color(e, 186);
  const double loc[3] = {4, 5, 6};
  ES_edit_att_display_location(e, loc);
  EXPECT_EQ(RM_ask_sleep_state(e), 1);
  EXPECT_TRUE(RM_is_entity(e));  // asleep, still an entity
  EXPECT_EQ(RM_ask_got_dumb_state(e), 1);
  EXPECT_EQ(RM_ask_out_of_date_state(e), 1);
  int color = 0;
  ASSERT_EQ(ES_ask_entity_color(e, &color), 0);
  EXPECT_EQ(color, 186);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "states"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "states"), 0);
  EXPECT_EQ(RM_ask_sleep_state(e), 0);
  EXPECT_EQ(RM_ask_got_dumb_state(e), 0);
  EXPECT_EQ(RM_ask_out_of_date_state(e), 0);
  ASSERT_EQ(ES_ask_entity_color(e, &color), 0);
  EXPECT_EQ(color, 0);
  double read[3];
  // The location was first given inside the mark. After the undo there is none, and reading it is
  // refused although the entity itself is valid.
  EXPECT_EQ(ES_read_att_display_location(e, read), RM_ERR_bad_type);
}

TEST_F(DocTest, EntityNumbersAreWrittenWholeAndRollBack) {
  tag_t line = 0;
  const double ends[6] = {0, 0, 0, 1, 2, 3};
  ASSERT_EQ(ES_create_line_in_part(part, ends, &line), 0);
  UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "numbers", nullptr);
  // Nine numbers where a line needs six, all different from the first ends, so both the new length
  // and the new values can be checked.
  const double longer[9] = {4, 5, 6, 7, 8, 9, 10, 11, 12};
  ASSERT_EQ(ES_edit_entity_data(line, longer, 9), 0);
  int n = 0;
  double* d = nullptr;
  ASSERT_EQ(ES_ask_entity_data(line, &n, &d), 0);
  ASSERT_EQ(n, 9);
  EXPECT_EQ(std::memcmp(d, longer, sizeof longer), 0);
  // The query hands over an array that the caller owns and must release with SM_free.
  SM_free(d);
  // The line takes its two ends from the first six numbers, 4 to 9, and ignores the other three.
  double got[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(line, got), 0);
  EXPECT_EQ(std::memcmp(got, longer, sizeof got), 0);
  // Too few numbers for a line: refused, the output untouched.
  ASSERT_EQ(ES_edit_entity_data(line, longer, 3), 0);
  double kept[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_EQ(ES_ask_coordinates_of_line(line, kept), RM_ERR_bad_type);
  EXPECT_EQ(kept[0], 7.0);
  // One undo takes back both edits, the one to nine numbers and the one to three, so six numbers
  // are read again.
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "numbers"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "numbers"), 0);
  ASSERT_EQ(ES_ask_entity_data(line, &n, &d), 0);
  ASSERT_EQ(n, 6);
  EXPECT_EQ(std::memcmp(d, ends, sizeof ends), 0);
  SM_free(d);
  // An entity without numbers gives none.
  tag_t bare = 0;
  ASSERT_EQ(RM_create_entity(RM_type_datum_axis, 0, &bare), 0);
  // At this point d still holds the address freed above, so the null checked below must have been
  // written by this call.
  ASSERT_EQ(ES_ask_entity_data(bare, &n, &d), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(d, nullptr);
}

TEST_F(DocTest, EntityOptionsAreAbsentUntilSetRollBackAndAreSaved) {
  tag_t e = 0, other = 0;
  ASSERT_EQ(ES_create_point(kOrigin, &e), 0);
  ASSERT_EQ(ES_create_point(kOrigin, &other), 0);
  auto* entity = static_cast<RM_entity*>(TAG_ask_pointer_of_tag(e));
  EXPECT_FALSE(entity->HasNoJournalOption());
  EXPECT_FALSE(entity->HasOnlyUIAliveOption());
  EXPECT_FALSE(entity->IsNoJournal());
  EXPECT_FALSE(entity->IsOnlyUIAlive());

  UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "options", nullptr);
  entity->SetNoJournal();
  EXPECT_TRUE(entity->HasNoJournalOption());
  EXPECT_TRUE(entity->IsNoJournal());
  EXPECT_FALSE(entity->HasOnlyUIAliveOption());
  // Written false, the option is present all the same.
  entity->SetOnlyUIAlive(false);
  // Having an option and its value are separate questions: an option written as false exists but
  // reads false.
  EXPECT_TRUE(entity->HasOnlyUIAliveOption());
  EXPECT_FALSE(entity->IsOnlyUIAlive());
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "options"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "options"), 0);
  EXPECT_FALSE(entity->HasNoJournalOption());
  EXPECT_FALSE(entity->HasOnlyUIAliveOption());

  // The undo removed both options, so they are set again for the file. The other point stays
  // without them, which gives the file both kinds.
  entity->SetNoJournal(true);
  entity->SetOnlyUIAlive(true);
  // The process id in the name keeps test runs going on at the same time from writing the same
  // file.
  const std::string path = ::testing::TempDir() + "/entity-options-" + std::to_string(::getpid()) + ".prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(entity), path.c_str()), 0);
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &file), 0);
  std::remove(path.c_str());
  int withOptions = 0, without = 0;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    // Objects that are not entities are skipped before the cast, since the option queries exist
    // only on entities.
    if (!OM_is_subclass(OM_ask_object_class(o), RM_entityClassId)) continue;
    const auto* read = static_cast<const RM_entity*>(o);
    if (read->HasNoJournalOption()) {
      ++withOptions;
      EXPECT_TRUE(read->IsNoJournal());
      EXPECT_TRUE(read->HasOnlyUIAliveOption());
      EXPECT_TRUE(read->IsOnlyUIAlive());
    } else {
      ++without;
      EXPECT_FALSE(read->HasOnlyUIAliveOption());
    }
  }
  EXPECT_EQ(withOptions, 1);
  // The untouched point counts here. The bound is a minimum, so further entities in the file would
  // not break the test.
  EXPECT_GE(without, 1);
}

TEST_F(DocTest, ViewDependenceIsKeptPerEntityRollsBackAndIsSaved) {
  tag_t e = 0, other = 0;
  ASSERT_EQ(ES_create_point(kOrigin, &e), 0);
  ASSERT_EQ(ES_create_point(kOrigin, &other), 0);
  int n = -1;
  // A non-null marker: the query must replace it with null when the entity has no views.
  tag_t* views = reinterpret_cast<tag_t*>(1);
  ASSERT_EQ(ES_VDG_ask_all_views(e, &n, &views), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(views, nullptr);
  EXPECT_FALSE(ES_is_view_dependent(e));
  UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "views", nullptr);
  ASSERT_EQ(ES_VDG_make_dependent(e, 31), 0);
  ASSERT_EQ(ES_VDG_make_dependent(e, 32), 0);
  ASSERT_EQ(ES_VDG_make_dependent(e, 31), 0);  // once per view
  // The test sets the entity's flag as well as its views, and both have to be gone after the undo.
  ASSERT_EQ(ES_set_view_dependent(e, true), 0);
  EXPECT_TRUE(ES_VDG_is_dependent_in_view(e, 32));
  EXPECT_FALSE(ES_VDG_is_dependent_in_view(other, 32));
  ASSERT_EQ(ES_VDG_ask_all_views(e, &n, &views), 0);
  EXPECT_EQ(std::vector<tag_t>(views, views + n), (std::vector<tag_t>{31, 32}));
  SM_free(views);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "views"), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "views"), 0);
  EXPECT_FALSE(ES_is_view_dependent(e));
  EXPECT_FALSE(ES_VDG_is_dependent_in_view(e, 31));
  // Non-entities are refused and change nothing.
  EXPECT_EQ(ES_VDG_make_dependent(0, 31), RM_ERR_not_entity);
  EXPECT_EQ(ES_set_view_dependent(0, true), RM_ERR_not_entity);
  EXPECT_EQ(ES_VDG_ask_all_views(0, &n, &views), RM_ERR_not_entity);
  // The last listing left n at 2, so the 0 shows that a refused query still resets the count.
  EXPECT_EQ(n, 0);

  ASSERT_EQ(ES_VDG_make_dependent(e, 33), 0);
  ASSERT_EQ(ES_set_view_dependent(e, true), 0);
  const std::string path = ::testing::TempDir() + "/entity-views-" + std::to_string(::getpid()) + ".prt";
  ASSERT_EQ(OM_write_file(OM_ask_file_of_object(TAG_ask_pointer_of_tag(e)), path.c_str()), 0);
  OM_file_t* file = nullptr;
  ASSERT_EQ(OM_read_file(path.c_str(), &file), 0);
  std::remove(path.c_str());
  int dependent = 0;
  for (OM_object_t* o : Vorn::OM::FileObjects(file)) {
    if (!OM_is_subclass(OM_ask_object_class(o), RM_entityClassId)) continue;
    const tag_t t = OM_ask_object_tag(o);
    // The entity is found by its flag and not by its earlier tag, because the objects here are
    // those of the file just read.
    if (!ES_is_view_dependent(t)) continue;
    ++dependent;
    EXPECT_TRUE(ES_VDG_is_dependent_in_view(t, 33));
  }
  EXPECT_EQ(dependent, 1);
}

TEST_F(DocTest, ReplaceObjectDataKeepsTheOldTag) {
  tag_t old = 0, fresh = 0;
  const double q[3] = {7, 8, 9};
  ASSERT_EQ(ES_create_point(kOrigin, &old), 0);
  ASSERT_EQ(ES_create_point(q, &fresh), 0);
  ASSERT_EQ(RM_replace_object_data(old, fresh), 0);
  double p[3];
  ASSERT_EQ(ES_ask_coordinates_of_point(old, p), 0);
  EXPECT_EQ(std::memcmp(p, q, sizeof p), 0);
  // The source is only logged for deletion. It stays alive until the deletions are carried out on
  // the next line, while the old tag now carries its coordinates.
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(fresh));
  UPDATE_do_delete_no_update();
  EXPECT_TRUE(RM_is_entity(old));
  EXPECT_FALSE(RM_is_entity(fresh));
  // Replacing an entity with itself is refused, as it would otherwise log for deletion the very
  // entity that is to stay.
  EXPECT_EQ(RM_replace_object_data(old, old), RM_ERR_not_entity);
}

// Replacing an entity's data deletes the kernel curve it held, whatever
// type a damaged file gave the entity, and never a body's face or edge that
// an entity retyped as a spline names.
TEST_F(DocTest, ReplacedDataTakesTheOldCurveAndLeavesTopology) {
  // Both the success of the call and the flag are needed, since the flag means nothing when the
  // call fails.
  auto alive = [](int kernel) {
    logical is = false;
    return VX_ENTITY_is(kernel, &is) == 0 && is;
  };
  const VX_AXIS2_sf_s at = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int body = 0, n = 0, *edges = nullptr;
  ASSERT_EQ(VX_BODY_create_solid_block(0.01, 0.02, 0.03, &at, &body), 0);
  ASSERT_EQ(VX_BODY_ask_edges(body, &n, &edges), 0);
  ASSERT_GT(n, 0);
  // The edge is copied out before the array is freed. It belongs to the block, so deleting it
  // would damage the body shared by all the cases.
  const int edge = edges[0];
  SM_free(edges);
  struct Case {
    const char* what;
    int kind;     // the kernel entity the old entity names: 0 a free line, 1 an edge of the block
    int made;     // the entity's type when made
    int damaged;  // the type the file gave it
    bool goes;    // whether the kernel entity goes
  };
  const Case cases[] = {
      {"a spline's curve", 0, RM_type_spline, RM_type_spline, true},
      {"a spline retyped as a line", 0, RM_type_spline, RM_type_line, true},
      {"a spline retyped as a solid", 0, RM_type_spline, RM_type_solid, true},
      {"an edge entity retyped as a spline", 1, RM_type_solid, RM_type_spline, false},
      {"an edge entity", 1, RM_type_solid, RM_type_solid, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The kernel entity is the block's edge unless the case asks for a free line, which is then
    // made anew for that case.
    int kernel = edge;
    if (c.kind == 0) {
      const VX_LINE_sf_s line = {{0, 0, 0}, {1, 0, 0}};
      ASSERT_EQ(VX_LINE_create(&line, &kernel), 0);
    }
    tag_t old = 0, fresh = 0;
    ASSERT_EQ(RM_create_entity(c.made, 0, &old), 0);
    RM_entity* e = RM_ask_entity_of_tag(old, 0);
    OM_set_tag(e, RM_entity::kernelTagAttId, static_cast<tag_t>(kernel));
    // The type is changed only after the entity exists and names its kernel entity, which gives it
    // the mismatch a damaged file would.
    OM_set_int(e, RM_entity::typeAttId, c.damaged);
    ASSERT_EQ(ES_create_point(kOrigin, &fresh), 0);
    ASSERT_EQ(RM_replace_object_data(old, fresh), 0);
    EXPECT_EQ(alive(kernel), !c.goes);
    // The new data comes from a point without a kernel entity, so the tag is 0 in every case,
    // whether or not the old kernel entity went.
    EXPECT_EQ(RM_ask_entity_of_tag(old, 0)->kernelTag, 0u);
    EXPECT_TRUE(alive(body));
    UPDATE_do_delete_no_update();
    if (!c.goes && c.kind == 0) VX_ENTITY_delete(1, &kernel);
  }
  int edges_after = 0, *left = nullptr;
  ASSERT_EQ(VX_BODY_ask_edges(body, &edges_after, &left), 0);
  SM_free(left);
  // The edge count is compared as well, because the body could stay alive and still have lost an
  // edge.
  EXPECT_EQ(edges_after, n);
  EXPECT_EQ(VX_ENTITY_delete(1, &body), 0);
}

// Entities of a type in creation order, through deletions, a change of type
// and roll-backs that bring back entities the walks passed as deleted (one
// deleted before the part's first walk, one made and deleted between walks).
TEST_F(DocTest, EntitiesOfATypeWalkInCreationOrder) {
  // Collects the entities by stepping from one to the next, then compares that with the listing
  // call, so each use checks both ways of finding them.
  auto walk = [](tag_t in, int type) {
    std::vector<tag_t> out;
    for (tag_t e = RM_cycle_entities_by_type(in, type); e != 0; e = RM_next_entity_of_type(in, type, e))
      out.push_back(e);
    int n = 0;
    tag_t* listed = nullptr;
    EXPECT_EQ(ES_ask_entities_of_type(in, type, &n, &listed), 0);
    EXPECT_EQ(std::vector<tag_t>(listed, listed + n), out) << "the listing and the walk differ";
    SM_free(listed);
    return out;
  };
  auto make = [](int type) {
    tag_t t = 0;
    EXPECT_EQ(RM_create_entity(type, 0, &t), 0);
    return t;
  };
  // Deletes at once, without the deletion log, so the next walk already meets the gap.
  auto drop = [](tag_t t) { OM_delete_object(TAG_ask_pointer_of_tag(t)); };
  using List = std::vector<tag_t>;

  // Deleted before the first walk of the part, then brought back.
  const tag_t q1 = make(RM_type_point), q2 = make(RM_type_point);
  UNDO_WB_mark_t mark = UNDO_WB_set_mark(UNDO_WB_invisible, "walk", nullptr);
  // The part has not been walked yet, so the first walk sees only q2. After the undo q1 must come
  // back ahead of q2, at its place by creation, and not at the end.
  drop(q1);
  EXPECT_EQ(walk(part, RM_type_point), (List{q2}));
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "walk"), 0);
  EXPECT_EQ(walk(part, RM_type_point), (List{q1, q2}));
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "walk"), 0);

  const tag_t line = make(RM_type_line), p3 = make(RM_type_point);
  EXPECT_EQ(walk(part, RM_type_line), (List{line}));
  // The starting entity need not have the type asked for: from the line, the next point made after
  // it is p3.
  EXPECT_EQ(RM_next_entity_of_type(part, RM_type_point, line), p3);  // from an entity of another type
  EXPECT_EQ(RM_next_entity_of_type(part, RM_type_point, part), 0u);  // not an entity
  drop(q2);
  EXPECT_EQ(walk(part, RM_type_point), (List{q1, p3}));
  EXPECT_EQ(RM_next_entity_of_type(part, RM_type_point, q2), 0u);  // deleted

  // Made and deleted between two walks, then brought back; a change of type.
  const tag_t p4 = make(RM_type_point);
  mark = UNDO_WB_set_mark(UNDO_WB_invisible, "walk", nullptr);
  drop(p4);
  const tag_t p5 = make(RM_type_point);
  // The line becomes a point but keeps its tag and its place between q1 and p3. With q1, p3, p5
  // and the source still waiting for deletion that makes five points.
  ASSERT_EQ(RM_replace_object_data(line, make(RM_type_point)), 0);
  EXPECT_EQ(walk(part, RM_type_point).size(), 5u);  // with the new one logged for deletion
  UPDATE_do_delete_no_update();
  EXPECT_EQ(walk(part, RM_type_point), (List{q1, line, p3, p5}));
  EXPECT_EQ(walk(part, RM_type_line), List{});
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "walk"), 0);
  // The undo brings p4 back, removes p5, which was made after the mark, and turns the line into a
  // line again. The point q2 stays deleted, as it went before the mark.
  EXPECT_EQ(walk(part, RM_type_point), (List{q1, p3, p4}));
  EXPECT_EQ(walk(part, RM_type_line), (List{line}));
  ASSERT_EQ(UNDO_WB_delete_mark(mark, "walk"), 0);

  // Parts keep their own entities.
  const tag_t other = MakePart(PART_units_millimetres);
  // MakePart switched the work part, so this point belongs to the second part and the first part's
  // walk must not reach it.
  const tag_t there = make(RM_type_point);
  EXPECT_EQ(walk(other, RM_type_point), (List{there}));
  EXPECT_EQ(RM_next_entity_of_type(part, RM_type_point, there), 0u);
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
}

TEST_F(DocTest, CachedAttributesAndCreationDefaults) {
  tag_t a = 0, b = 0;
  ASSERT_EQ(ES_create_point(kOrigin, &a), 0);
  ASSERT_EQ(ES_create_point(kOrigin, &b), 0);
  ES_change_color_font_width(a, 5, 2, 3);
  ES_set_layer(a, 41);
  ES_write_blank_status(a, true);
  RM_set_sleep_state(a, true);
  // Copies from a to b: the colour, font, width and layer, as well as the blanked and sleep states
  // set above.
  ASSERT_EQ(ES_cache_entity_attributes(a, b, false), 0);
  int c = 0, f = 0, w = 0, layer = 0;
  ES_ask_display_atts(b, &c, &f, &w);
  ES_ask_entity_layer(b, &layer);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(f, 2);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(layer, 41);
  EXPECT_TRUE(ES_is_blanked(b));
  EXPECT_EQ(RM_ask_sleep_state(b), 1);
  ES_set_creation_display_data(257, 11, 12, 13);
  // The values of entry 257 replace the 5, 2 and 3 that b has just taken from a, so 11, 12 and 13
  // can come only from the table entry.
  RM_set_creation_display_data_from_table_entry(b, 257, -1, 0);
  const int items[3] = {1, 2, 3};
  int values[3] = {0, 0, 0};
  ASSERT_EQ(RM_ask_display_data(b, 3, items, values), 0);
  EXPECT_EQ(values[0], 11);
  EXPECT_EQ(values[1], 12);
  EXPECT_EQ(values[2], 13);
}

TEST_F(DocTest, PropagatedSleepLeavesUnrelatedEntities) {
  tag_t base = 0;
  ASSERT_EQ(ES_create_point(kOrigin, &base), 0);
  tag_t user = 0;
  // This entity refers to nothing, so it must stay awake when the base point's sleep is passed on.
  // The smart point further down is the opposite case.
  ASSERT_EQ(RM_create_entity(RM_type_direction, 0, &user), 0);
  RM_set_and_propagate_sleep_state(base, true);
  EXPECT_EQ(RM_ask_sleep_state(base), 1);
  EXPECT_EQ(RM_ask_sleep_state(user), 0);  // no reference: untouched
}

// Smart point: the base point moved by dx along x.
int EvaluateOffset(tag_t so, OM_object_t* parms) {
  auto* d = static_cast<DT_PARMS*>(parms);
  double p[3];
  // The error is returned before the entity is touched, and SO_create hands the same code to its
  // caller.
  if (ES_ask_coordinates_of_point(d->base, p) != 0) return 1520057;
  p[0] += d->dx;
  auto* e = static_cast<RM_entity*>(TAG_ask_pointer_of_tag(so));
  // The length is set to three before the elements are written, because a new entity may have no
  // numbers yet.
  OM_vset_array_length(e, RM_entity::dataAttId, 3, 0);
  for (int i = 0; i < 3; ++i) OM_set_real_elem(e, RM_entity::dataAttId, i, p[i]);
  return 0;
}
// Reports the base as the one parent. The array comes from SM_alloc because whoever asks for the
// parents frees it with SM_free.
int OffsetParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  *count = 1;
  *parents = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
  (*parents)[0] = static_cast<DT_PARMS*>(parms)->base;
  return 0;
}

class Smart : public DocTest {
 protected:
  void SetUp() override {
    // The base set-up must run first: it registers the class whose id is used here and makes the
    // part that receives the base point.
    DocTest::SetUp();
    SO_class_methods_t m{EvaluateOffset, OffsetParents, nullptr, nullptr};
    ASSERT_EQ(SO_register_parms_class(DT_PARMSClassId, &m), 0);
    ASSERT_EQ(ES_create_point(kOrigin, &base), 0);
  }
  tag_t Make(double dx) {
    auto* d = static_cast<DT_PARMS*>(OM_create_object(DT_PARMSClassId));
    // The parameters are complete before SO_create is called, because creation already evaluates
    // them: with the base at x = 1 and dx = 10 the point is at 11 straight away.
    OM_set_tag(d, DT_PARMS::baseAttId, base);
    OM_set_real(d, DT_PARMS::dxAttId, dx);
    tag_t so = 0;
    EXPECT_EQ(SO_create(RM_type_point, 0, d, SO_update_within_modeling, &so), 0);
    return so;
  }
  double X(tag_t t) {
    double p[3] = {0, 0, 0};
    EXPECT_EQ(ES_ask_coordinates_of_point(t, p), 0);
    return p[0];
  }
  tag_t base = 0;
};

TEST_F(Smart, EvaluatesFromItsParents) {
  tag_t so = Make(10);
  EXPECT_TRUE(SO_is_so(so));
  EXPECT_EQ(SO_ask_update_option(so), SO_update_within_modeling);
  EXPECT_DOUBLE_EQ(X(so), 11);
  const double moved[3] = {5, 0, 0};
  ASSERT_EQ(ES_edit_point(base, moved), 0);
  // The test evaluates the smart point itself after moving its base. With the base at x = 5 the
  // result is 5 + 10 = 15.
  ASSERT_EQ(SO_evaluate(so), 0);
  EXPECT_DOUBLE_EQ(X(so), 15);
  int n = 0;
  tag_t* parents = nullptr;
  ASSERT_EQ(SO_ask_parent_tags(so, 4, &n, &parents), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(parents[0], base);
  SM_free(parents);
  EXPECT_EQ(SO_ask_parent_status(so), 4);
  // The base point's users include the smart object's entity.
  RM_set_and_propagate_sleep_state(base, true);
  // The sleep state travels from parent to user, which works only if the base is known as a parent
  // of the smart point.
  EXPECT_EQ(RM_ask_sleep_state(so), 1);
}

TEST_F(Smart, ReplaceKeepsTheTagAndDeleteLeavesDumbGeometry) {
  tag_t a = Make(1);
  tag_t b = Make(2);
  ASSERT_EQ(SO_replace_parms(a, b), 0);
  // The parameters of b bring dx = 2, so evaluating a gives 1 + 2 = 3 under the tag it had before.
  ASSERT_EQ(SO_evaluate(a), 0);
  EXPECT_DOUBLE_EQ(X(a), 3);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(b));
  // Only the parameters go. The entity keeps its last position, x = 3, and is marked as having
  // become dumb.
  ASSERT_EQ(SO_delete_parms(a), 0);
  EXPECT_FALSE(SO_is_so(a));
  EXPECT_EQ(RM_ask_got_dumb_state(a), 1);
  EXPECT_DOUBLE_EQ(X(a), 3);
  RM_set_got_dumb_state(a, false);
  EXPECT_EQ(RM_ask_got_dumb_state(a), 0);
  // Clearing the dumb state did not make the entity smart again, so calls that need parameters
  // still refuse it.
  EXPECT_EQ(SO_delete_parms(a), SO_ERR_not_so);
  EXPECT_EQ(SO_evaluate(a), SO_ERR_not_so);
}

// A smart entity given the data of another keeps that one's parameters (a
// copy of them, or none) and its own go: nothing is left outside the part.
TEST_F(Smart, ReplacingItsDataTakesItsParametersAway) {
  const double q[3] = {7, 8, 9};
  for (const bool smart_source : {false, true}) {
    SCOPED_TRACE(smart_source ? "from a smart point" : "from a plain point");
    const tag_t so = Make(10);
    tag_t fresh = 0;
    if (smart_source) fresh = Make(20);
    else ASSERT_EQ(ES_create_point(q, &fresh), 0);
    // Counted after both entities exist. With a smart source three objects go, the source and two
    // sets of parameters, and one copy is made, so the net loss is two, as with a plain point.
    const int live = OM_ask_live_object_count();
    ASSERT_EQ(RM_replace_object_data(so, fresh), 0);
    EXPECT_EQ(SO_is_so(so), smart_source);
    UPDATE_do_delete_no_update();
    EXPECT_FALSE(RM_is_entity(fresh));
    // The fresh entity and the old parameters went (a smart source's
    // parameters with it, their copy staying on the old entity).
    EXPECT_EQ(OM_ask_live_object_count(), live - 2);
  }
}

TEST_F(Smart, FailedEvaluationCreatesNothing) {
  auto* d = static_cast<DT_PARMS*>(OM_create_object(DT_PARMSClassId));
  OM_set_tag(d, DT_PARMS::baseAttId, 0);  // no base point
  // The 99 shows that a failed creation writes 0 to the output and does not merely leave it alone.
  tag_t so = 99;
  EXPECT_EQ(SO_create(RM_type_point, 0, d, 1, &so), 1520057);
  EXPECT_EQ(so, 0u);
  // The walk finds the base point and nothing after it, so no half-made point is left in the part.
  EXPECT_EQ(RM_cycle_entities_by_type(part, RM_type_point), base);
  EXPECT_EQ(RM_next_entity_of_type(part, RM_type_point, base), 0u);
}

}  // namespace
