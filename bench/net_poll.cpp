// The network poll over loopback: 100,000 small messages framed, unscrambled and dispatched
// to an empty handler by ProcessNetwork, against the same bytes read by a plain recv loop; with
// the measured opcode alone in the dispatch map (argument 0), and with every written handler
// registered beside it (argument 1). Counters: messages per second of both, their ratio, and
// heap allocations per message while polling. The ratio is the figure: each run's two rates come
// from the same iterations and divide to it exactly, but over repeated runs the median ratio is
// not the ratio of the median rates, which come from different runs.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "handlers/PacketHandlers.h"
#include "net/PacketDispatch.h"
#include "net/ServerConnection.h"

namespace {

constexpr int kMessages = 100000;
constexpr WORD kOpcode = 0x3B02;
constexpr BYTE kKey = 0x5A;

long g_handled = 0;

int CountMessage(CPacket*)
{
    ++g_handled;
    return 1;
}

void Ignore()
{}

// The key message and the messages, each a 4-byte header and a u32 body, scrambled.
std::vector<BYTE> BuildStream()
{
    std::vector<BYTE> stream = {0x00, 0x00, 0x01, 0x00, kKey};
    CPacket packet;
    for (int i = 0; i < kMessages; ++i) {
        packet.SetOpcode(kOpcode).WriteDword(static_cast<DWORD>(i));
        packet.Scramble(kKey);
        stream.insert(stream.end(), packet.GetBuffer(), packet.GetBuffer() + packet.GetSize());
    }
    return stream;
}

class Listener {
public:
    Listener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ::listen(fd_, 4) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~Listener()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    int Port() const { return port_; }
    int Accept() const
    {
        pollfd wait{fd_, POLLIN, 0};
        return ::poll(&wait, 1, 5000) == 1 ? ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Writes the whole stream to the accepted peer, then closes it.
void Feed(int peer, const std::vector<BYTE>* stream)
{
    std::size_t at = 0;
    while (at < stream->size()) {
        const ssize_t sent = ::send(peer, stream->data() + at, stream->size() - at, MSG_NOSIGNAL);
        if (sent <= 0)
            break;
        at += static_cast<std::size_t>(sent);
    }
    ::shutdown(peer, SHUT_WR);
}

int ConnectPlain(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void BM_ProcessNetworkVersusRecv(benchmark::State& state)
{
    const std::vector<BYTE> stream = BuildStream();
    Listener listener;
    if (listener.Port() == 0 || StartNetwork() != 1) {
        state.SkipWithError("no loopback listener");
        return;
    }
    g_PacketHandlerMap.clear();
    if (state.range(0) != 0)
        RegisterPacketHandlers();
    // The measured opcode goes to the counting handler whatever the table registers for it.
    g_PacketHandlerMap[kOpcode] = CountMessage;
    g_pfnOnDisconnect = Ignore;

    double pollSeconds = 0;
    double plainSeconds = 0;
    long pollAllocations = 0;
    for (auto _ : state) {
        // The client's poll.
        if (ConnectServer("127.0.0.1", listener.Port()) != 1) {
            state.SkipWithError("connect failed");
            break;
        }
        const int peer = listener.Accept();
        g_handled = 0;
        std::thread feeder(Feed, peer, &stream);
        const long allocationsBefore = AllocationCount();
        const auto pollStart = std::chrono::steady_clock::now();
        while (g_handled < kMessages && g_ServerConnection.IsConnected())
            ProcessNetwork();
        const auto pollEnd = std::chrono::steady_clock::now();
        pollAllocations += AllocationCount() - allocationsBefore;
        feeder.join();
        DisconnectServer();
        ::close(peer);
        if (g_handled != kMessages) {
            state.SkipWithError("messages were lost");
            break;
        }

        // The same bytes through a plain blocking recv loop.
        const int client = ConnectPlain(listener.Port());
        const int plainPeer = listener.Accept();
        std::thread plainFeeder(Feed, plainPeer, &stream);
        BYTE buffer[4096];
        std::size_t received = 0;
        const auto plainStart = std::chrono::steady_clock::now();
        while (received < stream.size()) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            received += static_cast<std::size_t>(got);
        }
        const auto plainEnd = std::chrono::steady_clock::now();
        plainFeeder.join();
        ::close(client);
        ::close(plainPeer);
        benchmark::DoNotOptimize(buffer);

        const double poll = std::chrono::duration<double>(pollEnd - pollStart).count();
        pollSeconds += poll;
        plainSeconds += std::chrono::duration<double>(plainEnd - plainStart).count();
        state.SetIterationTime(poll);
    }
    g_PacketHandlerMap.clear();
    StopNetwork();

    const double iterations = static_cast<double>(state.iterations());
    if (iterations == 0 || pollSeconds <= 0 || plainSeconds <= 0)
        return;
    const double messages = iterations * kMessages;
    state.counters["poll_msgs_per_s"] = messages / pollSeconds;
    state.counters["recv_msgs_per_s"] = messages / plainSeconds;
    state.counters["poll_vs_recv_time"] = pollSeconds / plainSeconds;
    state.counters["allocs_per_msg"] = static_cast<double>(pollAllocations) / messages;
    state.SetItemsProcessed(static_cast<std::int64_t>(messages));
}

} // namespace

BENCHMARK(BM_ProcessNetworkVersusRecv)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
