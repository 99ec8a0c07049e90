// The dialog thread and the others: sends served in nested modal loops and while waiting for a
// thread, sends to a destroyed dialog, control calls handed over and coalesced, socket
// notifications.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "LoopbackPeer.h"
#include "TestDialog.h"
#include "win32/Threads.h"
#include "winsock/Winsock.h"

namespace {

using namespace mfc_test;

// Sent from threads other than the dialog's; the handler's return value comes back to the sender.
constexpr UINT kFromThread = WM_APP + 10;
// kEnd and kEndNow are posted to take a test through its ending in steps.
constexpr UINT kEnd = WM_APP + 11;
constexpr UINT kEndNow = WM_APP + 12;
// The message WSAAsyncSelect posts for the socket.
constexpr UINT kSocket = WM_APP + 13;

// Records how many sends were handled and on which thread the last one ran.
struct SendProbe {
    std::atomic<int> handled{0};
    std::thread::id handledOn;
};

// Thread procedure for CreateThread: the handler's return value becomes the thread's exit code, so
// 42 reaches GetExitCodeThread.
DWORD SendFromWorker(void* parameter)
{
    auto* dialog = static_cast<TestDialog*>(parameter);
    return static_cast<DWORD>(::SendMessageA(dialog->m_hWnd, kFromThread, 0, 0));
}

TEST(DialogSends, SendsFromOtherThreadsRunOnTheDialogThreadInNestedLoopsAndWhileItWaits)
{
    SendProbe probe;
    const auto dialogThread = std::this_thread::get_id();
    TestDialog outer;
    outer.handlers[kFromThread] = [&](TestDialog&, WPARAM, LPARAM) -> LRESULT {
        probe.handledOn = std::this_thread::get_id();
        ++probe.handled;
        return 42;
    };
    int nestedResult = 0;
    DWORD waited = WAIT_FAILED;
    DWORD exitCode = 0;
    std::thread sender;
    outer.body = [&](TestDialog& self) {
        // A nested modal loop serves a send made while it runs.
        sender = std::thread([&] { ::SendMessageA(self.m_hWnd, kFromThread, 0, 0); });
        TestDialog nested(&self);
        nested.body = [&](TestDialog& inner) { inner.PostMessage(kEnd); };
        // Reposts itself until the send has been handled, so the nested loop keeps running until
        // it has served the send.
        nested.handlers[kEnd] = [&](TestDialog& inner, WPARAM, LPARAM) -> LRESULT {
            if (probe.handled == 1)
                inner.EndDialog(IDOK);
            else
                inner.PostMessage(kEnd); // the send has not come yet
            return 0;
        };
        nestedResult = static_cast<int>(nested.DoModal());
        // Joining here means the first send is done before the worker's send, so the count reaches
        // exactly 2.
        sender.join();
        // Waiting for a thread that sends to the dialog does not deadlock: the wait serves it.
        HANDLE worker = CreateThread(nullptr, 0, SendFromWorker, &self, 0, nullptr);
        // WAIT_OBJECT_0 within 10 s means the worker's send was served while this thread was
        // blocked in the wait.
        waited = WaitForSingleObject(worker, 10000);
        GetExitCodeThread(worker, &exitCode);
        CloseHandle(worker);
        self.EndDialog(IDOK);
    };
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(nestedResult, IDOK);
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    EXPECT_EQ(exitCode, 42u);
    EXPECT_EQ(probe.handled, 2);
    EXPECT_EQ(probe.handledOn, dialogThread);
}

TEST(DialogDestroyedSend, ASendStillWaitingWhenTheDialogIsDestroyedReturnsZero)
{
    std::atomic<bool> sending{false};
    std::atomic<LRESULT> result{-1};
    std::atomic<int> handled{0};
    std::thread sender;
    TestDialog dialog;
    dialog.handlers[kFromThread] = [&](TestDialog&, WPARAM, LPARAM) -> LRESULT {
        ++handled;
        return 5;
    };
    dialog.body = [&](TestDialog& self) {
        // The thread captures the window handle by value and never touches the dialog object
        // itself.
        sender = std::thread([&, window = self.m_hWnd] {
            sending = true;
            result = ::SendMessageA(window, kFromThread, 0, 0);
        });
        // Spin until the sender is about to call SendMessage, then sleep so the send is very
        // likely already waiting.
        while (!sending)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the send now waits
        self.EndDialog(IDCANCEL); // the loop ends without looking at the queue again
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    sender.join();
    // The sender got 0 and the handler never ran, so the send was dropped, not served late.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(handled, 0);
}

TEST(DialogProgress, ProgressPositionsFromAnotherThreadAreCoalescedToTheLastOne)
{
    constexpr int kCount = 10000;
    std::thread worker;
    int position = -1;
    std::uint32_t barEnd = 0;
    std::uint32_t barStart = 0;
    int passes = 0;
    int repaints = 0;
    TestDialog dialog;
    dialog.body = [&](TestDialog& self) {
        auto* progress = static_cast<CProgressCtrl*>(self.GetDlgItem(kProgress));
        progress->SetRange32(0, kCount);
        progress->SetPos(0);
        // The worker calls SetPos on the dialog's control 10000 times, then posts kEnd after its
        // last call.
        worker = std::thread([&, progress, window = self.m_hWnd] {
            for (int i = 1; i <= kCount; ++i)
                progress->SetPos(i);
            ::PostMessageA(window, kEnd, 0, 0);
        });
    };
    int endPass = 0;
    dialog.handlers[kEnd] = [&](TestDialog& self, WPARAM, LPARAM) -> LRESULT {
        // Records the loop pass during which the worker's last call could arrive.
        endPass = self.PassCount();
        self.PostMessage(kEndNow);
        return 0;
    };
    dialog.handlers[kEndNow] = [&](TestDialog& self, WPARAM, LPARAM) -> LRESULT {
        // For example, with endPass 7 the check runs once PassCount reaches 9; until then kEndNow
        // reposts itself.
        if (self.PassCount() < endPass + 2) {
            // The pass that saw the worker's last call applies and paints it at its end.
            self.PostMessage(kEndNow);
            return 0;
        }
        auto* progress = static_cast<CProgressCtrl*>(self.GetDlgItem(kProgress));
        position = progress->GetPos();
        CRect bar;
        progress->GetWindowRect(&bar);
        self.ScreenToClient(&bar);
        // Sampled one row below the bar's top, at its first and last column.
        barStart = PixelAt(self.m_hWnd, bar.left, bar.top + 1);
        barEnd = PixelAt(self.m_hWnd, bar.right - 1, bar.top + 1);
        passes = self.PassCount();
        repaints = self.RepaintCount();
        self.EndDialog(IDOK);
        return 0;
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    worker.join();
    EXPECT_EQ(position, kCount);
    const std::uint32_t highlight = 0x000078D7; // COLOR_HIGHLIGHT as 0x00RRGGBB
    EXPECT_EQ(barStart, highlight);
    EXPECT_EQ(barEnd, highlight) << "the last position fills the bar";
    // At most one repaint per pass, and far fewer than one per position: under 1000 for 10000
    // positions.
    EXPECT_LE(repaints, passes);
    EXPECT_LT(repaints, kCount / 10) << "positions were painted one by one";
}

TEST(DialogSocket, ASocketNotifiesOncePerReadinessAndNotAfterItIsClosed)
{
    winsock::WSADATA data{};
    ASSERT_EQ(winsock::WSAStartup(winsock::MAKEWORD(1, 1), &data), 0);
    int port = 0;
    loopback::Socket listener(loopback::Listen(port));
    ASSERT_GE(listener.get(), 0);
    const winsock::SOCKET client = winsock::socket(winsock::AF_INET, winsock::SOCK_STREAM, 0);
    winsock::sockaddr_in address{};
    address.sin_family = winsock::AF_INET;
    address.sin_port = winsock::htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = winsock::inet_addr("127.0.0.1");
    ASSERT_EQ(winsock::connect(client, reinterpret_cast<winsock::sockaddr*>(&address), sizeof address), 0);
    loopback::Socket server(loopback::Accept(listener.get(), 5000));
    ASSERT_GE(server.get(), 0);

    constexpr int kBytes = 5;
    std::atomic<int> notifications{0};
    int queuedBehind = 0;
    int afterClose = 0;
    std::thread peer;
    TestDialog dialog;
    dialog.body = [&](TestDialog& self) {
        // FD_READ readiness arrives at the dialog as kSocket, with the socket in wParam and the
        // event in lParam.
        ASSERT_EQ(winsock::WSAAsyncSelect(client, self.m_hWnd, kSocket, winsock::FD_READ), 0);
        peer = std::thread([&, window = self.m_hWnd] {
            // All bytes at once: one notification each time the dialog has read one of them.
            const char bytes[kBytes] = {1, 2, 3, 4, 5};
            loopback::SendAll(server.get(), bytes, sizeof bytes);
            // Waits at most 500 × 10 ms = 5 s for all five notifications.
            for (int i = 0; i < 500 && notifications < kBytes; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // no more come
            ::PostMessageA(window, kEnd, 0, 0);
        });
    };
    dialog.handlers[kSocket] = [&](TestDialog&, WPARAM wParam, LPARAM lParam) -> LRESULT {
        EXPECT_EQ(static_cast<winsock::SOCKET>(wParam), client);
        EXPECT_EQ(lParam, winsock::FD_READ);
        ++notifications;
        MSG waiting;
        // PM_NOREMOVE only looks; a second kSocket already queued here would mean two
        // notifications for one readiness.
        if (::PeekMessageA(&waiting, nullptr, kSocket, kSocket, PM_NOREMOVE))
            ++queuedBehind;
        char byte = 0;
        winsock::recv(client, &byte, 1, 0); // one byte: the rest stays unread
        return 0;
    };
    dialog.handlers[kEnd] = [&](TestDialog& self, WPARAM, LPARAM) -> LRESULT {
        // Closed with data waiting: no notification reaches the dialog any more.
        const char more[3] = {6, 7, 8};
        // Three more bytes make the socket readable again just before it is closed.
        loopback::SendAll(server.get(), more, sizeof more);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        winsock::closesocket(client);
        // Snapshot taken at close; the final check compares it with the total so any later
        // notification shows.
        afterClose = notifications;
        self.PostMessage(kEndNow);
        return 0;
    };
    dialog.handlers[kEndNow] = [&](TestDialog& self, WPARAM, LPARAM) -> LRESULT {
        // Gives any stray notification time to be posted before the queue is checked.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        MSG waiting;
        EXPECT_FALSE(::PeekMessageA(&waiting, nullptr, kSocket, kSocket, PM_NOREMOVE));
        self.EndDialog(IDOK);
        return 0;
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    peer.join();
    EXPECT_EQ(notifications, afterClose);
    // One notification per byte read, five in all, with none after the close.
    EXPECT_EQ(afterClose, kBytes);
    EXPECT_EQ(queuedBehind, 0) << "a notification waited behind another";
    winsock::WSACleanup();
}

} // namespace
