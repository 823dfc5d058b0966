// Loading and starting the library, and the report of what that registered.

#include "library.h"

#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>
#include <map>
#include <system_error>
#include <tuple>

#include "featurebase/feature_record.h"
#include "document/module_roots.h"
#include "foundry/callback.h"
#include "foundry/introspect.h"
#include "foundry/services.h"
#include "ledger/ki.h"
#include "measure/measure_component_callbacks.h"
#include "sheets/midsurface/midsrf_material_callback.h"
#include "shapes/brenfold_reg.h"
#include "visual/section_cut.h"

namespace {

// Feature families whose init method the host calls when the library exports it.
const char* const kInitMethods[] = {
    "ABC_init_method",           "ABS_DAXIS_init_method",    "ABS_DPLANE_init_method",  "BCURVE_init_method",
    "BRDGCRV_init_method",       "BRIDGESRF_init_method",    "CircularBlendCurveInitMethod",
    "COS_init_method",           "CPROJ_CMB_init_method",    "CPROJ_HIDDEN_init_method", "CPROJ_init_method",
    "CRV_JOIN_init_method",      "CURVELENGTH_init_method",  "DATUM_CONSTR_init_method", "DATUM_CSYS_init_method", "DATUM_daxis_axis_init_method", "DATUM_dplane_axis_init_method",
    "DATUM_extract_init_method", "DATUM_init_method",        "DOP_init_method",         "FACEPAIR_DEF_init_method",
    "FACEPAIR_SEL_init_method",
    "FACEPAIR_init_method",      "FF_SWEPT_init_method",     "FLIPNORMAL_init_method",  "GENERAL_SURF_init_method",
    "ICURVES_init_method",       "INTSEC_init_method",       "ISOCLINE_init_method",    "JOINSRF_init_method",
    "MIDSRF_init_method",        "MIDSRF_userdef_init_method", "MIRROR_CRV_init_method", "MODL_law_init_method", "NSIDECROWN_init_method",
    "OCF_init_method",
    "OFFCRV_init_method",        "OVERCROWN_init_method",    "PCRV_helix_init_method",  "PROJ_DCURVE_init_method",
    "QUILT_init_method",
    "SECSRF_init_method",        "SFLANGE_init_method",      "Sketch_IntersectionCurve_init_method",      "SKIN_CONSTR_init_method", "SKIN_init_method",
    "STYBLD_init_method",        "THICKEN_SHEET_init_method", "TRCRV_init_method",      "TTG_init_method",
    "VAROFF_init_method",        "WRAP_init_method",
};

// Feature families that register through a static member of their
// parameter class: the name the host reports and the symbol it looks up.
const struct {
  // Used for messages and the report only. The lookup goes by the symbol.
  const char* name;
  // The mangled name, because dlsym knows a C++ member by no other. The number before each part is
  // its length, 24 for IsoparametricCurvesParms, and the closing "v" means no arguments.
  const char* symbol;
} kMemberInitMethods[] = {
    {"IsoparametricCurvesParms::InitMethod", "_ZN4Vorn9ModlCurve24IsoparametricCurvesParms10InitMethodEv"},
    {"VirtualCurveParms::InitMethod", "_ZN4Vorn9ModlCurve17VirtualCurveParms10InitMethodEv"},
};

// Feature types and the library's update entry points for them.
const struct {
  // The feature type under which the function is registered with the feature core.
  const char* type;
  // The exported name to look up. An entry the library does not export is skipped without a
  // message.
  const char* function;
} kEditFunctions[] = {
    {"DATUM_PLANE", "edit_dplane_feature"},
    {"DATUM_AXIS", "edit_daxis_feature"},
    {"EDGE_EDGE_DATUM_PLANE", "edit_edg_edg_dplane_feature"},
    {"PARALLEL_THROUGH_POINT_DATUM_PLANE", "edit_par_poi_dplane_feature"},
    {"FRENET_DATUM_PLANE", "edit_frenet_dplane_feature"},
    {"AXIS_AXIS_DATUM_PLANE", "edit_axi_axi_dplane_feature"},
    {"EDGE_AXIS_DATUM_PLANE", "edit_edg_axi_dplane_feature"},
    {"AXIS_POINT_DATUM_PLANE", "edit_axi_poi_dplane_feature"},
    {"AXIS_NORMAL_DATUM_PLANE", "edit_axi_nor_dplane_feature"},
    {"AXIS_PARALLEL_DATUM_PLANE", "edit_axi_par_dplane_feature"},
    {"EDGE_POINT_DATUM_PLANE", "edit_edg_poi_dplane_feature"},
    {"EDGE_NORMAL_DATUM_PLANE", "edit_edg_nor_dplane_feature"},
    {"EDGE_PARALLEL_DATUM_PLANE", "edit_edg_par_dplane_feature"},
    {"EDGE_ANGLE_DATUM_PLANE", "edit_edg_ang_dplane_feature"},
    {"AXIS_ANGLE_DATUM_PLANE", "edit_axi_ang_dplane_feature"},
    {"CYL_ANGLE_DATUM_PLANE", "edit_cyl_ang_dplane_feature"},
    {"CYL_DATUM_PLANE", "edit_cyl_dplane_feature"},
    {"CYL_POINT_DATUM_PLANE", "edit_cyl_poi_dplane_feature"},
    {"CYL_NORMAL_DATUM_PLANE", "edit_cyl_nor_dplane_feature"},
    {"CYL_PARALLEL_DATUM_PLANE", "edit_cyl_par_dplane_feature"},
    {"CYL_CYL_DATUM_PLANE", "edit_cyl_cyl_dplane_feature"},
    {"AXIS_CYL_DATUM_PLANE", "edit_axi_cyl_dplane_feature"},
    {"EDGE_CYL_DATUM_PLANE", "edit_edg_cyl_dplane_feature"},
    {"TANGENT_TANGENT_DATUM_PLANE", "edit_tan_tan_dplane_feature"},
    {"TANGENT_POINT_DATUM_PLANE", "edit_tan_poi_dplane_feature"},
    {"TANGENT_PARALLEL_DATUM_PLANE", "edit_tan_par_dplane_feature"},
    {"TANGENT_NORMAL_DATUM_PLANE", "edit_tan_nor_dplane_feature"},
    {"SKIN", "SKIN_edit_feature"},
};

// Used by the report alone, which asks how many functions are attached to each of these reasons.
const char* const kCallbackReasons[] = {
    MEASURE_REASON_OCC_DELETED,    MEASURE_REASON_OCC_UNSUPPRESSED,      MEASURE_REASON_ENTITY_MODIFIED,
    MEASURE_REASON_PART_OPENED,    MEASURE_REASON_DISPLAY_STATUS,        MEASURE_REASON_CHANGE_REPRESENTATION,
    MIDSRF_REASON_MATERIAL_QUERY,
};

// Serves both as the name printed and as the key of the count, so it must match the registered
// flag letter for letter.
const char* const kDebugFlag = "BRENFOLD_IntersectionCurves";

// The library is looked for beside this program only: <bin>/../lib.
std::filesystem::path libraryPath() {
  // On Linux this link leads to the running program, so the result does not depend on the working
  // directory: /a/bin/host gives /a/lib/libbrenfold.so. The error code form does not throw for a
  // failed read, and the empty path returned then is what loadLibrary tests for.
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return self.parent_path().parent_path() / "lib" / "libbrenfold.so";
}

// Calls into the library under a guard, so that an exception ends the start-up with a message
// naming the routine instead of leaving loadLibrary. It returns false after any exception.
template <class F>
bool callGuarded(const char* name, F f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brenfold_host: %s failed: %s\n", name, e.what());
  } catch (...) {
    std::fprintf(stderr, "brenfold_host: %s failed with an unknown exception\n", name);
  }
  return false;
}

