#include "gridprobe/command_run.h"

#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "gridprobe/attributes.h"
#include "gridprobe/command_options.h"
#include "gridprobe/csv_table.h"
#include "gridprobe/dbf_table.h"
#include "gridprobe/log_values.h"
#include "gridprobe/refusal.h"
#include "gridprobe/saved_time_choice.h"
#include "gridprobe/saved_time_list.h"
#include "modflow/discretization.h"
#include "modflow/saved_time_walk.h"
#include "picture/heads_picture.h"
#include "picture/layer_picture.h"
#include "picture/png_file.h"
#include "recio/failure_cleanup.h"
#include "recio/free_form_writer.h"
#include "recio/record_file_form.h"
#include "recio/same_file.h"
#include "recio/termination.h"
#include "recio/unit_table.h"

namespace gridprobe {
namespace {

constexpr int kLogUnit = 11;
constexpr int kOutputUnit = 13;
constexpr int kHeadsUnit = 14;
constexpr int kPictureUnit = 17;

recio::FileUnit& unit(int number) { return recio::UnitTable::instance().get(number); }

// The run log, when --log asked for one; its lines are the dialogue's.
class RunLog {
 public:
  explicit RunLog(const std::string& path) : on_(!path.empty()) {
    if (on_) recio::UnitTable::instance().open_output_or_stop(kLogUnit, path);
  }
  void say(const std::string& text) const {
    if (on_) recio::FreeFormWriter(unit(kLogUnit)).item(text).finish_or_stop();
  }
  template <typename Fill>
  void line(Fill fill) const {
    if (!on_) return;
    recio::FreeFormWriter writer(unit(kLogUnit));
    fill(writer);
    writer.finish_or_stop();
  }
  bool on() const { return on_; }

