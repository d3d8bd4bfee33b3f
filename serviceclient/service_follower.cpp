#include "service_follower.h"

#include "service_bus.h"

#include <QDBusServiceWatcher>

namespace serviceclient {

namespace {

// How often the connection to the bus is looked at: a bus that has gone (a demo's private bus,
// a stopped system bus) shows as a service that has gone within this time.
constexpr int kConnectionCheckMs = 1000;

} // namespace

ServiceFollower::ServiceFollower(const ServiceBus &bus, QObject *parent)
    : QObject(parent), m_bus(bus)
{
    QDBusServiceWatcher *watcher = m_bus.watchService(this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                onOwnerChanged(newOwner);
            });
    connect(&m_connectionCheck, &QTimer::timeout, this, &ServiceFollower::checkConnection);
    m_connectionCheck.start(kConnectionCheckMs);
}

void ServiceFollower::markReached()
{
    m_reached = ownerNow();
}

QString ServiceFollower::ownerNow() const
{
    return m_bus.serviceOwner();
}

void ServiceFollower::onOwnerChanged(const QString &newOwner)
{
    if (newOwner.isEmpty()) {
        emit gone();
        return;
    }
    // The start's own activation may be reported after the start; that owner is served already.
    if (newOwner != m_reached)
        emit arrived(newOwner);
}

void ServiceFollower::checkConnection()
{
    if (!m_connected || m_bus.connection().isConnected())
        return;
    m_connected = false;
    m_connectionCheck.stop();
    emit gone();
}

} // namespace serviceclient
