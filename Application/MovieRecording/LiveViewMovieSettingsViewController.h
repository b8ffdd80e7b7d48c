#pragma once

#include "Error.h"
#include "MovieRecordingStatistics.h"

#include <QString>
#include <QWidget>
#include <functional>

class CameraCollection;
class CameraModel;
class PreferenceStore;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The movie pane of the camera settings: records the active camera's live view into the
// library and stops, offers the codec, size and sound settings (kept in the preferences), shows
// the running recording's duration, size, frame rate and dropped frames, gives the finished
// movie its `.mov` name (never replacing a file) and asks for it to be shown once the library
// lists it. A recording that failed is not renamed nor shown.
class LiveViewMovieSettingsViewController : public QWidget
{
    Q_OBJECT
public:
    // `nextPathWithoutExtension` names the next file of the library (as for a picture).
    LiveViewMovieSettingsViewController(CameraCollection *collection, PreferenceStore &preferences,
                                        std::function<QString()> nextPathWithoutExtension, QWidget *parent = nullptr);
    ~LiveViewMovieSettingsViewController() override;

    // Codec choices as stored in "MovieRecordingCodec".
    static constexpr int PhotoJpegCodec = 2;
    static constexpr int H264Codec = 0;

    void startLiveViewMovieCapture();
    void stopLiveViewMovieCapture();
    // A movie that the camera model announced as finished: its temporary path, given its .mov
    // name here, or the name it took itself at quit.
    void handleMovieRecordingCompleted(const QString &moviePath, bool withoutSound);
    // A file the library now lists.
    void handleLibraryFileAdded(const QString &path);

    const MovieRecordingStatistics &statistics() const { return m_statistics; }
    bool needToHandleRenamedMovieAddition() const { return m_needToHandleRenamedMovieAddition; }
    QString lastRenamedMoviePath() const { return m_lastRenamedMoviePath; }
    QPushButton *recordButton() const { return m_recordButton; }
    QPushButton *stopButton() const { return m_stopButton; }

signals:
    void errorOccurred(const Error &error);
    void noticeOccurred(const QString &text);
    // The main window shows this library file.
    void showLibraryFile(const QString &path);

private:
    CameraModel *activeCamera() const;
    void refresh();

    CameraCollection *m_collection;
    PreferenceStore &m_preferences;
    std::function<QString()> m_nextPathWithoutExtension;
    MovieRecordingStatistics m_statistics;
    bool m_needToHandleRenamedMovieAddition = false;
    QString m_lastRenamedMoviePath;
    QPushButton *m_recordButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QComboBox *m_codec = nullptr;
    QSpinBox *m_size = nullptr;
    QCheckBox *m_mute = nullptr;
    QLabel *m_statisticsLabel = nullptr;
};
