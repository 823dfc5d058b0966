// Host program: loads libbrenfold the way the modeller does, runs its
// start-up routine and the init methods it exports, reports what the library
// registered, then builds, edits, saves and lists a small part through it.
// Usage: brenfold_host [part-file]; the part is written to part-file, by
// default brenfold_demo.prt in the system temporary directory.

#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "demo_part.h"
#include "foundry/callback.h"
#include "foundry/introspect.h"
#include "foundry/services.h"
#include "ledger/ki.h"
#include "measure_component_callbacks.h"
#include "midsrf_material_callback.h"
#include "shapes/brenfold_reg.h"
#include "visual/section_cut.h"

namespace {

// Feature families whose init method the host calls when the library exports it.
const char* const kInitMethods[] = {
    "ABC_init_method",           "ABS_DAXIS_init_method",    "ABS_DPLANE_init_method",  "BCURVE_init_method",
    "BRDGCRV_init_method",       "BRIDGESRF_init_method",    "CircularBlendCurveInitMethod",
    "COS_init_method",           "CPROJ_CMB_init_method",    "CPROJ_HIDDEN_init_method", "CPROJ_init_method",
    "CRV_JOIN_init_method",      "CURVELENGTH_init_method",  "DATUM_CONSTR_init_method", "DATUM_CSYS_init_method",
    "DATUM_extract_init_method", "DATUM_init_method",        "DOP_init_method",         "FACEPAIR_DEF_init_method",
    "FACEPAIR_SEL_init_method",
    "FACEPAIR_init_method",      "FF_SWEPT_init_method",     "FLIPNORMAL_init_method",  "GENERAL_SURF_init_method",
    "ICURVES_init_method",       "INTSEC_init_method",       "ISOCLINE_init_method",    "JOINSRF_init_method",
    "MIDSRF_init_method",        "MIRROR_CRV_init_method",   "NSIDECROWN_init_method",  "OCF_init_method",
    "OFFCRV_init_method",        "OVERCROWN_init_method",    "PROJ_DCURVE_init_method", "QUILT_init_method",
    "SECSRF_init_method",        "SFLANGE_init_method",      "SKIN_CONSTR_init_method", "SKIN_init_method",
    "STYBLD_init_method",        "THICKEN_SHEET_init_method", "TRCRV_init_method",      "TTG_init_method",
    "VAROFF_init_method",        "WRAP_init_method",
};

const char* const kCallbackReasons[] = {
    MEASURE_REASON_OCC_DELETED,    MEASURE_REASON_OCC_UNSUPPRESSED,      MEASURE_REASON_ENTITY_MODIFIED,
    MEASURE_REASON_PART_OPENED,    MEASURE_REASON_DISPLAY_STATUS,        MEASURE_REASON_CHANGE_REPRESENTATION,
    MIDSRF_REASON_MATERIAL_QUERY,
};

const char* const kDebugFlag = "BRENFOLD_IntersectionCurves";

// The library is looked for beside this program only: <bin>/../lib.
std::filesystem::path libraryPath() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return self.parent_path().parent_path() / "lib" / "libbrenfold.so";
}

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

