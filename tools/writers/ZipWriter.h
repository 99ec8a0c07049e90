// Writes zip archives for tests, fuzz seeds and benchmarks: entries in the given order, stored
// or deflated, directory entries, "UT" extended timestamps and crafted local extra fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ZipEntryDesc {
    std::string name;
    std::vector<std::uint8_t> data;
    bool deflate = true;
    bool directory = false;
    // DOS date and time (local time) of the entry.
    int year = 2020, month = 1, day = 2, hour = 3, minute = 4, second = 6;
    // Unix times of a "UT" block in the local extra field, when any is given.
    std::optional<std::int32_t> utModification;
    std::optional<std::int32_t> utAccess;
    std::optional<std::int32_t> utCreation;
    // Bytes appended to the local extra field as they are (crafted blocks).
    std::vector<std::uint8_t> rawLocalExtra;
    bool wrongCrc = false; // the stored CRC-32 does not match the data
};

std::vector<std::uint8_t> MakeZip(const std::vector<ZipEntryDesc>& entries);
bool WriteZip(const std::string& path, const std::vector<ZipEntryDesc>& entries);

// An extra block "UT" whose declared size runs `overrun` bytes past the field's end.
std::vector<std::uint8_t> OverrunningExtraBlock(std::uint16_t overrun);

std::vector<std::uint8_t> BytesOf(const std::string& text);
