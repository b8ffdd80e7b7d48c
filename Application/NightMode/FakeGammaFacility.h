#pragma once

#include "DisplayGammaFacility.h"

#include <QHash>
#include <memory>

// Displays that only exist in memory, for tests and for machines without a screen to dim. The
// displays live in a shared state so that a test keeps looking at them after the model that
// owns the facility is gone.
class FakeGammaFacility : public DisplayGammaFacility
{
public:
    struct Displays
    {
        QList<DisplayGammaTable> tables; // what the "screens" show now
        QString unavailableReason;
        int writeCount = 0;
        bool failWrites = false;
    };

    explicit FakeGammaFacility(std::shared_ptr<Displays> displays);

    // A display with a straight table of `size` entries (output = input).
    static DisplayGammaTable identityTable(quint32 displayId, int size);

    QString unavailableReason() const override;
    QString desktopName() const override;
    QList<DisplayGammaTable> readTables() override;
    bool writeTable(const DisplayGammaTable &table) override;

private:
    std::shared_ptr<Displays> m_displays;
};
