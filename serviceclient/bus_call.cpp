/*
 * Checks the service's replies in three layers. ErrorText turns a bus error into readable text,
 * and ResultOf reduces any reply to a result code plus text without throwing. The CheckResult
 * overloads and CheckedPath build on ResultOf and throw CallError, first blocking on a pending
 * call until it finishes. WhenAnswered is the non-blocking route: it hands the reply to a handler
 * later, from the event loop.
 */
#include "bus_call.h"

#include <QDBusPendingCallWatcher>
#include <QObject>

namespace serviceclient {

QString ErrorText(const QDBusError &error)
{
    // The bus's own words for a call its policy refused name rules and unique names, and not
    // what to do about it.
    if (error.type() == QDBusError::AccessDenied)
        return AccessDeniedText();
    return error.message().isEmpty() ? error.name() : error.message();
}

HRESULT ResultOf(const QDBusMessage &reply, QString *text)
{
    // Writes the text only when the caller asked for it, and returns `hr`, so each failure path is
    // a single return.
    const auto fail = [text](HRESULT hr, const QString &why) {
        if (text != nullptr)
            *text = why;
        return hr;
    };
    if (reply.type() == QDBusMessage::ErrorMessage)
        return fail(kBusCallFailed, ErrorText(QDBusError(reply)));
    const QList<QVariant> outputs = reply.arguments();
    // A reply that is neither an error nor a proper answer, or whose first output is not exactly
    // an int (a uint or a string, say), counts as E_UNEXPECTED rather than being converted.
    if (reply.type() != QDBusMessage::ReplyMessage || outputs.isEmpty()
        || outputs.first().metaType() != QMetaType::fromType<int>())
        return fail(E_UNEXPECTED, QStringLiteral("The service's answer holds no result code."));
    const HRESULT hr = outputs.first().toInt();
    // Success codes such as S_FALSE pass through unchanged and leave `text` untouched.
    if (FAILED(hr))
        return fail(hr, QString::fromStdString(DescribeResult(hr)));
    return hr;
}

HRESULT CheckResult(const QDBusMessage &reply, const QString &call)
{
    QString text;
    const HRESULT hr = ResultOf(reply, &text);
    if (FAILED(hr))
        throw CallError(hr, call, text);
    return hr;
}

HRESULT CheckResult(const QDBusPendingCall &pending, const QString &call)
{
    // waitForFinished is not const, so it runs on a copy; the copy shares the same call and its
    // reply.
    QDBusPendingCall waited = pending;
    waited.waitForFinished();
    return CheckResult(waited.reply(), call);
}

QDBusObjectPath CheckedPath(const QDBusPendingCall &pending, const QString &call)
{
    QDBusPendingCall waited = pending;
    waited.waitForFinished();
    const QDBusMessage reply = waited.reply();
    // Throws on an error reply or a failed hr before the outputs are read; output 0 is the hr, so
    // the path is output 1.
    CheckResult(reply, call);
    const QList<QVariant> outputs = reply.arguments();
    if (outputs.size() < 2 || outputs.at(1).metaType() != QMetaType::fromType<QDBusObjectPath>())
        throw CallError(E_UNEXPECTED, call,
                        QStringLiteral("The service's answer holds no object path."));
    return outputs.at(1).value<QDBusObjectPath>();
}

void WhenAnswered(const QDBusPendingCall &pending, QObject *context,
                  std::function<void(const QDBusMessage &reply)> answered)
{
    // Parenting the watcher to `context` means deleting `context` also deletes the watcher, and
    // the handler then never runs.
    auto *watcher = new QDBusPendingCallWatcher(pending, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [answered = std::move(answered)](QDBusPendingCallWatcher *done) {
                         // The watcher is still emitting, so it is deleted at the next event-loop
                         // turn; its reply stays readable until then.
                         done->deleteLater();
                         answered(done->reply());
                     });
}

} // namespace serviceclient
