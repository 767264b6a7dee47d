/*
 * Feeds argument vectors to parse_command_options and checks both of its answers: the
 * CommandOptions of a command line that is taken, or the exact message of one that is refused.
 * Command lines that should pass go through accepted, which unwraps the options and turns a
 * refusal into a test failure; those that should fail go through parse and are compared with a
 * table of messages. with_files puts the three file options in front, so that a case spells out
 * only what it is about. No file is opened, so names such as m.dis need not exist.
 */
#include "gridprobe/command_options.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace gridprobe {
namespace {

// The vector is taken by value so that the span made from it stays valid for the whole call. The
// result may outlive it, because options and refusal hold their own strings.
std::variant<CommandOptions, OptionRefusal> parse(std::vector<std::string> args) {
  return parse_command_options(args);
}

CommandOptions accepted(std::vector<std::string> args) {
  auto parsed = parse(std::move(args));
  // ADD_FAILURE is used because a fatal ASSERT_ cannot stand in a function that returns a value.
  // It puts the refusal's message in the test log.
  if (auto* refusal = std::get_if<OptionRefusal>(&parsed)) {
    ADD_FAILURE() << refusal->message;
    return {};
  }
  return std::get<CommandOptions>(parsed);
}

// The saved time and --as are left out, because the cases vary them.
const std::vector<std::string> kFiles = {"--dis", "m.dis", "--heads", "m.hds", "--output", "o"};

// The files come first and the case's own arguments after them. As an option given twice is
// refused, a case built with this must not name --dis, --heads or --output again.
std::vector<std::string> with_files(std::vector<std::string> args) {
  args.insert(args.begin(), kFiles.begin(), kFiles.end());
  return args;
}

TEST(CommandOptions, BothSpellingsOfAValueAndEachWayOfChoosingASavedTime) {
  using Kind = SavedTimeRequest::Kind;
  // One command line mixes "--as=csv" with "--period" "12", so both spellings must reach the same
  // fields. "--layer all" sets all_layers and leaves layer empty.
  const CommandOptions period =
      accepted(with_files({"--as=csv", "--period", "12", "--step=3", "--layer", "all"}));
  EXPECT_EQ(period.dis, "m.dis");
  EXPECT_EQ(period.heads, "m.hds");
  EXPECT_EQ(period.output, "o");
  EXPECT_EQ(period.form, OutputForm::csv);
  EXPECT_EQ(period.time->kind, Kind::period);
  EXPECT_EQ(period.time->period, 12);
  EXPECT_EQ(period.time->step, 3);
  EXPECT_TRUE(period.all_layers);
  EXPECT_FALSE(period.layer);
  EXPECT_TRUE(period.log.empty());

  // Without --step the field stays empty, which stands for the last saved step of period 2. A
  // missing --layer is no refusal here, since only the run knows how many layers the grid has.
  const CommandOptions last_step = accepted(with_files({"--as", "heads", "--period", "2"}));
  EXPECT_FALSE(last_step.time->step);
  EXPECT_FALSE(last_step.layer);

  // 3650.5 has an exact double value, so the comparison needs no tolerance.
  const CommandOptions time = accepted(with_files({"--as", "heads", "--time", "3650.5e0"}));
  EXPECT_EQ(time.time->kind, Kind::time);
  EXPECT_EQ(time.time->time, 3650.5);

  // This is the largest 64-bit number; one more is refused in RefusalsNameTheOption.
  const CommandOptions saved =
      accepted(with_files({"--as", "heads", "--saved", "9223372036854775807", "--layer", "7"}));
  EXPECT_EQ(saved.time->saved, INT64_MAX);
  EXPECT_EQ(saved.layer, 7);

  // Years may be negative, down to the smallest 32-bit number: a value that begins with a single
  // dash is still a value. The calendar here spans two years, -2147483648 and -2147483647.
  const CommandOptions month =
      accepted(with_files({"--as", "table", "--month", "12", "--year", "-2147483648",
                           "--first-year", "-2147483648", "--last-year", "-2147483647", "--ibound",
                           "i.txt", "--ibound-format", "(20I4)", "--log", "l"}));
  EXPECT_EQ(month.time->kind, Kind::month);
  EXPECT_EQ(month.time->month, 12);
  EXPECT_EQ(month.time->year, INT32_MIN);
  EXPECT_EQ(month.first_year, INT32_MIN);
  EXPECT_EQ(month.last_year, INT32_MIN + 1);
  EXPECT_EQ(month.ibound, "i.txt");
  EXPECT_EQ(month.ibound_format, "(20I4)");
  EXPECT_EQ(month.log, "l");

  // --steady takes no value, so the "--as" after it is read as the next option. A blank inside a
  // file name is kept, as the name is one argument.
  const CommandOptions steady =
      accepted(with_files({"--steady", "--as", "table", "--attributes", "a b.txt"}));
  EXPECT_EQ(steady.time->kind, Kind::steady);
  EXPECT_EQ(steady.attributes, "a b.txt");
}

TEST(CommandOptions, APictureAloneOrBesideAnOutput) {
  const std::vector<std::string> files = {"--dis", "m.dis", "--heads", "m.hds", "--saved", "2"};
  // Starts from a copy of files, which has no --output, so each call decides whether the picture
  // stands alone.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = files;
    args.insert(args.end(), more.begin(), more.end());
    return accepted(args);
  };
  // Neither --output nor --as is needed with --png. The form then keeps its default, heads, which
  // is why CommandOptions::writes also asks for an output name.
  const CommandOptions alone = with({"--png", "p.png"});
  EXPECT_EQ(alone.png, "p.png");
  EXPECT_EQ(alone.png_size, 1024);
  EXPECT_EQ(alone.output, "");
  const CommandOptions sized = with({"--png=p.png", "--png-size=16", "--layer", "3"});
  EXPECT_EQ(sized.png_size, 16);
  EXPECT_EQ(with({"--png", "p.png", "--png-size", "8192"}).png_size, 8192);
  // A cell source serves the picture, also beside a heads file, which takes none.
  const CommandOptions beside = with({"--png", "p.png", "--output", "o.hds", "--as", "heads",
                                      "--ibound", "i.txt", "--ibound-format", "(10I3)"});
  EXPECT_EQ(beside.output, "o.hds");
  EXPECT_EQ(beside.form, OutputForm::heads);
  EXPECT_EQ(beside.ibound, "i.txt");
  EXPECT_EQ(with({"--png", "p.png", "--attributes", "a.txt"}).attributes, "a.txt");
}

