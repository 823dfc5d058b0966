// The host's job for blend sheets: the kernel blend sheet on the block's
// top front edge analysed face by face, surfaced into the quarter cylinder
// about (x, 5, 35), and the blend creator's run with its centre line, ends
// and refusals; the plane/saddle blend closed by its washout at the tangency.

#include "demo_faceblend_sheet.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "faceblend/sheet/afb_blend_creator.h"
#include "faceblend/sheet/afb_blend_surfacer.h"
#include "faceblend/sheet/afb_procedural_creator.h"
#include "faceblend/sheet/afb_section_generator.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/sheet/afb_sheet_factory.h"
#include "faceblend/washout/afb_washout_icurve.h"
#include "faceblend/washout/afb_washout_patcher.h"
#include "foundry/errors.h"
#include "host_support.h"
#include "splinework/blend_patch.h"
#include "splinework/knot_vector.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using namespace Vorn::ModlMath;

constexpr double kMm = 0.001;  // kernel metres per millimetre

template <class F>
F Fn(void* library, const char* name) {
  return host::symbol<F>(library, name);
}

// The library's operations, reached by name as the modeller's own modules
// would link them.
struct SheetLibrary {
  void* h;
  void (*creator)(void*);
  void (*creatorEnd)(void*);
  int (*create)(void*, std::vector<int>&);
  int (*start)(const void*, Vorn::Math::Point3&);
  int (*end)(const void*, Vorn::Math::Point3&);
  int (*centerlines)(const void*, std::vector<BSplineCurve*>&);
  void (*leftWalls)(void*, const std::vector<int>&);
  void (*rightWalls)(void*, const std::vector<int>&);
  void (*leftReversed)(void*, bool);
  void (*rightReversed)(void*, bool);
  void (*constant)(void*, bool, double);
  void (*setLaw)(void*, const VX_LAW_sf_s&);
  void (*law)(void*);
  void (*lawEnd)(void*);
  void (*tol)(void*, const double*);
  void (*leftContinuity)(void*, int);
  void (*rightContinuity)(void*, int);
  void (*wantCenterlines)(void*, bool);
  void (*trim)(void*, AfbTrimAndSewOptions::TrimType);
  void (*sectionType)(void*, AfbCrossSection::CrossSectionType);
  void (*centreLaw)(void*, AfbLaw*);
  void (*factory)(void*);
  void (*factoryEnd)(void*);
  IAfbBlendSheet* (*makeSheet)(void*, int*);
  void (*fWalls)(void*, AfbWalls*);
  void (*fOrientation)(void*, AfbSectionOrientation*);
  void (*fLine)(void*, AfbTangentLine*);
  void (*fTrim)(void*, AfbTrimAndSewOptions*);
  void (*fSection)(void*, AfbCrossSection*);
  void (*fTolerance)(void*, AfbTolerance*);
  void (*analyzer)(void*, AfbWalls*, AfbTangentLine*, AfbTrimAndSewOptions*, AfbTolerance*, AfbCrossSection*,
                   AfbContinuity*, IAfbBlendSheet*);
  void (*analyzerEnd)(void*);
  int (*analyze)(void*);
  AfbBlendFaceTopology* (*record)(const void*, int);
  void (*generator)(void*, int, bool, AfbSectionGenerator::AFB_SECTION_GENERATOR_METHOD);
  void (*generatorEnd)(void*);
  int (*chain)(const void*, const AfbWalls*, const AfbTolerance*, const AfbContinuity*, const AfbTrimAndSewOptions*,
               AfbSectionGenerator*, AfbAcceleratedProceduralSurf*&, AfbConstraintMap&);
  void (*loftKnots)(int, const IParameterizedBlendSurface*, bool, KnotVector&);
  void (*deleteChain)(IParameterizedBlendSurface*);
  void (*surfacer)(void*);
  void (*surfacerEnd)(void*);
  int (*surface)(void*, const IParameterizedBlendSurface*, const AfbConstraintMap&, const KnotVector&, AfbPatchMap&);
  int (*interCurves)(const std::vector<int>&, const std::vector<int>&, AfbWashoutICurveList&, double);
  void (*freeInterCurves)(AfbWashoutICurveList&);
  void (*washoutType)(void*, AfbWashoutOption::WashoutType);
  void (*uDegree)(void*, int);
  void (*vDegree)(void*, int);
  void (*patcher)(void*, AfbWalls*, AfbTrimAndSewOptions*, AfbTolerance*, AfbContinuity*, AfbOutputOptions*,
                  AfbWashoutOption*, AfbWashoutOption*, AfbFaceBlendSheetAnalyzer*);
  void (*patcherEnd)(void*);
  int (*patch)(void*, AfbWashoutICurveList*, AfbSectionOrientation*, int&, std::vector<int>&, int&,
               std::vector<int>&, AfbWashoutPatcher::FacePairs&, AfbWashoutPatcher::FacePairs&);

