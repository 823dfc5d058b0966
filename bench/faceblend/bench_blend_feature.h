// The face blend feature the face blend benchmarks update: radius 5 between
// the walls of two collectors, both normals reversed, sewn into the walls.
#pragma once

#include "document/exp.h"
#include "featurebase/feature_record.h"
#include "foundry/referenced.h"
#include "laws/modl_law_rd_ini.h"
#include "vorn/MODL_law.h"
#include "vorn/ModlFeature/AFBParms.h"

struct BenchBlendFeature {
  Vorn::FEATURE_RECORD* record = nullptr;
  Vorn::ModlFeature::AFBParms* parms = nullptr;
};

inline BenchBlendFeature NewRadiusFiveBlend(tag_t part, tag_t left, tag_t right) {
  BenchBlendFeature f;
  CM_create_frec(Vorn::ModlFeature::AFBParms::ThisClassId, &f.record);
  f.parms = Vorn::OM::ObjectAs<Vorn::ModlFeature::AFBParms>(FREC_ask_parms(f.record));
  f.parms->SetLeftFaceCollector(left);
  f.parms->SetRightFaceCollector(right);
  f.parms->SetReverseLeftNormal(true);
  f.parms->SetReverseRightNormal(true);
  f.parms->SetSewAllFaces(true);
  f.parms->SetCrossSectionType(1);
  f.parms->SetAlgorithmVersion(90);
  EXP_expression_t* five = nullptr;
  EXP_create_system_exp(part, "5", &five);
  Vorn::EXP_expression* exps[1] = {five};
  const double values[1] = {5};
  int error = 0;
  f.parms->SetBaseRadiusLawParms(MODL_law_mk_smp_pm(1, exps, values, &error));
  return f;
}
