/*
 * Keeps the list of files a run reads, tests outputs against it, and writes the log and the output
 * through units of the one shared UnitTable. The session holds only pointers to those units. Log
 * calls return at once while no log is open, but the write methods use the output unit directly,
 * so open_output must come before them. The heads table holds one pair at a time: each is read,
 * logged and written before the next replaces it.
 */
#include "gridprobe/session.h"

#include "gridprobe/log_values.h"
#include "modflow/unit_numbers.h"
#include "recio/failure_cleanup.h"
#include "recio/termination.h"
#include "recio/unit_table.h"

namespace gridprobe {

void Session::reads(std::string what, std::string path) {
  inputs_.push_back({std::move(what), std::move(path)});
}

void Session::reads_files_of(const modflow::Discretization& dis) {
  // These files share one plain name. A caller that registers one of them earlier under a more
  // exact name gets that name in a refusal, since the first match is reported.
  for (const std::string& path : dis.files_read) reads("model file", path);
}

std::optional<std::string> Session::output_refusal(std::string_view output,
                                                   std::span<const recio::NamedPath> others) const {
  std::vector<recio::NamedPath> files;
  for (const ReadFile& input : inputs_) files.push_back({input.what, input.path});
  // The inputs go first, so an output that is both an input and one of `others` is refused as the
  // input.
  files.insert(files.end(), others.begin(), others.end());
  return recio::output_that_is_an_input(output, files);
}

void Session::open_log(const std::string& path, recio::source_location where) {
  auto& units = recio::UnitTable::instance();
  units.open_in_place_or_stop(modflow::unit::kRunLog, path, where);
  log_ = &units.get(modflow::unit::kRunLog);
}

void Session::log(std::string_view text) const {
  log_line([text](recio::FreeFormWriter& line) { line.item(text); });
}

void Session::write_log_head(const LogHead& head, const modflow::Grid& grid) const {
  // log and log_line check for a missing log themselves, but write_grid_line is handed the unit
  // itself, so the check has to be made here first.
  if (log_ == nullptr) return;
  log("Log file " + head.log_name);
  log("Discretization file: " + head.disfile);
  modflow::write_grid_line(*log_, grid);
  log_line([&](auto& w) { w.item("nlay*nrows*ncols = ").item(grid.nodes).item(" nodes"); });
  log("Computed heads input file: " + head.headfile);
  if (grid.nlay > 1) log_line([&](auto& w) { w.item(head.layer).item("[layer; 0: all layers]"); });
  if (head.years) {
    log("(bgnyr,endyr): first and last year of simulation;");
    log_line([&](auto& w) {
      w.item(head.years->first)
          .item(head.years->last)
          .item(head.years->count)
          .item(" [bgnyr, endyr,numyrs]");
    });
  }
  if (!head.output.empty()) {
    log("output file: " + head.output);
    log("output option (unformatted or dbf-style): " + head.output_option);
  }
  if (!head.picture.empty()) log("picture file: " + head.picture);
  if (!head.ibound.empty()) {
    log("ibound array input file: " + head.ibound);
    log("ibound array input file format: " + head.ibound_format);
  }
}

void Session::log_pairs_heading() const { log("[KSTP,KPER,PERTIM,TOTIM,TEXT,NCOL,NROW,ILAY]"); }

void Session::log_pair_values(const modflow::PairHeader& header) const {
  log_line([&header](recio::FreeFormWriter& line) { put_header_values(line, header); });
}

recio::FileUnit& Session::open_output(const std::string& path, bool unformatted,
                                      recio::source_location where) {
  auto& units = recio::UnitTable::instance();
  bool created = false;
  const recio::IoStatus opened = units.open_output(
      modflow::unit::kOutput, path, unformatted ? "UNFORMATTED" : "FORMATTED", &created);
  if (!opened.ok()) recio::fatal_io_error(opened, modflow::unit::kOutput, path, where);
  // Reached only after a successful open, and limited to a file this open created, so that a
  // failing run does not remove one that was there before it.
  if (created) recio::remove_if_run_fails(path);
  output_ = &units.get(modflow::unit::kOutput);
  return *output_;
}

void Session::write_pair(PairForm form, const modflow::Grid& grid, modflow::CellTables& tables,
                         const modflow::PairHeader& header, CellChoice choice) const {
  if (form == PairForm::heads) {
    modflow::write_pair(*output_, header, tables.heads.cells());
  } else {
    // The table has no header to carry the precision of the file read, so it is passed on as the
    // width of the heads.
    write_dbf_table(*output_, grid, tables, choice,
                    header.form.four_byte ? HeadBytes::four : HeadBytes::eight);
  }
}

void Session::write_pairs(modflow::SavedTimeWalk& walk,
                          std::span<const modflow::SavedTime::Pair> pairs, PairForm form,
                          const modflow::Grid& grid, modflow::CellTables& tables,
                          CellChoice choice) const {
  modflow::PairHeader header;
  for (const modflow::SavedTime::Pair& pair : pairs) {
    walk.read_pair_of(pair, header, tables.heads.cells());
    // Logged before the write: if writing fails, the log, which a failing run keeps, already names
    // the pair in hand.
    log_pair_values(header);
    write_pair(form, grid, tables, header, choice);
  }
}

}  // namespace gridprobe
