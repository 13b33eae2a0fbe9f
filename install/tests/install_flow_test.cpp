/*
 * Tests the installer from its settings to a finished install. Folder and drive names as typed are
 * normalised, archives are collected from a source folder, menu entry text is built and quoted,
 * and the user's start menu folder is found through XDG_DATA_HOME. InstallFixture builds a source
 * folder of real archives on a scratch tree and maps drives C and D onto it with
 * os::SetDriveTable. RunInstall is then driven through a recording UI, whose titles, boxes and
 * progress lines are compared with what should appear. Each test makes its own fixture, so nothing
 * carries over between tests except the environment variable, which is restored.
 */
#include "install/install_flow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "install/menu_entry.h"
#include "install/tests/zip_fixture.h"

namespace install {
namespace {

using insttest::MakeZip;
using insttest::Deflated;
using insttest::ZipMember;

TEST(InstallSettings, SourceFolderAndDriveAsTyped) {
  // Each pair is the folder as typed and its normal form. A drive-relative "D:Zips" gains a
  // backslash after the colon, drive letters are upper-cased, one trailing backslash is kept or
  // added, trailing spaces go, and an empty folder stays empty. A folder ending in a forward
  // slash, such as "zips/", is left as typed.
  const std::pair<const char*, const char*> folders[] = {
      {"D:Zips", "D:\\Zips\\"},      {"C:\\MeroZips", "C:\\MeroZips\\"}, {"c:\\z\\", "C:\\z\\"}, {"d:", "D:\\"},
      {"", ""},                      {"/home/me/zips", "/home/me/zips\\"}, {"zips/", "zips/"}, {"D:/Zips ", "D:/Zips\\"}};
  for (const auto& [typed, normal] : folders) EXPECT_EQ(NormaliseSourceFolder(typed), normal) << typed;
  // An 80-character folder keeps only its first 63 characters before the closing backslash.
  EXPECT_EQ(NormaliseSourceFolder(std::string(80, 'x')), std::string(63, 'x') + "\\");
  // A bare letter gains its colon, a trailing backslash and spaces are dropped, a path keeps its
  // form without the trailing slash, and "1:" is not a drive, so it becomes empty.
  const std::pair<const char*, const char*> drives[] = {{"C:", "C:"},     {"d", "D:"},         {"e:\\", "E:"},
                                                        {" f: ", "F:"},   {"/opt/mero/", "/opt/mero"},
                                                        {"", ""},         {"1:", ""}};
  for (const auto& [typed, normal] : drives) EXPECT_EQ(NormaliseDrive(typed), normal) << typed;
}

TEST(InstallSettings, ArchivesOfTheSourceFolder) {
  insttest::Scratch s;
  for (const char* name : {"MERO6F.ZIP", "MERO6A.ZIP", "mero6b.zip", "Mero6C.zip", "MERO6D.ZIP", "MERO6E.ZIP", "PROJ1.ZIP",
                           "Tutor.zip", "CHARS.ZIP", "notes.txt", "a_name_much_longer_than_thirty_one.zip", "Mero5.zip"})
    s.Write("Z/" + std::string(name), "x");
  // The relative folder "Z" on drive C becomes "C:\Z\", the form the two collectors below are
  // given.
  const std::string source = NormaliseSourceFolder("C:Z");
  EXPECT_EQ(source, "C:\\Z\\");
  // Only the first five suite archives, by name.
  EXPECT_EQ(CollectSuiteArchives(source),
            (std::vector<std::string>{"MERO6A.ZIP", "mero6b.zip", "Mero6C.zip", "MERO6D.ZIP", "MERO6E.ZIP"}));
  // The additional list holds only PROJ1.ZIP and Mero5.zip. Suite archives, the tutorial and
  // character archives, the text file and the name longer than 31 characters are all left out. The
  // list is sorted, shows PROJ1.ZIP as "Proj1.zip", and starts with every entry unchecked.
  const auto more = CollectAdditionalArchives(source);
  ASSERT_EQ(more.size(), 2u);
  EXPECT_EQ(more[0].name, "Mero5.zip");
  EXPECT_EQ(more[1].name, "Proj1.zip");
  EXPECT_FALSE(more[0].checked);

  // Twenty archives are more than the additional list holds, so it stops at
  // kMaxAdditionalArchives. None of them counts as a suite archive.
  for (int i = 0; i < 20; ++i) s.Write("Y/P" + std::to_string(100 + i) + ".zip", "x");
  EXPECT_EQ(CollectAdditionalArchives("C:\\Y\\").size(), kMaxAdditionalArchives);
  EXPECT_TRUE(CollectSuiteArchives("C:\\Y\\").empty());

  // A drive letter counts when the drive table knows it, and a plain path counts when that folder
  // exists.
  EXPECT_TRUE(DriveExists("C:"));
  EXPECT_FALSE(DriveExists("Q:"));
  EXPECT_TRUE(DriveExists(s.root));
  EXPECT_FALSE(DriveExists(s.root + "/none"));
  // The source folder stays where it was when the current folder changes.
  EXPECT_EQ(AbsoluteSourceFolder(""), s.root + "/");
  EXPECT_EQ(AbsoluteSourceFolder("Z\\"), s.root + "/Z\\");
  EXPECT_EQ(AbsoluteSourceFolder("C:\\Z\\"), "C:\\Z\\");
}

TEST(MenuEntry, CommandAndValuesAreQuoted) {
  // Name, command and working folder all contain spaces. Only Exec is wrapped in quotes; Path and
  // Name are written bare.
  MenuEntry e{"Proj 1", "MERO Drawing", "/opt/my mero/Mero6/Wmero", "/opt/my mero/Mero6/Proj 1"};
  EXPECT_EQ(DesktopEntryText(e),
            "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Proj 1\nComment=MERO Drawing\n"
            "Exec=\"/opt/my mero/Mero6/Wmero\"\nPath=/opt/my mero/Mero6/Proj 1\nTerminal=false\n"
            "Categories=Graphics;Engineering;\n");
  // Within quotes ", `, $ and \ take a backslash; then every backslash is escaped as in any value.
  EXPECT_EQ(QuoteCommandArgument("/a$b/c\"d/100%/e\\f"), "\"/a\\\\$b/c\\\\\"d/100%%/e\\\\\\\\f\"");
  // A backslash is doubled and a newline becomes the two characters \n.
  EXPECT_EQ(EscapeEntryValue("a\\b\nc"), "a\\\\b\\nc");
}

TEST(StartMenu, TheUsersApplicationsFolder) {
  insttest::Scratch s;
  // The old value is kept, including whether it was set at all, so it can be restored after
  // XDG_DATA_HOME is pointed at the scratch root.
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const std::string kept = savedXdg ? savedXdg : "";
  setenv("XDG_DATA_HOME", s.root.c_str(), 1);
  // The group name is matched without regard to case; any other group name gives an empty folder.
  EXPECT_EQ(FindStartMenuFolder("Start Menu"), s.root + "/applications");
  EXPECT_EQ(FindStartMenuFolder("start menu"), s.root + "/applications");
  EXPECT_EQ(FindStartMenuFolder("Programs"), "");
  // When the data folder does not exist, no start menu folder is reported.
  setenv("XDG_DATA_HOME", (s.root + "/missing").c_str(), 1);
  EXPECT_EQ(FindStartMenuFolder("Start Menu"), "");
  if (savedXdg) setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

// A source folder with two suite archives (the first holding the tutorial archive) and a drawing
// archive, installed on drive D.
struct InstallFixture {
  insttest::Scratch s;
  tell::Recorder ui;
  utilib::Job job{"SETUP", ui};
  ProgressList lines{job};
  InstallPlan plan;
  // The program bytes begin with the header that the unzipper treats as a program, so the
  // installed copy should get its execute bits.
  const std::string program = std::string("\x7f" "ELF", 4) + std::string(60, '\1');

  InstallFixture() {
    std::filesystem::create_directories(s.Path("d"));
    std::filesystem::create_directories(s.Path("menu"));
    // Drive C maps to the scratch root and drive D to its "d" folder, so "D:\Mero6" lands in the
    // scratch tree.
    os::SetDriveTable("C=" + s.root + ";D=" + s.Path("d"));
    // The tutorial archive travels inside MERO6A.ZIP. RunInstall has to expand it from the
    // installed suite folder, not from the source folder.
    const std::string tutor = MakeZip({Deflated("FORM.DBD", "LAYER=METAL 1\r\n"), Deflated("TOP.BP6", "bp6")});
    s.Write("zips/MERO6A.ZIP", MakeZip({Deflated("wmero", program), Deflated("Tutor.zip", tutor)}));
    s.Write("zips/MERO6B.ZIP", MakeZip({Deflated("whpv", program), Deflated("TFF.DBD", std::string(12288, '\xFF'))}));
    s.Write("zips/PROJ1.ZIP", MakeZip({Deflated("CELLS6.DBD", "1\r\n")}));
    plan.settings.drive = "D:";
    // The plan takes the same path as the interactive setup: normalise the typed folder, make it
    // absolute, then collect the archives from it.
    plan.source = AbsoluteSourceFolder(NormaliseSourceFolder("zips"));
    plan.suiteArchives = CollectSuiteArchives(plan.source);
    plan.additional = CollectAdditionalArchives(plan.source);
    plan.startMenu = s.Path("menu/applications");
  }
  // Reads a generated menu item from the suite's group. The tests treat an empty result as a
  // missing item.
  std::string Entry(const std::string& name) const { return s.Read("menu/applications/Mero 6.0/" + name + ".desktop"); }
};

TEST(RunInstall, SuiteTutorialAndDrawingFoldersWithTheirMenuItems) {
  InstallFixture f;
  // Only PROJ1.ZIP is an additional archive here. Checking it adds the drawing folder and its menu
  // item to the install.
  ASSERT_EQ(f.plan.additional.size(), 1u);
  f.plan.additional[0].checked = true;
  RunInstall(f.job, f.lines, f.plan);
  // On failure, the first recorded box is streamed into the message.
  EXPECT_TRUE(f.ui.EventsOf("box").empty()) << f.ui.EventsOf("box")[0];
  const std::string suite = f.s.Path("d/Mero6");
  EXPECT_EQ(f.s.Read("d/Mero6/wmero"), f.program);
  EXPECT_EQ(f.s.Read("d/Mero6/whpv"), f.program);
  struct stat st;
  ASSERT_EQ(stat((suite + "/wmero").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  EXPECT_EQ(f.s.Read("d/Mero6/Tutor/FORM.DBD"), "LAYER=METAL 1\r\n");
  EXPECT_EQ(f.s.Read("d/Mero6/Proj1/CELLS6.DBD"), "1\r\n");
  // No character archive is in the source folder, so no Chars folder is made.
  EXPECT_FALSE(f.s.Has("d/Mero6/Chars"));

  // The titles show the order of work. Suite archives are expanded first, then the tutorial with
  // its menu item, then each checked drawing archive with its item, and the help item comes last.
  const std::vector<std::string> titles = f.ui.EventsOf("title");
  const std::string& source = f.plan.source;
  const std::vector<std::string> expected = {
      "title \"Expanding " + source + "MERO6A.ZIP in the D:\\Mero6 Folder\"",
      "title \"Expanding " + source + "MERO6B.ZIP in the D:\\Mero6 Folder\"",
      "title \"Expanding D:\\Mero6\\Tutor.zip in the D:\\Mero6\\Tutor Folder\"",
      "title \"Creating Tutor Start Menu Item\"",
      "title \"Expanding " + source + "Proj1.zip in the D:\\Mero6\\Proj1 Folder\"",
      "title \"Creating Proj1 Start Menu Item\"",
      "title \"Creating Mero Help Start Menu Item\""};
  EXPECT_EQ(titles, expected);
  // Seven files in all: wmero and Tutor.zip, whpv and TFF.DBD, FORM.DBD and TOP.BP6, and
  // CELLS6.DBD.
  EXPECT_EQ(f.ui.items[kProgressCounter], "7 Files Installed");

  // Drawing and tutorial items run the installed wmero from their own folder. The help item runs
  // whpv from the suite folder itself.
  EXPECT_NE(f.Entry("Proj1").find("Exec=\"" + suite + "/wmero\"\n"), std::string::npos) << f.Entry("Proj1");
  EXPECT_NE(f.Entry("Proj1").find("Path=" + suite + "/Proj1\n"), std::string::npos);
  EXPECT_NE(f.Entry("Proj1").find("Comment=MERO Drawing\n"), std::string::npos);
  EXPECT_NE(f.Entry("Tutor").find("Path=" + suite + "/Tutor\n"), std::string::npos);
  EXPECT_NE(f.Entry("Mero Help").find("Exec=\"" + suite + "/whpv\"\n"), std::string::npos);
  EXPECT_NE(f.Entry("Mero Help").find("Path=" + suite + "\n"), std::string::npos);
}

TEST(RunInstall, WithoutAMenuFolderOrWithItsGroupsOff) {
  InstallFixture f;
  // An empty menu folder means no item is written. With tutorFiles off the tutorial is not
  // expanded, and the unchecked drawing archive is passed over.
  f.plan.startMenu.clear();
  f.plan.settings.tutorFiles = false;
  RunInstall(f.job, f.lines, f.plan);
  EXPECT_TRUE(f.s.Has("d/Mero6/wmero"));
  EXPECT_FALSE(f.s.Has("d/Mero6/Tutor"));
  EXPECT_FALSE(f.s.Has("d/Mero6/Proj1"));  // left unchecked
  EXPECT_FALSE(f.s.Has("menu/applications"));
  EXPECT_TRUE(f.ui.EventsOf("box").empty());

  // Without the system files there is no tutorial archive to take.
  InstallFixture g;
  // Without the system files, Tutor.zip is never placed in the suite folder. The tutorial step
  // then fails as fatal, yet the help item is still written.
  g.plan.settings.systemFiles = false;
  RunInstall(g.job, g.lines, g.plan);
  EXPECT_FALSE(g.s.Has("d/Mero6/wmero"));
  EXPECT_EQ(g.ui.EventsOf("box"),
            (std::vector<std::string>{"box \"SETUP 6.0\" \"Fatal Error Occured ... Check Cause and Run SETUP Again.\""}));
  EXPECT_EQ(insttest::ProgressLines(g.ui).back(), "D:\\Mero6\\Tutor.zip file is missing");
  EXPECT_TRUE(g.Entry("Tutor").empty());
  EXPECT_FALSE(g.Entry("Mero Help").empty());
}

TEST(RunInstall, ErrorsAndAbort) {
  // A damaged suite archive is reported and the install goes on; a menu folder that cannot be made
  // shows the menu messages.
  InstallFixture f;
  // A member with a wrong CRC makes MERO6B.ZIP a damaged suite archive. A file named
  // "applications" stops the menu folder from being made.
  ZipMember bad = Deflated("broken", "data");
  bad.badCrc = true;
  f.s.Write("zips/MERO6B.ZIP", MakeZip({bad}));
  f.s.Write("menu/applications", "a file in the way");
  RunInstall(f.job, f.lines, f.plan);
  EXPECT_TRUE(f.s.Has("d/Mero6/Tutor/FORM.DBD"));
  const std::vector<std::string> boxes = f.ui.EventsOf("box");
  // Seven boxes: the non-fatal archive error followed by the menu failures. Only the first four
  // messages are pinned here.
  ASSERT_EQ(boxes.size(), 7u);
  EXPECT_EQ(boxes[0], "box \"SETUP 6.0\" \"Non-fatal Error Occurred... Installation May Not be Complete\"");
  EXPECT_EQ(boxes[1], "box \"SETUP 6.0\" \"Failed at Save Shortcut\"");
  EXPECT_EQ(boxes[2], "box \"SETUP 6.0\" \"Failed to Create Shortcut\"");
  EXPECT_EQ(boxes[3], "box \"SETUP 6.0\" \"Start Menu Error Occurred... Installation May Not be Complete\"");

  // A suite folder that cannot be made fails each expansion, and no menu item is made for it.
  InstallFixture h;
  // A file stands where the suite folder must go. Each of the three expansions reports the folder
  // failure, and the tutorial gets no menu item.
  h.s.Write("d/Mero6", "a file in the way");
  RunInstall(h.job, h.lines, h.plan);
  EXPECT_EQ(insttest::ProgressLines(h.ui)[0], "Unable to make the D:\\Mero6 Folder ... can't continue");
  EXPECT_EQ(h.ui.EventsOf("box").size(), 3u);  // both suite archives and the tutorial
  EXPECT_TRUE(h.Entry("Tutor").empty());

  // Esc during the first archive: nothing after it is expanded.
  InstallFixture g;
  g.plan.additional[0].checked = true;
  // The recorder cancels at the first pause. That pause falls after the first member of
  // MERO6A.ZIP, so wmero is written and nothing else is.
  g.ui.cancelAtPause = 0;
  RunInstall(g.job, g.lines, g.plan);
  EXPECT_TRUE(g.s.Has("d/Mero6/wmero"));
  EXPECT_FALSE(g.s.Has("d/Mero6/whpv"));
  EXPECT_FALSE(g.s.Has("d/Mero6/Proj1"));
  EXPECT_EQ(g.ui.EventsOf("box").back(), "box \"SETUP 6.0\" \"Aborted ... Installation May Not be Complete\"");
}

}  // namespace
}  // namespace install