std::string family(const std::string& initMethod) {
  const std::string suffix = "_init_method";
  // The size test comes first, since the subtraction in compare would wrap around for a name
  // shorter than the suffix. "SKIN_init_method" gives "SKIN", while "CircularBlendCurveInitMethod"
  // has another ending and stays whole.
  return initMethod.size() > suffix.size() && initMethod.compare(initMethod.size() - suffix.size(), suffix.size(),
                                                                   suffix) == 0
             ? initMethod.substr(0, initMethod.size() - suffix.size())
             : initMethod;
}

void reportClasses(const LoadedLibrary& library) {
  struct Kind {
    unsigned flags;
    const char* name;
    int classes;
  };
  // The flags are matched as whole values and not bit by bit: 0x201 counts as an abstract
  // sub-object and not also under 0x200. A combination not listed here goes to the other kinds.
  Kind kinds[] = {{0x0, "persistent tagged", 0},     {0x200, "persistent sub-object", 0},
                  {0x201, "abstract sub-object", 0}, {0x1000, "transient", 0},
                  {0x1001, "abstract transient", 0}, {0x1200, "transient sub-object", 0}};
  std::map<std::string, int> schemas;
  int own = 0, withoutAttributes = 0, withConstructor = 0, otherKinds = 0;
  unsigned attributes = 0;
  const int classes = OM_ask_class_count();
  for (int i = 0; i < classes; ++i) {
    // The class count taken just before the load is the border: with 900 classes then, index 899
    // belongs to the platform and 900 to the library. A class whose data cannot be read is skipped
    // too, and so falls into the platform's share below.
    OM_class_info_t info{};
    if (OM_ask_class_info(OM_ask_nth_class(i), &info) != 0 || info.registrationIndex < library.platformClasses)
      continue;
    ++own;
    // A class without a schema is counted under the empty name, because a std::string must not be
    // made from a null pointer. Only the number of different names is printed.
    schemas[info.schema ? info.schema : ""]++;
    attributes += info.attributeCount;
    if (info.attributeCount == 0) ++withoutAttributes;
    if (info.hasClassConstructor) ++withConstructor;
    bool known = false;
    for (Kind& k : kinds)
      if (k.flags == info.flags) {
        k.classes++;
        known = true;
      }
    if (!known) ++otherKinds;
  }
  std::printf("classes: %d registered, %d by the platform libraries and %d by the library\n", classes,
              classes - own, own);
  std::printf("  the library's: %zu schemas, %u attributes, %d classes without attributes, %d with a class "
              "constructor\n",
              schemas.size(), attributes, withoutAttributes, withConstructor);
  std::printf("  the library's by kind:");
  // Empty before the first entry and a comma from then on, so the list needs no special case for
  // its ends.
  const char* separator = "";
  for (const Kind& k : kinds) {
    std::printf("%s %d %s", separator, k.classes, k.name);
    separator = ",";
  }
  if (otherKinds) std::printf(", %d of other kinds", otherKinds);
  std::printf("\n");
}

