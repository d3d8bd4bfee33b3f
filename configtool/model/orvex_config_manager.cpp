#include "configtool/model/orvex_config_manager.h"

#include "configtool/model/base_editor.h"
#include "configtool/model/guarded.h"
#include "configtool/model/orvex_event_sink.h"
#include "configtool/model/prompter.h"
#include "configtool/model/scope_exit.h"
#include "configtool/model/site_names.h"
#include "configtool/model/service_backend.h"
#include "configtool/model/status_panels.h"
#include "configtool/model/threadsafe_string_queue.h"
#include "configtool/model/tool_host.h"

#include "platform/com_error.h"
#include "platform/regular_file.h"

#include <QFileInfo>
#include <QTimer>

namespace configtool {

namespace {

const std::string kSite = OrvexConfigManager::kSiteName;

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// The box for a site file that cannot be opened: its name, and why on the line below.
QString loadingError(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Error loading file ") + fileName + QLatin1Char('\n') + reason;
}

// The same for a site that cannot be saved to its file.
QString savingError(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Error saving file ") + fileName + QLatin1Char('\n') + reason;
}

} // namespace

OrvexConfigManager::OrvexConfigManager(const OrvexMetaData &metaData, ToolHost &host)
    : m_metaData(metaData), m_host(host)
{}

OrvexConfigManager::~OrvexConfigManager()
{
    m_busyTimer.reset();
    if (m_subscribed && m_backend && m_sink)
        m_backend->unsubscribeCommsEvents(*m_sink);
    m_editors.clear();
    // A service that has gone holds no storage of the tool's; a call would only start another.
    if (m_configData && !m_serviceAway) {
        try {
            m_configData->UnInitializeStorage();
        } catch (...) {
            // The service may be gone already; there is nothing left to tell anyone.
        }
    }
}

bool OrvexConfigManager::Connect(ServiceBackend &backend, ThreadsafeStringQueue &queue,
                                 std::int16_t comPort)
{
    m_backend = &backend;
    m_queue = &queue;
    m_comPort = comPort;
    Prompter &prompter = m_host.prompter();
    bool reached = false;
    try {
        startSequence(&reached);
    } catch (const ComError &error) {
        prompter.error(connectionFailure(error, reached));
        return false;
    }
    if (!m_subscribed)
        prompter.warning(
            QStringLiteral("Unable to find connection point. No events will be received."));
    backend.followService(
        [this] { guarded(m_host.prompter(), [this] { ServiceGone(); }); },
        [this] { guarded(m_host.prompter(), [this] { ServiceArrived(); }); });
    m_following = true;
    return true;
}

void OrvexConfigManager::startSequence(bool *reached)
{
    m_configData = m_backend->getOrvexConfigData();
    m_backend->markServiceReached();
    *reached = true;
    ThrowIfFailed(m_configData->InitializeStorage());
    m_comms = m_backend->getOrvexComms();
    ThrowIfFailed(m_comms->SetSerialPort(m_comPort));
    if (!m_sink)
        m_sink = std::make_unique<OrvexEventSink>(*m_queue, *this);
    m_sink->OrvexOffline();
    if (m_subscribed)
        m_backend->unsubscribeCommsEvents(*m_sink);
    m_subscribed = m_backend->subscribeCommsEvents(*m_sink);
    m_cameraCtrl = m_backend->getCameraCtrl();
}

void OrvexConfigManager::StartCameraCommand(const ServiceBackend::CameraCommand &command,
                                            QObject *context,
                                            ServiceBackend::CommandFinished answered)
{
    if (!m_backend || !m_cameraCtrl) {
        answered(E_POINTER, QString::fromStdString(DescribeResult(E_POINTER)));
        return;
    }
    m_backend->startCameraCommand(*m_cameraCtrl, command, context, std::move(answered));
}

QString OrvexConfigManager::connectionFailure(const ComError &error, bool reached)
{
    // The bus's reason for a service it could not reach goes on a line of its own.
    if (!reached && error.result() == ServiceBackend::kServiceUnreachable)
        return QStringLiteral("Unable to connect to OrvexServices.\n")
               + QString::fromUtf8(error.what());
    return QStringLiteral("Unable to connect to OrvexServices. ") + QString::fromUtf8(error.what());
}

BaseEditor &OrvexConfigManager::RegisterEditor(std::unique_ptr<BaseEditor> editor)
{
    m_editors.push_back(std::move(editor));
    return *m_editors.back();
}

BaseEditor *OrvexConfigManager::currentEditor() const
{
    return m_host.currentEditor();
}

void OrvexConfigManager::setPanel(int panel, const QString &text)
{
    m_host.statusPanels().setPanelText(static_cast<StatusPanels::Panel>(panel), text);
}

void OrvexConfigManager::setBusyTimes(std::chrono::milliseconds send,
                                      std::chrono::milliseconds retrieve)
{
    m_sendBusyTime = send;
    m_retrieveBusyTime = retrieve;
}

void OrvexConfigManager::BeginEdit()
{
    ++m_editDepth;
    if (BaseEditor *editor = currentEditor())
        editor->DisableEditing();
    UpdateMenus();
}

void OrvexConfigManager::EndEdit()
{
    if (m_editDepth > 0)
        --m_editDepth;
    // A command inside another (a save inside New) leaves editing to the outer one.
    if (m_editDepth == 0) {
        if (BaseEditor *editor = currentEditor())
            editor->EnableEditing();
    }
    UpdateMenus();
}

void OrvexConfigManager::finishEdit()
{
    if (m_siteOpen) {
        EndEdit();
        return;
    }
    if (m_editDepth > 0)
        --m_editDepth;
    UpdateMenus();
}

void OrvexConfigManager::pauseEditing()
{
    if (BaseEditor *editor = currentEditor())
        editor->DisableEditing();
    UpdateMenus();
}

void OrvexConfigManager::showNoSite()
{
    for (const auto &editor : m_editors)
        editor->ShowEmpty();
    setPanel(StatusPanels::Site, QStringLiteral("No Site"));
    UpdateMenus();
}

QString OrvexConfigManager::whyFailed(HRESULT hr) const
{
    std::string reason;
    try {
        if (m_configData->GetErrorDescription(&reason) == S_OK && !reason.empty())
            return QString::fromStdString(reason);
    } catch (const ComError &) {
        // The service cannot say more: the code's text is reason enough for the box.
    }
    return QString::fromStdString(DescribeResult(hr));
}

void OrvexConfigManager::OpenOrCreateSite(const QString &nameOrPath, bool isNew, bool withDefaults)
{
    m_host.beginWaitCursor();
    ScopeExit restore([this] {
        setPanel(StatusPanels::Activity, QString());
        m_host.endWaitCursor();
    });
    if (!m_configData)
        return;
    if (isNew) {
        setPanel(StatusPanels::Activity, QStringLiteral("Creating New Site"));
        createSite();
    } else {
        setPanel(StatusPanels::Activity, QStringLiteral("Loading Site ") + nameOrPath);
        const std::string path = nameOrPath.toStdString();
        HRESULT hr = m_configData->ImportSite(&kSite, &path);
        const bool imported = SUCCEEDED(hr);
        if (imported)
            hr = m_configData->LoadSite(&kSite);
        if (FAILED(hr)) {
            const QString reason = whyOpenFailed(hr, nameOrPath);
            // A site the service took from the file but cannot load (a time it lacks) must not
            // stay behind under the one name, where New would find it again.
            if (imported)
                dropUnloadableSite();
            setPanel(StatusPanels::Activity, QString());
            m_host.prompter().error(loadingError(fileNameOf(nameOrPath), reason));
            // A site open before was closed for the import: show that none is open now rather
            // than its rows.
            showNoSite();
            return;
        }
    }
    m_siteOpen = true;
    m_isNew = isNew;
    m_siteFile = isNew ? QString::fromLatin1(kSiteName) : nameOrPath;
    m_modified = false;
    if (isNew) {
        for (const auto &editor : m_editors) {
            if (withDefaults)
                editor->LoadDefaults();
            else
                editor->ClearAll();
        }
    }
    for (const auto &editor : m_editors)
        editor->AfterSiteLoad();
    if (BaseEditor *editor = currentEditor()) {
        editor->EnableEditing();
        editor->Reload();
    }
    setPanel(StatusPanels::Activity, QString());
    setPanel(StatusPanels::Site, isNew ? QStringLiteral("New Site") : fileNameOf(nameOrPath));
}

QString OrvexConfigManager::whyOpenFailed(HRESULT hr, const QString &path) const
{
    const QString serviceReason = whyFailed(hr);
    // The service's code for a file that lacks the site asked for; what the file does hold, the
    // tool reads for itself.
    if (hr != STG_E_FILENOTFOUND)
        return serviceReason;
    const std::optional<QStringList> names = SiteNamesIn(path);
    if (!names || names->contains(QLatin1String(kSiteName)))
        return serviceReason;
    return NoSuchSiteText(QLatin1String(kSiteName), *names);
}

void OrvexConfigManager::createSite()
{
    ThrowIfFailed(m_configData->NewSite(&kSite));
    HRESULT hr = m_configData->LoadSite(&kSite);
    if (SUCCEEDED(hr))
        return;
    // New finds the service's site of that name when there is one. One that cannot be loaded
    // (left by another client, or by an open that failed) gives way to a new, empty site.
    dropUnloadableSite();
    ThrowIfFailed(m_configData->NewSite(&kSite));
    hr = m_configData->LoadSite(&kSite);
    if (FAILED(hr))
        throw ComError(hr, whyFailed(hr).toStdString());
}

void OrvexConfigManager::dropUnloadableSite()
{
    ThrowIfFailed(m_configData->DeleteSite(&kSite));
}

void OrvexConfigManager::NewSite(bool withDefaults)
{
    if (!resumeIfAway())
        return;
    BeginEdit();
    ScopeExit finish([this] {
        m_host.setLoading(false);
        finishEdit();
    });
    if (m_siteOpen) {
        if (m_busy || !QuerySave())
            return;
        CloseSite();
    }
    OpenOrCreateSite(QString::fromLatin1(kSiteName), true, withDefaults);
    // A new site always counts as changed.
    m_modified = m_siteOpen;
}

void OrvexConfigManager::OpenSiteFile(const QString &path)
{
    BeginEdit();
    ScopeExit finish([this] {
        m_host.setLoading(false);
        finishEdit();
    });
    // The service opens the file in its own working folder, and an import that fails has
    // already dropped the open site: check the file here, before anything is closed.
    const QFileInfo file(path);
    const QString absolute = file.absoluteFilePath();
    int error = 0;
    if (!OpenRegularFile(absolute.toStdString(), &error).valid()) {
        m_host.prompter().error(
            loadingError(file.fileName(), QString::fromStdString(DescribeFileError(error))));
        return;
    }
    if (!resumeIfAway())
        return;
    if (m_siteOpen) {
        if (m_busy || !QuerySave())
            return;
        CloseSite();
    }
    OpenOrCreateSite(absolute, false, false);
}

bool OrvexConfigManager::QuerySave()
{
    if (!m_siteOpen || m_serviceAway)
        return true;
    if (m_busy)
        return false;
    if (!m_modified)
        return true;
    switch (m_host.prompter().askYesNoCancel(QStringLiteral("Save changes to the current site"))) {
    case Prompter::Answer::Cancel:
        return false;
    case Prompter::Answer::No:
        return true;
    case Prompter::Answer::Yes:
        break;
    }
    // After "Yes" the changes are never dropped: a save that fails stops the command.
    bool saved = false;
    guarded(m_host.prompter(), [&] { saved = m_host.saveSiteWithSaveDialog(); });
    return saved;
}

bool OrvexConfigManager::SaveSiteToFile(const QString &path)
{
    m_host.beginWaitCursor();
    ScopeExit restore([this] {
        setPanel(StatusPanels::Activity, QString());
        m_host.endWaitCursor();
    });
    setPanel(StatusPanels::Activity, QStringLiteral("Saving Site "));
    for (const auto &editor : m_editors) {
        if (!editor->Validate())
            return false;
    }
    const std::string file = QFileInfo(path).absoluteFilePath().toStdString();
    HRESULT hr = m_configData->Save();
    if (SUCCEEDED(hr))
        hr = m_configData->ExportSite(&kSite, &file);
    if (FAILED(hr)) {
        // The changes stay, and so does the site: the engineer can make it fit and save again.
        m_host.prompter().error(savingError(fileNameOf(path), whyFailed(hr)));
        return false;
    }
    m_modified = false;
    return true;
}

bool OrvexConfigManager::Save()
{
    if (refuseWhileAway())
        return false;
    BeginEdit();
    ScopeExit finish([this] { finishEdit(); });
    // A new site has no file yet: it goes through SaveSiteAs.
    if (!m_siteOpen || m_busy || m_isNew)
        return false;
    if (m_modified && !SaveSiteToFile(m_siteFile))
        return false;
    m_modified = false;
    return true;
}

bool OrvexConfigManager::SaveSiteAs(const QString &path)
{
    if (refuseWhileAway())
        return false;
    BeginEdit();
    ScopeExit finish([this] { finishEdit(); });
    if (!m_siteOpen || m_busy)
        return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!SaveSiteToFile(absolute))
        return false;
    m_siteFile = absolute;
    m_isNew = false;
    m_modified = false;
    setPanel(StatusPanels::Site, fileNameOf(absolute));
    return true;
}

