#pragma once

class QWidget;

// Centres a window on its owner's window while that is shown, else on its screen's free area.
void CentreOnOwner(QWidget &window);
