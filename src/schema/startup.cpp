// The library's start-up routine: hands the outside libraries the services
// they call back.

#include "schema/startup.h"

#include "curves/abc/abc_curves.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "curves/derived/section/ModlIntersectionStrategy.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "measure/measure_component_callbacks.h"
#include "measure/measure_utils.h"
#include "sheets/midsurface/midsrf_material_callback.h"
#include "laws/modl_law_rd_ini.h"
#include "shapes/brenfold_reg.h"
#include "visual/section_cut.h"

namespace {

// The one strategy lives in static storage and is constructed on the first
// start-up call, never at load.
alignas(Vorn::ModlIntersectionStrategy) unsigned char g_strategyStorage[sizeof(Vorn::ModlIntersectionStrategy)];
bool g_strategyConstructed = false;

Vorn::ModlIntersectionStrategy* strategy() {
  return std::launder(reinterpret_cast<Vorn::ModlIntersectionStrategy*>(g_strategyStorage));
}

// Run at unload: atexit from a shared library registers with that library,
// so the strategy goes before the registrants built at load.
void destroyStrategy() { strategy()->~ModlIntersectionStrategy(); }

// A construction that raises leaves the strategy unbuilt for the next call.
void constructStrategyOnce() {
  if (g_strategyConstructed) return;
  new (g_strategyStorage) Vorn::ModlIntersectionStrategy();
  g_strategyConstructed = true;
  std::atexit(destroyStrategy);
}

}  // namespace

extern "C" void LIBBRENFOLD_init_wbufun(void) {
  constructStrategyOnce();
  Display_DynamicSectionCut_RegisterIntersectionStrategy(strategy());
  MEASURE_register_component_callbacks();
  RDEBUG_register_token("BRENFOLD_IntersectionCurves");
  OM_declare_class_moved("MEASURE_FEATURE", 12, "PATH_LENGTH_PARMS", "ROUTE_MEASURE_FEATURE", 1,
                         "PATH_LENGTH_PARMS", 0, nullptr);

  BRENFOLD_REG_data_s record;
  std::memset(&record, 0, sizeof record);
  record.topologyTest = MEASURE_UTILS_use_facet_distance;
  record.minimumDistance = MEASURE_UTILS_ask_minimum_facet_distance;
  BRENFOLD_REG_register(&record);

  MIDSRF_register_material_callback();
  MODL_law_register_evaluator_services();
  CURVE_ABC_set_solver(ABC_get_solved_geom);
}
