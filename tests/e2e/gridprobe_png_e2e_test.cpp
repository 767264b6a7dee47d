// gridprobe --png, run as built: the picture of the bundled example is the one README
// shows; a picture beside a table leaves both as each is alone; every refused picture
// command line ends with one line and creates nothing; and the picture of a real
// MODFLOW 6 layer (tests/data/multilayer: refined rows and columns, lake cells outside
// the IDOMAIN), decoded by Python's imaging library through tests/support/png_facts.py,
// shows its cells where the CSV of the same run puts them, and the title and colour bar
// of real MODFLOW 6 models name the heads file, the month and the model's length unit in
// the font's glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "picture/bitmap_font.h"
#include "picture/rgba_image.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace {

using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::read_file;
using testing_support::source_path;
using testing_support::TempDir;
using testing_support::write_file;

constexpr char kLakeFolder[] = "tests/data/multilayer/mf6/test045_lake2tr";
constexpr char kLakeDis[] = "tests/data/multilayer/mf6/test045_lake2tr/lakeex2a.dis";
constexpr char kLakeHeads[] = "tests/data/multilayer/mf6/test045_lake2tr/lakeex2a.hds.cmp";

ChildResult gridprobe(const std::vector<std::string>& args, const TempDir& dir) {
  return testing_support::run_program(built_program("gridprobe"), args, "", dir.path().string());
}

// The example model of examples/gridprobe in `dir`.
void copy_example(const TempDir& dir) {
  for (const char* name : {"model.dis", "model.hds", "ibound.txt"}) {
    write_file(dir.file(name), read_file(source_path(std::string("examples/gridprobe/") + name)));
  }
}

// The command of the manual page's example, as README's picture was made.
const std::vector<std::string> kExampleCommand = {
    "--dis",      "model.dis",       "--heads", "model.hds", "--saved",   "3",          "--ibound",
    "ibound.txt", "--ibound-format", "(5I3)",   "--png",     "heads.png", "--png-size", "320"};

TEST(GridprobePng, ThePictureOfTheExampleIsTheOneReadmeShows) {
  TempDir dir;
  copy_example(dir);
  const ChildResult run = gridprobe(kExampleCommand, dir);
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  // Made again by this command whenever the picture changes on purpose.
  EXPECT_TRUE(read_file(dir.file("heads.png")) ==
              read_file(source_path("examples/gridprobe/heads.png")))
      << "examples/gridprobe/heads.png is not what this build writes";
}

TEST(GridprobePng, APictureBesideAnOutputLeavesBothAsEachIsAlone) {
  TempDir dir;
  copy_example(dir);
  const std::vector<std::string> base = {"--dis",           "model.dis", "--heads",  "model.hds",
                                         "--saved",         "3",         "--ibound", "ibound.txt",
                                         "--ibound-format", "(5I3)"};
  auto run = [&](std::vector<std::string> more) {
    std::vector<std::string> args = base;
    args.insert(args.end(), more.begin(), more.end());
    const ChildResult r = gridprobe(args, dir);
    EXPECT_EQ(r.exit_status, 0) << r.err;
  };
  run({"--output", "both.txt", "--as", "table", "--png", "both.png"});
  run({"--output", "alone.txt", "--as", "table"});
  run({"--png", "alone.png"});
  run({"--output", "heads.hds", "--as", "heads", "--png", "beside-heads.png"});
  EXPECT_EQ(read_file(dir.file("both.txt")), read_file(dir.file("alone.txt")));
  EXPECT_EQ(read_file(dir.file("both.png")), read_file(dir.file("alone.png")));
  // The ibound file serves the picture beside a heads file too.
  EXPECT_EQ(read_file(dir.file("beside-heads.png")), read_file(dir.file("alone.png")));
}