TEST(CommandOptions, ListTakesTheHeadsFileAndOptionallyTheGridAndTheCalendar) {
  // The list goes through every saved time, so none is chosen and time stays empty.
  const CommandOptions bare = accepted({"--list", "--heads", "h"});
  EXPECT_TRUE(bare.list);
  EXPECT_EQ(bare.heads, "h");
  EXPECT_TRUE(bare.dis.empty());
  EXPECT_FALSE(bare.time);
  // The calendar comes with --dis here: run_list takes the steady flag that dates the saved times
  // from the discretization file. --list may also come last.
  const CommandOptions dated = accepted(
      {"--heads", "h", "--dis", "d", "--first-year", "1990", "--last-year", "2000", "--list"});
  EXPECT_EQ(dated.dis, "d");
  EXPECT_EQ(dated.first_year, 1990);
  EXPECT_EQ(dated.last_year, 2000);
}

// --text names the arrays of one TEXT, for an extraction and for the list; the blanks
// around it are not part of it, and it is no longer than a TEXT.
TEST(CommandOptions, TextNamesTheArraysTakenWithoutTheBlanksAroundIt) {
  // The expected text also labels a failing case. Blanks inside a TEXT stay, as in "CRITICAL
  // HEAD", and the length is judged after trimming: " 0123456789ABCDEF " has 18 characters but
  // passes with 16.
  struct Case {
    std::vector<std::string> args;
    std::string text;
  };
  const Case cases[] = {
      {with_files({"--as", "heads", "--saved", "1"}), ""},
      {with_files({"--as", "heads", "--saved", "1", "--text", "DRAWDOWN"}), "DRAWDOWN"},
      {with_files({"--as", "heads", "--saved", "1", "--text=  drawdown  "}), "drawdown"},
      {with_files({"--as", "csv", "--saved", "1", "--text", "CRITICAL HEAD"}), "CRITICAL HEAD"},
      {with_files({"--as", "csv", "--saved", "1", "--text", " 0123456789ABCDEF "}),
       "0123456789ABCDEF"},
      {{"--list", "--heads", "h", "--text", "SUBSIDENCE"}, "SUBSIDENCE"},
  };
  for (const Case& c : cases) EXPECT_EQ(accepted(c.args).text, c.text) << c.text;
}

