// Reliability soak: 10,000 messages each way through the simulated unit while it puts a mix of
// faults on about 5% of the frames.
//
// Unit to PC, every message arrives exactly once and in order. PC to unit, every message arrives
// at most once and in order, and every message that does not arrive is reported as given up. A
// report does not prove a loss: when the unit's acknowledgement of a fourth write comes after
// the link's last wait (a NAK and a CAN inside the unit's frame can use up the writes early), the
// unit has the message and the link has said it gave up; the protocol's acknowledgements carry no
// sequence to tell the two apart. So the losses are bounded by the reports, not equal to them.
//
// The timings are a tenth of the line's, which the protocol's decisions do not depend on, so the
// soak takes about a minute on an idle machine and two or three on a busy one.

#include "link_fixture.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

using namespace linktest;
using unitsim::Fault;

namespace {

constexpr int kMessages = 10000;
constexpr std::uint8_t kFromPc = 'S';
constexpr std::uint8_t kFromUnit = 'B';

std::vector<std::uint8_t> numbered(int index)
{
    // The number, then control bytes so that every frame carries escapes.
    return {static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index & 0xFF), 0x10, 0x02, 0x03, 0x06};
}

int numberOf(const std::vector<std::uint8_t> &payload)
{
    return payload.size() < 2 ? -1 : (payload[0] << 8) | payload[1];
}

// True when the numbers rise strictly: in order, none twice.
bool strictlyRising(const std::vector<int> &numbers)
{
    return std::adjacent_find(numbers.begin(), numbers.end(), [](int a, int b) { return a >= b; }) == numbers.end();
}

std::vector<int> numbersOfType(const auto &messages, std::uint8_t type)
{
    std::vector<int> numbers;
    for (const auto &m : messages) {
        if (m.type == type)
            numbers.push_back(numberOf(m.payload));
    }
    return numbers;
}

// The numbers below `count` that `numbers` lacks.
std::vector<int> missing(const std::vector<int> &numbers, int count)
{
    std::vector<bool> seen(static_cast<std::size_t>(count));
    for (int n : numbers) {
        if (n >= 0 && n < count)
            seen[static_cast<std::size_t>(n)] = true;
    }
    std::vector<int> absent;
    for (int n = 0; n < count; ++n) {
        if (!seen[static_cast<std::size_t>(n)])
            absent.push_back(n);
    }
    return absent;
}

class ALinkSoak : public LinkFixture
{
protected:
    // The unit's log around the first write of its message `number` (its number-th frame of
    // type `type`), to tell what became of a message the PC never delivered.
    void printUnitLogAround(int number, std::uint8_t type)
    {
        const auto log = m_unit->log();
        int seen = -1;
        for (std::size_t i = 0; i < log.size(); ++i) {
            if (log[i].kind == unitsim::LogKind::FrameSent && log[i].type == type && ++seen == number) {
                printUnitLogAt(log, i);
                return;
            }
        }
    }
    // The unit's log around its first entry of `kind`.
    void printUnitLogAroundFirst(unitsim::LogKind kind)
    {
        const auto log = m_unit->log();
        const auto found = std::find_if(log.begin(), log.end(), [kind](const auto &e) { return e.kind == kind; });
        if (found != log.end())
            printUnitLogAt(log, static_cast<std::size_t>(found - log.begin()));
    }
    static void printUnitLogAt(const std::vector<unitsim::LogEntry> &log, std::size_t i)
    {
        const auto origin = log[i].at;
        for (std::size_t k = i > 15 ? i - 15 : 0; k < std::min(log.size(), i + 25); ++k) {
            const auto ms = std::chrono::duration<double, std::milli>(log[k].at - origin).count();
            std::printf("  %+8.2f ms %-10s seq %2u type 0x%02X len %zu %s\n", ms, unitsim::logKindName(log[k].kind),
                        log[k].sequence, log[k].type, log[k].length, log[k].note.c_str());
        }
    }
};

} // namespace

