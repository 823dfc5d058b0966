// Host program: loads libbrenfold the way the modeller does, runs its
// start-up routine and the init methods it exports and reports what they
// registered. Then the main job: a small part built, edited, updated and
// saved, and read back in a second process of this program, which updates a
// datum against the body it read.
//
// Usage: brenfold_host [--dump-state DIR] [part-file]
// The part is written to part-file, by default brenfold_demo.prt in a
// private folder of the system temporary directory (made for the run and
// removed at its end). With --dump-state, both processes write the
// full state they hold (the part file's objects and the kernel's entities)
// to DIR/saved.txt and DIR/read.txt, which are equal when the read-back is
// whole. The second process runs as brenfold_host --read-back part-file
// [--dump-state DIR].

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "demo_arcsplines.h"
#include "demo_automation.h"
#include "demo_bridge.h"
#include "demo_constr.h"
#include "demo_cproj_cmb.h"
#include "demo_curves.h"
#include "demo_developable.h"
#include "demo_shaping.h"
#include "demo_face_approx.h"
#include "demo_face_blend.h"
#include "demo_faceblend_sheet.h"
#include "demo_faceblend_legacy.h"
#include "demo_fitting.h"
#include "demo_freeform.h"
#include "demo_flipnormal.h"
#include "demo_studio.h"
#include "demo_intersection.h"
#include "demo_iso.h"
#include "demo_isocline.h"
#include "demo_trim.h"
#include "demo_wrap.h"
#include "demo_join.h"
#include "demo_offset.h"
#include "demo_section_surface.h"
#include "demo_sketch.h"
#include "demo_sflange.h"
#include "demo_styled.h"
#include "demo_stybld.h"
#include "demo_stycorner.h"
#include "demo_laws.h"
#include "demo_midsurface.h"
#include "demo_measure.h"
#include "demo_mirror_helix.h"
#include "demo_ocf.h"
#include "demo_part.h"
#include "demo_projection.h"
#include "demo_samples.h"
#include "demo_section.h"
#include "demo_section_feature.h"
#include "demo_surface_lines.h"
#include "demo_surface_bridge.h"
#include "demo_bridge_surface.h"
#include "demo_surface_math.h"
#include "demo_text.h"
#include "demo_thicken.h"
#include "demo_tracing.h"
#include "demo_utils.h"
#ifdef BRENFOLD_HOST_LEGACY
#include "legacy/demo_legacy.h"
#endif
#include "host_support.h"
#include "library.h"

extern char** environ;

#if defined(__SANITIZE_ADDRESS__)
// The leak check guesses the extent of a dynamic thread-local block (the
// library's, loaded here with dlopen) from a header older C libraries wrote
// before a block that starts 16 bytes into a page; today's write none, and
// when the heap puts the block there the check scans a wild range and dies.
// The block is an ordinary heap allocation the thread's vector points to, so
// the check finds it without the guess.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
// Fontconfig keeps blocks of its configuration that the leak check cannot
// reach (its own; the text engine frees what it makes).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace {

struct Options {
  bool readBack = false;
  std::string partFile;
  std::string dumpDir;
  std::string privateDir;  // made for a run given no part file; removed at its end
};

// Removes the run's private folder when the run ends, however it ends.
struct PrivateDir {
  std::string path;
  ~PrivateDir() {
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

bool parse(int argc, char** argv, Options& options) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dump-state") == 0 && i + 1 < argc)
      options.dumpDir = argv[++i];
    else if (std::strcmp(argv[i], "--read-back") == 0)
      options.readBack = true;
    else if (argv[i][0] == '-' && argv[i][1] == '-')
      return false;
    else
      files.push_back(argv[i]);
  }
  if (files.size() > 1 || (options.readBack && files.empty())) return false;
  if (!files.empty()) {
    options.partFile = files[0];
    return true;
  }
  std::error_code error;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) {
    std::fprintf(stderr, "brenfold_host: no temporary directory: %s\n", error.message().c_str());
    return false;
  }
  // A folder of our own (mode 0700, a name nobody can foresee), never a fixed
  // name in the shared temporary directory.
  std::string pattern = (temp / "brenfold_demo.XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "brenfold_host: no private folder in %s\n", temp.c_str());
    return false;
  }
  options.privateDir = pattern;
  options.partFile = (std::filesystem::path(pattern) / "brenfold_demo.prt").string();
  return true;
}

