// The station editor's picture in the running program: pictures of one flat colour each written into the program
// folder (so a pixel tells which file was drawn), the sample module data, and an editor run through scripted steps.
#pragma once

#include "app/StartupFixture.h"

#include "remoteio/RemoteIoConfigDlg.h"
#include "support/DialogScript.h"
#include "support/FixtureFiles.h"
#include "support/IconFile.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/SourcePaths.h"
#include "support/StationBuilder.h"
#include "support/VirtualClock.h"
#include "model/StationOperations.h"

#include "ModuleDataFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace picturetest {

constexpr const char* kCaption = "ZRRTU-DNET Configuration";
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kUnknown = 0x808040;
// Status images 0, 1 and 2 replaced by flat colours.
constexpr COLORREF kStatusColours[] = { 0x20A0E0, 0xA020E0, 0xE0A020 };
constexpr int kRow = CRemoteIoConfigDlg::kRowHeight;

// A flat 24-bit bitmap file.
inline std::string BitmapBytes(int width, int height, COLORREF colour)
{
    std::string s;
    auto put = [&s](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const int stride = (width * 3 + 3) & ~3;
    const uint32_t image = static_cast<uint32_t>(stride * height);
    s += "BM";
    put(54 + image, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<uint32_t>(width), 4);
    put(static_cast<uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            s += static_cast<char>(GetBValue(colour));
            s += static_cast<char>(GetGValue(colour));
            s += static_cast<char>(GetRValue(colour));
        }
        s.append(static_cast<size_t>(stride - width * 3), '\0');
    }
    return s;
}

// Every picture the fixture writes, by its path below Module_Diagram, with its colour. The icons of ZRAOUT2-A
// ("AIO/AOUT_*") are left out: that module is drawn with unknown.ico.
inline const std::map<std::string, COLORREF>& Pictures()
{
    static const std::map<std::string, COLORREF> pictures = [] {
        std::map<std::string, COLORREF> p {
            { "Rack/12Slot.bmp", 0x101070 }, { "Rack/8Slot.bmp", 0x107010 }, { "Rack/6Slot.bmp", 0x701010 },
            { "Rack/4Slot.bmp", 0x707010 }, { "Rack/8Slot-1.bmp", 0x701070 }, { "Rack/6Slot-1.bmp", 0x107070 },
            { "CPU/PWR1.bmp", 0x3050A0 }, { "CPU/PWR.bmp", 0x30A050 }, { "CPU/RTU_DEFAULT.bmp", 0x5030A0 },
            { "CPU/RTU_SD.bmp", 0x50A030 }, { "CPU/RTU_RD.bmp", 0xA03050 }, { "CPU/RTU_ES.bmp", 0xA05030 },
            { "CPU/RTU_RE.bmp", 0x606060 }, { "unknown.ico", kUnknown },
        };
        const char* suffixes[] = { "_NS", "_EC", "_ER", "_NR", "_ES", "_EX" };
        const struct {
            const char* stem;
            COLORREF base;
        } modules[] = { { "DIO/DIN1", 0x204000 }, { "DIO/DOUT", 0x402000 }, { "AIO/AIN4", 0x002040 },
            { "NIO/40SCM", 0x400020 }, { "NIO/TEMP4", 0x200040 }, { "PIO/PULSE2", 0x004020 },
            { "SIO/GATE", 0x404000 } };
        for (const auto& m : modules)
            for (int s = 0; s < 6; ++s)
                p[std::string(m.stem) + suffixes[s] + ".ico"] = m.base + static_cast<COLORREF>(0x101010 * (s + 1));
        return p;
    }();
    return pictures;
}

inline COLORREF Colour(const std::string& picture) { return Pictures().at(picture); }

inline void WritePictures()
{
    for (const auto& [path, colour] : Pictures()) {
        std::string bytes;
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".ico") == 0)
            bytes = testsupport::IconFileBytes({ 32 }, colour);
        else
            bytes = BitmapBytes(path.rfind("Rack/", 0) == 0 ? 435 : 30, 65, colour);
        testsupport::Install("zrrtuconf/Module_Diagram/" + path, bytes);
    }
}

