#pragma once

#include <QComboBox>

// A drop-down list to choose from, without typing. With no item chosen its dropped list
// highlights none, rather than the first as the list takes the focus, so that Enter there
// chooses nothing; what it shows meanwhile is its placeholder text.
class ChoiceBox : public QComboBox {
    Q_OBJECT
public:
    explicit ChoiceBox(QWidget *parent = nullptr);

    void showPopup() override;
};
