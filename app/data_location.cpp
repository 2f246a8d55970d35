#include "app/data_location.h"

#include <unistd.h>

#include <climits>

std::string DataDirectory;
std::string DataSuffix;
std::string DataFileMask;
std::string DefaultFileName;

void InitDataLocation() {
  char buffer[PATH_MAX];
  DataDirectory = getcwd(buffer, sizeof buffer) ? buffer : ".";
  if (!DataDirectory.empty() && DataDirectory.back() == '/') DataDirectory.pop_back();
  DefaultFileName = DataDirectory + "/EXEMPLE.DAT";
  DataSuffix = "TOX";
  DataFileMask = DataDirectory + "/*." + DataSuffix;
}