// The start-up routine's moves one by one, the init methods' by schema.
void reportMovedClasses(const LoadedLibrary& library) {
  std::printf("moved classes: %d declared, %d by the start-up routine and %d by the init methods\n",
              library.movedByStartup + library.movedByInitMethods, library.movedByStartup,
              library.movedByInitMethods);
  // Counts back from the end of the list, which holds the newest moves. With 50 entries, 3 by the
  // start-up routine and 7 by the init methods, first is 40: entries 40 to 42 are printed singly
  // and those from 43 on are grouped.
  const int first = OM_ask_moved_class_count() - library.movedByStartup - library.movedByInitMethods;
  std::map<std::tuple<std::string, unsigned, std::string, unsigned>, int> bySchema;
  OM_moved_class_info_t m{};
  // The loop has no upper bound of its own and ends at the first index for which the call returns
  // a code. The record m is filled again on each pass, so the grouping key keeps its own copies of
  // the schema names.
  for (int i = first; OM_ask_nth_moved_class(i, &m) == 0; ++i) {
    if (i < first + library.movedByStartup)
      std::printf("  by the start-up routine: %s of schema %s version %u -> %s of schema %s version %u\n",
                  m.oldClass, m.oldSchema, m.oldVersion, m.newClass, m.newSchema, m.newVersion);
    else
      bySchema[{m.oldSchema, m.oldVersion, m.newSchema, m.newVersion}]++;
  }
  // Without moves by the init methods the heading below would stand alone, so it is left out.
  if (bySchema.empty()) return;
  std::printf("  by the init methods:");
  const char* separator = "";
  // The map sorts by old schema, old version, new schema and new version, so the order printed
  // does not depend on the order in which the moves were declared.
  for (const auto& [schemas, count] : bySchema) {
    std::printf("%s %d from schema %s version %u to %s version %u", separator, count, std::get<0>(schemas).c_str(),
                std::get<1>(schemas), std::get<2>(schemas).c_str(), std::get<3>(schemas));
    separator = ",";
  }
  std::printf("\n");
}

void reportRegistrations() {
  std::printf("start-up registrations:\n");
  std::printf("  display intersection strategy: registered %d time(s), %s\n",
              Display_DynamicSectionCut_ask_registration_count(),
              Display_DynamicSectionCut_ask_strategy() ? "strategy kept" : "no strategy");
  BRENFOLD_REG_data_s record{};
  // The record's two slots are looked at only when this is true; otherwise both are reported as
  // empty.
  bool kept = BRENFOLD_REG_ask_registered(&record);
  std::printf("  geometry callback record: registered %d time(s), slot 1 topology test %s, slot 2 minimum distance %s\n",
              BRENFOLD_REG_ask_registration_count(), kept && record.topologyTest ? "set" : "empty",
              kept && record.minimumDistance ? "set" : "empty");
  std::printf("  debug flag \"%s\": registered %d time(s)\n", kDebugFlag, RDEBUG_ask_registration_count(kDebugFlag));
  // Grouped by count, so that reasons with the same number of functions share one line.
  std::map<int, std::string> byCount;
  for (const char* reason : kCallbackReasons) {
    std::string& names = byCount[CALLBACK_ask_function_count(CALLBACK_add_reason(reason))];
    // The first name goes in without a comma, so two reasons read "A", "B".
    names += (names.empty() ? "\"" : ", \"") + std::string(reason) + "\"";
  }
  for (const auto& [count, names] : byCount)
    std::printf("  callback reasons with %d function(s): %s\n", count, names.c_str());
}

}  // namespace

