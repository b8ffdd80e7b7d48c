#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

class QImage;
class ToneCurve;

// Encoded picture data of a camera's recent shots (the compressed picture, its EXIF thumbnail,
// the compressed sensor data), each under a key that holds everything the encoding depends on:
// which focused scene, the shot's exposure and colour tables, the format. A shot with the same
// exposure and colour as an earlier one only writes its own EXIF around the kept data.
// Keeps the most recently used few. Safe to use from several threads: a thread that asks for data
// another thread is encoding waits for it instead of encoding it again.
class EncodingCache
{
public:
    // The bytes `encode` makes for `key`: kept ones when there are. Empty results are not kept.
    QByteArray bytes(const QByteArray &key, const std::function<QByteArray()> &encode);

    // The key of what `what` ("picture", "sensor data") is when `scene` (a focused scene) is
    // developed with `tone`.
    static QByteArray key(const char *what, const QImage &scene, const ToneCurve &tone);

    void clear();
    // Entries held or being encoded.
    int count() const;
    // How many times bytes() has encoded (rather than found) its data.
    int encodings() const;

    // A full-size JPEG and its thumbnail, sensor data and a preview of another size.
    static constexpr int kMaxEntries = 4;

private:
    struct Entry
    {
        QByteArray key;
        std::shared_future<QByteArray> bytes;
        uint64_t lastUse = 0;
        uint64_t id = 0; // tells an entry from a later one of the same key
    };

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    uint64_t m_uses = 0;
    int m_encodings = 0;
};
