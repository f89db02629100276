#include "editor/ParameterGridEditors.h"

#include "editor/ParameterGrid.h"
#include "editor/SpinButton.h"
#include "platform/Ownership.h"
#include "platform/Tahoma.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace {

// Flat, with a single border and no 3-D look.
constexpr auto FlatEditStyle = "QLineEdit { border: 1px solid palette(dark); }";

bool isFocusLoss(const QFocusEvent *event)
{
    return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isEnterOrEsc(int key)
{
    return isEnter(key) || key == Qt::Key_Escape;
}

} // namespace

void CellLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (isFocusLoss(event))
        emit Exit();
}

void CellLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (!isEnterOrEsc(event->key())) {
        QLineEdit::keyPressEvent(event);
        // A key the editor does not use would go on to the grid beneath, which would move its
        // current cell or open an editor while this one is open.
        event->accept();
        return;
    }
    event->accept();
    emit KeyDown(event->key());
}

void CellComboBox::focusOutEvent(QFocusEvent *event)
{
    ChoiceBox::focusOutEvent(event);
    // The focus going into its own drop-down list stays with the editor.
    const QWidget *focus = QApplication::focusWidget();
    if (isFocusLoss(event) && !(focus && focus->window() == view()->window()))
        emit Exit();
}

void CellComboBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape) {
        ChoiceBox::keyPressEvent(event);
        // As in the line editors: no key goes on to the grid.
        event->accept();
        return;
    }
    event->accept();
    emit KeyDown(event->key());
}

void CellComboBox::showPopup()
{
    // Installed again it only moves ahead of the list's own filters, which would take the key.
    view()->installEventFilter(this);
    ChoiceBox::showPopup();
}

bool CellComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter with no item highlighted ends the editor as Esc does.
        if (key == Qt::Key_Escape || (isEnter(key) && !view()->currentIndex().isValid())) {
            hidePopup();
            emit KeyDown(Qt::Key_Escape);
            return true;
        }
    }
    return ChoiceBox::eventFilter(watched, event);
}

namespace ParameterGridEditors {

Editors create(ParameterGrid *grid, int pageNumber)
{
    const QString number = QString::number(pageNumber);
    // Editors sit on the grid's client area, where the cell rectangles are measured.
    QWidget *client = grid->viewport();

    auto *text = Ownership::create<CellLineEdit>(grid, client, QStringLiteral("edit") + number);
    text->setFont(Tahoma::font(10));
    text->setStyleSheet(QLatin1String(FlatEditStyle));
    text->resize(121, text->height());
    text->hide();

    auto *list = Ownership::create<CellComboBox>(grid, client, QStringLiteral("cb") + number);
    list->setFont(Tahoma::font(8));
    list->setCurrentIndex(-1);
    list->hide();

    auto *numeric = Ownership::create<CellLineEdit>(grid, client, QStringLiteral("medit") + number);
    numeric->setFont(Tahoma::font(10));
    numeric->setStyleSheet(QLatin1String(FlatEditStyle));
    numeric->resize(121, 25);
    numeric->setValidator(new QRegularExpressionValidator(numeric));
    numeric->hide();

    auto *upDown = Ownership::create<SpinButton>(grid, client, QStringLiteral("ud") + number);
    // A click on an arrow would give the focus to the grid beneath, and the editor would commit
    // and close before the step: the focus stays with the editor instead.
    upDown->setFocusProxy(numeric);
    upDown->setFocusPolicy(Qt::ClickFocus);
    upDown->hide();
    return {text, list, numeric, upDown};
}

bool made(const ParameterGrid *grid)
{
    // The editors are all the grid owns.
    return !Ownership::owned(grid).isEmpty();
}

void limitDigits(QLineEdit *numeric, int digits)
{
    if (auto *validator = numeric->findChild<QRegularExpressionValidator *>())
        validator->setRegularExpression(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)));
}

} // namespace ParameterGridEditors