// Rack types of positions 0 ... n - 1, the others absent.
inline void SetRacks(CRemoteIoStation& station, std::initializer_list<int> types)
{
    int r = 0;
    for (int type : types)
        station.racks[r++].nRackId = type;
    for (; r < CRemoteIoStation::kRackCount; ++r)
        station.racks[r].nRackId = CRackRecord::kNone;
}

// A configured record of a sample module, named as the module data names it.
inline void Place(CRemoteIoStation& station, int nIndex, int nModuleId)
{
    CIoModuleRecord& module = station.modules[nIndex];
    module.nModuleId = module.nConfigModuleId = nModuleId;
    std::snprintf(module.szName, sizeof module.szName, "%s",
        static_cast<LPCTSTR>(CRemoteIoConfigDlg::GetModuleName(nModuleId)));
}

// Modules of their own values in records first ... last (sample ids, so that they have names).
inline void FillModules(CRemoteIoStation& station, int first, int last, int serial = -1)
{
    testsupport::StationBuilder builder(first * 31 + last);
    for (int m = first; m <= last; ++m) {
        CIoModuleRecord& module = station.modules[m];
        if (m == serial) {
            builder.SerialModule(module);
            module.nConfigModuleId = CIoModuleRecord::kSerialModuleId;
        } else {
            builder.Module(module);
            module.nModuleId = module.nConfigModuleId = m % 2 == 0 ? 0x0801 : 0x1001;
        }
        module.bIdKindOne = CStationOperations::IdKindOne(module.nConfigModuleId);
        module.bMark = 0;
    }
}

// The status images as flat colours, so an overlay shows which image was drawn.
inline void FlatStatusImages(CRemoteIoConfigDlg& dlg)
{
    dlg.m_statusImages.DeleteImageList();
    dlg.m_statusImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 3);
    int n = 0;
    for (COLORREF colour : kStatusColours) {
        const std::string path = testsupport::Install("status" + std::to_string(n++) + ".ico",
            testsupport::IconFileBytes({ 16 }, colour));
        const auto icon = static_cast<HICON>(::LoadImage(nullptr, path.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
        dlg.m_statusImages.Add(icon);
        ::DestroyIcon(icon);
    }
}

// Whether any pixel of the client rectangle has the colour.
inline bool AnyPixel(HWND hwnd, const RECT& rc, COLORREF colour)
{
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (testsupport::ClientPixel(hwnd, x, y) == colour)
                return true;
    return false;
}

class StationPictureTest : public apptest::StartupTest {
protected:
    using Step = std::function<void(testsupport::DialogScript&)>;

    void SetUp() override
    {
        ASSERT_TRUE(apptest::StartProgram());
        testsupport::VirtualClock::Advance(2100); // the splash has had its time
        testsupport::Pump();
        testsupport::CopyIntoProgramFolder(testsupport::DataDir() + "/zrrtuconf/Module", "zrrtuconf/Module");
        WritePictures();
        dlg = std::make_unique<CRemoteIoConfigDlg>(apptest::Frame());
    }

    void TearDown() override
    {
        dlg.reset();
        apptest::StartupTest::TearDown();
    }

    // Runs the editor through the steps (each at the next idle moment of the dialog), then cancels it.
    void Run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
            testsupport::DialogScript::Expect(kCaption, step);
        testsupport::DialogScript::Expect(kCaption, [](testsupport::DialogScript& d) { d.Cancel(); });
        testsupport::VirtualClock::Advance(1000); // a first press is never the second click of an earlier one
        dlg->DoModal();
    }

    COLORREF Pixel(testsupport::DialogScript& d, int x, int y) { return testsupport::ClientPixel(d.Dialog(), x, y); }

    std::unique_ptr<CRemoteIoConfigDlg> dlg;
};

} // namespace picturetest
