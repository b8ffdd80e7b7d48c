#pragma once

#include "CameraCommand.h"
#include "EvfFrameRecord.h"

// Fetches one live-view frame, decodes it on this thread and hands it to the model on the main
// thread. Not done while the camera has no frame ready or is busy (50 tries 0.02 s apart
// first), so the processor tries again later. Any other SDK failure goes to the model, which
// stops live view; a frame that cannot be decoded is skipped. Either way the model hears that
// the fetch ended, so it can fetch again or stop.
class DownloadEvfCommand : public CameraCommand
{
public:
    using CameraCommand::CameraCommand;
    bool execute() override;

    // One frame, for callers on other threads too (the movie recorder): the SDK status and, on
    // success, the decoded picture (null when the data could not be decoded) and its zoom data;
    // with `jpeg`, also the camera's own bytes of the frame.
    EdsError downloadEvfImage(EvfFrameRecord &record, QByteArray *jpeg = nullptr);

private:
    EdsError downloadEdsEvfImage(EdsEvfImageRef image);
    static void readFrameData(EdsEvfImageRef image, EvfFrameRecord &record);
};
