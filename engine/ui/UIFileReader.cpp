/*
 * Loads UI layout data in two stages: the template file is read whole and parsed into a table of
 * control templates keyed by id, and the frame file is then read one fixed-size record at a time
 * into frame and control definitions. Each control record names a template, and ReadControl copies
 * that template's rectangle and textures, shifted by the record's offset. LoadTemplates must
 * therefore run before ReadControl, and OpenFrameFile before ReadFrame or ReadControl. The frame
 * file is closed on Close or destruction only when the reader opened it itself.
 */
#include "ui/UIFileReader.h"

#include "QuorGameEngine/UIControl.h"
#include "shared/WholeFile.h"
#include "shared/formats/UiLayoutFormat.h"
#include "win32/Files.h"

#include "shared/FileCloser.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace QuorGameEngine {

namespace {

namespace Layout = QuorFormat::UiLayout;
using QuorShared::ByteReader;
using QuorShared::ReadFailure;

// The format name handed to every read-failure log for the template file.
constexpr const char* kTemplateFormat = "UI template file";

// One block's seven fields, in the order ReadBlock takes them from the file.
struct sBlock {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    float u = 0.0f;
    float v = 0.0f;
    std::int32_t texture = 0;
};

bool ReadBlock(ByteReader& reader, sBlock& block)
{
    // One size check covers all seven reads, so their individual results need no checking.
    if (!reader.Has(Layout::kBlockBytes)) {
        return reader.Fail(ReadFailure::Truncated);
    }
    reader.ReadI32(block.x);
    reader.ReadI32(block.y);
    reader.ReadI32(block.width);
    reader.ReadI32(block.height);
    reader.ReadF32(block.u);
    reader.ReadF32(block.v);
    reader.ReadI32(block.texture);
    return true;
}

// The bytes of a stream without a file behind it (a memory stream), read to its end.
ReadFailure ReadStream(std::FILE* stream, std::vector<std::uint8_t>& bytes)
{
    // Rewinds first, so the bytes start at the stream's beginning whatever its position was on
    // entry.
    if (std::fseek(stream, 0, SEEK_SET) != 0) {
        return ReadFailure::IoError;
    }
    std::uint8_t chunk[4096];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, stream);
        if (got == 0) {
            break;
        }
        // The cap is checked before appending, so a stream that grows past the limit stops without
        // holding more than the limit in memory.
        if (bytes.size() + got > QuorShared::kMaxWholeFileBytes) {
            return ReadFailure::TooLarge;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread returning 0 means either end or error; ferror tells the two apart.
    return std::ferror(stream) != 0 ? ReadFailure::IoError : ReadFailure::None;
}

} // namespace

int UITruncToInt(double value)
{
    // What the x86 conversion answers for anything it cannot represent.
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        // NaN also fails both comparisons and lands here. Inside the range the cast truncates
        // toward zero, so -2147483648.9 gives -2147483648.
        return INT32_MIN;
    }
    return static_cast<int>(value);
}

CUIFileReader::~CUIFileReader()
{
    Close();
}

sRect CUIFileReader::BlockRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, float u,
                               float v, bool exact)
{
    // Coordinates go through float, then double, then truncation toward zero. With x = 10 the left
    // edge is 9 (9.5 truncated), but with x = 0 it is 0, since -0.5 truncates up. With width 100
    // and u 0.5 the right edge is 49, or 50 when exact.
    const double adjust = exact ? 0.0 : 0.5;
    sRect rect;
    rect.left = UITruncToInt(static_cast<double>(static_cast<float>(x)) - adjust);
    rect.top = UITruncToInt(static_cast<double>(static_cast<float>(y)) - adjust);
    // kept: the far edges are width x u and height x v alone; x and y are not added.
    rect.right = UITruncToInt(static_cast<double>(static_cast<float>(width)) * static_cast<double>(u) - adjust);
    rect.bottom = UITruncToInt(static_cast<double>(static_cast<float>(height)) * static_cast<double>(v) - adjust);
    return rect;
}

