#pragma once

#include "EDSDK.h"

#include <QDateTime>
#include <QPoint>
#include <QString>

// Everything the simulated camera knows when it renders a picture or a live-view frame.
// Exposure and colour settings are the camera's own property codes.
struct ShotSettings
{
    QString cameraName = QStringLiteral("Canon EOS 5D Mark IV");
    QString lensName = QStringLiteral("EF24-70mm f/2.8L II USM");
    quint32 serialNumber = 0;

    EdsInt32 aeMode = 3;                  // kEdsPropID_AEMode
    EdsInt32 av = 0x30;                   // kEdsPropID_Av
    EdsInt32 tv = 0x6B;                   // kEdsPropID_Tv
    EdsInt32 iso = 0x48;                  // kEdsPropID_ISOSpeed
    EdsInt32 exposureCompensation = 0x00; // kEdsPropID_ExposureCompensation
    EdsInt32 meteringMode = 3;            // kEdsPropID_MeteringMode
    EdsInt32 whiteBalance = 0;            // kEdsPropID_WhiteBalance
    EdsInt32 colorTemperature = 5200;     // kEdsPropID_ColorTemperature, kelvin
    EdsInt32 pictureStyle = 0x81;         // kEdsPropID_PictureStyle
    EdsInt32 afMode = 0;                  // kEdsPropID_AFMode
    EdsInt32 driveMode = 0;               // kEdsPropID_DriveMode
    EdsInt32 flashCompensation = 0;       // kEdsPropID_FlashCompensation
    EdsInt32 imageQuality = 0;            // kEdsPropID_ImageQuality
    double bulbSeconds = 0;               // exposure time of a bulb shot, when aeMode/tv say bulb

    double focalLength = 50.0;            // millimetres
    int focusPosition = 0;                // lens position in drive steps; 0 = the subject is sharp
    bool flashFired = false;
    QDateTime dateTaken;
    int orientation = 1;                  // EXIF orientation
    int pictureWidth = 6720;              // pixel size of the full picture
    int pictureHeight = 4480;
    int selectedAfPoint = -1;             // -1: automatic selection
    int inFocusAfPoint = 0;               // the AF point that achieved focus

    // Live view
    EdsInt32 evfZoom = kEdsEvfZoom_Fit;
    QPoint evfZoomPosition;               // top-left of the magnified area, live-view coordinates
    bool depthOfFieldPreview = false;
};