  explicit SheetLibrary(void* handle) : h(handle) {
#define AFB_FN(member, name) member = Fn<decltype(member)>(h, name)
    AFB_FN(creator, "_ZN4Vorn8ModlMath15AfbBlendCreatorC1Ev");
    AFB_FN(creatorEnd, "_ZN4Vorn8ModlMath15AfbBlendCreatorD1Ev");
    AFB_FN(create, "_ZN4Vorn8ModlMath15AfbBlendCreator6CreateERSt6vectorIiSaIiEE");
    AFB_FN(start, "_ZNK4Vorn8ModlMath15AfbBlendCreator13AskBlendStartERNS_4Math6Point3E");
    AFB_FN(end, "_ZNK4Vorn8ModlMath15AfbBlendCreator11AskBlendEndERNS_4Math6Point3E");
    AFB_FN(centerlines, "_ZNK4Vorn8ModlMath15AfbBlendCreator14AskCenterlinesERSt6vectorIPNS0_12BSplineCurveESaIS4_EE");
    AFB_FN(leftWalls, "_ZN4Vorn8ModlMath8AfbWalls12SetLeftWallsERKSt6vectorIiSaIiEE");
    AFB_FN(rightWalls, "_ZN4Vorn8ModlMath8AfbWalls13SetRightWallsERKSt6vectorIiSaIiEE");
    AFB_FN(leftReversed, "_ZN4Vorn8ModlMath8AfbWalls25SetLeftWallNormalReversedEb");
    AFB_FN(rightReversed, "_ZN4Vorn8ModlMath8AfbWalls26SetRightWallNormalReversedEb");
    AFB_FN(constant, "_ZN4Vorn8ModlMath6AfbLaw11SetConstantEbd");
    AFB_FN(setLaw, "_ZN4Vorn8ModlMath6AfbLaw6SetLawERK11VX_LAW_sf_s");
    AFB_FN(law, "_ZN4Vorn8ModlMath6AfbLawC1Ev");
    AFB_FN(lawEnd, "_ZN4Vorn8ModlMath6AfbLawD1Ev");
    AFB_FN(tol, "_ZN4Vorn8ModlMath12AfbTolerance6SetTolEPKd");
    AFB_FN(leftContinuity, "_ZN4Vorn8ModlMath13AfbContinuity17SetLeftContinuityEi");
    AFB_FN(rightContinuity, "_ZN4Vorn8ModlMath13AfbContinuity18SetRightContinuityEi");
    AFB_FN(wantCenterlines, "_ZN4Vorn8ModlMath19AfbCenterlineOption22SetToCreateCenterlinesEb");
    AFB_FN(trim, "_ZN4Vorn8ModlMath20AfbTrimAndSewOptions14SetTrimOptionsENS1_8TrimTypeE");
    AFB_FN(sectionType, "_ZN4Vorn8ModlMath15AfbCrossSection19SetCrossSectionTypeENS1_16CrossSectionTypeE");
    AFB_FN(centreLaw, "_ZN4Vorn8ModlMath15AfbCrossSection18SetCenterRadiusLawEPNS0_6AfbLawE");
    AFB_FN(factory, "_ZN4Vorn8ModlMath24AfbFaceBlendSheetFactoryC1Ev");
    AFB_FN(factoryEnd, "_ZN4Vorn8ModlMath24AfbFaceBlendSheetFactoryD1Ev");
    AFB_FN(makeSheet, "_ZN4Vorn8ModlMath24AfbFaceBlendSheetFactory6CreateEPi");
    AFB_FN(fWalls, "_ZN4Vorn8ModlMath24AfbFaceBlendSheetFactory8SetWallsEPNS0_8AfbWallsE");
    AFB_FN(fOrientation,
           "_ZN4Vorn8ModlMath24AfbFaceBlendSheetFactory21SetSectionOrientationEPNS0_21AfbSectionOrientationE");
    AFB_FN(fLine, "_ZN4Vorn8ModlMath24AfbFaceBlendSheetFactory14SetTangentLineEPNS0_14AfbTangentLineE");
    AFB_FN(fTrim, "_ZN4Vorn8ModlMath24AfbFaceBlendSheetFactory20SetTrimAndSewOptionsEPNS0_20AfbTrimAndSewOptionsE");
    AFB_FN(fSection, "_ZN4Vorn8ModlMath24AfbFaceBlendSheetFactory15SetCrossSectionEPNS0_15AfbCrossSectionE");
    AFB_FN(fTolerance, "_ZN4Vorn8ModlMath24AfbFaceBlendSheetFactory12SetToleranceEPNS0_12AfbToleranceE");
    AFB_FN(analyzer,
           "_ZN4Vorn8ModlMath25AfbFaceBlendSheetAnalyzerC1EPNS0_8AfbWallsEPNS0_14AfbTangentLineEPNS0_"
           "20AfbTrimAndSewOptionsEPNS0_12AfbToleranceEPNS0_15AfbCrossSectionEPNS0_13AfbContinuityEPNS0_"
           "14IAfbBlendSheetE");
    AFB_FN(analyzerEnd, "_ZN4Vorn8ModlMath25AfbFaceBlendSheetAnalyzerD1Ev");
    AFB_FN(analyze, "_ZN4Vorn8ModlMath25AfbFaceBlendSheetAnalyzer6CreateEv");
    AFB_FN(record, "_ZNK4Vorn8ModlMath25AfbFaceBlendSheetAnalyzer20GetBlendFaceTopologyEi");
    AFB_FN(generator, "_ZN4Vorn8ModlMath19AfbSectionGeneratorC1EibNS1_28AFB_SECTION_GENERATOR_METHODE");
    AFB_FN(generatorEnd, "_ZN4Vorn8ModlMath19AfbSectionGeneratorD1Ev");
    AFB_FN(chain,
           "_ZNK4Vorn8ModlMath23AfbAccProceduralCreator6CreateEPKNS0_8AfbWallsEPKNS0_12AfbToleranceEPKNS0_"
           "13AfbContinuityEPKNS0_20AfbTrimAndSewOptionsEPNS0_19AfbSectionGeneratorERPNS0_"
           "28AfbAcceleratedProceduralSurfERSt3mapIPKNS0_26IParameterizedBlendSurfaceESt6vectorIPNS0_"
           "14ICSSConstraintESaISP_EESt4lessISM_ESaISt4pairIKSM_SR_EEE");
    AFB_FN(loftKnots, "_ZN4Vorn8ModlMath20CreateLoftKnotVectorEiPKNS0_26IParameterizedBlendSurfaceEbRNS0_10KnotVectorE");
    AFB_FN(deleteChain, "_ZN4Vorn8ModlMath23DeleteBlendSurfaceChainEPNS0_26IParameterizedBlendSurfaceE");
    AFB_FN(surfacer, "_ZN4Vorn8ModlMath26ParameterizedBlendSurfacerC1Ev");
    AFB_FN(surfacerEnd, "_ZN4Vorn8ModlMath26ParameterizedBlendSurfacerD1Ev");
    AFB_FN(surface,
           "_ZN4Vorn8ModlMath26ParameterizedBlendSurfacer16PerformSurfacingEPKNS0_26IParameterizedBlendSurfaceERKSt3mapIS4_"
           "St6vectorIPNS0_14ICSSConstraintESaIS8_EESt4lessIS4_ESaISt4pairIKS4_SA_EEERKNS0_10KnotVectorERS5_IS4_PNS0_"
           "15AbsSurfacePatchESC_SaISD_ISE_SO_EEE");
    AFB_FN(interCurves,
           "_ZN4Vorn8ModlMath24CreateWashoutInterCurvesERKSt6vectorIiSaIiEES5_RS1_IPNS0_16AfbWashoutICurveENS_"
           "6Memory7SMAllocIS7_EEEd");
    AFB_FN(freeInterCurves,
           "_ZN4Vorn8ModlMath25FreeWashoutInterCurveListERSt6vectorIPNS0_16AfbWashoutICurveENS_6Memory7SMAllocIS3_EEE");
    AFB_FN(washoutType, "_ZN4Vorn8ModlMath16AfbWashoutOption16SetCreateWashoutENS1_11WashoutTypeE");
    AFB_FN(uDegree, "_ZN4Vorn8ModlMath16AfbOutputOptions10SetUDegreeEi");
    AFB_FN(vDegree, "_ZN4Vorn8ModlMath16AfbOutputOptions10SetVDegreeEi");
    AFB_FN(patcher,
           "_ZN4Vorn8ModlMath17AfbWashoutPatcherC1EPNS0_8AfbWallsEPNS0_20AfbTrimAndSewOptionsEPNS0_12AfbToleranceEPNS0_"
           "13AfbContinuityEPNS0_16AfbOutputOptionsEPNS0_16AfbWashoutOptionESD_PNS0_25AfbFaceBlendSheetAnalyzerE");
    AFB_FN(patcherEnd, "_ZN4Vorn8ModlMath17AfbWashoutPatcherD1Ev");
    AFB_FN(patch,
           "_ZN4Vorn8ModlMath17AfbWashoutPatcher13PatchWashoutsEPSt6vectorIPNS0_16AfbWashoutICurveENS_6Memory7SMAllocIS4_"
           "EEEPNS0_21AfbSectionOrientationERiRS2_IiSaIiEESC_SF_RS2_ISt4pairIiiESaISH_EESK_");
#undef AFB_FN
  }
};