// Refusals that need a file are the run's (command_run); these need none.
TEST(CommandOptions, RefusalsNameTheOption) {
  // The message is compared whole, without the program's prefix, so a change of wording in the
  // parser must be made here too.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Several lines break more than one rule and so fix which is reported: "--dis" alone also lacks
  // --heads, but the missing value is named. An empty value after "=" counts as missing, while an
  // empty separate argument reaches the check of --time as "". The years -2147483648 to 2147483647
  // differ by 4294967295, beyond the 32-bit count that the run's log takes from them.
  const Case cases[] = {
      {{"--dis"}, "--dis needs a value"},
      {{"--dis="}, "--dis needs a value"},
      {{"--dis", "--heads", "h"}, "--dis needs a value (\"--heads\" follows it)"},
      {{"--dis", "a", "--dis", "b"}, "--dis is given more than once"},
      {{"--list", "--list", "--heads", "h"}, "--list is given more than once"},
      {{"-x"}, "unknown option -x"},
      {{"--svg=a.svg"}, "unknown option --svg"},
      {{"file"}, "unexpected argument \"file\": every value follows its option"},
      {with_files({"--as", "csv", "--saved", "0"}),
       "--saved: \"0\" is not a whole number from 1 to 9223372036854775807"},
      {with_files({"--as", "csv", "--saved", "9223372036854775808"}),
       "--saved: \"9223372036854775808\" is not a whole number from 1 to 9223372036854775807"},
      {with_files({"--as", "csv", "--period", "2147483648"}),
       "--period: \"2147483648\" is not a whole number from 1 to 2147483647"},
      {with_files({"--as", "csv", "--period", "+1"}),
       "--period: \"+1\" is not a whole number from 1 to 2147483647"},
      {with_files({"--as", "csv", "--period", " 1"}),
       "--period: \" 1\" is not a whole number from 1 to 2147483647"},
      {with_files({"--as", "csv", "--time", "inf"}), "--time: \"inf\" is not a number"},
      {with_files({"--as", "csv", "--time", ""}), "--time: \"\" is not a number"},
      {with_files({"--as", "csv", "--month", "0", "--year", "1"}),
       "--month: \"0\" is not a whole number from 1 to 12"},
      {with_files({"--as", "csv", "--month", "1", "--year", "1", "--first-year", "1"}),
       "--last-year is required with --month"},
      {with_files({"--as", "csv", "--month", "1", "--year", "1", "--first-year", "-2147483648",
                   "--last-year", "2147483647"}),
       "--first-year to --last-year is more than 2147483647 years"},
      {with_files({"--as", "csv", "--saved", "1", "--last-year", "1"}),
       "--last-year needs --month"},
      {with_files({"--as", "csv", "--time", "1", "--step", "1"}), "--step needs --period"},
      {with_files({"--as", "csv", "--month", "1", "--time", "1"}),
       "--month and --time choose two saved times"},
      {with_files({"--as", "csv", "--saved", "1", "--layer", "0"}),
       "--layer: \"0\" is not a whole number from 1 to 2147483647"},
      {with_files({"--as", "csv", "--saved", "1", "--ibound-format", "(I3)"}),
       "--ibound-format needs --ibound"},
      {with_files({"--as", "heads", "--saved", "1", "--ibound", "i", "--ibound-format", "(I3)"}),
       "--ibound cannot be given with --as heads"},
      {{"--dis", "d", "--output", "o", "--as", "csv", "--saved", "1"},
       "--heads is required (the heads file)"},
      {{"--list", "--heads", "h", "--as", "csv"}, "--as cannot be given with --list"},
      {{"--list", "--heads", "h", "--log", "l"}, "--log cannot be given with --list"},
      {{"--list", "--heads", "h", "--layer", "1"}, "--layer cannot be given with --list"},
      {{"--list", "--heads", "h", "--steady"}, "--steady cannot be given with --list"},
      {{"--list", "--heads", "h", "--dis", "d", "--first-year", "1"},
       "--first-year needs --last-year"},
      {with_files({"--as", "csv", "--saved", "1", "--text", "   "}),
       "--text: \"   \" names no TEXT"},
      {with_files({"--as", "csv", "--saved", "1", "--text="}), "--text needs a value"},
      {with_files({"--as", "csv", "--saved", "1", "--text", "0123456789ABCDEFG"}),
       "--text: \"0123456789ABCDEFG\" is longer than the 16 characters of a TEXT"},
      {{"--list", "--heads", "h", "--text", "HEAD", "--text", "DRAWDOWN"},
       "--text is given more than once"},
  };
  for (const Case& c : cases) {
    auto parsed = parse(c.args);
    // Fatal, because std::get on the wrong alternative would throw; the message tells which case
    // was accepted. A mere difference in wording lets the remaining cases run.
    ASSERT_TRUE(std::holds_alternative<OptionRefusal>(parsed)) << c.message;
    EXPECT_EQ(std::get<OptionRefusal>(parsed).message, c.message);
  }
}

}  // namespace
}  // namespace gridprobe
