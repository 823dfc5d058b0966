// The host's job for midsurfaces: the block's walls paired automatically
// into a face-pair midsurface, its sheet measured and reported, the part
// saved and read back.

#include "demo_midsurface.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "host_support.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/midsrf.h"
#include "sheets/midsurface/midsrf_auto.h"
#include "sheets/midsurface/midsrf_method.h"
#include "toolbox/ll.h"

namespace {

using host::check;
using host::symbol;
using Vorn::FEATURE_RECORD;

#define MS_FN(lib, name) symbol<decltype(&name)>(lib, #name)

FEATURE_RECORD* firstPair(void* library, FEATURE_RECORD* midsurface) {
  LL_ptr_s* pairs = LL_PTR_create();
  // The list is filled by the library with the midsurface's pairs, and only its head is used. The
  // record pointer is copied out before the list is deleted, and an empty list gives null.
  MS_FN(library, MIDSRF_ask_data)(midsurface, pairs);
  auto* pair = pairs->head ? static_cast<FEATURE_RECORD*>(pairs->head->value) : nullptr;
  LL_PTR_delete(pairs);
  return pair;
}

// One line on the midsurface's pair and its sheet.
void describe(void* library, const char* what, FEATURE_RECORD* midsurface) {
  // The count both guards the lookup and is printed. With no pair, the job stops here instead of
  // reading the parameters of a null record.
  const int count = MS_FN(library, MIDSRF_ask_facepair_count)(midsurface);
  FEATURE_RECORD* pair = count > 0 ? firstPair(library, midsurface) : nullptr;
  if (!pair) host::fail("the midsurface's face pair", 1);
  Vorn::PoolArray<char> prefix(FREC_ask_parms(pair)->ask_name_prefix());
  int sheet = 0;
  MS_FN(library, FACEPAIR_ask_midsurface)(pair, &sheet);
  VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s props{};
  check("the mid sheet's area", VX_TOPOL_eval_mass_props(1, &sheet, 0.99, &o, &props));
  int loops = 0;
  VX_EDGE_array_s* edges = nullptr;
  // The open edges come grouped by loop, each loop with an edge array of its own. Their sum is the
  // number printed: a plain rectangular sheet has one loop of four edges.
  check("the mid sheet's laminar edges", VX_BODY_find_laminar_edges(sheet, &loops, &edges));
  int laminar = 0;
  for (int i = 0; i < loops; ++i) {
    laminar += edges[i].n_edges;
    // The inner array of each loop is freed before the outer array, which holds the pointers to
    // them.
    SM_free(edges[i].edges);
  }
  SM_free(edges);
  // This factor leads from kernel units back to millimetres. A length takes it once and an area
  // twice: if it were 1000, an area of 0.006 would print as 0.006 * 1000 * 1000 = 6000 mm2.
  const double k = pxsfac[1];
  std::printf("%s: %d pair, \"%s\", thickness %.0f mm; mid sheet %.0f mm2, %d laminar edges, at z %.0f\n", what, count,
              prefix.get(), MS_FN(library, FACEPAIR_ask_average_thickness)(pair) * k, props.amount * k * k, laminar,
              props.c_of_g.z * k);
}

// The block's root feature holding its body reference.
void referenceBlock(const host::BlockPart& b) {
  FEATURE_RECORD* root = nullptr;
  check("the block's feature", FREC_create_frec(b.part, &root));
  check("the block's feature in the history", CM_include_frec(root, false));
  // The reference ties together the root feature, the kernel body and the body's entity in the
  // part. job sets it up before it creates the midsurface on that same body.
  Vorn::BREF* bref = BREF_create_bref();
  BREF_add_frec_to_bref(bref, root);
  BREF_set_kvtag_of_bref(bref, b.block);
  BREF_set_wbeid_of_bref(bref, b.body);
}

void job(void* library, const std::string& partFile) {
  host::heading("Midsurfaces");
  const host::BlockPart b = host::blockPart("brenfold midsurfaces");
  referenceBlock(b);
  FEATURE_RECORD* midsurface = nullptr;
  int status = 0;
  MS_FN(library, MIDSRF_create_frec)(b.block, &midsurface, 0, 0, &status);
  if (!midsurface) host::fail("the face-pair midsurface", 1);
  // The 1 and the 0.05 are repeated in the text passed to describe below, so a change here needs
  // the same change there.
  MS_FN(library, MIDSRF_auto_new)(midsurface, 0, 1, 0.05, nullptr);
  // Pairing comes first and the trim second, and describe reads the pair and its sheet only after
  // both.
  check("the midsurface's update", MS_FN(library, MIDSRF_midsrf_trim)(midsurface));
  describe(library, "face-pair midsurface of the block, paired automatically (mode 1, limit 0.05)", midsurface);
  // The report goes into a folder of its own beside the part file, removed after.
  std::string folder = partFile + ".report.XXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs the string's own writable buffer.
  // Afterwards folder holds the real name, from which the report's path is built.
  if (!mkdtemp(folder.data())) host::fail("a private folder for the report", 1);
  const std::string report = folder + "/report.txt";
  // The result is kept and checked only after the folder has been removed. A failed report thus
  // still prints the lines it wrote and leaves no folder behind.
  const int reported = MS_FN(library, MIDSRF_midsrf_report)(report.c_str(), midsurface);
  std::ifstream in(report);
  for (std::string line; std::getline(in, line);) std::printf("  report: %s\n", line.c_str());
  // With an error code passed in, remove_all reports a file system error there instead of
  // throwing, so a failed cleanup does not hide the result of the report.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  check("the midsurface report", reported);
  OM_file_t* file = OM_ask_file_of_object(TAG_ask_pointer_of_tag(b.part));
  // The part is written while its kernel geometry still exists; the geometry is dropped only as
  // the last step.
  check("writing " + partFile, OM_write_file(file, partFile.c_str()));
  std::printf("midsurface part saved\n");
  host::dropKernelGeometry(file);
}

void readBack(void* library, const std::string& partFile) {
  host::ReadBackPart read = host::readBackPart(partFile, "MIDSRF");
  // The update runs before anything is printed, so the line from describe shows the midsurface as
  // worked out again in this process. It can be compared with the line the first process printed.
  check("the midsurface updated after reading", MS_FN(library, MIDSRF_midsrf_trim)(read.feature));
  describe(library, "midsurface read back and updated", read.feature);
  host::dropKernelGeometry(read.file);
}

}  // namespace

int runDemoMidsurface(void* library, const std::string& partFile) {
  return host::runJob("midsurfaces", [&] { job(library, partFile); });
}

int runReadBackMidsurface(void* library, const std::string& partFile) {
  return host::runJob("midsurfaces read-back", [&] { readBack(library, partFile); });
}