bool CUIFileReader::LoadTemplates(const char* fileName)
{
    const QuorShared::UniqueFile file(OpenFile(fileName, "rb"));
    if (!file) {
        QuorShared::LogReadFailure(kTemplateFormat, fileName, ReadFailure::NotFound);
        return false;
    }
    return LoadTemplates(file.get());
}

bool CUIFileReader::LoadTemplates(std::FILE* file)
{
    if (file == nullptr) {
        return false;
    }
    // A stream with a descriptor is read by the shared whole-file reader; one with a negative
    // descriptor is read in chunks.
    if (fileno(file) >= 0) {
        QuorShared::WholeFile whole;
        const ReadFailure failure = QuorShared::ReadWholeFile(file, whole);
        if (failure != ReadFailure::None) {
            QuorShared::LogReadFailure(kTemplateFormat, nullptr, failure);
            return false;
        }
        return LoadTemplates(std::span<const std::uint8_t>(whole.bytes.get(), whole.size));
    }
    std::vector<std::uint8_t> bytes;
    const ReadFailure failure = ReadStream(file, bytes);
    if (failure != ReadFailure::None) {
        QuorShared::LogReadFailure(kTemplateFormat, nullptr, failure);
        return false;
    }
    return LoadTemplates(std::span<const std::uint8_t>(bytes));
}

bool CUIFileReader::LoadTemplates(std::span<const std::uint8_t> bytes)
{
    // Cleared first, so a reload never mixes old and new templates. A count of zero or less
    // succeeds with an empty table.
    m_Templates.clear();
    ByteReader reader(bytes);
    std::int32_t count = 0;
    bool ok = reader.Seek(Layout::kTemplateCountOffset) && reader.ReadI32(count);
    if (ok && count > 0) {
        ok = reader.Seek(Layout::kTemplateRecordsOffset);
        for (std::int32_t i = 0; ok && i < count; ++i) {
            ok = ReadTemplate(reader);
        }
    }
    // Any failing record drops every template read before it, so a load yields either all
    // templates or none.
    if (!ok) {
        QuorShared::LogReadFailure(kTemplateFormat, nullptr, reader.Failure());
        m_Templates.clear();
    }
    return ok;
}

