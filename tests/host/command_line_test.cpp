// The command line: parsed options, and the velm program's answers to good and bad ones.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/dos_emulator.h"
#include "host/run_options.h"
#include "support/fixture_drive.h"

namespace velm {
namespace {

// Checks the command line at two levels: in process through ParseCommandLine and DosEmulatorFor,
// and from outside by running the built program through RunVelmBinary and judging its exit status
// and its text. The program tests lay out a folder tree with FixtureDrive, mostly add a replay
// file or scripts, and pass the paths on the command line. The statuses they expect are 0 for a
// good end, 1 for check findings or a run-time error, 2 for a refusal, 3 for a trace not written
// to its end and 124 for the time limit. The tests share no objects; the one that changes PATH
// puts it back.
TEST(CommandLine, ParsesTheOptions) {
  std::string error;
  const auto options =
      ParseCommandLine({"--root", "r", "--replay", "x.txt", "--scale", "3", "--start-time",
                        "23:59:58", "--audio", "wav:o.wav", "--pass-rate", "50", "--no-mouse",
                        "--start-date", "02-29-2024", "--timeout", "90"},
                       error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->root, "r");
  // No --headless is given above, so the flag has to follow from --replay.
  EXPECT_TRUE(options->headless) << "a replay runs headless";
  EXPECT_EQ(options->scale, 3);
  // Seconds since midnight: 23 * 3600 + 59 * 60 + 58 = 86398.
  EXPECT_DOUBLE_EQ(options->startTime, 86398.0);
  EXPECT_EQ(options->audio, "wav:o.wav");
  EXPECT_EQ(options->passRate, 50);
  EXPECT_TRUE(options->noMouse);
  EXPECT_EQ(options->startDate, "02-29-2024");
  EXPECT_DOUBLE_EQ(options->timeout, 90.0);
}

TEST(CommandLine, CheckTakesEveryFileAfterItAndTraceItsFileAndLimit) {
  std::string error;
  const auto check =
      ParseCommandLine({"--root", "r", "--check", "a.BAS", "--help", "b.bas"}, error);
  ASSERT_TRUE(check) << error;
  EXPECT_EQ(check->check, (std::vector<std::string>{"a.BAS", "--help", "b.bas"}));
  EXPECT_FALSE(check->help) << "after --check every argument is a file";
  const auto trace = ParseCommandLine({"--trace", "t.log", "--trace-limit", "4096"}, error);
  ASSERT_TRUE(trace) << error;
  EXPECT_EQ(trace->trace, "t.log");
  EXPECT_EQ(trace->traceLimit, 4096u);
  const auto plain = ParseCommandLine({}, error);
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->check.empty());
  // An empty name stands for no trace, and the list of bad options below has --trace refuse "", so
  // the two cannot be confused.
  EXPECT_EQ(plain->trace, "");
}

TEST(CommandLine, RefusesBadOptions) {
  // Each entry is one whole command line. Among them are options without their value, values out
  // of range and numbers with text after them ("1k"). "nan" needs its own case because it compares
  // false with every number, so a plain test for "not above 0" would let it through. The dates are
  // month-day-year and checked against the length of the month: 02-29 is taken for 2024 in the
  // first test and refused here for 2023.
  const std::vector<std::vector<std::string>> bad = {{"--frobnicate"},
                                                     {"--scale"},
                                                     {"--scale", "0"},
                                                     {"--scale", "x"},
                                                     {"--audio", "mp3"},
                                                     {"--start-time", "25:00:00"},
                                                     {"--start-time", "1:2:3"},
                                                     {"--pass-rate", "-1"},
                                                     {"--start-date", "13-01-2000"},
                                                     {"--timeout", "0"},
                                                     {"--timeout", "inf"},
                                                     {"--timeout", "nan"},
                                                     {"--start-date", "02-30-2024"},
                                                     {"--start-date", "02-29-2023"},
                                                     {"--start-date", "04-31-2024"},
                                                     {"--check"},
                                                     {"--trace"},
                                                     {"--trace", ""},
                                                     {"--trace-limit", "0"},
                                                     {"--trace-limit", "-5"},
                                                     {"--trace-limit", "1k"}};
  for (const auto& args : bad) {
    // Declared anew for each case, so a message left by the case before cannot pass for this one.
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, error)) << args[0] << " " << args.back();
    EXPECT_FALSE(error.empty()) << args[0] << " " << args.back();
  }
}

