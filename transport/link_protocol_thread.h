#pragma once
// The link thread: owns the serial port to the unit and runs the framed, acknowledged protocol.
//
// Problem and conditions: one frame is in flight at a time. The thread reads the port one byte
// at a time (a read returns after at most LinkTiming::readTimeout when nothing arrives), feeds
// a FrameReceiver, and acts on its decisions: it acknowledges good frames and hands new ones to
// OnFrameReceived, refuses bad ones with NAK, takes ACK as the end of its pending frame and NAK
// (or NAK/CAN inside a received frame) as a request to write it again. When a read finds the
// line silent it sends the next queued message if nothing is pending, or writes the pending frame
// again once LinkTiming::retransmitAfter has passed since its last write (judged on the monotonic
// clock). A frame is written at most four times; then it is dropped, the next message goes out,
// and OnLinkError reports "No acknowledgement from unit after 4 attempts". A message whose frame
// would exceed 1000 bytes is dropped without a word.
//
// Producers on any thread Post OutgoingMessage items (or call Send); everything else happens on
// the link thread, which alone touches the port and the protocol state. OnLinkError and
// OnFrameReceived run on the link thread and must not block for long.
//
// A port that cannot be opened, and a failed read or write, reach OnLinkError as a
// CSerialException, and the thread ends; messages posted later stay queued unsent until the link
// is deleted. The port is closed when the thread ends. Anything else thrown inside one step (by
// OnFrameReceived, say) reaches OnLinkError too, and the link goes on.
//
// Order: the link takes its messages in two classes. Messages to the unit itself (site tables,
// requests, the heartbeat) go ahead of camera commands (pass-through messages, type 0x70), which
// wait until none of those is queued; messages to the unit keep their order. Camera commands wait
// in a CameraCommandQueue of their own (camera_command_queue.h), which replaces a camera's stale
// moves, always takes its stop, keeps the other commands in order within kCameraCommandsQueued,
// and keeps the pause between the parts of a command.
//
// Outcomes: every message queued gets a number from the ledger (outcome_ledger.h) and ends in one
// outcome there: acknowledged, given up after its fourth write, or dropped (too long to frame, a
// camera command replaced or dropped from the queue by DropQueuedCameraCommands, or still held
// when the thread ends, whatever ended it).
// Once the thread has ended the queue is closed: a later Send is refused and queues nothing. The
// ledger also counts the unit's acknowledgements and the frames it sends. Backlog tells any
// thread how many messages are queued or awaiting the unit's answer.
//
// Opening: the unit keeps the sequence number of the last frame it took across the PC's restarts,
// while every link numbers from 1, so the first frame after the port opens may be taken for a
// repeat and dropped. That frame is therefore the link's own heartbeat request (kOpeningType),
// which nothing waits for: written like any frame, but without a number in the ledger, and given
// up without a report. It goes at the first silent read after the port opens, ahead of any
// message; the frames after it never carry the unit's last number.
//
// Lifetime: a concrete subclass calls SetPriority(-1) and Start() at the end of its constructor
// and Stop() first thing in its destructor; deleting the link deletes the messages still queued.

#include "camera_command_queue.h"
#include "frame_receiver.h"
#include "message_type.h"
#include "outcome_ledger.h"
#include "platform/serial_port.h"
#include "support/queued_worker_thread.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <vector>

namespace transport {

struct LinkTiming
{
    // How long a one-byte read waits on a silent line; silence this long also cuts a frame short.
    std::chrono::milliseconds readTimeout{100};
    // Silence after the last write of the pending frame after which it is written again.
    std::chrono::milliseconds retransmitAfter{150};
};

class LinkProtocolThread : public support::QueuedWorkerThread
{
public:
    static constexpr int kMaxWrites = 4;
    static constexpr const char *kNoAcknowledgementText = "No acknowledgement from unit after 4 attempts";
    // The most camera commands that wait when another that no move or stop replaces comes
    // (ilink_backlog.h).
    static constexpr std::size_t kCameraCommandsQueued = transport::kCameraCommandsQueued;
    static constexpr std::uint8_t kCameraCommandType = code(MessageType::PassThrough);
    // The first frame after the port opens.
    static constexpr std::uint8_t kOpeningType = code(MessageType::RequestHeartbeat);

