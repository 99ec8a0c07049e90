// The lines a server message's result code shows in the system messages. Each message keeps its
// own small table in its handler's file; this is the one lookup they share.
#pragma once

#include <span>

#include "interface/Notices.h"

struct ResultText {
    int result;
    const char* text;
    int colour;
};

// Shows every line the table holds for the result, in the table's order; a result without a
// line shows nothing.
inline void SayResult(std::span<const ResultText> table, int result)
{
    for (const ResultText& row : table) {
        if (row.result == result)
            NotifyText(row.text, row.colour);
    }
}
