#pragma once

#include "Command.h"
#include "EDSDK.h"

#include <functional>
#include <memory>

class CameraModel;

// Base of every command that talks to one camera. The command holds its camera model until
// it is destroyed, so the model and its SDK reference stay valid while the command runs.
class CameraCommand : public Command
{
public:
    explicit CameraCommand(std::shared_ptr<CameraModel> cameraModel);
    ~CameraCommand() override;

    CameraModel *cameraModel() const { return m_cameraModel.get(); }

    // The camera answered that it is busy (the low 16 bits are EDS_ERR_DEVICE_BUSY).
    static bool isBusy(EdsError code);
    // The camera does not know the property (the low 16 bits are EDS_ERR_NOT_SUPPORTED).
    static bool isNotSupported(EdsError code);

protected:
    EdsCameraRef camera() const;
    bool isLegacyCamera() const;
    // Runs `call` on the model on the main thread, without waiting.
    void notifyModel(std::function<void(CameraModel *)> call) const;
    // As notifyModel, but dropped when the session this command was made in has ended by the
    // time the call runs: a late report must not change a closed or a later session's state.
    void notifySession(std::function<void(CameraModel *)> call) const;
    // Reports a failed SDK call to the model's command-error path (nothing for 0), within the
    // command's session.
    void reportError(EdsError code) const;
    // On a legacy camera, runs `work` between a UI lock and a UI unlock; when the lock fails its
    // code is the result and `work` does not run. Other cameras just run `work`.
    EdsError runWithLegacyUILock(const std::function<EdsError()> &work) const;

private:
    std::shared_ptr<CameraModel> m_cameraModel;
    quint64 m_session = 0;
};
