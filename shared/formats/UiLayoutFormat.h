// UI layout files, little-endian, unaligned. The template file (.cmr) holds control templates:
// a header with the record count, then records of a 15-byte header (u8 kind, int32 id, int32
// alpha, 6 unread bytes) and a payload by kind made of 28-byte blocks (int32 x, y, width,
// height, float32 u, v, int32 texture id). The frame file (.fmr) lists the frames, each a
// 28-byte record followed by its 20-byte control records. Read by the engine, written by the
// tools.
#pragma once

#include <cstdint>

namespace QuorFormat::UiLayout {

// Template file.
inline constexpr std::uint32_t kTemplateCountOffset = 52;
inline constexpr std::uint32_t kTemplateRecordsOffset = 60;
inline constexpr std::uint32_t kTemplateHeaderBytes = 15;
inline constexpr std::uint32_t kTemplateUnreadBytes = 6; // after kind, id and alpha
inline constexpr std::uint32_t kBlockBytes = 28;
// Kind 1 (button) carries a block count, which must be this.
inline constexpr std::int32_t kButtonBlocks = 3;

// Template kinds, the numbers of the control kinds.
inline constexpr std::uint8_t kKindGauge = 0;
inline constexpr std::uint8_t kKindButton = 1;
inline constexpr std::uint8_t kKindToolTipArea = 2;
inline constexpr std::uint8_t kKindEditBox = 3;
inline constexpr std::uint8_t kKindImageGroup = 4;
inline constexpr std::uint8_t kKindScrollBar = 5;
inline constexpr std::uint8_t kKindImage = 6;
inline constexpr std::uint8_t kKindNoPayload = 7;
inline constexpr std::uint8_t kKindBackground = 8; // never a template
inline constexpr std::uint8_t kKindClickImage = 9;

// Image templates (kinds 6 and 9) with ids in this range keep their rectangle without the
// half-pixel adjustment.
inline constexpr std::int32_t kExactImageFirstId = 447;
inline constexpr std::int32_t kExactImageLastId = 482;

// Frame file.
inline constexpr std::uint32_t kFrameCountOffset = 50;
inline constexpr std::uint32_t kFrameHeaderBytes = 58;
inline constexpr std::uint32_t kFrameRecordBytes = 28;
inline constexpr std::uint32_t kControlRecordBytes = 20;

} // namespace QuorFormat::UiLayout
