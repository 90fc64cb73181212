// --trace: the log's size limit, and a whole headless run whose trace shows the launch, every
// statement, the window's open and close, the report and the end, in the order they happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "shell/trace_log.h"
#include "support/fixture_drive.h"

namespace velm {
namespace {

// Splits on newlines. The newline that ends the last line adds no empty entry, so a trace of two
// lines gives two entries and an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs the replay on the drive with a trace attached; the trace's lines and the exit status.
struct TracedRun {
  int status = 0;
  // The whole trace in one piece, for searches across lines and for the failure messages.
  std::string text;
  std::vector<std::string> lines;
};
// Attaches the log before the run starts, so the launch of the boot script is in it, and reads the
// text only after Run has returned. An empty probe is not installed.
TracedRun RunTraced(const testing::FixtureDrive& drive, const std::string& replay,
                    testing::ShellRun::Probe probe = {}) {
  testing::ShellRun run(drive.Root(), replay);
  if (probe) run.SetProbe(std::move(probe));
  std::ostringstream out;
  TraceLog log(out, TraceLog::kDefaultLimit);
  run.shell().trace = &log;
  TracedRun traced;
  traced.status = run.Run();
  // The log is destroyed before the run, which was declared first, so the shell must not keep the
  // pointer past this point.
  run.shell().trace = nullptr;
  traced.text = out.str();
  traced.lines = Lines(traced.text);
  return traced;
}

// A line here takes 42 bytes with its newline and the closing note 45. Three lines and the note
// make 171 bytes, a fourth would make 213, so the log has to keep room for the note while it still
// accepts lines.
TEST(TraceLog, StopsAtItsLimitWithANoteThatFits) {
  std::ostringstream out;
  TraceLog log(out, 200);
  int written = 0;
  // The bound of 100 ends the loop even if the log never reports that it stopped; the assertion
  // after it then fails.
  while (!log.Stopped() && written < 100) {
    log.Write(1.5 * written, "slot 1 line  3: print \"hello\"");
    ++written;
  }
  ASSERT_TRUE(log.Stopped()) << "200 bytes hold only a few lines";
  log.Write(99.0, "after the end");
  const std::string text = out.str();
  EXPECT_LE(text.size(), 200u);
  // The count takes in the note and the newlines, not just the accepted lines.
  EXPECT_EQ(log.Written(), text.size());
  const std::vector<std::string> lines = Lines(text);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "     0.0000 slot 1 line  3: print \"hello\"");
  // The note carries no time stamp, unlike the lines before it.
  EXPECT_EQ(lines.back(), "trace limit reached: nothing more is written");
  EXPECT_EQ(text.find("after the end"), std::string::npos);
}

// Ten bytes hold neither the 45-byte note nor the stamped line, which needs 14, so the log stops
// without a partial line.
TEST(TraceLog, ALimitBelowTheNoteWritesNothing) {
  std::ostringstream out;
  TraceLog log(out, 10);
  log.Write(0.0, "x");
  EXPECT_TRUE(log.Stopped());
  EXPECT_EQ(out.str(), "");
}

// Writes into a string, and passes it on only when the stream is flushed.
class FlushedText : public std::stringbuf {
 public:
  // Everything written up to the latest flush, not just what that flush added, as str() returns
  // the whole buffer.
  std::string flushed;

