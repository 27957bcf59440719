// The language chosen at start-up reaches the libraries below the application (the module descriptions read it).
#include "StartupFixture.h"

#include "model/UiLanguage.h"

namespace {

using namespace apptest;

TEST_F(StartupTest, TheChosenLanguageReachesTheLibrariesBelow)
{
    theApp.m_language.m_wProgramLangId = 0x0404;
    ASSERT_TRUE(StartProgram());
    ASSERT_EQ(theApp.m_language.m_wLangId, 0x0404);
    EXPECT_EQ(GetUiLanguageId(), 0x0404);
}

} // namespace
