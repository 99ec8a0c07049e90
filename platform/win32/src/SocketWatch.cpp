// Sockets registered by WSAAsyncSelect: a watcher thread polls them and posts their
// notification; a socket is watched again only after its notification has been dispatched.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "WindowSystem.h"

namespace win32_detail {
namespace {

// Every posted notification carries this as its lParam; readiness to read is the only event
// watched.
inline constexpr LPARAM kFdRead = 1; // FD_READ

// One registration: the socket number, and the window and message that its notification goes to,
// with the socket as wParam.
struct Watch {
    int socket = -1;
    HWND window = nullptr;
    UINT message = 0;
    bool armed = true; // false from the post until its message has been dispatched
};

// Owns the watch list, guarded by mutex_, and a poll thread started on first use. Any change to
// what should be polled writes the eventfd, so the thread rebuilds its pollfd set.
class SocketWatcher {
public:
    // stopping_ is set before the wake, so the thread's next pass sees it and returns. The eventfd
    // is closed only after the join, because the thread polls it.
    ~SocketWatcher()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        if (thread_.joinable()) {
            thread_.join();
        }
        if (wakeFd_ >= 0) {
            close(wakeFd_);
        }
    }

    void watch(int socket, HWND window, UINT message)
    {
        {
            std::lock_guard lock(mutex_);
            // Registering a socket again replaces its old entry, so a socket appears at most once
            // in the list and starts armed.
            std::erase_if(watches_, [&](const Watch& w) { return w.socket == socket; });
            watches_.push_back(Watch{socket, window, message, true});
            startLocked();
        }
        wake();
    }

    void unwatch(int socket)
    {
        // Copied out so that queued messages can still be matched after mutex_ is released. The
        // window layer's mutex is taken only afterwards, so the two locks are not held together
        // here.
        Watch removed;
        {
            std::lock_guard lock(mutex_);
            auto it =
                std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.socket == socket; });
            if (it == watches_.end()) {
                return;
            }
            removed = *it;
            watches_.erase(it);
        }
        wake();
        // A notification already queued would name a socket that is gone (or a new one that
        // reuses its number).
        State& state = GetState();
        std::lock_guard lock(state.mutex);
        std::erase_if(state.messages, [&](const MSG& m) {
            return m.hwnd == removed.window && m.message == removed.message &&
                   m.wParam == static_cast<WPARAM>(removed.socket);
        });
    }

    // Runs once a notification has been dispatched. It re-arms the matching disarmed watch, so the
    // next poll includes the socket again, and it wakes the thread only when something changed.
    void handled(const MSG& msg)
    {
        bool rearmed = false;
        {
            std::lock_guard lock(mutex_);
            for (Watch& w : watches_) {
                if (!w.armed && w.window == msg.hwnd && w.message == msg.message &&
                    static_cast<WPARAM>(w.socket) == msg.wParam) {
                    w.armed = true;
                    rearmed = true;
                }
            }
        }
        if (rearmed) {
            wake();
        }
    }

    bool any()
    {
        std::lock_guard lock(mutex_);
        return !watches_.empty();
    }

private:
    void startLocked()
    {
        if (thread_.joinable()) {
            return;
        }
        // The eventfd is made before the thread starts, so run() reads an already set wakeFd_.
        wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        thread_ = std::thread([this] { run(); });
    }

    void wake()
    {
        if (wakeFd_ >= 0) {
            const std::uint64_t one = 1;
            // Adds one to the eventfd counter. The result is ignored because the descriptor only
            // has to become readable.
            [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
        }
    }

    void run()
    {
        std::vector<pollfd> fds;
        for (;;) {
            fds.clear();
            // Slot 0 always holds the eventfd, so watched sockets start at index 1.
            fds.push_back(pollfd{wakeFd_, POLLIN, 0});
            {
                std::lock_guard lock(mutex_);
                if (stopping_) {
                    return;
                }
                for (const Watch& w : watches_) {
                    // Disarmed sockets are left out, so a socket with unread data does not fire
                    // again until its message has been handled.
                    if (w.armed) {
                        fds.push_back(pollfd{w.socket, POLLIN, 0});
                    }
                }
            }
            if (poll(fds.data(), fds.size(), -1) < 0) {
                continue; // EINTR
            }
            if (fds[0].revents) {
                std::uint64_t count = 0;
                // Reading the eventfd resets its counter, so several wakes collapse into one pass.
                [[maybe_unused]] const ssize_t n = read(wakeFd_, &count, sizeof count);
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!fds[i].revents) {
                    continue;
                }
                Watch fired;
                {
                    std::lock_guard lock(mutex_);
                    auto it = std::find_if(watches_.begin(), watches_.end(),
                                           [&](const Watch& w) { return w.socket == fds[i].fd && w.armed; });
                    if (it == watches_.end()) {
                        continue; // unwatched meanwhile
                    }
                    it->armed = false;
                    fired = *it;
                }
                if (!PostMessageA(fired.window, fired.message, static_cast<WPARAM>(fired.socket), kFdRead)) {
                    // unwatch takes mutex_ itself, so it is called here with the lock released.
                    unwatch(fired.socket); // the window is gone
                }
            }
        }
    }

    std::mutex mutex_;
    std::vector<Watch> watches_;
    std::thread thread_;
    int wakeFd_ = -1;
    bool stopping_ = false;
};

SocketWatcher& watcher()
{
    // Built on first use and destroyed at program exit, which runs the destructor's stop and join.
    static SocketWatcher instance;
    return instance;
}

} // namespace

void SocketMessageHandled(const MSG& msg)
{
    // Only application-defined messages (WM_USER and up) can be socket notifications, so other
    // messages never take the watcher's mutex.
    if (msg.message >= WM_USER) {
        watcher().handled(msg);
    }
}

} // namespace win32_detail

void Win32_WatchSocketRead(int socket, HWND window, UINT message)
{
    if (socket < 0) {
        return;
    }
    // A null window or a zero message cancels any watch on the socket instead of registering one;
    // negative sockets are ignored entirely.
    if (!window || message == 0) {
        win32_detail::watcher().unwatch(socket);
        return;
    }
    win32_detail::watcher().watch(socket, window, message);
}

void Win32_UnwatchSocket(int socket)
{
    win32_detail::watcher().unwatch(socket);
}