 private:
  bool on_;
};

void write_log_head(const RunLog& log, const CommandOptions& o,
                    const modflow::Discretization& dis) {
  const modflow::Grid& grid = dis.grid;
  log.say("Log file " + o.log);
  log.say("Discretization file: " + o.dis);
  if (log.on()) modflow::write_grid_line(unit(kLogUnit), grid);
  log.line([&](auto& w) { w.item("nlay*nrows*ncols = ").item(grid.nodes).item(" nodes"); });
  log.say("Computed heads input file: " + o.heads);
  if (grid.nlay > 1) {
    const std::int32_t layer = o.all_layers ? 0 : *o.layer;
    log.line([&](auto& w) { w.item(layer).item("[layer; 0: all layers]"); });
  }
  if (o.first_year) {
    log.say("(bgnyr,endyr): first and last year of simulation;");
    log.line([&](auto& w) {
      w.item(*o.first_year)
          .item(*o.last_year)
          .item(static_cast<std::int32_t>(*o.last_year - *o.first_year + 1))
          .item(" [bgnyr, endyr,numyrs]");
    });
  }
  if (!o.output.empty()) {
    log.say("output file: " + o.output);
    const char* forms[] = {"U", "D", "CSV"};
    log.say(std::string("output option (unformatted or dbf-style): ") +
            forms[static_cast<int>(o.form)]);
  }
  if (!o.png.empty()) log.say("picture file: " + o.png);
  if (!o.ibound.empty()) {
    log.say("ibound array input file: " + o.ibound);
    log.say("ibound array input file format: " + o.ibound_format);
  }
}

void write_log_values(const RunLog& log, const modflow::PairHeader& h) {
  log.line([&](recio::FreeFormWriter& line) { put_header_values(line, h); });
}

// The outputs named on the command line that are inputs, refused before any is opened.
void refuse_outputs_that_are_inputs(const CommandOptions& o) {
  std::vector<recio::NamedPath> inputs = {{"discretization file", o.dis}, {"heads file", o.heads}};
  if (!o.ibound.empty()) inputs.push_back({"ibound array file", o.ibound});
  if (!o.attributes.empty()) inputs.push_back({"grid attributes file", o.attributes});
  if (!o.output.empty()) {
    if (auto refusal = recio::output_that_is_an_input(o.output, inputs)) refuse_input(*refusal);
  }
  if (!o.png.empty()) {
    if (auto refusal = recio::output_that_is_an_input(o.png, inputs)) refuse_input(*refusal);
    if (o.png == o.output || recio::same_file(o.png, o.output)) {
      refuse_input("--png and --output name the same file " + o.png);
    }
  }
  if (o.log.empty()) return;
  if (!o.output.empty()) inputs.push_back({"output file", o.output});
  if (auto refusal = recio::output_that_is_an_input(o.log, inputs)) refuse_input(*refusal);
  if (o.log == o.output) refuse_input("--log and --output name the same file " + o.log);
  if (o.log == o.png || recio::same_file(o.log, o.png)) {
    refuse_input("--log and --png name the same file " + o.log);
  }
}

void open_heads(const std::string& path) {
  recio::UnitTable::instance().open_input_or_stop(kHeadsUnit, path, "UNFORMATTED");
}

void open_output(const CommandOptions& o,
                 recio::source_location where = recio::source_location::current()) {
  bool created = false;
  const recio::IoStatus opened = recio::UnitTable::instance().open_output(
      kOutputUnit, o.output, o.form == OutputForm::heads ? "UNFORMATTED" : "FORMATTED", &created);
  if (!opened.ok()) recio::fatal_io_error(opened, kOutputUnit, o.output, where);
  if (created) recio::remove_if_run_fails(o.output);
}

// Without a discretization file, the grid of the list is that of the first header:
// NCOL, NROW at the end of the first framed record, or of a plain header of 8-byte or
// 4-byte reals; every layer number is taken. A grid whose array of 4-byte reals would
// not fit in the file is not taken, so that no table is made for a size the file
// cannot hold.
std::unique_ptr<modflow::Discretization> grid_of_first_header(recio::FileUnit& heads) {
  std::int64_t file_bytes = 0;
  recio::stop_unless_ok(heads.size(file_bytes), &heads, recio::source_location::current());
  const auto int_at = [](const std::string& bytes, std::size_t at) {
    std::int32_t value = 0;
    if (bytes.size() >= at + 4) std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
  };
  // The heads file was just opened: its position is its start.
  const recio::FileHead first = recio::read_file_head(heads, 60);
  const std::string& head = first.bytes;
  std::vector<std::size_t> ncol_at;
  if (recio::starts_with_framed_record(first)) {
    if (auto length = recio::framed_record_length(heads); length && *length >= 12) {
      ncol_at.push_back(static_cast<std::size_t>(4 + *length - 12));
    }
  }
  ncol_at.push_back(40);
  ncol_at.push_back(32);
  for (std::size_t at : ncol_at) {
    const std::int32_t ncol = int_at(head, at);
    const std::int32_t nrow = int_at(head, at + 4);
    if (ncol >= 1 && nrow >= 1 && int_at(head, at + 8) >= 1 &&
        static_cast<std::int64_t>(ncol) * nrow * 4 <= file_bytes) {
      modflow::Grid grid;
      grid.nlay = std::numeric_limits<std::int32_t>::max();
      grid.nrows = nrow;
      grid.ncols = ncol;
      modflow::count_structured_cells(grid);
      return std::make_unique<modflow::Discretization>(std::move(grid));
    }
  }
  refuse_input("Heads file " + heads.path() +
               " does not begin with a header of a heads file (NCOL, NROW, ILAY from 1)");
}

[[noreturn]] void run_list(const CommandOptions& o) {
  std::optional<SavedTimeCalendar> calendar;
  std::unique_ptr<modflow::Discretization> dis;
  if (!o.dis.empty()) {
    dis = read_or_stop(modflow::read_discretization(o.dis));
    if (o.first_year) calendar = SavedTimeCalendar{dis->grid.steady, *o.first_year, *o.last_year};
  }
  open_heads(o.heads);
  recio::FileUnit& heads = unit(kHeadsUnit);
  if (!dis) dis = grid_of_first_header(heads);
  modflow::CellTables* tables = &dis->tables;
  recio::FileUnit& out = unit(recio::kStdoutUnit);
  std::string text = saved_time_list_header(calendar.has_value()) + "\r\n";
  modflow::SavedTimeWalk walk(heads, *tables);
  modflow::SavedTime time;
  while (walk.next(time)) {
    text += saved_time_list_line(time, calendar) + "\r\n";
    if (text.size() > (1 << 16)) {
      recio::stop_unless_ok(out.write(text), &out, recio::source_location::current());
      text.clear();
    }
  }
  recio::stop_unless_ok(out.write(text), &out, recio::source_location::current());
  recio::normal_end();
}

// The layers of the chosen saved time that the output takes, in the file's order.
std::vector<modflow::SavedTime::Pair> chosen_pairs(const CommandOptions& o,
                                                   const modflow::Grid& grid,
                                                   const modflow::SavedTime& time) {
  if (o.all_layers || grid.nlay == 1) return time.pairs;
  for (const modflow::SavedTime::Pair& pair : time.pairs) {
    if (pair.layer == *o.layer) return {pair};
  }
  refuse_input("--layer " + std::to_string(*o.layer) + ": saved time " +
               std::to_string(time.index) + " (KPER " + std::to_string(time.first.kper) +
               ", KSTP " + std::to_string(time.first.kstp) + ") holds no array of that layer");
}

void check_layer(const CommandOptions& o, const modflow::Grid& grid) {
  if (o.all_layers) return;
  if (!o.layer) {
    if (grid.nlay > 1) {
      refuse_input("--layer is required: the grid has " + std::to_string(grid.nlay) +
                   " layers (1 to " + std::to_string(grid.nlay) + ", or all)");
    }
    return;
  }
  if (*o.layer > grid.nlay) {
    refuse_input("--layer " + std::to_string(*o.layer) + " is outside 1 to " +
                 std::to_string(grid.nlay));
  }
}

// The ibound flags and node numbers of a table or CSV of one layer, before any output is
// opened.
CellColumns read_cell_columns(const CommandOptions& o, const modflow::Grid& grid,
                              modflow::CellTables& tables) {
  if (!o.attributes.empty()) {
    read_grid_attributes(o.attributes, grid, tables);
    return CellColumns::attributes;
  }
  if (o.ibound.empty()) return CellColumns::computed;
  open_ibound_array(o.ibound);
  return CellColumns::ibound_file;
}

std::int32_t layer_of(const modflow::SavedTime::Pair& pair) {
  return pair.layer < 1 ? 1 : pair.layer;
}

// The PNG file's bytes of the picture --png asks for (none without it), made before any
// output is opened, so that a layer without a head to show is refused with nothing
// created. The pair's heads are read into the heads table, its header into `header`.
std::string picture_of_layer(const CommandOptions& o, const modflow::Discretization& dis,
                             modflow::CellTables& tables, modflow::SavedTimeWalk& walk,
                             const modflow::SavedTime::Pair& pair, bool ibound_read,
                             modflow::PairHeader& header) {
  if (o.png.empty()) return {};
  if (!dis.grid.geometry.has_widths()) {
    refuse_input("--png: the discretization file " + o.dis +
                 " gives no column and row widths (DELR, DELC) to draw the cells with");
  }
  walk.read_pair_of(pair, header);
  const picture::HeadsPictureInput input = picture::layer_picture_input(
      dis.grid, dis.grid.geometry, tables, layer_of(pair), header, ibound_read, o.png_size);
  if (const std::string why = picture::picture_refusal(input); !why.empty())
    refuse_input("--png: " + why);
  return picture::png_bytes(picture::draw_heads_picture(input));
}

[[noreturn]] void run_extraction(const CommandOptions& o) {
  refuse_outputs_that_are_inputs(o);
  // IDOMAIN fills the ibound column of a CSV without an ibound or attributes file, and
  // marks the cells of a picture that have no head.
  const bool idomain =
      (o.writes(OutputForm::csv) && o.ibound.empty() && o.attributes.empty()) || !o.png.empty();
  const std::unique_ptr<modflow::Discretization> read =
      read_or_stop(modflow::read_discretization(o.dis, {.keep_idomain = idomain}));
  modflow::Discretization& dis = *read;
  const modflow::Grid& grid = dis.grid;
  modflow::CellTables& tables = dis.tables;
  check_layer(o, grid);

  open_heads(o.heads);
  modflow::SavedTimeWalk walk(unit(kHeadsUnit), tables);
  const SavedTimeCalendar calendar{grid.steady, o.first_year.value_or(0), o.last_year.value_or(0)};
  auto chosen =
      choose_saved_time(*o.time, calendar, [&walk](modflow::SavedTime& t) { return walk.next(t); });
  if (auto* refusal = std::get_if<std::string>(&chosen)) refuse_input(*refusal);
  const modflow::SavedTime& time = std::get<modflow::SavedTime>(chosen);
  const std::vector<modflow::SavedTime::Pair> pairs = chosen_pairs(o, grid, time);

  // Layer by layer, an ibound file of every layer is read as each layer is written; a
  // table or a picture, of one layer, takes its array before any output is opened.
  const CellColumns columns = read_cell_columns(o, grid, tables);
  const bool ibound_by_layer = columns == CellColumns::ibound_file;
  const bool table = o.writes(OutputForm::table);
  const bool ibound_first = ibound_by_layer && (table || !o.png.empty());
  if (ibound_first) {
    read_ibound_layer(o.ibound_format, grid, tables);
    close_ibound_array();
    if (table && pairs.front().layer > 1) number_layer_nodes(grid, tables, pairs.front().layer);
  }
  modflow::PairHeader header;
  const std::string picture = picture_of_layer(o, dis, tables, walk, pairs.front(),
                                               columns != CellColumns::computed, header);

  const RunLog log(o.log);
  write_log_head(log, o, dis);
  if (!o.output.empty()) open_output(o);
  // The steady-state solution of the dialogue leaves out inactive cells of the table.
  const bool steady_solution = grid.steady && time.index == 1;
  if (steady_solution) {
    log.say("Write computed heads for steady-state solution");
  } else {
    log.line([&](auto& w) {
      w.item("Write computed heads for (KPER, KSTP)").item(time.first.kper).item(time.first.kstp);
    });
  }
  log.say("[KSTP,KPER,PERTIM,TOTIM,TEXT,NCOL,NROW,ILAY]");

  if (o.output.empty()) {
    write_log_values(log, header);  // the picture's pair
  } else if (o.form == OutputForm::csv) {
    recio::FileUnit& output = unit(kOutputUnit);
    CsvTable csv(output, grid, grid.geometry, time.first.form.four_byte);
    csv.begin();
    // An ibound file of every layer holds them in order: those of layers the saved time
    // does not hold are read and passed over.
    std::int32_t ibound_layers = ibound_first ? 1 : 0;
    for (const modflow::SavedTime::Pair& pair : pairs) {
      walk.read_pair_of(pair, header);
      write_log_values(log, header);
      const std::int32_t layer = layer_of(pair);
      if (ibound_by_layer) {
        const std::int32_t wanted = o.all_layers ? layer : 1;
        while (ibound_layers < wanted) {
          read_ibound_layer(o.ibound_format, grid, tables);
          ++ibound_layers;
        }
      }
      csv.layer(layer, tables, columns);
    }
    csv.finish();
    if (ibound_by_layer) close_ibound_array();
  } else {
    recio::FileUnit& output = unit(kOutputUnit);
    for (const modflow::SavedTime::Pair& pair : pairs) {
      walk.read_pair_of(pair, header);
      write_log_values(log, header);
      if (o.form == OutputForm::heads) {
        modflow::write_pair(output, header, tables);
      } else {
        write_dbf_table(output, grid, tables,
                        steady_solution ? CellChoice::active_only : CellChoice::every_cell,
                        header.form.four_byte ? HeadBytes::four : HeadBytes::eight);
      }
    }
  }
  if (!o.png.empty()) {
    log.say("Write picture of layer " + std::to_string(layer_of(pairs.front())) + " to " + o.png);
    picture::write_png_file(kPictureUnit, o.png, picture);
  }
  recio::normal_end();
}

}  // namespace

void run_command(std::span<const std::string> arguments) {
  send_refusals_to_standard_error();
  auto parsed = parse_command_options(arguments);
  if (auto* refusal = std::get_if<OptionRefusal>(&parsed)) refuse_input(refusal->message);
  const CommandOptions& o = std::get<CommandOptions>(parsed);
  if (o.list) run_list(o);
  run_extraction(o);
}

}  // namespace gridprobe