void OrvexConfigManager::CloseSite()
{
    // The site went with a service that has gone; there is nothing to unload, nor to save.
    if (!m_serviceAway)
        ThrowIfFailed(m_configData->UnloadSite());
    m_siteOpen = false;
    m_isNew = false;
    m_siteFile.clear();
    m_modified = false;
}

void OrvexConfigManager::Close()
{
    if (m_siteOpen) {
        if (m_busy || !QuerySave())
            return;
        CloseSite();
        showNoSite();
    }
    pauseEditing();
}

bool OrvexConfigManager::CanClose()
{
    BeginEdit();
    if (!m_siteOpen)
        return true;
    ScopeExit refuse([this] { EndEdit(); });
    if (m_busy || !QuerySave())
        return false;
    CloseSite();
    refuse.dismiss();
    return true;
}

void OrvexConfigManager::Transfer(bool send)
{
    if (m_host.isLoading() || refuseWhileAway())
        return;
    // The menus never offer it, but a send with no site would clear the unit for nothing.
    if (send && !m_siteOpen)
        return;
    BeginEdit();
    ScopeExit finish([this] { finishEdit(); });
    if (m_busy)
        return;
    if (!send && m_siteOpen && m_modified) {
        switch (
            m_host.prompter().askYesNoCancel(QStringLiteral("Save changes to the current site"))) {
        case Prompter::Answer::Cancel:
            return;
        case Prompter::Answer::Yes:
            if (!m_host.saveSiteWithSaveDialog())
                return;
            break;
        case Prompter::Answer::No:
            break;
        }
    }
    if (!m_online) {
        m_host.prompter().error(QStringLiteral("Orvex is offline"));
        return;
    }
    if (send && !QuerySave())
        return;
    if (!m_comms || !m_backend)
        throw ComError(E_POINTER);
    if (!send && !m_siteOpen) {
        NewSite(false);
        if (!m_siteOpen)
            return;
        // New resumed the editor; it stays paused while busy.
        pauseEditing();
    }
    m_busy = true;
    m_retrieving = !send;
    UpdateMenus();
    // Editing stays paused until the transfer has ended.
    finish.dismiss();
    StartTransfer(send);
}

