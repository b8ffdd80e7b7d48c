#pragma once

#include "EDSDK.h"

#include <QString>

// The focus points an EOS body reports while it focuses, as libgphoto2 shows them in its
// read-only "focusinfo" setting:
//   eosversion=N,size=WxH,size2=WxH,points={{x,y,w,h},...},select={i,...},unknown={...}
// Points are measured from the frame's centre with y pointing up, in the frame `size`.
class GPhoto2FocusInfo
{
public:
    // Fills `info` (picture rectangle = the frame, one valid point per entry, the listed ones
    // selected); false, with `info` zeroed, when the text holds no focus points (a body that
    // has none to report says so in words).
    static bool parse(const QString &text, EdsFocusInfo *info);
};
