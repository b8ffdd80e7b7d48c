#include "MovieFileWriter.h"

class MovieFileWriter::Private
{
public:
    QSize frameSize;
    bool open = false;
    bool failed = false;
    QString error;
};

MovieFileWriter::MovieFileWriter() : d(std::make_unique<Private>()) {}

MovieFileWriter::~MovieFileWriter()
{
    if (d->open)
        finish(nullptr);
}

QSize MovieFileWriter::evenSize(QSize size)
{
    return QSize(qMax(2, size.width() & ~1), qMax(2, size.height() & ~1));
}

static bool notYet(QString *error)
{
    if (error)
        *error = QStringLiteral("Movie writing is not available yet.");
    return false;
}

bool MovieFileWriter::open(const QString &, const Settings &settings, QString *error)
{
    d->frameSize = evenSize(settings.frameSize);
    return notYet(error);
}

bool MovieFileWriter::appendJpegFrame(const QByteArray &, qint64, QString *error) { return notYet(error); }
bool MovieFileWriter::appendImage(const QImage &, qint64, QString *error) { return notYet(error); }
bool MovieFileWriter::appendAudio(const QByteArray &, qint64, QString *error) { return notYet(error); }

bool MovieFileWriter::finish(QString *error)
{
    d->open = false;
    return notYet(error);
}

bool MovieFileWriter::isOpen() const { return d->open; }
bool MovieFileWriter::hasFailed() const { return d->failed; }
QString MovieFileWriter::errorString() const { return d->error; }
QSize MovieFileWriter::frameSize() const { return d->frameSize; }