// An object of the library in memory of the host's, ended and freed at
// scope exit.
struct Object {
  void* block;
  void (*end)(void*);
  Object(std::size_t size, void (*made)(void*), void (*ended)(void*)) : block(::operator new(size)), end(ended) {
    if (made) made(block);
  }
  ~Object() {
    if (end) end(block);
    ::operator delete(block);
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  template <class T>
  T* as() const {
    return static_cast<T*>(block);
  }
};

int BlockFace(int body, int axis, double at) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  host::check("faces of the block", VX_BODY_ask_faces(body, &n, faces.out()));
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box{};
    if (VX_TOPOL_find_box(faces.get()[i], &box) == 0 && std::fabs(box.coord[axis] - at) < 1e-9 &&
        std::fabs(box.coord[axis + 3] - at) < 1e-9)
      return faces.get()[i];
  }
  host::fail("a face of the block", 1);
}

double EdgeLengthMm(int edge) {
  int curve = 0, kind = 0;
  VX_VECTOR_s ends[2]{};
  VX_INTERVAL_s interval{};
  logical sense = true;
  double length = 0;
  host::check("a holding line", VX_EDGE_ask_geometry(edge, true, &curve, &kind, ends, &interval, &sense));
  host::check("its length", VX_CURVE_find_length(curve, interval, &length));
  return length / kMm;
}

