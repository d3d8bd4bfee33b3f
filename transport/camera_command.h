#pragma once
// One camera command as camera control hands it to the link: the camera it addresses, what kind
// of command it is, and its messages for the unit (wrapped pass-through payloads), which go in
// their order and whole: none is queued, replaced or dropped apart from the others.
//
// The kind decides what the link's queue may do with the command while it is not yet written
// (camera_command_queue.h):
//   - Move: a motion the camera keeps up until its next motion command or a stop: the eight
//     directions, zoom, focus and iris. In every command set a motion command carries the whole
//     motion state (a Pelco MoveUp has its zoom, focus and iris bits clear; 'P' and '_' send each
//     lens motion as their neutral command, then the motion), so a newer motion leaves an older
//     one not yet written nothing to do. Zoom and focus are two messages, the speed and the
//     motion: the speed is there only for its motion, and the two go or are replaced together.
//   - Stop: the neutral command of each set, which ends pan, tilt, zoom, focus and iris alike.
//   - Other: presets stored, cleared or visited, position commands and queries, toggles, the
//     menu: each leaves something a later command does not undo, so each is kept, in order.
//
// `pause`: the least time between the first writes of two consecutive messages of the command; a
// Pelco D position goes as tilt, pan and zoom, each of which the camera takes only once it has
// acted on the one before.

#include "interfaces/transport/messages.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace transport {

enum class CameraCommandKind : std::uint8_t { Move, Stop, Other };

// The camera a command addresses: its command set and its number. A camera of one set ignores
// the commands of another, so two selections address the same camera only when both are equal.
struct CameraId
{
    std::int32_t code = 0;
    std::int16_t camera = 0;

    friend bool operator==(const CameraId &, const CameraId &) = default;
};

struct CameraCommand
{
    CameraId camera;
    CameraCommandKind kind = CameraCommandKind::Other;
    std::vector<ByteArray> messages;
    std::chrono::milliseconds pause{0};
};

} // namespace transport