TEST(GridprobePng, EveryRefusedPictureCommandLineEndsWithOneLineAndCreatesNothing) {
  const std::string dis = source_path(kLakeDis);
  const std::string heads = source_path(kLakeHeads);
  const std::string reilly = source_path("tests/data/multilayer/mf6/test024_Reilly_ext/");
  // An ibound array of the lake model's 27 rows of 17 columns, every cell inactive.
  TempDir inputs;
  std::string zero_rows;
  for (int row = 0; row < 27; ++row) {
    for (int col = 0; col < 17; ++col) zero_rows += "  0";
    zero_rows += "\n";
  }
  write_file(inputs.file("zero.txt"), zero_rows);
  const std::vector<std::string> base = {"--dis", dis, "--heads", heads, "--saved", "1"};
  struct Case {
    std::vector<std::string> args;  // after base (when `with_base`)
    bool with_base;
    std::string message;
  };
  const Case cases[] = {
      {{"--layer", "1", "--png", "p.png", "--png-size", "15"},
       true,
       "--png-size: \"15\" is not a whole number from 16 to 8192"},
      {{"--layer", "1", "--png", "p.png", "--png-size", "8193"},
       true,
       "--png-size: \"8193\" is not a whole number from 16 to 8192"},
      {{"--layer", "1", "--png", "p.png", "--png-size=-2147483648"},
       true,
       "--png-size: \"-2147483648\" is not a whole number from 16 to 8192"},
      {{"--layer", "1", "--png", "p.png", "--png-size", "1e3"},
       true,
       "--png-size: \"1e3\" is not a whole number from 16 to 8192"},
      {{"--layer", "1", "--png", "p.png", "--png-size"}, true, "--png-size needs a value"},
      {{"--layer", "1", "--png"}, true, "--png needs a value"},
      {{"--layer", "1", "--png", "p.png", "--png", "q.png"}, true, "--png is given more than once"},
      {{"--layer", "1", "--png-size", "512", "--output", "o.csv", "--as", "csv"},
       true,
       "--png-size needs --png"},
      {{"--layer", "all", "--png", "p.png", "--output", "o.csv", "--as", "csv"},
       true,
       "--png cannot be given with --layer all: a picture shows one layer"},
      {{"--layer", "1", "--png", "p.png", "--as", "csv"}, true, "--as needs --output"},
      {{"--list", "--heads", heads, "--png", "p.png"}, false, "--png cannot be given with --list"},
      {{"--list", "--heads", heads, "--png-size", "64"},
       false,
       "--png-size cannot be given with --list"},
      // Refused once the files are read: still before any output is created.
      {{"--png", "p.png"}, true, "--layer is required: the grid has 5 layers (1 to 5, or all)"},
      {{"--layer", "1", "--png", "same.csv", "--output", "same.csv", "--as", "csv"},
       true,
       "--png and --output name the same file same.csv"},
      {{"--layer", "1", "--png", "p.png", "--log", "p.png"},
       true,
       "--log and --png name the same file p.png"},
      {{"--layer", "1", "--png", heads},
       true,
       "Output file '" + heads + "' is the same file as the heads file '" + heads + "'"},
      {{"--layer", "1", "--png", "p.png", "--output", "o.csv", "--as", "csv", "--ibound",
        inputs.file("zero.txt"), "--ibound-format", "(17I3)"},
       true,
       "--png: layer 1 at KSTP 10, KPER 1 has no head to show: every cell is inactive, dry or "
       "no-flow"},
      {{"--dis", reilly + "Reilly.dis", "--heads", reilly + "Reilly.hds.cmp", "--saved", "1",
        "--layer", "1", "--png", "p.png"},
       false,
       "--png: the discretization file " + reilly +
           "Reilly.dis gives no column and row widths (DELR, DELC) to draw the cells with"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir dir;
    std::vector<std::string> args = c.with_base ? base : std::vector<std::string>{};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ChildResult run = gridprobe(args, dir);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "gridprobe: " + c.message + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(dir.names().empty());
  }
}

#if !defined(_WIN32)

// The interpreter and imaging library that tests/all.sh installs when missing.
constexpr char kPython[] = "/usr/bin/python3";

std::string png_facts(const std::string& png, const std::vector<std::string>& queries) {
  std::vector<std::string> args = {source_path("tests/support/png_facts.py"), png};
  args.insert(args.end(), queries.begin(), queries.end());
  const ChildResult run = testing_support::run_program(kPython, args);
  EXPECT_EQ(run.exit_status, 0) << kPython << " with PIL is needed (Debian: python3-pil)\n"
                                << run.err;
  return run.out;
}

std::vector<std::string> split(const std::string& line, char by) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  for (std::string part; std::getline(in, part, by);) parts.push_back(part);
  return parts;
}

