#pragma once

#include <QWidget>

class QToolButton;

// A pair of arrow buttons, up above down, with no value of its own: whoever listens decides
// what a step changes.
class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget *parent = nullptr);

signals:
    void upClicked();
    void downClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *up_;
    QToolButton *down_;
};