bool CUIFileReader::ReadTemplate(ByteReader& reader)
{
    // The header holds the kind byte, the id, the alpha and a run of skipped bytes, all covered by
    // this one check.
    if (!reader.Has(Layout::kTemplateHeaderBytes)) {
        return reader.Fail(ReadFailure::Truncated);
    }
    std::uint8_t kind = 0;
    sUIControlDef def;
    reader.ReadU8(kind);
    reader.ReadI32(def.nId);
    reader.ReadI32(def.nAlpha);
    reader.Skip(Layout::kTemplateUnreadBytes);
    def.nKind = kind;

    sBlock block;
    switch (kind) {
    case Layout::kKindGauge:
    case Layout::kKindEditBox:
    case Layout::kKindScrollBar:
    case Layout::kKindImage:
    case Layout::kKindClickImage: {
        if (!ReadBlock(reader, block)) {
            return false;
        }
        // Only image kinds whose id lies in the format's exact range skip the half-pixel
        // adjustment.
        const bool exact = (kind == Layout::kKindImage || kind == Layout::kKindClickImage) &&
                           def.nId >= Layout::kExactImageFirstId && def.nId <= Layout::kExactImageLastId;
        def.rcRect = BlockRect(block.x, block.y, block.width, block.height, block.u, block.v, exact);
        def.fU = block.u;
        def.fV = block.v;
        def.nTextureId = block.texture;
        break;
    }
    case Layout::kKindButton: {
        std::int32_t blocks = 0;
        if (!reader.ReadI32(blocks)) {
            return false;
        }
        // A button must have exactly the format's block count. Any other count fails the whole
        // load instead of reading a different number of blocks.
        if (blocks != Layout::kButtonBlocks) {
            return reader.Fail(ReadFailure::BadData);
        }
        // The blocks map in file order to the normal, hover and pressed textures.
        int* const textures[] = {&def.nTextureId, &def.nOverTextureId, &def.nPressedTextureId};
        for (int* texture : textures) {
            if (!ReadBlock(reader, block)) {
                return false;
            }
            // The third (pressed) block's rectangle and scales are the ones kept.
            def.rcRect = BlockRect(block.x, block.y, block.width, block.height, block.u, block.v, false);
            def.fU = block.u;
            def.fV = block.v;
            *texture = block.texture;
        }
        break;
    }
    case Layout::kKindImageGroup: {
        std::int32_t n = 0;
        if (!reader.ReadI32(n)) {
            return false;
        }
        // The count is stored as read, even when zero or negative, in which case there are no
        // sub-items.
        def.nSubItemCount = n;
        if (n > 0) {
            // Checked against the bytes present before anything is allocated from the count.
            if (static_cast<std::uint64_t>(n) * Layout::kBlockBytes > reader.Remaining()) {
                return reader.Fail(ReadFailure::CountTooLarge);
            }
            def.SubItems.resize(static_cast<std::size_t>(n));
            for (std::int32_t i = 0; i < n; ++i) {
                // The earlier check guarantees the bytes for every block, so this read cannot
                // fail.
                ReadBlock(reader, block);
                sUIControlDef& item = def.SubItems[static_cast<std::size_t>(i)];
                item.nId = i;
                item.rcRect = BlockRect(block.x, block.y, block.width, block.height, block.u, block.v, false);
                item.fU = block.u;
                item.fV = block.v;
                item.nTextureId = block.texture;
            }
        }
        break;
    }
    case Layout::kKindToolTipArea:
    case Layout::kKindNoPayload: break;
    // An unknown kind fails the whole load, because its payload size cannot be known and the
    // records after it could not be found.
    default: return reader.Fail(ReadFailure::BadData);
    }
    // The first template under an id stays.
    m_Templates.try_emplace(def.nId, std::move(def));
    return true;
}

int CUIFileReader::OpenFrameFile(const char* fileName)
{
    Close();
    std::FILE* file = OpenFile(fileName, "rb");
    if (file == nullptr) {
        return -1;
    }
    // The inner call runs Close again, which resets the ownership flag. The flag is therefore set
    // only after that call returns.
    const int count = OpenFrameFile(file);
    m_bOwnsFrameFile = true;
    return count;
}

int CUIFileReader::OpenFrameFile(std::FILE* file)
{
    Close();
    if (file == nullptr) {
        return -1;
    }
    m_pFrameFile = file;
    std::uint8_t header[Layout::kFrameHeaderBytes] = {};
    // An empty or short header reads as zeros, so the count comes back 0 instead of failing.
    ReadRecord(header, sizeof header);
    ByteReader reader(header, sizeof header);
    std::int32_t count = 0;
    reader.Seek(Layout::kFrameCountOffset);
    reader.ReadI32(count);
    return count;
}

bool CUIFileReader::ReadRecord(std::uint8_t* buffer, std::size_t size)
{
    std::memset(buffer, 0, size);
    if (m_pFrameFile == nullptr) {
        return false;
    }
    return std::fread(buffer, 1, size, m_pFrameFile) != 0;
}

bool CUIFileReader::ReadFrame(sUIFrameDef& frame)
{
    std::uint8_t record[Layout::kFrameRecordBytes];
    // mended: a short record's fields read as 0, but an exhausted file makes no more frames.
    if (!ReadRecord(record, sizeof record)) {
        return false;
    }
    ByteReader reader(record, sizeof record);
    // Reset before parsing, so fields of a short record read as 0 and not as the previous frame's
    // values.
    frame = {};
    reader.ReadI32(frame.nFrameId);
    // kept: the record holds height before width.
    reader.ReadI32(frame.nHeight);
    reader.ReadI32(frame.nWidth);
    // Four bytes between width and alpha are not used.
    reader.Skip(4);
    reader.ReadI32(frame.nAlpha);
    reader.ReadI32(frame.nTextureId);
    reader.ReadI32(frame.nControlCount);
    return true;
}

