#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <vector>

// Reads a movie back with FFmpeg's own demuxer and decoders, the way another program would.
class MovieFileReader
{
public:
    struct Track
    {
        bool isVideo = false;
        QString codec;          // FFmpeg's codec name: "mjpeg", "h264", "aac"
        QString tag;            // the QuickTime sample description: "jpeg", "avc1", "mp4a"
        QSize size;
        int sampleRate = 0;
        int channels = 0;
        double startSeconds = 0;
    };
    struct Packet
    {
        int track = 0;
        double seconds = 0;     // presentation time
        qint64 dts = 0;
        QByteArray data;
    };

    // False with FFmpeg's message when the file cannot be opened or read to its end.
    bool read(const QString &path, QString *error);

    QList<Track> tracks;
    QList<Packet> packets;
    double durationSeconds = 0;

    int trackOf(bool video) const;
    QList<Packet> packetsOf(int track) const;
    // Decodes every packet of a track; the number of frames decoded, -1 on a decoder error.
    int decodeVideo(int track, QString *error) const;
    // The first decoded picture of a video track as 8-bit RGB; null on an error.
    QImage decodeFirstPicture(int track, QString *error) const;
    // The decoded samples of an audio track, one vector a channel.
    std::vector<std::vector<float>> decodeAudio(int track, QString *error) const;

private:
    QString m_path;
};