 protected:
  // Reached through the stream's flush. Zero means success; -1 would set the stream's badbit.
  int sync() override {
    flushed = str();
    return 0;
  }
};

// The last argument of Statement stands for the state: a repeat is folded only if slot, line, text
// and this number all match the statement before it.
TEST(TraceLog, AStatementRepeatingWithoutAChangeIsWrittenOnceWithItsCount) {
  std::ostringstream out;
  TraceLog log(out, TraceLog::kDefaultLimit);
  log.Statement(1.0, 1, 3, "sleep 60", 7);
  // The last repeat falls at 1.0 + 1000 * 0.06 = 61.0, yet the count is stamped 61.5: it is
  // written when the next, different statement arrives.
  for (int pass = 1; pass <= 1000; ++pass) log.Statement(1.0 + pass * 0.06, 1, 3, "sleep 60", 7);
  log.Statement(61.5, 1, 4, "end", 7);
  log.Statement(61.6, 1, 4, "end", 8);  // something changed in between: written again
  log.Statement(61.7, 2, 4, "end", 8);  // another slot
  log.Statement(61.8, 2, 4, "end", 8);
  // An event first writes out the pending count, with the event's own time, so the trace stays in
  // order.
  log.Write(62.0, "close window 1 of slot 2");
  log.Statement(62.1, 2, 4, "end", 8);  // an event came between
  // No repeat is pending here, so finishing adds no line.
  log.Finish(62.5);
  EXPECT_EQ(out.str(),
            "     1.0000 slot 1 line  3: sleep 60\n"
            "    61.5000 slot 1 line  3: ran 1000 more passes without a change, until here\n"
            "    61.5000 slot 1 line  4: end\n"
            "    61.6000 slot 1 line  4: end\n"
            "    61.7000 slot 2 line  4: end\n"
            "    62.0000 slot 2 line  4: ran 1 more pass without a change, until here\n"
            "    62.0000 close window 1 of slot 2\n"
            "    62.1000 slot 2 line  4: end\n");
}

TEST(TraceLog, FlushedAtLeastEveryTenthOfASecond) {
  FlushedText text;
  std::ostream out(&text);
  TraceLog log(out, TraceLog::kDefaultLimit);
  log.Write(5.0, "first");
  EXPECT_EQ(text.flushed, "     5.0000 first\n") << "the first line goes out at once";
  log.Write(5.02, "second");
  log.Tick(5.09);
  EXPECT_EQ(text.flushed.find("second"), std::string::npos) << "flushed too often";
  // In doubles 5.1 - 5.0 comes out just below 0.1, so a bare difference compared with 0.1 would
  // miss this tick.
  log.Tick(5.1);
  EXPECT_NE(text.flushed.find("second"), std::string::npos) << "not flushed after 0.1 s";
  // Only 0.05 s after the last flush, so this line may wait in the buffer until the next call.
  log.Statement(5.15, 1, 2, "sleep 9", 0);
  log.Statement(6.0, 1, 2, "sleep 9", 0);  // counted, and the line before it goes out
  EXPECT_NE(text.flushed.find("sleep 9"), std::string::npos);
  // The count of a repeat exists only in the log until something writes it; finishing must both
  // write and flush it.
  log.Finish(9.0);
  EXPECT_NE(text.flushed.find("ran 1 more pass"), std::string::npos) << text.flushed;
}

TEST(TraceLog, AStreamThatRefusesIsNoted) {
  std::ostringstream out;
  // The stream is bad before the log gets it, so the very first write fails.
  out.setstate(std::ios::badbit);
  TraceLog log(out, TraceLog::kDefaultLimit);
  log.Write(0.0, "lost");
  EXPECT_TRUE(log.Failed());
  EXPECT_TRUE(log.Stopped());
}

TEST(ScriptTrace, ASleepOfAMinuteIsTwoLines) {
  testing::FixtureDrive drive;
  drive.WriteStandard();
  drive.WriteLines("system/boot.BAS", {"rem Velm_file boot", "sleep 60", "end"});
  const TracedRun traced = RunTraced(drive, "80 key Escape\n");
  EXPECT_EQ(traced.status, 0);
  const std::vector<std::string>& lines = traced.lines;
  size_t at = 0;
  while (at < lines.size() && lines[at].find("line  1: sleep 60") == std::string::npos) ++at;
  ASSERT_LT(at + 2, lines.size()) << traced.text;
  EXPECT_NE(lines[at + 1].find("slot 1 line  1: ran "), std::string::npos) << lines[at + 1];
  EXPECT_NE(lines[at + 1].find("more passes without a change, until here"), std::string::npos);
  EXPECT_NE(lines[at + 2].find("slot 1 line  2: end"), std::string::npos) << lines[at + 2];
  // The stamp fills the first 11 characters of a line; a space follows it.
  const double slept = std::stod(lines[at + 1].substr(0, 11)) - std::stod(lines[at].substr(0, 11));
  EXPECT_NEAR(slept, 60.0, 0.2) << "the count is stamped when the sleep moved on";
  EXPECT_LT(traced.text.size(), 2000u) << traced.text;
}

// The manual's figures for sleep: it counts clock ticks of 1/18.2 s, so a sleep ends at the first
// tick by which its time has passed since the tick it began in.
TEST(ScriptTrace, ASleepLastsWholeClockTicks) {
  testing::FixtureDrive drive;
  drive.WriteStandard();
  drive.WriteLines("system/boot.BAS",
                   {"rem Velm_file boot", "sleep 0.01", "sleep 1", "sleep 0.01", "end"});
  const TracedRun traced = RunTraced(drive, "20 key Escape\n");
  std::vector<double> starts;
  // Count lines read ": ran" and match neither search. The start of "end" is kept because it
  // closes the third sleep.
  for (const std::string& line : traced.lines) {
    if (line.find(": sleep") != std::string::npos || line.find("line  4: end") != std::string::npos)
      starts.push_back(std::stod(line.substr(0, 11)));
  }
  ASSERT_EQ(starts.size(), 4u) << traced.text;
  const double tick = 1.0 / 18.2;
  EXPECT_LE(starts[1] - starts[0], tick + 0.001) << "sleep 0.01 ends at the next tick";
  // One second is 18.2 ticks, so the sleep ends at the 19th tick: more than 18 ticks (0.989 s) and
  // at most 19 (1.044 s). The extra 0.001 allows for stamps rounded to four decimals.
  EXPECT_GT(starts[2] - starts[1], 18 * tick);
  EXPECT_LE(starts[2] - starts[1], 19 * tick + 0.001) << "sleep 1 is 19 ticks at most";
  EXPECT_LE(starts[3] - starts[2], tick + 0.001);
}

TEST(ScriptTrace, AHeadlessRunLogsStatementsWindowsReportsAndTheEnd) {
  testing::FixtureDrive drive;
  drive.WriteStandard();
  drive.WriteLines("system/boot.BAS", {"rem Velm_file boot", "newwin 0,10,10,Traced",
                                       "goto nowhere", "print \"hi\"", "end"});
  const TracedRun traced = RunTraced(drive, "14 key Escape\n");
  EXPECT_EQ(traced.status, 0);
  const std::vector<std::string>& lines = traced.lines;
  const std::string& text = traced.text;
  // A missing label is reported and the script goes on with its next line. Each statement appears
  // once with no count line, and "end" closes the script's window.
  const std::vector<std::string> expected = {
      "launch C:\\system\\boot.BAS",
      "  loaded into slot 1, 5 lines",
      "slot 1 line  0: rem Velm_file boot",
      "slot 1 line  1: newwin 0,10,10,Traced",
      "open window 1 kind 0 at (10,10) for slot 1: Traced",
      "slot 1 line  2: goto nowhere",
      "report: LABEL NOT FOUND",
      "slot 1 line  3: print \"hi\"",
      "slot 1 line  4: end",
      "close window 1 of slot 1",
      "end, exit status 0",
  };
  ASSERT_EQ(lines.size(), expected.size()) << text;
  double previous = 0.0;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Guards the cut at 12 below, since substr throws when the start lies past the end of the
    // string.
    ASSERT_GT(lines[i].size(), 12u) << lines[i];
    EXPECT_EQ(lines[i].substr(12), expected[i]);
    const double seconds = std::stod(lines[i].substr(0, 11));
    // Equal stamps are allowed: several events can fall in one moment.
    EXPECT_GE(seconds, previous) << lines[i];
    previous = seconds;
  }
  EXPECT_GT(previous, 14.0) << "the end comes after the Escape at 14 s";
}

