#pragma once

#include "editor/LabeledEdit.h"

class PasswordBound;

// The edit of one password. It shows bullets except while it is being edited, and takes at most 16
// characters as the user sees them (an emoji, even one joined of several, or a letter with its
// accents is one), whichever way they come in: typed, pasted, dropped, put in by an input
// method, set by the program or by assistive technology. What comes in at the cursor is cut to
// the room the characters already there leave; a text set whole keeps its first 16 characters.
class PasswordEdit : public LabeledEdit {
    Q_OBJECT
public:
    static constexpr int MaxCharacters = 16;

    explicit PasswordEdit(const QString &label, QWidget *parent = nullptr);

    // Shows a password as its entry holds it, without a change signal: showing is no edit. A
    // longer stored password shows whole until the user edits it.
    void ShowPassword(const QString &password);

protected:
    void changeEvent(QEvent *event) override;

private:
    // Never narrower than 16 bullets need in the edit's font: the bullet is the platform's, as
    // wide as the widest letters in some fonts, and a line edit scrolls a text that does not fit.
    void fitBullets();

    PasswordBound *bound_;
};
