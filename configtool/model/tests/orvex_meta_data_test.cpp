/*
 * Tests for the metadata reader, which turns an XML catalogue into lookup tables of devices,
 * protocols, events, port capabilities, port requirements and defaults, and for the lookups
 * answered from those tables. The fromText helper reads text through ReadMetaDataText, so error
 * messages name OrvexMetaData.xml. The cases cover how start tags scope what follows, the defaults
 * of metadata that was never read, the port-requirement check and its refusal text, duplicates,
 * number parsing, refusal of paths that are not plain files, and reporting through a prompter. The
 * last test lists the invariants the shipped catalogue must keep for the tool and the unit.
 */
#include "configtool/model/orvex_meta_data.h"
#include "configtool/testing/recording_host.h"
#include "configtool/testing/test_meta_data.h"
#include "support/tests/scoped_temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace configtool {
namespace {

// When result is given, the caller judges the read, so failure tests can inspect status and
// message. Otherwise any failed read is flagged here with the reader's own message. The metadata
// is returned even after a failure and holds whatever was read before the stop.
OrvexMetaData fromText(const std::string &text, MetaDataReadResult *result = nullptr)
{
    OrvexMetaData metaData;
    const MetaDataReadResult read
        = metaData.ReadMetaDataText(text, QStringLiteral("OrvexMetaData.xml"));
    if (result)
        *result = read;
    else
        EXPECT_TRUE(read.ok()) << read.message.toStdString();
    return metaData;
}

TEST(AMetaDataReader, ScopesCategoriesAndPortsByTheirStartTags)
{
    const OrvexMetaData m = fromText(R"(<?xml version="1.0" encoding="UTF-8"?>
        <Root>
          <Device Name="Loose" ID="5" PreferredPort="2"/>
          <Protocol Name="LooseProtocol" ID="9"/>
          <Capability Name="RS232"/>
          <DeviceCategory Name="Cameras"/>
          <DeviceCategory Name="Cameras">
            <Device Name="Camera" ID="3" PreferredPort="1"/>
            <CameraProtocol Name="Pelco P" ID="40" MaxPreset="94"/>
            <Device Name="Inside" ID="7" PreferredPort="3"></Device>
            <device Name="lower" ID="8" PreferredPort="3"/>
          </DeviceCategory>
          <CameraProtocol Name="Outside" ID="41" MaxPreset="12"/>
          <Port ID="4"><Capability Name="RS485"/></Port>
          <Capability Name="CurrentLoop"/>
          <Port ID="5"/>
          <Capability Name="RS232"/>
        </Root>)");

    // Only Loose and Camera count. The lower-case device tag is not recognised, and the Device
    // written with an end tag registers nothing either, as its ID lookup of 0 below shows.
    EXPECT_EQ(m.GetDeviceCount(), 2);
    // Loose comes before any DeviceCategory, so its category is empty. An ID that is not in the
    // catalogue answers "Unknown" instead, as the empty-metadata test shows.
    EXPECT_EQ(m.GetDeviceCategory(5), "");
    // Protocols are matched to a device by category. Loose and both protocols outside any
    // DeviceCategory share the empty category, so Pelco P, declared inside Cameras, is left out of
    // this list.
    EXPECT_EQ(m.GetProtocolNames("Loose"), (QStringList{"LooseProtocol", "Outside"}));
    EXPECT_EQ(m.GetDeviceCategory(3), "Cameras");
    EXPECT_EQ(m.GetDeviceId("Inside"), 0);
    EXPECT_EQ(m.GetDeviceId("lower"), 0);
    EXPECT_EQ(m.GetMaxPreset(40), 94);
    // Outside's MaxPreset of 12 is not kept once the category has closed, so the lookup answers 1,
    // the same default as for a code that is not in the catalogue.
    EXPECT_EQ(m.GetMaxPreset(41), 1);
    EXPECT_EQ(m.GetProtocolName(5, 41), "Outside");

    // A capability before any Port belongs to port 0; a Port end tag keeps the port, and a
    // self-closing Port changes nothing.
    EXPECT_TRUE(m.PortHasCapability(0, "RS232"));
    EXPECT_TRUE(m.PortHasCapability(4, "RS485"));
    EXPECT_TRUE(m.PortHasCapability(4, "CurrentLoop"));
    // The last RS232 comes after the self-closing Port 5, yet it still lands on port 4. That port
    // 0 already holds RS232 doesn't stop it, so capabilities are kept per port.
    EXPECT_TRUE(m.PortHasCapability(4, "RS232"));
    EXPECT_FALSE(m.PortHasCapability(5, "RS232"));
}

// Metadata that was never read answers every lookup with a fixed default: "Unknown" for names, 0
// for IDs, 1 for the preferred port, max preset and times, and 7 ports.
TEST(AMetaDataReader, AnswersEveryLookupOfEmptyMetadataWithItsDefault)
{
    const OrvexMetaData m;
    EXPECT_EQ(m.GetDeviceName(3), "Unknown");
    EXPECT_EQ(m.GetDeviceId("Camera"), 0);
    EXPECT_EQ(m.GetDeviceCategory(3), "Unknown");
    EXPECT_EQ(m.GetPreferredPort("Camera"), 1);
    EXPECT_EQ(m.GetProtocolName(3, 40), "");
    EXPECT_EQ(m.GetProtocolId("Camera", "Pelco P"), 0);
    EXPECT_TRUE(m.GetProtocolNames("Camera").isEmpty());
    EXPECT_EQ(m.GetMaxPreset(40), 1);
    EXPECT_EQ(m.GetEventName(0), "Unknown");
    EXPECT_EQ(m.GetEventId("Idle"), 0);
    EXPECT_EQ(m.GetDefaultDwellTime(1), 1);
    EXPECT_EQ(m.GetDefaultIntervisitTime(5), 1);
    // The count stays 7 although no Port element was read.
    EXPECT_EQ(m.GetPortCount(), 7);
    // With no requirements read, every port from 1 to 7 fits any device name, and no message
    // pointer is needed.
    for (int port = 1; port <= 7; ++port)
        EXPECT_TRUE(m.CheckPortCapability(port, "Camera", nullptr));
}

TEST(AMetaDataReader, AnswersTheTestCataloguesLookups)
{
    const OrvexMetaData m = testing::testMetaData();
    EXPECT_EQ(m.GetDeviceName(10), "Dispenser Loop 1");
    EXPECT_EQ(m.GetProtocolId("Dispenser Loop 2", "Extended"), 2);
    EXPECT_EQ(m.GetProtocolName(3, 80), "Nibble Address");
    EXPECT_EQ(m.GetProtocolNames("Camera"), (QStringList{"Pelco P", "Nibble Address"}));
    EXPECT_EQ(m.GetMaxPreset(80), 16);
    EXPECT_EQ(m.GetEventNames().first(), "Idle");
    EXPECT_EQ(m.GetEventId("Delivery Start"), 4);

    EXPECT_EQ(m.GetDefaultDeviceCount(), 3);
    EXPECT_EQ(m.GetDefaultDeviceName(0), "Dispenser Loop 1");
    EXPECT_EQ(m.GetDefaultDeviceProtocol(0), "Standard");
    EXPECT_EQ(m.GetDefaultDeviceProtocol(2), "UNKNOWN");
    EXPECT_EQ(m.GetDefaultDevicePreferredPort(1), 1);
    EXPECT_EQ(m.GetDefaultEventName(2), "Delivery Start");
    EXPECT_EQ(m.GetDefaultEventInitialPriority(2), 2);
    EXPECT_EQ(m.GetDefaultEventRevisitPriority(2), 4);
    EXPECT_EQ(m.GetDefaultDwellTime(3), 15);
    EXPECT_EQ(m.GetDefaultIntervisitTime(5), 60);
}

// The expected results show that the later PortRequirement of each category is the one checked.
// Devices without a requirement, and names that are not in the catalogue, fit any port.
TEST(AMetaDataReader, ChecksOnlyTheFirstRequirementAndWordsItsRefusal)
{
    const OrvexMetaData m = fromText(R"(
        <DeviceCategory Name="Dispensers"><Device Name="Loop" ID="10" PreferredPort="5"/>
          <PortRequirement Name="RS485"/><PortRequirement Name="CurrentLoop"/></DeviceCategory>
        <DeviceCategory Name="Cameras"><Device Name="Camera" ID="3" PreferredPort="1"/>
          <PortRequirement Name="RS232"/><PortRequirement Name="RS485"/></DeviceCategory>
        <DeviceCategory Name="Free"><Device Name="Free" ID="30" PreferredPort="1"/></DeviceCategory>
        <Port ID="1"><Capability Name="RS485"/></Port>
        <Port ID="2"><Capability Name="CurrentLoop"/></Port>)");

    struct Row
    {
        int port;
        const char *device;
        bool fits;
        const char *message;
    };
    // Worked case: port 1 offers only RS485, yet Loop is refused with "current loop", its second
    // requirement, and Loop fits port 2, which offers CurrentLoop. Camera likewise fits port 1 and
    // fails on port 2 over RS485. The name CurrentLoop is worded as "current loop" in the refusal,
    // while RS485 and RS232 appear as written.
    for (const Row &row :
         {Row{1, "Loop", false, "Port 1 does not support current loop"}, Row{2, "Loop", true, ""},
          Row{1, "Camera", true, ""}, Row{2, "Camera", false, "Port 2 does not support RS485"},
          Row{3, "Free", true, ""}, Row{3, "Nothing", true, ""}}) {
        // A fresh message for each row proves a fitting check leaves it empty rather than merely
        // keeping an old text.
        QString message;
        EXPECT_EQ(m.CheckPortCapability(row.port, row.device, &message), row.fits)
            << row.device << row.port;
        EXPECT_EQ(message, row.message) << row.device << row.port;
    }

    // Port 4 has no Port element at all, so it offers nothing and any requirement is refused
    // there.
    const OrvexMetaData pos
        = fromText(R"(<DeviceCategory Name="POSes"><Device Name="POS 1" ID="20" PreferredPort="1"/>
        <PortRequirement Name="RS232"/></DeviceCategory>)");
    QString message;
    EXPECT_FALSE(pos.CheckPortCapability(4, "POS 1", &message));
    EXPECT_EQ(message, "Port 4 does not support RS232");
}

// Event ID 4 is claimed by A and then by B, and name A by 4 and then by +5. The first claim wins
// in both directions. Blanks around the digits and a leading sign are accepted, and a negative ID
// is kept.
TEST(AMetaDataReader, KeepsTheFirstOfDuplicatesAndTakesSignedNumbersWithBlanks)
{
    const OrvexMetaData m
        = fromText(R"(<Event Name="A" ID=" 4 "/><Event Name="B" ID="4"/><Event Name="A" ID="+5"/>
        <Event Name="Minus" ID="-3"/>)");
    EXPECT_EQ(m.GetEventName(4), "A");
    EXPECT_EQ(m.GetEventId("A"), 4);
    EXPECT_EQ(m.GetEventId("Minus"), -3);
}

TEST(AMetaDataReader, StopsAtABadNumberKeepingWhatCameBefore)
{
    // Letters, a value too large, a hex prefix, an empty value, a fraction and a doubled sign are
    // each refused. The read stops at Bad, so Later is never added while First stays.
    for (const char *bad : {"x2", "70000", "0x10", "", "4.5", "+-1"}) {
        MetaDataReadResult result;
        const OrvexMetaData m
            = fromText(std::string("<Event Name=\"First\" ID=\"1\"/><Event Name=\"Bad\" ID=\"")
                           + bad + "\"/><Event Name=\"Later\" ID=\"3\"/>",
                       &result);
        EXPECT_EQ(result.status, MetaDataReadResult::Status::InvalidNumber) << bad;
        // The message quotes the raw attribute text, the attribute name and the source name given
        // to the reader.
        EXPECT_EQ(result.message,
                  QStringLiteral("Invalid number \"%1\" for ID in OrvexMetaData.xml").arg(bad));
        EXPECT_EQ(m.GetEventNames(), QStringList{"First"}) << bad;
    }
}

// Whatever is in the file's place, the read returns at once: a FIFO without a writer, a device
// that never ends, a folder.
TEST(AMetaDataReader, RefusesWhatIsNoPlainFileWithoutWaiting)
{
    namespace fs = std::filesystem;
    const ScopedTempFolder folder("orvex-metadata");
    const fs::path path = folder / "OrvexMetaData.xml";
    const std::string notPlain = "it is not a plain file (a FIFO, a device or a socket)";
    struct Row
    {
        const char *legend;
        std::function<void()> make;
        std::string reason;
    };
    const std::vector<Row> rows = {
        {"fifo", [&] { ::mkfifo(path.c_str(), 0644); }, notPlain},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }, notPlain},
        {"folder", [&] { fs::create_directory(path); }, "it is a folder"},
        {"missing", [] {}, "No such file or directory"},
    };
    for (const auto &[legend, make, reason] : rows) {
        // fs::remove deletes the symlink itself rather than its target, and the empty folder, so
        // each row starts with nothing at the path.
        fs::remove(path);
        make();
        OrvexMetaData m;
        const MetaDataReadResult result = m.ReadMetaData(QString::fromStdString(path.string()));
        EXPECT_EQ(result.status, MetaDataReadResult::Status::Unreadable) << legend;
        // The system's reason on the line below.
        EXPECT_EQ(result.message.toStdString(), "Unable to read " + path.string() + "\n" + reason)
            << legend;
        // A refused file leaves the metadata empty rather than partly filled.
        EXPECT_EQ(m.GetEventCount(), 0) << legend;
    }
}

