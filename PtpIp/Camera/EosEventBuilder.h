#pragma once

#include "EosObjectStore.h"
#include "Protocol/PtpDataWriter.h"

#include <cstdint>
#include <vector>

// The data set of Canon's GetEvent: one record per change (length, type, payload), closed by
// an empty record. A property's value record must come before its allowed-list record.
class EosEventBuilder
{
public:
    void propertyValue(uint16_t property, uint32_t value);
    void allowedValues(uint16_t property, const std::vector<uint32_t> &values);
    // A property whose value is a record of its own (the image format), and its allowed records.
    void propertyRecord(uint16_t property, const std::vector<uint8_t> &record);
    void allowedRecords(uint16_t property, const std::vector<std::vector<uint8_t>> &records);
    // Seconds of the running bulb exposure.
    void bulbExposureTime(uint32_t seconds);
    // The body is busy with a shot (1) or done with it (0).
    void cameraStatus(uint32_t status);
    // The half press has focused (the focus part of Canon's OLC information).
    void focusAchieved();
    // The body asks the computer to take a picture it holds for it.
    void requestTransfer(const EosObject &object);
    // A new picture in the root of the card `storageId`.
    void objectAdded(const EosObject &object, uint32_t storageId);
    bool isEmpty() const { return m_records == 0; }
    std::vector<uint8_t> finish();

private:
    PtpDataWriter m_data;
    int m_records = 0;
};
