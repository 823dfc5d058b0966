// The thicken feature's debug files, all in one private folder of the
// session: the sheet exported for the replay script, the session transmit
// and the kernel's debug log around the thicken call.

#include <cstdio>
#include <string>

#include "docshape/debug_session.h"
#include "featurebase/cm_debug.h"
#include "featurebase/solid_services.h"
#include "foundry/debug_files.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "shapes/debug_records.h"
#include "sheets/thicken/thicken_body.h"
#include "vxengine/vx_session_transmit.h"

namespace thicken {

namespace {

// The sheet exported as "thicken_flt" into the private folder (the debug
// directory pointed there for the export only).
void ExportSheet(int sheet, const char* folder) {
  // The export call takes a name but no folder; the folder reaches it through the session-wide
  // debug directory. The old setting is therefore read first and put back after the export, or
  // later debug output would land in this folder.
  char* saved = CFI_ask_debug_directory();
  // The setting is copied into a string of its own so that the returned buffer can be freed before
  // the directory changes.
  const std::string previous = saved ? saved : "";
  SM_free(saved);
  CFI_set_debug_directory(folder);
  // Removes the result of an earlier call, so a file found under this name afterwards comes from
  // this export. The return value is ignored because on a first call there is nothing to remove.
  std::remove((std::string(folder) + "/thicken_flt.x_t").c_str());
  CM_export_solids("thicken_flt", sheet, 0);
  CFI_set_debug_directory(previous.c_str());
}

}  // namespace

void WriteReplayScript(int sheet, double front, double back, double tolerance, bool kernel_path) {
  const char* folder = DebugFolder();
  // Without a folder nothing is exported or printed, and the session's debug record also stays
  // set, since the reset at the end is not reached.
  if (!folder) return;
  ExportSheet(sheet, folder);
  // Must name the same file that ExportSheet writes, because the printed script loads the sheet
  // from this path.
  const std::string file = std::string(folder) + "/thicken_flt.x_t";
  if (kernel_path) {
    ERROR_lprintf("\n  (modeller stop; start)\n");
    ERROR_lprintf("  (graphics open_device \"xwindow\")\n");
    ERROR_lprintf("  (define b0 (receive \"%s\"))\n", file.c_str());
    ERROR_lprintf("  (b0 check)\n");
    ERROR_lprintf("  (graphics sketch b0)\n");
    ERROR_lprintf("  (graphics silhouette t)\n");
    ERROR_lprintf("  (graphics ar)\n");
    ERROR_lprintf("  (modeller mark)\n");
    // Two parentheses stay open after this line, those of setq and of the thicken call. The "  ))"
    // row of kOptions closes them, so the two pieces have to be changed together.
    ERROR_lprintf(" (setq res (vx_body_thicken_3(b0 tag) %.8f %.8f %.8f \n", front, back, tolerance);
    static const char* const kOptions[] = {
        "     (list \n",
        "          --(cons 'n_faces  )\n",
        "          (cons 'faces nil )\n",
        "          (cons 'front_offsets nil )\n",
        "          (cons 'back_offsets nil )\n",
        "          (cons 'check_fa_fa 'VX_check_fa_fa_no_c )\n",
        "          (cons 'method 'VX_thicken_method_offset_c )\n",
        "          (cons 'punch_dir (list 0.0 0.0 0.0) )\n",
        "          (cons 'offset_method 'VX_offset_method_accurate_c )\n",
        "          --(cons 'n_edges  )\n",
        "          (cons 'edges nil )\n",
        "          --(cons 'n_surfaces  )\n",
        "          (cons 'surfaces nil )\n",
        "          (cons 'blend_edges 'VX_EDGE_offset_blend_no_c )\n",
        "          (cons 'blend_radius 0.0 )\n",
        "     )\n",
        "  ))\n",
        " ( cond \n",
        "       ( ( eq ( element 1 ( element 2  res )) 'VX_local_status_ok_c ) nil )\n",
        "       ( ( eq ( element 1 ( element 2  res)) 'VX_local_status_nocheck_c ) nil )\n",
        "       ( t ( error \">>>VX_BODY_thicken_3 fails<<<\" ) )\n",
        " )\n",
        "(b0 check )\n",
        "(graphics clear)\n",
        "(graphics sketch b0)\n",
    };
    // The rows go through "%s" so that their text is not read as a format, even if a percent sign
    // is added to one later.
    for (const char* line : kOptions) ERROR_lprintf("%s", line);
  } else {
    ERROR_lprintf("  (define b0 (receive \"%s\"))\n", file.c_str());
    ERROR_lprintf("  (modeller mark)\n");
    ERROR_lprintf("  (thiken (b0 tag) %.8f %.8f nil %.8f 10)\n", front, back, tolerance);
  }
  // Clears the session's debug boolean record once the script is out, on both branches, so that
  // record does not ask for the script a second time.
  MODL_set_debug_bopbys_frec(nullptr);
}

void DebugTransmit(Vorn::FEATURE_RECORD* record, const char* path_name) {
  // A null record does not count as the XML record, even when the session has none set and the two
  // pointers would compare equal. Then only the debug flag can start the output.
  const bool xml_record = record && record == MODL_ask_debug_xml_frec();
  if (!xml_record && !Debugging()) return;
  const char* folder = DebugFolder();
  if (!folder) return;
  MODL_rm_session_transmit_file(folder, path_name);
  const std::string transmit = std::string(folder) + "/" + path_name + MODL_session_transmit_extension;
  const VX_SESSION_transmit_o_s options = VX_SESSION_transmit_o_m;
  VX_SESSION_transmit(transmit.c_str(), &options);
  // Room for 256 characters and the terminator; snprintf cuts a longer name instead of writing
  // past the array.
  char name[257];
  if (xml_record) {
    // The name comes in a buffer that is freed here once it is copied. A feature F on path P gives
    // the log name F_P; the branch without an XML record uses P alone.
    char* feature = FREC_ask_feature_name_with_mark(record);
    std::snprintf(name, sizeof name, "%s_%s", feature ? feature : "", path_name);
    SM_free(feature);
  } else {
    std::snprintf(name, sizeof name, "%s", path_name);
  }
  // A log that is still open is closed before the new one starts. The new log is left running on
  // return so that it covers the kernel call, and StopDebugLog has to end it.
  CM_stop_debug_log();
  ERROR_lprintf("Dumping to XML file : %s\n", name);
  CM_start_debug_log(folder, name);
}

void StopDebugLog() { CM_stop_debug_log(); }

}  // namespace thicken
