/*
 * Holds the camera model for each command and routes the command's results back to that model. The
 * constructor records the model's session generation. notifySession wraps notifyModel with a check
 * on that generation, so reports from a command made in an earlier session are dropped.
 * reportError goes through notifySession. runWithLegacyUILock brackets the work with a UI lock and
 * unlock on legacy cameras.
 */
#include "CameraCommand.h"

#include "CameraModel.h"

CameraCommand::CameraCommand(std::shared_ptr<CameraModel> cameraModel)
    : Command(cameraModel.get())
    , m_cameraModel(std::move(cameraModel))
    , m_session(m_cameraModel ? m_cameraModel->sessionGeneration() : 0)
{
}

CameraCommand::~CameraCommand() = default;

bool CameraCommand::isBusy(EdsError code)
{
    // The mask keeps only the error id, so a busy code whose higher bits are set still matches.
    return (code & EDS_ERRORID_MASK) == EDS_ERR_DEVICE_BUSY;
}

bool CameraCommand::isNotSupported(EdsError code)
{
    return (code & EDS_ERRORID_MASK) == EDS_ERR_NOT_SUPPORTED;
}

EdsCameraRef CameraCommand::camera() const
{
    return m_cameraModel ? m_cameraModel->cameraReference() : nullptr;
}

bool CameraCommand::isLegacyCamera() const
{
    return m_cameraModel && m_cameraModel->usesLegacyProtocol();
}

void CameraCommand::notifyModel(std::function<void(CameraModel *)> call) const
{
    CameraModel *model = m_cameraModel.get();
    if (!model)
        return;
    notifyObserver([model, call = std::move(call)] { call(model); });
}

void CameraCommand::notifySession(std::function<void(CameraModel *)> call) const
{
    notifyModel([session = m_session, call = std::move(call)](CameraModel *model) {
        // The generation is read when the call runs on the main thread, not when the report was
        // queued.
        if (model->sessionGeneration() == session)
            call(model);
    });
}

void CameraCommand::reportError(EdsError code) const
{
    if (code == EDS_ERR_OK)
        return;
    notifySession([code](CameraModel *model) {
        model->notifyCommandExecutionError(Error::errorWithCanonSDKError(code));
    });
}

EdsError CameraCommand::runWithLegacyUILock(const std::function<EdsError()> &work) const
{
    if (!isLegacyCamera())
        return work();
    const EdsError lock = EdsSendStatusCommand(camera(), kEdsCameraStatusCommand_UILock, 0);
    if (lock != EDS_ERR_OK)
        return lock;
    const EdsError result = work();
    // The unlock's own result is ignored, and the work's result is returned.
    EdsSendStatusCommand(camera(), kEdsCameraStatusCommand_UIUnLock, 0);
    return result;
}
