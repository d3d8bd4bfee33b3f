// What the link tells of each message it was given: the outcome the ledger keeps, for messages
// the line cannot carry and for a link that has ended.
#include "link_fixture.h"

#include "transport/outcome_ledger.h"

#include <vector>

using namespace transport;
using namespace linktest;

namespace {

class ALinkOutcome : public LinkFixture
{
protected:
    // Outcome() gives an optional, and a number the ledger does not hold is read here as Pending,
    // so the waits below poll until a real outcome appears.
    [[nodiscard]] MessageOutcome outcome(std::uint64_t number) const
    {
        return m_link->ledger().Outcome(number).value_or(MessageOutcome::Pending);
    }
};

TEST_F(ALinkOutcome, DropsAMessageTooLongToFrameAndTakesTheNextOne)
{
    startUnit();
    startLink();
    // Every byte escaped: 1,007 bytes on the line for 500 of payload.
    const auto tooLong = m_link->Send('l', std::vector<std::uint8_t>(500, 0x10));
    const auto next = m_link->Send('r', {});
    ASSERT_TRUE(tooLong);
    ASSERT_TRUE(next);
    // The dropped message still used up a number, so the next message gets the number after it.
    EXPECT_EQ(next.number, tooLong.number + 1);
    ASSERT_TRUE(waitUntil([&] { return outcome(next.number) == MessageOutcome::Acknowledged; }));
    EXPECT_EQ(outcome(tooLong.number), MessageOutcome::Dropped);
    // The unit saw only the opening frame and 'r', so the over-long message never went onto the
    // line.
    EXPECT_EQ(m_unit->receivedTypes(), "hr") << "the link's opening frame, then 'r'";
}

TEST_F(ALinkOutcome, EndsWhatItHeldWhenItsThreadEndsAndQueuesNothingAfter)
{
    // The port names a device that does not exist, so the link's thread exits without opening a
    // line.
    pointPortAt(1, (m_folder / "no-such-device").string());
    startLink();
    ASSERT_TRUE(waitUntil([&] { return m_link->Exited(); }));
    const auto late = m_link->Send('r', {});
    EXPECT_FALSE(late);
    // The refused send has full unset, so the refusal is not because the queue is full.
    EXPECT_FALSE(late.full);
    EXPECT_EQ(m_link->Backlog(), 0u);
    EXPECT_EQ(m_link->ledger().Last(), 0u) << "a message refused has no number";
}

TEST_F(ALinkOutcome, ForgetsOnlyOutcomesLongEndedAndNeverOnePending)
{
    OutcomeLedger ledger;
    const std::uint64_t pending = ledger.Open();
    // 2 * kKept later messages are settled, yet the older pending one must still be held.
    for (std::size_t i = 0; i < 2 * OutcomeLedger::kKept; ++i)
        ledger.Settle(ledger.Open(), MessageOutcome::Acknowledged);
    EXPECT_EQ(ledger.Outcome(pending), MessageOutcome::Pending);
    EXPECT_EQ(ledger.Outcome(pending + 1), MessageOutcome::Acknowledged);
    ledger.Settle(pending, MessageOutcome::GivenUp);
    ledger.Settle(pending, MessageOutcome::Acknowledged);
    ledger.Settle(ledger.Open(), MessageOutcome::Dropped);
    // Only after it has been settled, and once more has been opened and settled, is the old number
    // forgotten.
    EXPECT_FALSE(ledger.Outcome(pending)) << "forgotten once ended and old";
    EXPECT_EQ(ledger.Outcome(ledger.Last()), MessageOutcome::Dropped);
    // With L = Last(), the kKept numbers from L - kKept + 1 to L are kept and L - kKept is not;
    // number 0 and L + 1 are never answered.
    EXPECT_EQ(ledger.Outcome(ledger.Last() - OutcomeLedger::kKept + 1), MessageOutcome::Acknowledged);
    EXPECT_FALSE(ledger.Outcome(ledger.Last() - OutcomeLedger::kKept));
    EXPECT_FALSE(ledger.Outcome(0));
    EXPECT_FALSE(ledger.Outcome(ledger.Last() + 1));
}

} // namespace
