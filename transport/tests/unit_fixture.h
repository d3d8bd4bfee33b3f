#pragma once
// A transport object on serial port 1, which a temporary install folder's settings point at a
// simulated unit's pseudo-terminal; the unit keeps tables and answers requests. Both ends are
// patient (linktest::patientLink): these tests are about what travels, and a stalled thread on a
// busy machine must not make either end give a frame up.

#include "recording_notifier.h"
#include "recording_sink.h"

#include "tools/unit-sim/camera_responder.h"
#include "tools/unit-sim/unit_link.h"
#include "tools/unit-sim/unit_tables.h"
#include "transport/orvex_transport.h"

#include "link_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

class AUnitOnTheLine : public linktest::InstallFolderFixture
{
protected:
    void SetUp() override
    {
        InstallFolderFixture::SetUp();
        unit = std::make_unique<unitsim::UnitLink>(linktest::patientUnit());
        tables.setPassThroughHandler([this](const unitsim::Message &m) { return cameras.Handle(m); });
        unit->SetHandler(tables.handler());
        unit->Start();
        pointPortAt(1, unit->slavePath());

        transport = std::make_unique<transport::OrvexTransport>(
            linktest::patientLink(), std::chrono::milliseconds(0));
        std::uint32_t cookie = 0;
        ASSERT_EQ(transport->Advise(sink, &cookie), S_OK);
    }

    void TearDown() override
    {
        transport.reset();
        unit.reset();
        InstallFolderFixture::TearDown();
    }

    // Sets port 1 and waits until the unit has acknowledged the link's opening frame and, when it
    // took that frame, until its answer has come; the sink forgets the answer, so that a test
    // sees what its own messages caused. `framesBefore`: the frames the unit had taken then.
    void connect()
    {
        const std::size_t logged = unit->log().size();
        ASSERT_EQ(transport->setSerialPort(1), S_OK);
        std::optional<bool> taken;
        ASSERT_TRUE(waitUntil([&] {
            const auto log = unit->log();
            for (std::size_t i = logged; i < log.size() && !taken; ++i) {
                if (log[i].type != transport::LinkProtocolThread::kOpeningType)
                    continue;
                if (log[i].kind == unitsim::LogKind::FrameReceived)
                    taken = true;
                else if (log[i].kind == unitsim::LogKind::FrameDuplicate)
                    taken = false;
            }
            return taken.has_value();
        })) << "the opening frame";
        if (*taken) {
            ASSERT_TRUE(waitUntil([&] {
                const auto lines = sink->lines();
                return std::any_of(lines.begin(), lines.end(),
                                   [](const std::string &line) { return line.rfind("HeartBeat(", 0) == 0; });
            })) << "the answer to the opening frame";
        }
        sink->clear();
        framesBefore = unit->stats().framesReceived;
    }
    [[nodiscard]] bool unitReceived(std::uint64_t frames) const;
    // Subscribes the sink to a transport a test made.
    void advise()
    {
        std::uint32_t cookie = 0;
        ASSERT_EQ(transport->Advise(sink, &cookie), S_OK);
    }

    // Sends one Default message built by `build`.
    template <typename Build>
    void sendDefault(Build build)
    {
        std::shared_ptr<transport::IDefault> msg;
        ASSERT_EQ(transport->getDefault(&msg), S_OK);
        build(*msg);
        ASSERT_EQ(transport->setDefault(msg), S_OK);
    }

    RecordingNotifier notices;
    unitsim::UnitTables tables;
    unitsim::CameraResponder cameras;
    std::unique_ptr<unitsim::UnitLink> unit;
    std::unique_ptr<transport::OrvexTransport> transport;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::uint64_t framesBefore = 0;
};
