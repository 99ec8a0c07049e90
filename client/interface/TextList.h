// A custom-drawn list of text rows keyed by an integer, with mouse selection and a translucent
// selection bar; the guild bulletin board's message list is its one kind.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "QuorGameEngine/ScreenTypes.h"
#include "QuorGameEngine/Text2D.h"
#include "interface/ScreenQuad.h"
#include "win32/Types.h"

struct sTextListRow {
    QuorGameEngine::sRect rect{};
    QuorGameEngine::CText2D text;
};

class CTextList {
public:
    CTextList();
    virtual ~CTextList() = default;
    CTextList(const CTextList&) = delete;
    CTextList& operator=(const CTextList&) = delete;

    // Every frame, from the controller's mouse handling.
    virtual void Update() = 0;
    // The rows' texts, and the selection bar while a row is selected.
    virtual void Render();
    // The rows top down in key order from the origin, one row height apart.
    virtual void Layout();
    // A key already listed keeps its row.
    virtual void AddItem(int key, const std::string& text);
    // With selected set, the selected row goes; else the row of the key. The removed key, or 0
    // when nothing was removed.
    virtual int RemoveItem(int key, int selected);
    // While the left button is down: the first row under the mouse (edges included) becomes the
    // selection; false when the mouse is over no row.
    virtual bool HitTest();
    virtual void DrawSelection(int left, int top, int right, int bottom);

    void SetLayout(int x, int y, int width, int rowHeight, int value);

protected:
    // The rows from the index-th in key order on; the rows above keep their places.
    void LayoutFrom(std::size_t first);

public:
    // Rows by key.
    std::map<int, std::unique_ptr<sTextListRow>> rows;
    int nRowCount = 0;
    // Stored by the layout; nothing reads it.
    int nLayoutValue = 0;
    int nSelectedKey = 0;
    BYTE bySelected = 0;
    int nX = 0;
    int nY = 0;
    int nWidth = 0;
    int nRowHeight = 0;
    ScreenQuad quad;
};

// The guild board's messages: a second click on the selected row asks for that message.
class CGuildBoardList : public CTextList {
public:
    void Update() override;
};

class CTextListFactory {
public:
    CTextListFactory() = default;
    virtual ~CTextListFactory() = default;
    CTextListFactory(const CTextListFactory&) = delete;
    CTextListFactory& operator=(const CTextListFactory&) = delete;
    virtual std::unique_ptr<CTextList> Create() = 0;
};

class CGuildBoardListFactory : public CTextListFactory {
public:
    std::unique_ptr<CTextList> Create() override { return std::make_unique<CGuildBoardList>(); }
};

// The list the controller keeps, with the factory that made it.
class CTextListHolder {
public:
    CTextListHolder() = default;
    ~CTextListHolder() = default;
    CTextListHolder(const CTextListHolder&) = delete;
    CTextListHolder& operator=(const CTextListHolder&) = delete;

    // Kind 0: the guild board list; other kinds make nothing.
    void Create(int kind);
    void SetLayout(int x, int y, int width, int rowHeight, int value);
    void Update();
    void Render();
    void AddItem(int key, const std::string& text);
    int RemoveItem(int key, int selected);
    // Deletes the list and the factory.
    void Release();
    CTextList* List() const { return m_list.get(); }

private:
    std::unique_ptr<CTextList> m_list;
    std::unique_ptr<CTextListFactory> m_factory;
};

// Releases the held list and frees the holder; nothing when it is already gone, so a second
// release is harmless.
void ReleaseTextList(std::unique_ptr<CTextListHolder>& holder);