TEST(ScriptTrace, RefusedLaunchesSayWhy) {
  testing::FixtureDrive drive;
  drive.WriteStandard();
  drive.WriteLines("system/boot.BAS", {"rem no marker", "end"});
  const TracedRun traced = RunTraced(drive, "14 key Escape\n");
  EXPECT_EQ(traced.status, 0);
  const std::vector<std::string>& lines = traced.lines;
  const std::string& text = traced.text;
  ASSERT_GE(lines.size(), 2u) << text;
  EXPECT_NE(lines[0].find("launch C:\\system\\boot.BAS"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("  not loaded: no Velm_file marker"), std::string::npos) << lines[1];
  // This also rules out the "loaded into slot 1" line, not just statements.
  EXPECT_EQ(text.find("slot 1"), std::string::npos) << "nothing ran";
}

TEST(ScriptTrace, ARunTimeErrorEndsTheTraceWithItsReport) {
  testing::FixtureDrive drive;
  drive.WriteStandard();
  drive.WriteLines("system/boot.BAS", {"rem Velm_file boot", "newwin 0,10,10,W", "end"});
  // Once the boot script runs, the window's images have nowhere to go.
  const std::filesystem::path tmp = drive.Root() / "tmp";
  // The replay is empty, so no Escape ends this run; the error must do it.
  const TracedRun traced = RunTraced(drive, "", [&](Pc&, Shell& shell) {
    if (shell.scripts[1].programCounter >= 1) std::filesystem::remove_all(tmp);
  });
  EXPECT_EQ(traced.status, 1);
  const std::vector<std::string>& lines = traced.lines;
  const std::string& text = traced.text;
  ASSERT_GE(lines.size(), 2u) << text;
  // A statement is logged before it runs, so the one that failed is still the last before the end
  // line.
  EXPECT_EQ(lines[lines.size() - 2].substr(12), "slot 1 line  1: newwin 0,10,10,W");
  EXPECT_EQ(lines.back().substr(12), "end, exit status 1: Path not found");
}

}  // namespace
}  // namespace velm
