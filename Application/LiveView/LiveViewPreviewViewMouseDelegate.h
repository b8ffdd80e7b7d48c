#pragma once

class LiveViewPreviewView;

// Receives the drags on a live-view picture: the start, every step's own movement (x to the
// right, y downward, in view units) and the end.
class LiveViewPreviewViewMouseDelegate
{
public:
    virtual ~LiveViewPreviewViewMouseDelegate() = default;
    virtual void liveViewPreviewViewWillStartDragging(LiveViewPreviewView *view) = 0;
    virtual void liveViewPreviewViewDraggedDistance(LiveViewPreviewView *view, double dx, double dy) = 0;
    virtual void liveViewPreviewViewDidEndDragging(LiveViewPreviewView *view) = 0;
};
