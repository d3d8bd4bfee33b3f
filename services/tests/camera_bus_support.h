#pragma once
// Camera steering on the real service for tests and benchmarks: the simulated unit noting when
// each camera command came, a client steering through the camera control object on a connection
// with its own event loop, and the payload the unit receives for a command.

#include "bus_test_support.h"

#include "platform/hresult.h"
#include "tools/unit-sim/unit_link.h"
#include "tools/unit-sim/unit_tables.h"
#include "transport/camera_command_encoder.h"
#include "transport/camera_command_wrap.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bustest {

using Clock = std::chrono::steady_clock;

inline constexpr const char *kService = "org.orvex.OrvexServices";
inline constexpr const char *kCameraInterface = "org.orvex.ICameraCtrl";

// The simulated unit at a port of its own; it notes when each camera command came (before it
// acknowledges the frame).
class CameraUnit
{
public:
    struct Received
    {
        Clock::time_point at;
        unitsim::Bytes payload;
    };

    CameraUnit()
    {
        m_tables.setPassThroughHandler([this](const unitsim::Message &message) {
            std::lock_guard lock(m_mutex);
            m_received.push_back(Received{Clock::now(), message.payload});
            return std::vector<unitsim::Message>{};
        });
        m_unit.SetHandler(m_tables.handler());
        m_unit.Start();
    }
    [[nodiscard]] const std::string &port() const { return m_unit.slavePath(); }
    [[nodiscard]] std::vector<Received> received() const
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    [[nodiscard]] bool hasReceived(const unitsim::Bytes &payload) const
    {
        for (const Received &command : received())
            if (command.payload == payload)
                return true;
        return false;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Received> m_received;
    unitsim::UnitTables m_tables;
    unitsim::UnitLink m_unit;
};

// The path a getter of the root gives.
inline sdbus::ObjectPath rootGetter(sdbus::IConnection &connection, const char *getter)
{
    auto proxy = sdbus::createProxy(connection, kService, "/org/orvex/Orvex");
    std::int32_t hr = E_FAIL;
    sdbus::ObjectPath path;
    proxy->callMethod(getter).onInterface("org.orvex.IOrvex").storeResultsTo(hr, path);
    EXPECT_EQ(S_OK, hr) << getter;
    return path;
}

// A client with its own connection and event loop, steering through the camera control object.
struct CameraClient
{
    explicit CameraClient(const PrivateBus &bus)
        : connection(bus.connect()),
          camera(
              sdbus::createProxy(*connection, kService, rootGetter(*connection, "getCameraCtrl")))
    {
        connection->enterEventLoopAsync();
    }
    ~CameraClient()
    {
        connection->leaveEventLoop();
        // Only once the loop's thread has ended: sdbus-c++ frees a call's data on that thread as
        // its answer comes, and the thread sanitizer does not see the library's release of it.
        pending.clear();
    }
    CameraClient(const CameraClient &) = delete;
    CameraClient &operator=(const CameraClient &) = delete;

    void select(std::int32_t code)
    {
        std::int32_t hr = E_FAIL;
        std::string result;
        camera->callMethod("SelectCamera")
            .onInterface(kCameraInterface)
            .withArguments(std::int16_t{1}, static_cast<std::int16_t>(code))
            .storeResultsTo(hr, result);
        ASSERT_EQ(S_OK, hr) << result;
    }

    // Calls `method` without waiting; `answered` gets its result (E_FAIL for an error reply) on
    // the loop's thread.
    template <typename... Args>
    void callAsync(const char *method, std::function<void(std::int32_t)> answered,
                   const Args &...args)
    {
        pending.push_back(camera->callMethodAsync(method)
                              .onInterface(kCameraInterface)
                              .withArguments(args...)
                              .uponReplyInvoke([answered = std::move(answered)](
                                                   const sdbus::Error *error, std::int32_t hr) {
                                  answered(error == nullptr ? hr : E_FAIL);
                              }));
    }

    std::unique_ptr<sdbus::IConnection> connection;
    std::unique_ptr<sdbus::IProxy> camera;
    std::vector<sdbus::PendingAsyncCall> pending;
};

// The wrapped payload of `command` for camera 1 of `code`, as the unit receives it.
template <typename Encode> unitsim::Bytes payloadOf(std::int32_t code, Encode &&encode)
{
    const auto encoder = transport::MakeCameraCommandEncoder(code);
    return transport::WrapCameraCommand(code, encode(*encoder));
}

// An operator's jog of camera 1, as measured on a forecourt: moves right, each with a speed of its
// own so that the unit tells them apart, 20 a second, each sent without waiting for the answer to
// the one before.
class Jog
{
public:
    Jog(std::int32_t code, int moves) : m_moves(moves)
    {
        for (int i = 1; i <= moves; ++i)
            m_payloads.push_back(
                payloadOf(code, [&](auto &e) { return e.MoveRight(1, speed(i)); }));
    }