struct Cell {
  int row = 0;
  int col = 0;
  bool shown = false;
  double head = 0;
};

// The cells of the CSV (one layer), and whether each has a head: IDOMAIN (the ibound
// column) of 1 or more, and a head below the no-flow magnitude.
std::vector<Cell> csv_cells(const std::string& csv) {
  std::vector<Cell> cells;
  std::stringstream in(csv);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "layer,row,column,node,ibound,x,y,head\r");
  while (std::getline(in, line)) {
    const std::vector<std::string> f = split(line, ',');
    Cell c;
    c.row = std::stoi(f[1]);
    c.col = std::stoi(f[2]);
    c.head = std::stod(f[7]);
    c.shown = std::stoi(f[4]) >= 1 && std::fabs(c.head) < 1e29;
    cells.push_back(c);
  }
  return cells;
}

TEST(GridprobePng, APictureOfAModflow6LayerShowsItsCellsWhereTheCsvPutsThem) {
  // DELR 250, 5 x 1000, 5 x 500, 5 x 1000, 250 (13000 in all) and DELC 250, 5 x 1000,
  // 5 x 500, 5 x 1000, 5 x 500, 5 x 1000, 250 (20500): at 410 pixels for the longer
  // side, 0.02 pixel a unit, cells of 5, 20 and 10 pixels, the grid 260 x 410.
  const std::vector<int> widths = [] {
    std::vector<int> w = {5};
    for (int size : {20, 10, 20}) w.insert(w.end(), 5, size);
    w.push_back(5);
    return w;
  }();
  const std::vector<int> heights = [] {
    std::vector<int> h = {5};
    for (int size : {20, 10, 20, 10, 20}) h.insert(h.end(), 5, size);
    h.push_back(5);
    return h;
  }();
  // The model in a folder of its own, its heads file changed: the lake cells of layer 1,
  // outside the IDOMAIN, get a head of 150 in the first saved time instead of the
  // no-flow value, so that only IDOMAIN leaves them out.
  TempDir dir;
  const std::filesystem::path model = source_path(kLakeFolder);
  for (const auto& entry : std::filesystem::directory_iterator(model)) {
    write_file(dir.file(entry.path().filename().string()), read_file(entry.path().string()));
  }
  std::string heads = read_file(dir.file("lakeex2a.hds.cmp"));
  const std::size_t array = 52;  // after the first header of 8-byte reals
  int changed = 0;
  for (std::size_t at = array; at < array + 8 * 27 * 17; at += 8) {
    double head = 0;
    std::memcpy(&head, heads.data() + at, 8);
    if (head < 1e30) continue;
    head = 150.0;
    std::memcpy(heads.data() + at, &head, 8);
    ++changed;
  }
  ASSERT_GT(changed, 0);
  write_file(dir.file("lakeex2a.hds.cmp"), heads);
  const ChildResult run = gridprobe(
      {"--dis", "lakeex2a.dis", "--heads", "lakeex2a.hds.cmp", "--saved", "1", "--layer", "1",
       "--png", "lake.png", "--png-size", "410", "--output", "lake.csv", "--as", "csv"},
      dir);
  ASSERT_EQ(run.exit_status, 0) << run.err;
  // The picture alone is the same: IDOMAIN is read for it without a CSV.
  const ChildResult alone =
      gridprobe({"--dis", "lakeex2a.dis", "--heads", "lakeex2a.hds.cmp", "--saved", "1", "--layer",
                 "1", "--png", "alone.png", "--png-size", "410"},
                dir);
  ASSERT_EQ(alone.exit_status, 0) << alone.err;
  EXPECT_TRUE(read_file(dir.file("alone.png")) == read_file(dir.file("lake.png")));
  const std::vector<Cell> cells = csv_cells(read_file(dir.file("lake.csv")));
  ASSERT_EQ(cells.size(), widths.size() * heights.size());

  const std::vector<std::string> grid = split(png_facts(dir.file("lake.png"), {"grid"}), ' ');
  ASSERT_EQ(grid.size(), 5u);
  const int x0 = std::stoi(grid[1]);
  const int y0 = std::stoi(grid[3]);
  EXPECT_EQ(std::stoi(grid[2]) - x0, 260);
  EXPECT_EQ(std::stoi(grid[4]) - y0, 410);
  std::vector<int> left = {x0};
  for (int w : widths) left.push_back(left.back() + w);
  std::vector<int> top = {y0};
  for (int h : heights) top.push_back(top.back() + h);

  // Transparent: the runs of cells without a head in each row, rows of the same runs
  // one after the other taken together, as png_facts.py reports them.
  std::string expected = "transparent\n";
  std::string block;
  int block_top = 0;
  auto flush = [&](int bottom) {
    std::stringstream spans(block);
    for (std::string span; std::getline(spans, span);) {
      expected += span + " " + std::to_string(block_top) + " " + std::to_string(bottom) + "\n";
    }
  };
  for (std::size_t row = 0; row < heights.size(); ++row) {
    std::string spans;
    for (std::size_t col = 0; col < widths.size();) {
      if (cells[row * widths.size() + col].shown) {
        ++col;
        continue;
      }
      std::size_t end = col;
      while (end < widths.size() && !cells[row * widths.size() + end].shown) ++end;
      spans += std::to_string(left[col]) + " " + std::to_string(left[end]) + "\n";
      col = end;
    }
    if (spans != block) {
      if (!block.empty()) flush(top[row]);
      block = spans;
      block_top = top[row];
    }
  }
  if (!block.empty()) flush(top.back());
  EXPECT_NE(expected, "transparent\n");  // the lake is there
  EXPECT_EQ(png_facts(dir.file("lake.png"), {"transparent"}), expected);

  // The lowest and highest heads shown take the two ends of the colour map.
  const Cell* lowest = nullptr;
  const Cell* highest = nullptr;
  for (const Cell& c : cells) {
    if (!c.shown) continue;
    if (lowest == nullptr || c.head < lowest->head) lowest = &c;
    if (highest == nullptr || c.head > highest->head) highest = &c;
  }
  auto centre = [&](const Cell& c) {
    return std::vector<std::string>{"pixel", std::to_string((left[c.col - 1] + left[c.col]) / 2),
                                    std::to_string((top[c.row - 1] + top[c.row]) / 2)};
  };
  std::vector<std::string> queries = centre(*lowest);
  for (const std::string& q : centre(*highest)) queries.push_back(q);
  const std::string pixels = png_facts(dir.file("lake.png"), queries);
  EXPECT_EQ(pixels, queries[0] + " " + queries[1] + " " + queries[2] + " 68 1 84 255\n" +
                        queries[3] + " " + queries[4] + " " + queries[5] + " 253 231 37 255\n");

  // Along the middle of row 1, colours change only at the edges of columns, and the
  // narrow first column (head 160, the highest) is a run of its own, 5 pixels wide.
  const std::string row = png_facts(dir.file("lake.png"), {"row", std::to_string(y0 + 2)});
  const std::set<int> edges(left.begin(), left.end());
  std::stringstream runs(row);
  std::string line;
  std::getline(runs, line);
  int x = 0;
  std::vector<int> lengths;
  while (std::getline(runs, line) && x < left.back()) {
    const int length = std::stoi(split(line, ' ')[0]);
    if (x >= x0) {
      EXPECT_TRUE(edges.count(x) == 1) << "a colour changes inside a cell at x = " << x;
      lengths.push_back(length);
    }
    x += length;
  }
  ASSERT_FALSE(lengths.empty());
  EXPECT_EQ(lengths.front(), 5);
}