void OrvexConfigManager::StartTransfer(bool send)
{
    m_host.beginWaitCursor();
    if (!m_busyTimer) {
        m_busyTimer = std::make_unique<QTimer>();
        m_busyTimer->setSingleShot(true);
        QObject::connect(m_busyTimer.get(), &QTimer::timeout, m_busyTimer.get(),
                         [this] { guarded(m_host.prompter(), [this] { TransferTimeout(); }); });
    }
    m_retrieving = !send;
    setPanel(StatusPanels::Activity, send ? QStringLiteral("Sending data to Orvex")
                                          : QStringLiteral("Retrieving data from Orvex"));
    // Counted from before the call, as the unit's work starts with it.
    m_busyTimeOver = false;
    m_callReturned = false;
    m_busyTimer->start(send ? m_sendBusyTime : m_retrieveBusyTime);
    const auto command = send ? ServiceBackend::LongCommand::SendCurrentSite
                              : ServiceBackend::LongCommand::ReadData;
    m_backend->startLongCommand(
        comms(), command, &m_callContext, [this](HRESULT hr, const QString &text) {
            m_callReturned = true;
            guarded(m_host.prompter(), [&] { throwUnlessExplained(hr, text); });
            guarded(m_host.prompter(), [this] { finishTransferWhenDone(); });
        });
}

