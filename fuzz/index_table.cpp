// The index table loader over arbitrary bytes, then look-ups on whatever loaded.
#include <cstddef>
#include <cstdint>

#include "data/IndexTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CIndexTable table;
    // Look-ups run only when LoadFromMemory returns 1. At most 64 rows are read, and each row's
    // column 0 is the key for Find, for the two-key Find with column 1, and for FindNth.
    if (table.LoadFromMemory(data, size) == 1) {
        for (std::size_t row = 0; row < table.GetRecordCount() && row < 64; ++row) {
            const sIndexRecord* record = table.GetRecord(row);
            int const key = record->GetInt(0);
            table.Find(key);
            table.Find(key, record->GetInt(1));
            table.FindNth(1, key);
            record->GetString(0);
        }
        CAniTypeTable animations;
        animations.Build(&table);
        // The loop asks for -1 and kBucketCount as well as every bucket between them, each with -1
        // and with 1.
        for (int bucket = -1; bucket <= CAniTypeTable::kBucketCount; ++bucket) {
            animations.GetAniType(bucket, -1);
            animations.GetAniType(bucket, 1);
        }
    }
    return 0;
}