// What png_facts.py's ink query prints of `text` drawn at scale 1 from (x, y) on white,
// a pixel of white around it.
std::vector<std::string> ink_query(const std::string& text, int x, int y) {
  return {"ink", std::to_string(x - 1), std::to_string(y - 1),
          std::to_string(x + picture::text_width(text, 1) + 1),
          std::to_string(y + picture::kGlyphHeight + 1)};
}

std::string ink_of(const std::string& text, int x, int y) {
  const int width = picture::text_width(text, 1) + 2;
  picture::RgbaImage image(width, picture::kGlyphHeight + 2, {255, 255, 255, 255});
  picture::draw_text(image, 1, 1, text, 1, {0, 0, 0, 255});
  std::string lines = "ink " + std::to_string(x - 1) + " " + std::to_string(y - 1) + " " +
                      std::to_string(x - 1 + width) + " " +
                      std::to_string(y + picture::kGlyphHeight + 1) + "\n";
  for (int row = 0; row < image.height(); ++row) {
    for (int col = 0; col < width; ++col) {
      lines += image.at(col, row) == picture::Rgba{0, 0, 0, 255} ? '#' : '.';
    }
    lines += '\n';
  }
  return lines;
}

TEST(GridprobePng, TheTitleAndColourBarNameTheHeadsFileTheMonthAndTheLengthUnit) {
  // Pictures of 200 pixels (font scale 1, margins of 4): the title at (4, 4), the word
  // above the colour bar 8 pixels right of the grid, level with its top.
  struct Case {
    std::string folder;
    std::string stem;
    std::vector<std::string> time;
    std::string word;
    std::string title;  // when checked
  };
  const std::string dir = "tests/data/multilayer/mf6/";
  const Case cases[] = {
      // LENGTH_UNITS METERS; March of 2000, the third saved time: KPER 3 of 50 days each.
      {"test001e_noUZF_3lay",
       "test001e_noUZF",
       {"--month", "3", "--year", "2000", "--first-year", "2000", "--last-year", "2000"},
       "head (meters)",
       "test001e_noUZF.hds.cmp  March 2000  LAYER 1  KSTP 10  KPER 3  TOTIM 150"},
      // The same saved time by its index: no month.
      {"test001e_noUZF_3lay",
       "test001e_noUZF",
       {"--saved", "3"},
       "head (meters)",
       "test001e_noUZF.hds.cmp  LAYER 1  KSTP 10  KPER 3  TOTIM 150"},
      {"test028_sfr", "test1tr", {"--saved", "1"}, "head (feet)", ""},
      // LENGTH_UNITS UNDEFINED.
      {"test045_lake2tr", "lakeex2a", {"--saved", "1"}, "head", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stem + " " + c.time.front());
    TempDir run_dir;
    for (const auto& entry : std::filesystem::directory_iterator(source_path(dir + c.folder))) {
      write_file(run_dir.file(entry.path().filename().string()), read_file(entry.path().string()));
    }
    std::vector<std::string> args = {
        "--dis", c.stem + ".dis", "--heads", c.stem + ".hds.cmp", "--layer",
        "1",     "--png",         "p.png",   "--png-size",        "200"};
    args.insert(args.end(), c.time.begin(), c.time.end());
    const ChildResult run = gridprobe(args, run_dir);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const std::string png = run_dir.file("p.png");
    const std::vector<std::string> grid = split(png_facts(png, {"grid"}), ' ');
    ASSERT_EQ(grid.size(), 5u);
    EXPECT_EQ(grid[1], "4");
    EXPECT_EQ(grid[3], "19");
    const int word_left = std::stoi(grid[2]) + 8;
    EXPECT_EQ(png_facts(png, ink_query(c.word, word_left, 19)), ink_of(c.word, word_left, 19));
    if (!c.title.empty()) {
      EXPECT_EQ(png_facts(png, ink_query(c.title, 4, 4)), ink_of(c.title, 4, 4));
    }
  }
}

#endif

}  // namespace
