/*
 * Supplies the in-process defaults of ServiceBackend, where every service call runs at once on the
 * caller's thread. Event subscription reports failure, and following the service never calls back.
 * Long and camera commands call the service directly and hand their result to the callback before
 * returning. The `context` argument goes unused because nothing is deferred.
 */
#include "configtool/model/service_backend.h"

#include <QObject>

namespace configtool {

// With no bus there is nothing to connect to, so the default reports that events cannot be had.
bool ServiceBackend::subscribeCommsEvents(OrvexEventSink &)
{
    return false;
}

void ServiceBackend::unsubscribeCommsEvents(OrvexEventSink &) {}

// An in-process service cannot leave or be replaced, so neither callback is kept.
void ServiceBackend::followService(std::function<void()>, std::function<void()>) {}

void ServiceBackend::markServiceReached() {}

// Stays false, matching followService never reporting a change.
bool ServiceBackend::serviceChangedSinceReached() const
{
    return false;
}

void ServiceBackend::startLongCommand(services::IOrvexComms &comms, LongCommand command, QObject *,
                                      CommandFinished finished)
{
    // Starts as a failure so that a command value outside the four cases still finishes with a
    // failed result rather than an unset one.
    HRESULT hr = E_UNEXPECTED;
    switch (command) {
    case LongCommand::SendCurrentSite:
        hr = comms.SendCurrentSiteToOrvex();
        break;
    case LongCommand::ReadData:
        hr = comms.ReadDataFromOrvex();
        break;
    case LongCommand::ClearMemory:
        hr = comms.ClearOrvexMemory();
        break;
    case LongCommand::ToggleDebug:
        hr = comms.ToggleDebug(0);
        break;
    }
    // On success the error text is empty; only a FAILED result gets DescribeResult's words.
    finished(hr, FAILED(hr) ? QString::fromStdString(DescribeResult(hr)) : QString());
}

void ServiceBackend::startCameraCommand(services::ICameraCtrl &camera,
                                        const CameraCommand &command, QObject *,
                                        CommandFinished answered)
{
    // `command` picks which camera member to call; the default simply runs it and answers with its
    // result.
    const HRESULT hr = command(camera);
    answered(hr, FAILED(hr) ? QString::fromStdString(DescribeResult(hr)) : QString());
}

} // namespace configtool
