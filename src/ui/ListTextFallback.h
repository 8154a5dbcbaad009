#pragma once
// An editable list whose text the operator empties (or leaves blank, as a
// stray Space over selected text does) takes back the text it had when the
// operator entered it, once the focus leaves it: an empty field is never
// sent to the instrument or kept as a choice. Left, chosen from the
// drop-down or set while the operator is elsewhere, the list shows the start
// of a text wider than its field.

class QComboBox;

// Watches `list` for as long as it lives; lists that cannot be edited are
// left alone.
void KeepListTextOnLeaving(QComboBox& list);
