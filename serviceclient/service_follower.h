#pragma once
// Follows the service on the bus, for a client that must begin anew with each service process:
// a new service knows nothing of the old one's clients, subscriptions, storage or site. The
// client marks the service it has reached once its start sequence has run (markReached); from
// then on gone() says that the service has left the bus (its name has no owner, or the bus
// itself is gone), and arrived() that another process owns the name than the one reached.
//
// Ownership: a QObject; the bus must outlive it. Threads: the GUI thread of that bus; the
// signals come there, in the order the bus reports the owner changes.
// Errors: none; a bus that cannot answer has no owner for the name.

#include <QObject>
#include <QString>
#include <QTimer>

namespace serviceclient {

class ServiceBus;

class ServiceFollower : public QObject
{
    Q_OBJECT

public:
    explicit ServiceFollower(const ServiceBus &bus, QObject *parent = nullptr);

    // The process that owns the service's name now is the one reached.
    void markReached();
    // The unique name of the process reached last, or empty.
    [[nodiscard]] const QString &reached() const { return m_reached; }
    // The unique name that owns the service's name now, asked of the bus at once (so it tells
    // of a change whose signal has not been delivered yet), or empty.
    [[nodiscard]] QString ownerNow() const;
    // The service that answers now, if any, is not the one reached.
    [[nodiscard]] bool hasChangedSinceReached() const { return ownerNow() != m_reached; }

signals:
    // The service has left the bus, or the bus has gone: until a later arrived(), no service.
    void gone();
    // `owner` owns the service's name, a process other than the one reached.
    void arrived(const QString &owner);

private:
    void onOwnerChanged(const QString &newOwner);
    void checkConnection();

    const ServiceBus &m_bus;
    QString m_reached;
    // The bus's own end is not reported by the name's watcher: the connection is looked at.
    QTimer m_connectionCheck;
    bool m_connected = true;
};

} // namespace serviceclient