struct Output {
  // Stays -1, which no test expects, when the command could not be started.
  int status = -1;
  std::string text;
};

// `environment` goes before the program ("env -u DISPLAY").
Output RunVelmBinary(const std::string& args, const std::string& environment = "") {
  Output out;
  // The shell that popen starts splits this text at spaces, so an option and its value can come in
  // one string, but a path with a space in it would need quoting. 2>&1 puts the error output into
  // the same pipe, which lets the tests find messages in `text`.
  const std::string command = environment + " " + std::string(VELM_BINARY) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer{};
  // The output is read until fread gives 0, and only then is the pipe closed: a program with more
  // to say than the pipe holds would otherwise be cut off. Appending by count keeps zero bytes
  // too.
  size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.text.append(buffer.data(), n);
  // pclose gives a wait status, not the exit status: on Linux an exit with 2 arrives as 512. Only
  // a normal exit is unpacked, and anything else counts as -1.
  const int raw = pclose(pipe);
  out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

// The DOS emulator: as --dos-emulator gives it ("" for none), else DOSBox when PATH has it.
TEST(CommandLine, DosEmulatorIsTheOptionElseDosBoxFromPath) {
  // One folder with a dosbox in it and one without take turns as the whole PATH, so a DOSBox
  // installed on the machine cannot change the answers.
  testing::FixtureDrive bin;
  bin.Write("dosbox", "#!/bin/sh\n");
  // Gives the file its execute permission, without which a search of PATH for programs may pass it
  // over.
  std::filesystem::permissions(bin.Root() / "dosbox", std::filesystem::perms::owner_all);
  testing::FixtureDrive empty;
  const char* old = std::getenv("PATH");
  // Copied before the first setenv, as the text getenv points to may change with it.
  const std::string saved = old != nullptr ? old : "";
  std::string error;
  const auto none = ParseCommandLine({}, error);
  const auto headless = ParseCommandLine({"--headless"}, error);
  const auto given = ParseCommandLine({"--dos-emulator", "emu -run {}"}, error);
  const auto off = ParseCommandLine({"--dos-emulator", ""}, error);
  // This ASSERT has to stay before the first setenv, because it leaves the test when it fails. The
  // checks after it are EXPECTs, so the line that restores PATH is still reached.
  ASSERT_TRUE(none && headless && given && off) << error;

  setenv("PATH", bin.Root().c_str(), 1);
  EXPECT_EQ(DosEmulatorFor(*none), "dosbox -exit {}");
  EXPECT_EQ(DosEmulatorFor(*headless),
            "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox -exit {}");
  EXPECT_EQ(DosEmulatorFor(*given), "emu -run {}");
  // An empty option is not the same as an absent one: dosbox is on PATH here, and `none` found it.
  EXPECT_EQ(DosEmulatorFor(*off), "");
  setenv("PATH", empty.Root().c_str(), 1);
  // The same options gave dosbox above, so PATH is searched at each call and not when the options
  // are parsed.
  EXPECT_EQ(DosEmulatorFor(*none), "");
  EXPECT_EQ(DosEmulatorFor(*given), "emu -run {}");
  setenv("PATH", saved.c_str(), 1);
}

TEST(VelmProgram, HelpVersionAndBadOptions) {
  Output help = RunVelmBinary("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.text.find("--headless"), std::string::npos);
  EXPECT_NE(help.text.find("--dos-emulator CMD"), std::string::npos);
  EXPECT_NE(help.text.find("{} standing for the program's host path"), std::string::npos);
  EXPECT_NE(help.text.find("dosbox -exit {}"), std::string::npos);
  Output version = RunVelmBinary("--version");
  EXPECT_EQ(version.status, 0);
  // rfind from position 0 can only match at the very start, so this asks whether the text begins
  // with "velm ".
  EXPECT_EQ(version.text.rfind("velm ", 0), 0u);
  Output bad = RunVelmBinary("--bogus");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.text.find("unknown option '--bogus'"), std::string::npos);
  Output noRoot = RunVelmBinary("--headless --root /nonexistent/velm-root");
  EXPECT_EQ(noRoot.status, 2);
  EXPECT_NE(noRoot.text.find("does not exist"), std::string::npos);
}

TEST(VelmProgram, BadReplayLineIsReportedAndNothingRuns) {
  testing::FixtureDrive drive;
  drive.WriteStandard();
  // The first line is good and the second is not, so the message must count lines from 1, and the
  // good line must not have been played before the bad one was found.
  drive.Write("bad.txt", "1 move 1 1\n2 fly away\n");
  Output out = RunVelmBinary("--root " + drive.Root().string() + " --replay " +
                             (drive.Root() / "bad.txt").string());
  EXPECT_EQ(out.status, 2);
  EXPECT_NE(out.text.find("line 2: unknown command 'fly'"), std::string::npos) << out.text;
  EXPECT_EQ(out.text.find("initialization"), std::string::npos) << "nothing ran";
}

TEST(VelmProgram, HeadlessRunWritesItsSnapshotsAndEndsWithEscape) {
  testing::FixtureDrive drive;
  drive.WriteStandard();
  const auto dir = drive.Root();
  // The three snapshots are due at 13, before the Escape at 14 that ends the run. The file of
  // --shot is not in the replay and comes from the option alone.
  drive.Write("run.txt", "13 shot " + (dir / "s.png").string() + "\n13 vram " +
                             (dir / "v.pgm").string() + "\n13 state " + (dir / "st.json").string() +
                             "\n14 key Escape\n");
  Output out = RunVelmBinary("--root " + dir.string() + " --replay " + (dir / "run.txt").string() +
                             " --shot " + (dir / "end.png").string());
  EXPECT_EQ(out.status, 0) << out.text;
  for (const char* file : {"s.png", "v.pgm", "st.json", "end.png"}) {
    EXPECT_TRUE(drive.Exists(file)) << file;
  }
  std::ifstream pgm(dir / "v.pgm", std::ios::binary);
  std::string header;
  // P5 is the first line of a binary greyscale PGM picture.
  std::getline(pgm, header);
  EXPECT_EQ(header, "P5");
  std::ifstream json(dir / "st.json");
  const std::string state((std::istreambuf_iterator<char>(json)), {});
  EXPECT_NE(state.find("\"CurrentSlot\":"), std::string::npos);
  EXPECT_NE(state.find("\"ConfigLines\":[\"\",\"12\",\"velm\""), std::string::npos) << state;
}

// --pass-rate holds a headless run to that many passes a virtual second too: a loop of three
// statements (a label, a let and a goto) counts 100 a second at 300 passes, where it counts
// over 1000 without the rate.
TEST(VelmProgram, APassRateHoldsAHeadlessRunToIt) {
  testing::FixtureDrive drive;
  drive.WriteStandard();
  // Written after the standard files, so that this endless loop is the boot script the run loads.
  // Only the quit in the replay ends it.
  drive.WriteLines("system/boot.BAS",
                   {"rem Velm_file", "dim n%", "top", "let n% inc 1", "goto top"});
  const auto dir = drive.Root();
  drive.Write("run.txt", "14 state " + (dir / "a.json").string() + "\n16 state " +
                             (dir / "b.json").string() + "\n16.1 quit\n");
  Output out = RunVelmBinary("--root " + dir.string() + " --replay " + (dir / "run.txt").string() +
                             " --pass-rate 300");
  ASSERT_EQ(out.status, 0) << out.text;
  // Gives the counter n% out of one state dump, or -1 when the dump is missing or has no such
  // field.
  const auto count = [&](const char* file) {
    std::ifstream json(dir / file);
    const std::string state((std::istreambuf_iterator<char>(json)), {});
    const std::string field = "\"intValues\":[";
    // Slot 1's first variable (place 1; place 0 is never used): the second "intValues" of the
    // dump, slot 0 coming first.
    const size_t at = state.find(field, state.find(field) + 1);
    // The first comma after the field ends place 0, and stoi then reads place 1 up to the next
    // comma: from "[0,1234,0" it gives 1234.
    const size_t comma = at == std::string::npos ? at : state.find(',', at);
    return comma == std::string::npos ? -1 : std::stoi(state.substr(comma + 1));
  };
  // The difference between the dumps at 14 and 16 leaves out whatever was counted during start-up.
  // Two seconds at 300 passes are 600 statements, or 200 rounds of three; the margin of 5 allows
  // for where in a round each dump falls.
  const int counted = count("b.json") - count("a.json");
  EXPECT_GE(counted, 195) << "in two virtual seconds";
  EXPECT_LE(counted, 205) << "in two virtual seconds";
}

TEST(VelmProgram, CheckPrintsFindingsWithExitStatuses) {
  testing::FixtureDrive drive;
  drive.WriteLines("good.BAS", {"rem Velm_file", "end"});
  drive.WriteLines("bad.BAS", {"rem Velm_file", "goto away"});
  const std::string good = (drive.Root() / "good.BAS").string();
  const std::string bad = (drive.Root() / "bad.BAS").string();
  Output clean = RunVelmBinary("--check " + good);
  EXPECT_EQ(clean.status, 0) << clean.text;
  EXPECT_EQ(clean.text, "");
  // The good file comes first and must add nothing, so the output has to begin with the path of
  // the bad one. The goto is the second line and is reported as 2: findings count lines from 1,
  // while the trace counts them from 0.
  Output findings = RunVelmBinary("--check " + good + " " + bad);
  EXPECT_EQ(findings.status, 1);
  EXPECT_EQ(findings.text.rfind(bad + ":2: goto away:", 0), 0u) << findings.text;
  Output missing = RunVelmBinary("--check " + good + " /nonexistent/x.BAS");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.text.find("velm: cannot read /nonexistent/x.BAS"), std::string::npos);
  Output help = RunVelmBinary("--help");
  for (const char* option : {"--check FILE...", "--trace FILE", "--trace-limit BYTES"}) {
    EXPECT_NE(help.text.find(option), std::string::npos) << option;
  }
}