void OrvexConfigManager::TransferTimeout()
{
    if (m_busyTimer)
        m_busyTimer->stop();
    m_busyTimeOver = true;
    finishTransferWhenDone();
}

void OrvexConfigManager::finishTransferWhenDone()
{
    // The service thread is inside the download until the call returns: no command may follow
    // before that, however long the busy time was.
    if (!m_busy || !m_busyTimeOver || !m_callReturned)
        return;
    m_busy = false;
    setPanel(StatusPanels::Activity, QString());
    m_host.endWaitCursor();
    EndEdit();
    // What a retrieve brought went with a service that has gone.
    if (m_retrieving && !m_serviceAway) {
        m_modified = true;
        if (BaseEditor *editor = currentEditor())
            editor->Reload();
    }
}

void OrvexConfigManager::ClearMemory()
{
    if (refuseWhileAway())
        return;
    if (!m_host.prompter().askOkCancel(QStringLiteral("Clear FWD memory")))
        return;
    startHubCommand(ServiceBackend::LongCommand::ClearMemory);
}

void OrvexConfigManager::ToggleDebug()
{
    if (refuseWhileAway())
        return;
    // Offered during a transfer too, when the service answers only after the download: waiting
    // for it here would freeze the window for that long.
    startHubCommand(ServiceBackend::LongCommand::ToggleDebug);
}

