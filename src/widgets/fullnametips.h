#pragma once

class QWidget;

namespace qel {

// Shows the whole text of an entry or box as its tool tip while the control cuts it: a name of
// a list entry that runs past the list's edge, or a box's text wider than the box. A text that
// is shown whole gets no tip of its own; the control's own tool tip, where it has one, is shown
// then as before, and below the name while the name is cut.
//
// `control` is an item view, a line edit or an editable drop-down.
void showFullNamesAsTips(QWidget& control);

} // namespace qel
