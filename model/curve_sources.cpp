#include "model/curve_sources.h"

#include <algorithm>

namespace cl50 {

CurveSourceList CurveSources;

void ResetCurveSources() { CurveSources = CurveSourceList{}; }

void NoteCurveSource(const std::string& name, bool replacing) {
  std::vector<std::string>& names = CurveSources.names;
  if (replacing) names.clear();
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace cl50