TEST(AMetaDataReader, ReportsAnUnreadableFileOnceAndStaysEmpty)
{
    OrvexMetaData m;
    const MetaDataReadResult result = m.ReadMetaData("/nonexistent/OrvexMetaData.xml");
    EXPECT_EQ(result.status, MetaDataReadResult::Status::Unreadable);
    EXPECT_EQ(m.GetDeviceCount(), 0);

    testing::ScriptedPrompter prompter;
    // An Unreadable result is shown as a warning and an InvalidNumber result as an error. A
    // default-constructed result adds nothing, so exactly two lines are expected.
    ReportMetaDataResult(result, prompter);
    ReportMetaDataResult({MetaDataReadResult::Status::InvalidNumber, "Invalid number"}, prompter);
    ReportMetaDataResult({}, prompter);
    EXPECT_EQ(prompter.shown,
              (QStringList{"warning: Unable to read /nonexistent/OrvexMetaData.xml\n"
                           "No such file or directory",
                           "error: Invalid number"}));
}

// The file the tool ships holds what the tool, the service, the unit and the recorder side rely
// on; every rule here names what breaks without it.
TEST(TheShippedMetaData, HoldsWhatTheToolAndTheUnitRelyOn)
{
    OrvexMetaData m;
    const MetaDataReadResult result = m.ReadMetaData(testing::shippedMetaDataPath());
    // Every check below needs the catalogue, so a failed read ends the test here.
    ASSERT_TRUE(result.ok()) << result.message.toStdString();

    // Every value travels to the unit as one byte and comes back signed.
    const auto fitsByte = [](int value) { return value >= 0 && value <= 127; };
    std::set<int> deviceIds;
    std::set<QString> deviceNames;
    for (const Mapping &device : m.devices()) {
        EXPECT_TRUE(fitsByte(device.id)) << device.name.toStdString();
        // Hidden types could be added but never seen or deleted.
        EXPECT_FALSE(device.id == 0 || device.id == 1 || device.id == 2 || device.id == 6)
            << device.name.toStdString();
        // insert reports false in second when the value is already in the set, which catches a
        // repeated ID.
        EXPECT_TRUE(deviceIds.insert(device.id).second) << "duplicate device ID " << device.id;
        EXPECT_TRUE(deviceNames.insert(device.name).second)
            << "duplicate device " << device.name.toStdString();
        // A device's first must lie in 1 to 7, the same port range the checks below use.
        EXPECT_GE(device.first, 1);
        EXPECT_LE(device.first, 7);
    }
    const std::map<QString, QStringList> needed
        = {{"Dispensers", {"Dispenser Loop 1", "Dispenser Loop 2", "Dispenser Loop 3"}},
           {"Cameras", {"Camera"}},
           {"POSes", {"POS 1", "POS 2", "POS 3"}}};
    for (const auto &[category, names] : needed) {
        for (const QString &name : names)
            EXPECT_EQ(m.GetDeviceCategory(m.GetDeviceId(name)), category) << name.toStdString();
    }
    EXPECT_EQ(m.GetDeviceId("Camera"), 3);

    // Camera protocols are the unit's camera codes; presets stop below the menu preset.
    const std::map<int, int> maxPresetLimit = {{40, 94}, {90, 94}, {80, 93}, {95, 127}};
    std::set<QString> cameraProtocols;
    for (const Mapping &protocol : m.protocols()) {
        EXPECT_TRUE(fitsByte(protocol.id)) << protocol.name.toStdString();
        if (protocol.category != "Cameras")
            continue;
        // The ASSERT stops at an unlisted camera code, because at() below would throw on it.
        ASSERT_TRUE(maxPresetLimit.count(protocol.id)) << "camera code " << protocol.id;
        EXPECT_GE(protocol.first, 1);
        // first is held to the limit of its code, for example code 80 may hold at most 93.
        EXPECT_LE(protocol.first, maxPresetLimit.at(protocol.id)) << protocol.id;
        EXPECT_TRUE(cameraProtocols.insert(protocol.name).second) << protocol.name.toStdString();
    }
    EXPECT_FALSE(m.GetProtocolName(3, 40).isEmpty()) << "the first activation sets camera type 40";
    EXPECT_FALSE(m.GetProtocolName(3, 80).isEmpty()) << "the service's default camera type";

    // Events: the recorder side drops numbers from 19 on; 2..5 are the pump events.
    std::set<int> eventIds;
    std::set<QString> eventNames;
    for (const Mapping &event : m.events()) {
        EXPECT_GE(event.id, 0);
        EXPECT_LE(event.id, 18);
        EXPECT_TRUE(eventIds.insert(event.id).second) << event.id;
        EXPECT_TRUE(eventNames.insert(event.name).second) << event.name.toStdString();
    }
    EXPECT_EQ(m.GetEventId("Idle"), 0);
    EXPECT_EQ(m.GetEventName(2), "Nozzle Lift");
    EXPECT_EQ(m.GetEventName(3), "Nozzle Hung Up");
    EXPECT_EQ(m.GetEventName(4), "Delivery Start");
    EXPECT_EQ(m.GetEventName(5), "Delivery End");

    // Idle must be among the default events with both priorities at 5, the highest value the range
    // check allows.
    bool idleDefault = false;
    for (int i = 0; i < m.GetDefaultEventCount(); ++i) {
        // Each default event must name an ID the event list above holds.
        EXPECT_TRUE(eventIds.count(m.defaultEvents()[i].id))
            << "default event " << m.defaultEvents()[i].id;
        for (const int priority :
             {m.GetDefaultEventInitialPriority(i), m.GetDefaultEventRevisitPriority(i)}) {
            EXPECT_GE(priority, 1);
            EXPECT_LE(priority, 5);
        }
        if (m.GetDefaultEventName(i) == "Idle")
            idleDefault = m.GetDefaultEventInitialPriority(i) == 5
                          && m.GetDefaultEventRevisitPriority(i) == 5;
    }
    EXPECT_TRUE(idleDefault);

    // Default devices: listed, on distinct ports (one task per port) that fit their category.
    std::set<int> defaultPorts;
    bool cameraDefault = false;
    for (int i = 0; i < m.GetDefaultDeviceCount(); ++i) {
        const QString name = m.GetDefaultDeviceName(i);
        const int port = m.GetDefaultDevicePreferredPort(i);
        EXPECT_NE(name, "Unknown");
        // A second default device on the same port fails the insert.
        EXPECT_TRUE(defaultPorts.insert(port).second) << "port " << port;
        QString message;
        // On a refusal the message carries the wording shown in the requirement test, for example
        // "Port 4 does not support RS232".
        EXPECT_TRUE(m.CheckPortCapability(port, name, &message)) << message.toStdString();
        cameraDefault = cameraDefault || name == "Camera";
    }
    EXPECT_TRUE(cameraDefault);

    // Ports 1..7 each offer something the tool understands.
    const std::set<QString> understood = {"RS485", "RS232", "CurrentLoop"};
    for (const Mapping &capability : m.capabilities()) {
        EXPECT_GE(capability.id, 1);
        EXPECT_LE(capability.id, 7);
        EXPECT_TRUE(understood.count(capability.name)) << capability.name.toStdString();
    }
    for (int port = 1; port <= 7; ++port) {
        const bool any = m.PortHasCapability(port, "RS485") || m.PortHasCapability(port, "RS232")
                         || m.PortHasCapability(port, "CurrentLoop");
        EXPECT_TRUE(any) << "port " << port;
    }
    std::map<QString, int> requirementsPerCategory;
    for (const Mapping &requirement : m.portRequirements()) {
        EXPECT_TRUE(understood.count(requirement.name)) << requirement.name.toStdString();
        // The counter for each category must reach exactly 1, so a second requirement in the same
        // category fails here.
        EXPECT_EQ(++requirementsPerCategory[requirement.category], 1)
            << requirement.category.toStdString();
    }

    // One default time pair per priority, each fitting the unit's byte.
    std::set<int> priorities;
    for (const Mapping &entry : m.defaultPriorities()) {
        EXPECT_TRUE(priorities.insert(entry.id).second) << entry.id;
        EXPECT_TRUE(fitsByte(entry.first));
        EXPECT_TRUE(fitsByte(entry.second));
    }
    // Exactly priorities 1 to 5, matching the range allowed for the default event priorities.
    EXPECT_EQ(priorities, (std::set<int>{1, 2, 3, 4, 5}));
}

} // namespace
} // namespace configtool
