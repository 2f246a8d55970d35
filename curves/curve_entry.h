#pragma once
// The 152-field curve entry form.

void BuildCurveForm();
