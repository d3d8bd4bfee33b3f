#pragma once
// What the serial link tells of the messages handed to the transport: how each one ended, what
// it has still to send, and whether the unit is doing anything on the line.
//
// Every message handed to the transport ends in one outcome: acknowledged by the unit, given up
// after its fourth write, or dropped without a word from the unit (too long to frame, a camera
// command dropped from the queue, no port set, or the link ended: its port could not be opened
// or failed, or another port was set). What waits on the unit waits for "acknowledged"; "given
// up" and "dropped" mean the unit does not have the message.
//
// The link takes its queue in two classes: every message to the unit (site tables, requests, the
// heartbeat) goes ahead of camera commands, and messages to the unit keep their order. Of the
// camera commands not yet written, a camera's newer move replaces its moves, and its stop its
// moves and stops, queued after its last other command (each replaced one ends "dropped"), so
// that a stop reaches the unit ahead of the moves it makes stale; the other camera commands keep
// their order and are bounded (kCameraCommandsQueued, about 2 s of the line): such a command past
// the bound, never a move or a stop, is refused by camera control with kCameraCommandsFull and
// gets no number.
//
// The transport object implements it beside IOrvexTransport (reach it with
// std::dynamic_pointer_cast). An interface of its own rather than a member of IOrvexTransport:
// that one keeps the members, in order, that every part of the system and every fake transport
// knows, and a transport without this one simply has nothing to tell.
//
// Any thread may call it.

#include "platform/export.h"
#include "platform/hresult.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace transport {

enum class MessageOutcome : std::uint8_t {
    Pending,      // queued, or written and awaiting the unit's answer
    Acknowledged, // the unit took it
    GivenUp,      // written four times without the unit's acknowledgement
    Dropped,      // never went out whole: too long, a camera command dropped, no port, link ended
};

// The most camera commands that wait, not yet written, when another comes that no later move or
// stop would replace (moves and stops do not count, but those before their camera's other
// commands): about 2 s of the line. Measured with the simulated unit: a camera command takes about 100 ms on the line (400
// position commands in 40 s), nearly all of it the link's wait for a silent read after the
// acknowledgement of the frame before.
inline constexpr std::size_t kCameraCommandsQueued = 20;
// A camera command refused because the camera commands queued for the unit fill their bound.
inline constexpr HRESULT kCameraCommandsFull = ResultFromErrno(EBUSY);

class ORVEX_INTERFACE ILinkBacklog
{
public:
    virtual ~ILinkBacklog() = default;

    // `messages`: how many messages the current link holds that have not yet ended (queued, or
    // written and awaiting the unit); 0 without a link or once it has ended. E_POINTER when null.
    virtual HRESULT getBacklog(std::int32_t *messages) = 0;

    // `number`: that of the message handed to the transport last (camera commands included):
    // messages are numbered from 1 in the order the transport takes them, for the life of the
    // object; 0 before the first. E_POINTER when null.
    virtual HRESULT getLastMessageNumber(std::uint64_t *number) = 0;
    // `outcome`: what has become of the message of `number` so far. E_INVALIDARG for 0, a
    // number not yet given, or one so old that its outcome is no longer kept (the latest 4,096
    // ended are); E_POINTER when null.
    virtual HRESULT getMessageOutcome(std::uint64_t number, MessageOutcome *outcome) = 0;
    // `frames`: how many of our frames the unit has acknowledged, for the life of the object.
    // E_POINTER when null.
    virtual HRESULT getAcknowledgedCount(std::uint64_t *frames) = 0;
    // `frames`: how many of our frames the unit has acknowledged and how many frames it has sent
    // us, together, for the life of the object: it grows while the unit is alive. E_POINTER when
    // null.
    virtual HRESULT getUnitActivity(std::uint64_t *frames) = 0;
    // Drops the camera commands queued and not yet written, but the cameras' stops (each ends
    // "dropped"); the other messages keep their order. `dropped` (may be null): how many went.
    virtual HRESULT dropQueuedCameraCommands(std::int32_t *dropped) = 0;
    // Takes back the message of `number` while it is queued and not yet written: it ends
    // "dropped" and never goes out. S_OK when it was taken back; S_FALSE when it was not queued
    // (written already, ended, or never given).
    virtual HRESULT withdrawQueued(std::uint64_t number) = 0;
};

// For a transport that may not tell (`link` null, or failing): the number of the last message
// sent, 0 when none can be told.
inline std::uint64_t LastMessageNumber(ILinkBacklog *link)
{
    std::uint64_t number = 0;
    if (!link || FAILED(link->getLastMessageNumber(&number)))
        return 0;
    return number;
}

// What has become of message `number`: acknowledged for 0 and for a transport that cannot tell,
// which sends without a word back; dropped for a number the transport does not know.
inline MessageOutcome OutcomeOf(ILinkBacklog *link, std::uint64_t number)
{
    if (number == 0 || !link)
        return MessageOutcome::Acknowledged;
    MessageOutcome outcome = MessageOutcome::Pending;
    if (FAILED(link->getMessageOutcome(number, &outcome)))
        return MessageOutcome::Dropped;
    return outcome;
}

} // namespace transport
