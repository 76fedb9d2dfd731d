// The prefix and suffix typed around every file name cut from the listing.
#pragma once

#include "converter/field_set.h"

// The "Expand filename" dialog: fills Affixes, starting from start's prefix
// and suffix (a layout's; none by default) with the cursor behind the
// prefix, leaves LastKey 13 and the screen as it was before. F1 shows its
// keys until the next key or click.
void EditNameAffixes(const NameAffixes& start = {});
