/*
 * Centres the window's frame on the frame of its parent's top-level window while that is visible,
 * else on its screen's available area; with neither, it stays put.
 */
#include "platform/CentreOnOwner.h"

#include <QScreen>
#include <QWidget>

void CentreOnOwner(QWidget &window)
{
    const QWidget *owner = window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
    QRect area;
    if (owner != nullptr && owner->isVisible())
        area = owner->frameGeometry();
    else if (window.screen() != nullptr)
        area = window.screen()->availableGeometry();
    else
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());
}
