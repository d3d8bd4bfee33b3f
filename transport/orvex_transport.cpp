/*
 * Serves the transport's interface over one serial link at a time, with a message ledger shared by
 * every link it makes. Each set call turns a message object into its payload and passes it to
 * send; camera commands from the CameraControl base arrive through sendCamera. Both paths go
 * through sendThroughLink, which queues them on the current link under m_linkMutex. Without a
 * link, it numbers each message and settles it as dropped. setSerialPort replaces the link, and
 * the dispatcher hands each inbound frame to dispatch, which decodes it and fires the subscribers.
 */
#include "orvex_transport.h"

#include "camera_presets.h"
#include "config_data.h"
#include "default.h"
#include "events.h"
#include "message_type.h"
#include "queued_message.h"

#include "platform/notifier.h"
#include "support/trace_log.h"

#include <algorithm>
#include <cstdint>
#include <exception>

namespace transport {

namespace {

// Counts above INT32_MAX are reported as INT32_MAX, so the 32-bit value handed out never wraps to
// a negative number.
std::int32_t clampedCount(std::size_t count)
{
    return static_cast<std::int32_t>(std::min<std::size_t>(count, INT32_MAX));
}

// Builds a fresh, empty message of the concrete type behind the interface pointer. It returns
// E_POINTER, leaving nothing written, when `out` is null.
template <typename Message, typename Interface>
HRESULT makeMessage(std::shared_ptr<Interface> *out)
{
    if (!out)
        return E_POINTER;
    *out = std::make_shared<Message>();
    return S_OK;
}

} // namespace

// Both lambdas capture `this`: the base class's send function routes each camera command to
// sendCamera, and the dispatcher calls back into dispatch.
OrvexTransport::OrvexTransport(LinkTiming linkTiming, std::chrono::milliseconds positionPartPause)
    : CameraControl([this](const CameraCommand &command) { return sendCamera(command); },
                    positionPartPause),
      m_dispatcher(std::make_unique<InboundDispatcher>(
          [this](std::uint8_t type, std::span<const std::uint8_t> payload) {
              dispatch(type, payload);
          })),
      m_linkTiming(linkTiming)
{
}

// The link goes first, under the lock, because each link is built on a reference to the
// dispatcher; freeing the dispatcher first would leave the link pointing at a destroyed object.
OrvexTransport::~OrvexTransport()
{
    {
        std::lock_guard lock(m_linkMutex);
        m_link.reset();
    }
    m_dispatcher.reset();
}

HRESULT OrvexTransport::getConfigData(std::shared_ptr<IConfigData> *pConfig)
{
    return makeMessage<ConfigData>(pConfig);
}

HRESULT OrvexTransport::setConfigData(const std::shared_ptr<IConfigData> &pConfig)
{
    return sendMessage(code(MessageType::ConfigData), pConfig.get());
}

HRESULT OrvexTransport::getEvents(std::shared_ptr<IEvents> *pEvents)
{
    return makeMessage<Events>(pEvents);
}

HRESULT OrvexTransport::setEvents(const std::shared_ptr<IEvents> &pEvents)
{
    return sendMessage(code(MessageType::Events), pEvents.get());
}

HRESULT OrvexTransport::getCameraPresets(std::shared_ptr<ICameraPresets> *pCameraPresets)
{
    return makeMessage<CameraPresets>(pCameraPresets);
}

HRESULT OrvexTransport::setCameraPresets(const std::shared_ptr<ICameraPresets> &pCameraPresets)
{
    return sendMessage(code(MessageType::CameraPresets), pCameraPresets.get());
}

HRESULT OrvexTransport::getDefault(std::shared_ptr<IDefault> *pDefault)
{
    return makeMessage<Default>(pDefault);
}

// The message type comes from the message object itself, narrowed to one byte.
HRESULT OrvexTransport::setDefault(const std::shared_ptr<IDefault> &pDefault)
{
    if (!pDefault)
        return E_POINTER;
    std::int32_t type = 0;
    pDefault->getMessageType(&type);
    return sendMessage(static_cast<std::uint8_t>(type), pDefault.get());
}

// Returns S_OK once the payload has been handed to send; what becomes of the message is read later
// through the ledger.
HRESULT OrvexTransport::sendMessage(std::uint8_t type, IOrvexMsg *msg)
{
    if (!msg)
        return E_POINTER;
    ByteArray payload;
    msg->getBuffer(&payload);
    send(type, payload);
    return S_OK;
}

// `messages` is how many ledger numbers a dropped send consumes. For example, a camera command of
// three messages sent with no link opens three numbers and settles each as Dropped, so Last
// advances by 3.
template <typename Queue>
HRESULT OrvexTransport::sendThroughLink(std::uint8_t type, std::size_t messages, Queue &&queue)
{
    const auto dropAll = [&] {
        for (std::size_t i = 0; i < messages; ++i)
            m_ledger->Settle(m_ledger->Open(), MessageOutcome::Dropped);
    };
    {
        std::lock_guard lock(m_linkMutex);
        if (m_link) {
            const LinkProtocolThread::Queued queued = queue(*m_link);
            // A full camera queue is returned as its own code, and no number is taken for the
            // command.
            if (queued.full)
                return kCameraCommandsFull;
            // A command with no messages queues nothing and takes no number, which is not treated
            // as a failure.
            if (!queued && messages != 0) {
                // A link that has ended, or a queue that cannot grow: the message never goes out.
                support::TraceError("Send: message of type 0x%02X could not be queued", type);
                dropAll();
            }
            return S_OK;
        }
        dropAll();
        // The notice is shown once per port setting; setSerialPort clears the flag.
        if (m_portWarningShown)
            return S_OK;
        m_portWarningShown = true;
    }
    // Outside the lock: a notifier may block until someone answers it.
    Notify("No Serial Port Selected", NoticeKind::Error);
    return S_OK;
}

HRESULT OrvexTransport::send(std::uint8_t type, const ByteArray &payload)
{
    return sendThroughLink(type, 1, [&](TransportLink &link) { return link.Send(type, payload); });
}

HRESULT OrvexTransport::sendCamera(const CameraCommand &command)
{
    return sendThroughLink(LinkProtocolThread::kCameraCommandType, command.messages.size(),
                           [&](TransportLink &link) { return link.SendCamera(command); });
}

// If building the link throws, m_link stays empty, and later sends are dropped and raise the
// notice once.
HRESULT OrvexTransport::setSerialPort(std::int16_t port)
{
    std::lock_guard lock(m_linkMutex);
    // The old link goes first, so that only one thread ever holds the port; what it still held
    // ends dropped.
    m_link.reset();
    m_portWarningShown = false;
    try {
        m_link = std::make_unique<TransportLink>(port, *m_dispatcher, m_linkTiming, m_ledger);
    } catch (const std::exception &e) {
        support::TraceError("Error Setting Serial Port: %s", e.what());
        return E_FAIL;
    }
    return S_OK;
}

// Reports 0 when there is no link.
template <typename Value, typename Read>
HRESULT OrvexTransport::readLink(Value *out, Read &&read)
{
    if (!out)
        return E_POINTER;
    std::lock_guard lock(m_linkMutex);
    *out = m_link ? read(*m_link) : Value{0};
    return S_OK;
}

HRESULT OrvexTransport::getBacklog(std::int32_t *messages)
{
    return readLink(messages, [](TransportLink &link) { return clampedCount(link.Backlog()); });
}

HRESULT OrvexTransport::getLastMessageNumber(std::uint64_t *number)
{
    if (!number)
        return E_POINTER;
    *number = m_ledger->Last();
    return S_OK;
}

HRESULT OrvexTransport::getMessageOutcome(std::uint64_t number, MessageOutcome *outcome)
{
    if (!outcome)
        return E_POINTER;
    const auto kept = m_ledger->Outcome(number);
    if (!kept)
        return E_INVALIDARG;
    *outcome = *kept;
    return S_OK;
}

HRESULT OrvexTransport::getAcknowledgedCount(std::uint64_t *frames)
{
    if (!frames)
        return E_POINTER;
    *frames = m_ledger->Acknowledged();
    return S_OK;
}

HRESULT OrvexTransport::getUnitActivity(std::uint64_t *frames)
{
    if (!frames)
        return E_POINTER;
    *frames = m_ledger->UnitActivity();
    return S_OK;
}

// When there is no link, the count stays 0; the `dropped` pointer is optional.
HRESULT OrvexTransport::dropQueuedCameraCommands(std::int32_t *dropped)
{
    std::int32_t count = 0;
    readLink(&count,
             [](TransportLink &link) { return clampedCount(link.DropQueuedCameraCommands()); });
    if (dropped)
        *dropped = count;
    return S_OK;
}

// Removes queued items whose number matches. The ledger is settled only after the lock is
// released, and only when something was removed; it returns S_FALSE when nothing matched.
HRESULT OrvexTransport::withdrawQueued(std::uint64_t number)
{
    std::size_t withdrawn = 0;
    {
        std::lock_guard lock(m_linkMutex);
        if (m_link) {
            withdrawn = m_link->RemoveIf([number](const support::QueueItem &item) {
                const auto *message = dynamic_cast<const OutgoingMessage *>(&item);
                return message != nullptr && message->number() == number;
            });
        }
    }
    if (withdrawn == 0)
        return S_FALSE;
    m_ledger->Settle(number, MessageOutcome::Dropped);
    return S_OK;
}

HRESULT OrvexTransport::Advise(std::shared_ptr<IOrvexTransportEvents> sink, std::uint32_t *cookie)
{
    return m_subscribers.Advise(std::move(sink), cookie);
}

HRESULT OrvexTransport::Unadvise(std::uint32_t cookie)
{
    return m_subscribers.Unadvise(cookie);
}

// A frame the decoder cannot turn into a call fires nothing. A subscriber's failure is traced with
// the frame's type and is not passed on.
void OrvexTransport::dispatch(std::uint8_t type, std::span<const std::uint8_t> payload)
{
    const EventCall call = m_decoder.decode(type, payload);
    if (!call)
        return;
    m_subscribers.Fire(call, [type](const std::string &what) {
        support::TraceError("Subscriber failed on message of type 0x%02X: %s", type, what.c_str());
    });
}

} // namespace transport
