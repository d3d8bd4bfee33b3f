#include "support/queued_worker_thread.h"

#include "wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using support::QueuedWorkerThread;
using support::QueueItem;
using support::WorkerThread;

namespace {

// What happened, in order: "handled N", "deleted N".
class Journal
{
public:
    void add(std::string event)
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }
    std::vector<std::string> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    int count(const std::string &prefix) const
    {
        int n = 0;
        for (const auto &e : events())
            n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
};

struct Item : QueueItem
{
    Item(Journal *journal, int id, int producer = 0) : journal(journal), id(id), producer(producer) {}
    ~Item() override
    {
        if (journal)
            journal->add("deleted " + std::to_string(id));
    }
    Journal *journal;
    int id;
    int producer;
};

// A gate HandleItem can be held at.
class Gate
{
public:
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_cv.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = true;
};

class Recorder : public QueuedWorkerThread
{
public:
    Recorder(bool resumeOnPost, bool suspendWhenIdle, Journal *journal = nullptr,
             Gate *gate = nullptr)
        : QueuedWorkerThread(resumeOnPost, suspendWhenIdle), m_journal(journal),
          m_gate(gate ? gate : &m_ownGate)
    {
        Start();
    }
    ~Recorder() override { Stop(); }

    std::atomic<int> handled{0};
    std::atomic<int> inHandler{0};
    std::atomic<int> throwAt{-1};
    std::atomic<bool> orderKept{true};
    std::vector<int> lastByProducer = std::vector<int>(16, -1); // worker thread only

protected:
    void HandleItem(QueueItem &queued) override
    {
        auto &item = static_cast<Item &>(queued);
        ++inHandler;
        m_gate->pass();
        if (item.id == throwAt)
            throw std::runtime_error("cannot handle");
        if (m_journal)
            m_journal->add("handled " + std::to_string(item.id));
        auto &last = lastByProducer[static_cast<std::size_t>(item.producer)];
        if (item.id <= last)
            orderKept = false;
        last = item.id;
        ++handled;
    }

private:
    Journal *m_journal;
    Gate m_ownGate;
    Gate *m_gate;
};

bool post(QueuedWorkerThread &worker, Journal *journal, int id, int producer = 0)
{
    return worker.Post(std::make_unique<Item>(journal, id, producer));
}

} // namespace

TEST(AWakingWorker, HandlesAnItemPostedAroundItsIdleMomentWithoutAnotherPost)
{
    Recorder worker(true, true);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> spin(0, 2000);
    std::atomic<int> spun{0};
    for (int i = 0; i < 3000; ++i) {
        // Post at varying moments after the previous item, so that some posts meet the worker
        // between its emptiness test and its wait.
        for (int s = spin(random); s > 0; --s)
            spun.fetch_add(1, std::memory_order_relaxed);
        ASSERT_TRUE(post(worker, nullptr, i));
        // A lost wake-up leaves the item waiting for good; the bound only ends the test then.
        ASSERT_TRUE(waitUntil([&] { return worker.handled.load() == i + 1; }))
            << "item " << i << " waits for a later post";
    }
}

TEST(AWakingWorker, CountsItsIdleStateAsASuspension)
{
    Recorder worker(true, true);
    EXPECT_TRUE(waitUntil([&] { return worker.SuspendCount() == 1; }));
    post(worker, nullptr, 1);
    EXPECT_TRUE(waitUntil([&] { return worker.handled.load() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return worker.SuspendCount() == 1; }));
}

TEST(AWakingWorker, HonoursASuspendWhileItemsKeepArriving)
{
    Gate gate;
    gate.close();
    Recorder worker(true, true, nullptr, &gate);
    post(worker, nullptr, 1);
    ASSERT_TRUE(waitUntil([&] { return worker.inHandler.load() == 1; }));
    worker.Suspend();
    for (int i = 2; i <= 4; ++i)
        post(worker, nullptr, i);
    gate.open();
    // From the end of the first item on, a worker that ignored the suspend would take the next;
    // a stall past the 100 ms can only hide that, never fail a worker that holds.
    ASSERT_TRUE(waitUntil([&] { return worker.handled.load() >= 1; }));
    EXPECT_FALSE(waitUntil([&] { return worker.handled.load() > 1; }, 100ms));
    worker.Resume();
    EXPECT_TRUE(waitUntil([&] { return worker.handled.load() == 4; }));
}

TEST(APollingWorker, HandlesItemsWithoutBeingWoken)
{
    Recorder worker(false, false);
    for (int i = 0; i < 100; ++i)
        post(worker, nullptr, i);
    EXPECT_TRUE(waitUntil([&] { return worker.handled.load() == 100; }));
    EXPECT_TRUE(worker.orderKept);
}

class AnyWorker : public ::testing::TestWithParam<bool>
{
};

TEST_P(AnyWorker, KeepsEachProducersOrderWhenManyPostAtOnce)
{
    const bool waking = GetParam();
    Recorder worker(waking, waking);
    constexpr int kProducers = 8;
    constexpr int kItems = 2000;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kItems; ++i)
                post(worker, nullptr, i, p);
        });
    }
    for (auto &t : producers)
        t.join();
    EXPECT_TRUE(waitUntil([&] { return worker.handled.load() == kProducers * kItems; }));
    EXPECT_TRUE(worker.orderKept);
}

