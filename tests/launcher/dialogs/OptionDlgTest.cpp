// The option dialog against the settings store: what it shows for stored values, what OK
// writes, sliders and radio buttons changing the options at once, Escape, and a store that
// vanished while the dialog was open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "LauncherData.h"
#include "LauncherSettings.h"
#include "OptionDlg.h"
#include "ScopedTempDir.h"
#include "win32/MessageBox.h"
#include "win32/Registry.h"

namespace {

using namespace dialog_test;
using Runner = StepRunner<COptionDlg>;

// Reads the whole file in binary mode, so the store's text is compared byte for byte.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The key under HKEY_LOCAL_MACHINE that SetString and SetDword write to.
const char* const kKey = "Software\\Tolmera\\Quor Online";

class OptionDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own registry file in a temp folder, chosen through QUOR_REGISTRY.
        // InstallDir is set to another temp folder before any load.
        registry_ = store_.Path() / "registry.ini";
        setenv("QUOR_REGISTRY", registry_.c_str(), 1);
        SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
            boxes_.push_back(text);
            return IDOK;
        });
        SetString("InstallDir", install_.Str());
    }
    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        unsetenv("QUOR_REGISTRY");
    }

    static void SetString(const char* name, const std::string& value)
    {
        // The key is created when missing. The string is written with its terminator, hence size +
        // 1.
        HKEY key{};
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
        RegCloseKey(key);
    }
    static void SetDword(const char* name, DWORD value)
    {
        HKEY key{};
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // Stores the value as a 4-byte REG_DWORD, the type the dialog's DWORD options are read as.
        RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    std::string StoreText() const { return ReadText(registry_); }

    void Load()
    {
        // CurrentDirectoryGuard keeps the working directory across the load. The load must report
        // 1.
        CurrentDirectoryGuard keep;
        ASSERT_EQ(LoadRegistrySettings(), 1);
    }

    ScopedTempDir store_;
    ScopedTempDir install_;
    std::filesystem::path registry_;
    std::vector<std::string> boxes_;
};

// Holds the check states of Low and High, then the five slider positions and labels in the order
// VD, PD, TD, EV, BV. It ends with the check states of the PS, Xbox and PC pads.
struct Shown {
    int low, high;
    std::vector<int> positions;
    std::vector<std::string> labels;
    std::vector<int> pads;
    bool operator==(const Shown&) const = default;
};

// Lets gtest print a Shown in full when two of them differ.
void PrintTo(const Shown& s, std::ostream* out)
{
    *out << "low " << s.low << " high " << s.high << " positions";
    for (int p : s.positions)
        *out << " " << p;
    *out << " labels";
    for (const auto& l : s.labels)
        *out << " [" << l << "]";
    *out << " pads";
    for (int p : s.pads)
        *out << " " << p;
}

Shown Look(Runner& self)
{
    Shown s;
    s.low = self.m_GraphicLow.GetCheck();
    s.high = self.m_GraphicHigh.GetCheck();
    for (CSliderCtrl* slider :
         {&self.m_SliderVD, &self.m_SliderPD, &self.m_SliderTD, &self.m_SliderEV, &self.m_SliderBV})
        s.positions.push_back(slider->GetPos());
    for (CStatic* label : {&self.m_LabelVD, &self.m_LabelPD, &self.m_LabelTD, &self.m_LabelEV, &self.m_LabelBV})
        s.labels.push_back(label->GetWindowText());
    for (CButton* pad : {&self.m_PadPS, &self.m_PadXbox, &self.m_PadPC})
        s.pads.push_back(pad->GetCheck());
    return s;
}

