#pragma once
// The program's version as the command line gives it (cl50 --version, the
// JSON outputs, the figures' and reports' creator): reports/provenance.h
// holds it for every output of the program.
#include "reports/provenance.h"
