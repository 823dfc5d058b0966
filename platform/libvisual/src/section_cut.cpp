// Recorder of the dynamic section cut: keeps the strategy it is given.

#include "visual/section_cut.h"

namespace {
int g_registrations = 0;
Vorn::Display::IIntersectionStrategy* g_strategy = nullptr;
int g_constructed = 0;
int g_destroyed = 0;
Display_IntersectionStrategy_observer_t g_observer = nullptr;
}  // namespace

namespace Vorn {
namespace Display {

IIntersectionStrategy::IIntersectionStrategy() { ++g_constructed; }

IIntersectionStrategy::~IIntersectionStrategy() {
  ++g_destroyed;
  if (g_observer) g_observer(this);
}

}  // namespace Display
}  // namespace Vorn

extern "C" {

void Display_DynamicSectionCut_RegisterIntersectionStrategy(Vorn::Display::IIntersectionStrategy* strategy) {
  ++g_registrations;
  g_strategy = strategy;
}

int Display_DynamicSectionCut_ask_registration_count(void) { return g_registrations; }

Vorn::Display::IIntersectionStrategy* Display_DynamicSectionCut_ask_strategy(void) { return g_strategy; }

int Display_IntersectionStrategy_ask_constructed_count(void) { return g_constructed; }

int Display_IntersectionStrategy_ask_destroyed_count(void) { return g_destroyed; }

void Display_IntersectionStrategy_set_destroy_observer(Display_IntersectionStrategy_observer_t observer) {
  g_observer = observer;
}
}