TEST(VelmProgram, HeadlessTraceIsWrittenAndBoundedAndAnUnwritableOneRefused) {
  testing::FixtureDrive drive;
  drive.WriteStandard();
  drive.Write("run.txt", "14 key Escape\n");
  // Ends in "--trace ", so each run below only adds its file name, and the limit where it has one.
  const std::string run = "--root " + drive.Root().string() + " --replay " +
                          (drive.Root() / "run.txt").string() + " --trace ";
  const auto trace = drive.Root() / "trace.log";
  Output full = RunVelmBinary(run + trace.string());
  EXPECT_EQ(full.status, 0) << full.text;
  std::ifstream in(trace);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("slot 1 line  0: rem Velm_file boot\n"), std::string::npos) << text;
  EXPECT_NE(text.find("end, exit status 0\n"), std::string::npos) << text;

  // Writes to the same file as the full run, so the size also shows that the longer trace was
  // replaced and not added to.
  Output bounded = RunVelmBinary(run + trace.string() + " --trace-limit 100");
  EXPECT_EQ(bounded.status, 0) << bounded.text;
  EXPECT_LE(std::filesystem::file_size(trace), 100u);

  // A trace that cannot be written to its end is said, with a status that is not 0.
  if (std::filesystem::exists("/dev/full")) {
    // /dev/full can be opened like any file, but each write to it fails as on a full disk. The
    // check at the start therefore passes and the failure shows only later, hence status 3 and not
    // the 2 of a file that cannot be opened.
    Output diskFull = RunVelmBinary(run + "/dev/full");
    EXPECT_EQ(diskFull.status, 3) << diskFull.text;
    EXPECT_NE(diskFull.text.find("velm: cannot write the trace file /dev/full to its end"),
              std::string::npos)
        << diskFull.text;
  }

  Output refused = RunVelmBinary(run + "/nonexistent/dir/trace.log");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.text.find("cannot write the trace file"), std::string::npos) << refused.text;
}