void OrvexConfigManager::startHubCommand(ServiceBackend::LongCommand command)
{
    services::IOrvexComms &hub = comms();
    m_backend->startLongCommand(hub, command, &m_callContext,
                                [this](HRESULT hr, const QString &text) {
                                    guarded(m_host.prompter(),
                                            [&] { throwUnlessExplained(hr, text); });
                                });
}

void OrvexConfigManager::SetSerialPort(std::int16_t comPort)
{
    // A service started later takes it in its start sequence.
    m_comPort = comPort;
    if (m_serviceAway)
        return;
    ThrowIfFailed(comms().SetSerialPort(comPort));
}

services::IOrvexComms &OrvexConfigManager::comms() const
{
    if (!m_comms || !m_backend)
        throw ComError(E_POINTER);
    return *m_comms;
}

void OrvexConfigManager::SetOnline()
{
    m_online = true;
    UpdateMenus();
}

void OrvexConfigManager::SetOffline()
{
    m_online = false;
    UpdateMenus();
}

CommandState OrvexConfigManager::ComputeCommandState() const
{
    CommandState state;
    state.clearMemory = m_online;
    state.toggleDebug = m_online;
    state.changeComPort = true;
    if (m_busy || m_host.isLoading())
        return state;

    state.newSite = true;
    state.openSite = true;
    state.retrieve = m_online;
    if (!m_siteOpen)
        return state;

    state.closeSite = true;
    // A site whose service has gone can only be closed: its data went with the service.
    if (m_serviceAway)
        return state;
    state.saveSite = true;
    state.saveSiteAs = true;
    state.send = m_online;
    // Connecting goes offline before any editor exists.
    if (BaseEditor *editor = m_host.currentEditor()) {
        state.editNew = editor->CanAdd();
        state.editDelete = editor->CanDelete();
    }
    return state;
}

void OrvexConfigManager::UpdateMenus()
{
    m_host.applyCommandState(ComputeCommandState());
}

// ---- following the service ----

void OrvexConfigManager::ServiceGone()
{
    if (m_serviceAway)
        return;
    m_serviceAway = true;
    if (m_sink)
        m_sink->OrvexOffline();
    QString during;
    if (m_busy) {
        during = m_retrieving ? QStringLiteral(" during the retrieve")
                              : QStringLiteral(" during the send");
        // The transfer's answer is an error now, or never comes: it ends with the service.
        if (m_busyTimer)
            m_busyTimer->stop();
        m_busyTimeOver = true;
        m_callReturned = true;
        finishTransferWhenDone();
    }
    tell(QStringLiteral("OrvexServices has stopped") + during,
         QStringLiteral("OrvexServices has stopped%1. The unit's commands wait until it runs "
                        "again.")
             .arg(during));
    pauseEditing();
}

