// Start-up routine of the library: first and later calls, a failing strategy
// construction, the callback record, unload, and the host program's report.

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "curves/derived/section/ModlIntersectionStrategy.h"
#include "foundry/callback.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "measure/measure_component_callbacks.h"
#include "sheets/midsurface/midsrf_material_callback.h"
#include "shapes/brenfold_reg.h"
#include "visual/section_cut.h"

namespace {

// The expected host report further down spells this name out literally, so a change here has to be
// made there as well.
const char* const kFlag = "BRENFOLD_IntersectionCurves";

// The six measurement reasons, whose counts are expected to rise together by one per start-up
// call. The material query reason is kept out of the array because its count rises with the first
// successful call and then stays, so Delta carries a separate number for it.
const char* const kMeasureReasons[] = {
    MEASURE_REASON_OCC_DELETED, MEASURE_REASON_OCC_UNSUPPRESSED, MEASURE_REASON_ENTITY_MODIFIED,
    MEASURE_REASON_PART_OPENED, MEASURE_REASON_DISPLAY_STATUS,   MEASURE_REASON_CHANGE_REPRESENTATION,
};

// Adding a reason doubles as the lookup of its number. The snapshots ask for the same names again
// and again and compare the counts behind them, so this relies on a repeated name giving the same
// number each time.
int reason(const char* name) { return CALLBACK_add_reason(name); }

// What the outside libraries have been handed so far.
struct Counts {
  // These are running totals, so one value alone says little. The tests take a snapshot before and
  // after a step and compare the differences, which cancels whatever earlier tests in the same
  // process have left in the counters.
  int displayRegistrations;
  int constructed;
  int destroyed;
  int recordRegistrations;
  int flagRegistrations;
  int moved;
  // Kept apart from functions because a registration that has been made stays counted here, while
  // the other map tells how many functions a reason holds at the moment of the snapshot.
  std::map<std::string, int> registrations;  // per callback reason, ever made
  std::map<std::string, int> functions;      // per callback reason, registered now