CUIFileReader::ControlResult CUIFileReader::ReadControl(sUIControlDef& control)
{
    std::uint8_t record[Layout::kControlRecordBytes];
    if (!ReadRecord(record, sizeof record)) {
        return ControlResult::Exhausted;
    }
    ByteReader reader(record, sizeof record);
    std::int32_t templateId = 0;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::int32_t id = 0;
    std::int32_t kind = 0;
    reader.ReadI32(templateId);
    reader.ReadI32(dx);
    reader.ReadI32(dy);
    reader.ReadI32(id);
    reader.ReadI32(kind);

    // A record naming an unloaded template still consumes its bytes. The caller moves on to the
    // next record.
    const auto found = m_Templates.find(templateId);
    if (found == m_Templates.end()) {
        return ControlResult::Skipped;
    }
    const sUIControlDef& tmpl = found->second;
    const auto shift = [dx, dy](const sRect& r) {
        return sRect{UIWrapAdd(r.left, dx), UIWrapAdd(r.top, dy), UIWrapAdd(r.right, dx), UIWrapAdd(r.bottom, dy)};
    };
    control = {};
    control.nId = id;
    // The kind comes from the record, not the template, and it decides which texture ids are
    // copied; kinds outside the switch get no textures.
    control.nKind = kind;
    control.rcRect = shift(tmpl.rcRect);
    control.nAlpha = tmpl.nAlpha;
    control.fU = tmpl.fU;
    control.fV = tmpl.fV;
    control.nSubItemCount = tmpl.nSubItemCount;
    switch (kind) {
    case UI_KIND_GAUGE:
    case UI_KIND_EDIT_BOX:
    case UI_KIND_SCROLL_BAR:
    case UI_KIND_IMAGE:
    case UI_KIND_CLICK_IMAGE: control.nTextureId = tmpl.nTextureId; break;
    case UI_KIND_BUTTON:
        control.nTextureId = tmpl.nTextureId;
        control.nOverTextureId = tmpl.nOverTextureId;
        control.nPressedTextureId = tmpl.nPressedTextureId;
        break;
    case UI_KIND_IMAGE_GROUP: {
        // Seeds the bounding box with left and top at the screen size and right and bottom at 0,
        // then widens it over the children. For example, children (10,20,50,60) and (40,5,80,30)
        // give (10,5,80,60). With no children, the inverted seed is what remains.
        control.rcRect = {1024, 768, 0, 0};
        control.SubItems.reserve(tmpl.SubItems.size());
        for (const sUIControlDef& item : tmpl.SubItems) {
            sUIControlDef& child = control.SubItems.emplace_back();
            child.nId = item.nId;
            child.rcRect = shift(item.rcRect);
            child.fU = item.fU;
            child.fV = item.fV;
            child.nTextureId = item.nTextureId;
            control.rcRect.left = std::min(control.rcRect.left, child.rcRect.left);
            control.rcRect.top = std::min(control.rcRect.top, child.rcRect.top);
            control.rcRect.right = std::max(control.rcRect.right, child.rcRect.right);
            control.rcRect.bottom = std::max(control.rcRect.bottom, child.rcRect.bottom);
        }
        break;
    }
    default: break;
    }
    return ControlResult::Made;
}

void CUIFileReader::Close()
{
    // A caller's stream is only forgotten, never closed. Both fields are reset either way, so
    // calling Close twice is harmless.
    if (m_pFrameFile != nullptr && m_bOwnsFrameFile) {
        std::fclose(m_pFrameFile);
    }
    m_pFrameFile = nullptr;
    m_bOwnsFrameFile = false;
}

} // namespace QuorGameEngine