void Configure(const SheetLibrary& lib, AfbBlendCreator* c, int top, int front) {
  lib.leftWalls(c->GetWalls(), {top});
  lib.rightWalls(c->GetWalls(), {front});
  lib.leftReversed(c->GetWalls(), true);
  lib.rightReversed(c->GetWalls(), true);
  lib.constant(c->GetTangentLine()->AskLaw(), true, 5 * kMm);
  const double tolerances[3] = {1e-6, 0.01, 0.1};
  lib.tol(c->GetTolerance(), tolerances);
  lib.leftContinuity(c->GetContinuity(), 1);
  lib.rightContinuity(c->GetContinuity(), 1);
}

// The sheet analysed face by face and its fitted surface against the
// quarter cylinder.
void SheetAndSurface(const SheetLibrary& lib, AfbBlendCreator* c) {
  Object factory(sizeof(AfbFaceBlendSheetFactory), lib.factory, lib.factoryEnd);
  lib.fWalls(factory.block, c->GetWalls());
  lib.fOrientation(factory.block, c->GetSectionOrientation());
  lib.fLine(factory.block, c->GetTangentLine());
  lib.fTrim(factory.block, c->GetTrimAndSewOptions());
  lib.fSection(factory.block, c->GetCrossSection());
  lib.fTolerance(factory.block, c->GetTolerance());
  int error = 0;
  IAfbBlendSheet* sheet = lib.makeSheet(factory.block, &error);
  host::check("the kernel blend sheet", error);
  std::vector<int> faces;
  sheet->GetBlendSheetFaces(faces);
  int body = 0;
  VX_FACE_ask_body(faces.at(0), &body);
  Vorn::ScratchEntity sheetBody(body);
  std::printf("sheet faces: %zu\n", faces.size());
  Object analyzer(sizeof(AfbFaceBlendSheetAnalyzer), nullptr, lib.analyzerEnd);
  lib.analyzer(analyzer.block, c->GetWalls(), c->GetTangentLine(), c->GetTrimAndSewOptions(), c->GetTolerance(),
               c->GetCrossSection(), c->GetContinuity(), sheet);
  host::check("the sheet analysis", lib.analyze(analyzer.block));
  for (size_t i = 0; i < faces.size(); ++i) {
    const AfbBlendFaceTopology* r = lib.record(analyzer.block, faces[i]);
    if (!r) host::fail("a face record", 1);
    std::vector<int> left, right;
    r->GetLeftTangentHoldingLines(left);
    r->GetRightTangentHoldingLines(right);
    std::printf("face %zu: holding lines %.3f mm, %.3f mm; loft along %s; miter flags %d, %d\n", i + 1,
                left.empty() ? 0.0 : EdgeLengthMm(left[0]), right.empty() ? 0.0 : EdgeLengthMm(right[0]),
                r->GetLoftDirection() == AFB_loft_u ? "u" : "v", int(r->GetStartMiterFlag()),
                int(r->GetEndMiterFlag()));
  }
  Object generator(sizeof(AfbSectionGenerator), nullptr, lib.generatorEnd);
  lib.generator(generator.block, 6, false, AfbSectionGenerator::Arc);
  const AfbAccProceduralCreator procedural(analyzer.as<AfbFaceBlendSheetAnalyzer>());
  AfbAcceleratedProceduralSurf* first = nullptr;
  AfbConstraintMap constraints;
  lib.chain(&procedural, c->GetWalls(), c->GetTolerance(), c->GetContinuity(), c->GetTrimAndSewOptions(),
            generator.as<AfbSectionGenerator>(), first, constraints);
  KnotVector loft;
  lib.loftKnots(6, first, false, loft);
  AfbPatchMap patches;
  {
    Object surfacer(sizeof(ParameterizedBlendSurfacer), lib.surfacer, lib.surfacerEnd);
    host::check("the surfacing", lib.surface(surfacer.block, first, constraints, loft, patches));
  }
  double worst = 0;
  for (const auto& [s, patch] : patches) {
    const BSplineSurface* fitted = patch->GetSurface();
    double u[2], v[2];
    fitted->AskUvBox(u, v);
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j <= 40; ++j) {
        std::vector<double> p;
        if (!fitted->Eval(u[0] + (u[1] - u[0]) * i / 20, v[0] + (v[1] - v[0]) * j / 40, {0}, {0}, p, nullptr)) continue;
        worst = std::max(worst, std::fabs(std::hypot(p[1] - 5 * kMm, p[2] - 35 * kMm) - 5 * kMm));
      }
  }
  std::printf("fitted surfaces: %zu, largest distance from the quarter cylinder %.2e mm\n", patches.size(),
              worst / kMm);
  for (auto& [s, patch] : patches) {
    delete patch->GetSurface();
    delete patch;
  }
  for (auto& [s, list] : constraints)
    for (ICSSConstraint* constraint : list) delete constraint;
  lib.deleteChain(first);
  delete sheet;
}