    // Sends the moves, paced (the pace is the jog's, not a synchronisation).
    void send(CameraClient &client)
    {
        const Clock::time_point start = Clock::now();
        for (int i = 1; i <= m_moves; ++i) {
            std::this_thread::sleep_until(start + i * std::chrono::milliseconds(50));
            client.callAsync(
                "MoveRight",
                [answers = m_answers](std::int32_t hr) {
                    answers->taken += hr == S_OK ? 1 : 0;
                    ++answers->answered;
                },
                speed(i));
        }
    }
    [[nodiscard]] bool allAnswered() const { return m_answers->answered == m_moves; }
    [[nodiscard]] int taken() const { return m_answers->taken; }
    // The move's place in the jog, from 1; 0 for a payload that is none of its moves.
    [[nodiscard]] int moveOf(const unitsim::Bytes &payload) const
    {
        const auto found = std::find(m_payloads.begin(), m_payloads.end(), payload);
        return found == m_payloads.end() ? 0 : static_cast<int>(found - m_payloads.begin()) + 1;
    }

private:
    struct Answers
    {
        std::atomic<int> answered{0};
        std::atomic<int> taken{0};
    };

    static std::int16_t speed(int move) { return static_cast<std::int16_t>(4 * (move + 1)); }

    const int m_moves;
    std::vector<unitsim::Bytes> m_payloads; // of move i at i - 1
    // Shared with the answers, which may outlive the jog.
    std::shared_ptr<Answers> m_answers = std::make_shared<Answers>();
};

// Pelco D positions of camera 1 sent without waiting for the answers: call i goes to pan 10 + i,
// tilt 20 + i, zoom 1 + i.
class PipelinedPositions
{
public:
    void send(CameraClient &client, int count)
    {
        for (int i = 0; i < count; ++i)
            client.callAsync(
                "GoToPTZCoords",
                [answers = m_answers](std::int32_t hr) {
                    std::lock_guard lock(answers->mutex);
                    answers->at.push_back(Clock::now());
                    answers->taken += hr == S_OK ? 1 : 0;
                },
                10.0 + i, 20.0 + i, 1.0 + i);
    }
    [[nodiscard]] int answered() const
    {
        std::lock_guard lock(m_answers->mutex);
        return static_cast<int>(m_answers->at.size());
    }
    [[nodiscard]] int taken() const
    {
        std::lock_guard lock(m_answers->mutex);
        return m_answers->taken;
    }
    // When each answer came, in the order they came.
    [[nodiscard]] std::vector<Clock::time_point> answeredAt() const
    {
        std::lock_guard lock(m_answers->mutex);
        return m_answers->at;
    }

private:
    struct Answers
    {
        std::mutex mutex;
        std::vector<Clock::time_point> at;
        int taken = 0;
    };

    // Shared with the answers, which may outlive the calls' sender.
    std::shared_ptr<Answers> m_answers = std::make_shared<Answers>();
};

// Whether `payload`, the `n`th camera command the unit received (from 0), is the part the order
// of PipelinedPositions' calls gives it: the tilt, pan and zoom of each call in turn.
inline bool isPositionPartInCallOrder(const unitsim::Bytes &payload, std::size_t n)
{
    const int call = static_cast<int>(n / 3);
    const std::size_t part = n % 3;
    const std::uint8_t kinds[] = {0x4D, 0x4B, 0x5F}; // Pelco D's tilt, pan, zoom
    const int hundredths[] = {(20 + call) * 100, (10 + call) * 100, (1 + call) * 100};
    // The port, then FF, the address, the two command bytes, the two data bytes, the check.
    return payload.size() == 8 && payload[4] == kinds[part]
           && (payload[5] << 8 | payload[6]) == hundredths[part];
}

// Another client's calls (a getter of the root), one each 0.2 s, until `done` or `deadline`; how
// long each took to be answered.
inline std::vector<Clock::duration>
callRootUntil(const PrivateBus &bus, const std::function<bool()> &done, Clock::time_point deadline)
{
    auto connection = bus.connect();
    auto root = sdbus::createProxy(*connection, kService, "/org/orvex/Orvex");
    std::vector<Clock::duration> took;
    while (!done() && Clock::now() < deadline) {
        const Clock::time_point called = Clock::now();
        std::int32_t hr = E_FAIL;
        sdbus::ObjectPath path;
        root->callMethod("getOrvexComms").onInterface("org.orvex.IOrvex").storeResultsTo(hr, path);
        took.push_back(Clock::now() - called);
        EXPECT_EQ(S_OK, hr);
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the client's pace
    }
    return took;
}

} // namespace bustest
