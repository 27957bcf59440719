// The skin registry the application object is built on.
#include "afx/afx.h"

#include "StartupFixture.h"
#include "app/TessarinApp.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::set<std::string> SkinNames(const CUISkinnedApp& app)
{
    std::set<std::string> names;
    POSITION pos = app.GetSkins().GetStartPosition();
    while (pos != nullptr) {
        CString name;
        void* pSkin = nullptr;
        app.GetSkins().GetNextAssoc(pos, name, pSkin);
        EXPECT_EQ(std::string(static_cast<CSkin*>(pSkin)->GetName()), std::string(name));
        names.insert(std::string(name));
    }
    return names;
}

TEST(SkinnedApp, TheApplicationStartsWithThreeSkinsAndOfficeXpCurrent)
{
    EXPECT_EQ(SkinNames(theApp), (std::set<std::string> { "Classic", "Office XP", "Office 2003" }));
    ASSERT_NE(theApp.GetCurrentSkin(), nullptr);
    EXPECT_EQ(std::string(theApp.GetCurrentSkin()->GetName()), "Office XP");
    // Every painter kind whose controls exist is there: the tool bars', the tabs', the status bar's, the view's.
    EXPECT_NE(theApp.GetCurrentSkin()->GetToolbarSkin(), nullptr);
    EXPECT_NE(theApp.GetCurrentSkin()->GetTabSkin(), nullptr);
    EXPECT_NE(theApp.GetCurrentSkin()->GetShortcutBarSkin(), nullptr);
    EXPECT_NE(theApp.GetCurrentSkin()->GetStatusBarSkin(), nullptr);
    EXPECT_NE(theApp.GetCurrentSkin()->GetViewSkin(), nullptr);
    EXPECT_TRUE(theApp.IsKindOf(RUNTIME_CLASS(CUISkinnedApp)));
}

TEST(SkinnedApp, SelectingByNameIsExactAndAnUnknownNameLeavesNoSkin)
{
    {
        CUISkinnedApp app; // its own registry; the sanitiser sees every skin freed when it goes
        EXPECT_TRUE(app.SetCurrentSkin("Classic"));
        EXPECT_EQ(std::string(app.GetCurrentSkin()->GetName()), "Classic");
        EXPECT_FALSE(app.SetCurrentSkin("office xp"));
        EXPECT_EQ(app.GetCurrentSkin(), nullptr);
        // A skin added under a name already there replaces the old one, which the registry frees.
        app.AddSkin(new CSkinClassic);
        EXPECT_EQ(app.GetSkins().GetCount(), 3);
        EXPECT_TRUE(app.SetCurrentSkin("Office 2003"));
    }
    // The second application object took the framework's application and thread and left them unset.
    apptest::FreshApplication();
    EXPECT_EQ(AfxGetApp(), &theApp);
}

} // namespace
