/*
 * Makes each button checkable and, when one is checked, unchecks the rest of the group. Unchecking
 * a button touches no other, so all may be up.
 */
#include "platform/SpeedButtonGroup.h"

#include <QAbstractButton>
#include <QList>

void GroupSpeedButtons(std::initializer_list<QAbstractButton *> buttons)
{
    const QList<QAbstractButton *> group(buttons);
    for (QAbstractButton *button : group) {
        button->setCheckable(true);
        QObject::connect(button, &QAbstractButton::toggled, button, [button, group](bool down) {
            if (!down)
                return;
            for (QAbstractButton *other : group)
                if (other != button)
                    other->setChecked(false);
        });
    }
}
