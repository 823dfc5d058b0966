// The Dupin indicatrix builder: the analysis point, scale, angle and
// flatness tolerance of the indicatrix analysis of a surface, kept for
// whatever draws it; it computes nothing itself.

#include "foundry/memory.h"
#include "foundry/om.h"
#include "vorn/ModlAO/DupinBuilder.h"

namespace Vorn::ModlAO {

char* DupinBuilder::ask_journal_class_name() { return SM_string_copy("GeometricAnalysis.DupinBuilder"); }
int DupinBuilder::validate_nothrow() { return 0; }
int DupinBuilder::ResetAnalysisPoint() { return 0; }

tag_t DupinBuilder::GetAnalysisPoint() const { return m_analysisPoint; }
double DupinBuilder::GetScale() const { return m_scale; }
double DupinBuilder::GetAngle() const { return m_angle; }
double DupinBuilder::GetFlatnessTolerance() const { return m_flatnessTolerance; }
void DupinBuilder::SetScale(double scale) { OM_set_real(this, m_scaleAttId, scale); }
void DupinBuilder::SetAngle(double angle) { OM_set_real(this, m_angleAttId, angle); }
void DupinBuilder::SetFlatnessTolerance(double tolerance) { OM_set_real(this, m_flatnessToleranceAttId, tolerance); }
void DupinBuilder::InitCreate(PART_part* part) { init_object(part); }

}  // namespace Vorn::ModlAO
