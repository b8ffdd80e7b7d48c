#include "EosEventBuilder.h"

#include "Protocol/PtpCodes.h"

void EosEventBuilder::propertyValue(uint16_t property, uint32_t value)
{
    m_data.u32(16).u32(Ptp::EosPropValueChanged).u32(property).u32(value);
    ++m_records;
}

void EosEventBuilder::allowedValues(uint16_t property, const std::vector<uint32_t> &values)
{
    // Type 3: a list of 32-bit values.
    m_data.u32(uint32_t(20 + 4 * values.size())).u32(Ptp::EosAvailListChanged).u32(property).u32(3);
    m_data.u32Array(values);
    ++m_records;
}

void EosEventBuilder::propertyRecord(uint16_t property, const std::vector<uint8_t> &record)
{
    m_data.u32(uint32_t(12 + record.size())).u32(Ptp::EosPropValueChanged).u32(property);
    m_data.bytes(record.data(), record.size());
    ++m_records;
}

void EosEventBuilder::allowedRecords(uint16_t property, const std::vector<std::vector<uint8_t>> &records)
{
    const size_t start = m_data.size();
    m_data.u32(0).u32(Ptp::EosAvailListChanged).u32(property).u32(3).u32(uint32_t(records.size()));
    for (const auto &record : records)
        m_data.bytes(record.data(), record.size());
    m_data.patchU32(start, uint32_t(m_data.size() - start));
    ++m_records;
}

void EosEventBuilder::bulbExposureTime(uint32_t seconds)
{
    m_data.u32(12).u32(Ptp::EosBulbExposureTime).u32(seconds);
    ++m_records;
}

void EosEventBuilder::cameraStatus(uint32_t status)
{
    m_data.u32(12).u32(Ptp::EosCameraStatusChanged).u32(status);
    ++m_records;
}

void EosEventBuilder::focusAchieved()
{
    // Length of what follows the record's header, the mask of the parts present (0x0100:
    // focus), two unused bytes, then the focus part: six bytes, the fifth 1 once focused.
    m_data.u32(24).u32(Ptp::EosOlcInfoChanged).u32(16).u16(0x0100).u16(0);
    const uint8_t focus[8] = {0, 0, 0, 0, 1, 0, 0, 0}; // padded to 32 bits
    m_data.bytes(focus, sizeof focus);
    ++m_records;
}

void EosEventBuilder::requestTransfer(const EosObject &object)
{
    // Handle at 8, format at 12, size at 20, the NUL-terminated name at 28, padded to 4 bytes.
    const size_t start = m_data.size();
    m_data.u32(0).u32(Ptp::EosRequestObjectTransfer).u32(object.handle).u32(object.format).u32(0);
    m_data.u32(uint32_t(object.bytes.size())).u32(0);
    m_data.bytes(object.name.c_str(), object.name.size() + 1);
    while ((m_data.size() - start) % 4)
        m_data.u8(0);
    m_data.patchU32(start, uint32_t(m_data.size() - start));
    ++m_records;
}

void EosEventBuilder::objectAdded(const EosObject &object, uint32_t storageId)
{
    // Handle at 8, storage at 12, format at 16, size at 28, parent at 32 (0: the root), the
    // NUL-terminated name at 40, padded to 4 bytes.
    const size_t start = m_data.size();
    m_data.u32(0).u32(Ptp::EosObjectAddedEx).u32(object.handle).u32(storageId).u16(object.format).u16(0);
    m_data.u32(0).u32(0).u32(uint32_t(object.bytes.size())).u32(0).u32(0);
    m_data.bytes(object.name.c_str(), object.name.size() + 1);
    while ((m_data.size() - start) % 4)
        m_data.u8(0);
    m_data.patchU32(start, uint32_t(m_data.size() - start));
    ++m_records;
}

std::vector<uint8_t> EosEventBuilder::finish()
{
    m_data.u32(8).u32(0);
    return m_data.take();
}
