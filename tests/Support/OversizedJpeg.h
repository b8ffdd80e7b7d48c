#pragma once

#include <QByteArray>
#include <QSize>

// A few kilobytes of JPEG whose frame header declares another size: a small picture is
// encoded (baseline or progressive) and its header patched, as a hostile or damaged file
// would be. Decoders read it as a picture of the declared size whose data ends early.
class OversizedJpeg
{
public:
    static QByteArray make(QSize declared, bool progressive = false);
};
