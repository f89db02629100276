/*
 * A combo box without typing, whose popup highlights no row while nothing is chosen.
 */
#include "platform/ChoiceBox.h"

#include <QAbstractItemView>

ChoiceBox::ChoiceBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
}

void ChoiceBox::showPopup()
{
    if (currentIndex() < 0)
        view()->setCurrentIndex(QModelIndex());
    QComboBox::showPopup();
}
