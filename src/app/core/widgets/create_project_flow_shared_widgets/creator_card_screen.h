#pragma once

class QPen;
class QWidget;

namespace vantelo::creator {

// Lays a screen out as the animated background with one card centred over
// it. The card is taken over by the screen.
void centreCardOnBackground(QWidget *screen, QWidget *card);

// Paints a card's dark rounded face just inside its edge; call it from the
// card's paintEvent.
void paintCardFace(QWidget *card, const QPen &border);

} // namespace vantelo::creator
