// The guild bulletin board's list of messages.
#pragma once

class CTextListHolder {
public:
    CTextListHolder() = default;
    ~CTextListHolder() = default;
    CTextListHolder(const CTextListHolder&) = delete;
    CTextListHolder& operator=(const CTextListHolder&) = delete;

    // Every frame: the row clicked, and the read request for a second click.
    void Update() {}
    // The rows' texts and the selection.
    void Render() {}
    // Deletes the list.
    void Release() {}
};