int FirstFace(int body) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  host::check("a sheet's face", VX_BODY_ask_faces(body, &n, faces.out()));
  if (n < 1) host::fail("a sheet's face", 1);
  return faces.get()[0];
}

// A sheet of the bilinear B-surface over x0..x1, y0..y1 (mm), flat or on
// the saddle z = x y / 100.
int SaddleSheet(double x0, double x1, double y0, double y1, bool saddle) {
  std::vector<double> net;
  for (double x : {x0, x1})
    for (double y : {y0, y1}) net.insert(net.end(), {x * kMm, y * kMm, saddle ? x * y / 100 * kMm : 0.0});
  int mult[2] = {2, 2};
  double knots[2] = {0.0, 1.0};
  const VX_BSURF_sf_s sf{1, 1, 2, 2, 3, false, net.data(), VX_BSURF_form_unset_c, 2, 2, mult, mult, knots, knots,
                         VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                         VX_convexity_unset_c};
  Vorn::ScratchEntity surface;
  int body = 0;
  host::check("a saddle sheet", VX_BSURF_create(&sf, surface.out()));
  host::check("its body", VX_SURF_make_sheet_body(surface.get(), VX_UVBOX_s{{0.0, 0.0, 1.0, 1.0}}, &body));
  return body;
}

// The plane beside the saddle, tangent at the origin: the blend between
// their pieces over x 40..100 mm ends short of it; the washout there, found
// automatically, runs to the tangency and closes the blend sheet.
void SaddleWashout(const SheetLibrary& lib) {
  Vorn::ScratchEntities bodies;
  const int plane = SaddleSheet(-50, 100, -150, 0, false), saddle = SaddleSheet(-50, 100, 0, 50, true);
  const int planePart = SaddleSheet(40, 100, -60, 0, false), saddlePart = SaddleSheet(40, 100, 0, 50, true);
  for (int b : {plane, saddle, planePart, saddlePart}) bodies.add(b);
  Object creator(sizeof(AfbBlendCreator), lib.creator, lib.creatorEnd);
  AfbBlendCreator* c = creator.as<AfbBlendCreator>();
  auto walls = [&](int left, int right) {
    lib.leftWalls(c->GetWalls(), {FirstFace(left)});
    lib.rightWalls(c->GetWalls(), {FirstFace(right)});
    c->GetWalls()->SetLeftWallBodies({left});
    c->GetWalls()->SetRightWallBodies({right});
  };
  Configure(lib, c, FirstFace(planePart), FirstFace(saddlePart));
  lib.leftReversed(c->GetWalls(), false);
  lib.rightReversed(c->GetWalls(), false);
  walls(planePart, saddlePart);
  lib.uDegree(c->GetOutputOptions(), 3);
  lib.vDegree(c->GetOutputOptions(), 3);
  Object factory(sizeof(AfbFaceBlendSheetFactory), lib.factory, lib.factoryEnd);
  lib.fWalls(factory.block, c->GetWalls());
  lib.fOrientation(factory.block, c->GetSectionOrientation());
  lib.fLine(factory.block, c->GetTangentLine());
  lib.fTrim(factory.block, c->GetTrimAndSewOptions());
  lib.fSection(factory.block, c->GetCrossSection());
  lib.fTolerance(factory.block, c->GetTolerance());
  int error = 0;
  const std::unique_ptr<IAfbBlendSheet> sheet(lib.makeSheet(factory.block, &error));
  host::check("the saddle blend sheet", error);
  std::vector<int> faces;
  sheet->GetBlendSheetFaces(faces);
  int sheetBody = 0;
  host::check("its body", faces.empty() ? 1 : VX_FACE_ask_body(faces[0], &sheetBody));
  bodies.add(sheetBody);
  Object analyzer(sizeof(AfbFaceBlendSheetAnalyzer), nullptr, lib.analyzerEnd);
  lib.analyzer(analyzer.block, c->GetWalls(), c->GetTangentLine(), c->GetTrimAndSewOptions(), c->GetTolerance(),
               c->GetCrossSection(), c->GetContinuity(), sheet.get());
  host::check("its analysis", lib.analyze(analyzer.block));
  walls(plane, saddle);  // the washout works on the whole walls
  AfbWashoutICurveList chains;
  host::check("the walls' intersection", lib.interCurves({FirstFace(plane)}, {FirstFace(saddle)}, chains, 1e-6));
  lib.washoutType(c->GetEndWashoutOption(), AfbWashoutOption::Found);
  Object patcher(sizeof(AfbWashoutPatcher), nullptr, lib.patcherEnd);
  lib.patcher(patcher.block, c->GetWalls(), c->GetTrimAndSewOptions(), c->GetTolerance(), c->GetContinuity(),
              c->GetOutputOptions(), c->GetStartWashoutOption(), c->GetEndWashoutOption(),
              analyzer.as<AfbFaceBlendSheetAnalyzer>());
  int start = 0, end = 0;
  std::vector<int> startWalls, endWalls;
  AfbWashoutPatcher::FacePairs replaced, derived;
  const int code = lib.patch(patcher.block, &chains, c->GetSectionOrientation(), start, startWalls, end, endWalls,
                             replaced, derived);
  lib.freeInterCurves(chains);
  host::check("the washout", code);
  const AfbWashoutResult result = patcher.as<AfbWashoutPatcher>()->AskEndWashoutResult();
  Vorn::ScratchEntity spine(result.spineCurve);
  Vorn::Math::Point3 from, to;
  result.GetWashoutPoints(from, to);
  auto mm = [](double v) { return std::fabs(v) < 5e-7 ? 0.0 : v / kMm; };
  std::printf("saddle washout: tangency at (%.3f, %.3f, %.3f) mm\n", mm(to.x), mm(to.y), mm(to.z));
  int n = 0;
  Vorn::KernelArray<int> sheetFaces;
  host::check("the closed sheet's faces", VX_BODY_ask_faces(sheetBody, &n, sheetFaces.out()));
  std::printf("saddle washout patched: blend sheet faces %d\n", n);
}

}  // namespace

