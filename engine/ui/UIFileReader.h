// Reads the two UI layout files for the manager's load: the template file whole into a table
// of templates by id, then the frame file record by record into frame and control
// definitions. It lives only for the length of one load.
#pragma once

#include "QuorGameEngine/UIRecords.h"
#include "shared/ByteReader.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <span>

namespace QuorGameEngine {

class CUIFileReader {
public:
    enum class ControlResult {
        Made, // the definition is filled
        Skipped, // no template under the record's id: no control
        Exhausted, // the frame file has no more bytes
    };

    CUIFileReader() = default;
    virtual ~CUIFileReader();
    CUIFileReader(const CUIFileReader&) = delete;
    CUIFileReader& operator=(const CUIFileReader&) = delete;

    // False when the file cannot be opened or holds a record the format refuses; the
    // templates read so far are then freed.
    bool LoadTemplates(const char* fileName);
    bool LoadTemplates(std::FILE* file);
    bool LoadTemplates(std::span<const std::uint8_t> bytes);
    // The frame count, or -1 when the file cannot be opened. A stream stays the caller's.
    int OpenFrameFile(const char* fileName);
    int OpenFrameFile(std::FILE* file);
    // False once the file is exhausted; a short record's missing fields read as 0.
    bool ReadFrame(sUIFrameDef& frame);
    ControlResult ReadControl(sUIControlDef& control);
    void FreeTemplates() { m_Templates.clear(); }
    void Close();

    const std::map<int, sUIControlDef>& GetTemplates() const { return m_Templates; }

    // A template's rectangle from a block, by the rounding rule (or exactly).
    static sRect BlockRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, float u, float v,
                           bool exact);

private:
    bool ReadTemplate(QuorShared::ByteReader& reader);
    // Reads up to `size` bytes into a zeroed buffer; false when not one byte was left.
    bool ReadRecord(std::uint8_t* buffer, std::size_t size);

    std::map<int, sUIControlDef> m_Templates;
    std::FILE* m_pFrameFile = nullptr;
    bool m_bOwnsFrameFile = false;
};

} // namespace QuorGameEngine