TEST_F(ALinkSoak, DeliversEveryMessageOnceAndInOrderOrReportsItGivenUp)
{
    unitsim::UnitTiming unitTiming;
    unitTiming.retransmitAfter = 50ms;
    unitTiming.frameSilence = 10ms;
    unitTiming.sendInterval = 4ms; // leaves the PC silent reads in which to send
    unitTiming.quietAfterAck = 3ms;
    // After a stall of the PC's thread, its answers to the unit's copies come one by one; the next
    // frame waits for all of them, so that none passes for its acknowledgement.
    unitTiming.owedAnswerWait = scaled(20s);
    // How long the unit keeps trying is the unit's affair; here it outlasts any stall of a busy
    // test machine (400 writes 50 ms apart: 20 s), so that every loss left to see is the PC's.
    unitTiming.maxWrites = 400;
    std::atomic<int> atUnitCount{0};
    m_unit = std::make_unique<unitsim::UnitLink>(unitTiming);
    m_unit->SetHandler([&](const unitsim::Message &m) {
        // The link's opening frame is its own, not one of the soak's messages.
        if (m.type == transport::LinkProtocolThread::kOpeningType)
            return std::vector<unitsim::Message>{};
        std::lock_guard lock(m_unitMutex);
        m_unitReceived.push_back(m);
        ++atUnitCount;
        return std::vector<unitsim::Message>{};
    });
    m_unit->Start();
    pointPortAt(1, m_unit->slavePath());
    // A stray ACK is left out of the mix: the protocol's acknowledgements carry no sequence, so a
    // stray ACK acknowledges whatever frame the PC has in flight; the directed tests cover it.
    std::vector<Fault> mix;
    for (Fault fault : unitsim::kAllFaults) {
        if (fault != Fault::StrayAck)
            mix.push_back(fault);
    }
    // 6.25% when eligible, with four quiet frames after each fault, puts faults on 5% of frames.
    // ORVEX_SOAK_SEED replays another mix.
    const char *seed = std::getenv("ORVEX_SOAK_SEED");
    m_unit->SetRandomFaults(0.0625, seed ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)) : 20261208u, mix);
    // Not past the opening frame: the faults may make the link give it up.
    m_link = std::make_unique<transport::TransportLink>(1, m_sink, transport::LinkTiming{2ms, 20ms});

    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < kMessages; ++i) {
        send(kFromPc, numbered(i));
        m_unit->Send({kFromUnit, numbered(i)});
    }
    // Everything has been said once the unit has nothing left to send or retry and every message
    // of the PC has arrived or been reported; a light test, so that polling does not slow the line.
    // The line's pace is the machine's (every wait for silence stretches on a busy one), so the
    // soak gives up only when nothing has moved for a long while: a stall, not slowness, fails it.
    const auto progress = [&] {
        return static_cast<std::uint64_t>(atUnitCount.load()) + m_sink.count() + m_unit->stats().framesAcked;
    };
    // A write of the unit that the PC never answers holds the unit's next frame for its whole
    // owedAnswerWait, then the unit says so and goes on: the soak stops at that word, and waits
    // longer than that for anything else to move, so that such a fault shows as what it is.
    const auto stallLimit = unitTiming.owedAnswerWait + scaled(10s);
    bool finished = false;
    bool unanswered = false;
    auto lastProgress = progress();
    for (auto lastMove = std::chrono::steady_clock::now(); !finished && !unanswered;) {
        std::this_thread::sleep_for(50ms);
        finished = m_unit->idle() && m_link->IsEmpty()
                   && atUnitCount.load() + static_cast<int>(m_sink.errorCount()) >= kMessages;
        unanswered = m_unit->stats().answersMissed > 0;
        const auto now = std::chrono::steady_clock::now();
        if (const auto moved = progress(); moved != lastProgress) {
            lastProgress = moved;
            lastMove = now;
        } else if (now - lastMove > stallLimit) {
            break;
        }
    }
    waitUntil([&] { return m_unit->idle() && m_link->IsEmpty(); }, 1s); // a last retry in flight
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const std::vector<int> atUnit = numbersOfType(unitReceived(), kFromPc);
    const std::vector<int> atPc = numbersOfType(m_sink.frames(), kFromUnit);
    const auto errors = m_sink.errors();
    const auto stats = m_unit->stats();
    std::printf("soak: %.1f s; PC->unit delivered %zu, reported given up %zu; unit->PC delivered %zu; "
                "faults on %llu of %llu frames (%.1f%%), %llu applied; unit rewrites %llu, gave up %llu; "
                "duplicates at unit %llu\n",
                seconds, atUnit.size(), errors.size(), atPc.size(), static_cast<unsigned long long>(stats.randomFaultsArmed),
                static_cast<unsigned long long>(stats.randomDraws),
                100.0 * static_cast<double>(stats.randomFaultsArmed) / static_cast<double>(std::max<std::uint64_t>(stats.randomDraws, 1)),
                static_cast<unsigned long long>(stats.faultsInjected), static_cast<unsigned long long>(stats.rewrites),
                static_cast<unsigned long long>(stats.framesGivenUp),
                static_cast<unsigned long long>(stats.duplicatesReceived));

    if (unanswered) {
        ADD_FAILURE() << "the PC left " << stats.answersMissed << " writes of the unit's frames unanswered for "
                      << unitTiming.owedAnswerWait.count() << " ms";
        printUnitLogAroundFirst(unitsim::LogKind::AnswersMissed);
        return;
    }
    ASSERT_TRUE(finished) << "the line stalled: nothing moved for " << stallLimit.count() << " ms";
    EXPECT_EQ(atUnitCount.load(), static_cast<int>(atUnit.size())) << "only the soak's messages reach the unit";

    // Unit to PC: all of them, once each, in order.
    for (int lost : missing(atPc, kMessages)) {
        ADD_FAILURE() << "unit message " << lost << " never reached the PC";
        printUnitLogAround(lost, kFromUnit);
    }
    EXPECT_EQ(static_cast<int>(atPc.size()), kMessages);
    EXPECT_TRUE(strictlyRising(atPc));
    EXPECT_EQ(stats.framesGivenUp, 0u);

    // PC to unit: once each, in order, and no more missing than reported.
    EXPECT_TRUE(strictlyRising(atUnit));
    EXPECT_GE(atUnit.size() + errors.size(), static_cast<std::size_t>(kMessages));
    EXPECT_LE(errors.size(), static_cast<std::size_t>(kMessages / 20)) << "give-ups only follow faults";
    for (const auto &error : errors)
        EXPECT_EQ(error.errorText, transport::LinkProtocolThread::kNoAcknowledgementText);

    // The mix was what it claims to be.
    const double faultShare = static_cast<double>(stats.randomFaultsArmed) / static_cast<double>(stats.randomDraws);
    EXPECT_GT(faultShare, 0.04);
    EXPECT_LT(faultShare, 0.06);
}
