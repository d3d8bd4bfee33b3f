// The hub's trace lines, as an engineer reads them in the service's trace file.

#include "fakes.h"
#include "services/orvex_comms.h"

#include "platform/install_folder.h"
#include "platform/profile_file.h"
#include "support/trace_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

std::string readAll(const std::filesystem::path &file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AHubTrace, WritesTheHeartbeatAndCommandLines)
{
    constexpr const char *kGivenUp = "No acknowledgement from unit after 4 attempts";
    const auto folder = std::filesystem::temp_directory_path() / ("orvex-hub-trace-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ProfileFile(JoinPath(folder.string(), kSettingsFileName)).writeInt("HubTrace", "TraceLevel", 3);
    support::OpenTrace(folder.c_str(), folder.c_str(), "HubTrace");
    {
        ServiceLoop loop;
        auto transport = std::make_shared<fakes::RecordingLink>();
        transport->adviseResult = CONNECT_E_CANNOTCONNECT;
        services::OrvexComms hub(loop, transport);
        hub.AttachConfigData(nullptr);
        hub.AdviseTransportEvents();
        hub.SetSerialPort(2);
        hub.HeartbeatTimerProc(1000);
        hub.HeartbeatTimerProc(2000); // probe
        hub.HeartbeatTimerProc(4001); // offline
        hub.HeartbeatTimerProc(6000); // probe
        hub.OnTransportHeartBeat("V1");
        hub.ClearOrvexMemory();
        ++transport->activity;         // the unit acknowledges the clear
        hub.HeartbeatTimerProc(7000);  // and is seen to: held 30 s from here
        hub.HeartbeatTimerProc(37000); // held
        hub.HeartbeatTimerProc(37001); // online
        // A silent unit makes the link give up message after message: one error line for the
        // run, then another once the unit was heard from in between.
        for (int report = 0; report < 3; ++report)
            hub.OnTransportError(kGivenUp);
        ++transport->activity;
        hub.OnTransportError(kGivenUp);
    }
    support::FlushTrace();
    support::CloseTrace();
    const std::string text = readAll(folder / "HubTrace_0.txt") + readAll(folder / "HubTrace_1.txt");
    for (const char *line : {"Error Registering for events with Transport component: ",
                             "Setting Serial Port to 2, and starting Heartbeat Timer", "Fired OrvexOffline",
                             "Setting delay time to 32000", "Fired OrvexOnline"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    const std::string errorLine = std::string("[ERROR]   Comms Error on Port 2: ") + kGivenUp;
    std::size_t errors = 0;
    for (std::size_t at = text.find(errorLine); at != std::string::npos; at = text.find(errorLine, at + 1))
        ++errors;
    EXPECT_EQ(errors, 2u) << text;
    EXPECT_NE(text.find(std::string("[DEBUG]   Comms Error on Port 2: ") + kGivenUp
                        + " (again, 3 times since the unit was last heard from)"),
              std::string::npos)
        << text;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace
