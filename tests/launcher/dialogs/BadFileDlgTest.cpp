// The bad-file dialog: its rows from the check's list and how it ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BadFileDlg.h"
#include "DialogSteps.h"
#include "FileCheck.h"

namespace {

using namespace dialog_test;
using Runner = StepRunner<CBadFileDlg>;

// Adds an entry to the global list the dialog reads. strncpy copies at most one byte less than the
// name field holds and never writes the field's last byte.
void AddEntry(const char* name, std::int32_t size, std::uint8_t state)
{
    auto entry = std::make_unique<sFileCheckEntry>();
    std::strncpy(entry->szFileName, name, sizeof entry->szFileName - 1);
    entry->nSize = size;
    entry->byState = state;
    g_FileCheckList.push_back(std::move(entry));
}

TEST(BadFileDialog, ListsEachEntryWithItsSizeAndDescription)
{
    // The list is global, so each test clears it both before and after, keeping entries from one
    // test out of the next.
    g_FileCheckList.clear();
    AddEntry("quor.qpk", 1234, FILECHECK_BAD_SIZE);
    AddEntry("QuorClient", -5, FILECHECK_MISSING);
    AddEntry("odd.bin", 7, 3);
    std::vector<std::vector<std::string>> rows;
    Runner dialog;
    dialog.steps = {[&](Runner& self) {
        // The rows are read from inside the dialog's modal loop, while the list control exists,
        // and all three columns are taken.
        for (int i = 0; i < self.m_FileList.GetItemCount(); ++i)
            rows.push_back({self.m_FileList.GetItemText(i, 0), self.m_FileList.GetItemText(i, 1),
                            self.m_FileList.GetItemText(i, 2)});
    }};
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // A state that matches neither flag, 3 here, gets the fallback description. A negative size is
    // shown exactly as stored.
    const std::vector<std::vector<std::string>> expected = {
        {"quor.qpk", "1234", "Incorrect file size."},
        {"QuorClient", "-5", "File does not exist."},
        {"odd.bin", "7", "Unknonwn."},
    };
    EXPECT_EQ(rows, expected);
    g_FileCheckList.clear();
}

TEST(BadFileDialog, StartIgnoreIsOkAndQuitIsCancel)
{
    const struct {
        const char* name;
        UINT key; // 0: click the button
        int button;
        INT_PTR result;
    } cases[] = {
        {"Enter: the default button", VK_RETURN, 0, IDOK},
        {"Escape", VK_ESCAPE, 0, IDCANCEL},
        {"a click on Start ( Ignore )", 0, IDOK, IDOK},
        {"a click on Quit", 0, IDCANCEL, IDCANCEL},
    };
    g_FileCheckList.clear();
    AddEntry("a.dat", 1, FILECHECK_MISSING);
    // Each case opens a fresh dialog over the one entry. Keys are posted as WM_KEYDOWN, while
    // buttons are clicked at their centre after their text is read. DoModal's result is then
    // compared with the case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string buttonText;
        Runner dialog;
        dialog.steps = {[&](Runner& self) {
            if (c.key != 0) {
                self.PostMessage(WM_KEYDOWN, c.key, 0);
                return;
            }
            buttonText = self.GetDlgItem(c.button)->GetWindowText();
            const CPoint centre = PlaceOf(self, c.button).CenterPoint();
            PostMouse(self, WM_LBUTTONDOWN, centre.x, centre.y);
            PostMouse(self, WM_LBUTTONUP, centre.x, centre.y);
        }};
        EXPECT_EQ(dialog.DoModal(), c.result);
        if (c.button != 0) {
            EXPECT_EQ(buttonText, c.button == IDOK ? "Start ( Ignore )" : "Quit");
        }
    }
    g_FileCheckList.clear();
}

TEST(BadFileDialog, ManyRowsScrollAPageAtATime)
{
    g_FileCheckList.clear();
    for (int i = 0; i < 40; ++i)
        AddEntry(("file" + std::to_string(i)).c_str(), i, FILECHECK_MISSING);
    std::vector<int> tops;
    int perPage = 0;
    Runner dialog;
    dialog.steps = {
        [&](Runner& self) {
            perPage = self.m_FileList.GetCountPerPage();
            tops.push_back(self.m_FileList.GetTopIndex());
            // The lower half of the scroll bar: a page down.
            const CRect place = PlaceOf(self, IDC_BAD_FILE_LIST);
            // Eight pixels in from the right and ten up from the bottom of the list falls on the
            // lower part of its vertical scroll bar.
            PostMouse(self, WM_LBUTTONDOWN, place.right - 8, place.bottom - 10);
            PostMouse(self, WM_LBUTTONUP, place.right - 8, place.bottom - 10);
        },
        [&](Runner& self) {
            tops.push_back(self.m_FileList.GetTopIndex());
            self.PostMessage(WM_KEYDOWN, VK_END, 0); // the list has the focus after the click
        },
        [&](Runner& self) { tops.push_back(self.m_FileList.GetTopIndex()); },
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_GT(perPage, 1);
    ASSERT_LT(perPage, 40);
    // The expected tops are 0 at open, one page after the click, and 40 - perPage after End. The
    // bounds on perPage make sure the list shows several rows and still needs to scroll.
    EXPECT_EQ(tops, (std::vector<int>{0, perPage, 40 - perPage}));
    g_FileCheckList.clear();
}

} // namespace