void OrvexConfigManager::ServiceArrived()
{
    // A command under way (one that waits on a box) goes on with the service it began with;
    // the new one is taken up once it has ended.
    if (m_editDepth > 0 || m_host.isLoading()) {
        QTimer::singleShot(kResumeRetry, &m_callContext, [this] {
            guarded(m_host.prompter(), [this] { ServiceArrived(); });
        });
        return;
    }
    resumeWithNewService();
}

void OrvexConfigManager::throwUnlessExplained(HRESULT hr, const QString &text) const
{
    // A command whose service has gone answers with the bus's error; the news of the service
    // says what happened to it.
    if (FAILED(hr) && !m_serviceAway && !ExplainsFailure())
        throw ComError(hr, text.toStdString());
}

bool OrvexConfigManager::ExplainsFailure() const
{
    // While away no call is made but the one that starts the service again, whose failure is
    // the person's to see.
    return m_following && !m_serviceAway && m_backend->serviceChangedSinceReached();
}

bool OrvexConfigManager::resumeIfAway()
{
    if (m_serviceAway)
        resumeWithNewService();
    return !m_serviceAway;
}

void OrvexConfigManager::resumeWithNewService()
{
    // Taken up already, by a command that started the service or an earlier arrival.
    if (!m_serviceAway && !m_backend->serviceChangedSinceReached())
        return;
    // The site lived in the service that has gone; its file is what is left of it.
    const bool hadSite = m_siteOpen;
    const bool hadFile = m_siteOpen && !m_isNew;
    const bool hadChanges = m_siteOpen && m_modified;
    const QString file = m_siteFile;
    m_siteOpen = false;
    m_isNew = false;
    m_siteFile.clear();
    m_modified = false;
    m_serviceAway = true;
    bool reached = false;
    try {
        startSequence(&reached);
    } catch (const ComError &error) {
        showNoSite();
        // A service that has gone again meanwhile: its successor is awaited without a box.
        if (error.result() != ServiceBackend::kServiceUnreachable
            || !m_backend->serviceChangedSinceReached())
            m_host.prompter().error(connectionFailure(error, reached));
        return;
    }
    m_serviceAway = false;
    BeginEdit();
    ScopeExit finish([this] { finishEdit(); });
    if (hadFile)
        OpenOrCreateSite(file, false, false);
    else
        showNoSite();
    const QString name = fileNameOf(file);
    const QString restarted = QStringLiteral("OrvexServices restarted");
    QString line = restarted;
    if (hadFile && m_siteOpen)
        line += hadChanges ? QStringLiteral(": %1 is open again as last saved; its unsaved "
                                            "changes were lost")
                                 .arg(name)
                           : QStringLiteral(": %1 is open again").arg(name);
    else if (hadFile)
        line += QStringLiteral(": %1 could not be opened again%2")
                    .arg(name, hadChanges ? QStringLiteral(", and its unsaved changes were lost")
                                          : QString());
    else if (hadSite)
        line += QStringLiteral(": the new site was lost with its unsaved changes");
    // The panel is narrow: the loss first.
    QString panel = restarted;
    if (hadChanges)
        panel += QStringLiteral("; unsaved changes lost");
    else if (hadFile && m_siteOpen)
        panel += QStringLiteral("; %1 opened again").arg(name);
    tell(panel, line + QLatin1Char('.'));
}

void OrvexConfigManager::tell(const QString &panel, const QString &line)
{
    setPanel(StatusPanels::Activity, panel);
    if (m_queue)
        m_queue->Push(StringMsg::line(line));
}

bool OrvexConfigManager::refuseWhileAway()
{
    if (!m_serviceAway)
        return false;
    setPanel(StatusPanels::Activity, QStringLiteral("OrvexServices is not running"));
    return true;
}

} // namespace configtool