// A file the run would write that cannot be written (a missing folder, a folder) is refused
// before anything runs, window or headless, with status 2 and the reason in one line: the window
// is not even looked for (no display here), and start-up never begins.
struct OutputFileCase {
  const char* option;  // as the message names it
  // Ends just where the file name has to follow: after a space for --trace and --record, directly
  // after the colon for "--audio wav:".
  const char* given;   // before the file on the command line
  const char* what;
  bool headlessToo;  // --record writes only the window's session
};

TEST(VelmProgram, AnUnwritableOutputFileIsRefusedAtTheStart) {
  testing::FixtureDrive drive;
  drive.WriteStandard();
  const std::string root = " --root " + drive.Root().string();
  // env -u takes the variables away for this one command, so a run that went looking for a window
  // would have no display to find.
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
  const std::vector<OutputFileCase> cases = {{"--audio wav:", "--audio wav:", "sound file", true},
                                             {"--trace", "--trace ", "trace file", true},
                                             {"--record", "--record ", "replay file", false}};
  for (const OutputFileCase& c : cases) {
    // Two ways for a file to be impossible to open: its folder is missing, or the path is itself a
    // folder.
    for (const std::string& file : {std::string("/nonexistent/dir/out"), drive.Root().string()}) {
      for (const std::string& mode : {std::string(""), std::string(" --headless")}) {
        if (!mode.empty() && !c.headlessToo) continue;
        Output out = RunVelmBinary(c.given + file + root + mode, noDisplay);
        SCOPED_TRACE(c.given + file + mode + ": " + out.text);
        EXPECT_EQ(out.status, 2);
        const std::string start = std::string("velm: cannot write the ") + c.what + " " + file;
        // The reason in the brackets is left unchecked; only the text before and after it is
        // fixed.
        EXPECT_EQ(out.text.rfind(start + " (", 0), 0u);
        EXPECT_NE(out.text.find(std::string("); give ") + c.option +
                                " a file in a folder you can write to\n"),
                  std::string::npos);
        // A single line break means the refusal is all that was printed, with no complaint about a
        // display beside it.
        EXPECT_EQ(std::count(out.text.begin(), out.text.end(), '\n'), 1);
      }
    }
  }
}

