#pragma once
// "Ecrit": the data of every curve, several curves side by side per table.
#include <cstdint>

#include "curves/curve.h"

void WriteDataListing(int16_t count, const Curve* curves);