int runDemoFaceBlendSheet(void* library) {
  return host::runJob("blend sheets", [&] {
    const SheetLibrary lib(library);
    host::heading("Blend sheets");
    Vorn::ScratchEntity block;
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    host::check("kernel block", VX_BODY_create_solid_block(100 * kMm, 60 * kMm, 40 * kMm, &basis, block.out()));
    const int top = BlockFace(block.get(), 2, 40 * kMm), front = BlockFace(block.get(), 1, 0.0);
    {
      Object creator(sizeof(AfbBlendCreator), lib.creator, lib.creatorEnd);
      Configure(lib, creator.as<AfbBlendCreator>(), top, front);
      SheetAndSurface(lib, creator.as<AfbBlendCreator>());
      lib.wantCenterlines(creator.as<AfbBlendCreator>()->GetCenterlineOption(), true);
      std::vector<int> bodies;
      host::check("the blend", lib.create(creator.block, bodies));
      Vorn::ScratchEntities held;
      for (int b : bodies) held.add(b);
      std::vector<BSplineCurve*> lines;
      lib.centerlines(creator.block, lines);
      double length = 0;
      for (const BSplineCurve* line : lines) {
        double t0 = 0, t1 = 0;
        line->GetInterval(t0, t1);
        std::vector<std::vector<double>> a, b;
        for (int i = 0; i < 200; ++i) {
          line->evaluate(0, t0 + (t1 - t0) * i / 200, 0, a);
          line->evaluate(0, t0 + (t1 - t0) * (i + 1) / 200, 0, b);
          length += std::hypot(b[0][0] - a[0][0], b[0][1] - a[0][1], b[0][2] - a[0][2]);
        }
      }
      std::printf("blend bodies: %zu; centre lines: %zu, %.3f mm long\n", bodies.size(), lines.size(), length / kMm);
      Vorn::Math::Point3 s, e;
      lib.start(creator.block, s);
      lib.end(creator.block, e);
      std::printf("blend start (%.3f, %.3f, %.3f) mm, end (%.3f, %.3f, %.3f) mm\n", s.x / kMm, s.y / kMm, s.z / kMm,
                  e.x / kMm, e.y / kMm, e.z / kMm);
    }
    {
      Object creator(sizeof(AfbBlendCreator), lib.creator, lib.creatorEnd);
      Configure(lib, creator.as<AfbBlendCreator>(), top, front);
      lib.trim(creator.as<AfbBlendCreator>()->GetTrimAndSewOptions(), AfbTrimAndSewOptions::TrimType(4));
      std::vector<int> bodies;
      try {
        lib.create(creator.block, bodies);
        host::fail("trim option 4 refused", 1);
      } catch (const Vorn::Error::Exception& ex) {
        ex.endHandling();
        const std::string text = ex.what();
        const bool said = text.find("Unexpected blend trim option 4") != std::string::npos;
        std::printf("trim option 4: %s\n", said ? "\"Unexpected blend trim option 4\"" : text.c_str());
      }
    }
    Object creator(sizeof(AfbBlendCreator), lib.creator, lib.creatorEnd);
    Object zero(sizeof(AfbLaw), lib.law, lib.lawEnd);
    Configure(lib, creator.as<AfbBlendCreator>(), top, front);
    lib.constant(zero.block, true, 0.0);
    lib.setLaw(zero.block, VX_LAW_sf_s{});
    lib.sectionType(creator.as<AfbBlendCreator>()->GetCrossSection(), AfbCrossSection::CenterRadius);
    lib.centreLaw(creator.as<AfbBlendCreator>()->GetCrossSection(), zero.as<AfbLaw>());
    std::vector<int> bodies;
    std::printf("zero centre radius law: code %d\n", lib.create(creator.block, bodies));
    lib.centreLaw(creator.as<AfbBlendCreator>()->GetCrossSection(), nullptr);
    SaddleWashout(lib);
  });
}
