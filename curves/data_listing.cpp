#include "curves/data_listing.h"

// Not built yet: the command returns to the menu.
void WriteDataListing(int16_t, const Curve*) {}