TEST(VelmProgram, TimeoutEndsAHeadlessRunWithStatus124) {
  testing::FixtureDrive drive;
  drive.WriteStandard();
  // There is no replay and so no Escape, which leaves the limit to end the run.
  Output out = RunVelmBinary("--headless --timeout 20 --root " + drive.Root().string());
  EXPECT_EQ(out.status, 124);
  EXPECT_NE(out.text.find("limit of 20 virtual seconds"), std::string::npos) << out.text;
  Output brief = RunVelmBinary("--headless --timeout 0.5 --root " + drive.Root().string());
  EXPECT_EQ(brief.status, 124);
  // A fraction has to survive both the parsing and the message: 0.5 must not turn into 0 or 1.
  EXPECT_NE(brief.text.find("limit of 0.5 virtual seconds"), std::string::npos) << brief.text;
}

TEST(VelmProgram, ACustomRootGetsItsTmpFolderAtTheStart) {
  testing::FixtureDrive drive;
  drive.WriteStandard();
  drive.Remove("tmp");
  const auto dir = drive.Root();
  drive.Write("run.txt", "14 key Escape\n");
  Output out = RunVelmBinary("--root " + dir.string() + " --replay " + (dir / "run.txt").string());
  EXPECT_EQ(out.status, 0) << out.text;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "tmp"));
  // A folder that is there under another case is the same DOS folder: no second one.
  std::filesystem::rename(dir / "tmp", dir / "TMP");
  out = RunVelmBinary("--root " + dir.string() + " --replay " + (dir / "run.txt").string());
  EXPECT_EQ(out.status, 0) << out.text;
  // Needs a file system that tells upper from lower case, where a second folder "tmp" could stand
  // beside "TMP".
  EXPECT_FALSE(std::filesystem::exists(dir / "tmp"));
}

TEST(VelmProgram, ARunTimeErrorTellsTheTerminalWhatWasBeingDoneAndWithWhichPath) {
  testing::FixtureDrive drive;
  drive.WriteStandard();
  // The options themselves are good, so the failure comes while running and ends with 1, not with
  // the 2 of a refusal.
  drive.Remove("system/boot.BAS");
  Output out = RunVelmBinary("--headless --root " + drive.Root().string());
  EXPECT_EQ(out.status, 1);
  // The path is shown as the DOS program sees it, with the root folder as C:\, and not as the host
  // path.
  EXPECT_NE(out.text.find("velm: opening C:\\system\\boot.BAS: File not found\n"),
            std::string::npos)
      << out.text;
}

}  // namespace
}  // namespace velm