  static Counts now() {
    // The braces fill the members by position, in the order of their declaration. The first six
    // are all int, so swapping two of them in the struct without swapping them here would still
    // compile and would mix up the counters. The two empty braces are the maps, which the loop
    // below fills.
    Counts c{Display_DynamicSectionCut_ask_registration_count(),
             Display_IntersectionStrategy_ask_constructed_count(),
             Display_IntersectionStrategy_ask_destroyed_count(),
             BRENFOLD_REG_ask_registration_count(),
             RDEBUG_ask_registration_count(kFlag),
             OM_ask_moved_class_declaration_count(),
             {},
             {}};
    // The list ends up with seven reasons: the six measurement ones and the material query. Both
    // maps get an entry for each of them, even when the count is zero. expectDelta reads the maps
    // with at(), which throws for a missing key, so a reason that is compared there must be
    // collected here.
    std::vector<const char*> reasons(std::begin(kMeasureReasons), std::end(kMeasureReasons));
    reasons.push_back(MIDSRF_REASON_MATERIAL_QUERY);
    for (const char* r : reasons) {
      c.registrations[r] = CALLBACK_ask_registration_count(reason(r));
      c.functions[r] = CALLBACK_ask_function_count(reason(r));
    }
    return c;
  }
};

// The library loaded afresh, as the host loads it; unloaded at the end.
class Library {
 public:
  // RTLD_NOW resolves the undefined functions during the load, so a missing one shows up here as a
  // null handle and not in the middle of a later call. RTLD_LOCAL keeps the library's symbols out
  // of the global scope, which is why the tests fetch them through symbol(). A failed load does
  // not throw: check loaded() first.
  Library() : m_handle(dlopen(BRENFOLD_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() { unload(); }
  bool loaded() const { return m_handle != nullptr; }
  // The null check matters because glibc's RTLD_DEFAULT is itself a null handle: dlsym would then
  // search the whole process and might return a symbol of another library instead of reporting
  // that nothing is loaded.
  void* symbol(const char* name) const { return m_handle ? dlsym(m_handle, name) : nullptr; }
  // The address is looked up on each call and used without a check, so the library has to be
  // loaded and has to export the routine. The Startup fixture asserts both before a test body
  // runs. An exception thrown by the routine passes through to the caller, and the
  // failing-construction test relies on that.
  void startup() const { reinterpret_cast<void (*)()>(symbol("LIBBRENFOLD_init_wbufun"))(); }
  // Sets a debug flag that makes the next strategy construction throw. The failing test finds the
  // flag back at 0 after one failed call, so it has to be set again for each failure wanted.
  void failNextConstruction() const { RDEBUG_set_flag(Vorn::ModlIntersectionStrategy::kFailNextConstructionFlag, 1); }
  // Clearing the handle makes a second call harmless: the unload test calls this itself and the
  // destructor then calls it once more. dlclose only gives back this object's reference, so the
  // library leaves the process when nobody else holds it.
  void unload() {
    if (m_handle) dlclose(m_handle);
    m_handle = nullptr;
  }

 private:
  // Null after a failed load and after unload(); loaded() and symbol() both go by that.
  void* m_handle;
};

// GoogleTest creates a new fixture object per test, so the library is loaded by the member's
// constructor before SetUp and unloaded by its destructor after the test body. Platform state
// outside the library may outlive that, which is why the tests work with differences.
class Startup : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so the bodies can call startup()
  // without checking the handle or the symbol again. dlerror() is evaluated only on failure and
  // then gives the reason of the load in the constructor.
  void SetUp() override {
    ASSERT_TRUE(m_library.loaded()) << dlerror();
    ASSERT_NE(m_library.symbol("LIBBRENFOLD_init_wbufun"), nullptr);
  }
  Library m_library;
};

// The change expected between two snapshots. The tests fill it by position: {1, 0, 0, 1, 1, 1, 1,
// 0} means one display registration, nothing constructed or destroyed, one record, one flag and
// one moved class, one more per measurement reason and no new material callback.
struct Delta {
  int displayRegistrations, constructed, destroyed, recordRegistrations, flagRegistrations, moved;
  // perMeasureReason is applied to each of the six reasons by itself and is not their sum: a value
  // of 1 stands for six new registrations in all.
  int perMeasureReason, material;
};

// Uses EXPECT throughout, so one call reports all counters that are off. The trace adds the step's
// name to each failure; without it the three comparisons of one test could not be told apart,
// since they fail on the same lines of this function.
void expectDelta(const Counts& before, const Counts& after, const Delta& d, const char* when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(after.displayRegistrations - before.displayRegistrations, d.displayRegistrations);
  EXPECT_EQ(after.constructed - before.constructed, d.constructed);
  EXPECT_EQ(after.destroyed - before.destroyed, d.destroyed);
  EXPECT_EQ(after.recordRegistrations - before.recordRegistrations, d.recordRegistrations);
  EXPECT_EQ(after.flagRegistrations - before.flagRegistrations, d.flagRegistrations);
  EXPECT_EQ(after.moved - before.moved, d.moved);
  // Both maps have to rise by the same amount. On a second start-up call this means that the
  // functions held by a reason go from one to two, so repeated registrations of the same callback
  // are expected to pile up and not to be merged.
  for (const char* r : kMeasureReasons) {
    EXPECT_EQ(after.registrations.at(r) - before.registrations.at(r), d.perMeasureReason) << r;
    EXPECT_EQ(after.functions.at(r) - before.functions.at(r), d.perMeasureReason) << r;
  }
  // For the material query just the registrations made are compared. How many functions it holds
  // is looked at in the material callback test, which needs exactly one.
  EXPECT_EQ(after.registrations.at(MIDSRF_REASON_MATERIAL_QUERY) - before.registrations.at(MIDSRF_REASON_MATERIAL_QUERY),
            d.material);
}

// Over three calls the display, record, flag and moved-class counters each rise by three, while
// the strategy is constructed once and the material callback registered once.
TEST_F(Startup, FirstCallBuildsTheStrategyAndLaterCallsRepeatAllButConstructionAndMaterial) {
  // SetUp has already loaded the library at this point, so whatever the load itself registers is
  // in the baseline and does not count towards the first call.
  Counts atLoad = Counts::now();
  m_library.startup();
  Counts first = Counts::now();
  // Asked between the first and second call so that the pointer can be compared after the third:
  // the display must still hold the same object, although it has been handed a strategy three
  // times.
  Vorn::Display::IIntersectionStrategy* strategy = Display_DynamicSectionCut_ask_strategy();
  m_library.startup();
  Counts second = Counts::now();
  m_library.startup();
  Counts third = Counts::now();

  // The rows differ in two places: the second number, constructions, and the last, material
  // registrations, are 1 for the first call and 0 for the later ones.
  expectDelta(atLoad, first, {1, 1, 0, 1, 1, 1, 1, 1}, "first call");
  expectDelta(first, second, {1, 0, 0, 1, 1, 1, 1, 0}, "second call");
  expectDelta(second, third, {1, 0, 0, 1, 1, 1, 1, 0}, "third call");
  ASSERT_NE(strategy, nullptr);
  EXPECT_EQ(Display_DynamicSectionCut_ask_strategy(), strategy);

  // Three calls, three declarations of one and the same move without mappings.
  ASSERT_EQ(third.moved - atLoad.moved, 3);
  OM_moved_class_info_t info{};
  // The loop tests found before it asks for the next entry. Once the class has matched, info is
  // therefore not overwritten and still holds the matching declaration for the checks below. A
  // nonzero return ends the search at the end of the list.
  bool found = false;
  for (int i = 0; !found && OM_ask_nth_moved_class(i, &info) == 0; ++i)
    found = std::string(info.oldClass) == "PATH_LENGTH_PARMS";
  ASSERT_TRUE(found);
  EXPECT_STREQ(info.oldSchema, "MEASURE_FEATURE");
  EXPECT_EQ(info.oldVersion, 12u);
  EXPECT_STREQ(info.newSchema, "ROUTE_MEASURE_FEATURE");
  EXPECT_EQ(info.newVersion, 1u);
  EXPECT_STREQ(info.newClass, "PATH_LENGTH_PARMS");
  EXPECT_EQ(info.mappingCount, 0);
}

// Follows one failure through three calls: the failed one registers nothing, the next behaves like
// a first call and the one after that like a later call.
TEST_F(Startup, ThrowingConstructorLeavesTheStrategyUnbuiltAndTheNextCallBuildsIt) {
  Counts atLoad = Counts::now();
  m_library.failNextConstruction();
  // Stays 0 when nothing is thrown, so the comparison with 903 fails for a missing exception as
  // well as for a wrong code. Exceptions of other types are not caught here and fail the test by
  // themselves.
  int code = 0;
  try {
    m_library.startup();
  } catch (const Vorn::Error::Exception& e) {
    code = e.askCode();
  }
  EXPECT_EQ(code, 903);
  // The failure must be used up by the call that threw. If the flag still stood at 1, the retry
  // below would throw again, this time outside the try block.
  EXPECT_EQ(RDEBUG_ask_flag(Vorn::ModlIntersectionStrategy::kFailNextConstructionFlag, 0), 0);
  Counts failed = Counts::now();
  // The interface part was built and unwound again; nothing was registered.
  expectDelta(atLoad, failed, {0, 1, 1, 0, 0, 0, 0, 0}, "failed call");

  m_library.startup();
  Counts retried = Counts::now();
  // The same row as for a first call, measured from the snapshot after the failure. The material
  // callback appears here too, so the failed attempt must not have marked that step as done.
  expectDelta(failed, retried, {1, 1, 0, 1, 1, 1, 1, 1}, "call after the failure");
  EXPECT_NE(Display_DynamicSectionCut_ask_strategy(), nullptr);

  // Shows that the retry left the routine in its normal state: from here on it repeats the
  // registrations and builds nothing.
  m_library.startup();
  expectDelta(retried, Counts::now(), {1, 0, 0, 1, 1, 1, 1, 0}, "later call");
}

// The geometry library's record: the topology test first, the minimum
// distance second, copied when registered.
TEST_F(Startup, CallbackRecordHoldsTopologyTestThenMinimumDistance) {
  m_library.startup();
  BRENFOLD_REG_data_s record{};
  ASSERT_TRUE(BRENFOLD_REG_ask_registered(&record));
  // Function pointers are compared as plain addresses with what dlsym finds through this load's
  // handle. A record left behind by an earlier load would hold addresses that are not this
  // library's and could fail here.
  EXPECT_EQ(reinterpret_cast<void*>(record.topologyTest), m_library.symbol("MEASURE_UTILS_use_facet_distance"));
  EXPECT_EQ(reinterpret_cast<void*>(record.minimumDistance), m_library.symbol("MEASURE_UTILS_ask_minimum_facet_distance"));
  // The two comparisons above would also pass if the slot were empty and the symbol not found,
  // since null equals null. These checks rule that out before the function is called through the
  // record.
  ASSERT_NE(record.topologyTest, nullptr);
  ASSERT_NE(record.minimumDistance, nullptr);

  // Two sides given by their points only have no facet object: "not
  // measured", the points copied into the result, the distance untouched.
  double p1[3] = {1, 2, 3}, p2[3] = {4, 5, 6};
  // Seven numbers: the distance first, then the three coordinates of the first point and the three
  // of the second. Filling them with -1 shows which ones the call wrote: afterwards element 0 is
  // still -1 and elements 1 to 6 hold 1 to 6.
  double result[7] = {-1, -1, -1, -1, -1, -1, -1};
  EXPECT_FALSE(record.minimumDistance(NULL_TAG, p1, NULL_TAG, p2, result));
  const double expected[7] = {-1, 1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(result[i], expected[i]) << i;
  // Neither side given at all: refused, nothing written.
  double untouched[7] = {-1, -1, -1, -1, -1, -1, -1};
  // The first side has neither a tag nor a point here, while the second does have its point. One
  // side without any position is enough for the call to return false and to leave the result
  // alone, so the points are not copied in part.
  EXPECT_FALSE(record.minimumDistance(NULL_TAG, nullptr, NULL_TAG, p2, untouched));
  for (double r : untouched) EXPECT_EQ(r, -1.0);
}

// Hand-registered classes: the lightweight topology class with a subclass,
// and an unrelated class.
class TestObject : public Vorn::OM::TaggedObject {
 public:
  // The three hand-registered classes all create this one C++ type and differ just in the class
  // number they are registered under. A topology test that answers differently for them must
  // therefore go by the registered class and its base, not by the C++ type.
  TestObject(int memoryType, void* context) : TaggedObject(memoryType, context) {}
  // The object is built in memory that the caller provides, so nothing is allocated here. Size
  // must report at least what this constructor needs, and both functions are handed to the
  // registrant as a pair.
  static Vorn::OM::Object* Create(void* memory, int memoryType, void* context) {
    return new (memory) TestObject(memoryType, context);
  }
  static size_t Size(void*) { return sizeof(TestObject); }
};

// Zero until registerClass has passed their addresses to a registrant. newObject takes the numbers
// from here, so the classes must be registered before an object is made.
int g_topolClassId = 0, g_topolChildClassId = 0, g_otherClassId = 0;

// Builds a class registrant in memory from the platform's allocator. No pointer to it is kept and
// it is not destroyed here, so the registration stays for the rest of the process. schemaNameCount
// has to match the array: 0 goes with a null pointer, 2 with the two names of the unrelated class.
void registerClass(const char* name, int* classId, unsigned number, const char* base, const char* schema,
                   unsigned schemaNameCount, const char* const* schemaNames) {
  void* memory = Vorn::Memory::CppMemory::allocate(sizeof(Vorn::OM::ClassRegistrant));
  new (memory) Vorn::OM::ClassRegistrant(name, 0, nullptr, classId, number, 0, 0, nullptr, base, schema,
                                         schemaNameCount, schemaNames, 1, TestObject::Create, TestObject::Size,
                                         nullptr, nullptr);
}

// False when the topology class is not ours to register.
bool registerTopologyClasses() {
  static bool registered = false;
  // Must be evaluated once, before anything is registered. Asked again later, the name would be
  // found because this function registered it, and the answer would turn from true to false. With
  // the two statics, the first call registers and returns true and a later call returns true at
  // once; if the name was taken at the start, each call returns false.
  static bool ours = OM_ask_class_id_of_name("Vorn::Solid::Topol") == 0;
  if (!ours || registered) return ours;
  // Static, so the array outlives this function and stays valid for a registrant that keeps the
  // pointer.
  static const char* const otherSchema[] = {"STARTUP_TEST", "Vorn::STARTUP_TEST"};
  // The topology class goes first because the next registration names it as its base. The third
  // class hangs directly under the tagged object and so has no topology class above it.
  registerClass("Vorn::Solid::Topol", &g_topolClassId, 100, "Vorn::OM::TaggedObject", "Vorn::Solid::Topol", 0, nullptr);
  registerClass("Vorn::Solid::TestTopolChild", &g_topolChildClassId, 200, "Vorn::Solid::Topol", "Vorn::Solid::Topol",
                0, nullptr);
  registerClass("Vorn::STARTUP_TEST_OTHER", &g_otherClassId, 100, "Vorn::OM::TaggedObject", "Vorn::STARTUP_TEST", 2,
                otherSchema);
  registered = true;
  return true;
}

// Returns the tag and not the pointer, since the tested callback takes tags. The test itself
// asserts that the tags it uses are not null.
tag_t newObject(int classId) {
  return OM_ask_object_tag(Vorn::OM::ObjectFactory::CreateObject(classId, 1, nullptr));
}

// Needs the test's own classes to stand in for the topology class. When that name was already
// registered at the first check, the test is skipped, because a second registration under the same
// name would not test the lookup.
TEST_F(Startup, TopologyTestAnswersForTopologyObjectsAndTheirSubclassesOnly) {
  if (!registerTopologyClasses()) GTEST_SKIP() << "Vorn::Solid::Topol is registered by the feature core";
  m_library.startup();
  BRENFOLD_REG_data_s record{};
  ASSERT_TRUE(BRENFOLD_REG_ask_registered(&record));

  tag_t topol = newObject(g_topolClassId);
  tag_t child = newObject(g_topolChildClassId);
  tag_t other = newObject(g_otherClassId);
  // Created like the others and deleted at once, to get a tag that was valid and now leads to no
  // object. The assertion on its pointer makes sure the case below really tests a dead tag.
  tag_t dead = newObject(g_topolClassId);
  OM_delete_object(TAG_ask_pointer_of_tag(dead));
  ASSERT_NE(topol, NULL_TAG);
  ASSERT_NE(child, NULL_TAG);
  ASSERT_NE(other, NULL_TAG);
  ASSERT_EQ(TAG_ask_pointer_of_tag(dead), nullptr);

  // The expected column follows one rule: true when the request is not exact and at least one of
  // the two tags belongs to the topology class or a subclass. Exact with two topology objects
  // gives false; not exact with a null tag and a subclass object gives true. Null, deleted and
  // unknown tags simply count as no topology object.
  struct Case {
    const char* what;
    logical exact;
    tag_t first, second;
    logical expected;
  } cases[] = {
      {"topology object first", false, topol, other, true},
      {"topology object second", false, other, topol, true},
      {"subclass of the topology class", false, NULL_TAG, child, true},
      {"exact request", true, topol, child, false},
      {"other class only", false, other, other, false},
      {"null tags", false, NULL_TAG, NULL_TAG, false},
      {"deleted topology object", false, dead, NULL_TAG, false},
      {"tag never given out", false, 0x7ffffff0u, other, false},
  };
  // The description of the case is added to a failure, and EXPECT lets the remaining cases run, so
  // one run shows the whole pattern of wrong answers.
  for (const Case& c : cases) EXPECT_EQ(record.topologyTest(c.exact, c.first, c.second), c.expected) << c.what;
}

// Checks the callback through the registry, as a caller of the query would reach it, not by
// calling the function directly.
TEST_F(Startup, MaterialCallbackClearsTheQueryAndAnswersNothing) {
  m_library.startup();
  // The test goes on only when this reason holds exactly one function. The library does not
  // withdraw its callback on unload, so an earlier test that ran the start-up in this process
  // leaves a second entry, and calling the list would then jump to an address that is no longer
  // valid.
  int material = reason(MIDSRF_REASON_MATERIAL_QUERY);
  // Registrations of a library unloaded earlier in this process would point
  // into unloaded code.
  if (CALLBACK_ask_function_count(material) != 1) GTEST_SKIP() << "an earlier load left its material callback";
  // Solid and answered start at 77 and 5 so that clearing them can be seen: they must come back as
  // the null tag and 0. The sheet is the caller's input and has to come back unchanged.
  MIDSRF_material_query_s query{0x40000001u, 77, 5};
  CALLBACK_call_list(material, &query);
  EXPECT_EQ(query.sheet, 0x40000001u);
  EXPECT_EQ(query.solid, NULL_TAG);
  EXPECT_EQ(query.answered, 0);
}

// Minus one means that the observer has not run. The unload test sets it again just before
// unloading and afterwards expects the count it took at its start, so a strategy that is never
// destroyed fails the check.
int g_destroyedClassesAtStrategyDestruction = -1;
// Called while the strategy is being destroyed, and notes how many classes are gone at that
// moment. If one registrant had been destroyed earlier, the number would already be above the
// starting count, which is how the test tells the order.
void noteStrategyDestruction(Vorn::Display::IIntersectionStrategy*) {
  g_destroyedClassesAtStrategyDestruction = OM_ask_destroyed_class_count();
}

// The numbers of the classes registered now. Taking the set before and after a load and leaving
// out the members of the first gives the classes the load added, whatever order the registry lists
// them in.
std::set<int> liveClasses() {
  std::set<int> ids;
  for (int i = 0; i < OM_ask_class_count(); ++i) ids.insert(OM_ask_nth_class(i));
  return ids;
}

// Loads every platform substitute beside the library and keeps it, so that
// the classes a load adds are the library's own.
void preloadSubstitutes() {
  // The directory is walked once per process. The libraries opened below are never closed, so a
  // later test finds them still loaded and has nothing to repeat.
  static bool done = false;
  if (done) return;
  namespace fs = std::filesystem;
  fs::path library(BRENFOLD_LIBRARY);
  for (const fs::directory_entry& entry : fs::directory_iterator(library.parent_path())) {
    const fs::path& p = entry.path();
    // The handle is dropped on purpose, which keeps each library loaded to the end of the process.
    // The tested library must be skipped: opened here, its classes would be in the "before" set,
    // and the extra reference would keep it loaded when the unload test closes its own handle.
    if (p.extension() == ".so" && p.filename() != library.filename()) dlopen(p.c_str(), RTLD_NOW | RTLD_GLOBAL);
  }
  done = true;
}

// Compares three orders with each other: the registration order of the classes, the order of their
// destruction, and the moment at which the strategy goes. It then checks what the platform still
// holds once the library is gone.
TEST(StartupUnload, DestroysInReverseOrderAndUnregistersNothing) {
  preloadSubstitutes();
  // Taken after the preload and before the load. Taken any earlier, the classes of the platform
  // libraries would be counted as the library's own.
  std::set<int> before = liveClasses();
  // Destroyed classes are kept in a list that keeps growing, so entries from earlier tests come
  // first. This count marks where the entries of this unload begin.
  int destroyedBefore = OM_ask_destroyed_class_count();
  Library library;
  ASSERT_TRUE(library.loaded()) << dlerror();

  // Classes the load registered, in registration order.
  std::vector<std::pair<int, std::string>> loaded;
  // Collects index and name together. The index stands first in the pair, so the plain sort below
  // puts the classes in registration order; the names have to be copied now, because the library's
  // classes are gone when they are needed.
  for (int id : liveClasses()) {
    if (before.count(id)) continue;
    OM_class_info_t info{};
    ASSERT_EQ(OM_ask_class_info(id, &info), 0);
    loaded.emplace_back(info.registrationIndex, info.name);
  }
  std::sort(loaded.begin(), loaded.end());
  // The whole catalogue, and nothing of the platform: its libraries are loaded already.
  EXPECT_EQ(loaded.size(), 285u);

  // Called twice to have repeated registrations in place before the unload. The strategy is still
  // one object, so exactly one destruction is expected later.
  library.startup();
  library.startup();
  Counts started = Counts::now();
  Vorn::Display::IIntersectionStrategy* strategy = Display_DynamicSectionCut_ask_strategy();
  BRENFOLD_REG_data_s record{};
  ASSERT_TRUE(BRENFOLD_REG_ask_registered(&record));

  g_destroyedClassesAtStrategyDestruction = -1;
  // Set right before the unload and cleared right after it, so that the later destruction of a
  // strategy by another test does not come through this function.
  Display_IntersectionStrategy_set_destroy_observer(noteStrategyDestruction);
  library.unload();
  Display_IntersectionStrategy_set_destroy_observer(nullptr);
  // RTLD_NOLOAD loads nothing: it returns a handle if the library is still in the process and null
  // if it is gone. A library that stayed would not have run its static destructors, and the order
  // checks below would have nothing to look at.
  EXPECT_EQ(dlopen(BRENFOLD_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library stayed loaded";
  // The outside bases and the outside classes the library's objects hold
  // belong to the platform libraries, which stay.
  for (const char* base : {"Vorn::FEATURE_PARMS", "Vorn::CM_object", "Vorn::FEATURES_SERVICES",
                           "Vorn::JAX_FEAT_BUILDER", "Vorn::COMP_path_evaluator",
                           "Vorn::ModlUtilsJA::GeometricConstraintDataManager", "Vorn::ModlUtilsJA::QuickAimBuilder",
                           "Vorn::ModlUtils::SmartConstraint"})
    EXPECT_NE(OM_ask_class_id_of_name(base), 0) << base;

  // The strategy, built last, goes first; then the registrants, last built first.
  EXPECT_EQ(g_destroyedClassesAtStrategyDestruction, destroyedBefore);
  // Starts at the earlier count, so it holds the names of the classes destroyed since then, in the
  // order of their destruction.
  std::vector<std::string> destroyed;
  for (int i = destroyedBefore; i < OM_ask_destroyed_class_count(); ++i)
    destroyed.push_back(OM_ask_nth_destroyed_class(i));
  std::vector<std::string> expected;
  // Walks the registration order backwards: classes registered as A, B, C are expected to be
  // destroyed as C, B, A.
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) expected.push_back(it->second);
  EXPECT_EQ(destroyed.size(), expected.size());
  // The form with both ends stops at the end of the shorter list, so lists of different length are
  // handled. Success needs both iterators at their ends; otherwise the message gives the first
  // position that differs and prints "nothing" for the list that ran out.
  auto mismatch = std::mismatch(destroyed.begin(), destroyed.end(), expected.begin(), expected.end());
  EXPECT_TRUE(mismatch.first == destroyed.end() && mismatch.second == expected.end())
      << "first difference at position " << (mismatch.first - destroyed.begin()) << ": destroyed "
      << (mismatch.first != destroyed.end() ? *mismatch.first : "nothing") << ", expected "
      << (mismatch.second != expected.end() ? *mismatch.second : "nothing");

  // Nothing was withdrawn from the display, the geometry library or the registry.
  Counts unloaded = Counts::now();
  EXPECT_EQ(unloaded.destroyed - started.destroyed, 1);
  EXPECT_EQ(unloaded.displayRegistrations, started.displayRegistrations);
  // The object behind this pointer has been destroyed by the unload and the display still returns
  // its address. The test compares the pointers and must not use them.
  EXPECT_EQ(Display_DynamicSectionCut_ask_strategy(), strategy);
  BRENFOLD_REG_data_s kept{};
  EXPECT_TRUE(BRENFOLD_REG_ask_registered(&kept));
  // These addresses lie in code that is no longer loaded. They may be compared with the earlier
  // copy, but calling through the record, as the tests above do, is possible only while the
  // library is loaded.
  EXPECT_EQ(kept.topologyTest, record.topologyTest);
  EXPECT_EQ(kept.minimumDistance, record.minimumDistance);
  // Compares the whole map, so each of the seven reasons must still hold as many functions as
  // before the unload. The material callback test checks for leftovers of this kind before it
  // calls its list.
  EXPECT_EQ(unloaded.functions, started.functions);
  EXPECT_EQ(unloaded.flagRegistrations, started.flagRegistrations);
}

// Runs a program, returns its exit status and what it printed.
int run(const std::string& command, std::string* output) {
  // The command goes through the shell, so callers have to quote their paths. The redirection is
  // appended at the end and brings error messages into the same text; in a chain such as "cd x &&
  // host" it applies to the last command.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
  // Returns -1 when the program was ended by a signal, the same value as for a pipe that could not
  // be opened. The tests expect statuses 0, 1 or 2, so neither can pass for a normal end. The
  // output read up to then has been appended, and callers pass an empty string.
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Wraps a text in single quotes so that the shell takes it as one word. A quote inside closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. Blanks and semicolons
// need nothing more.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Returns at most n bytes, fewer when the file is shorter and none when it cannot be opened, so a
// missing file fails a comparison in the caller instead of stopping the test.
std::string fileStart(const std::filesystem::path& path, size_t n) {
  std::string bytes(n, '\0');
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "";
  bytes.resize(std::fread(bytes.data(), 1, n, f));
  std::fclose(f);
  return bytes;
}

// A folder of its own for the files a test's host run writes.
struct ScratchDir {
  std::filesystem::path path;
  // The name is made of the process number, the running test and the suffix, so tests running at
  // the same time in different processes do not share a folder. A test that needs two folders has
  // to give one of them a suffix; otherwise both objects would clear and delete the same path.
  explicit ScratchDir(const std::string& suffix = "")
      : path(std::filesystem::temp_directory_path() /
             ("brenfold_host_job_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix)) {
    // An earlier process with the same number may have been stopped before its destructor ran.
    // Clearing the path first makes the folder start empty, which the tests that count its entries
    // rely on.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() { std::filesystem::remove_all(path); }
};

// Loads the library in this process to get the expected counts, then runs the host as a process of
// its own and looks for the same figures in what it prints.
TEST(Host, ReportsWhatTheLibraryAndItsStartupRegistered) {
  // Expected counts: the classes loading the library registers, and the
  // moved-class declarations of its start-up and of its init methods.
  preloadSubstitutes();
  std::set<int> before = liveClasses();
  // A set, since several classes can share a schema: the 285 classes come down to 69 names. The
  // attributes are summed over all classes instead.
  std::set<std::string> schemas;
  int classes = 0;
  unsigned attributes = 0;
  {
    // Lives in a block of its own, so the library is unloaded again before the host is started.
    // The figures needed later are therefore collected in variables outside the block.
    Library library;
    ASSERT_TRUE(library.loaded()) << dlerror();
    for (int id : liveClasses()) {
      if (before.count(id)) continue;
      OM_class_info_t info{};
      ASSERT_EQ(OM_ask_class_info(id, &info), 0);
      schemas.insert(info.schema);
      ++classes;
      attributes += info.attributeCount;
    }
  }

  ScratchDir dir;
  std::string output;
  // The host gets no file name here and so writes below the temporary directory; TMPDIR sends that
  // into the scratch folder.
  ASSERT_EQ(run("TMPDIR=" + quoted(dir.path.string()) + " " + BRENFOLD_HOST, &output), 0) << output;
  // The totals, each said for what it counts.
  int total = 0, platform = 0, library = 0;
  // The newline in the search text ties the match to the start of a line, so the same words in the
  // middle of another line are not taken.
  const size_t at = output.find("\nclasses: ");
  ASSERT_NE(at, std::string::npos) << output;
  // The result 3 says that all three numbers were read, in this order and with this wording
  // between them. Text after the last number has no effect on the result.
  ASSERT_EQ(std::sscanf(output.c_str() + at, "\nclasses: %d registered, %d by the platform libraries and %d by the "
                        "library", &total, &platform, &library), 3) << output;
  EXPECT_EQ(library, classes);
  // The catalogue's figures.
  EXPECT_EQ(classes, 285);
  EXPECT_EQ(schemas.size(), 69u);
  EXPECT_EQ(attributes, 1528u);
  EXPECT_GT(platform, 0);
  // The host's three figures have to agree with each other, and its library figure must equal the
  // count made above by loading the library here. With 285 library classes, the total is 285 more
  // than the platform's number.
  EXPECT_EQ(total, platform + library);
  // One entry is put together from the counted schemas and attributes, so all entries are written
  // as std::string to give the list a single type. The moved-class figures fit together: 2 and 30
  // make the 32 of the init methods, and with the one from the start-up routine 33. A change to
  // one of these lines usually means changing its neighbours.
  for (const std::string& expected : {
           std::string("start-up routine LIBBRENFOLD_init_wbufun: called"),
           std::string("init methods: 54 called (ABC, ABS_DAXIS, ABS_DPLANE, BCURVE, BRDGCRV, BRIDGESRF, CircularBlendCurveInitMethod, "
                       "COS, CPROJ_CMB, CPROJ_HIDDEN, CPROJ, CRV_JOIN, CURVELENGTH, DATUM_CONSTR, DATUM_CSYS, DATUM_daxis_axis, "
                       "DATUM_dplane_axis, DATUM_extract, DATUM, DOP, FACEPAIR_DEF, FACEPAIR_SEL, FACEPAIR, FF_SWEPT, FLIPNORMAL, GENERAL_SURF, ICURVES, INTSEC, ISOCLINE, JOINSRF, MIDSRF, MIDSRF_userdef, MIRROR_CRV, MODL_law, "
                       "NSIDECROWN, OCF, OFFCRV, OVERCROWN, PCRV_helix, PROJ_DCURVE, QUILT, SECSRF, SFLANGE, Sketch_IntersectionCurve, SKIN_CONSTR, SKIN, STYBLD, THICKEN_SHEET, TRCRV, TTG, VAROFF, WRAP, IsoparametricCurvesParms::InitMethod, "
                       "VirtualCurveParms::InitMethod)\n  the other 0 of the 54 feature "
                       "families the host knows are not in the library yet"),
           "  the library's: " + std::to_string(schemas.size()) + " schemas, " + std::to_string(attributes) +
               " attributes",
           std::string("moved classes: 33 declared, 1 by the start-up routine and 32 by the init methods"),
           std::string("  by the start-up routine: PATH_LENGTH_PARMS of schema MEASURE_FEATURE version 12 -> "
                       "PATH_LENGTH_PARMS of schema ROUTE_MEASURE_FEATURE version 1"),
           std::string("  by the init methods: 2 from schema DATUM_CONSTR version 1 to CONSTR version 1, 30 from "
                       "schema FEATURES version 78 to DATUM version 6"),
           std::string("display intersection strategy: registered 1 time(s), strategy kept"),
           std::string("slot 1 topology test set, slot 2 minimum distance set"),
           std::string("debug flag \"BRENFOLD_IntersectionCurves\": registered 1 time(s)"),
           std::string("callback reasons with 1 function(s): \"OCC: part occurrence deleted\", "),
           std::string("\"OCC: change representation\", \"PHYS_MAT: material query\"\n"),
       })
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
  // A heading per area and a line per result: a newcomer reads it in a few minutes.
  EXPECT_NE(output.find("== Start-up ==\nlibrary: "), std::string::npos) << output;
  // Each area stays short; the whole grows with the families.
  std::istringstream lines(output);
  // The loop below cuts the report at its headings. Lines before the first heading are counted
  // too, under an empty area name.
  std::string line, area;
  int inArea = 0, areas = 0;
  while (std::getline(lines, line)) {
    // rfind with position 0 can match just at the start of the line, which makes it a test for the
    // prefix. A heading sets the counter back and is not counted itself.
    if (line.rfind("== ", 0) == 0) {
      area = line, inArea = 0, ++areas;
      continue;
    }
    // Counts while it checks: 70 lines in an area pass, and the 71st and each one after it is
    // reported with the heading of its area.
    EXPECT_LE(++inArea, 70) << area << " is too long to read at a glance";
  }
  EXPECT_GE(areas, 8);
  EXPECT_LT(std::count(output.begin(), output.end(), '\n'), 500) << output;
}

// A file that cannot be opened gives an empty text and no error. Two missing files would therefore
// compare as equal, so the caller first checks that the text has the content it expects.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The main job: the part built, the offset plane moved by the expression
// edit, the file written where the user said; then a second process reads
// it, holds the same state, and moves the offset plane again against the
// block it read.
TEST(Host, BuildsSavesAndInASecondProcessReadsBackAndUpdatesAPart) {
  // The state dumps go to a folder of their own. The last check of this test lists the first
  // folder and allows one entry there, which a dump beside the part would break.
  ScratchDir dir, dumps("dumps");
  // A name the shell would split: the host takes it as a file name only.
  const std::filesystem::path file = dir.path / "my part; x.prt";
  std::string output;
  // One run covers both processes: the host starts the second one itself and its lines end up in
  // the same output. --dump-state names the folder for the two state files compared at the end.
  ASSERT_EQ(run(std::string(BRENFOLD_HOST) + " --dump-state " + quoted(dumps.path.string()) + " " +
                    quoted(file.string()),
                &output),
            0)
      << output;
  // The numbers follow from the 100 x 60 x 40 block. The offset plane lies at 40 + 25 = 65, at 80
  // after the edit to 40 and at 95 after the second process makes it 55, 15 mm further each time.
  // The edge plane runs from y = 0, z = 40 to y = 60, z = 0, so its normal is (0, 40, 60) divided
  // by 72.11. A section of the block is 320 mm around, and three of them give 960.
  for (const std::string& expected : {
           std::string("view: 300 x 300 mm over the part, as a screen would show it; datums are sized to it"),
           std::string("part: \"brenfold demo\", units millimetres, part to kernel x0.001"),
           std::string("block: 100 x 60 x 40 mm"),
           std::string("  fixed datum plane, the XY plane: point (0, 0, 0) normal (0, 0, 1)"),
           std::string("  fixed datum axis, the Z axis: from (0, 0, 0) to (0, 0, 100)"),
           std::string("  offset datum plane, the top face offset by p0 = 25 mm: point (50, 30, 65) normal (0, 0, 1)"),
           std::string("  edge datum plane, through the top front and bottom back edges: point (0, 0, 40) normal "
                       "(0, 0.5547, 0.83205)"),
           std::string("edit: p0 = 40 (was 25)"),
           std::string("update: offset datum plane point (50, 30, 65) -> (50, 30, 80), moved 15 mm along its normal"),
           std::string("  datum coordinate system at (10, 20, 30): planes XY, YZ, ZX normal (0, 0, 1) (0, 1, 0) "
                       "(-1, 0, 0), axes X, Y, Z along (0, 1, 0) (-1, 0, 0) (0, 0, 1)"),
           std::string("  datum on path, the top front edge at 30%: point (30, 0, 40), plane normal (1, 0, 0), 4 "
                       "ribbon axes\n  datum on path edited to 70%: point (70, 0, 40), arc length 70 mm"),
           std::string("  intersection point of the front right edge with the datum plane z = 20: (100, 0, 20), 4 axes"),
           std::string("projected curves: the line (10, 10, 50) to (90, 50, 50) onto the block's top face, along "
                       "(0, 0, -1): (10, 10, 40) to (90, 50, 40), 89.44 mm\n  along the face normals: (10, 10, 40) "
                       "to (90, 50, 40), 89.44 mm\n  the point (50, 30, 100) along the normals: (50, 30, 40)"),
           std::string("curve length: the line (0, -20, 60) to (100, -20, 60), 100 mm extended at its end to a "
                       "total of 150 mm: (0, -20, 60) to (150, -20, 60), 150 mm"),
           std::string("bridge curve feature: from the end of the line (0, -40, 80) to (50, -40, 80) to the start "
                       "of the line (100, 0, 80) to (100, 50, 80), tangent at both: from (50, -40, 80) to (100, 0, "
                       "80)"),
           "saved: " + file.string() + ": 142 objects and the kernel entities they name",
           std::string("== Sketches ==\nsketch intersection curve:\n  the datum plane x = 50 and the block's four side "
                       "faces: closed, 4 lines, length 200, 4 in the sketch\n  moved to the datum plane x = 70 and "
                       "updated: closed, length 200 at x = 70, the 4 curve tags unchanged\nsketch in place on the top face, "
                       "oriented by the datum axis along x: rows (1, 0, 0), (0, 1, 0), (0, 0, 1)\nsketch along the "
                       "line (0, 0, 40) to (100, 0, 40) at 25 percent: plane through (25, 0, 40), normal (1, 0, 0)\n"
                       "intersection point of the edge x = 100, y = 0 with the sketch on z = 20: (100, 0, 20), in the "
                       "sketch\n"),
           std::string("== Read back in a second process ==\nread: 142 objects (1 part, 17 feature records, 8 datum "
                       "planes, 14 datum axes, 8 expression) and "),
           std::string("\npath datums read: coordinate system origin (10, 20, 30), datum on path at (70, 0, 40), "
                       "intersection point at (100, 0, 20)"),
           std::string("\nedit: p0 = 55 (was 40)"),
           std::string("\nupdate: offset datum plane point (50, 30, 80) -> (50, 30, 95), moved 15 mm along its normal"),
           std::string("  | Location in absolute for: DATUM_PLANE"),
           std::string("  | POINT: (X,Y,Z) = (50.000000, 30.000000, 95.000000)"),
           std::string("\ncurve length read: (0, -20, 60) to (150, -20, 60), 150 mm\n  total edited to 180 mm, "
                       "updated: (0, -20, 60) to (180, -20, 60), 180 mm"),
           std::string("\nbridge curve read: from (50, -40, 80) to (100, 0, 80)\n  start moved to 50% of the first "
                       "line, updated: from (25, -40, 80) to (100, 0, 80)"),
           std::string("projected curves of the line (10, 10, 60) to (90, 50, 60):\n  onto the block's top face, the "
                       "line along -z: (10, 10, 40) to (90, 50, 40), 89.44 mm\n  onto the block's top face, the line "
                       "along normals: (10, 10, 40) to (90, 50, 40), 89.44 mm\n  onto the top face's plane, the line "
                       "along -z: (10, 10, 40) to (90, 50, 40), 89.44 mm\n  onto the top face's plane, the line along "
                       "normals: (10, 10, 40) to (90, 50, 40), 89.44 mm\n  the point along -z (50, 30, 60): (50, 30, "
                       "40)\n"),
           std::string("\nprojected curves read: 5 features, their inputs moved 10 mm along x and updated (the same "
                       "curves):\n  the line along -z: (20, 10, 40) to (100, 50, 40), 89.44 mm\n  the line along "
                       "normals: (20, 10, 40) to (100, 50, 40), 89.44 mm\n  the line along -z: (20, 10, 40) to (100, "
                       "50, 40), 89.44 mm\n  the line along normals: (20, 10, 40) to (100, 50, 40), 89.44 mm\n  the "
                       "point along -z: (60, 30, 40)\n"),
           std::string("curves on a 100 x 60 x 40 mm block:\n  line through two corners (0, 0, 0) to (100, 60, 0)\n"),
           std::string("three-point arc centre (50, 30, 0), radius 58.31, sweep 180"),
           std::string("  circular blend between the top front and top right edges: radius 8, contact points "
                       "(92, 0, 40) and (100, 8, 40)\n  circular blend with blend_radius = 12, updated: radius 12, contact points "
                       "(88, 0, 40) and (100, 12, 40)"),
           std::string("\n  saved and read back: 6 feature records, 1 circular blend\n"),
           std::string("join: two lines (0, 0, 0) to (100, 0, 0) and on to (100, 50, 0) joined into one curve from "
                       "(0, 0, 0) to (100, 50, 0), 150 mm long, not_smooth = 1 (the joint is a corner)\n  the second "
                       "line made 80 mm long, updated: the same curve from (0, 0, 0) to (100, 80, 0), 180 mm long\n"
                       "  saved and read back: 1 join curve feature\n"),
           std::string("section curves: a 100 x 60 x 40 mm block cut by plane sets\n  parallel planes z = 10, 20, "
                       "30: 3 planes, 12 curves, total length 960.000 mm\n  radial planes about the axis through "
                       "(50, 30, 0) at 0, 45, 90, 135 degrees: 4 planes, 16 curves, total length 979.411 mm"),
           std::string("section curves of a 100 x 60 x 40 mm block, joined by type 1:\n  parallel planes z = 10, "
                       "20, 30: 3 curves, total length 960.000 mm\n  radial planes at 0, 45, 90 degrees about x = "
                       "50, y = 30: 3 curves, total length 729.706 mm"),
           std::string("\nparallel section curves read back and updated: code 0, 3 curves, the same tags\nradial "
                       "section curves read back and updated: code 0, 3 curves, the same tags"),
           std::string("mirror curve: the line (10, 0, 0) to (60, 20, 0), 53.852 mm mirrored through the plane x = "
                       "100: (190, 0, 0) to (140, 20, 0), 53.852 mm"),
           std::string("helix: 3 turns of pitch 10 mm, radius 20 mm, right hand about the Z axis: (20, 0, 0) to (20, "
                       "0, 30), 378.18 mm (closed form 378.18 mm)"),
           std::string("\nmirror curve read: (190, 0, 0) to (140, 20, 0), 53.852 mm\nhelix read: (20, 0, 0) to (20, "
                       "0, 30), 378.18 mm"),
           std::string("  plane moved to x = 120 and pitch made 15 mm, updated: mirror (230, 0, 0) to (180, 20, 0), "
                       "53.852 mm, helix (20, 0, 0) to (20, 0, 45), 379.67 mm, both curves kept their tags\n"),
           std::string("combined projection: the top-view line (0, 0) to (40, 30) and the front-view line (0, 0) to "
                       "(40, 20) stand for the space curve from (0, 0, 0) to (40, 30, 20), 53.852 mm long"),
           std::string("\ncombined projection read back: the space curve from (0, 0, 0) to (40, 30, 20), 53.852 mm "
                       "long\n  the front view's line raised to (40, 30) and updated: the same curve, from (0, 0, 0) to "
                       "(40, 30, 30), 58.310 mm long"),
           std::string("isocline curves: the side of a cylinder (radius 10 mm, height 30 mm, about Z) at 30 degrees "
                       "to X: 2 curves: (5, 8.66025, 0) to (5, 8.66025, 30), (5, -8.66025, 0) to (5, -8.66025, 30)"),
           std::string("\nisocline curves read back, the angle made 60 degrees and updated: 2 curves: (8.66025, 5, "
                       "0) to (8.66025, 5, 30), (8.66025, -5, 0) to (8.66025, -5, 30), the same tags\n"),
           std::string("wrap curve: a line of 20 mm in the plane x = 10 wrapped onto a cylinder (radius 10 mm, about "
                       "Z): 20 mm from (9.80067, 1.98669, 4) to (1.69967, 9.8545, 20)"),
           std::string("\nwrap curve read back, a line of 22.36 mm wrapped instead and updated: 22.36 mm from "
                       "(8.77583, 4.79426, 2) to (-8.01144, 5.98472, 12), the same tag\n"),
           std::string("isoparametric curves, 3 U and 2 V lines on the side of a cylinder (radius 10 mm, height 30 "
                       "mm, about Z): 5 curves, lengths 30.00 30.00 30.00 62.83 62.83 mm, first (10.00, 0.00, 0.00) "
                       "to (10.00, 0.00, 30.00), last (10.00, 0.00, 30.00) to (10.00, 0.00, 30.00)\n  its rotation "
                       "axis: 1 curve, (0.00, 0.00, 0.00) to (0.00, 0.00, 30.00)"),
           std::string("\nisoparametric curves read back, 3 V lines asked for and updated (the old curves keep their "
                       "tags): 6 curves, lengths 30.00 30.00 30.00 62.83 62.83 62.83 mm"),
           std::string("\n  the rotation axis updated: 1 curve, (0.00, 0.00, 0.00) to (0.00, 0.00, 30.00)"),
           std::string("main job done"),
       })
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
  // Axes sized to the view, not to nothing: the one along the 40 mm edge is longer than the edge.
  const std::string axis = "  edge datum axis, along the front right edge: from (100, 0, ";
  // The position has to be checked before it is used: with the text missing, the pointer handed to
  // sscanf would lie outside the string.
  const size_t at = output.find(axis);
  double from = 0, to = 0;
  ASSERT_NE(at, std::string::npos) << output;
  // Reads on from the end of the search text, which stops right before the first z value. The
  // result 2 means that both ends of the axis were found.
  ASSERT_EQ(std::sscanf(output.c_str() + at + axis.size(), "%lf) to (100, 0, %lf)", &from, &to), 2) << output;
  EXPECT_GT(to - from, 40.0) << output;

  // The second process held what the first saved: the file's objects and every kernel entity.
  const std::string saved = fileText(dumps.path / "saved.txt"), read = fileText(dumps.path / "read.txt");
  // Guards the comparison below, which two empty texts would pass as well.
  EXPECT_NE(saved.find("--- kernel\n"), std::string::npos);
  EXPECT_NE(saved.find(" class=5007 "), std::string::npos);  // the block's body
  EXPECT_EQ(read, saved);

  // The file must begin with these eight characters; a shorter or missing file gives a shorter
  // text and fails.
  EXPECT_EQ(fileStart(file, 8), "VORNPART");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) names.push_back(entry.path().filename());
  // Just the one name, with its blank and semicolon, may be in the folder. This covers both a name
  // split by a shell on the way and working files left beside the part.
  EXPECT_EQ(names, std::vector<std::string>{"my part; x.prt"});
}

// The constraint datum job: values come from the solver, which knows the
// block only through the faces it was given.
TEST(Host, BuildsEditsAndFixesConstraintDatums) {
  ScratchDir dir;
  std::string output;
  ASSERT_EQ(run(std::string(BRENFOLD_HOST) + " " + quoted((dir.path / "part.prt").string()), &output), 0) << output;
  const size_t at = output.find("constraint datums, on a 100 x 60 x 40 mm block in a part of its own:\n");
  ASSERT_NE(at, std::string::npos) << output;
  // Takes the output from the job's heading onwards, so the same wording printed by an earlier job
  // cannot satisfy the checks.
  const std::string job = output.substr(at);
  // The values can be worked out from the block: the top at 40 plus 25 gives 65, plus 40 gives 80.
  // The two centre planes have the normals (-1, 0, 1) and (1, 0, 1) divided by the root of 2. The
  // axis to (100, 60, 40) is 123.288 long, which gives 0.811107 for x. Its middle moves from z =
  // 20 to z = 40 when the end is raised to 80.
  for (const char* expected : {
           "  offset plane 25 mm above the top face: DATUM_PLANE, point (50, 30, 65) normal (0, 0, 1)\n"
           "  offset plane edited to 40 mm: point (50, 30, 80)\n  offset plane flipped: normal (0, 0, -1)\n"
           "  offset plane with its constraints removed: ABSOLUTE_DATUM_PLANE, point (50, 30, 80)\n",
           "  centre plane of the top and right faces: normal (-0.707107, 0, 0.707107)\n  centre plane, its other "
           "solution: normal (0.707107, 0, 0.707107)\n",
           "  axis through (0, 0, 0) and (100, 60, 40): DATUM_AXIS, direction (0.811107, 0.486664, 0.324443)\n",
           "  plane through the smart point at the middle of the axis (50, 30, 20): point (50, 30, 20)\n  the axis's "
           "end raised to (100, 60, 80): the smart point at (50, 30, 40), the plane's point (50, 30, 40)\n",
       })
    EXPECT_NE(job.find(expected), std::string::npos) << expected << "\n" << job;
}

// The curve sample job: the block's edges and two spline features sampled,
// a fit back through a sample, a C0 knot cleaned away.
TEST(Host, SamplesFitsAndCleansCurves) {
  ScratchDir dir;
  std::string output;
  ASSERT_EQ(run(std::string(BRENFOLD_HOST) + " " + quoted((dir.path / "part.prt").string()), &output), 0) << output;
  const size_t at = output.find("curve samples:\n  the 12 edges of a 100 x 60 x 40 mm block, slots 100 mm 4, 60 mm "
                                 "3, 40 mm 3, 0 closed, codes 0, 2, 0\n  spline feature through 5 points: ");
  ASSERT_NE(at, std::string::npos) << output;
  // Cuts the job out between its heading and the next "read back". If that text does not follow,
  // find returns npos, the length becomes huge and substr simply takes the rest.
  const std::string job = output.substr(at, output.find("read back", at) - at);
  for (const char* expected : {
           " slots, open, codes 0, 2 x",
           "\n  spline feature through 4 points and back: ",
           " slots, closed, codes ",
           "\n  a curve with a C0 knot where it is smooth cleaned: C0 knots 1 before, 0 after\n",
       })
    EXPECT_NE(job.find(expected), std::string::npos) << expected << "\n" << job;
  const std::string fit = "  B-curve fitted back through the first spline's sample: largest deviation ";
  const size_t f = job.find(fit);
  ASSERT_NE(f, std::string::npos) << job;
  // Starts above the limit checked below, so a value that was not read cannot pass as a good fit.
  double deviation = 1;
  int poles = 0;
  ASSERT_EQ(std::sscanf(job.c_str() + f + fit.size(), "%lf mm, %d poles", &deviation, &poles), 2) << job;
  EXPECT_LT(deviation, 1e-6);
  EXPECT_GT(poles, 4);
}

// Checks computed figures of three small jobs in one part of the report, and that the part file
// used on the way is gone afterwards.
TEST(Host, EvaluatesLawsBuildsASplineLawFeatureAndMeasuresFaces) {
  ScratchDir dir;
  std::string output;
  ASSERT_EQ(run(std::string(BRENFOLD_HOST) + " " + quoted((dir.path / "part.prt").string()), &output), 0) << output;
  const size_t at = output.find("laws on a 100 x 60 x 40 mm block:\n  a cubic law 0 to 10 by id ");
  ASSERT_NE(at, std::string::npos) << output;
  const std::string job = output.substr(at, output.find("Read back in a second process", at) - at);
  // The law's figures are those of a smooth cubic from 0 to 10: at s = 0.25 the value is 10 * (3 *
  // 0.0625 - 2 * 0.015625) = 1.5625, printed as 1.563, and the slope 60 * 0.25 * 0.75 = 11.25. The
  // top face is 100 x 60, so its two triangles cover 6000 mm^2.
  for (const char* expected : {
           ": value 1.563, slope 11.25 at s = 0.25\n",
           " ends at (100, 20, 40)\n  spline law with y edited to 0 to 30, updated: (100, 30, 40)\n",
           "  top face triangulation: 4 vertices, 2 triangles, 6000 mm^2\n",
           " G0 at most 0 mm, G1 90 to 90 degrees\n",
           " saved and read back: the spline law feature ends at (100, 30, 40)\n",
       })
    EXPECT_NE(job.find(expected), std::string::npos) << expected << "\n" << job;
  // The name is the part's own with a suffix, so the job's extra file would lie beside the user's
  // file if it were not removed.
  EXPECT_FALSE(std::filesystem::exists(dir.path / "part.prt.laws.prt"));
}

// The surface line job: a planar line across the block's top face, and the
// shortest path along lines on its edges between opposite corners.
TEST(Host, MarchesSurfaceLinesAndFindsShortestPaths) {
  ScratchDir dir;
  std::string output;
  ASSERT_EQ(run(std::string(BRENFOLD_HOST) + " " + quoted((dir.path / "part.prt").string()), &output), 0) << output;
  // The path between opposite corners has to follow the edges: one of each length, 100 + 60 + 40 =
  // 200 mm, hence three lines.
  for (const char* expected : {
           "surface lines: planar march across the block's top face through (50, 30, 40), step 10 mm: "
           "(0.0, 30.0, 40.0) to (100.0, 30.0, 40.0), 100.0 mm\n",
           "  shortest path along lines on the block's 12 edges from (0, 0, 40) to (100, 60, 0): 3 lines, 200.0 mm\n",
       })
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
}

// The tracing job: a geodesic across the block's top face, the circle and
// the ruling through a point of a cylinder.
TEST(Host, TracesSurfaceLines) {
  ScratchDir dir;
  std::string output;
  ASSERT_EQ(run(std::string(BRENFOLD_HOST) + " " + quoted((dir.path / "part.prt").string()), &output), 0) << output;
  // A start on x = 0 may print as -0.0.
  for (size_t at = output.find("(-0.0,"); at != std::string::npos; at = output.find("(-0.0,")) output.erase(at + 1, 1);
  // On the flat top a geodesic is a straight line: from (0, 5) to (100, 55) it is 111.8 mm long
  // with (50, 30) in its middle. The circle of radius 10 measures 62.83 mm and has curvature 0.10.
  // For the conics, 0.50 is the parabola, with ellipses below and hyperbolas above it; with these
  // tangents the circle lies at the root of 2 minus 1, about 0.41.
  for (const char* expected : {
           "tracing: geodesic on the block's top face through (50, 30, 40): (0.0, 5.0) to (100.0, 55.0), 111.8 mm\n",
           "  through (210, 0, 15) on a cylinder of radius 10 mm: maximum-curvature line closed, 62.83 mm\n"
           "  through (210, 0, 15) on the cylinder: minimum-curvature line from z 0.0 to z 30.0\n",
           "  conic kinds by shoulder height over the chord (-1, 0) to (1, 0), tangents meeting at (0, 1): 0.30 "
           "ellipse, 0.41 circle, 0.50 parabola, 0.70 hyperbola\n",
           "  Dupin indicatrix at (210, 0, 15): parabolic point, principal curvatures 0.10 and 0.00 per mm, line from "
           "(210.0, -6.3, 27.6) to (210.0, -6.3, 2.4)\n",
           "  the block's top front edge offset by 5 mm in its top plane: (0.0, -5.0, 40.0) to (100.0, -5.0, 40.0)\n",
       })
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
}

// The curve shaping job: a spline deformed through a moved point with its ends kept.
TEST(Host, ShapesASplineThroughAMovedPoint) {
  ScratchDir dir;
  std::string output;
  ASSERT_EQ(run(std::string(BRENFOLD_HOST) + " " + quoted((dir.path / "part.prt").string()), &output), 0) << output;
  // Both deviations are printed with three decimals, so an error below half a thousandth of a
  // millimetre still reads as 0.000 and matches.
  const std::string expected =
      "curve shaping: a point 40% along a spline moved 8 mm; its bell-shaped displacement curve passes it "
      "(off by 0.000 mm) and keeps both ends (off by 0.000 mm)\n";
  EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
}

// The geometric utilities job: a block edge sampled, two touching edges
// joined, the top-face sheet cut by a plane, two face sheets sewn and the
// constant-normal verdict of the top face.
TEST(Host, SamplesCutsJoinsAndSewsSheets) {
  ScratchDir dir;
  std::string output;
  ASSERT_EQ(run(std::string(BRENFOLD_HOST) + " " + quoted((dir.path / "part.prt").string()), &output), 0) << output;
  // The joined length is the 100 mm and the 60 mm edge together. The cut at x = 30 crosses the
  // sheet along y and so measures 60 mm.
  for (const char* expected : {
           "utilities:\n  edge of the block's top and front faces sampled from (0, 0, 40) to (100, 0, 40)\n"
           "  two touching edges joined into 160 mm\n  the top-face sheet cut at x = 30 in 60 mm\n"
           "  the top and front sheets sewn into one body of 2 faces\n  constant normal along a top edge: yes\n",
       })
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
}

// The arc spline job: a spline on the block's top face approximated by arcs
// and straights, and a tri-arc from Hermite data.
TEST(Host, ApproximatesASplineByArcsAndBuildsATriArc) {
  ScratchDir dir;
  std::string output;
  ASSERT_EQ(run(std::string(BRENFOLD_HOST) + " " + quoted((dir.path / "part.prt").string()), &output), 0) << output;
  const std::string head = "arc splines: a spline on the block's top face, approximated at a 0.25 mm tolerance: ";
  const size_t at = output.find(head);
  ASSERT_NE(at, std::string::npos) << output;
  // Ends the excerpt at the next "read back", so the lines the second process prints for other
  // jobs are not searched.
  const std::string job = output.substr(at, output.find("read back", at) - at);
  EXPECT_NE(job.find("arc r "), std::string::npos) << job;
  const std::string dev = "; largest deviation ";
  const size_t d = job.find(dev);
  ASSERT_NE(d, std::string::npos) << job;
  // Both start with values that the checks below refuse, 1 for the deviation and 0 for the tag.
  // The deviation is allowed up to 0.5 mm, twice the tolerance named in the heading.
  double deviation = 1;
  unsigned tag = 0;
  ASSERT_EQ(std::sscanf(job.c_str() + d + dev.size(), "%lf mm, curve tag %u", &deviation, &tag), 2) << job;
  EXPECT_LT(deviation, 0.5);
  EXPECT_NE(tag, 0u);
  EXPECT_NE(job.find("\n  tri-arc from (0, 0) along x to (10, 6) along -40 degrees, radii 2: S-shaped, arc r 2 l "),
            std::string::npos)
      << job;
}

// The automation job: a datum plane builder made by its journaled creator
// and driven through the exported entry points and its property owner; an
// offset plane sized, the journal saved with the part; the plane resized, a
// fixed axis, the datum enumeration and the wrap and Dupin defaults; the
// second process lists the journal's records and replays them on the part
// read back, its creators making the builders again.
TEST(Host, JournalsAutomationCallsAndReadsTheJournalBack) {
  ScratchDir dir;
  std::string output;
  ASSERT_EQ(run(std::string(BRENFOLD_HOST) + " " + quoted((dir.path / "part.prt").string()), &output), 0) << output;
  const size_t at = output.find("== Automation ==\nautomation calls, on a datum plane builder of a 100 x 60 x 40 mm "
                                "block in a part of its own:\n");
  ASSERT_NE(at, std::string::npos) << output;
  // Ends at the heading of the second process. What that process prints about the journal is
  // looked for separately, in the whole output from this position on.
  const std::string job = output.substr(at, output.find("== Read back in a second process ==", at) - at);
  // Taken from the block: the smallest distance of top and bottom is 40 and the largest is the
  // diagonal, 123.288. The two edges give 100 + 60 = 160, the volume is 100 * 60 * 40 and the
  // surface 2 * (6000 + 4000 + 2400) = 24800. An offset of 10 puts the plane at z = 50, and the
  // resized plane reaches 10 mm beyond the block on each side.
  for (const char* expected : {
           "  colour 7 and layer 3 set through the entry points; read through the property owner: Color = 7, "
           "LineFont = 0 (no member's value)\n",
           "  constraint record defaults: constraint_type = Type.Undefined, DisplayableObject = 0, option = "
           "CurveOption.Distance, Expression = 0, solution = Solution.Undefined\n",
           "  two records handed to SetConstraints, the first a distance of \"25\": 2 constraints\n",
           "  NewDistance of the top and bottom faces: MinimumDistance, Value 40; with Maximum: MaximumDistance, "
           "Value 123.288\n",
           "  NewLength of the top front and top right edges and the top face: 2 objects kept, Value 160\n",
           "  NewMassProperties of the block: volume 240000 mm^3, area 24800 mm^2, centroid (50, 30, 20), unit "
           "GramMillimeter\n",
           "  three-point angle at the origin corner: 90 degrees; CreateFeature of the distance record: a feature\n",
           "  journal: 42 records, saved with the part; the first: obj @1 known \"Features.FeatureCollection\" "
           "\"Vorn::PART_part|F|brenfold automation|1\"; call 1 method \"Features.FeatureCollection\" "
           "\"CreateDatumPlaneBuilder\"; this tag @1; in tag \"Features.Feature\" \"feature\" 0; result tag "
           "\"Features.DatumPlaneBuilder\" \"builder\" @2; end 0\n",
           "  SetFaceAndOffset 10 from the top face and UpdateFeature: plane point (50, 30, 50)\n",
           "  corner points set and read back: (0, 0, 50), (100, 0, 50), (100, 60, 50), (0, 60, 50)\n",
           "  fixed datum axis: (0, 0, 0), (0, 0, 40)\n",
           "  datums enumerated: 1 planes, then 1 axes\n",
           "  resize plane builder committed: end points (-10, -10, 50), (110, -10, 50), (110, 70, 50), (-10, 70, 50)\n",
           "  wrap builder defaults: angle tolerance 0.5, cut line angle 180, distance tolerance 0.0254; empty: code "
           "1395051\n",
           "  Dupin builder defaults: flatness tolerance 3500\n",
       })
    EXPECT_NE(job.find(expected), std::string::npos) << expected << "\n" << job;
  // This is the beginning of the printed list and not all 42 records. Each call is followed by its
  // code, so a call that starts to fail in the second process changes the text.
  const std::string readBack =
      "\njournal read back: 42 records, their calls and codes:\n  Features.FeatureCollection: "
      "CreateDatumPlaneBuilder 0; Features.DatumBuilder: Color 0, Layer 0, CreateConstraint 0, CreateConstraint 0; "
      "DatumConstraint: ConstraintType 0, SetArcLength 0, Geometry 0; Features.DatumBuilder: SetConstraints 0, "
      "GetConstraints 0; DatumConstraint: Dispose 0, Dispose 0, Dispose 0, Dispose 0; Features.FeatureCollection: "
      "CreateDatumPlaneBuilder 0; Features.DatumPlaneBuilder: SetFaceAndOffset 0, UpdateFeature 0, GetDatum 0, "
      "SetCornerPoints 0, UpdateFeature 0, GetDatum 0; MeasureManager: NewDistance 0; ";
  // The measured values must be those of the first process, 40, 123.288, 160, 240000 and 24800,
  // and the plane must be at z = 50 again. This shows that the replay made its objects anew and
  // did not just run through without an error code.
  const std::string replayed =
      "\n  replayed on the part read back: code 0; the offset plane's point (50, 30, 50)\n  replayed measurements: "
      "Value 40 Value 123.288 Value 160 Volume 240000 Area 24800 Value 90\n";
  EXPECT_NE(output.find(replayed, at), std::string::npos) << replayed << "\n" << output;
  EXPECT_NE(output.find(readBack, at), std::string::npos) << readBack << "\n" << output;
  // Neither the journal's text nor the part made for it may stay beside the user's file.
  EXPECT_FALSE(std::filesystem::exists(dir.path / "part.prt.journal.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.path / "part.prt.journal.txt.prt"));
}

// The developable-sheet job: the block's top face planar both ways, a
// quarter cylinder in both forms, a composite's labels and a developed point.
TEST(Host, TestsPlanarityConvertsAndGrowsDevelopables) {
  ScratchDir dir;
  std::string output;
  ASSERT_EQ(run(std::string(BRENFOLD_HOST) + " " + quoted((dir.path / "part.prt").string()), &output), 0) << output;
  // A single text across two headings, so an additional line anywhere in these areas breaks the
  // match. The two forms of the cylinder describe the same shape: 20 mm is 0.02 in the kernel's
  // metres, 90 degrees are 1.5708 radians and 100 mm are 0.1.
  const std::string expected =
      "== Developable sheets ==\n"
      "developable sheets: the block's top face as a sheet:\n"
      "  by points: planar, plane z = 40\n"
      "  by normals: planar, plane z = 40\n"
      "developable sheets: a quarter cylinder of radius 20 mm along x over 100 mm:\n"
      "  kernel form: radius 0.02, uv box 0, 0, 1.5708, 0.1\n"
      "  part form: radius 20, uv box 0, 0, 90, 100\n"
      "developable sheets: a composite of a planar anchor 100 x 60 and a cylinder of radius 10 at y = 60:\n"
      "  anchor: face label 1, edge labels -1, -2, -3, -4\n"
      "  cylinder: face label 10000002 on edge -2 of face 1, radius 10, edge labels -1, -2, -3, -4\n"
      "developable sheets: a straight directrix along y: (0, 25, 7) develops to (25, 7)\n"
      "== Sheet shaping ==\n"
      "sheet deformation: the top sheet through its centre raised 5 mm, its four edges held:\n"
      "  target deviation within 0.0254 mm, boundary's largest movement within 0.0254 mm\n"
      "n-sided surface of the four top edges: 6000 mm^2, planar within 0.01 mm\n"
      "global shaping of the top face by base and control surfaces without the die module: 641139, part unchanged\n"
      "  with the die module: a sheet at z 45, 6000 mm^2\n";
  EXPECT_NE(output.find(expected), std::string::npos) << output;
  // The face lies at z = 40, so moving the control to 8 mm gives 48, as 5 mm gave the 45 in the
  // text above.
  EXPECT_NE(output.find("global shaping read back, the control moved to 8 mm and updated: a sheet at z 48\n"),
            std::string::npos)
      << output;
}

// The measurement job: the block's distances, length, angle, face and body
// properties; the distance as a feature that follows the raised block, and
// its value in the read-back process.
TEST(Host, MeasuresTheBlockAndFollowsItWhenRaised) {
  ScratchDir dir;
  std::string output;
  ASSERT_EQ(run(std::string(BRENFOLD_HOST) + " " + quoted((dir.path / "part.prt").string()), &output), 0) << output;
  // The perimeter is 2 * (100 + 60) = 320 and the volume 100 * 60 * 40 = 240000. The last line is
  // the one that shows the feature follows the model: its value goes from 40 to 50 without a new
  // measurement being made.
  const std::string expected =
      "== Measurement ==\n"
      "distance of the top and bottom faces: 40 mm\n"
      "length of the top front edge: 100 mm\n"
      "angle of the top and front faces: 90 degrees\n"
      "top face: area 6000 mm^2, perimeter 320 mm\n"
      "body: volume 240000 mm^3, centroid (50, 30, 20)\n"
      "distance feature, the block raised to 50 mm and updated: 50 mm\n";
  EXPECT_NE(output.find(expected), std::string::npos) << output;
  // Two values are wanted, one as stored and one after an update in the second process, so a
  // stored number that the update would change is noticed.
  EXPECT_NE(output.find("distance feature read back: 50 mm, 50 mm after an update\n"), std::string::npos) << output;
}

// The thicken job: a new body of the top face's sheet with its labels, the
// same sheet united with the block, a pre-check refused for its tolerance;
// the read-back edits the first offset and updates.
TEST(Host, ThickensTheTopFaceAndEditsTheOffsetInTheReadBack) {
  ScratchDir dir;
  std::string output;
  ASSERT_EQ(run(std::string(BRENFOLD_HOST) + " " + quoted((dir.path / "part.prt").string()), &output), 0) << output;
  // The sheet covers 6000 mm2, so 5 mm of thickness make 30000 mm3, and together with the block's
  // 240000 they make 270000. The text includes the next heading to make sure that nothing else is
  // printed in this area.
  const std::string expected =
      "== Thickened sheets ==\n"
      "thicken the top face's sheet by 5 and 0: new body, 30000 mm3, 6 faces\n"
      "  side faces labelled by the top edges at x = 0, x = 100, y = 0, y = 60\n"
      "thicken by 5 and 0 united with the block: 270000 mm3\n"
      "pre-check with tolerance 0.6 against 5 and 0: status 8\n"
      "== Read back in a second process ==\n";
  EXPECT_NE(output.find(expected), std::string::npos) << output;
  const std::string readBack = "\nthicken read back (first offset 5), first offset made 10 and updated: 60000 mm3\n";
  // The search starts at the heading of the second process, so the line must come from there. If
  // the heading is missing, the search begins past the end and finds nothing, and the check fails.
  // An offset of 10 doubles the volume to 60000.
  EXPECT_NE(output.find(readBack, output.find("== Read back in a second process ==")), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(dir.path / "part.prt.thicken.prt"));
}

// The blend sheet job: the block's top front edge as the kernel's rolling
// ball, analysed, surfaced into the quarter cylinder and run by the creator.
TEST(Host, BlendsTheBlocksEdgeIntoASheetAndFitsIt) {
  ScratchDir dir;
  std::string output;
  ASSERT_EQ(run(std::string(BRENFOLD_HOST) + " " + quoted((dir.path / "part.prt").string()), &output), 0) << output;
  for (const char* expected : {
           "== Blend sheets ==\nsheet faces: 1\n"
           "face 1: holding lines 100.000 mm, 100.000 mm; loft along v; miter flags 0, 0\n",
           "blend bodies: 1; centre lines: 1, 100.000 mm long\n"
           "blend start (0.000, 5.000, 40.000) mm, end (100.000, 5.000, 40.000) mm\n"
           "trim option 4: \"Unexpected blend trim option 4\"\n"
           "zero centre radius law: code 4015330\n",
       })
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
  const std::string line = "fitted surfaces: 1, largest distance from the quarter cylinder ";
  const size_t at = output.find(line);
  ASSERT_NE(at, std::string::npos) << output;
  // stod reads the number at the start of the rest and ignores the unit behind it. It throws when
  // no number follows, which fails the test too.
  EXPECT_LT(std::stod(output.substr(at + line.size())), 1e-3);  // mm, within G0
}

// The face blend job: the block's top front edge rounded with radius 5
// (the quarter cylinder about (x, 5, 35)), a sheet blend too large for the
// walls refused with its code; read back, the radius made 8 and updated.
TEST(Host, BlendsTheBlocksTopAndFrontAndUpdatesTheRadiusReadBack) {
  ScratchDir dir;
  std::string output;
  ASSERT_EQ(run(std::string(BRENFOLD_HOST) + " " + quoted((dir.path / "part.prt").string()), &output), 0) << output;
  // The blend is a quarter cylinder of radius 5 over 100 mm, so its area is 5 * 1.5708 * 100 =
  // 785.398. It removes (1 - 0.7854) * 25 * 100 = 536.505 from the block's 240000, which leaves
  // 239463.495.
  const std::string job =
      "== Face blends ==\n"
      "face blend between the block's top and front, normals reversed, radius 5, sewn:\n"
      "  distance from the axis (x, 5, 35) at x = 25, 50, 75: 5.0000 5.0000 5.0000; area 785.398 mm2, block volume "
      "239463.495 mm3\n"
      "  a sheet blend of radius 50 between them: code 4015329\n"
      "  saved with the block before the blend\n";
  EXPECT_NE(output.find(job), std::string::npos) << output;
  // With radius 8 the axis moves to y = 8 and z = 40 - 8 = 32. The area becomes 1256.637 and the
  // material removed 1373.452, so the volume is smaller than with radius 5.
  const std::string readBack =
      "face blend read back, radius made 8 and updated:\n"
      "  distance from the axis (x, 8, 32) at x = 25, 50, 75: 8.0000 8.0000 8.0000; area 1256.637 mm2, block volume "
      "238626.548 mm3\n";
  EXPECT_NE(output.find(readBack), std::string::npos) << output;
}

// The host's older face blends: the block's top-front sheet blend stored at
// version 89 rebuilt twice by the first-generation pipeline, one segment on
// the quarter cylinder about (x, 5, 35); with the top split at x = 50 two
// segments joined smoothly in one sheet, saved; the reading process updates
// it again at version 89, then at version 90.
TEST(Host, RebuildsAVersion89FaceBlendOnTheQuarterCylinder) {
  ScratchDir dir;
  std::string output;
  ASSERT_EQ(run(std::string(BRENFOLD_HOST) + " " + quoted((dir.path / "part.prt").string()), &output), 0) << output;
  const std::string tail = " largest distance from the cylinder of radius 5 about (x, 5, 35) ";
  // One row per update in the order of the report: the text that starts its entry and the shape
  // expected for it. The split top gives two segments and one miter flag as long as version 89 is
  // used; lifted to version 90, the same blend is expected in one segment.
  const struct {
    std::string head, shape;
  } updates[] = {
      {"version 89 sheet blend of radius 5 between top and front, update 1",
       "segments 1, miter flags none, sheet bodies 1,"},
      {"version 89 sheet blend of radius 5 between top and front, update 2",
       "segments 1, miter flags none, sheet bodies 1,"},
      {"the same with the top split at x = 50", "segments 2, miter flags 0, sheet bodies 1,"},
      {"older face blend read back, updated at version 89", "segments 2, miter flags 0, sheet bodies 1,"},
      {"lifted to version 90 and updated", "segments 1, miter flags none, sheet bodies 1,"},
  };
  for (const auto& u : updates) {
    SCOPED_TRACE(u.head);
    // The return code and the shape are part of the search text, so an update with another code or
    // number of segments is not found at all, and the assertion prints the output.
    const std::string head = u.head + ": code 0\n  " + u.shape + tail;
    const size_t at = output.find(head);
    ASSERT_NE(at, std::string::npos) << output;
    EXPECT_LT(std::stod(output.substr(at + head.size())), 0.01);  // mm, within G0
    // The same area is wanted for one segment and for two, since splitting the top does not change
    // the quarter cylinder.
    EXPECT_NE(output.find("mm, area 785.398 mm2, diagnostics none\n", at), std::string::npos) << output;
  }
  EXPECT_NE(output.find("== Older face blends ==\nversion 89"), std::string::npos) << output;
  // The saving has to come before the reading. With the first text missing, its position would be
  // the largest possible number and the comparison would fail; the second text has already been
  // asserted in the loop above.
  EXPECT_LT(output.find("saved at version 89 for the reading process"),
            output.find("older face blend read back, updated at version 89"));
}

// With no part file the job writes into a private folder of the temporary
// directory (never a fixed name there) and removes it at the end.
TEST(Host, WritesThePartToAPrivateFolderOfTheTemporaryDirectoryByDefault) {
  ScratchDir dir;
  std::string output;
  // No file name is given, which is what sends the host to the temporary directory, here the
  // scratch folder.
  ASSERT_EQ(run("TMPDIR=" + quoted(dir.path.string()) + " " + BRENFOLD_HOST, &output), 0) << output;
  const std::string saved = "saved: " + (dir.path / "brenfold_demo.").string();
  const size_t at = output.find(saved);
  ASSERT_NE(at, std::string::npos) << output;
  // The 7 is the length of "saved: ". The slash is searched from behind the known prefix, so the
  // slashes in the scratch folder's own path are passed over and the result is the full path of
  // the private folder.
  const std::string folder = output.substr(at + 7, output.find('/', at + saved.size()) - at - 7);
  // Just the length is compared, because the last six characters are different in each run.
  EXPECT_EQ(folder.size(), (dir.path / "brenfold_demo.XXXXXX").string().size()) << folder;
  EXPECT_NE(output.find("saved: " + folder + "/brenfold_demo.prt:"), std::string::npos) << output;
  // The host has ended by now, so the folder must be empty again: the part was written, read back
  // by the second process and then removed.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << "left in the temporary directory";
}

// Two kinds of failure are told apart by the status: 1 for a step that failed, with its code in
// the message, and 2 for arguments the host does not accept.
TEST(Host, StopsWithTheCodeOfTheFailedStep) {
  ScratchDir dir;
  // The arguments are put into the command as they stand, so paths are quoted in the table and
  // "a.prt b.prt" deliberately reaches the host as two arguments.
  struct Case {
    std::string arguments;
    int status;
    std::string message;
  } cases[] = {
      {quoted((dir.path / "missing" / "part.prt").string()), 1,
       "failed: writing " + (dir.path / "missing" / "part.prt").string() + ", code 5500010"},
      {"a.prt b.prt", 2, "usage: brenfold_host [--dump-state DIR] [part-file]"},
      {"--bad", 2, "usage: brenfold_host [--dump-state DIR] [part-file]"},
      {"--read-back " + quoted((dir.path / "none.prt").string()), 1,
       "failed: reading " + (dir.path / "none.prt").string() + ", code 5500010"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(run(std::string(BRENFOLD_HOST) + " " + c.arguments, &output), c.status) << c.arguments << "\n" << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.message << "\n" << output;
    // A run that failed must not print the closing line of a successful one, whatever else it
    // wrote before it stopped.
    EXPECT_EQ(output.find("main job done"), std::string::npos) << output;
  }
  // The host must not create the missing folder by itself or leave a partly written file behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST(Host, FailsWithAMessageWhenNoLibraryLiesBesideIt) {
  // A copy of the host with no lib folder beside it, started from the real
  // library's folder: neither the current folder nor the environment is used.
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("brenfold_host_" + std::to_string(getpid()));
  fs::create_directories(root / "bin");
  // The folder name depends on the process number alone, so a copy from an interrupted run may
  // still be there; it is replaced instead of making the copy fail.
  fs::copy_file(BRENFOLD_HOST, root / "bin" / "brenfold_host", fs::copy_options::overwrite_existing);
  std::string libDir = fs::path(BRENFOLD_LIBRARY).parent_path().string();
  std::string output;
  // Both the current folder and LD_LIBRARY_PATH point to where the real library lies. If the host
  // looked in either of them it would find it and succeed, and the checks below would fail.
  int status = run("cd '" + libDir + "' && LD_LIBRARY_PATH='" + libDir + "' '" +
                       (root / "bin" / "brenfold_host").string() + "'",
                   &output);
  // Removed before the checks, so the copy is gone whatever their result is.
  fs::remove_all(root);
  EXPECT_NE(status, 0) << output;
  // Needed beside the status, because run() also returns a nonzero value when the program crashes
  // or cannot be started. The message shows that the host noticed the missing library itself.
  EXPECT_NE(output.find("cannot load"), std::string::npos) << output;
}

}  // namespace