INSTANTIATE_TEST_SUITE_P(WakingAndPolling, AnyWorker, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Waking" : "Polling"; });

TEST(AQueuedWorker, RefusesANullItem)
{
    Recorder worker(true, true);
    EXPECT_FALSE(worker.Post(std::unique_ptr<QueueItem>()));
}

TEST(AQueuedWorker, DestroyedWhileIdleDeletesNothingUnhandled)
{
    Journal journal;
    {
        Recorder worker(true, true, &journal);
        post(worker, &journal, 1);
        ASSERT_TRUE(waitUntil([&] { return worker.handled.load() == 1; }));
        ASSERT_TRUE(waitUntil([&] { return worker.SuspendCount() == 1; }));
    }
    EXPECT_EQ(journal.events(), (std::vector<std::string>{"handled 1", "deleted 1"}));
}

TEST(AQueuedWorker, DestroyedWhileSuspendedDeletesItsItemsUnhandled)
{
    Journal journal;
    {
        // Idle, and posts do not wake it: only a stop does.
        Recorder worker(false, true, &journal);
        ASSERT_TRUE(waitUntil([&] { return worker.SuspendCount() == 1; }));
        for (int i = 1; i <= 3; ++i)
            post(worker, &journal, i);
    }
    EXPECT_EQ(journal.count("handled"), 0);
    EXPECT_EQ(journal.count("deleted"), 3);
}

TEST(AQueuedWorker, DestroyedWhileBusyEndsItsThreadBeforeDeletingTheQueue)
{
    Journal journal;
    Gate gate;
    gate.close();
    auto worker = std::make_unique<Recorder>(true, true, &journal, &gate);
    Recorder *raw = worker.get();
    post(*worker, &journal, 1);
    ASSERT_TRUE(waitUntil([&] { return raw->inHandler.load() == 1; }));
    for (int i = 2; i <= 4; ++i)
        post(*worker, &journal, i);
    auto destroyed = std::async(std::launch::async, [&] { worker.reset(); });
    // Until the destructor has asked for the stop, opening the gate would let the worker go on
    // to the queued items, as it should. Not asserted: the gate must open whatever happens, or
    // the pending destruction would hold the test for ever.
    EXPECT_TRUE(waitUntil([&] { return raw->StopRequested(); }));
    // The destructor waits for the item in hand and deletes nothing meanwhile (a window: a stall
    // can only hide a destructor that did not wait, never fail one that does).
    EXPECT_EQ(destroyed.wait_for(50ms), std::future_status::timeout);
    EXPECT_EQ(journal.count("deleted"), 0);
    gate.open();
    destroyed.get();
    const auto events = journal.events();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0], "handled 1");
    EXPECT_EQ(events[1], "deleted 1");
    EXPECT_EQ(journal.count("handled"), 1);
    EXPECT_EQ(journal.count("deleted"), 4);
}

TEST(AQueuedWorker, EndsItsLoopOnAnExceptionWithoutLeakingTheItem)
{
    Journal journal;
    Gate gate;
    {
        Recorder worker(true, true, &journal, &gate);
        worker.throwAt = 2;
        gate.close();
        for (int i = 1; i <= 3; ++i)
            post(worker, &journal, i);
        gate.open();
        ASSERT_TRUE(waitUntil([&] { return worker.Exited(); }));
        EXPECT_EQ(worker.WaitForExit(0), 0u);
        EXPECT_EQ(journal.events(),
                  (std::vector<std::string>{"handled 1", "deleted 1", "deleted 2"}));
        // Still accepts items; the destructor deletes them without waiting for the thread.
        EXPECT_TRUE(post(worker, &journal, 4));
    }
    EXPECT_EQ(journal.count("handled"), 1);
    EXPECT_EQ(journal.count("deleted"), 4);
}

TEST(AQueuedWorker, AcceptsPostsFromItsOwnHandler)
{
    class Chain : public QueuedWorkerThread
    {
    public:
        Chain() : QueuedWorkerThread(true, true) { Start(); }
        ~Chain() override { Stop(); }
        std::atomic<int> handled{0};

    protected:
        void HandleItem(QueueItem &) override
        {
            if (++handled < 10)
                Post(std::make_unique<Item>(nullptr, handled));
        }
    };
    Chain worker;
    worker.Post(std::make_unique<Item>(nullptr, 0));
    EXPECT_TRUE(waitUntil([&] { return worker.handled.load() == 10; }));
}

namespace {

// A queue nobody consumes: its thread never starts, so a test takes the items itself.
class Shelf final : public QueuedWorkerThread
{
public:
    Shelf() : QueuedWorkerThread(false, false) {}
    ~Shelf() override { Stop(); }

protected:
    void HandleItem(QueueItem &) override {}
};

int idOf(const std::unique_ptr<QueueItem> &item)
{
    return item ? static_cast<const Item &>(*item).id : 0;
}

} // namespace

// What a worker of its own Run may ask of its queue: an item admitted (numbered, say) in one step
// with its post, and a close that refuses every later post and hands back what is left.
TEST(AQueuedWorker, AdmitsWithThePostAndClosesItsQueue)
{
    Shelf shelf;
    int admitted = 0;
    const auto post = [&](int id) {
        std::unique_ptr<QueueItem> item = std::make_unique<Item>(nullptr, id);
        const bool posted = shelf.PostAdmitting(item, [&](QueueItem &) { ++admitted; });
        EXPECT_EQ(posted, item == nullptr) << "handed back when refused";
        return posted;
    };
    EXPECT_TRUE(post(2));
    ASSERT_TRUE(shelf.Post(std::make_unique<Item>(nullptr, 1)));
    EXPECT_TRUE(post(4));
    EXPECT_EQ(admitted, 2);
    EXPECT_EQ(idOf(shelf.Pop()), 2);

    const auto left = shelf.CloseQueue();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(idOf(left[0]), 1);
    EXPECT_EQ(idOf(left[1]), 4);
    EXPECT_FALSE(shelf.Post(std::make_unique<Item>(nullptr, 5)));
    EXPECT_FALSE(post(6));
    EXPECT_EQ(admitted, 2) << "a refused item is never admitted";
    EXPECT_EQ(shelf.Pop(), nullptr);
}
