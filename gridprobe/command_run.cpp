#include "gridprobe/command_run.h"

#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "gridprobe/attributes.h"
#include "gridprobe/command_options.h"
#include "gridprobe/csv_table.h"
#include "gridprobe/dbf_table.h"
#include "gridprobe/refusal.h"
#include "gridprobe/saved_time_choice.h"
#include "gridprobe/saved_time_list.h"
#include "gridprobe/session.h"
#include "modflow/discretization.h"
#include "modflow/heads_header.h"
#include "modflow/saved_time_walk.h"
#include "modflow/unit_numbers.h"
#include "picture/heads_picture.h"
#include "picture/layer_picture.h"
#include "picture/png_file.h"
#include "recio/os_file.h"
#include "recio/record_file_form.h"
#include "recio/record_layout.h"
#include "recio/same_file.h"
#include "recio/termination.h"
#include "recio/unit_table.h"

namespace gridprobe {
namespace {

recio::FileUnit& unit(int number) { return recio::UnitTable::instance().get(number); }

// Whether a regular heads file is long enough for one array of a layer of `grid` in the
// smallest layout (a plain stream of 4-byte reals), checked before anything is made for
// the grid: a grid line that asks for a billion cells of a small file is refused at once
// rather than after gigabytes are taken.
std::optional<modflow::ReadError> heads_hold_an_array(const std::string& heads,
                                                      const modflow::Grid& grid) {
  recio::FileInfo info;
  int err = 0;
  if (recio::system_calls().inspect_path(heads, info, err) < 0 || !info.regular) {
    return std::nullopt;  // a file that is not there, or a pipe, fails as it always did
  }
  constexpr recio::RecordLayout kStream4{.framed = false, .four_byte = true};
  const std::int64_t cells = std::int64_t{grid.ncols} * grid.nrows;
  const std::int64_t smallest = modflow::heads_header_bytes(kStream4) + 4 * cells;
  if (info.size >= smallest) return std::nullopt;
  return modflow::ReadError::refused(
      "Heads file " + heads + " (" + std::to_string(info.size) +
          " bytes) cannot hold an array of the grid of " + std::to_string(cells) +
          " cells a layer (ncols " + std::to_string(grid.ncols) + ", nrows " +
          std::to_string(grid.nrows) + ") in the discretization file",
      heads);
}

recio::FileUnit& open_heads(const std::string& path) {
  recio::UnitTable::instance().open_input_or_stop(modflow::unit::kHeads, path, "UNFORMATTED");
  return unit(modflow::unit::kHeads);
}

// Without a discretization file, the grid of the list is that of the first header:
// NCOL, NROW at the end of the first framed record, or of a plain header of 8-byte or
// 4-byte reals; every layer number is taken. A grid whose array of 4-byte reals would
// not fit in the file is not taken, so that no table is made for a size the file
// cannot hold.
std::unique_ptr<modflow::Discretization> grid_of_first_header(recio::FileUnit& heads) {
  constexpr recio::RecordLayout stream8{.framed = false, .four_byte = false};
  constexpr recio::RecordLayout stream4{.framed = false, .four_byte = true};
  constexpr auto marker = static_cast<std::size_t>(recio::kRecordMarkerBytes);
  std::int64_t file_bytes = 0;
  recio::stop_unless_ok(heads.size(file_bytes), &heads, recio::source_location::current());
  // The heads file was just opened: its position is its start.
  const recio::FileHead first = recio::read_file_head(
      heads, marker + static_cast<std::size_t>(modflow::heads_header_bytes(stream8)) + marker);
  // Where a header would end: in the first framed record, or at the start of a stream.
  std::vector<std::size_t> header_ends;
  if (recio::starts_with_framed_record(first)) {
    if (auto length = recio::framed_record_length(heads);
        length && *length >= static_cast<std::int64_t>(modflow::kHeadsGridFieldBytes)) {
      header_ends.push_back(marker + static_cast<std::size_t>(*length));
    }
  }
  header_ends.push_back(static_cast<std::size_t>(modflow::heads_header_bytes(stream8)));
  header_ends.push_back(static_cast<std::size_t>(modflow::heads_header_bytes(stream4)));
  for (std::size_t end : header_ends) {
    if (end > first.bytes.size()) continue;
    const modflow::HeadsGridFields fields =
        modflow::grid_fields_of_header(std::string_view(first.bytes).substr(0, end));
    if (fields.ncol >= 1 && fields.nrow >= 1 && fields.ilay >= 1 &&
        static_cast<std::int64_t>(fields.ncol) * fields.nrow * 4 <= file_bytes) {
      modflow::Grid grid;
      grid.nlay = std::numeric_limits<std::int32_t>::max();
      grid.nrows = fields.nrow;
      grid.ncols = fields.ncol;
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
    dis = read_or_stop(modflow::read_discretization(
        o.dis,
        {.check_grid = [&o](const modflow::Grid& g) { return heads_hold_an_array(o.heads, g); }}));
    if (o.first_year) calendar = SavedTimeCalendar{dis->grid.steady, *o.first_year, *o.last_year};
  }
  recio::FileUnit& heads = open_heads(o.heads);
  if (!dis) dis = grid_of_first_header(heads);
  recio::FileUnit& out = unit(recio::kStdoutUnit);
  std::string text = saved_time_list_header(calendar.has_value()) + "\r\n";
  modflow::SavedTimeWalk walk(heads, dis->grid, modflow::SavedTimeWalk::OneLayer::header_after_read,
                              o.text);
  modflow::SavedTime time;
  while (walk.next(time)) {
    text += saved_time_list_line(time, calendar) + "\r\n";
    if (text.size() > (1 << 16)) {
      recio::stop_unless_ok(out.write(text), &out, recio::source_location::current());
      text.clear();
    }
  }
  // Nothing was written yet: a file without a saved time lists none.
  if (!o.text.empty() && !walk.found_text()) refuse_input(missing_text_refusal(o.text, walk));
  recio::stop_unless_ok(out.write(text), &out, recio::source_location::current());
  recio::normal_end();
}

std::int32_t layer_of(const modflow::SavedTime::Pair& pair) {
  return pair.layer < 1 ? 1 : pair.layer;
}

// The extraction of one saved time: the files named checked, the saved time chosen, its
// cells' columns and picture made, then the outputs written.
class Extraction {
 public:
  explicit Extraction(const CommandOptions& o) : o_(o) {}
  void read_inputs();
  void choose_saved_time();
  void read_cells();
  [[noreturn]] void write_outputs();

 private:
  void refuse_outputs_that_are_inputs() const;
  void check_layer() const;
  std::vector<modflow::SavedTime::Pair> chosen_pairs() const;
  std::string picture_of_layer();
  void write_log_head() const;
  void write_csv();

  const modflow::Grid& grid() const { return dis_->grid; }
  modflow::CellTables& tables() { return dis_->tables; }

  const CommandOptions& o_;
  Session session_;
  std::unique_ptr<modflow::Discretization> dis_;
  std::optional<modflow::SavedTimeWalk> walk_;
  modflow::SavedTime time_;
  std::vector<modflow::SavedTime::Pair> pairs_;  // those of time_ that the outputs take
  CellColumns columns_ = CellColumns::computed;
  bool ibound_first_ = false;   // the first layer of an ibound file was read before the outputs
  modflow::PairHeader header_;  // of the pair read last
  std::string picture_;         // the PNG file's bytes
};

// The outputs named on the command line that are inputs are refused before any is opened.
void Extraction::refuse_outputs_that_are_inputs() const {
  if (!o_.output.empty()) {
    if (auto refusal = session_.output_refusal(o_.output)) refuse_input(*refusal);
  }
  if (!o_.png.empty()) {
    if (auto refusal = session_.output_refusal(o_.png)) refuse_input(*refusal);
    if (o_.png == o_.output || recio::same_file(o_.png, o_.output)) {
      refuse_input("--png and --output name the same file " + o_.png);
    }
  }
  if (o_.log.empty()) return;
  std::vector<recio::NamedPath> outputs;
  if (!o_.output.empty()) outputs.push_back({"output file", o_.output});
  if (auto refusal = session_.output_refusal(o_.log, outputs)) refuse_input(*refusal);
  if (o_.log == o_.output) refuse_input("--log and --output name the same file " + o_.log);
  if (o_.log == o_.png || recio::same_file(o_.log, o_.png)) {
    refuse_input("--log and --png name the same file " + o_.log);
  }
}

void Extraction::read_inputs() {
  session_.reads("discretization file", o_.dis);
  session_.reads("heads file", o_.heads);
  if (!o_.ibound.empty()) session_.reads("ibound array file", o_.ibound);
  if (!o_.attributes.empty()) session_.reads("grid attributes file", o_.attributes);
  refuse_outputs_that_are_inputs();
  // IDOMAIN fills the ibound column of a CSV without an ibound or attributes file, and
  // marks the cells of a picture that have no head.
  const bool idomain =
      (o_.writes(OutputForm::csv) && o_.ibound.empty() && o_.attributes.empty()) || !o_.png.empty();
  dis_ = read_or_stop(modflow::read_discretization(
      o_.dis, {.keep_idomain = idomain, .check_grid = [this](const modflow::Grid& g) {
                 return heads_hold_an_array(o_.heads, g);
               }}));
  // The model's other files are known once it is read: every output is checked again,
  // against them all.
  session_.reads_files_of(*dis_);
  refuse_outputs_that_are_inputs();
  check_layer();
}

void Extraction::check_layer() const {
  if (o_.all_layers) return;
  if (!o_.layer) {
    if (grid().nlay > 1) {
      refuse_input("--layer is required: the grid has " + std::to_string(grid().nlay) +
                   " layers (1 to " + std::to_string(grid().nlay) + ", or all)");
    }
    return;
  }
  if (*o_.layer > grid().nlay) {
    refuse_input("--layer " + std::to_string(*o_.layer) + " is outside 1 to " +
                 std::to_string(grid().nlay));
  }
}

void Extraction::choose_saved_time() {
  walk_.emplace(open_heads(o_.heads), grid(), modflow::SavedTimeWalk::OneLayer::header_after_read,
                o_.text);
  const SavedTimeCalendar calendar{grid().steady, o_.first_year.value_or(0),
                                   o_.last_year.value_or(0)};
  auto chosen = gridprobe::choose_saved_time(
      *o_.time, calendar, [this](modflow::SavedTime& t) { return walk_->next(t); });
  if (auto* refusal = std::get_if<std::string>(&chosen)) {
    // A TEXT the file does not hold is said first: it is why no saved time answers.
    if (!o_.text.empty() && !walk_->found_text()) {
      modflow::SavedTime t;
      if (!walk_->next(t)) refuse_input(missing_text_refusal(o_.text, *walk_));
    }
    refuse_input(*refusal);
  }
  time_ = std::get<modflow::SavedTime>(std::move(chosen));
  pairs_ = chosen_pairs();
}

// The layers of the chosen saved time that the output takes, in the file's order.
std::vector<modflow::SavedTime::Pair> Extraction::chosen_pairs() const {
  if (o_.all_layers || grid().nlay == 1) return time_.pairs;
  if (const modflow::SavedTime::Pair* pair = time_.pair_of_layer(*o_.layer)) return {*pair};
  refuse_input("--layer " + std::to_string(*o_.layer) + ": saved time " +
               std::to_string(time_.index) + " (KPER " + std::to_string(time_.first.kper) +
               ", KSTP " + std::to_string(time_.first.kstp) + ") holds no array of that layer");
}

// The ibound flags and node numbers of a table or CSV, and the picture of one layer,
// before any output is opened. Layer by layer, an ibound file of every layer is read as
// each layer is written; a table or a picture, of one layer, takes its array first.
void Extraction::read_cells() {
  if (!o_.attributes.empty()) {
    read_grid_attributes(o_.attributes, grid(), tables());
    columns_ = CellColumns::attributes;
  } else if (!o_.ibound.empty()) {
    open_ibound_array(o_.ibound);
    columns_ = CellColumns::ibound_file;
  }
  const bool table = o_.writes(OutputForm::table);
  ibound_first_ = columns_ == CellColumns::ibound_file && (table || !o_.png.empty());
  if (ibound_first_) {
    read_ibound_layer(o_.ibound_format, grid(), tables());
    close_ibound_array();
    if (table && pairs_.front().layer > 1)
      number_layer_nodes(grid(), tables(), pairs_.front().layer);
  }
  picture_ = picture_of_layer();
}

// The PNG file's bytes of the picture --png asks for (none without it), made before any
// output is opened, so that a layer without a head to show is refused with nothing
// created. The pair's heads are read into the heads table, its header into header_.
std::string Extraction::picture_of_layer() {
  if (o_.png.empty()) return {};
  if (!grid().geometry.has_widths()) {
    refuse_input("--png: the discretization file " + o_.dis +
                 " gives no column and row widths (DELR, DELC) to draw the cells with");
  }
  const modflow::SavedTime::Pair& pair = pairs_.front();
  walk_->read_pair_of(pair, header_, tables().heads.cells());
  picture::HeadsPictureInput input =
      picture::layer_picture_input(grid(), grid().geometry, tables(), layer_of(pair), header_,
                                   columns_ != CellColumns::computed, o_.png_size);
  input.heads_file = o_.heads;
  if (o_.time->kind == SavedTimeRequest::Kind::month)
    input.month = picture::month_and_year(o_.time->month, o_.time->year);
  if (const std::string why = picture::picture_refusal(input); !why.empty())
    refuse_input("--png: " + why);
  return picture::png_bytes(picture::draw_heads_picture(input));
}

void Extraction::write_log_head() const {
  LogHead head;
  head.log_name = o_.log;
  head.disfile = o_.dis;
  head.headfile = o_.heads;
  head.layer = o_.all_layers ? 0 : o_.layer.value_or(1);
  head.output = o_.output;
  head.picture = o_.png;
  head.ibound = o_.ibound;
  head.ibound_format = o_.ibound_format;
  if (o_.first_year) {
    head.years = LogHead::Years{*o_.first_year, *o_.last_year,
                                static_cast<std::int32_t>(*o_.last_year - *o_.first_year + 1)};
  }
  const char* forms[] = {"U", "D", "CSV"};
  head.output_option = forms[static_cast<int>(o_.form)];
  session_.write_log_head(head, grid());
}

// An ibound file of every layer holds them in order, and each pair takes the array of its
// own layer, whatever the order of the pairs; of one layer, the file's first array.
void Extraction::write_csv() {
  CsvTable csv(unit(modflow::unit::kOutput), grid(), grid().geometry, time_.first.form.four_byte);
  csv.begin();
  const bool ibound_by_layer = columns_ == CellColumns::ibound_file;
  std::optional<IboundLayers> ibound;
  if (ibound_by_layer && !ibound_first_) {
    std::vector<std::int32_t> layers;
    for (const modflow::SavedTime::Pair& pair : pairs_)
      layers.push_back(o_.all_layers ? layer_of(pair) : 1);
    ibound.emplace(o_.ibound_format, grid(), tables(), std::move(layers));
  }
  for (const modflow::SavedTime::Pair& pair : pairs_) {
    walk_->read_pair_of(pair, header_, tables().heads.cells());
    session_.log_pair_values(header_);
    if (ibound) ibound->take_next();
    csv.layer(layer_of(pair), tables(), columns_);
  }
  csv.finish();
  if (ibound_by_layer) close_ibound_array();
}

void Extraction::write_outputs() {
  if (!o_.log.empty()) session_.open_log(o_.log);
  write_log_head();
  if (!o_.output.empty()) session_.open_output(o_.output, o_.form == OutputForm::heads);
  // The steady-state solution of the dialogue leaves out inactive cells of the table.
  const bool steady_solution = grid().steady && time_.index == 1;
  if (steady_solution) {
    session_.log("Write computed heads for steady-state solution");
  } else {
    session_.log_line([&](auto& w) {
      w.item("Write computed heads for (KPER, KSTP)").item(time_.first.kper).item(time_.first.kstp);
    });
  }
  session_.log_pairs_heading();
  if (o_.output.empty()) {
    session_.log_pair_values(header_);  // the picture's pair
  } else if (o_.form == OutputForm::csv) {
    write_csv();
  } else {
    session_.write_pairs(
        *walk_, pairs_, o_.form == OutputForm::heads ? PairForm::heads : PairForm::table, grid(),
        tables(), steady_solution ? CellChoice::active_only : CellChoice::every_cell);
  }
  if (!o_.png.empty()) {
    session_.log("Write picture of layer " + std::to_string(layer_of(pairs_.front())) + " to " +
                 o_.png);
    picture::write_png_file(modflow::unit::kPicture, o_.png, picture_);
  }
  recio::normal_end();
}

[[noreturn]] void run_extraction(const CommandOptions& o) {
  Extraction extraction(o);
  extraction.read_inputs();
  extraction.choose_saved_time();
  extraction.read_cells();
  extraction.write_outputs();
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
