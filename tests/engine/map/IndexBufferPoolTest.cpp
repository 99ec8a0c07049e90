// The pool of index buffers kept for map cells coming into view: matched by length and memory
// pool, bounded, and never handing a buffer of one device to another.
#include <gtest/gtest.h>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/IndexBufferPool.h"
#include "d3d9/RecordingDevice.h"

namespace {

namespace Map = QuorGameEngine::Map;

class IndexBufferPoolTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_savedDevice = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &m_device;
    }
    void TearDown() override { QuorGameEngine::g_pDirect3DDevice = m_savedDevice; }

    // The references a buffer holds besides the one taken here for the count.
    static ULONG References(IDirect3DIndexBuffer9* buffer)
    {
        buffer->AddRef();
        return buffer->Release();
    }

    RecordingDevice m_device;

private:
    IDirect3DDevice9* m_savedDevice = nullptr;
};

TEST_F(IndexBufferPoolTest, ABufferComesBackOnlyForItsLengthAndMemoryPool)
{
    // The constructor's argument limits how many buffers the pool keeps, as the next test shows
    // with a limit of 1.
    Map::CIndexBufferPool pool(4);
    IDirect3DIndexBuffer9* kept = pool.Take(12, D3DPOOL_MANAGED);
    ASSERT_NE(kept, nullptr);
    pool.Give(kept, 12, D3DPOOL_MANAGED);
    struct Case {
        const char* what;
        UINT length;
        DWORD memory;
        bool same;
    };
    const Case cases[] = {
        {"another length", 24, D3DPOOL_MANAGED, false},
        {"another memory pool", 12, D3DPOOL_SYSTEMMEM, false},
        {"the length and pool it was given with", 12, D3DPOOL_MANAGED, true},
    };
    // The two misses come first, so the given buffer is still pooled when the last case asks for
    // its exact length and memory pool.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_device.ClearCalls();
        IDirect3DIndexBuffer9* buffer = pool.Take(c.length, c.memory);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer == kept, c.same);
        // A miss creates a new buffer with the requested size and memory pool, in 16-bit index
        // format.
        EXPECT_EQ(m_device.Count(D3DCall::CreateIndexBuffer), c.same ? 0u : 1u);
        if (!c.same) {
            D3DINDEXBUFFER_DESC desc{};
            ASSERT_EQ(buffer->GetDesc(&desc), D3D_OK);
            EXPECT_EQ(desc.Size, c.length);
            EXPECT_EQ(desc.Pool, static_cast<D3DPOOL>(c.memory));
            EXPECT_EQ(desc.Format, D3DFMT_INDEX16);
        }
        buffer->Release();
    }
    EXPECT_EQ(pool.GetCount(), 0u);
}

TEST_F(IndexBufferPoolTest, APoolFullReleasesWhatItIsGivenAndClearReleasesTheRest)
{
    Map::CIndexBufferPool pool(1);
    IDirect3DIndexBuffer9* first = pool.Take(6, D3DPOOL_MANAGED);
    IDirect3DIndexBuffer9* second = pool.Take(6, D3DPOOL_MANAGED);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The extra references let the test see which buffer the pool released, not just which it
    // kept.
    first->AddRef();
    second->AddRef();
    pool.Give(first, 6, D3DPOOL_MANAGED);
    pool.Give(second, 6, D3DPOOL_MANAGED);
    EXPECT_EQ(pool.GetCount(), 1u);
    // The pool keeps first, so it has 2 references. Second came to a full pool and was released,
    // which leaves only the test's reference.
    EXPECT_EQ(References(first), 2u);
    EXPECT_EQ(References(second), 1u);
    pool.Clear();
    EXPECT_EQ(pool.GetCount(), 0u);
    // Clear released the pool's reference to first, so the test's Release brings each buffer to 0.
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(second->Release(), 0u);
}

TEST_F(IndexBufferPoolTest, BuffersOfAnotherDeviceAreReleasedNotHandedOut)
{
    Map::CIndexBufferPool pool(4);
    IDirect3DIndexBuffer9* old = pool.Take(6, D3DPOOL_MANAGED);
    ASSERT_NE(old, nullptr);
    old->AddRef();
    pool.Give(old, 6, D3DPOOL_MANAGED);

    RecordingDevice next;
    // Take compares a pooled buffer's device with the current global device.
    QuorGameEngine::g_pDirect3DDevice = &next;
    IDirect3DIndexBuffer9* buffer = pool.Take(6, D3DPOOL_MANAGED);
    ASSERT_NE(buffer, nullptr);
    EXPECT_NE(buffer, old);
    EXPECT_EQ(next.Count(D3DCall::CreateIndexBuffer), 1u);
    // The old buffer was released by the pool, not handed out, so only the test's reference was
    // left.
    EXPECT_EQ(old->Release(), 0u);
    buffer->Release();
}

} // namespace