void reportClasses(int registeredBefore) {
  struct Schema {
    unsigned version = 0;
    int classes = 0;
    unsigned attributes = 0;
  };
  std::map<std::string, Schema> schemas;
  unsigned attributes = 0;
  int classes = OM_ask_class_count();
  for (int i = 0; i < classes; ++i) {
    OM_class_info_t info{};
    if (OM_ask_class_info(OM_ask_nth_class(i), &info) != 0) continue;
    Schema& s = schemas[info.schema ? info.schema : ""];
    s.version = info.schemaVersion;
    s.classes++;
    s.attributes += info.attributeCount;
    attributes += info.attributeCount;
  }
  std::printf("object manager: %zu schemas, %d classes, %u attributes\n", schemas.size(), classes, attributes);
  for (const auto& [name, s] : schemas)
    std::printf("  schema %s version %u: %d classes, %u attributes\n", name.c_str(), s.version, s.classes,
                s.attributes);

  // The library's own catalogue: what loading it registered (registration
  // indices go on from the classes the host had before).
  struct Kind {
    unsigned flags;
    const char* name;
    int classes;
  };
  Kind kinds[] = {{0x0, "persistent tagged", 0},        {0x200, "persistent sub-object", 0},
                  {0x201, "abstract sub-object", 0},    {0x1000, "transient", 0},
                  {0x1001, "abstract transient", 0},    {0x1200, "transient sub-object", 0}};
  std::map<std::string, int> ownSchemas;
  int own = 0, withoutAttributes = 0, withConstructor = 0, otherKinds = 0;
  unsigned ownAttributes = 0;
  for (int i = 0; i < classes; ++i) {
    OM_class_info_t info{};
    if (OM_ask_class_info(OM_ask_nth_class(i), &info) != 0 || info.registrationIndex < registeredBefore) continue;
    ++own;
    ownSchemas[info.schema ? info.schema : ""]++;
    ownAttributes += info.attributeCount;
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
  std::printf("catalogue: %zu schemas, %d classes, %u attributes, %d classes without attributes, "
              "%d classes with a class constructor\n",
              ownSchemas.size(), own, ownAttributes, withoutAttributes, withConstructor);
  std::printf("  kinds:");
  for (const Kind& k : kinds) std::printf(" %d %s,", k.classes, k.name);
  std::printf(" %d other\n", otherKinds);
}

void reportStartup() {
  std::printf("start-up registrations:\n");
  std::printf("  display intersection strategy: registered %d time(s), %s\n",
              Display_DynamicSectionCut_ask_registration_count(),
              Display_DynamicSectionCut_ask_strategy() ? "strategy kept" : "no strategy");
  BRENFOLD_REG_data_s record{};
  bool kept = BRENFOLD_REG_ask_registered(&record);
  std::printf("  geometry callback record: registered %d time(s), slot 1 topology test %s, slot 2 minimum distance %s\n",
              BRENFOLD_REG_ask_registration_count(), kept && record.topologyTest ? "set" : "empty",
              kept && record.minimumDistance ? "set" : "empty");
  std::printf("  debug flag \"%s\": registered %d time(s)\n", kDebugFlag, RDEBUG_ask_registration_count(kDebugFlag));
  for (const char* reason : kCallbackReasons)
    std::printf("  callback reason \"%s\": %d function(s)\n", reason,
                CALLBACK_ask_function_count(CALLBACK_add_reason(reason)));
  OM_moved_class_info_t m{};
  for (int i = 0; OM_ask_nth_moved_class(i, &m) == 0; ++i)
    std::printf("  moved class: %s of schema %s version %u -> %s of schema %s version %u\n", m.oldClass, m.oldSchema,
                m.oldVersion, m.newClass, m.newSchema, m.newVersion);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: brenfold_host [part-file]\n");
    return 2;
  }
  std::string partFile;
  if (argc == 2) {
    partFile = argv[1];
  } else {
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) {
      std::fprintf(stderr, "brenfold_host: no temporary directory: %s\n", error.message().c_str());
      return 1;
    }
    partFile = (temp / "brenfold_demo.prt").string();
  }
  std::filesystem::path path = libraryPath();
  if (path.empty()) {
    std::fprintf(stderr, "brenfold_host: cannot find where this program lives\n");
    return 1;
  }
  // Kernel failures reach the library raised, as in the modeller.
  KI_install_error_handler();
  // The platform libraries are linked in, so their classes are registered
  // already; what the load adds is the library's own.
  int registeredBefore = OM_ask_class_count();
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "brenfold_host: cannot load %s: %s\n", path.c_str(), dlerror());
    return 1;
  }
  std::printf("loaded %s\n", path.c_str());

  auto startup = reinterpret_cast<void (*)()>(dlsym(library, "LIBBRENFOLD_init_wbufun"));
  if (!startup) {
    std::fprintf(stderr, "brenfold_host: %s exports no LIBBRENFOLD_init_wbufun\n", path.c_str());
    return 1;
  }
  if (!callGuarded("LIBBRENFOLD_init_wbufun", startup)) return 1;
  std::printf("called LIBBRENFOLD_init_wbufun\n");

  int found = 0;
  bool ok = true;
  for (const char* name : kInitMethods) {
    auto init = reinterpret_cast<void (*)()>(dlsym(library, name));
    if (!init) continue;
    ++found;
    if (callGuarded(name, init))
      std::printf("called %s\n", name);
    else
      ok = false;
  }
  std::printf("init methods: %d of %zu known exported\n", found, std::size(kInitMethods));

  reportClasses(registeredBefore);
  reportStartup();
  if (!ok) return 1;

  std::printf("feature core: %d update entry points of the library registered\n", registerEditFunctions(library));
  int code = runDemoPart(library, partFile);
  if (code != 0) return 1;
  std::printf("main job done\n");
  return 0;
}
