#pragma once

#include "platform/ChoiceBox.h"

#include <QLineEdit>

class ParameterGrid;
class SpinButton;

// A cell editor tells the grid's handlers when it loses the keyboard focus and when Enter or
// Esc is pressed in it. Its own drop-down list or a menu opening, and the window losing the
// activation, are no focus loss: the editor stays open (commands that need its value commit it
// themselves, see TMainForm::CommitOpenEditor).
class CellLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void Exit();
    void KeyDown(int key);

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

class CellComboBox : public ChoiceBox {
    Q_OBJECT
public:
    using ChoiceBox::ChoiceBox;

    void showPopup() override;

signals:
    void Exit();
    void KeyDown(int key);

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Esc in the dropped-down list closes the editor too, not only the list.
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The four cell editors of a parameter grid, made hidden on the grid and owned by it, named
// by their prefix and the page number: the text editor edit<N> (a CellLineEdit), the list
// editor cb<N> (a CellComboBox, choosing only), the numeric editor medit<N> (a CellLineEdit
// taking digits) and its up-down button ud<N> (a SpinButton). The grid's handlers make them when
// the user first edits a cell, and place and show them over a cell.
namespace ParameterGridEditors {

struct Editors {
    CellLineEdit *text;
    CellComboBox *list;
    CellLineEdit *numeric;
    SpinButton *upDown;
};

Editors create(ParameterGrid *grid, int pageNumber);
// Whether the grid has its editors.
bool made(const ParameterGrid *grid);

// Lets the numeric editor take at most `digits` decimal digits (and nothing else) as typed;
// a text set by code stays as it is.
void limitDigits(QLineEdit *numeric, int digits);

} // namespace ParameterGridEditors