// Runs this program again to read the part back; its exit status.
int readBackInSecondProcess(const Options& options) {
  std::error_code error;
  std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) return 1;
  std::vector<std::string> args = {self, "--read-back", options.partFile};
  if (!options.dumpDir.empty()) args.insert(args.end(), {"--dump-state", options.dumpDir});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: brenfold_host [--dump-state DIR] [part-file]\n");
    return 2;
  }
  const PrivateDir privateDir{options.privateDir};
  LoadedLibrary library;
  if (!loadLibrary(library)) return 1;
  if (options.readBack)
    return runReadBack(library.handle, options.partFile, options.dumpDir) == 0 &&
                   runReadBackIntersection(library.handle, options.partFile + ".intersection.prt") == 0 &&
                   runReadBackSectionFeature(library.handle, options.partFile + ".section.prt") == 0 &&
                   runReadBackMirrorHelix(library.handle, options.partFile + ".mirror.prt") == 0 &&
                   runReadBackCprojCmb(library.handle, options.partFile + ".cmb.prt") == 0 &&
                   runReadBackIsocline(library.handle, options.partFile + ".isocline.prt") == 0 &&
                   runReadBackTrim(library.handle, options.partFile + ".trim.prt") == 0 &&
                   runReadBackWrap(library.handle, options.partFile + ".wrap.prt") == 0 &&
                   runReadBackFreeform(library.handle, options.partFile + ".freeform.prt") == 0 &&
                   runReadBackIso(library.handle, options.partFile + ".iso.prt") == 0 &&
                   runReadBackOffset(library.handle, options.partFile + ".offset.prt") == 0 &&
                   runReadBackOffsetInFace(library.handle, options.partFile + ".ocf.prt") == 0 &&
                   runReadBackText(library.handle, options.partFile + ".text.prt") == 0 &&
                   runReadBackSectionSurface(library.handle, options.partFile + ".secsrf.prt") == 0 &&
                   runReadBackSflange(library.handle, options.partFile + ".sflange.prt") == 0 &&
                   runReadBackFaceBlend(library.handle, options.partFile + ".afb.prt") == 0 &&
                   runReadBackFaceBlendLegacy(library.handle, options.partFile + ".afbl.prt") == 0 &&
                   runReadBackMidsurface(library.handle, options.partFile + ".midsrf.prt") == 0 &&
                   runReadBackMeasure(library.handle, options.partFile + ".measure.prt") == 0 &&
                   runReadBackThicken(library.handle, options.partFile + ".thicken.prt") == 0 &&
                   runReadBackShaping(library.handle, options.partFile + ".shaping.prt") == 0 &&
                   runReadBackAutomation(options.partFile + ".journal.txt") == 0
               ? 0
               : 1;

  host::heading("Start-up");
  reportStartup(library);
  host::heading("The main part: a block, its datums and curves, edited, updated and saved");
  if (runDemoPart(library.handle, options.partFile, options.dumpDir) != 0) return 1;
  host::heading("Constraint datums");
  if (runDemoConstraintDatums(library.handle, options.partFile + ".constr.prt") != 0) return 1;
  host::heading("Curves");
  if (runDemoCurves(library.handle, options.partFile + ".curves.prt") != 0) return 1;
  if (runDemoCurveSamples(library.handle) != 0) return 1;
  if (runDemoLaws(library.handle, options.partFile + ".laws.prt") != 0) return 1;
  if (runDemoTracing(library.handle) != 0) return 1;
  if (runDemoArcSplines(library.handle) != 0) return 1;
  if (runDemoFitting(library.handle) != 0) return 1;
  if (runDemoSurfaceLines(library.handle) != 0) return 1;
  host::heading("Curves from other geometry");
  if (runDemoIntersection(library.handle, options.partFile + ".intersection.prt") != 0) return 1;
  if (runDemoProjection(library.handle) != 0) return 1;
  if (runDemoSection(library.handle) != 0) return 1;
  if (runDemoBridge(library.handle) != 0) return 1;
  if (runDemoGeometricUtilities(library.handle) != 0) return 1;
  if (runDemoJoin(library.handle, options.partFile + ".join.prt") != 0) return 1;
  if (runDemoSectionFeature(library.handle, options.partFile + ".section.prt") != 0) return 1;
  if (runDemoMirrorHelix(library.handle, options.partFile + ".mirror.prt") != 0) return 1;
  if (runDemoCprojCmb(library.handle, options.partFile + ".cmb.prt") != 0) return 1;
  if (runDemoIsocline(library.handle, options.partFile + ".isocline.prt") != 0) return 1;
  if (runDemoTrim(library.handle, options.partFile + ".trim.prt") != 0) return 1;
  if (runDemoWrap(library.handle, options.partFile + ".wrap.prt") != 0) return 1;
  if (runDemoIso(library.handle, options.partFile + ".iso.prt") != 0) return 1;
  if (runDemoOffset(library.handle, options.partFile + ".offset.prt") != 0) return 1;
  if (runDemoOffsetInFace(library.handle, options.partFile + ".ocf.prt") != 0) return 1;
  if (runDemoText(library.handle, options.partFile + ".text.prt") != 0) return 1;
  host::heading("Surfaces");
  if (runDemoSurfaceMath(library.handle) != 0) return 1;
  if (runDemoSurfaceBridge(library.handle) != 0) return 1;
  if (runDemoFreeform(library.handle, options.partFile + ".freeform.prt") != 0) return 1;
  if (runDemoFlipNormal(library.handle) != 0) return 1;
  if (runDemoBridgeSurface(library.handle) != 0) return 1;
  if (runDemoStudio(library.handle) != 0) return 1;
  if (runDemoFaceApprox(library.handle) != 0) return 1;
  if (runDemoSectionSurface(library.handle, options.partFile + ".secsrf.prt") != 0) return 1;
  if (runDemoSflange(library.handle, options.partFile + ".sflange.prt") != 0) return 1;
  if (demo_styled_network(library.handle) != 0) return 1;
  if (runDemoStyledBlend(library.handle) != 0) return 1;
  if (demo_stycorner(library.handle) != 0) return 1;
  if (runDemoFaceBlend(library.handle, options.partFile + ".afb.prt") != 0) return 1;
  if (runDemoMidsurface(library.handle, options.partFile + ".midsrf.prt") != 0) return 1;
  if (runDemoFaceBlendSheet(library.handle) != 0) return 1;
  if (runDemoFaceBlendLegacy(library.handle, options.partFile + ".afbl.prt") != 0) return 1;
  host::heading("Automation");
  if (runDemoAutomation(library.handle, options.partFile + ".journal.txt") != 0) return 1;
  host::heading("Sketches");
  if (runDemoSketches(library.handle) != 0) return 1;
  host::heading("Developable sheets");
  if (runDemoDevelopable(library.handle) != 0) return 1;
  if (runDemoShaping(library.handle, options.partFile + ".shaping.prt") != 0) return 1;
  if (runDemoMeasure(library.handle, options.partFile + ".measure.prt") != 0) return 1;
  host::heading("Thickened sheets");
  if (runDemoThicken(library.handle, options.partFile + ".thicken.prt") != 0) return 1;
#ifdef BRENFOLD_HOST_LEGACY
  host::heading("Older build");
  if (runDemoLegacy(library.handle, options.partFile) != 0) return 1;
#endif
  host::heading("Read back in a second process");
  if (int status = readBackInSecondProcess(options)) {
    std::fprintf(stderr, "brenfold_host: failed: the read-back in the second process, status %d\n", status);
    return 1;
  }
  std::printf("main job done\n");
  return 0;
}
