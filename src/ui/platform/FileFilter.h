#pragma once

#include <QString>

namespace kalmora {

// The program writes file filters as "Beschreibung (*.ext)|*.ext", pairs of description and
// pattern separated by "|"; Qt's dialogs want "Beschreibung (*.ext);;…". A description that does
// not show its pattern gets it appended, so the dialog still filters by it.
QString toQtFileFilter(const QString& programFilter);

}  // namespace kalmora
