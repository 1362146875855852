#pragma once

#include <memory>
#include <vector>

class QScreen;
class QWidget;

namespace websaver {

// Black frameless windows, shown on top over every screen but the show's own, so that nothing of the
// desktop shows during a show on a machine with several screens.
std::vector<std::unique_ptr<QWidget>> CoverScreensBesides(const QScreen* showScreen);

// Paints the widget's background black, as the show and its covers are.
void FillBlack(QWidget& widget);

} // namespace websaver
