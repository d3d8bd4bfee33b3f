/*
 * These tests check InboundDispatcher from the handler's side. One test makes the handler throw
 * for some messages, both a std::runtime_error and a plain int. It then checks that every posted
 * message still reaches the handler in posting order. The other test posts from a producer storm
 * and checks that every message arrives in each producer's order. It then checks that, once the
 * queue is empty, the dispatcher waits for the next post.
 */
#include "support/tests/producer_storm.h"
#include "support/tests/wait_until.h"

#include "transport/inbound_dispatcher.h"
#include "transport/queued_message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

using namespace transport;

TEST(AnInboundDispatcher, ContainsAFailedDispatchAndGoesOnWithTheNextMessages)
{
    std::mutex mutex;
    std::vector<std::uint8_t> handled;
    InboundDispatcher dispatcher([&](std::uint8_t type, std::span<const std::uint8_t>) {
        {
            // The type is recorded under the lock before any throw, so the messages that fail are
            // counted too.
            std::lock_guard lock(mutex);
            handled.push_back(type);
        }
        if (type == 'X')
            throw std::runtime_error("bad message");
        if (type == 'Y')
            throw 42;
    });
    const std::uint8_t byte = 0;
    // Each failing message is followed by an ordinary one, so the test shows that dispatching goes
    // on after both kinds of throw.
    for (const std::uint8_t type : {'X', 'A', 'Y', 'B'})
        dispatcher.Post(std::make_unique<QueuedMessage>(type, &byte, 1));
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return handled.size() == 4;
    }));
    // The dispatcher thread may still be running, so the list is read under the same lock.
    std::lock_guard lock(mutex);
    EXPECT_EQ(handled, (std::vector<std::uint8_t>{'X', 'A', 'Y', 'B'}));
}

TEST(AnInboundDispatcher, WakesForEveryPostOfAProducerStormInEachProducersOrderAndSleepsWhenDone)
{
    storm::StormLog log;
    InboundDispatcher dispatcher([&](std::uint8_t, std::span<const std::uint8_t> payload) {
        // Rebuilds the index from bytes 1 and 2, high byte first; for example, index 300 is sent
        // as 1, 44, and 1 * 256 + 44 gives 300 again.
        log.note(payload[0], payload[1] * 256 + payload[2]);
    });
    const auto expected = storm::RunProducerStorm(log, [&](int producer, int index) {
        const std::uint8_t payload[] = {static_cast<std::uint8_t>(producer), static_cast<std::uint8_t>(index >> 8),
                                        static_cast<std::uint8_t>(index & 0xFF)};
        EXPECT_TRUE(dispatcher.Post(std::make_unique<QueuedMessage>('W', payload, 3)));
    });
    EXPECT_TRUE(log.complete(expected));
    // With nothing queued it waits for the next post (an idle wait counts as one suspension)
    // instead of waking every millisecond to look.
    EXPECT_TRUE(waitUntil([&] { return dispatcher.SuspendCount() == 1; }));
}