TEST_F(OptionDialog, ShowsTheStoredValuesOrTheirDefaults)
{
    const struct {
        const char* name;
        void (*store)();
        Shown shown;
    } cases[] = {
        {"no option values", [] {},
         Shown{0, 1, {9, 9, 4, 9, 9}, {"9 Stage", "9 Stage", "4 Stage", "10 Stage", "10 Stage"}, {1, 0, 0}}},
        {"a DWORD stored as a string reads as its default",
         [] {
             // A string where a DWORD is expected is ignored, so this case shows the same as the
             // case with no values.
             SetString("VD", "3");
             SetString("DC", "0");
         },
         Shown{0, 1, {9, 9, 4, 9, 9}, {"9 Stage", "9 Stage", "4 Stage", "10 Stage", "10 Stage"}, {1, 0, 0}}},
        {"DC 2 checks neither graphic button, GP 2 the PC pad",
         [] {
             SetDword("DC", 2);
             SetDword("GP", 2);
         },
         Shown{0, 0, {9, 9, 4, 9, 9}, {"9 Stage", "9 Stage", "4 Stage", "10 Stage", "10 Stage"}, {0, 0, 1}}},
        {"values outside a slider's range: nearest end, the stored number in the label",
         [] {
             SetDword("DC", 0);
             // VD 15 pins at 9 and TD -3 at 0, yet each label shows the stored number. EV 3 and BV
             // 0 are within range. GP 7 checks no pad, and DC 0 checks Low.
             SetDword("VD", 15);
             SetDword("TD", static_cast<DWORD>(-3));
             SetDword("EV", 3);
             SetDword("BV", 0);
             SetDword("GP", 7);
         },
         Shown{1, 0, {9, 9, 0, 3, 0}, {"15 Stage", "9 Stage", "-3 Stage", "3 Stage", "0 Stage"}, {0, 0, 0}}},
    };
    // Each case starts from an empty store. The file is removed, InstallDir written again, the
    // case's values stored, and the settings loaded, all before the dialog opens.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(registry_);
        SetString("InstallDir", install_.Str());
        c.store();
        Load();
        Shown shown;
        Runner dialog;
        dialog.steps = {[&](Runner& self) { shown = Look(self); }};
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(OptionDialog, OkWithoutAChangeWritesAllSevenValuesInOrder)
{
    Load();
    Runner dialog;
    dialog.steps = {[](Runner& self) { self.PostMessage(WM_KEYDOWN, VK_RETURN, 0); }};
    EXPECT_EQ(dialog.DoModal(), IDOK);
    const std::string text = StoreText();
    std::size_t at = 0;
    // Each search starts at the previous match, so the seven defaults must appear in this order.
    for (const char* value :
         {"DC=dword:1", "VD=dword:9", "PD=dword:9", "TD=dword:4", "GP=dword:0", "BV=dword:10", "EV=dword:10"}) {
        const std::size_t found = text.find(value, at);
        ASSERT_NE(found, std::string::npos) << value << " after " << at << " in\n" << text;
        at = found;
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(OptionDialog, ControlsChangeTheOptionsAtOnce)
{
    SetDword("GP", 0);
    Load();
    std::vector<std::string> labels;
    std::vector<int> values;
    Runner dialog;
    dialog.steps = {
        [&](Runner& self) {
            // The Left arrow on the focused VD slider takes it from 9 to 8. The option and label
            // are read in the next step, before any OK.
            self.m_SliderVD.SetFocus();
            self.PostMessage(WM_KEYDOWN, VK_LEFT, 0);
        },
        [&](Runner& self) {
            values.push_back(g_LauncherOption.nVD);
            labels.push_back(self.m_LabelVD.GetWindowText());
            // Drag the thumb of Quality to the channel's left end.
            const CRect place = PlaceOf(self, IDC_SLIDER_TD);
            const int thumb = place.left + 7 + (place.Width() - 14) * 4 / 4;
            PostMouse(self, WM_LBUTTONDOWN, thumb, place.top + place.Height() / 2);
            // Dragging past the channel's left end pins TD at 0.
            PostMouse(self, WM_MOUSEMOVE, place.left - 30, place.top + place.Height() / 2);
            PostMouse(self, WM_LBUTTONUP, place.left - 30, place.top + place.Height() / 2);
        },
        [&](Runner& self) {
            values.push_back(g_LauncherOption.nTD);
            labels.push_back(self.m_LabelTD.GetWindowText());
            // A click on the channel left of the thumb moves a page (a fifth of the range).
            const CRect place = PlaceOf(self, IDC_SLIDER_EV);
            PostMouse(self, WM_LBUTTONDOWN, place.left + 8, place.top + place.Height() / 2);
            PostMouse(self, WM_LBUTTONUP, place.left + 8, place.top + place.Height() / 2);
        },
        [&](Runner& self) {
            values.push_back(g_LauncherOption.nEV);
            labels.push_back(self.m_LabelEV.GetWindowText());
            const CPoint low = PlaceOf(self, IDC_GRAPHIC_LOW).CenterPoint();
            PostMouse(self, WM_LBUTTONDOWN, low.x, low.y);
            PostMouse(self, WM_LBUTTONUP, low.x, low.y);
            const CPoint xbox = PlaceOf(self, IDC_PAD_XBOX).CenterPoint();
            PostMouse(self, WM_LBUTTONDOWN, xbox.x, xbox.y);
            PostMouse(self, WM_LBUTTONUP, xbox.x, xbox.y);
        },
        [&](Runner& self) {
            values.push_back(g_LauncherOption.nDC);
            values.push_back(g_LauncherOption.nGP);
            // The check states are packed as digits: Low and High as tens and units, so 10 means
            // Low. The pads are hundreds, tens and units for PS, Xbox and PC, so 10 means Xbox.
            values.push_back(self.m_GraphicLow.GetCheck() * 10 + self.m_GraphicHigh.GetCheck());
            values.push_back(self.m_PadPS.GetCheck() * 100 + self.m_PadXbox.GetCheck() * 10 + self.m_PadPC.GetCheck());
            // A click on label 1017 does nothing.
            const CPoint label = PlaceOf(self, IDC_LABEL_VD).CenterPoint();
            PostMouse(self, WM_LBUTTONDOWN, label.x, label.y);
            PostMouse(self, WM_LBUTTONUP, label.x, label.y);
        },
        [&](Runner& self) { labels.push_back(self.m_LabelVD.GetWindowText()); },
    };
    // values reads VD 8, TD 0 and EV 8, then DC 0 and GP 1 after clicking Low and Xbox. The last
    // two entries, 10 and 10, are Low checked and the Xbox pad checked.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // EV: 10 shows at the slider's end, 9; a page of a 0-9 range is 1.
    EXPECT_EQ(values, (std::vector<int>{8, 0, 8, 0, 1, 10, 10}));
    // The last label is VD's again after the click on its label, still 8.
    EXPECT_EQ(labels, (std::vector<std::string>{"8 Stage", "0 Stage", "8 Stage", "8 Stage"}));
}

TEST_F(OptionDialog, EscapeWritesNothingButTheChangeStaysForTheRun)
{
    Load();
    const std::string before = StoreText();
    Runner dialog;
    dialog.steps = {
        [](Runner& self) {
            self.m_SliderPD.SetFocus();
            // Home on the focused PD slider moves it to 0.
            self.PostMessage(WM_KEYDOWN, VK_HOME, 0);
        },
        [](Runner& self) { self.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0); },
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Escape writes nothing to the store, yet the global option keeps the 0 for the rest of the
    // run.
    EXPECT_EQ(StoreText(), before);
    EXPECT_EQ(g_LauncherOption.nPD, 0);
}

TEST_F(OptionDialog, OkAfterTheStoreVanishedShowsTheBoxAndWritesNothing)
{
    Load();
    Runner dialog;
    dialog.steps = {
        [&](Runner&) { std::filesystem::remove(registry_); },
        [](Runner& self) { self.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); },
    };
    // OK still ends the dialog with IDOK after the box, and the removed store file is not created
    // again.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(boxes_, std::vector<std::string>{"Quor is not installed. \nPlease install Quor."});
    EXPECT_FALSE(std::filesystem::exists(registry_));
}

} // namespace
