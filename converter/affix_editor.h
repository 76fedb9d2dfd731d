// The prefix and suffix typed around every file name cut from the listing.
#pragma once

// The "Expand filename" dialog: fills Affixes, leaves LastKey 13 and the
// screen as it was before. F1 shows its keys until the next key or click.
void EditNameAffixes();
