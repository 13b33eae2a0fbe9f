/*
 * Tests UnzipArchive against archives built in memory by the zip fixture and written to a scratch
 * tree. The Unzip helper writes each archive as A.ZIP at the scratch root, addresses it as
 * C:\A.ZIP, and collects the returned severity and the progress lines the recording UI saw. The
 * cases cover stored and deflated data, damaged and refused members, folders, data descriptors and
 * zip64 sizes, truncated or corrupted archives, restored dates and execute bits, a failing write,
 * and the progress list with Esc. Most tests check three things: the progress lines in member
 * order, the files left in the scratch tree, and the severity, which is the highest any line
 * raised.
 */
#include "install/unzip.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <ctime>

#include "install/tests/zip_fixture.h"

namespace install {
namespace {

using insttest::MakeZip;
using insttest::ProgressLines;
using insttest::Deflated;
using insttest::Stored;
using insttest::ZipMember;

// Severity starts at -1, so a test can tell a run that never returned.
struct Outcome {
  tell::Recorder ui;
  int severity = -1;
  std::vector<std::string> lines;
};

// Unpacks C:\A.ZIP (made of `members`) into the folder T of the scratch drive.
void Unzip(const insttest::Scratch& scratch, const std::string& zip, Outcome& run, const std::string& into = "T") {
  scratch.Write("A.ZIP", zip);
  std::filesystem::create_directories(scratch.Path(into));
  utilib::Job job("SETUP", run.ui);
  ProgressList list(job);
  // Drive C stands for the scratch root here. The target must end in a backslash, because the
  // unzipper appends member names to it directly.
  run.severity = UnzipArchive("C:\\A.ZIP", "C:\\" + into + "\\", list);
  run.lines = ProgressLines(run.ui);
}

TEST(UnzipArchive, StoredAndDeflatedMembersComeOutWhole) {
  insttest::Scratch s;
  // About 270000 bytes, part text and part random data. The random tail barely compresses, so the
  // deflate stream carries both kinds of block.
  const std::string big = insttest::TextBytes(200000, 1) + insttest::RandomBytes(70000, 2);
  Outcome run;
  // An empty stored member and an empty deflated member must still make empty files and each get
  // their own OK line.
  Unzip(s, MakeZip({Stored("readme.txt", "hello\r\n"), Stored("empty", ""), Deflated("BIG.BIN", big),
                    Stored("raw.bin", insttest::RandomBytes(40000, 3)), Deflated("nothing", "")}),
        run);
  EXPECT_EQ(run.severity, kSeverityNone);
  // Names keep the case the archive gives them.
  EXPECT_EQ(s.Read("T/readme.txt"), "hello\r\n");
  EXPECT_TRUE(s.Has("T/empty"));
  EXPECT_EQ(s.Read("T/BIG.BIN"), big);
  EXPECT_EQ(s.Read("T/raw.bin"), insttest::RandomBytes(40000, 3));
  EXPECT_EQ(s.Read("T/nothing"), "");
  EXPECT_EQ(run.lines, (std::vector<std::string>{"readme.txt ... OK", "empty ... OK", "BIG.BIN ... OK", "raw.bin ... OK",
                                                 "nothing ... OK"}));
  EXPECT_EQ(run.ui.items[kProgressCounter], "5 Files Installed");
}

// Each damaged member reports itself and the walk goes on to the next one.
TEST(UnzipArchive, DamagedMembersReportAndTheWalkGoesOn) {
  struct Case {
    const char* what;
    ZipMember member;
    std::string line;
    int severity;
  };
  std::vector<Case> cases;
  {
    ZipMember m = Deflated("m12.dat", "some data");
    // Method 12 is neither stored (0) nor deflated (8), so the member is skipped by its stated
    // size.
    m.method = 12;
    cases.push_back({"another method", m, "m12.dat ... not stored or deflated, can't unzip", 1});
  }
  {
    ZipMember m = Deflated("nlen.dat", "abc");
    // Replacing the compressed bytes with a bad stored block makes the inflater reject the data
    // format.
    m.compressed = insttest::BadStoredBlock();
    m.setCompressed = true;
    cases.push_back({"stored block length check", m, "nlen.dat ... compressed data format wrong", 1});
  }
  {
    ZipMember m = Deflated("crc.dat", insttest::TextBytes(50000, 9));
    m.badCrc = true;
    cases.push_back({"CRC", m, "crc.dat ... compressed data CRC error", 1});
  }
  {
    ZipMember m = Stored("len.dat", "twelve bytes");
    // "twelve bytes" is 12 bytes long but declares 11. The copy completes, then fails the
    // comparison with the declared size.
    m.usizeOverride = 11;
    cases.push_back({"length", m, "len.dat ... compressed data length error", 1});
  }
  {
    // Declares 1000 bytes but inflates to 10 MB: stopped at the declared size.
    ZipMember m = Deflated("bomb.dat", std::string(10 << 20, '\0'));
    m.usizeOverride = 1000;
    cases.push_back({"more than declared", m, "bomb.dat ... compressed data length error", 1});
  }
  {
    ZipMember m = Stored("secret.txt", "x");
    // Flag bit 1 marks the member as encrypted; it is reported and skipped without reading its
    // data.
    m.flags = 1;
    cases.push_back({"encrypted", m, "secret.txt ... encrypted, can't unzip", 1});
  }
  {
    ZipMember m = Stored("when.txt", "x");
    // Traced through DosTimeToUnix: year 1980+44 = 2024, month 2, day 30. mktime turns that into 1
    // March, so the time is refused, though the file itself is written.
    m.date = (44 << 9) | (2 << 5) | 30;  // 30 February
    cases.push_back({"no such day", m, "Unable to reset when.txt file date and time", 1});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    insttest::Scratch s;
    // Existing files are placed in the target, so the test can show that a damaged member leaves
    // them as they were.
    s.Write("T/Len.dat", "the old file");
    s.Write("T/Crc.dat", "the old file");
    Outcome run;
    Unzip(s, MakeZip({Stored("first.txt", "1"), c.member, Deflated("last.txt", "2")}), run);
    EXPECT_EQ(run.severity, c.severity);
    // The date case adds a line, because its "... OK" line comes before the "Unable to reset"
    // line. The line under test is therefore always second from last.
    ASSERT_EQ(run.lines.size(), 3u + (c.line.rfind("Unable to reset", 0) == 0 ? 1u : 0u));
    EXPECT_EQ(run.lines[0], "first.txt ... OK");
    EXPECT_EQ(run.lines[run.lines.size() - 2], c.line);
    EXPECT_EQ(run.lines.back(), "last.txt ... OK");
    EXPECT_EQ(s.Read("T/last.txt"), "2");
    // A damaged member never replaces the file that was there.
    EXPECT_EQ(s.Read("T/Len.dat"), "the old file");
    EXPECT_EQ(s.Read("T/Crc.dat"), "the old file");
    EXPECT_FALSE(s.Has("T/Bomb.dat"));
    EXPECT_FALSE(s.Has("T/M12.dat"));
  }
}

TEST(UnzipArchive, NamesThatLeaveTheFolderAreRefused) {
  // The names cover a parent step, an absolute path, a backslash root, a drive, a drive-relative
  // name, climbs through both separators, a bare and a trailing "..", and a control character.
  const std::vector<std::string> names = {"../evil.txt", "/tmp/evil.txt", "\\evil.txt", "C:\\evil.txt", "c:evil.txt",
                                          "a/../../evil.txt", "a\\..\\..\\evil.txt", "..", "a/..", "bad\nname"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    insttest::Scratch s;
    Outcome run;
    // Unpacking into D/T leaves room for a climbing name to land in D. The tree check shows that
    // nothing but ok.txt is written.
    Unzip(s, MakeZip({Deflated(name, "gotcha"), Stored("ok.txt", "fine")}), run, "D/T");
    EXPECT_EQ(run.severity, kSeverityMember);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_NE(run.lines[0].find("... name leaves the folder, can't unzip"), std::string::npos);
    EXPECT_EQ(run.lines[1], "ok.txt ... OK");
    EXPECT_EQ(s.Tree(), (std::vector<std::string>{"A.ZIP", "D", "D/T", "D/T/ok.txt"}));
  }
  // Dots count only as a whole ".." component; ".." inside a name and "." as a component are
  // accepted.
  for (const char* fine : {"a..b.txt", "..a", "a/./b.txt", "x/y..z/w"}) EXPECT_TRUE(IsSafeMemberName(fine)) << fine;
}

TEST(UnzipArchive, FoldersAndNestedMembers) {
  insttest::Scratch s;
  Outcome run;
  // "d/" and "x/y/" are folder entries, even the deflated one. "g\\h.txt" uses a backslash as
  // separator and so makes folder g.
  Unzip(s, MakeZip({Stored("d/", ""), Deflated("d/e/f.txt", "deep"), Stored("g\\h.txt", "back"),
                    Deflated("x/y/", "")}),
        run);
  EXPECT_EQ(run.severity, kSeverityNone);
  EXPECT_EQ(s.Read("T/d/e/f.txt"), "deep");
  EXPECT_EQ(s.Read("T/g/h.txt"), "back");
  EXPECT_TRUE(std::filesystem::is_directory(s.Path("T/x/y")));
  // Folder entries also get an OK line, so the four members give four lines.
  EXPECT_EQ(run.lines.size(), 4u);

  // A file where a folder has to go cannot be written over.
  insttest::Scratch t;
  // A file named T/D stands where the folder for "d/e.txt" is needed. The open fails as fatal, and
  // the walk still goes on to z.txt.
  t.Write("T/D", "a file");
  Outcome blocked;
  Unzip(t, MakeZip({Deflated("d/e.txt", "x"), Stored("z.txt", "z")}), blocked);
  EXPECT_EQ(blocked.severity, kSeverityFatal);
  EXPECT_EQ(blocked.lines[0], "Unable to open d/e.txt file ... can't continue");
  EXPECT_EQ(blocked.lines[1], "z.txt ... OK");
}

// Members whose CRC and sizes follow the data, as a writer to a pipe leaves them, and sizes too large
// for the header's 32 bits.
TEST(UnzipArchive, DescriptorsAndLargeSizeFields) {
  std::vector<ZipMember> members;
  const std::string data = insttest::TextBytes(90000, 4);
  ZipMember a = Deflated("a.txt", data);
  // a has a data descriptor with its signature, and b has one without. c also has its sizes in the
  // header. d is stored with its sizes only in the central directory, the case where the directory
  // must be consulted. e uses zip64 sizes.
  a.descriptor = true;
  members.push_back(a);
  ZipMember b = Deflated("b.txt", "short");
  b.descriptor = true;
  b.descriptorSignature = false;
  members.push_back(b);
  ZipMember c = Stored("c.txt", "stored, sizes in header");
  c.descriptor = true;
  c.sizesInHeader = true;
  members.push_back(c);
  ZipMember d = Stored("d.txt", "stored, sizes only in the directory");
  d.descriptor = true;
  members.push_back(d);
  ZipMember e = Deflated("e.txt", data);
  e.zip64 = true;
  members.push_back(e);
  members.push_back(Stored("f.txt", "after all of them"));
  insttest::Scratch s;
  Outcome run;
  Unzip(s, MakeZip(members), run);
  EXPECT_EQ(run.severity, kSeverityNone);
  ASSERT_EQ(run.lines.size(), 6u);
  for (const std::string& line : run.lines) EXPECT_NE(line.find("... OK"), std::string::npos) << line;
  EXPECT_EQ(s.Read("T/a.txt"), data);
  EXPECT_EQ(s.Read("T/b.txt"), "short");
  EXPECT_EQ(s.Read("T/d.txt"), "stored, sizes only in the directory");
  EXPECT_EQ(s.Read("T/e.txt"), data);
  EXPECT_EQ(s.Read("T/f.txt"), "after all of them");

  // Without the directory a stored member of unknown size ends the walk, saying so.
  insttest::Scratch t;
  Outcome lost;
  // The second argument leaves out the central directory. d is stored and its size is known
  // nowhere, so its data has no findable end and f.txt is never reached.
  Unzip(t, MakeZip({d, Stored("f.txt", "x")}, false), lost);
  EXPECT_EQ(lost.severity, kSeverityMember);
  EXPECT_EQ(lost.lines, (std::vector<std::string>{"d.txt ... size unknown, rest of archive skipped"}));
}

TEST(UnzipArchive, ArchivesThatAreNoneOrCannotBeOpened) {
  insttest::Scratch s;
  Outcome notZip;
  // The walk starts only at offset 0. A signature further in is never found, so the file yields no
  // lines and no error.
  Unzip(s, "this is no archive at all, PK\3\4 only later", notZip);
  EXPECT_EQ(notZip.severity, kSeverityNone);
  EXPECT_TRUE(notZip.lines.empty());

  tell::Recorder ui;
  utilib::Job job("SETUP", ui);
  ProgressList list(job);
  // An archive that cannot be opened gives a single fatal line.
  EXPECT_EQ(UnzipArchive("C:\\NONE.ZIP", "C:\\T\\", list), kSeverityFatal);
  EXPECT_EQ(ProgressLines(ui), (std::vector<std::string>{"C:\\NONE.ZIP file is missing"}));
}

// An archive cut short anywhere, or with offsets and lengths damaged anywhere, ends with its lines
// and writes nothing outside the target folder.
TEST(UnzipArchive, CutAndDamagedArchivesEndCleanly) {
  const std::string zip = MakeZip({Deflated("one.txt", insttest::TextBytes(5000, 1)), Stored("two.bin", "22222"),
                                   Deflated("three.txt", insttest::TextBytes(3000, 2))});
  // Cuts every 37 bytes, from nothing to the whole archive. A run may report any severity, but
  // every file it makes must lie under T.
  for (std::size_t cut = 0; cut <= zip.size(); cut += 37) {
    insttest::Scratch s;
    Outcome run;
    Unzip(s, zip.substr(0, cut), run);
    EXPECT_GE(run.severity, kSeverityNone);
    for (const std::string& p : s.Tree()) EXPECT_TRUE(p == "A.ZIP" || p.rfind("T", 0) == 0) << p;
  }
  std::uint32_t x = 17;
  for (int round = 0; round < 150; ++round) {
    std::string damaged = zip;
    // A fixed linear congruential sequence makes the damage repeat from run to run. Odd rounds hit
    // the first 60 bytes, and even rounds hit anywhere in the archive.
    x = x * 1103515245u + 12345u;
    // Mostly the header fields: sizes, lengths and the name.
    const std::size_t at = (x >> 8) % (round % 2 ? 60 : damaged.size());
    damaged[at] = static_cast<char>(x >> 24);
    insttest::Scratch s;
    Outcome run;
    Unzip(s, damaged, run);
    for (const std::string& p : s.Tree()) EXPECT_TRUE(p == "A.ZIP" || p.rfind("T", 0) == 0) << p;
  }
}

TEST(UnzipArchive, DateTimeAndProgramsAreRestored) {
  // With TZ set to UTC, the local time the unzipper passes to mktime matches the timegm value
  // below.
  setenv("TZ", "UTC", 1);
  tzset();
  insttest::Scratch s;
  // One member starts with the program header and one with "#!"; both should gain execute bits.
  // The plain text member should get none.
  ZipMember program = Stored("tool", std::string("\x7f" "ELF\2\1\1", 7) + std::string(100, '\0'));
  ZipMember script = Deflated("run.sh", "#!/bin/sh\necho hi\n");
  ZipMember data = Deflated("data.txt", "plain");
  Outcome run;
  Unzip(s, MakeZip({program, script, data}), run);
  EXPECT_EQ(run.severity, kSeverityNone);
  struct stat st;
  ASSERT_EQ(stat(s.Path("T/tool").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 15;
  t.tm_hour = 13;
  t.tm_min = 45;
  t.tm_sec = 20;
  EXPECT_EQ(st.st_mtime, timegm(&t));
  ASSERT_EQ(stat(s.Path("T/run.sh").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  ASSERT_EQ(stat(s.Path("T/data.txt").c_str(), &st), 0);
  EXPECT_FALSE(st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
  unsetenv("TZ");
  tzset();
}

// A disk that fills up is not an OK member: the file stays as it was, and the archive is fatal.
TEST(UnzipArchive, AFailedWriteIsFatal) {
  insttest::Scratch s;
  s.Write("T/Big.bin", "old");
  // SIGXFSZ is ignored, so passing the 100000-byte file size limit makes the write fail instead of
  // killing the test. The 300000-byte member is bound to cross the limit.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 100000;
  setrlimit(RLIMIT_FSIZE, &small);
  Outcome run;
  Unzip(s, MakeZip({Deflated("big.bin", std::string(300000, 'b')), Stored("small.txt", "s")}), run);
  // The limit is restored at once, so the checks and the later tests are unaffected.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(run.severity, kSeverityFatal);
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[0], "Unable to write big.bin file ... can't continue");
  EXPECT_EQ(run.lines[1], "small.txt ... OK");
  // The failed write leaves the existing file's content unchanged.
  EXPECT_EQ(s.Read("T/Big.bin"), "old");
}

TEST(UnzipArchive, ProgressListWrapsAndEscStops) {
  std::vector<ZipMember> many;
  for (int i = 1; i <= 13; ++i) many.push_back(Stored("f" + std::to_string(i), std::to_string(i)));
  insttest::Scratch s;
  Outcome run;
  Unzip(s, MakeZip(many), run);
  EXPECT_EQ(run.lines.size(), 13u);
  // The twelfth line fills the list, which empties; the thirteenth is the first line again.
  EXPECT_EQ(run.ui.items[501], "f13 ... OK");
  EXPECT_EQ(run.ui.items[512], "");
  EXPECT_EQ(run.ui.items[kProgressCounter], "13 Files Installed");
  // Each member ends with a pause of 100, and those pauses are where Esc is seen.
  EXPECT_EQ(run.ui.EventsOf("pause").size(), 13u);
  EXPECT_EQ(run.ui.EventsOf("pause")[0], "pause 100");

  insttest::Scratch t;
  Outcome stopped;
  // Cancelling at the second pause stops the walk after two members.
  stopped.ui.cancelAtPause = 1;  // Esc during the second member's pause
  Unzip(t, MakeZip(many), stopped);
  EXPECT_EQ(stopped.lines.size(), 2u);
  EXPECT_FALSE(t.Has("T/F3"));
}

}  // namespace
}  // namespace install
