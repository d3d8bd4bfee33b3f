/*
 * Keeps counts of armed faults, per fault and per fault and frame type, all guarded by one mutex.
 * Commands add to the counts; Take and TakeFor consume one and count it as applied. Draw, once
 * SetRandom has set a positive rate, arms faults itself. DamageWrite consumes at most one write
 * fault per call and edits the frame bytes in place.
 */
#include "fault_plan.h"

#include "transport/frame_codec.h"

#include <algorithm>

namespace unitsim {

namespace {

namespace ctl = transport::control;

// Draws skipped after each drawn fault: with 4, the next four draws arm nothing.
constexpr int kCooldownAfterFault = 4;

std::size_t indexOf(Fault fault)
{
    return static_cast<std::size_t>(fault);
}

// The index just past the first `elements` escaped elements after the STX.
std::size_t elementBoundary(const std::vector<std::uint8_t> &frame, int elements)
{
    // Index 0 is the STX and a DLE element spans two bytes, so for [STX, a, DLE, b, c] two
    // elements end at index 4; the cap covers a trailing DLE that steps past the end.
    std::size_t i = 1;
    for (int n = 0; n < elements && i < frame.size(); ++n)
        i += frame[i] == ctl::DLE ? 2 : 1;
    return std::min(i, frame.size());
}

} // namespace

void FaultPlan::Arm(Fault fault, int count)
{
    std::lock_guard lock(m_mutex);
    // Negative counts add nothing, and counts add up across calls.
    m_armed[indexOf(fault)] += std::max(count, 0);
}

void FaultPlan::Disarm(Fault fault)
{
    std::lock_guard lock(m_mutex);
    m_armed[indexOf(fault)] = 0;
    // Every per-type count of this fault goes too, whatever its type.
    std::erase_if(m_armedFor, [fault](const auto &armed) { return armed.first.first == fault; });
}

bool FaultPlan::Take(Fault fault)
{
    std::lock_guard lock(m_mutex);
    int &count = m_armed[indexOf(fault)];
    if (count == 0)
        return false;
    --count;
    ++m_applied;
    return true;
}

void FaultPlan::ArmFor(Fault fault, std::uint8_t type, int count)
{
    std::lock_guard lock(m_mutex);
    m_armedFor[{fault, type}] += std::max(count, 0);
}

bool FaultPlan::TakeFor(Fault fault, std::uint8_t type)
{
    {
        std::lock_guard lock(m_mutex);
        const auto armed = m_armedFor.find({fault, type});
        if (armed != m_armedFor.end() && armed->second > 0) {
            --armed->second;
            ++m_applied;
            return true;
        }
    }
    // The lock is released first because Take locks the same non-recursive mutex; a per-type count
    // is used before a generic one.
    return Take(fault);
}

bool FaultPlan::Armed(Fault fault) const
{
    std::lock_guard lock(m_mutex);
    return m_armed[indexOf(fault)] > 0;
}

void FaultPlan::SetRandom(double rate, std::uint32_t seed, std::vector<Fault> mix)
{
    std::lock_guard lock(m_mutex);
    // An empty mix forces the rate to 0, so Draw never picks from an empty vector.
    m_rate = mix.empty() ? 0 : rate;
    m_rng.seed(seed);
    m_mix = std::move(mix);
    m_cooldown = 0;
}

std::string FaultPlan::Draw()
{
    std::lock_guard lock(m_mutex);
    if (m_rate <= 0)
        return {};
    // Counted only while random faults are on, cooldown draws included.
    ++m_draws;
    if (m_cooldown > 0) {
        --m_cooldown;
        return {};
    }
    if (std::uniform_real_distribution<double>(0, 1)(m_rng) >= m_rate)
        return {};
    const Fault fault = m_mix[std::uniform_int_distribution<std::size_t>(0, m_mix.size() - 1)(m_rng)];
    const bool perFrame = fault == Fault::Silence || fault == Fault::Nak;
    // Silence and nak are armed for 1 to 4 frames; any other fault for one.
    const int count = perFrame ? std::uniform_int_distribution<int>(1, 4)(m_rng) : 1;
    m_armed[indexOf(fault)] += count;
    ++m_drawn;
    m_cooldown = kCooldownAfterFault;
    return std::string(faultName(fault)) + " x" + std::to_string(count);
}

std::string FaultPlan::DamageWrite(std::vector<std::uint8_t> &frame)
{
    // Frames under three bytes stay as they are, and no armed fault is consumed.
    if (frame.size() < 3)
        return {};
    // The first armed fault in this order wins; the others stay armed for later writes.
    if (Take(Fault::CorruptChecksum)) {
        frame.back() ^= 0x5A;
        return "corrupt-checksum";
    }
    if (Take(Fault::BadEscape)) {
        // The frame ends at the bad escape, so that its tail is not read as loose control bytes.
        frame.resize(elementBoundary(frame, 2));
        frame.insert(frame.end(), {ctl::DLE, 0x41});
        return "bad-escape";
    }
    if (Take(Fault::CutFrame)) {
        // Keeps the first half, rounded down: 9 bytes become 4.
        frame.resize(frame.size() / 2);
        return "cut-frame";
    }
    for (auto [fault, byte] : {std::pair{Fault::StrayCan, ctl::CAN}, std::pair{Fault::StrayAck, ctl::ACK}}) {
        if (Take(fault)) {
            frame.insert(frame.begin() + static_cast<std::ptrdiff_t>(elementBoundary(frame, 2)), byte);
            return std::string(faultName(fault));
        }
    }
    return {};
}

std::uint64_t FaultPlan::applied() const
{
    std::lock_guard lock(m_mutex);
    return m_applied;
}

std::uint64_t FaultPlan::draws() const
{
    std::lock_guard lock(m_mutex);
    return m_draws;
}

std::uint64_t FaultPlan::drawn() const
{
    std::lock_guard lock(m_mutex);
    return m_drawn;
}

} // namespace unitsim
