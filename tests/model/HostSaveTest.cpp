// File > Save when launched by the host: the ini export of the networks with an export id and the save to the
// host's ".dev" project, through the framework's save, without a file dialog.
#include "DocumentApp.h"
#include "ProjectFileTestSupport.h"
#include "devices/DevicesTestSupport.h"
#include "model/TessarinDoc.h"
#include "support/FileDialogScript.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <string>

using devicestest::FixtureBytes;
using devicestest::HostBytes;
using devicestest::Install;
using devicestest::ProgramPath;
using modeltest::CDocumentApp;
using modeltest::AddNetwork;
using modeltest::SetHostLaunch;
using testsupport::MessageBoxScript;

namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.find(from), from.size(), to);
}

} // namespace

TEST(HostSave, ExportsAndSavesToTheHostProjectWithoutADialog)
{
    SetHostLaunch(1, ProgramPath("work/line_a_b").c_str());
    const std::string hostIni = FixtureBytes("host/line_a.ini");
    Install("work/line_a.ini", hostIni);
    CDocumentApp app;
    ASSERT_TRUE(app.Start());
    CTessarinDoc* doc = app.Doc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(std::string(doc->GetTitle()), "line");
    AddNetwork(*doc, 7, 4);
    AddNetwork(*doc, 8, -1);
    AddNetwork(*doc, 9, 2);
    doc->SetModifiedFlag(TRUE);

    app.Command(ID_FILE_SAVE); // a file dialog here would fail the test
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(std::string(doc->GetPathName()), "");
    EXPECT_EQ(std::string(doc->GetTitle()), "line");
    // The host's copy is the project file: it reads back as the project that was saved.
    CTessarinDoc copy;
    EXPECT_EQ(projectfiletest::LoadDocument(copy, testsupport::Folders().program + "/work/line.dev"), "");
    EXPECT_EQ(projectfiletest::ProjectJson(copy, 0), projectfiletest::ProjectJson(*doc, 0));
    EXPECT_EQ(copy.m_networks.size(), 3u);
    // Only the networks with an export id, in list order; the host's own lines stay as they were.
    const std::string exported = Replaced(Replaced(hostIni, "Count=2", "Count=4"), "id=3, 7", "id=3, 7,4,2")
        + "[RIOINFO_4]\r\nRackInst=0\r\nModuleInst=0\r\n[RIOINFO_2]\r\nRackInst=0\r\nModuleInst=0\r\n";
    EXPECT_EQ(HostBytes("work/line_a.ini"), exported);

    // The close prompt's path: the same export and save, and its result.
    doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(doc->ExportAllRemoteIoInfo());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(HostBytes("work/line_a.ini"), exported);
}

TEST(HostSave, AReadOnlyHostProjectFailsWithTheFrameworksMessage)
{
    SetHostLaunch(1, ProgramPath("work/line_a_b").c_str());
    Install("work/line_a.ini", FixtureBytes("host/line_a.ini"));
    const std::string devPath = Install("work/line.dev", "the host's earlier copy");
    ASSERT_TRUE(::SetFileAttributes(devPath.c_str(), FILE_ATTRIBUTE_READONLY));
    CDocumentApp app;
    ASSERT_TRUE(app.Start());
    CTessarinDoc* doc = app.Doc();
    AddNetwork(*doc, 3, 7);
    doc->SetModifiedFlag(TRUE);

    MessageBoxScript::ExpectContaining(devPath);
    EXPECT_FALSE(doc->ExportAllRemoteIoInfo());
    MessageBoxScript::CheckAllAnswered();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(HostBytes("work/line.dev"), "the host's earlier copy");
}

TEST(HostSave, WithoutAnUnderscoreTheFrameworksSaveRuns)
{
    SetHostLaunch(1, ProgramPath("work/line").c_str());
    const std::string hostIni = FixtureBytes("host/line_a.ini");
    Install("work/line_a.ini", hostIni);
    Install("work/line.ini", hostIni);
    CDocumentApp app;
    ASSERT_TRUE(app.Start());
    CTessarinDoc* doc = app.Doc();
    EXPECT_EQ(std::string(doc->GetTitle()), "Untitled");
    AddNetwork(*doc, 3, 7);
    doc->SetModifiedFlag(TRUE);

    // No path yet: Save As asks where.
    const std::string chosen = ProgramPath("work/chosen.tzd");
    testsupport::FileDialogScript::Answer(chosen);
    app.Command(ID_FILE_SAVE);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(std::string(doc->GetPathName()), chosen);
    EXPECT_TRUE(::GetFileAttributes(chosen.c_str()) != INVALID_FILE_ATTRIBUTES);

    // With a path: saved there, no dialog; the close prompt's path gives the save's result.
    doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(doc->ExportAllRemoteIoInfo());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(HostBytes("work/line_a.ini"), hostIni);
    EXPECT_EQ(HostBytes("work/line.ini"), hostIni);
    EXPECT_EQ(::GetFileAttributes(ProgramPath("work/line.dev").c_str()), INVALID_FILE_ATTRIBUTES);

    // A cancelled Save As is a failed save for the close prompt.
    doc->ClearPathName();
    doc->SetModifiedFlag(TRUE);
    testsupport::FileDialogScript::Cancel();
    EXPECT_FALSE(doc->ExportAllRemoteIoInfo());
    EXPECT_TRUE(doc->IsModified());
}
