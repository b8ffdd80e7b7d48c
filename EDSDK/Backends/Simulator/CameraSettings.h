#pragma once

#include "EDSDK.h"
#include "SimulatedCameraConfig.h"

#include <QHash>
#include <QJsonObject>
#include <QList>

// The settings of a simulated EOS body: the current code of every property and the codes it
// allows, both depending on the mode dial (P, Tv, Av, M, Bulb or an automatic mode) and on the
// exposure step (third or half stop). Not thread-safe: the camera guards it.
class CameraSettings
{
public:
    explicit CameraSettings(const SimulatedCameraConfig &config);

    // The properties the camera reports, in the order a real body lists them.
    static const QList<EdsPropertyID> &propertyIds();
    static bool isAutomaticMode(EdsInt32 aeMode) { return aeMode >= 9; }
    bool supports(EdsPropertyID id) const;
    EdsDataType dataType(EdsPropertyID id) const;
    EdsUInt32 dataSize(EdsPropertyID id) const;

    EdsInt32 value(EdsPropertyID id) const;
    // Empty: nothing to choose in the current mode.
    QList<EdsInt32> allowedValues(EdsPropertyID id) const;
    QByteArray productName() const;
    EdsPoint zoomPosition() const { return m_zoomPosition; }

    // A write from the computer: checked against the allowed codes.
    EdsError write(EdsPropertyID id, EdsInt32 value);
    EdsError writeZoomPosition(EdsPoint point);
    // Scripted changes: taken as they are.
    void setValue(EdsPropertyID id, EdsInt32 value);
    void setAllowedValues(EdsPropertyID id, const QList<EdsInt32> &values);
    void setModeDial(EdsInt32 aeMode);

    int fileNumber() const { return m_fileNumber; }
    // The number for the next shot's files (1 to 9999, then 1 again).
    int takeFileNumber();

    // Mode dial, exposure, quality and file counter, for the camera's memory between runs.
    QJsonObject persistentState() const;
    // False (and nothing changed) for a state that is not usable.
    bool restore(const QJsonObject &state);

private:
    QList<EdsInt32> computedAllowedValues(EdsPropertyID id, EdsInt32 aeMode) const;
    bool isPlausible(EdsPropertyID id, EdsInt32 value) const;
    void fitToMode();
    EdsPoint clampedZoomPosition(EdsPoint point) const;

    SimulatedCameraConfig m_config;
    QHash<EdsPropertyID, EdsInt32> m_values;
    QHash<EdsPropertyID, QList<EdsInt32>> m_allowedOverrides;
    EdsPoint m_zoomPosition{};
    int m_fileNumber = 1;
};