    // Retransmission is judged on this clock, which no change of the wall clock moves.
    using Clock = std::chrono::steady_clock;
    static_assert(Clock::is_steady);

    // `ledger` numbers the messages and keeps their outcomes (null: one of the link's own); the
    // transport shares one between its links, so that outcomes outlive a link.
    explicit LinkProtocolThread(std::int16_t portNumber, LinkTiming timing = {},
                                std::shared_ptr<OutcomeLedger> ledger = {});
    ~LinkProtocolThread() override;

    [[nodiscard]] std::int16_t portNumber() const { return m_portNumber; }
    [[nodiscard]] OutcomeLedger &ledger() const { return *m_ledger; }

    struct Queued
    {
        std::uint64_t number = 0; // the (last) message's number; 0 when it was not queued
        bool full = false;        // not queued: the camera commands waiting fill their bound
        explicit operator bool() const { return number != 0; }
    };
    // Queues one message for the unit. Not queued (no number) only once the thread has ended, or
    // when the queue cannot grow. Any thread.
    Queued Send(std::uint8_t type, std::span<const std::uint8_t> payload);
    // Queues the messages of one camera command as the camera commands' queue admits it: refused
    // (full) only for a command that is neither a move nor a stop when kCameraCommandsQueued
    // messages wait already; not queued once the thread has ended. Any thread.
    Queued SendCamera(const CameraCommand &command);

    // The messages queued and the frame awaiting acknowledgement; 0 once the thread has ended.
    // Any thread. A message posted before the call is counted until it has ended.
    [[nodiscard]] std::size_t Backlog();
    // Drops the camera commands queued and not yet written, but the stops (each ends dropped);
    // the others keep their order. Returns how many went. Any thread.
    std::size_t DropQueuedCameraCommands();

protected:
    // The link's own Run takes the queued items; nothing is handed here.
    void HandleItem(support::QueueItem & /*item*/) override {}
    void Run() override;

    virtual void OnLinkError(const std::exception &error) = 0;
    // `data` holds `length` payload bytes, valid only during the call.
    virtual void OnFrameReceived(const std::uint8_t *data, std::int32_t length, std::uint8_t type) = 0;

private:
    void resetState();
    void openPort();
    void sendOpening();
    void pollStep();
    void onSilence();
    void onEvent(ReceiveEvent event);
    void acknowledge();
    void sendNext();
    void writePending();
    void retransmit();
    void writeControl(std::uint8_t byte);
    // OnLinkError, which must not end the thread by throwing.
    void report(const std::exception &error) noexcept;
    // Ends the message in flight, if any, with `outcome`.
    void settleInFlight(MessageOutcome outcome);
    // Refuses every later Send and drops what the queue and the line still hold.
    void closeQueue();

    const std::int16_t m_portNumber;
    const LinkTiming m_timing;
    CSerialPort m_port;
    FrameReceiver m_receiver;

    const std::shared_ptr<OutcomeLedger> m_ledger;
    CameraCommandQueue m_cameraCommands{*m_ledger, kCameraCommandsQueued};
    std::vector<std::uint8_t> m_pending;
    bool m_awaiting = false;
    int m_writes = 0;
    Clock::time_point m_sendTime;
    std::uint8_t m_transmitSequence = 0;
    // The opening frame has been sent; it is the pending frame.
    bool m_opened = false;
    bool m_opening = false;
    // The number of the message taken from the queue and not yet ended (0: none, or one without a
    // number).
    std::uint64_t m_inFlight = 0;
    // A message taken from the queue and not yet ended; the one field Backlog reads off the link
    // thread.
    std::atomic<bool> m_unsettled{false};
};

} // namespace transport