// Loads the library and runs its start-up in a fixed order, taking counts between the steps so
// that the report can tell who registered what. On failure it prints the cause and returns false,
// with the record filled only as far as it got.
bool loadLibrary(LoadedLibrary& library) {
  std::filesystem::path path = libraryPath();
  if (path.empty()) {
    std::fprintf(stderr, "brenfold_host: cannot find where this program lives\n");
    return false;
  }
  library.path = path.string();
  // Kernel failures reach the library raised, as in the modeller.
  KI_install_error_handler();
  // The machining module of this host offers its offset engines.
  PART_register_cam_module_root(true);
  // The platform libraries are linked in, so their classes are registered
  // already; what the load adds is the library's own.
  library.platformClasses = OM_ask_class_count();
  // Static constructors run inside this call, which is why the classes are counted before it.
  // RTLD_NOW makes an unresolved symbol fail here and not at some later call. RTLD_LOCAL keeps the
  // exports out of the global lookup, so they are reached with dlsym through this handle.
  library.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library.handle) {
    std::fprintf(stderr, "brenfold_host: cannot load %s: %s\n", path.c_str(), dlerror());
    return false;
  }
  // This routine is required, so its absence ends the load, unlike that of an init method below.
  auto startup = reinterpret_cast<void (*)()>(dlsym(library.handle, "LIBBRENFOLD_init_wbufun"));
  if (!startup) {
    std::fprintf(stderr, "brenfold_host: %s exports no LIBBRENFOLD_init_wbufun\n", path.c_str());
    return false;
  }
  // Taken after the load and before the start-up routine, so the difference is the routine's own:
  // 12 before and 15 after make 3 moves.
  const int movedAtLoad = OM_ask_moved_class_count();
  if (!callGuarded("LIBBRENFOLD_init_wbufun", startup)) return false;
  const int movedAtStartup = OM_ask_moved_class_count();
  library.movedByStartup = movedAtStartup - movedAtLoad;
  // Counts both tables, whether or not the library exports the entries. The report subtracts the
  // methods called from it.
  library.knownInitMethods = static_cast<int>(std::size(kInitMethods) + std::size(kMemberInitMethods));
  for (const char* name : kInitMethods) {
    auto init = reinterpret_cast<void (*)()>(dlsym(library.handle, name));
    // A family the library does not export is passed over and later shows up in the report's count
    // of missing ones. One that throws ends the whole load.
    if (!init) continue;
    if (!callGuarded(name, init)) return false;
    // Added only after the call succeeded, so the list holds just the methods that ran.
    library.initMethods.push_back(name);
  }
  for (const auto& member : kMemberInitMethods) {
    // Looked up by the mangled symbol, while messages and the list use the readable name.
    auto init = reinterpret_cast<void (*)()>(dlsym(library.handle, member.symbol));
    if (!init) continue;
    if (!callGuarded(member.name, init)) return false;
    library.initMethods.push_back(member.name);
  }
  // Measured from the count after the start-up routine, so it covers both loops of init methods.
  library.movedByInitMethods = OM_ask_moved_class_count() - movedAtStartup;
  for (const auto& e : kEditFunctions) {
    auto edit = reinterpret_cast<CM_edit_feature_f>(dlsym(library.handle, e.function));
    if (!edit) continue;
    // The feature core is given a pointer into the library's code, so the library must stay loaded
    // for as long as such an update can be called.
    CM_set_edit_feature_function(e.type, edit);
    ++library.editFunctions;
  }
  return true;
}

// Meant for a record that loadLibrary filled and returned true for, as the start-up routine is
// reported as called without a test.
void reportStartup(const LoadedLibrary& library) {
  std::printf("library: %s\n", library.path.c_str());
  std::printf("start-up routine LIBBRENFOLD_init_wbufun: called\n");
  std::string families;
  // Names from the member table do not end in the suffix that family cuts off, so they appear in
  // full.
  for (const std::string& name : library.initMethods) families += (families.empty() ? "" : ", ") + family(name);
  // The difference is unsigned but cannot wrap, because each table entry adds at most one name to
  // the list: 60 known and 58 called leave 2.
  std::printf("init methods: %zu called (%s)\n  the other %zu of the %d feature families the host knows are not in "
              "the library yet\n",
              library.initMethods.size(), families.c_str(), library.knownInitMethods - library.initMethods.size(),
              library.knownInitMethods);
  reportClasses(library);
  reportMovedClasses(library);
  reportRegistrations();
  std::printf("feature core: %d update entry points of the library registered\n", library.editFunctions);
}
